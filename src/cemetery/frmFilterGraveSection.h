#pragma once
// The section-and-grave filter: narrows the job board to the orders at one cemetery
// section and/or grave number. Each box is checked against the orders when the user
// leaves it; "Apply" sets the filter on the order header view and closes, unless no order
// matches. The job board applies the filter text handed back (or, when cancelled, its
// active orders) itself.

#include <QDialog>

#include <optional>

namespace Ui {
class TFilterGraveSectionForm;
}

class TFilterGraveSectionForm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterGraveSectionForm(QWidget* parent = nullptr);
    ~TFilterGraveSectionForm() override;

    // The filter text built by "Apply"; empty when both boxes were empty.
    QString GraveFilterText;
    // Closed with "Cancel" (or the window's close button, or Escape).
    bool Cancelled = false;

    // Leaving a box: its text in capitals, checked against the orders' sections or graves.
    void SectionEditExit();
    void GraveEditExit();
    void ApplyButtonClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Capitals in `box`; when not empty and no order has it in `field`, says so with
    // `what` and empties the box.
    void checkBox(class QLineEdit* box, const QString& field, const QString& what);

    Ui::TFilterGraveSectionForm* ui;
    QString m_boardFilter;  // the board's filter when the form was shown
};

namespace cemetery {

// The filter text for a section and a grave number (either may be empty), each value
// quoted: "(Section = 'C') AND (GraveNo = '12')". Empty when both are.
QString graveFilterText(const QString& section, const QString& grave);

// The job board's "Section && Grave": the form shown modally over `parent` and freed.
// Answers the filter text, or nothing when the user cancelled.
std::optional<QString> chooseSectionGraveFilter(QWidget* parent);

}  // namespace cemetery
