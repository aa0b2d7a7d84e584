/*
 * A tabbed catalogue dialog over the catalogue module covering headstone models, vase models,
 * colours and inscription phrases. Grids and line edits bind straight to the module's views, while
 * price boxes, size drop-downs and size deletion go through a CatalogueManager. m_code and
 * m_vaseCode hold the model each page shows and decide what is enabled. Size, colour and borrow
 * dialogs come from the replaceable editors() table and run with this window hidden, after which
 * the model is shown again. The first show sets the phrase filter and removes blank sizes, and
 * closing flushes the module once.
 */
#include "catalogue/frmCM.h"

#include "catalogue/CatalogueManager.h"

#include "contacts/FormSupport.h"
#include "data/dmCat.h"
#include "engine/DbError.h"
#include "engine/TableView.h"
#include "extras/frmInscriptionAppend.h"
#include "ui/DatasetGrid.h"
#include "ui/DbControls.h"
#include "ui/DropDownCombo.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmCM.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QValidator>

using catalogue::SizeKind;
using catalogue::Triple;
using Box = ui::PriceGroup::Box;

namespace {

// These indices must match the order of the tabs in PageControl.
enum Page { HeadStonesPage = 0, VasePage = 1, ColoursPage = 2, InscriptionsPage = 3 };

// Colour names are kept in capitals: what is typed becomes capitals as it is typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Every input is Acceptable, so the validator only changes the case and never refuses a
    // keystroke.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Opens the size dialog from a grid by a double-click (an empty grid included) or Enter.
class SizeGridOpener : public QObject {
public:
    // Parented to the grid, so it lives as long as the grid. It watches the grid for keys and the
    // viewport for double-clicks, because a scroll area's mouse events arrive at its viewport.
    SizeGridOpener(ui::DatasetGrid* grid, std::function<void()> open)
        : QObject(grid), m_grid(grid), m_open(std::move(open))
    {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }

protected:
    // A double-click anywhere on the viewport counts, even below the last row, which is how an
    // empty grid opens the dialog too. Handled events return true, so the grid's own double-click
    // and Enter handling does not run.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool open = (event->type() == QEvent::MouseButtonDblClick && watched == m_grid->viewport())
                          || (event->type() == QEvent::KeyPress && watched == m_grid
                              && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                                  || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter));
        if (!open)
            return QObject::eventFilter(watched, event);
        m_open();
        return true;
    }

private:
    ui::DatasetGrid* m_grid;
    std::function<void()> m_open;
};

// WidgetShortcut makes Delete act only while this grid has focus; ActionsContextMenu puts the same
// action in the grid's right-click menu.
QAction* deleteAction(ui::DatasetGrid* grid, const char* name)
{
    auto* action = new QAction(QStringLiteral("&Delete"), grid);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(QKeySequence::Delete);
    action->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(action);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return action;
}

Triple tripleOf(const ui::PriceGroup::Values& v)
{
    return {v.net, v.vat, v.gross};
}

}  // namespace

// m_cm refers to the manager owned by m_catalogue, so m_catalogue has to be constructed first.
TCMForm::TCMForm(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::TCMForm),
      m_catalogue(std::make_unique<catalogue::CatalogueManager>(*data::CatDM)),
      m_cm(*m_catalogue)
{
    ui->setupUi(this);
    // Shared by both price groups: the net acts when its box is left, the gross on each change and
    // on leave.
    ui::PriceGroup::Rules rules;
    rules.net = ui::PriceGroup::OnLeave;
    rules.gross = ui::PriceGroup::Triggers(ui::PriceGroup::OnChange | ui::PriceGroup::OnLeave);
    m_modelPrice = new ui::PriceGroup(ui->QVKExcVatEdit, ui->QVKVatEdit, ui->QVKIncVATEdit, rules, this);
    m_modelPrice->setBoxNames(QStringLiteral("QVK Exc. VAT"), QStringLiteral("QVK VAT"), QStringLiteral("QVK Inc. VAT"));
    m_vasePrice = new ui::PriceGroup(ui->VaseExcVatEdit, ui->VaseVatEdit, ui->VaseIncVatEdit, rules, this);
    m_vasePrice->setBoxNames(QStringLiteral("Vase Exc. VAT"), QStringLiteral("Vase VAT"), QStringLiteral("Vase Inc. VAT"));
    m_phrases = new TInscriptionForm(this);
    m_deleteHead = deleteAction(ui->HeadSizeGrid, "HeadSizeDeleteItem");
    m_deleteBase = deleteAction(ui->BaseSizeGrid, "BaseSizeDeleteItem");
    m_deleteVaseSize = deleteAction(ui->VaseSizeGrid, "VaseSizeDeleteItem");
    // Run last, as it connects the price groups and delete actions made above.
    wire();
}

