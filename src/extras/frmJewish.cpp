#include "extras/frmJewish.h"

#include "contacts/FormSupport.h"
#include "contacts/LookupDialog.h"
#include "data/dmOrder.h"
#include "extras/frmNewJStone.h"
#include "orders/OrderEditorLinks.h"
#include "ui/PromptService.h"
#include "ui_frmJewish.h"

#include <QButtonGroup>

using extras::StonePosition;

namespace {

data::TOrderDM& dm()
{
    return *data::OrderDM;
}

QString orderText(const char* field)
{
    return dm().OrderHeadTable->fieldByName(QLatin1String(field)).asString();
}

QString recordText(const char* field)
{
    const engine::TableView& r = *dm().JewishTable;
    return r.isEmpty() ? QString() : r.fieldByName(QLatin1String(field)).asString();
}

QString jewishCaption(bool isJewish)
{
    return isJewish ? QStringLiteral("Jewish Job") : QStringLiteral("Not a Jewish Job");
}

// Shows a text in a look-up list: its item when listed, else nothing chosen.
void showItem(ui::DbLookupCombo* combo, const QString& text)
{
    const int index = text.isEmpty() ? -1 : combo->findItem(text);
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(text);
}

}  // namespace

namespace extras {

void installPriorityJob()
{
    orders::editorLinks().openPriorityJob = [](QWidget* editor) {
        TJewishForm form(editor);
        ui::execModal(form);
    };
}

}  // namespace extras

