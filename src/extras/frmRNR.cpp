#include "extras/frmRNR.h"

#include "contacts/FormSupport.h"
#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "extras/frmPrevOrder.h"
#include "platform/Clock.h"
#include "reports/DocumentKinds.h"
#include "reports/frmReports.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmRNR.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QValidator>

using extras::RemoveAndRestore;
using ui::PriceGroup;

namespace {

data::TOrderDM& dm()
{
    return *data::OrderDM;
}

engine::TableView& order()
{
    return *dm().OrderHeadTable;
}

engine::TableView& rnrRow()
{
    return *dm().RNRTable;
}

QString orderText(const char* field)
{
    return order().fieldByName(QLatin1String(field)).asString();
}

QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

// Job letters: capitals and digits only, whatever case they are typed or pasted in.
class JobRefValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        for (const QChar c : input)
            if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
                return Invalid;
        return Acceptable;
    }
};

PriceGroup::Rules rnrRules()
{
    PriceGroup::Rules rules;
    rules.net = PriceGroup::OnLeave;  // the net is worked from when the user is done with it
    rules.gross = PriceGroup::Triggers(PriceGroup::OnChange | PriceGroup::OnLeave);
    rules.netAbove = 0;
    rules.grossAbove = 0.01;
    rules.typingZeroesOthers = true;
    return rules;
}

}  // namespace

namespace extras {

void openRemoveAndRestore(QWidget* editor, double vatRate)
{
    TRNRForm form(editor);
    form.setVatRate(vatRate);
    ui::execModal(form);
}

}  // namespace extras

TRNRForm::TRNRForm(QWidget* parent) : QDialog(parent), ui(new Ui::TRNRForm)
{
    ui->setupUi(this);
    // No title-bar buttons: the dialog is left by "Done" (or Escape), which stores the job.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_head = new PriceGroup(ui->HeadExcVatEdit, ui->HeadVatEdit, ui->HeadIncVatEdit, rnrRules(), this);
    m_head->setBoxNames(QStringLiteral("Head Stone Exc. VAT"), QStringLiteral("Head Stone VAT"),
                        QStringLiteral("Head Stone Inc. VAT"));
    m_kerbs = new PriceGroup(ui->KerbExcVatEdit, ui->KerbVatEdit, ui->KerbIncVatEdit, rnrRules(), this);
    m_kerbs->setBoxNames(QStringLiteral("Kerbs Exc. VAT"), QStringLiteral("Kerbs VAT"), QStringLiteral("Kerbs Inc. VAT"));
    ui->HeadExcVatEdit->installEventFilter(this);
    ui->KerbExcVatEdit->installEventFilter(this);
    ui->SelectGroup->installEventFilter(this);

    ui->JobRefEdit->setValidator(new JobRefValidator(ui->JobRefEdit));
    ui->JobRefEdit->setMaxLength(8);
    connect(ui->JobRefEdit, &QLineEdit::textChanged, this, &TRNRForm::JobRefChanged);

    connect(ui->HeadStoneCB, &QCheckBox::clicked, this, &TRNRForm::HeadStoneCBClick);
    connect(ui->KerbsCB, &QCheckBox::clicked, this, &TRNRForm::KerbsCBClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TRNRForm::DoneButtonClick);
    connect(ui->PrintButton, &QPushButton::clicked, this, &TRNRForm::PrintButtonClick);
    connect(ui->PrevOrderButton, &QPushButton::clicked, this, &TRNRForm::PrevOrderButtonClick);
}

TRNRForm::~TRNRForm()
{
    delete ui;
}

void TRNRForm::setVatRate(double ratePercent)
{
    m_head->setRate(ratePercent);
    m_kerbs->setRate(ratePercent);
}

void TRNRForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown again after the previous-order view, it carries on as the user left it.
    if (!m_shown)
        FormShow();
    m_shown = true;
}