TCMForm::~TCMForm()
{
    // Each grid is unbound from its view before the generated widgets are deleted.
    for (ui::DatasetGrid* grid :
         {ui->HeadSizeGrid, ui->BaseSizeGrid, ui->VaseSizeGrid, ui->ColourGrid, ui->InscriptionGrid})
        grid->bind(nullptr);
    delete ui;
}

void TCMForm::wire()
{
    data::TCatDM& dm = *data::CatDM;
    // ---- the models and their lists
    ui->HeadSizeGrid->bind(dm.HeadSizesTable, {{QStringLiteral("Size")},
                                               {QStringLiteral("ExcVat"), QStringLiteral("Exc. VAT")},
                                               {QStringLiteral("ColourTeir"), QStringLiteral("Colour Tier"), 0,
                                                ui::ColumnKind::Text}});
    ui->BaseSizeGrid->bind(dm.BaseSizeTable, {{QStringLiteral("Size")}, {QStringLiteral("ExcVat"), QStringLiteral("Exc. VAT")}});
    // Vase sizes live in the head size view; the vase page uses SizeKind::Head throughout.
    ui->VaseSizeGrid->bind(dm.HeadSizesTable, {{QStringLiteral("Size")}, {QStringLiteral("ExcVat"), QStringLiteral("Exc. VAT")}});
    // Each colour combo binds DefaultColour of its own model view, and both pick from the same
    // colour lookup.
    for (const auto& [box, models] : {std::pair{ui->DefaultColourCombo, dm.QVKTable}, std::pair{ui->VaseDefaultColourCombo, dm.VaseTable}}) {
        box->bind(models, QStringLiteral("DefaultColour"));
        box->setLookup(dm.ColourLookupTable, QStringLiteral("Colour"));
        box->lineEdit()->setValidator(new UpperCaseValidator(box));
    }
    for (ui::DropDownCombo* box : {ui->DefauldHeadSizeCombo, ui->DefaultBaseCombo, ui->VaseDefaultSizeLookUp}) {
        // The sizes drop down with their prices beside them.
        auto* view = new QTableView(box);
        view->horizontalHeader()->setVisible(false);
        view->verticalHeader()->setVisible(false);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setShowGrid(false);
        // Four columns, filled by fillSizeCombo: size, net, VAT and gross.
        box->setModel(new QStandardItemModel(0, 4, box));
        box->setView(view);
        box->setMaxVisibleItems(15);
    }
    // Moving through either model view shows the reached model again, refilling its price boxes
    // and size combos.
    forms::wireNavigator(dm.QVKTable, ui->HeadFirstButton, ui->HeadPriorButton, ui->HeadNextButton, ui->HeadLastButton,
                         [this] { showModel(false); });
    forms::wireNavigator(dm.VaseTable, ui->VaseFirstButton, ui->VasePriorButton, ui->VaseNextButton, ui->VaseLastButton,
                         [this] { showModel(true); });
    connect(ui->NewQVKBtn, &QPushButton::clicked, this, &TCMForm::NewQVKBtnClick);
    connect(ui->NewHEadBtn, &QPushButton::clicked, this, &TCMForm::NewHEadBtnClick);
    connect(ui->NewBaseBtn, &QPushButton::clicked, this, &TCMForm::NewBaseBtnClick);
    connect(ui->BorrowBtn, &QPushButton::clicked, this, &TCMForm::BorrowBtnClick);
    connect(ui->NewVaseBtn, &QPushButton::clicked, this, &TCMForm::NewVaseBtnClick);
    connect(ui->NewVaseSizeBtn, &QPushButton::clicked, this, &TCMForm::NewVaseSizeBtnClick);
    // Each entry is captured by value in the lambdas below, so the array may go out of scope after
    // wiring.
    const struct {
        ui::DropDownCombo* box;
        bool vase;
        SizeKind kind;
    } combos[] = {{ui->DefauldHeadSizeCombo, false, SizeKind::Head},
                  {ui->DefaultBaseCombo, false, SizeKind::Base},
                  {ui->VaseDefaultSizeLookUp, true, SizeKind::Head}};
    for (const auto& c : combos) {
        connect(c.box, &ui::DropDownCombo::droppingDown, this,
                [this, c] { sizeComboDroppingDown(c.box, c.vase, c.kind); });
        connect(c.box, &QComboBox::activated, this, [this, c](int index) { sizeComboPicked(c.box, c.vase, c.kind, index); });
    }
    // The openers are owned by their grids, so the results of these news need not be kept.
    new SizeGridOpener(ui->HeadSizeGrid, [this] { SizeGridDblClick(false, SizeKind::Head); });
    new SizeGridOpener(ui->BaseSizeGrid, [this] { SizeGridDblClick(false, SizeKind::Base); });
    new SizeGridOpener(ui->VaseSizeGrid, [this] { SizeGridDblClick(true, SizeKind::Head); });
    connect(m_deleteHead, &QAction::triggered, this, [this] { DeleteSize(false, SizeKind::Head); });
    connect(m_deleteBase, &QAction::triggered, this, [this] { DeleteSize(false, SizeKind::Base); });
    connect(m_deleteVaseSize, &QAction::triggered, this, [this] { DeleteSize(true, SizeKind::Head); });
    // A gross price above a penny is stored at once, as is one worked out from the net.
    connect(m_modelPrice, &ui::PriceGroup::applied, this, [this] { storeModelPrice(); });
    // The vase's price is stored as each box is left and as the gross changes.
    connect(m_vasePrice, &ui::PriceGroup::left, this, [this](Box box) { storeVasePrice(int(box)); });
    // applied from the net or VAT box is ignored here, as left already stores those boxes.
    connect(m_vasePrice, &ui::PriceGroup::applied, this, [this](Box from) {
        if (from == Box::Gross)
            storeVasePrice(int(Box::Gross));
    });
    // Moving to the headstone or vase page refreshes that page's models and shows the first; the
    // other pages only update what is enabled.
    connect(ui->PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == HeadStonesPage)
            showHeadPage();
        else if (page == VasePage)
            showVasePage();
        updateEnabled();
    });

    // ---- colours
    ui->ColourGrid->bind(dm.QVKColourTable, {{QStringLiteral("Colour")}});
    ui->ColourGrid->horizontalHeader()->setStretchLastSection(true);
    // Box names are built from the stem and part: T1 with ExcVat gives "T1ExcVatEdit" bound to
    // "T1ExcVat", Vase with Vat gives "ColourVaseVatEdit" bound to "VaseVat". They are read-only,
    // as colours change only through the colour editor.
    for (const QString& stem : {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4"),
                                QStringLiteral("T5"), QStringLiteral("T6"), QStringLiteral("Vase")})
        for (const QString& part : {QStringLiteral("ExcVat"), QStringLiteral("Vat"), QStringLiteral("IncVat")}) {
            // The colour's vase price boxes are named apart from the vase model's own.
            const QString prefix = stem == QLatin1String("Vase") ? QStringLiteral("Colour") : QString();
            auto* box = findChild<ui::DbLineEdit*>(prefix + stem + part + QStringLiteral("Edit"));
            box->bind(dm.QVKColourTable, stem + part);
            box->setReadOnly(true);
        }
    connect(ui->AddColourBtn, &QPushButton::clicked, this, &TCMForm::AddColourBtnClick);
    connect(ui->EditColourBtn, &QPushButton::clicked, this, &TCMForm::EditColourBtnClick);
    connect(ui->ColourGrid, &QAbstractItemView::doubleClicked, this, &TCMForm::EditColourBtnClick);

    // ---- phrases
    ui->InscriptionGrid->bind(dm.IncriptionTable, {{QStringLiteral("Index"), {}, 60}, {QStringLiteral("Text")}});
    ui->InscriptionGrid->horizontalHeader()->setStretchLastSection(true);
    // toggled fires for the button turned off as well as the one turned on; acting only on "on"
    // filters once per choice.
    for (QRadioButton* choice : {ui->HeaderRB, ui->OneLineRB, ui->TwoLineRB, ui->ChildrenRB, ui->AllRB})
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                phraseTypeChosen();
        });
    connect(ui->AddPhraseBtn, &QPushButton::clicked, this, &TCMForm::AddPhraseBtnClick);
    connect(ui->EditPhraseBtn, &QPushButton::clicked, this, &TCMForm::EditPhraseBtnClick);
    connect(ui->InscriptionGrid, &QAbstractItemView::doubleClicked, this, &TCMForm::EditPhraseBtnClick);

    connect(ui->DoneButton, &QPushButton::clicked, this, &TCMForm::DoneButtonClick);
    // The lists' buttons follow whether there is a row to act on.
    for (engine::TableView* view : {dm.HeadSizesTable, dm.BaseSizeTable, dm.QVKColourTable, dm.IncriptionTable})
        connect(view, &engine::Dataset::layoutChanged, this, &TCMForm::updateEnabled);
}

