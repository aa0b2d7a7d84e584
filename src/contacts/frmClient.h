#pragma once
// The contact form: one contact of the contacts view, viewed and edited in place. Made once
// at start-up and shown again for each use; it always shows the contact that is current
// in the contacts view.

#include <QDialog>

namespace Ui {
class TClientForm;
}

class TClientForm : public QDialog {
    Q_OBJECT
public:
    explicit TClientForm(QWidget* parent = nullptr);
    ~TClientForm() override;

    // The contact's notes in the rich-text editor, captioned with the contact's name.
    void NotesButtonClick();
    // Stores every pending change of the order data and closes the form.
    void ExitButtonClick();

    // The editor's caption and print job name for a contact's notes.
    static QString notesCaption(const QString& name);
    static QString notesPrintJobName(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    Ui::TClientForm* ui;
};

// The contact form of the run, when start-up has made it.
extern TClientForm* ClientForm;
