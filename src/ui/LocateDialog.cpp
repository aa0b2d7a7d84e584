#include "ui/LocateDialog.h"

#include "engine/Dataset.h"
#include "engine/DbError.h"
#include "ui/DatasetModel.h"
#include "ui/PromptService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

LocateDialog::LocateDialog(engine::Dataset* dataset, QWidget* parent)
    : QDialog(parent),
      m_dataset(dataset),
      m_fields(new QComboBox(this)),
      m_text(new QLineEdit(this)),
      m_findNext(new QPushButton(tr("&Find Next"), this))
{
    setObjectName(QStringLiteral("LocateDialog"));
    setWindowTitle(tr("Locate Field Value"));
    m_fields->setObjectName(QStringLiteral("FieldCombo"));
    m_text->setObjectName(QStringLiteral("SearchEdit"));
    m_findNext->setObjectName(QStringLiteral("FindNextButton"));

    auto* form = new QFormLayout;
    form->addRow(tr("Search &Value"), m_text);
    form->addRow(tr("&Field"), m_fields);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    buttons->addButton(m_findNext, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    m_findNext->setDefault(true);
    m_findNext->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_findNext, &QPushButton::clicked, this, &LocateDialog::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fillFields();
    m_text->setFocus();
}

void LocateDialog::fillFields()
{
    m_fields->clear();
    if (!m_dataset)
        return;
    for (const engine::Field* f : m_dataset->visibleFields())
        m_fields->addItem(f->displayLabel(), f->name());
}

void LocateDialog::setField(const QString& name)
{
    for (int i = 0; i < m_fields->count(); ++i)
        if (m_fields->itemData(i).toString().compare(name, Qt::CaseInsensitive) == 0)
            m_fields->setCurrentIndex(i);
}

QString LocateDialog::fieldName() const
{
    return m_fields->currentData().toString();
}

void LocateDialog::setSearchText(const QString& text)
{
    m_text->setText(text);
}

QString LocateDialog::searchText() const
{
    return m_text->text();
}

int LocateDialog::findRow(const engine::Dataset& dataset, int fieldIndex, const QString& text, int after)
{
    if (fieldIndex < 0 || fieldIndex >= dataset.fieldCount())
        return -1;
    const engine::FieldType type = dataset.field(fieldIndex)->type();
    const int rows = dataset.recordCount();
    for (int step = 1; step <= rows; ++step) {
        const int row = (std::max(after, -1) + step) % rows;
        if (valueText(type, dataset.valueAt(row, fieldIndex)).contains(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

bool LocateDialog::findNext()
{
    const QString text = m_text->text();
    if (!m_dataset || !m_dataset->isActive() || text.isEmpty())
        return false;
    const int row = findRow(*m_dataset, m_dataset->fieldIndex(fieldName()), text, m_dataset->recNo());
    if (row < 0) {
        prompts().information(windowTitle(), tr("Search value not found"));
        return false;
    }
    try {
        m_dataset->moveTo(row);
    } catch (const engine::DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

}  // namespace ui