TCMForm::Editors TCMForm::catalogueEditors()
{
    // The catalogue's own size, colour and borrow dialogs.
    return {catalogue::openSizeEditor, catalogue::openColourEditor, catalogue::openBorrow};
}

TCMForm::Editors& TCMForm::editors()
{
    // Built on the first call and shared by every TCMForm; assigning through this reference
    // changes the dialogs all forms open.
    static Editors current = catalogueEditors();
    return current;
}

void TCMForm::setVatRate(double rate)
{
    // Also kept for the colour editor, which is opened with this rate.
    m_vatRate = rate;
    m_modelPrice->setRate(rate);
    m_vasePrice->setRate(rate);
}

void TCMForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs once, after the base showEvent; m_shown also gates the flush in done.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TCMForm::guarded(const std::function<void()>& change)
{
    // Only engine::DbError is caught: the change stops at the throw and its message is shown; any
    // other exception passes on.
    try {
        change();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
}

int TCMForm::whileHidden(const std::function<int()>& openWindow)
{
    return forms::hiddenWhile(*this, openWindow);
}

void TCMForm::FormShow()
{
    data::TCatDM& dm = *data::CatDM;
    // setChecked emits toggled only when the check changes, so the phrase filter is also set here
    // directly.
    ui->HeaderRB->setChecked(true);
    dm.IncriptionTable->setFilter(catalogue::CatalogueManager::phraseFilter(QStringLiteral("H")));
    dm.IncriptionTable->setFiltered(true);
    // Blank sizes are removed before any size list is shown.
    guarded([this] { m_cm.removeBlankSizes(); });
    ui->PageControl->setCurrentIndex(HeadStonesPage);
    showHeadPage();
    updateEnabled();
    ui->CatNoDBEdit->setFocus();
}

void TCMForm::showHeadPage()
{
    // Refreshed and moved to the first model, so the page opens on its first model.
    m_cm.models(false).refresh();
    m_cm.models(false).first();
    showModel(false);
}

void TCMForm::showVasePage()
{
    m_cm.models(true).refresh();
    m_cm.models(true).first();
    showModel(true);
}

// Shows the current model of the page's view, or an empty code when the view is empty. limitSizes
// narrows the size views shared by both pages, since sizes takes no page, so they follow whichever
// page showed a model last.
void TCMForm::showModel(bool vase)
{
    engine::TableView& models = m_cm.models(vase);
    const QString code = models.isEmpty() ? QString() : models.fieldByName(QStringLiteral("QVK")).asString();
    (vase ? m_vaseCode : m_code) = code;
    (vase ? ui->VaseEdit : ui->CatNoDBEdit)->setText(code);
    m_cm.limitSizes(code);
    ui::PriceGroup* price = vase ? m_vasePrice : m_modelPrice;
    if (code.isEmpty()) {
        price->showZero();
    } else {
        const Triple t = m_cm.defaultPrice(vase, code);
        price->show({t.net, t.vat, t.gross});
    }
    if (vase) {
        fillSizeCombo(ui->VaseDefaultSizeLookUp, true, SizeKind::Head);
    } else {
        fillSizeCombo(ui->DefauldHeadSizeCombo, false, SizeKind::Head);
        fillSizeCombo(ui->DefaultBaseCombo, false, SizeKind::Base);
    }
    updateEnabled();
}

// Refreshes the model view, returns to the code and shows it again. Headstone boxes keep their
// typed text over the reshow, so prices not yet stored survive a size or borrow dialog; vase boxes
// are read back from what is stored.
void TCMForm::reshowModel(bool vase, const QString& code)
{
    engine::TableView& models = m_cm.models(vase);
    models.refresh();
    models.locate(QStringLiteral("QVK"), code);
    const QString keptNet = m_modelPrice->box(Box::Net)->text();
    const QString keptVat = m_modelPrice->box(Box::Vat)->text();
    const QString keptGross = m_modelPrice->box(Box::Gross)->text();
    showModel(vase);
    if (!vase) {
        // The headstone boxes keep what they showed; the vase's are read again.
        m_modelPrice->box(Box::Net)->setText(keptNet);
        m_modelPrice->box(Box::Vat)->setText(keptVat);
        m_modelPrice->box(Box::Gross)->setText(keptGross);
    }
}

// Rebuilds the combo from the size view's current rows: a size 600 with net 120 gives the cells
// "600" and "120.00" in the user's locale. The model's default size is then selected, or left
// unselected when there is none.
void TCMForm::fillSizeCombo(ui::DropDownCombo* box, bool vase, SizeKind kind)
{
    const QString code = vase ? m_vaseCode : m_code;
    auto* model = static_cast<QStandardItemModel*>(box->model());
    model->removeRows(0, model->rowCount());
    engine::TableView& sizes = m_cm.sizes(kind);
    const QLocale locale;
    const QStringList fields{QStringLiteral("Size"), QStringLiteral("ExcVat"), QStringLiteral("VAT"), QStringLiteral("IncVAT")};
    for (int row = 0; row < sizes.recordCount(); ++row) {
        QList<QStandardItem*> cells;
        for (int f = 0; f < fields.size(); ++f) {
            const QVariant v = sizes.valueAt(row, sizes.fieldIndex(fields.at(f)));
            cells << new QStandardItem(f == 0 ? v.toString() : locale.toString(v.toDouble(), 'f', 2));
        }
        model->appendRow(cells);
    }
    if (auto* view = qobject_cast<QTableView*>(box->view())) {
        // The list is as wide as its columns, so the prices are not cut off.
        view->resizeColumnsToContents();
        // The popup is as wide as its columns plus its frame and 20 pixels to spare.
        view->setMinimumWidth(view->horizontalHeader()->length() + 2 * view->frameWidth() + 20);
    }
    const QString chosen = code.isEmpty() ? QString() : m_cm.defaultSize(vase, code, kind);
    const int at = box->findText(chosen);
    // When the default is "650" but no size of the model is "650", nothing is selected and "650"
    // shows as the placeholder; an empty default leaves both empty.
    box->setCurrentIndex(chosen.isEmpty() ? -1 : at);
    // A default that names no size of the model still shows, greyed as a placeholder.
    box->setPlaceholderText(at < 0 ? chosen : QString());
}

// Runs before the popup opens. It keeps the popup shut when the page has no model, or when the
// model has no sizes and the size editor opens instead. Otherwise it lets the manager adopt an
// only size and refills the list.
void TCMForm::sizeComboDroppingDown(ui::DropDownCombo* box, bool vase, SizeKind kind)
{
    const QString code = vase ? m_vaseCode : m_code;
    if (code.isEmpty()) {
        box->keepClosed();
        return;
    }
    engine::TableView& sizes = m_cm.sizes(kind);
    sizes.refresh();
    if (sizes.isEmpty()) {
        // No size to choose: make the first one instead.
        box->keepClosed();
        openSizeEditor(vase, kind, QString(), true);
        return;
    }
    guarded([&] { m_cm.adoptOnlySize(vase, code, kind); });
    fillSizeCombo(box, vase, kind);
}

// An index below 0 or a page without a model stores nothing; once a real size is stored, the
// placeholder is cleared.
void TCMForm::sizeComboPicked(ui::DropDownCombo* box, bool vase, SizeKind kind, int index)
{
    const QString code = vase ? m_vaseCode : m_code;
    if (code.isEmpty() || index < 0)
        return;
    const QString size = box->itemText(index);
    guarded([&] { m_cm.storeDefaultSize(vase, code, kind, size); });
    box->setPlaceholderText(QString());
}

// Nothing opens without a model. The dialog's result is not used: the model is reshown after it
// either way.
void TCMForm::openSizeEditor(bool vase, SizeKind kind, const QString& size, bool creating)
{
    const QString code = vase ? m_vaseCode : m_code;
    if (code.isEmpty())
        return;
    whileHidden([&] { return int(editors().size(this, kind, code, size, creating, vase)); });
    reshowModel(vase, code);
}

// Appends a model row, makes it current and shows its code and sizes. updateEnabled follows, as
// m_code now holds a model.
void TCMForm::NewQVKBtnClick()
{
    guarded([this] {
        engine::TableView& models = m_cm.models(false);
        models.checkBrowseMode();
        models.append();  // numbered and stored at once
        models.gotoRowId(models.lastInsertedRowId());
        m_code = models.fieldByName(QStringLiteral("QVK")).asString();
        ui->CatNoDBEdit->setText(m_code);
        // The price boxes keep what they show: "Done" or a new gross price stores them.
        m_cm.limitSizes(m_code);
        fillSizeCombo(ui->DefauldHeadSizeCombo, false, SizeKind::Head);
        fillSizeCombo(ui->DefaultBaseCombo, false, SizeKind::Base);
    });
    updateEnabled();
}

void TCMForm::NewHEadBtnClick()
{
    openSizeEditor(false, SizeKind::Head, QString(), true);
}

void TCMForm::NewBaseBtnClick()
{
    openSizeEditor(false, SizeKind::Base, QString(), true);
}

void TCMForm::BorrowBtnClick()
{
    // Borrowing needs a headstone model; the code is copied so the same model is found after the
    // dialog.
    if (m_code.isEmpty())
        return;
    const QString target = m_code;
    editors().borrow(this, target);
    reshowModel(false, target);
}

// Unlike a new headstone model, showModel here also reloads the vase price boxes from the new row.
void TCMForm::NewVaseBtnClick()
{
    guarded([this] {
        engine::TableView& vases = m_cm.models(true);
        vases.checkBrowseMode();
        vases.append();  // numbered, flagged a vase and stored at once
        vases.gotoRowId(vases.lastInsertedRowId());
        showModel(true);
    });
}

void TCMForm::NewVaseSizeBtnClick()
{
    openSizeEditor(true, SizeKind::Head, QString(), true);
}

// On an empty size view the editor creates a size; otherwise it edits the current row's size.
void TCMForm::SizeGridDblClick(bool vase, SizeKind kind)
{
    engine::TableView& sizes = m_cm.sizes(kind);
    const bool creating = sizes.isEmpty();
    const QString size = creating ? QString() : sizes.fieldByName(QStringLiteral("Size")).asString();
    openSizeEditor(vase, kind, size, creating);
}

void TCMForm::DeleteSize(bool vase, SizeKind kind)
{
    const QString code = vase ? m_vaseCode : m_code;
    engine::TableView& sizes = m_cm.sizes(kind);
    if (code.isEmpty() || sizes.isEmpty())
        return;
    // Row and size are read before the prompt, so the row deleted is the one the prompt names.
    const qint64 row = sizes.rowId();
    const QString size = sizes.fieldByName(QStringLiteral("Size")).asString();
    // The size goes for good, and orders priced from it later no longer find it: ask.
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Size Deletion"),
         .instruction = QStringLiteral("Delete Size"),
         .content = QStringLiteral("You are about to delete the size ") + size + QStringLiteral(" of ") + code
                    + QLatin1Char('.'),
         .footer = QStringLiteral("This Operation Can Not Be Undone"),
         .icon = ui::Icon::Warning,
         .commands = {QStringLiteral("Yes, Delete this Size"), QStringLiteral("No, Don't delete this Size")},
         .defaultButton = ui::FirstCommand + 1});
    // The default button is the second command, "No", so only an explicit "Yes" deletes.
    if (answer != ui::FirstCommand)
        return;
    guarded([&] { m_cm.deleteSize(vase, code, kind, row); });
    reshowModel(vase, code);
}

