#include "cemetery/frmJewishJobs.h"

#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "shell/OrderFromList.h"
#include "ui/DatasetGrid.h"
#include "ui/PromptService.h"
#include "ui_frmJewishJobs.h"

#include <QHeaderView>
#include <QMenu>

namespace {

const QString kOrderNo = QStringLiteral("OrderNo");

engine::TableView& entries()
{
    return *data::OrderDM->JewishTable;
}

engine::TableView& orderHeads()
{
    return *data::OrderDM->OrderHeadTable;
}

}  // namespace

namespace cemetery {

void openPriorityJobList(QWidget* parent)
{
    TJewishJobsForm form(parent);
    ui::execModal(form);
}

}  // namespace cemetery

TJewishJobsForm::TJewishJobsForm(QWidget* parent) : QDialog(parent), ui(new Ui::TJewishJobsForm)
{
    ui->setupUi(this);
    const QList<ui::GridColumn> columns = {{QStringLiteral("DueDate"), QStringLiteral("DueDate"), 90},
                                           {kOrderNo, QStringLiteral("OrderNo"), 110},
                                           {QStringLiteral("JobNo"), QStringLiteral("JobNo"), 80},
                                           {QStringLiteral("Name"), QStringLiteral("Name"), 160},
                                           {QStringLiteral("Rabbi"), QStringLiteral("Rabbi"), 120},
                                           {QStringLiteral("Stone"), QStringLiteral("Stone"), 120},
                                           {QStringLiteral("Position"), QStringLiteral("Position"), 90},
                                           {QStringLiteral("RecID"), QStringLiteral("RecID"), 50},
                                           {QStringLiteral("Location"), QStringLiteral("Location"), 160}};
    for (const ui::GridColumn& c : columns)
        m_titles << c.title;
    ui->JobsGrid->bind(&entries(), columns);
    ui->JobsGrid->horizontalHeader()->setSectionResizeMode(columns.size() - 1, QHeaderView::Stretch);
    ui->JobsGrid->horizontalHeader()->setSectionsClickable(true);
    connect(ui->JobsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TJewishJobsForm::filterColumn);
    connect(ui->JobsGrid, &QAbstractItemView::doubleClicked, this, &TJewishJobsForm::JobsGridDblClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TJewishJobsForm::~TJewishJobsForm()
{
    // The view is shared: it leaves without this list's column conditions.
    if (data::OrderDM)
        entries().clearRecordFilter();
    delete ui;
}

void TJewishJobsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TJewishJobsForm::FormShow()
{
    showList();
    ui->JobsGrid->setFocus();
}

void TJewishJobsForm::showList()
{
    // Every entry: the order editor leaves the view narrowed to its own order.
    engine::TableView& e = entries();
    e.setFilter(QString());
    m_filters.apply(e);
    e.setFiltered(true);
    e.refresh();
}

void TJewishJobsForm::filterColumn(int column)
{
    if (column < 0 || column >= m_titles.size())
        return;
    QMenu menu(this);
    for (const QString& choice : cemetery::columnFilterChoices())
        menu.addAction(choice);
    QHeaderView* header = ui->JobsGrid->horizontalHeader();
    const QPoint at = header->mapToGlobal(QPoint(header->sectionViewportPosition(column), header->height()));
    const QAction* chosen = menu.exec(at);
    if (!chosen)
        return;
    const QString choice = chosen->text();
    const QStringList choices = cemetery::columnFilterChoices();
    QString value;
    if (choice != choices.first() && choice != choices.last()) {
        const std::optional<QString> typed =
            ui::prompts().inputText(QStringLiteral("Filter"), m_titles[column], choice + QLatin1Char(':'));
        if (!typed)
            return;
        value = *typed;
    }
    setColumnFilter(column, choice, value);
}

void TJewishJobsForm::setColumnFilter(int column, const QString& choice, const QString& value)
{
    const QString field = ui->JobsGrid->datasetModel()->columns().at(column).field;
    const QStringList choices = cemetery::columnFilterChoices();
    if (choice == choices.first() || choice == choices.last())
        m_filters.clear(field);
    else
        m_filters.set(field, {cemetery::columnTestOf(choice), value});
    // A heading with a condition says so.
    QList<ui::GridColumn> columns = ui->JobsGrid->datasetModel()->columns();
    for (int c = 0; c < columns.size(); ++c)
        columns[c].title = m_titles[c] + (m_filters.has(columns[c].field) ? QStringLiteral(" *") : QString());
    ui->JobsGrid->datasetModel()->setColumns(columns);
    showList();
}

void TJewishJobsForm::JobsGridDblClick()
{
    engine::TableView& e = entries();
    if (e.isEmpty())
        return;
    const qint64 entry = e.rowId();
    const QString orderNo = e.fieldByName(kOrderNo).asString();
    engine::TableView& heads = orderHeads();
    // Completed jobs are listed too: the order is looked for among all orders, and the
    // board's filtering is switched on again however the opening ends.
    struct FilteringBackOn {
        TJewishJobsForm* list;
        qint64 entry;
        ~FilteringBackOn()
        {
            try {
                orderHeads().setFiltered(true);
                list->showList();
                entries().gotoRowId(entry);
            } catch (const engine::DbError&) {
            }
        }
    } backOn{this, entry};
    heads.setFiltered(false);
    if (!heads.locate(kOrderNo, orderNo)) {
        ui::prompts().showMessage(orderNo + QStringLiteral(" is an orphan record and has been deleted."));
        if (e.gotoRowId(entry))
            e.deleteRecord();
        return;
    }
    data::ChangeLogDM->LogChange(QStringLiteral("Order Number ") + orderNo
                                 + QStringLiteral(" opened for viewing or editing"));
    shell::openListedOrder(*this, orderNo);
}
