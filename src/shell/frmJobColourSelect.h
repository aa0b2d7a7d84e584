#pragma once
// The due-alert colour form: a colour for each of the five due-date bands (due within 3,
// 5, 10 and 20 days, and past due), kept in Options.db as "Band 1" to "Band 5". Nothing
// else in the program reads them yet. Made for each use; the job board hides meanwhile.

#include <QColor>
#include <QDialog>

#include <optional>

class QButtonGroup;
class QRadioButton;

namespace Ui {
class TDueAlertColourForm;
}

class TDueAlertColourForm : public QDialog {
    Q_OBJECT
public:
    explicit TDueAlertColourForm(QWidget* parent = nullptr);
    ~TDueAlertColourForm() override;

    // The number of bands, counted from the radio group when the form is shown.
    int bandCount() const { return m_bands; }
    // The band of the chosen item (1 to 5).
    int selectedBand() const;
    // The colour the samples show; nothing for no colour.
    std::optional<QColor> sampleColour() const { return m_sample; }

    // Shows the stored colour of the chosen item's band.
    void DueInRGClick();
    // Stores the sample colour for the chosen band (every missing band key made first).
    void UpdateButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    QList<QRadioButton*> items() const;
    void showColour(const std::optional<QColor>& colour);
    void ColourSelectPicked(const std::optional<QColor>& colour);

    Ui::TDueAlertColourForm* ui;
    QButtonGroup* m_items;
    int m_bands = 0;
    std::optional<QColor> m_sample;
};

namespace shell {

// Tools > Change Defaults > Job Screen Colours: the form shown modally and freed. The job
// board hides itself around it.
void openDueAlertColours(QWidget* parent);

}  // namespace shell
