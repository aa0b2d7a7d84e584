/*
 * The proof window of an order. It lists the order's proofs from a ProofBook and shows the
 * selected proof's lines with their size steps, its state and a rendered preview. Its buttons
 * make, send, decide, resize, print and configure proofs. Every change goes through apply, which
 * runs one ProofBook call, shows a refusal or database error, and then reloads, so the list always
 * mirrors the database. Changing the selection drives selectionChanged, which enables the buttons
 * by status and asks the report host for the preview. installProofLinks puts the window into the
 * order editor's links, so it opens as a modal dialog for a request.
 */
#include "proofs/frmProofs.h"

#include "data/Alias.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "proofs/ProofLayout.h"
#include "proofs/ProofSettingsDialog.h"
#include "reportengine/ReportPreview.h"
#include "reports/DocumentKinds.h"
#include "reports/frmReports.h"
#include "ui/DialogParent.h"
#include "ui/PromptService.h"
#include "ui_frmProofs.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using namespace proofs;

namespace {

// The proofs use the order data module's connection when that module exists, so they share its
// database session. Otherwise the alias connection is used.
std::shared_ptr<engine::Connection> connection()
{
    return data::OrderDM ? data::OrderDM->database()->sharedConnection() : data::Alias::connection();
}


// Rounds to whole millimetres, so 600.4 by 749.6 reads "600 x 750 mm". askFaceSize offers this
// text back as the default, and parseStoneSize must then read it.
QString faceText(const QSizeF& mm)
{
    return QStringLiteral("%1 x %2 mm").arg(qRound(mm.width())).arg(qRound(mm.height()));
}

// How a step of a line reads in the list.
QString stepText(int step)
{
    // A zero step shows no marker. A step of -2 reads "[smaller x2]".
    if (step == 0)
        return QString();
    return step > 0 ? QStringLiteral("   [larger x%1]").arg(step) : QStringLiteral("   [smaller x%1]").arg(-step);
}

}  // namespace

