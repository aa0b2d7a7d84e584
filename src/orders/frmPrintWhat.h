#pragma once
// "Print...": the documents of the current order to produce in one go (quotation, work
// sheet, invoice or receipt, statement, inscription revisions, R&R job sheet), with or
// without preview. The report host produces them one after another in a fixed order; each
// finishes (printed, or its preview closed) before the next starts. After the invoice the
// user may mark the order as invoiced. With "&E-mail" ticked the ticked documents are
// prepared instead and go together in one e-mail, as PDFs (frmSendMail); the invoice
// question follows a sent invoice. The window stays open after printing until "Exit".
// Made for each use over the order editor or the order summary, and freed.

#include <QDialog>

namespace Ui {
class TPrintWhatForm;
}

class TPrintWhatForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintWhatForm(QWidget* parent = nullptr);
    ~TPrintWhatForm() override;

    void AllButtonClick();
    void QuoteCBClick();
    void PrintButtonClick();

    // How many payments and inscription revisions the order had when the window opened.
    int paymentCount() const { return m_payments; }
    int revisionCount() const { return m_revisions; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // The ticked documents, in the order they are produced; a work sheet whose permit the
    // user does not go on without is left out.
    QList<int> tickedKinds() const;
    void run(int kind);
    void emailDocuments(const QList<int>& kinds);
    void askMarkInvoiced();
    // Whether the work sheet may go: the order's permit allows fixing, or the user goes on.
    bool workSheetPermitted() const;

    Ui::TPrintWhatForm* ui;
    int m_payments = 0;
    int m_revisions = 0;
};

namespace orders {

// The print selection on the current order, shown modally over `parent` and freed.
int openPrintWhat(QWidget* parent);

}  // namespace orders