TJewishForm::TJewishForm(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::TJewishForm),
      m_priority(new QButtonGroup(this)),
      m_position(new QButtonGroup(this)),
      m_newStone(new TNewJStoneForm(this))
{
    ui->setupUi(this);
    m_priority->addButton(ui->UrgentRB, extras::Urgent);
    m_priority->addButton(ui->NormalRB, extras::Normal);
    m_priority->addButton(ui->LowRB, extras::Low);
    m_position->addButton(ui->UprightRB, int(StonePosition::Upright));
    m_position->addButton(ui->RecumbantRB, int(StonePosition::Recumbant));
    m_position->addButton(ui->CustomRB, int(StonePosition::Custom));
    ui->LocationCombo->setLookup(dm().LocationsTable, QStringLiteral("PlaceName"));
    // A place is one of the list or none: none keeps the order's place.
    ui->LocationCombo->setListOnly(true);
    ui->StoneCombo->setLookup(dm().JewishStoneTable, QStringLiteral("Description"));
    ui->CustomPositionEdit->hide();

    connect(ui->JewishCB, &QCheckBox::clicked, this, &TJewishForm::JewishCBClick);
    connect(m_position, &QButtonGroup::idClicked, this, &TJewishForm::PositionRGClick);
    connect(ui->AddStoneButton, &QPushButton::clicked, this, &TJewishForm::AddStoneButtonClick);
    connect(ui->StoneLookupButton, &QToolButton::clicked, this, &TJewishForm::StoneLookupButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TJewishForm::~TJewishForm()
{
    removeLocationsFilter();
    delete ui;
}

void TJewishForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from the new-stone dialog is not a new showing.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TJewishForm::FormShow()
{
    engine::TableView& places = *dm().LocationsTable;
    m_placesFilter = places.filter();
    m_placesFiltered = places.isFiltered();
    places.setFilter(QStringLiteral("(isJewish = True)"));
    places.setFiltered(true);
    m_narrowed = true;
    dm().JewishStoneTable->first();

    const bool isJewish = dm().OrderHeadTable->fieldByName(QStringLiteral("IsJewish")).asBoolean();
    ui->JewishCB->setChecked(isJewish);
    ui->JewishCB->setText(jewishCaption(isJewish));
    const QString name = recordText("Name");
    ui->NameEdit->setText(name.isEmpty() ? orderText("Name") : name);
    ui->RabbiEdit->setText(recordText("Rabbi"));
    const int priority = dm().JewishTable->isEmpty() ? 0 : dm().JewishTable->fieldByName(QStringLiteral("Priority")).asInteger();
    if (QAbstractButton* b = m_priority->button(priority))
        b->setChecked(true);
    ui->UnvailDateEdit->setValue(dm().JewishTable->isEmpty()
                                     ? QDate()
                                     : dm().JewishTable->fieldByName(QStringLiteral("DueDate")).asDate());
    showItem(ui->LocationCombo, recordText("Location"));
    showItem(ui->StoneCombo, recordText("Stone"));
    ui->SectionEdit->setText(orderText("Section"));
    ui->GraveNoEdit->setText(orderText("GraveNo"));
    const QString stored = recordText("Position");
    setPosition(extras::positionOf(stored));
    ui->CustomPositionEdit->setText(extras::positionOf(stored) == StonePosition::Custom ? stored : QString());
    ui->RabbiEdit->setFocus();
}

void TJewishForm::setPosition(StonePosition position)
{
    if (QAbstractButton* b = m_position->button(int(position))) {
        b->setChecked(true);
    } else {
        // No position stored: none chosen.
        m_position->setExclusive(false);
        for (QAbstractButton* each : m_position->buttons())
            each->setChecked(false);
        m_position->setExclusive(true);
    }
    ui->CustomPositionEdit->setVisible(position == StonePosition::Custom);
}

StonePosition TJewishForm::position() const
{
    const int id = m_position->checkedId();
    return id < 0 ? StonePosition::None : StonePosition(id);
}

void TJewishForm::JewishCBClick(bool checked)
{
    ui->JewishCB->setText(jewishCaption(checked));
}

void TJewishForm::PositionRGClick()
{
    const bool custom = position() == StonePosition::Custom;
    ui->CustomPositionEdit->setVisible(custom);
    if (custom)
        ui->CustomPositionEdit->setFocus();
}

void TJewishForm::AddStoneButtonClick()
{
    // The stone list is read again when a stone is added: keep the one shown.
    const QString stone = ui->StoneCombo->currentText();
    forms::hiddenWhile(*this, [this] { return ui::execModal(*m_newStone); });
    showItem(ui->StoneCombo, stone);
}

void TJewishForm::StoneLookupButtonClick()
{
    engine::TableView& stones = *dm().JewishStoneTable;
    contacts::LookupDialog pick(&stones, {{QStringLiteral("Description"), 40}}, this);
    pick.setWindowTitle(QStringLiteral("Lookup"));
    if (ui::execModal(pick) == QDialog::Accepted && !stones.isEmpty())
        showItem(ui->StoneCombo, stones.fieldByName(QStringLiteral("Description")).asString());
}

extras::PriorityJobChoice TJewishForm::choice() const
{
    extras::PriorityJobChoice c;
    c.isJewish = ui->JewishCB->isChecked();
    c.name = ui->NameEdit->text();
    c.rabbi = ui->RabbiEdit->text();
    c.priority = std::max(0, m_priority->checkedId());
    c.unveiling = ui->UnvailDateEdit->value();
    c.location = ui->LocationCombo->currentText().trimmed();
    c.stone = ui->StoneCombo->currentText().trimmed();
    c.position = extras::positionText(position(), ui->CustomPositionEdit->text());
    c.section = ui->SectionEdit->text();
    c.graveNo = ui->GraveNoEdit->text();
    return c;
}

void TJewishForm::removeLocationsFilter()
{
    if (!m_narrowed || !data::OrderDM)
        return;
    m_narrowed = false;
    engine::TableView& places = *dm().LocationsTable;
    places.setFilter(m_placesFilter);
    places.setFiltered(m_placesFiltered);
}

void TJewishForm::done(int result)
{
    // A failure to store keeps the dialog open with what was typed.
    const extras::PriorityJobChoice c = choice();
    removeLocationsFilter();
    extras::savePriorityJob(dm(), c);
    QDialog::done(result);
}