TProofsForm::TProofsForm(const ProofRequest& request, QWidget* parent)
    : QDialog(parent), ui(new Ui::TProofsForm), m_request(request), m_book(connection(), request.orderNo)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Inscription Proofs - Order %1").arg(request.orderNo));
    m_page = new reportengine::ReportPageView;
    ui->PreviewArea->setWidget(m_page);
    ui->PreviewArea->setBackgroundRole(QPalette::Dark);
    connect(ui->ProofsList, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    connect(ui->NewProofButton, &QPushButton::clicked, this, &TProofsForm::NewProofButtonClick);
    connect(ui->MarkSentButton, &QPushButton::clicked, this, &TProofsForm::MarkSentButtonClick);
    connect(ui->ApprovedButton, &QPushButton::clicked, this, &TProofsForm::ApprovedButtonClick);
    connect(ui->ChangesAskedButton, &QPushButton::clicked, this, &TProofsForm::ChangesAskedButtonClick);
    connect(ui->PrintButton, &QPushButton::clicked, this, &TProofsForm::PrintButtonClick);
    connect(ui->SettingsButton, &QPushButton::clicked, this, &TProofsForm::SettingsButtonClick);
    connect(ui->LargerButton, &QPushButton::clicked, this, &TProofsForm::LargerButtonClick);
    connect(ui->SmallerButton, &QPushButton::clicked, this, &TProofsForm::SmallerButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    reload(0);
}

TProofsForm::~TProofsForm()
{
    delete ui;
}

int TProofsForm::selectedProof() const
{
    const QTreeWidgetItem* item = ui->ProofsList->currentItem();
    // The proof number is kept in the item's user role. Proof numbers start at 1, so 0 means
    // nothing is selected.
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TProofsForm::selectProof(int number)
{
    for (int i = 0; i < ui->ProofsList->topLevelItemCount(); ++i)
        if (ui->ProofsList->topLevelItem(i)->data(0, Qt::UserRole).toInt() == number)
            ui->ProofsList->setCurrentItem(ui->ProofsList->topLevelItem(i));
}

void TProofsForm::reload(int select)
{
    m_proofs = m_book.proofs();
    // Stops currentItemChanged from firing while the list is cleared and refilled. Otherwise
    // selectionChanged and the preview would run for each item; here they run once at the end.
    const QSignalBlocker quiet(ui->ProofsList);
    ui->ProofsList->clear();
    for (const Proof& p : m_proofs) {
        auto* item = new QTreeWidgetItem(ui->ProofsList);
        item->setData(0, Qt::UserRole, p.number);
        item->setText(0, QString::number(p.number));
        item->setText(1, statusText(p.status));
        item->setText(2, dateText(p.createdOn));
        item->setText(3, p.sentOn.isValid() ? QStringLiteral("%1 (%2)").arg(dateText(p.sentOn), p.sentHow) : QString());
        item->setText(4, dateText(p.decidedOn));
        item->setText(5, p.decidedBy);
    }
    for (int c = 0; c < ui->ProofsList->columnCount(); ++c)
        ui->ProofsList->resizeColumnToContents(c);
    // A select of 0 picks the latest proof. A number that is no longer in the list leaves no
    // current item.
    if (!m_proofs.isEmpty())
        selectProof(select > 0 ? select : m_proofs.last().number);
    selectionChanged();
}

void TProofsForm::selectionChanged()
{
    const int number = selectedProof();
    const Proof* proof = nullptr;
    // Looks the proof up in the cached list rather than asking the book again.
    for (const Proof& p : m_proofs)
        if (p.number == number)
            proof = &p;

    ui->LinesList->clear();
    QString state;
    if (!proof) {
        state = m_proofs.isEmpty() ? QStringLiteral("This order has no proof yet. \"New proof\" makes one of the inscription.")
                                   : QString();
    } else {
        const QStringList lines = inscriptionLines(proof->inscription);
        for (qsizetype i = 0; i < lines.size(); ++i)
            ui->LinesList->addItem(lines[i] + stepText(i < proof->sizeSteps.size() ? proof->sizeSteps[i] : 0));
        state = QStringLiteral("Proof %1: %2, face %3, lettering %4.")
                    .arg(proof->number)
                    .arg(statusText(proof->status), faceText(proof->faceMm), proof->lettering);
        if (!sameWording(proof->inscription, m_request.inscription))
            state += QStringLiteral(" It shows other wording than the order's inscription.");
        if (!proof->notes.isEmpty())
            state += QStringLiteral(" Notes: ") + proof->notes;
    }
    ui->StateLabel->setText(state);
    // Size steps can change only while the proof is a draft. Sending and answering are offered for
    // a draft or a sent proof, so a decided or superseded proof gets none of these buttons.
    const bool draft = proof && proof->status == ProofStatus::Draft;
    const bool open = proof && (proof->status == ProofStatus::Draft || proof->status == ProofStatus::Sent);
    ui->LargerButton->setEnabled(draft);
    ui->SmallerButton->setEnabled(draft);
    ui->MarkSentButton->setEnabled(open);
    ui->ApprovedButton->setEnabled(open);
    ui->ChangesAskedButton->setEnabled(open);
    ui->PrintButton->setEnabled(proof != nullptr);
    showPreview();
}

void TProofsForm::showPreview()
{
    // Cleared first, so that when preparation fails or nothing is selected, the page goes blank
    // rather than keeping the previous proof.
    m_shown = reportengine::PreparedReport();
    const int number = selectedProof();
    // Sets the same report fields as PrintButtonClick, but only prepares the report, for the
    // on-screen page.
    if (number > 0 && ReportsForm) {
        ReportsForm->DocumentKind = reports::InscriptionProof;
        ReportsForm->ProofNo = number;
        if (std::optional<reportengine::PreparedReport> prepared = ReportsForm->prepareOnly())
            m_shown = std::move(*prepared);
    }
    m_page->setReport(m_shown.isEmpty() ? nullptr : &m_shown);
    if (!m_shown.isEmpty())
        m_page->setPage(0);
    fitPreview();
}

void TProofsForm::fitPreview()
{
    const QSizeF full = m_page->pageSizeAtFullZoom();
    // Room for the page beside the vertical scroll bar, which a page taller than wide needs.
    const int room = ui->PreviewArea->width() - ui->PreviewArea->verticalScrollBar()->sizeHint().width() - 8;
    if (!m_shown.isEmpty() && full.width() > 0 && room > 0)
        m_page->setZoom(room / full.width());
    m_page->resize(m_page->sizeHint());
}

void TProofsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The area's width is only settled once the dialog is shown, so the page is fitted again here
    // and on every resize.
    fitPreview();
}

void TProofsForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitPreview();
}