void TCMForm::storeModelPrice()
{
    const std::optional<double> net = m_modelPrice->value(Box::Net);
    const std::optional<double> vat = m_modelPrice->value(Box::Vat);
    const std::optional<double> gross = m_modelPrice->value(Box::Gross);
    // All three boxes must hold numbers and the gross must exceed a penny: a gross of 0.01 is not
    // stored, 0.02 is; the negated test also turns away NaN.
    if (m_code.isEmpty() || !net || !vat || !gross || !(*gross > 0.01))
        return;
    guarded([&] { m_cm.storeDefaultPrice(false, m_code, {*net, *vat, *gross}); });
}

void TCMForm::storeVasePrice(int box)
{
    // The box that fired must hold text, then all three must hold numbers; unlike the headstone
    // price, a zero gross is stored.
    if (m_vaseCode.isEmpty() || m_vasePrice->box(Box(box))->text().trimmed().isEmpty())
        return;
    const std::optional<double> net = m_vasePrice->value(Box::Net);
    const std::optional<double> vat = m_vasePrice->value(Box::Vat);
    const std::optional<double> gross = m_vasePrice->value(Box::Gross);
    if (!net || !vat || !gross)
        return;
    guarded([&] { m_cm.storeDefaultPrice(true, m_vaseCode, {*net, *vat, *gross}); });
}

