#include "extras/frmIncyChangeView.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "extras/InscriptionRevisions.h"
#include "reports/DocumentKinds.h"
#include "reports/frmReports.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui_frmIncyChangeView.h"

#include <QApplication>

namespace {

data::TOrderDM& dm()
{
    return *data::OrderDM;
}

engine::TableView& revisions()
{
    return *dm().IncyChangesTable;
}

}  // namespace

namespace extras {

void openRevisions(QWidget* editor)
{
    TIncyChangesForm form(editor);
    ui::execModal(form);
}

}  // namespace extras

TIncyChangesForm::TIncyChangesForm(QWidget* parent) : QDialog(parent), ui(new Ui::TIncyChangesForm)
{
    ui->setupUi(this);
    engine::TableView* r = &revisions();
    ui->ChangeDateEdit->bind(r, QStringLiteral("ChangeDate"));
    ui->ChangeDateEdit->setReadOnly(true);
    ui->ReasonEdit->bind(r, QStringLiteral("Reason"));
    ui->RevisionMemo->bind(r, QStringLiteral("Incy"));
    ui->RevisionMemo->setReadOnly(true);
    ui->CurrentInscriptionMemo->bind(dm().OrderHeadTable, QStringLiteral("Inscription"));
    ui->CurrentInscriptionMemo->setReadOnly(true);
    for (ui::DbMemo* memo : {ui->RevisionMemo, ui->CurrentInscriptionMemo})
        memo->setParagraphAlignment(Qt::AlignHCenter);
    forms::wireNavigator(r, ui->FirstButton, ui->PriorButton, ui->NextButton, ui->LastButton, [this] { showPosition(); });
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->RevertButton, &QPushButton::clicked, this, &TIncyChangesForm::RevertButtonClick);
    connect(ui->PrintButton, &QPushButton::clicked, this, &TIncyChangesForm::PrintButtonClick);
}

TIncyChangesForm::~TIncyChangesForm()
{
    delete ui;
}

QString TIncyChangesForm::positionText(double index, int count)
{
    return engine::numberText(index) + QStringLiteral(" of ") + QString::number(count);
}

void TIncyChangesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TIncyChangesForm::FormShow()
{
    engine::TableView& r = revisions();
    // The revisions of the order on screen, whatever the view was left on.
    const QString orderNo = dm().OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString();
    r.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')'));
    r.setFiltered(true);
    r.last();
    m_count = r.recordCount();
    ui->RevertButton->setEnabled(m_count > 0);
    showPosition();
    ui->DoneButton->setFocus();
}

void TIncyChangesForm::showPosition()
{
    const engine::TableView& r = revisions();
    ui->StatusPanel0->setText(r.isEmpty() ? QString()
                                          : positionText(r.fieldByName(QStringLiteral("Index")).asFloat(), m_count));
}

void TIncyChangesForm::RevertButtonClick()
{
    engine::TableView& r = revisions();
    if (r.isEmpty())
        return;
    ui::commitEdits(this);
    try {
        extras::InscriptionRevisions(dm()).revertTo(r.rowId());
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    m_count = r.recordCount();
    ui->StatusPanel0->setText(QString::number(r.recNo() + 1) + QStringLiteral(" of ") + QString::number(m_count));
}

void TIncyChangesForm::PrintButtonClick()
{
    if (!ReportsForm)
        return;
    ui::commitEdits(this);
    ReportsForm->NoPreview = false;
    ReportsForm->HideInvoiceInscription = false;
    ReportsForm->DocumentKind = reports::InscriptionRevisions;
    ReportsForm->DoReportClick();
}
