#include "extras/frmBorrow.h"

#include "catalogue/CatalogueEditing.h"
#include "catalogue/CatalogueOrder.h"
#include "data/dmCat.h"
#include "engine/TableView.h"
#include "ui/DatasetGrid.h"
#include "ui/PromptService.h"
#include "ui_frmBorrow.h"

#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QShowEvent>

using catalogue::SizeKind;

namespace {

const QString kQvk = QStringLiteral("QVK");

std::unique_ptr<engine::TableView> sizesView(QChar option)
{
    const engine::TableView& all = *data::CatDM->QVKSizeTable;
    auto v = std::make_unique<engine::TableView>(all.sharedConnection(), all.table());
    v->setObjectName(option == QLatin1Char('H') ? QStringLiteral("BorrowHeadSizes") : QStringLiteral("BorrowBaseSizes"));
    v->setIndexFieldNames(QStringLiteral("ExcVat"));
    v->setFilter(catalogue::sizeFilter(QString(), option));
    v->setFiltered(true);
    v->open();
    return v;
}

}  // namespace

TBorrowForm::TBorrowForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TBorrowForm), m_heads(sizesView(QLatin1Char('H'))), m_bases(sizesView(QLatin1Char('B')))
{
    ui->setupUi(this);
    for (auto [grid, view] : {std::pair{ui->HeadSizeGrid, m_heads.get()}, std::pair{ui->BaseSizeGrid, m_bases.get()}}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->bind(view, {{QStringLiteral("Size")}, {QStringLiteral("Cost")}});
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    ui->SourceLookup->completer()->setCompletionMode(QCompleter::PopupCompletion);
    connect(ui->SourceLookup, &QComboBox::activated, this, &TBorrowForm::SourceLookupChange);
    connect(ui->SourceLookup->lineEdit(), &QLineEdit::editingFinished, this, &TBorrowForm::SourceLookupChange);
    connect(ui->BorrowButton, &QPushButton::clicked, this, &TBorrowForm::BorrowButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TBorrowForm::CancelButtonClick);
}

TBorrowForm::~TBorrowForm()
{
    ui->HeadSizeGrid->bind(nullptr);
    ui->BaseSizeGrid->bind(nullptr);
    delete ui;
}

void TBorrowForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TBorrowForm::FormShow()
{
    m_targetHasHeads = catalogue::sizeCount(m_target, SizeKind::Head) > 0;
    m_targetHasBases = catalogue::sizeCount(m_target, SizeKind::Base) > 0;
    engine::TableView& models = *data::CatDM->QVKTable;
    const qint64 standingOn = models.rowId();
    QString first;
    for (models.first(); !models.eof(); models.next()) {
        const QString code = models.fieldByName(kQvk).asString();
        ui->SourceLookup->addItem(code);
        // The model being edited cannot lend to itself: start on the first other one.
        if (first.isEmpty() && code != m_target)
            first = code;
    }
    if (standingOn != 0)
        models.gotoRowId(standingOn);
    ui->SourceLookup->setCurrentIndex(ui->SourceLookup->findText(first));
    showSource();
    ui->SourceLookup->setFocus();
}

QString TBorrowForm::source() const
{
    return catalogue::padModelCode(ui->SourceLookup->currentText());
}

void TBorrowForm::SourceLookupChange()
{
    if (ui->SourceLookup->currentText() != source())
        ui->SourceLookup->setEditText(source());
    if (source() != m_shownSource)
        showSource();
}

void TBorrowForm::showSource()
{
    const QString code = source();
    m_shownSource = code;
    m_heads->setFilter(catalogue::sizeFilter(code, QLatin1Char('H')));
    m_bases->setFilter(catalogue::sizeFilter(code, QLatin1Char('B')));
    // Sizes are only borrowed into a model that has none of that kind.
    ui->HeadSizesCB->setChecked(!m_targetHasHeads && !m_heads->isEmpty());
    ui->HeadSizesCB->setEnabled(!m_targetHasHeads);
    ui->BaseSizesCB->setChecked(!m_targetHasBases && !m_bases->isEmpty());
    ui->BaseSizesCB->setEnabled(!m_targetHasBases);
    // The defaults offered are the chosen model's own.
    QString head, base, colour;
    engine::TableView& all = *data::CatDM->AllQVKTable;
    const qint64 standingOn = all.rowId();
    if (all.locate(kQvk, code)) {
        head = all.fieldByName(QStringLiteral("DefaultHead")).asString();
        base = all.fieldByName(QStringLiteral("DefaultBase")).asString();
        colour = all.fieldByName(QStringLiteral("DefaultColour")).asString();
    }
    if (standingOn != 0)
        all.gotoRowId(standingOn);
    ui->DefaultHeadCB->setChecked(!head.isEmpty());
    ui->DefaultBaseCB->setChecked(!base.isEmpty());
    ui->DefaultColourCB->setChecked(!colour.isEmpty());
}

void TBorrowForm::BorrowButtonClick()
{
    SourceLookupChange();
    const QString code = source();
    if (code == m_target) {
        ui::prompts().showMessage(catalogue::sameCodeRefusal());
        return;
    }
    if (ui->SourceLookup->findText(code) < 0) {
        ui::prompts().showMessage(QStringLiteral("Catalogue No. ") + code + QStringLiteral(" not found"));
        ui->SourceLookup->setFocus();
        return;
    }
    catalogue::BorrowChoice c;
    c.source = code;
    c.target = m_target;
    c.heads = ui->HeadSizesCB->isEnabled() && ui->HeadSizesCB->isChecked();
    c.bases = ui->BaseSizesCB->isEnabled() && ui->BaseSizesCB->isChecked();
    c.defaultHead = ui->DefaultHeadCB->isChecked();
    c.defaultBase = ui->DefaultBaseCB->isChecked();
    c.defaultColour = ui->DefaultColourCB->isChecked();
    const catalogue::BorrowResult r = catalogue::borrowSizes(c);
    m_stored = r.sizesAdded > 0 || r.defaultsWritten;
    // A default must name a size the model has, or the catalogue order would price it at 0.
    if (!r.defaultsSkipped.isEmpty())
        ui::prompts().showMessage(QStringLiteral("QVK ") + m_target + QStringLiteral(" has no size ")
                                  + r.defaultsSkipped.join(QStringLiteral(" or "))
                                  + QStringLiteral(", so it was not made its default."));
    accept();
}

void TBorrowForm::CancelButtonClick()
{
    reject();
}
