#include "contacts/LookupDialog.h"

#include "engine/Dataset.h"
#include "ui/DatasetGrid.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace contacts {

LookupDialog::LookupDialog(engine::Dataset* dataset, const QList<LookupColumn>& columns, QWidget* parent)
    : QDialog(parent), m_dataset(dataset), m_grid(new ui::DatasetGrid(this)), m_search(new QLineEdit(this))
{
    setObjectName(QStringLiteral("LookupDialog"));
    m_grid->setObjectName(QStringLiteral("LookupGrid"));
    m_search->setObjectName(QStringLiteral("SearchEdit"));

    QList<ui::GridColumn> gridColumns;
    const int charWidth = fontMetrics().averageCharWidth();
    for (const LookupColumn& c : columns) {
        ui::GridColumn g;
        g.field = c.field;
        g.width = c.widthChars > 0 ? c.widthChars * charWidth : 0;
        g.kind = ui::ColumnKind::Text;
        gridColumns << g;
    }
    if (!columns.isEmpty())
        m_searchField = columns.first().field;
    m_grid->bind(dataset, gridColumns);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));

    auto* form = new QFormLayout;
    form->addRow(tr("&Search for:"), m_search);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_grid);
    layout->addWidget(buttons);
    int width = 60;
    for (const ui::GridColumn& g : std::as_const(gridColumns))
        width += g.width > 0 ? g.width : 100;
    resize(std::max(width, 360), 360);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { search(text); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &LookupDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &LookupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_search->setFocus();
}

bool LookupDialog::search(const QString& text)
{
    if (!m_dataset || !m_dataset->isActive() || m_searchField.isEmpty() || text.isEmpty())
        return false;
    return m_dataset->locate(m_searchField, text, engine::LocateOption::CaseInsensitive | engine::LocateOption::PartialKey);
}

void LookupDialog::accept()
{
    // Nothing to pick in an empty list.
    if (!m_dataset || !m_dataset->isActive() || m_dataset->isEmpty()) {
        reject();
        return;
    }
    QDialog::accept();
}

}  // namespace contacts