void TRNRForm::FormShow()
{
    m_loading = true;
    m_orderRow = order().rowId();
    // 1.
    ui->HeadStoneCB->setChecked(false);
    ui->KerbsCB->setChecked(false);
    ui->JobRefEdit->clear();
    for (ui::DbDateEdit* date : {ui->RemoveBeforeDate, ui->RemovedOnDate, ui->ReturnedOnDate, ui->BurialDate})
        date->setValue(QDate());
    ui->PrevOrderButton->setVisible(false);
    // 2. and 3.
    ui->RemoveBeforeDate->setValue(order().fieldByName(QStringLiteral("DueDate")).asDate());
    setWindowTitle(QStringLiteral("Remove & Refix - ") + orderText("Name"));
    // 4.
    engine::TableView& r = rnrRow();
    r.setFilter(RemoveAndRestore::orderFilter(orderText("OrderNo")));
    r.setFiltered(true);
    r.first();
    // 5.
    ui->CurrentSiteCombo->setCurrentIndex(ui->CurrentSiteCombo->findText(extras::kNotCollected));
    ui->NameOnStoneEdit->setText(orderText("Name"));
    ui->InternmentCB->setChecked(order().fieldByName(QStringLiteral("IsInterment")).asBoolean());
    // 6.
    if (!r.isEmpty()) {
        ui->JobRefEdit->setText(r.fieldByName(QStringLiteral("JobRef")).asString());
        const QString name = r.fieldByName(QStringLiteral("Name")).asString();
        if (!name.isEmpty())
            ui->NameOnStoneEdit->setText(name);
        ui->RemoveBeforeDate->setValue(r.fieldByName(QStringLiteral("RemoveBefore")).asDate());
        ui->RemovedOnDate->setValue(r.fieldByName(QStringLiteral("RemovedOn")).asDate());
        ui->ReturnedOnDate->setValue(r.fieldByName(QStringLiteral("ReturnedOn")).asDate());
        ui->BurialDate->setValue(r.fieldByName(QStringLiteral("BurialDate")).asDate());
        // When there is no "remove before" date yet, the order's due date stays offered.
        if (!ui->RemoveBeforeDate->value().isValid())
            ui->RemoveBeforeDate->setValue(order().fieldByName(QStringLiteral("DueDate")).asDate());
        ui->PrevOrderButton->setVisible(jobExists(ui->JobRefEdit->text()));
        const QString location = r.fieldByName(QStringLiteral("CurrentLocation")).asString();
        if (location == extras::kInWorkyard || location == extras::kReturned)
            ui->CurrentSiteCombo->setCurrentIndex(ui->CurrentSiteCombo->findText(location));
    }
    // 7.
    if (order().fieldByName(QStringLiteral("RNR")).asBoolean()) {
        showPrices(*m_head, "Head");
        ui->HeadStoneCB->setChecked(true);
        ui->HeadPriceRow->setVisible(true);
        ui->HeadExcVatEdit->setFocus();
    } else {
        ui->HeadPriceRow->setVisible(false);
        ui->HeadStoneCB->setFocus();
    }
    // 8.
    if (order().fieldByName(QStringLiteral("RNRKerb")).asBoolean()) {
        ui->KerbsCB->setChecked(true);
        showPrices(*m_kerbs, "Kerb");
        ui->KerbPriceRow->setVisible(true);
    } else {
        ui->KerbsCB->setChecked(false);
        ui->KerbExcVatEdit->clear();
        ui->KerbVatEdit->setText(PriceGroup::zeroText());
        ui->KerbIncVatEdit->clear();
        ui->KerbPriceRow->setVisible(false);
    }
    m_loading = false;
}

void TRNRForm::showPrices(PriceGroup& row, const char* stem)
{
    const engine::TableView& r = rnrRow();
    const QString s = QLatin1String(stem);
    if (r.isEmpty()) {
        row.show({0, 0, 0});
        return;
    }
    row.show({r.fieldByName(s + QStringLiteral("ExcVat")).asFloat(), r.fieldByName(s + QStringLiteral("VAT")).asFloat(),
              r.fieldByName(s + QStringLiteral("IncVat")).asFloat()});
}

bool TRNRForm::rowHasPrice(const char* field) const
{
    const engine::TableView& r = rnrRow();
    return !r.isEmpty() && !r.fieldByName(QLatin1String(field)).isNull();
}

void TRNRForm::fillDefaults(PriceGroup& row, const RemoveAndRestore::DefaultKeys& keys)
{
    const auto texts = RemoveAndRestore::readDefaults(*dm().OptionsTable, keys);
    const PriceGroup::Box boxes[3] = {PriceGroup::Box::Net, PriceGroup::Box::Vat, PriceGroup::Box::Gross};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> v = texts[size_t(i)] ? data::Options::toNumber(*texts[size_t(i)]) : std::nullopt;
        if (v)
            row.show(boxes[i], *v);
        else
            row.box(boxes[i])->setText(PriceGroup::zeroText());
    }
}

void TRNRForm::HeadStoneCBClick(bool ticked)
{
    ui->HeadPriceRow->setVisible(ticked);
    if (!ticked)
        return;
    // A price already stored for this job stays; otherwise the defaults are offered.
    if (!(rowHasPrice("HeadExcVat") && !ui->HeadExcVatEdit->text().isEmpty()))
        fillDefaults(*m_head, RemoveAndRestore::headDefaults());
    ui->HeadExcVatEdit->setFocus();
}

void TRNRForm::KerbsCBClick(bool ticked)
{
    ui->KerbPriceRow->setVisible(ticked);
    if (!ticked)
        return;
    if (!(rowHasPrice("KerbExcVat") && !ui->KerbExcVatEdit->text().isEmpty()))
        fillDefaults(*m_kerbs, RemoveAndRestore::kerbDefaults());
    ui->KerbExcVatEdit->setFocus();
}

bool TRNRForm::jobExists(const QString& jobNo) const
{
    return jobNo.size() == 8 && dm().OrderHeadCopyTable->locate(QStringLiteral("JobNo"), jobNo);
}

void TRNRForm::JobRefChanged(const QString& text)
{
    if (m_loading)
        return;
    // Only a whole reference can name an order.
    ui->PrevOrderButton->setVisible(text.size() == 8 && jobExists(text));
}

