#pragma once
// "Inscription Revisions": the earlier texts of the current order's inscription, newest
// last, beside the inscription as it is now. "Revert" gives the order the revision's text
// and keeps the text it replaces as a new revision; "Print" prints the history. Made for
// each use by the order editor, which keeps the revisions filtered on the order.

#include <QDialog>

namespace Ui {
class TIncyChangesForm;
}

class TIncyChangesForm : public QDialog {
    Q_OBJECT
public:
    explicit TIncyChangesForm(QWidget* parent = nullptr);
    ~TIncyChangesForm() override;

    void RevertButtonClick();
    void PrintButtonClick();

    // "<Index> of <count>", as status panel 0 reads.
    static QString positionText(double index, int count);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void showPosition();

    Ui::TIncyChangesForm* ui;
    int m_count = 0;  // the number of revisions, as of showing or the last revert
};

namespace extras {

// The order editor's "Revisions": the viewer over `editor`, shown modally and freed.
void openRevisions(QWidget* editor);

}  // namespace extras
