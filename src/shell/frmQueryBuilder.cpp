#include "shell/frmQueryBuilder.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "engine/DbError.h"
#include "engine/SqlDialect.h"
#include "ui/DatasetModel.h"
#include "ui/PromptService.h"
#include "ui_frmQueryBuilder.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QSaveFile>

// The rows of a query result, as the grid shows them.
class ResultModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResult(const shell::QueryResult* result)
    {
        beginResetModel();
        m_result = result;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_result ? 0 : int(m_result->rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_result ? 0 : int(m_result->columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_result || !index.isValid() || role != Qt::DisplayRole)
            return {};
        const engine::FieldDef& f = m_result->columns.at(index.column());
        return ui::valueText(f.type, m_result->rows.at(index.row()).at(index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        return m_result ? m_result->columns.at(section).name : QVariant();
    }

private:
    const shell::QueryResult* m_result = nullptr;
};

namespace shell {

void openQueryBuilder(QWidget* parent)
{
    TQueryBuilderForm form(parent);
    ui::execModal(form);
}

}  // namespace shell

TQueryBuilderForm::TQueryBuilderForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TQueryBuilderForm), m_runner(new shell::QueryRunner(this)), m_model(new ResultModel(this))
{
    ui->setupUi(this);
    ui->ResultGrid->setModel(m_model);
    ui->ResultGrid->horizontalHeader()->setDefaultSectionSize(120);
    // One line a row, however many lines an address holds.
    ui->ResultGrid->setWordWrap(false);
    ui->ResultGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->ResultGrid->verticalHeader()->setDefaultSectionSize(ui->ResultGrid->fontMetrics().height() + 6);
    for (const engine::TableDef& t : data::allTables())
        ui->TableCombo->addItem(t.fileName);

    connect(ui->TableCombo, &QComboBox::currentIndexChanged, this, &TQueryBuilderForm::TableComboChange);
    connect(ui->ColumnsList, &QListWidget::itemChanged, this, &TQueryBuilderForm::updateSql);
    connect(ui->ConditionEdit, &QLineEdit::textChanged, this, &TQueryBuilderForm::updateSql);
    connect(ui->SortCombo, &QComboBox::currentIndexChanged, this, &TQueryBuilderForm::updateSql);
    connect(ui->DescendingCB, &QCheckBox::toggled, this, &TQueryBuilderForm::updateSql);
    connect(ui->ConditionEdit, &QLineEdit::returnPressed, this, &TQueryBuilderForm::RunButtonClick);
    connect(ui->RunButton, &QPushButton::clicked, this, &TQueryBuilderForm::RunButtonClick);
    connect(ui->CancelQueryButton, &QPushButton::clicked, this, &TQueryBuilderForm::CancelQueryButtonClick);
    connect(ui->ExportButton, &QPushButton::clicked, this, &TQueryBuilderForm::ExportButtonClick);
    connect(ui->CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_runner, &QThread::finished, this, &TQueryBuilderForm::queryFinished);

    const int orders = ui->TableCombo->findText(QStringLiteral("OrderHead.DB"));
    ui->TableCombo->setCurrentIndex(std::max(0, orders));
    TableComboChange();
    ui->TableCombo->setFocus();
}

TQueryBuilderForm::~TQueryBuilderForm()
{
    m_runner->cancel();
    m_runner->wait();
    delete ui;
}

void TQueryBuilderForm::TableComboChange()
{
    const engine::TableDef* def = data::findTableDef(ui->TableCombo->currentText());
    const QSignalBlocker quietColumns(ui->ColumnsList);
    const QSignalBlocker quietSort(ui->SortCombo);
    ui->ColumnsList->clear();
    ui->SortCombo->clear();
    ui->SortCombo->addItem(QString());  // the table's own order
    if (def) {
        for (const engine::FieldDef& f : def->fields) {
            auto* item = new QListWidgetItem(f.name, ui->ColumnsList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            ui->SortCombo->addItem(f.name);
        }
    }
    updateSql();
}

shell::QuerySpec TQueryBuilderForm::spec() const
{
    shell::QuerySpec s;
    s.table = ui->TableCombo->currentText();
    for (int i = 0; i < ui->ColumnsList->count(); ++i)
        if (ui->ColumnsList->item(i)->checkState() == Qt::Checked)
            s.columns << ui->ColumnsList->item(i)->text();
    s.condition = ui->ConditionEdit->text();
    s.sortField = ui->SortCombo->currentText();
    s.descending = ui->DescendingCB->isChecked();
    return s;
}

void TQueryBuilderForm::updateSql()
{
    try {
        const auto dialect = engine::SqlDialect::create(data::Alias::connection()->params().backend);
        ui->SqlText->setPlainText(shell::displaySql(shell::buildQuery(spec(), *dialect)));
        ui->RunButton->setEnabled(!isRunning());
    } catch (const engine::DbError& e) {
        ui->SqlText->setPlainText(e.message());
        ui->RunButton->setEnabled(false);
    }
}

bool TQueryBuilderForm::isRunning() const
{
    return m_runner->isRunning();
}

void TQueryBuilderForm::RunButtonClick()
{
    if (isRunning())
        return;
    const engine::ConnectionParams params = data::Alias::connection()->params();
    shell::BuiltQuery query;
    try {
        query = shell::buildQuery(spec(), *engine::SqlDialect::create(params.backend));
    } catch (const engine::DbError& e) {
        ui::prompts().warning(windowTitle(), e.message());
        return;
    }
    m_result = {};
    m_model->setResult(nullptr);
    ui->RunButton->setEnabled(false);
    ui->ExportButton->setEnabled(false);
    ui->CancelQueryButton->setEnabled(true);
    ui->RowsLabel->setText(QStringLiteral("Running..."));
    m_runner->runQuery(params, query);
}

void TQueryBuilderForm::CancelQueryButtonClick()
{
    m_runner->cancel();
}

void TQueryBuilderForm::queryFinished()
{
    m_result = m_runner->result();
    m_model->setResult(&m_result);
    ui->CancelQueryButton->setEnabled(false);
    updateSql();
    ui->ExportButton->setEnabled(!m_result.rows.isEmpty());
    if (m_result.cancelled) {
        ui->RowsLabel->setText(QStringLiteral("Cancelled"));
        return;
    }
    if (!m_result.error.isEmpty()) {
        ui->RowsLabel->setText(QString());
        ui::prompts().warning(windowTitle(), m_result.error);
        return;
    }
    QString rows = QStringLiteral("%1 rows").arg(m_result.rows.size());
    if (m_result.truncated)
        rows += QStringLiteral(" (the first %1 only)").arg(shell::QueryRunner::MaxRows);
    ui->RowsLabel->setText(rows);
}

void TQueryBuilderForm::ExportButtonClick()
{
    if (m_result.rows.isEmpty())
        return;
    QFileDialog pick(this, QStringLiteral("Export CSV"), QString(), QStringLiteral("CSV files (*.csv)"));
    pick.setObjectName(QStringLiteral("ExportDialog"));
    pick.setOption(QFileDialog::DontUseNativeDialog);
    pick.setAcceptMode(QFileDialog::AcceptSave);
    pick.setDefaultSuffix(QStringLiteral("csv"));
    if (ui::execModal(pick) != QDialog::Accepted || pick.selectedFiles().isEmpty())
        return;
    const QString path = pick.selectedFiles().first();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(shell::csvText(m_result).toUtf8()) < 0 || !file.commit()) {
        ui::prompts().error(windowTitle(), QStringLiteral("The rows could not be saved in %1: %2").arg(path, file.errorString()));
        return;
    }
    ui->RowsLabel->setText(QStringLiteral("%1 rows saved in %2").arg(m_result.rows.size()).arg(path));
}

void TQueryBuilderForm::done(int result)
{
    // A query still running is stopped before the window goes.
    m_runner->cancel();
    m_runner->wait();
    QDialog::done(result);
}