void TCMForm::AddColourBtnClick()
{
    whileHidden([this] { return int(editors().colour(this, QString(), m_vatRate)); });
    // Both colour views are refreshed, so the grid and both default colour combos see the change.
    data::CatDM->QVKColourTable->refresh();
    data::CatDM->ColourLookupTable->refresh();
    updateEnabled();
}

void TCMForm::EditColourBtnClick()
{
    engine::TableView& colours = *data::CatDM->QVKColourTable;
    if (colours.isEmpty())
        return;
    // The row id brings the grid back to the edited colour after the refresh.
    const qint64 row = colours.rowId();
    const QString colour = colours.fieldByName(QStringLiteral("Colour")).asString();
    whileHidden([&] { return int(editors().colour(this, colour, m_vatRate)); });
    colours.refresh();
    colours.gotoRowId(row);
    data::CatDM->ColourLookupTable->refresh();
    ui->PageControl->setCurrentIndex(ColoursPage);
}

void TCMForm::phraseTypeChosen()
{
    QString type;
    // AllRB leaves the type empty and turns the filter off; OneLineRB gives "O".
    if (ui->HeaderRB->isChecked())
        type = QStringLiteral("H");
    else if (ui->OneLineRB->isChecked())
        type = QStringLiteral("O");
    else if (ui->TwoLineRB->isChecked())
        type = QStringLiteral("T");
    else if (ui->ChildrenRB->isChecked())
        type = QStringLiteral("C");
    engine::TableView& phrases = *data::CatDM->IncriptionTable;
    phrases.setFilter(catalogue::CatalogueManager::phraseFilter(type));
    phrases.setFiltered(!type.isEmpty());
    phrases.first();
}

