#include "ui/GridFindDialog.h"

#include "ui/PromptService.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

QRadioButton* radio(const QString& text, const char* name, QWidget* parent)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QCheckBox* check(const QString& text, const char* name, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QRegularExpression patternOf(const GridFindDialog::Options& o)
{
    QString p = o.wildcards
                    ? QRegularExpression::wildcardToRegularExpression(o.text, QRegularExpression::UnanchoredWildcardConversion)
                    : QRegularExpression::escape(o.text);
    if (o.wholeWords)
        p = QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(p);
    if (o.wholeCell)
        p = QStringLiteral("\\A(?:%1)\\z").arg(p);
    else if (o.fromFirstChar)
        p = QStringLiteral("\\A(?:%1)").arg(p);
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!o.caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(p, options);
}

}  // namespace

GridFindDialog::GridFindDialog(QTableView* grid, QWidget* parent)
    : QDialog(parent),
      m_grid(grid),
      m_text(new QLineEdit(this)),
      m_forward(radio(tr("&Forward"), "ForwardRadio", this)),
      m_backward(radio(tr("&Backward"), "BackwardRadio", this)),
      m_all(radio(tr("&All cells"), "AllCellsRadio", this)),
      m_row(radio(tr("Current &row"), "CurrentRowRadio", this)),
      m_column(radio(tr("Current c&olumn"), "CurrentColumnRadio", this)),
      m_selected(radio(tr("S&elected cells"), "SelectedCellsRadio", this)),
      m_case(check(tr("&Case sensitive"), "CaseSensitiveCheck", this)),
      m_words(check(tr("&Whole words only"), "WholeWordsCheck", this)),
      m_first(check(tr("&Match from first character"), "FromFirstCharCheck", this)),
      m_wildcards(check(tr("Wil&dcards"), "WildcardsCheck", this)),
      m_wholeCell(check(tr("W&hole cell"), "WholeCellCheck", this))
{
    setObjectName(QStringLiteral("GridFindDialog"));
    setWindowTitle(tr("Find text"));
    m_text->setObjectName(QStringLiteral("FindEdit"));
    m_forward->setChecked(true);
    m_all->setChecked(true);

    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(m_forward);
    directionLayout->addWidget(m_backward);
    auto* scope = new QGroupBox(tr("Scope"), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    for (QRadioButton* r : {m_all, m_row, m_column, m_selected})
        scopeLayout->addWidget(r);
    auto* options = new QGroupBox(tr("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    for (QCheckBox* c : {m_case, m_words, m_first, m_wildcards, m_wholeCell})
        optionsLayout->addWidget(c);

    auto* form = new QFormLayout;
    form->addRow(tr("&Text to find:"), m_text);
    auto* groups = new QHBoxLayout;
    groups->addWidget(direction);
    groups->addWidget(scope);
    groups->addWidget(options);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    auto* find = buttons->addButton(tr("&Find"), QDialogButtonBox::ActionRole);
    find->setObjectName(QStringLiteral("FindButton"));
    find->setDefault(true);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    connect(find, &QPushButton::clicked, this, &GridFindDialog::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A new question starts a new run.
    const auto restart = [this] { m_lastRow = m_lastColumn = -1; };
    connect(m_text, &QLineEdit::textChanged, this, restart);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{m_forward, m_backward, m_all, m_row, m_column, m_selected,
                                                                      m_case, m_words, m_first, m_wildcards, m_wholeCell})
        connect(b, &QAbstractButton::toggled, this, restart);
    m_text->setFocus();
}

void GridFindDialog::setOptions(const Options& o)
{
    m_text->setText(o.text);
    (o.direction == Direction::Forward ? m_forward : m_backward)->setChecked(true);
    switch (o.scope) {
    case Scope::AllCells: m_all->setChecked(true); break;
    case Scope::CurrentRow: m_row->setChecked(true); break;
    case Scope::CurrentColumn: m_column->setChecked(true); break;
    case Scope::SelectedCells: m_selected->setChecked(true); break;
    }
    m_case->setChecked(o.caseSensitive);
    m_words->setChecked(o.wholeWords);
    m_first->setChecked(o.fromFirstChar);
    m_wildcards->setChecked(o.wildcards);
    m_wholeCell->setChecked(o.wholeCell);
}

GridFindDialog::Options GridFindDialog::options() const
{
    Options o;
    o.text = m_text->text();
    o.direction = m_backward->isChecked() ? Direction::Backward : Direction::Forward;
    o.scope = m_row->isChecked()        ? Scope::CurrentRow
              : m_column->isChecked()   ? Scope::CurrentColumn
              : m_selected->isChecked() ? Scope::SelectedCells
                                        : Scope::AllCells;
    o.caseSensitive = m_case->isChecked();
    o.wholeWords = m_words->isChecked();
    o.fromFirstChar = m_first->isChecked();
    o.wildcards = m_wildcards->isChecked();
    o.wholeCell = m_wholeCell->isChecked();
    return o;
}

bool GridFindDialog::matches(const QString& cell, const Options& options)
{
    return patternOf(options).match(cell).hasMatch();
}

QModelIndex GridFindDialog::search(const Options& o, const QModelIndex& after) const
{
    const QAbstractItemModel* model = m_grid ? m_grid->model() : nullptr;
    if (!model)
        return {};
    const QRegularExpression pattern = patternOf(o);
    const auto hits = [&](const QModelIndex& cell) {
        return pattern.match(cell.data(Qt::DisplayRole).toString()).hasMatch();
    };
    const bool forward = o.direction == Direction::Forward;

    if (o.scope == Scope::SelectedCells) {
        QList<QModelIndex> cells = m_grid->selectionModel() ? m_grid->selectionModel()->selectedIndexes() : QList<QModelIndex>{};
        std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
            return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
        });
        if (!forward)
            std::reverse(cells.begin(), cells.end());
        const qsizetype at = after.isValid() ? cells.indexOf(after) : -1;
        for (qsizetype i = at + 1; i < cells.size(); ++i)
            if (hits(cells[i]))
                return cells[i];
        return {};
    }

    // The cells in reading order are numbered row by row; the scope is walked without
    // listing it, so a grid of 100,000 rows costs nothing until its cells are read.
    const QModelIndex current = m_grid->currentIndex();
    QList<int> columns;
    if (o.scope == Scope::CurrentColumn) {
        if (current.isValid())
            columns << current.column();
    } else {
        for (int c = 0; c < model->columnCount(); ++c)
            if (!m_grid->isColumnHidden(c))
                columns << c;
    }
    int firstRow = 0;
    int rowCount = model->rowCount();
    if (o.scope == Scope::CurrentRow) {
        firstRow = current.isValid() ? current.row() : 0;
        rowCount = current.isValid() ? 1 : 0;
    }
    const qint64 width = columns.size();
    const qint64 total = qint64(rowCount) * width;
    if (total == 0)
        return {};
    qint64 k = forward ? 0 : total - 1;
    if (after.isValid() && columns.contains(after.column()) && after.row() >= firstRow
        && after.row() < firstRow + rowCount) {
        const qint64 at = qint64(after.row() - firstRow) * width + columns.indexOf(after.column());
        k = forward ? at + 1 : at - 1;
    }
    for (; k >= 0 && k < total; k += forward ? 1 : -1) {
        const QModelIndex cell = model->index(firstRow + int(k / width), columns[int(k % width)]);
        if (hits(cell))
            return cell;
    }
    return {};
}

bool GridFindDialog::findNext()
{
    const Options o = options();
    if (!m_grid || !m_grid->model() || o.text.isEmpty())
        return false;
    const bool goingOn = m_lastRow >= 0;
    const QModelIndex after = goingOn ? m_grid->model()->index(m_lastRow, m_lastColumn) : QModelIndex();
    const QModelIndex hit = search(o, after);
    if (!hit.isValid()) {
        m_lastRow = m_lastColumn = -1;
        prompts().information(windowTitle(), goingOn ? tr("No more occurences of text ") + o.text
                                                     : tr("Could not find text"));
        return false;
    }
    m_grid->setCurrentIndex(hit);
    m_grid->scrollTo(hit);
    m_lastRow = hit.row();
    m_lastColumn = hit.column();
    return true;
}

}  // namespace ui
