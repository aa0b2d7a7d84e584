#include "extras/frmSundries.h"

#include "contacts/FormSupport.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "engine/TableView.h"
#include "extras/Sundries.h"
#include "extras/frmKerbs.h"
#include "extras/frmSundryEdit.h"
#include "orders/Money.h"
#include "ui/PromptService.h"
#include "ui_frmSundries.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>

namespace {

engine::TableView& sundries()
{
    return *data::OrderDM->SundriesTable;
}

// A sum of money as the status bar shows it: to the penny, in the currency format.
QString money(double sum)
{
    return orders::currencyText(sum);
}

}  // namespace

namespace extras {

void openSundries(QWidget* parent)
{
    TSundryEditForm form(parent);
    ui::execModal(form);
}

}  // namespace extras

TSundryEditForm::TSundryEditForm(QWidget* parent) : QDialog(parent), ui(new Ui::TSundryEditForm)
{
    ui->setupUi(this);
    ui->SundriesGrid->bind(&sundries(), {{QStringLiteral("Description"), QStringLiteral("Description"), 200},
                                         {QStringLiteral("ExcVat"), QStringLiteral("ExcVat"), 0, ui::ColumnKind::Number},
                                         {QStringLiteral("IncVAT"), QStringLiteral("IncVAT"), 0, ui::ColumnKind::Number}});
    // The description takes the room a larger window gives.
    ui->SundriesGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        ui->StatusBar->addWidget(m_panels[i], 1);
    }
    connect(ui->SundriesGrid, &QAbstractItemView::doubleClicked, this, &TSundryEditForm::SundriesGridDblClick);
    connect(ui->AddButton, &QPushButton::clicked, this, &TSundryEditForm::AddButtonClick);
    connect(ui->DeleteButton, &QPushButton::clicked, this, &TSundryEditForm::DeleteButtonClick);
    connect(ui->KerbsButton, &QPushButton::clicked, this, &TSundryEditForm::KerbsButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TSundryEditForm::~TSundryEditForm()
{
    delete ui;
}

void TSundryEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TSundryEditForm::FormShow()
{
    engine::TableView& s = sundries();
    try {
        // The order's own sundries, whatever the view was narrowed to before.
        s.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(m_order.text(QStringLiteral("OrderNo")))
                    + QStringLiteral(")"));
        s.setFiltered(true);
        s.refresh();
        extras::renumberSundries(s);
        s.first();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    showStatus();
    showKerbs();
    ui->SundriesGrid->setFocus();
}

void TSundryEditForm::showStatus()
{
    engine::TableView& s = sundries();
    double excVat = 0;
    double vat = 0;
    double incVat = 0;
    const int count = s.recordCount();
    for (int row = 0; row < count; ++row) {
        excVat += s.valueAt(row, s.fieldIndex(QStringLiteral("ExcVat"))).toDouble();
        vat += s.valueAt(row, s.fieldIndex(QStringLiteral("VAT"))).toDouble();
        incVat += s.valueAt(row, s.fieldIndex(QStringLiteral("IncVAT"))).toDouble();
    }
    m_panels[0]->setText(extras::sundryCountText(count));
    m_panels[1]->setText(QStringLiteral("Total Exc. Vat ") + money(excVat));
    m_panels[2]->setText(QStringLiteral(" VAT ") + money(vat));
    m_panels[3]->setText(QStringLiteral("Total Inc. VAT ") + money(incVat));
    ui->DeleteButton->setEnabled(count > 0);
}

void TSundryEditForm::showKerbs()
{
    ui->KerbSideEdit->setText(m_order.text(QStringLiteral("Kerb")));
    ui->KerbColourEdit->setText(m_order.text(QStringLiteral("KerbColour")));
    ui->FootStoneEdit->setText(m_order.text(QStringLiteral("FootStone")));
    ui->PebChipEdit->setText(extras::pebChipSummary(m_order.text(QStringLiteral("PebChip")),
                                                    m_order.text(QStringLiteral("PebChipColour")),
                                                    m_order.number(QStringLiteral("PebChipQty"))));
}

void TSundryEditForm::openSundry(bool isNew, qint64 rowId)
{
    forms::hiddenWhile(*this, [this, isNew, rowId] {
        TSundryForm form(this);
        form.setNew(isNew);
        form.setSundry(rowId);
        return ui::execModal(form);
    });
}

void TSundryEditForm::SundriesGridDblClick()
{
    engine::TableView& s = sundries();
    if (s.isEmpty())
        return;
    openSundry(false, s.rowId());
}

void TSundryEditForm::AddButtonClick()
{
    openSundry(true, 0);
}

void TSundryEditForm::DeleteButtonClick()
{
    engine::TableView& s = sundries();
    if (s.isEmpty())
        return;
    const qint64 id = s.rowId();
    const QString description = s.fieldByName(QStringLiteral("Description")).asString();
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Sundry Deletion"),
         .instruction = QStringLiteral("Delete Sundry"),
         .content = QStringLiteral("You are about to delete") + QLatin1Char(' ') + description
                    + QStringLiteral(" from the sundry table."),
         .footer = QStringLiteral("This Operation Can Not Be Undone"),
         .icon = ui::Icon::Warning,
         .commands = {QStringLiteral("Yes, Delete this Sundry"), QStringLiteral("No, Don't delete this Sundry")},
         .defaultButton = ui::FirstCommand + 1});
    if (answer != ui::FirstCommand)
        return;
    try {
        if (!s.gotoRowId(id))
            return;
        s.deleteRecord();
        extras::renumberSundries(s);
        s.first();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    if (data::ChangeLogDM)
        data::ChangeLogDM->LogChange(m_order.text(QStringLiteral("OrderNo")) + QStringLiteral(" Deleted Sundry - ")
                                     + description);
    showStatus();
}

void TSundryEditForm::KerbsButtonClick()
{
    forms::hiddenWhile(*this, [this] {
        extras::openKerbs(this);
        return 0;
    });
}
