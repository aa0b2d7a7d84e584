#include "extras/frmTubs.h"

#include "engine/TableView.h"

#include "data/dmOrder.h"
#include "ui/DatasetModel.h"
#include "ui/PromptService.h"
#include "ui_frmTubs.h"

#include <QHeaderView>
#include <QTableView>

using extras::TubKind;

TTubsForm::TTubsForm(QWidget* parent) : QDialog(parent), ui(new Ui::TTubsForm), m_model(new ui::DatasetModel(this))
{
    ui->setupUi(this);
    // The list shows the tubs' four columns when it drops down, and the tub's name.
    auto* view = new QTableView(ui->TubLookup);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(360);
    ui->TubLookup->setModel(m_model);
    ui->TubLookup->setView(view);
    ui->TubLookup->setModelColumn(0);
    ui->TubLookup->hide();
    connect(ui->NoneRB, &QRadioButton::clicked, this, &TTubsForm::NoneRBClick);
    connect(ui->TubRB, &QRadioButton::clicked, this, &TTubsForm::TubRBClick);
    connect(ui->BTubRB, &QRadioButton::clicked, this, &TTubsForm::BTubRBClick);
    connect(ui->TubLookup, &QComboBox::activated, this, &TTubsForm::TubLookupActivated);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TTubsForm::DoneButtonClick);
}

TTubsForm::~TTubsForm()
{
    delete ui;
}

engine::TableView& TTubsForm::listOf(TubKind kind) const
{
    return kind == TubKind::BTub ? *data::OrderDM->BTubTable : *data::OrderDM->TubTable;
}

TubKind TTubsForm::chosenKind() const
{
    if (ui->TubRB->isChecked())
        return TubKind::Tub;
    if (ui->BTubRB->isChecked())
        return TubKind::BTub;
    return TubKind::None;
}

void TTubsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TTubsForm::FormShow()
{
    engine::TableView& tubs = listOf(TubKind::Tub);
    engine::TableView& bTubs = listOf(TubKind::BTub);
    tubs.refresh();
    bTubs.refresh();
    // A kind can be chosen only when its group has tubs.
    ui->TubRB->setEnabled(!tubs.isEmpty());
    ui->BTubRB->setEnabled(!bTubs.isEmpty());
    const TubKind kind = extras::tubKindOf(m_order.text(QStringLiteral("TubType")));
    if (kind == TubKind::None) {
        ui->NoneRB->setChecked(true);
        ui->TubLookup->hide();
        ui->NoneRB->setFocus();
        if (const QString why = extras::emptyTubGroupsMessage(tubs.isEmpty(), bTubs.isEmpty()); !why.isEmpty())
            ui::prompts().showMessage(why);
        return;
    }
    (kind == TubKind::Tub ? ui->TubRB : ui->BTubRB)->setChecked(true);
    showList(kind);
    ui->TubLookup->setFocus();
}

void TTubsForm::showList(TubKind kind)
{
    engine::TableView& list = listOf(kind);
    m_model->setDataset(&list, {{QStringLiteral("Desc"), QStringLiteral("Desc")},
                                {QStringLiteral("ExcVat"), QStringLiteral("Exc. VAT"), 0, ui::ColumnKind::Number},
                                {QStringLiteral("VAT"), QStringLiteral("VAT"), 0, ui::ColumnKind::Number},
                                {QStringLiteral("IncVat"), QStringLiteral("Inc. VAT"), 0, ui::ColumnKind::Number}});
    // The order's tub, when it is in this group (Tub holds its first eight letters).
    int row = -1;
    const QString tub = m_order.text(QStringLiteral("Tub"));
    if (!tub.isEmpty()
        && (list.locate(QStringLiteral("Desc"), tub)
            || list.locate(QStringLiteral("Desc"), tub, engine::LocateOption::PartialKey | engine::LocateOption::CaseInsensitive)))
        row = list.recNo();
    ui->TubLookup->setCurrentIndex(row);
    ui->TubLookup->show();
}

void TTubsForm::NoneRBClick()
{
    ui->TubLookup->hide();
    m_order.write([](engine::TableView& h) {
        h.setValue(QStringLiteral("TubType"), extras::kNoTubType);
        h.setValue(QStringLiteral("Tub"), QString());
        h.setValue(QStringLiteral("TubPriceExcVAT"), 0.0);
        h.setValue(QStringLiteral("TubPriceVAT"), 0.0);
        h.setValue(QStringLiteral("TubPriceIncVAT"), 0.0);
    });
}

void TTubsForm::TubRBClick()
{
    showList(TubKind::Tub);
    m_order.write([](engine::TableView& h) { h.setValue(QStringLiteral("TubType"), extras::kTubChoosing); });
    ui->TubLookup->setFocus();
}

void TTubsForm::BTubRBClick()
{
    showList(TubKind::BTub);
    m_order.write([](engine::TableView& h) { h.setValue(QStringLiteral("TubType"), extras::kBTubChoosing); });
    ui->TubLookup->setFocus();
}

void TTubsForm::TubLookupActivated(int row)
{
    if (row >= 0)
        listOf(chosenKind()).moveTo(row);
}

void TTubsForm::DoneButtonClick()
{
    const TubKind kind = chosenKind();
    if (kind == TubKind::None) {
        NoneRBClick();
        accept();
        return;
    }
    engine::TableView& list = listOf(kind);
    const int row = ui->TubLookup->currentIndex();
    if (row < 0 || row >= list.recordCount()) {
        // Without a tub there is nothing to price: the kind alone is not stored.
        const QString group = kind == TubKind::Tub ? QStringLiteral("TUB") : QStringLiteral("BTUB");
        ui::prompts().showMessage(QStringLiteral("Please choose a tub from the ") + group
                                  + QStringLiteral(" list, or choose None for no tub."));
        ui->TubLookup->setFocus();
        return;
    }
    list.moveTo(row);
    const bool stored = m_order.write([&](engine::TableView& h) {
        h.setValue(QStringLiteral("TubType"), kind == TubKind::Tub ? extras::kTubChosen : extras::kBTubChosen);
        h.setValue(QStringLiteral("Tub"), list.fieldByName(QStringLiteral("Desc")).asString());
        h.setValue(QStringLiteral("TubPriceExcVAT"), list.fieldByName(QStringLiteral("ExcVat")).asFloat());
        h.setValue(QStringLiteral("TubPriceVAT"), list.fieldByName(QStringLiteral("VAT")).asFloat());
        h.setValue(QStringLiteral("TubPriceIncVAT"), list.fieldByName(QStringLiteral("IncVat")).asFloat());
    });
    if (stored)
        accept();
}

void TTubsForm::reject()
{
    DoneButtonClick();
}