// A cancelled add passes an empty code, which leaves the phrases on whatever row the refresh
// leaves current.
void TCMForm::showPhraseOf(const QString& code)
{
    engine::TableView& phrases = *data::CatDM->IncriptionTable;
    phrases.refresh();
    if (!code.isEmpty())
        phrases.locate(QStringLiteral("OC"), code);
    ui->PageControl->setCurrentIndex(InscriptionsPage);
    updateEnabled();
}

void TCMForm::AddPhraseBtnClick()
{
    m_phrases->setUpForNew();
    const int result = whileHidden([this] { return ui::execModal(*m_phrases); });
    // The stored code is used only when the dialog was accepted.
    showPhraseOf(result == QDialog::Accepted ? m_phrases->storedCode() : QString());
}

void TCMForm::EditPhraseBtnClick()
{
    if (data::CatDM->IncriptionTable->isEmpty())
        return;
    const catalogue::PhraseLines p = m_cm.currentPhrase();
    m_phrases->setUpForEdit(p.code, p.type, p.line1, p.line2);
    whileHidden([this] { return ui::execModal(*m_phrases); });
    showPhraseOf(p.code);
}

// The head size delete works only on the headstone page and the vase size delete only on the vase
// page, as both act on the shared head size view; the base delete ignores the page.
void TCMForm::updateEnabled()
{
    const bool model = !m_code.isEmpty();
    const bool vase = !m_vaseCode.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->NewHEadBtn, ui->NewBaseBtn, ui->BorrowBtn,
                                                      ui->DefauldHeadSizeCombo, ui->DefaultBaseCombo, ui->QVKExcVatEdit,
                                                      ui->QVKVatEdit, ui->QVKIncVATEdit})
        w->setEnabled(model);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->NewVaseSizeBtn, ui->VaseDefaultSizeLookUp, ui->VaseExcVatEdit,
                                                      ui->VaseVatEdit, ui->VaseIncVatEdit})
        w->setEnabled(vase);
    const bool vasePage = ui->PageControl->currentIndex() == VasePage;
    const bool heads = !m_cm.sizes(SizeKind::Head).isEmpty();
    m_deleteHead->setEnabled(model && !vasePage && heads);
    m_deleteVaseSize->setEnabled(vase && vasePage && heads);
    m_deleteBase->setEnabled(model && !m_cm.sizes(SizeKind::Base).isEmpty());
    ui->EditColourBtn->setEnabled(!data::CatDM->QVKColourTable->isEmpty());
    ui->EditPhraseBtn->setEnabled(!data::CatDM->IncriptionTable->isEmpty());
}

