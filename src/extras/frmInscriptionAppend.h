#pragma once
// "InscriptionForm": adds a stock phrase to the inscription library or changes one. The
// catalogue manager sets it up (setUpForNew() or setUpForEdit()) and shows it; "Done"
// stores the phrase, "Cancel" and the close box store nothing. Made with the catalogue
// manager and reused for each phrase while it is open.

#include "extras/InscriptionPhrases.h"

#include <QDialog>

namespace Ui {
class TInscriptionForm;
}

class TInscriptionForm : public QDialog {
    Q_OBJECT
public:
    explicit TInscriptionForm(QWidget* parent = nullptr);
    ~TInscriptionForm() override;

    // A new phrase: a header, both lines empty.
    void setUpForNew();
    // The phrase `code` with its type letter and its lines (line 2 of a two-line phrase).
    void setUpForEdit(const QString& code, const QString& type, const QString& line1, const QString& line2);

    bool isNew() const { return m_new; }
    // The code of the phrase stored by the last "Done"; empty before.
    QString storedCode() const { return m_storedCode; }

    void DoneButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    extras::PhraseType chosenType() const;
    void typeChosen();

    Ui::TInscriptionForm* ui;
    bool m_new = true;
    QString m_code;
    QString m_storedCode;
    bool m_settingUp = false;
};
