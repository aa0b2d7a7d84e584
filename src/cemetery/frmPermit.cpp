#include "cemetery/frmPermit.h"

#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "platform/Clock.h"
#include "ui/PromptService.h"
#include "ui_frmPermit.h"

#include <QLocale>

#include <algorithm>
#include <iterator>

using namespace cemetery;

namespace {

constexpr PermitStatus kStatuses[] = {PermitStatus::NotNeeded, PermitStatus::ToApply, PermitStatus::Applied,
                                      PermitStatus::Granted, PermitStatus::Refused};

QDate today()
{
    return platform::Clock::now().date();
}

QString dateText(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

// The label of a box without its accelerator mark, for messages.
QString plainLabel(const QString& caption)
{
    QString text = caption;
    return text.remove(QLatin1Char('&'));
}

}  // namespace

TPermitForm::TPermitForm(const PermitStore& store, const PermitOrder& order, QWidget* parent)
    : QDialog(parent), ui(new Ui::TPermitForm), m_store(store), m_order(order), m_permit(store.permitOf(order))
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Permit for Order ") + order.orderNo);
    ui->OrderLabel->setText(QStringLiteral("Memorial permit for order ") + order.orderNo
                            + (order.dueDate.isValid() ? QStringLiteral(", due on ") + dateText(order.dueDate) : QString()));
    for (PermitStatus s : kStatuses) {
        QString word = permitStatusText(s);
        word[0] = word[0].toUpper();
        ui->StatusCombo->addItem(word);
    }
    const QString datePattern = QLocale().dateFormat(QLocale::ShortFormat).toLower();
    for (QLineEdit* box : {ui->AppliedOnEdit, ui->ExpectedOnEdit, ui->GrantedOnEdit, ui->ExpiresOnEdit})
        box->setPlaceholderText(datePattern);
    if (data::OrderDM) {
        engine::TableView& places = *data::OrderDM->LocationShadowTable;
        for (places.first(); !places.eof(); places.next())
            ui->AuthorityCombo->addItem(places.fieldByName(QStringLiteral("PlaceName")).asString());
    }
    ui->PrintApplicationButton->setVisible(bool(permitApplicationPrinter()));

    connect(ui->StatusCombo, &QComboBox::activated, this, &TPermitForm::statusChosen);
    connect(ui->AppliedOnEdit, &QLineEdit::editingFinished, this, &TPermitForm::appliedOnEdited);
    connect(ui->GrantedOnEdit, &QLineEdit::editingFinished, this, &TPermitForm::grantedOnEdited);
    connect(ui->AuthorityCombo->lineEdit(), &QLineEdit::editingFinished, this, &TPermitForm::authorityEdited);
    connect(ui->AuthorityCombo, &QComboBox::activated, this, &TPermitForm::authorityEdited);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TPermitForm::DoneButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PrintApplicationButton, &QPushButton::clicked, this, &TPermitForm::PrintApplicationButtonClick);

    m_place = m_store.placeOf(m_permit.authority);
    showPermit();
    showPlace();
}

TPermitForm::~TPermitForm()
{
    delete ui;
}

void TPermitForm::showPermit()
{
    ui->AuthorityCombo->setEditText(m_permit.authority);
    ui->StatusCombo->setCurrentIndex(int(std::find(std::begin(kStatuses), std::end(kStatuses), m_permit.status)
                                         - std::begin(kStatuses)));
    ui->AppliedOnEdit->setText(dateText(m_permit.appliedOn));
    ui->ExpectedOnEdit->setText(dateText(m_permit.expectedOn));
    ui->ReferenceEdit->setText(m_permit.reference);
    ui->FeeEdit->setValue(m_permit.fee);
    ui->GrantedOnEdit->setText(dateText(m_permit.grantedOn));
    ui->ExpiresOnEdit->setText(dateText(m_permit.expiresOn));
    if (ui->NotesEdit->toPlainText() != m_permit.notes)
        ui->NotesEdit->setPlainText(m_permit.notes);
}