bool TRNRForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->SelectGroup && event->type() == QEvent::MouseButtonPress) {
        ui->HeadStoneCB->setFocus();
    } else if ((watched == ui->HeadExcVatEdit || watched == ui->KerbExcVatEdit) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QChar point = decimalSeparator();
        auto* edit = static_cast<QLineEdit*>(watched);
        if (key->text() == QString(point) && edit->text().contains(point) && !edit->selectedText().contains(point)) {
            ui::prompts().showMessage(QStringLiteral("Only one ") + point + QStringLiteral(" please"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TRNRForm::DoneButtonClick()
{
    if (ui->HeadStoneCB->isChecked() || ui->KerbsCB->isChecked()) {
        accept();
        return;
    }
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Remove What?"),
         .instruction = QStringLiteral("You have not indicated what is to be removed"),
         .content = QStringLiteral("If you don't specify what is to be removed job details will be stored incorrectly. "
                                   "Do you want to fix this now?"),
         .commands = {QStringLiteral("&Head Stone Removal"), QStringLiteral("&Kerb Removal"), QStringLiteral("&Remove Both"),
                      QStringLiteral("&Yes, Let me change it manually"), QStringLiteral("&No, Leave it as is")},
         .defaultButton = ui::FirstCommand + 3});
    const auto tick = [](QCheckBox* box) { box->setChecked(true); };
    switch (answer - ui::FirstCommand) {
    case 0:
        tick(ui->HeadStoneCB);
        HeadStoneCBClick(true);
        break;
    case 1:
        tick(ui->KerbsCB);
        KerbsCBClick(true);
        break;
    case 2:
        tick(ui->HeadStoneCB);
        HeadStoneCBClick(true);
        tick(ui->KerbsCB);
        KerbsCBClick(true);
        break;
    case 4:
        break;
    default:
        return;  // stays open to be put right (also when the question is closed)
    }
    accept();
}

bool TRNRForm::save()
{
    m_head->commit();
    m_kerbs->commit();
    extras::RnRJob job;
    job.head = ui->HeadStoneCB->isChecked();
    job.kerbs = ui->KerbsCB->isChecked();
    // Every box is checked before anything is written.
    if (job.head) {
        const std::optional<PriceGroup::Values> v = m_head->read();
        if (!v)
            return false;
        job.headPrice = {v->net, v->vat, v->gross};
    }
    bool kerbsDropped = false;
    if (job.kerbs) {
        if (ui->KerbExcVatEdit->text().trimmed().isEmpty()) {
            job.kerbs = false;
            kerbsDropped = true;
        } else {
            const std::optional<PriceGroup::Values> v = m_kerbs->read();
            if (!v)
                return false;
            job.kerbPrice = {v->net, v->vat, v->gross};
        }
    }
    job.removeBefore = ui->RemoveBeforeDate->value();
    job.removedOn = ui->RemovedOnDate->value();
    job.returnedOn = ui->ReturnedOnDate->value();
    job.burialDate = ui->BurialDate->value();
    job.location = ui->CurrentSiteCombo->currentText();
    job.jobRef = ui->JobRefEdit->text();
    job.nameOnStone = ui->NameOnStoneEdit->text();
    job.interment = ui->InternmentCB->isChecked();

    // The dates may say the stone has moved: asked before anything is written (and only
    // for a job that stays).
    if (const auto q = !(job.head || job.kerbs) ? std::nullopt : RemoveAndRestore::locationQuestion(job.location, job.removedOn, job.returnedOn,
                                                          platform::Clock::today())) {
        const int answer = ui::prompts().taskDialog(
            {.title = q->title,
             .instruction = QStringLiteral("Update Current Location"),
             .content = q->content,
             .commands = {QStringLiteral("&Yes, Update the location"), QStringLiteral("&No, Leave it as is")},
             .defaultButton = ui::FirstCommand + 1});
        if (answer == ui::FirstCommand) {
            job.location = q->newLocation;
            ui->CurrentSiteCombo->setCurrentIndex(ui->CurrentSiteCombo->findText(q->newLocation));
        }
    }
    try {
        RemoveAndRestore(dm()).save(m_orderRow, job);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return false;
    }
    if (kerbsDropped) {
        ui->KerbsCB->setChecked(false);
        ui->KerbPriceRow->setVisible(false);
        ui::prompts().showMessage(QStringLiteral("No Price was entered so Kerb R&&R was removed from order"));
    }
    return true;
}

void TRNRForm::done(int result)
{
    // However the dialog is closed, the job is stored; what cannot be stored keeps it open.
    if (m_saving)
        return;
    m_saving = true;
    const bool saved = save();
    m_saving = false;
    if (saved)
        QDialog::done(result);
}

void TRNRForm::PrintButtonClick()
{
    if (!save() || !ReportsForm)
        return;
    ReportsForm->NoPreview = false;
    ReportsForm->DocumentKind = reports::RnRJobSheet;
    ReportsForm->DoReportClick();
}

void TRNRForm::PrevOrderButtonClick()
{
    if (!save())
        return;
    const QString jobNo = ui->JobRefEdit->text();
    forms::hiddenWhile(*this, [this, &jobNo] { return int(extras::openPreviousOrder(this, jobNo)); });
}
