#include "contacts/FilterDialog.h"

#include "engine/Dataset.h"
#include "engine/DbError.h"
#include "ui/PromptService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace contacts {

namespace {

enum Column { FieldColumn, OperatorColumn, ValueColumn };

}  // namespace

FilterDialog::FilterDialog(engine::Dataset* dataset, QWidget* parent)
    : QDialog(parent),
      m_dataset(dataset),
      m_table(new QTableWidget(0, 3, this)),
      m_all(new QRadioButton(tr("Match &all conditions"), this)),
      m_any(new QRadioButton(tr("Match a&ny condition"), this))
{
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(tr("Filter"));
    if (dataset)
        for (const engine::Field* f : dataset->fields())
            m_fieldNames << f->name();

    m_table->setObjectName(QStringLiteral("ConditionsTable"));
    m_table->setHorizontalHeaderLabels({tr("Field"), tr("Comparison"), tr("Value")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_all->setObjectName(QStringLiteral("MatchAllRadio"));
    m_any->setObjectName(QStringLiteral("MatchAnyRadio"));
    m_all->setChecked(true);

    auto* add = new QPushButton(tr("A&dd Condition"), this);
    add->setObjectName(QStringLiteral("AddConditionButton"));
    auto* remove = new QPushButton(tr("&Remove Condition"), this);
    remove->setObjectName(QStringLiteral("RemoveConditionButton"));
    auto* clear = new QPushButton(tr("C&lear"), this);
    clear->setObjectName(QStringLiteral("ClearButton"));
    for (QPushButton* b : {add, remove, clear})
        b->setAutoDefault(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addWidget(clear);
    rowButtons->addStretch();
    auto* match = new QHBoxLayout;
    match->addWidget(m_all);
    match->addWidget(m_any);
    match->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(rowButtons);
    layout->addLayout(match);
    layout->addWidget(buttons);
    resize(520, 300);

    connect(add, &QPushButton::clicked, this, [this] { addCondition(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeCondition(m_table->currentRow()); });
    connect(clear, &QPushButton::clicked, this, [this] { setConditions({}, m_all->isChecked()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    addCondition();
}

int FilterDialog::addCondition(const FilterCondition& condition)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto* field = new QComboBox(m_table);
    field->setObjectName(QStringLiteral("FieldCombo"));
    field->addItems(m_fieldNames);
    const int at = m_fieldNames.indexOf(condition.field);
    field->setCurrentIndex(at >= 0 ? at : (condition.field.isEmpty() ? 0 : -1));
    auto* op = new QComboBox(m_table);
    op->setObjectName(QStringLiteral("OperatorCombo"));
    op->addItems(filterOperators());
    op->setCurrentIndex(std::max<qsizetype>(0, filterOperators().indexOf(condition.op)));
    auto* value = new QLineEdit(condition.value, m_table);
    value->setObjectName(QStringLiteral("ValueEdit"));
    m_table->setCellWidget(row, FieldColumn, field);
    m_table->setCellWidget(row, OperatorColumn, op);
    m_table->setCellWidget(row, ValueColumn, value);
    m_table->setCurrentCell(row, FieldColumn);
    return row;
}

void FilterDialog::removeCondition(int row)
{
    if (row >= 0 && row < m_table->rowCount())
        m_table->removeRow(row);
}

void FilterDialog::setConditions(const QList<FilterCondition>& conditions, bool matchAll)
{
    m_table->setRowCount(0);
    for (const FilterCondition& c : conditions)
        addCondition(c);
    (matchAll ? m_all : m_any)->setChecked(true);
}

QList<FilterCondition> FilterDialog::conditions() const
{
    QList<FilterCondition> out;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const auto* field = qobject_cast<QComboBox*>(m_table->cellWidget(row, FieldColumn));
        const auto* op = qobject_cast<QComboBox*>(m_table->cellWidget(row, OperatorColumn));
        const auto* value = qobject_cast<QLineEdit*>(m_table->cellWidget(row, ValueColumn));
        out << FilterCondition{field->currentText(), op->currentText(), value->text()};
    }
    return out;
}

bool FilterDialog::matchAll() const
{
    return m_all->isChecked();
}

QString FilterDialog::filterText() const
{
    return conditionsFilter(conditions(), matchAll());
}

void FilterDialog::accept()
{
    if (m_dataset) {
        try {
            // A text the dataset cannot read leaves its filter as it was.
            m_dataset->setFilter(filterText());
            m_dataset->setFiltered(true);
        } catch (const engine::DbError& e) {
            ui::prompts().warning(windowTitle(), e.message());
            return;
        }
    }
    QDialog::accept();
}

}  // namespace contacts