void TProofsForm::apply(const std::function<QString()>& change, int select)
{
    try {
        const QString refused = change();
        if (!refused.isEmpty())
            ui::prompts().showMessage(refused);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    // Reloads even after a refusal or an error, so the list and buttons match what was actually
    // stored.
    reload(select);
}

std::optional<QSizeF> TProofsForm::askFaceSize()
{
    // Offers the latest proof's face as the default. It asks again, keeping the typed text, until
    // the text parses or the user cancels.
    QString text = m_proofs.isEmpty() ? QString() : faceText(m_proofs.last().faceMm);
    for (;;) {
        const std::optional<QString> answer = ui::prompts().inputText(
            QStringLiteral("Stone Size"), QStringLiteral("Face of the stone"),
            QStringLiteral("The width and height of the stone's face, in millimetres or inches "
                           "(for example 600 x 750 mm, or 24 x 30 in):"),
            text);
        if (!answer)
            return std::nullopt;
        if (const std::optional<QSizeF> size = parseStoneSize(*answer))
            return size;
        ui::prompts().showMessage(QStringLiteral("\"%1\" is not a width and a height. Type them as 600 x 750 mm or 24 x 30 in.")
                                      .arg(*answer));
        text = *answer;
    }
}

void TProofsForm::NewProofButtonClick()
{
    if (inscriptionLines(m_request.inscription).isEmpty()) {
        ui::prompts().showMessage(QStringLiteral("The order has no inscription to make a proof of."));
        return;
    }
    // The face size starts empty and must be filled below, because create throws DbError when
    // there is no face size.
    ProofContent content{m_request.inscription, m_request.lettering, QSizeF(), QSizeF()};
    // A catalogue stone's face is its head size; a stone of our own is measured by the user.
    if (const std::optional<QSizeF> head = parseStoneSize(m_request.headSize)) {
        content.faceMm = *head;
        if (const std::optional<QSizeF> base = parseBaseSize(m_request.baseSize))
            content.baseMm = *base;
    } else {
        const std::optional<QSizeF> face = askFaceSize();
        if (!face)
            return;
        content.faceMm = *face;
    }
    // number stays 0 if create throws. The reload inside apply then selects the latest proof, and
    // the new proof is selected explicitly only on success.
    int number = 0;
    apply([&] {
        number = m_book.create(content, platform::Clock::today());
        return QString();
    }, 0);
    if (number > 0)
        selectProof(number);
}

void TProofsForm::MarkSentButtonClick()
{
    const int number = selectedProof();
    if (number <= 0)
        return;
    const int how = ui::prompts().taskDialog(
        {.title = QStringLiteral("Proof Sent"),
         .instruction = QStringLiteral("Proof %1 sent").arg(number),
         .content = QStringLiteral("How did the proof reach the customer?"),
         .commands = {QStringLiteral("By &post"), QStringLiteral("By &e-mail"), QStringLiteral("&In person")}});
    // The commands are listed in the same order as SentHows, so the offset from ui::FirstCommand
    // indexes it directly. A cancel gives an index out of range and records nothing.
    const int index = how - ui::FirstCommand;
    if (index < 0 || index >= SentHows.size())
        return;
    const std::optional<QDate> on = ui::prompts().inputDate(
        QStringLiteral("Proof Sent"), QStringLiteral("Sent on"), QStringLiteral("The date the proof went to the customer:"),
        platform::Clock::today());
    if (!on)
        return;
    apply([&] { return m_book.markSent(number, SentHows[index], *on); }, number);
}

void TProofsForm::ApprovedButtonClick()
{
    decide(true);
}

void TProofsForm::ChangesAskedButtonClick()
{
    decide(false);
}

void TProofsForm::decide(bool approved)
{
    const int number = selectedProof();
    // Reads the proof from the book rather than the cache, so the wording check below uses the
    // stored inscription.
    const std::optional<Proof> proof = m_book.proof(number);
    if (!proof)
        return;
    const QString title = approved ? QStringLiteral("Proof Approved") : QStringLiteral("Changes Asked");
    // Approving wording the order no longer has would approve the wrong letters.
    if (approved && !sameWording(proof->inscription, m_request.inscription)
        && ui::prompts().question(title, QStringLiteral("Proof %1 shows other wording than the order's inscription as it "
                                                        "reads now. Record it as approved all the same?")
                                             .arg(number))
               != QMessageBox::Yes)
        return;
    const std::optional<QString> by = ui::prompts().inputText(
        title, approved ? QStringLiteral("Approved by") : QStringLiteral("Asked by"),
        QStringLiteral("The name of the customer who answered for proof %1:").arg(number), m_request.customer);
    if (!by)
        return;
    const std::optional<QDate> on = ui::prompts().inputDate(title, QStringLiteral("Answered on"),
                                                            QStringLiteral("The date of the customer's answer:"),
                                                            platform::Clock::today());
    if (!on)
        return;
    const std::optional<QString> notes = ui::prompts().inputText(
        title, QStringLiteral("Notes"),
        approved ? QStringLiteral("Anything to note with the approval (how it was signed, for example):")
                 : QStringLiteral("The changes the customer asked for:"));
    if (!notes)
        return;
    // The name and notes are trimmed before they are stored, and the notes may be empty.
    apply([&] { return m_book.decide(number, approved, by->trimmed(), *on, notes->trimmed()); }, number);
}

void TProofsForm::changeLineSize(int delta)
{
    const int number = selectedProof();
    // The rows of LinesList follow the proof's inscription lines in order, so the row index is
    // also the index into sizeSteps.
    const int line = ui->LinesList->currentRow();
    const std::optional<Proof> proof = m_book.proof(number);
    if (!proof || line < 0)
        return;
    QList<int> steps = proof->sizeSteps;
    // A line with no stored step cannot be resized.
    if (line >= steps.size())
        return;
    // Clamped to plus or minus MaxSizeStep. A step already at the limit stays there, but
    // setSizeSteps is still called.
    steps[line] = std::clamp(steps[line] + delta, -MaxSizeStep, MaxSizeStep);
    apply([&] { return m_book.setSizeSteps(number, steps); }, number);
    // The reload inside apply rebuilt the lines list, so the current line is selected again to
    // allow repeated presses.
    ui->LinesList->setCurrentRow(line);
}

void TProofsForm::PrintButtonClick()
{
    const int number = selectedProof();
    if (number <= 0)
        return;
    if (!ReportsForm) {
        ui::prompts().showMessage(QStringLiteral("The report host is not running; the proof can not be printed."));
        return;
    }
    ReportsForm->DocumentKind = reports::InscriptionProof;
    ReportsForm->ProofNo = number;
    // Clears NoPreview before running the report, whereas showPreview only prepares the report.
    ReportsForm->NoPreview = false;
    ReportsForm->DoReportClick();
}

void TProofsForm::SettingsButtonClick()
{
    if (!data::OrderDM)
        return;
    // Needs the order data module's options and lettering tables. On OK the window reloads,
    // keeping the selection, so the preview is redrawn with the new margin and fonts.
    ProofSettingsDialog dialog(*data::OrderDM->OptionsTable, *data::OrderDM->LetteringTable, this);
    if (ui::execModal(dialog) == QDialog::Accepted)
        reload(selectedProof());
}

namespace proofs {

void installProofLinks()
{
    // The form lives on the stack, parented to the editor, and this call returns only after the
    // window is closed.
    orders::editorLinks().openProofs = [](QWidget* editor, const ProofRequest& request) {
        TProofsForm form(request, editor);
        ui::execModal(form);
    };
}

}  // namespace proofs