void TPermitForm::showPlace()
{
    QStringList facts;
    if (m_place.weeks > 0)
        facts << QStringLiteral("a decision usually takes %1 weeks").arg(m_place.weeks);
    if (m_place.validMonths > 0)
        facts << QStringLiteral("a permit is valid for %1 months").arg(m_place.validMonths);
    ui->PlaceLabel->setText(facts.isEmpty() ? QString()
                                            : QStringLiteral("At this place ") + facts.join(QStringLiteral(", and ")) + '.');
}

bool TPermitForm::readDate(QLineEdit* box, const QString& label, QDate& date)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        date = QDate();
        return true;
    }
    const QDate read = QLocale().toDate(text, QLocale::ShortFormat);
    if (!read.isValid()) {
        ui::prompts().warning(windowTitle(), QStringLiteral("\"") + text + QStringLiteral("\" in ") + plainLabel(label)
                                                 + QStringLiteral(" is not a date. Type it as ")
                                                 + ui->AppliedOnEdit->placeholderText() + QStringLiteral(" or leave it empty."));
        box->setFocus();
        box->selectAll();
        return false;
    }
    date = read;
    return true;
}

bool TPermitForm::readBoxes()
{
    Permit p = m_permit;
    p.authority = ui->AuthorityCombo->currentText().trimmed();
    p.reference = ui->ReferenceEdit->text().trimmed();
    p.fee = ui->FeeEdit->value();
    p.notes = ui->NotesEdit->toPlainText();
    if (!readDate(ui->AppliedOnEdit, ui->AppliedOnLabel->text(), p.appliedOn)
        || !readDate(ui->ExpectedOnEdit, ui->ExpectedOnLabel->text(), p.expectedOn)
        || !readDate(ui->GrantedOnEdit, ui->GrantedOnLabel->text(), p.grantedOn)
        || !readDate(ui->ExpiresOnEdit, ui->ExpiresOnLabel->text(), p.expiresOn))
        return false;
    m_permit = p;
    return true;
}

void TPermitForm::statusChosen(int index)
{
    if (index < 0 || index >= int(std::size(kStatuses)))
        return;
    const PermitStatus chosen = kStatuses[index];
    if (!readBoxes()) {
        showPermit();  // the status as it was, with the box to mend
        return;
    }
    m_permit = withStatus(m_permit, chosen, m_place, today());
    showPermit();
}

void TPermitForm::appliedOnEdited()
{
    dateEdited(ui->AppliedOnEdit, ui->AppliedOnLabel->text(), &Permit::appliedOn, withAppliedOn);
}

void TPermitForm::grantedOnEdited()
{
    dateEdited(ui->GrantedOnEdit, ui->GrantedOnLabel->text(), &Permit::grantedOn, withGrantedOn);
}

void TPermitForm::dateEdited(QLineEdit* box, const QString& label, QDate Permit::*date,
                             Permit (*follow)(Permit, const QDate&, const PermitPlace&))
{
    // The date that follows from this one moves with it, as the rules say.
    const QDate before = m_permit.*date;
    QDate typed;
    if (!readDate(box, label, typed) || typed == before || !readBoxes())
        return;
    m_permit.*date = before;
    m_permit = follow(m_permit, typed, m_place);
    showPermit();
}

void TPermitForm::authorityEdited()
{
    m_place = m_store.placeOf(ui->AuthorityCombo->currentText());
    showPlace();
}

bool TPermitForm::store()
{
    if (!readBoxes())
        return false;
    try {
        m_store.save(m_permit);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return false;
    }
    return true;
}

void TPermitForm::DoneButtonClick()
{
    if (store())
        accept();
}

void TPermitForm::PrintApplicationButtonClick()
{
    if (store() && permitApplicationPrinter())
        permitApplicationPrinter()(this);
}

namespace cemetery {

bool openPermit(QWidget* parent)
{
    if (!data::OrderDM || data::OrderDM->OrderHeadTable->isEmpty())
        return false;
    engine::TableView& head = *data::OrderDM->OrderHeadTable;
    if (head.isEditing())
        head.post();  // the permit starts from the order as stored
    const PermitStore store(data::OrderDM->database()->sharedConnection());
    TPermitForm form(store, permitOrderOf(head), parent);
    return ui::execModal(form) == QDialog::Accepted;
}

std::function<void(QWidget* parent)>& permitApplicationPrinter()
{
    static std::function<void(QWidget*)> printer;
    return printer;
}

}  // namespace cemetery