void TCMForm::DoneButtonClick()
{
    // The vase boxes are committed whether or not a headstone model is shown.
    m_vasePrice->commit();
    if (!m_code.isEmpty()) {
        // The model's boxes are stored once more; one that holds no number is named and the
        // manager stays open.
        m_modelPrice->commit();
        const std::optional<ui::PriceGroup::Values> v = m_modelPrice->read();
        if (!v)
            return;
        bool stored = false;
        guarded([&] {
            m_cm.storeDefaultPrice(false, m_code, tripleOf(*v));
            stored = true;
        });
        // A box without a number or a database error keeps the manager open; with no headstone
        // model it closes at once.
        if (!stored)
            return;
    }
    accept();
}

// Every close path ends here, including Esc. The module is flushed once, and only when the dialog
// was shown; a DbError from the flush is shown and the dialog still closes.
void TCMForm::done(int result)
{
    if (!m_closed && m_shown) {
        m_closed = true;
        guarded([] { data::CatDM->flushWithRefresh(); });
    }
    QDialog::done(result);
}

namespace catalogue {

// Runs the manager modally at the given VAT rate.
void openCatalogueManager(QWidget* parent, double vatRate)
{
    TCMForm form(parent);
    form.setVatRate(vatRate);
    ui::execModal(form);
}

}  // namespace catalogue
