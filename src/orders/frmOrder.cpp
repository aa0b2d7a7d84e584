/*
 * The order editor dialog: it shows the current row of the order data module's header view, writes
 * each change straight back to that row and reprices the order through m_pricing. The first show
 * runs FormShow once, which lifts the caller's filter, fixes the order's detail views to its
 * OrderNo and sets every control and badge from the header. Most buttons hand their work to a hook
 * in editorLinks(), run with this window hidden, then refresh the badge the hook affects. Closing
 * goes through done(), which runs FormClose and restores the caller's filter once; handlers run
 * inside guarded(), which shows database errors as messages.
 */
#include "orders/frmOrder.h"

#include "cemetery/PermitWarnings.h"
#include "cemetery/frmClearLocation.h"
#include "cemetery/frmPermit.h"
#include "contacts/ContactWindows.h"
#include "contacts/FormSupport.h"
#include "contacts/OrderEditorLink.h"
#include "data/Options.h"
#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "engine/DbError.h"
#include "engine/Field.h"
#include "orders/OrderEditorEntry.h"
#include "orders/AdminPin.h"
#include "orders/GraveOwner.h"
#include "orders/OrderEditorLinks.h"
#include "orders/OrderEditorRules.h"
#include "orders/OrderLock.h"
#include "orders/SummaryPaymentsLink.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "proofs/ProofRecords.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui/RichText.h"
#include "ui/RichTextEditorDialog.h"
#include "ui_frmOrder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QShortcut>

using engine::TableView;
using orders::PricingDisplay;

namespace {

// The ClientID an order without a linked contact carries; FormShow writes it when the ID is empty.
const QString kOneOff = QStringLiteral("One off");
// The stored marker for "no stone, tub or pebble chip", written by the handlers below when an
// extra is taken off.
const QString kNone = QStringLiteral("NONE");

// Every helper below reaches the order data module through this global pointer, so it must be set
// before the window is built: the constructor already binds controls through it.
data::TOrderDM& dm()
{
    return *data::OrderDM;
}

// The header view whose current row is the order the whole window edits.
TableView& head()
{
    return *dm().OrderHeadTable;
}

engine::Field& field(TableView& view, const char* name)
{
    return view.fieldByName(QString::fromLatin1(name));
}

// text, number and flag read the named field of the header's current row, so they follow whichever
// row that view stands on at the moment of the call.
QString text(const char* name)
{
    return field(head(), name).asString();
}

double number(const char* name)
{
    return field(head(), name).asFloat();
}

bool flag(const char* name)
{
    return field(head(), name).asBoolean();
}

// Writes without entering edit mode; callers put the view in edit mode first, as writeHeader does
// for the header.
void set(TableView& view, const char* name, const QVariant& value)
{
    field(view, name).setValue(value);
}

// Puts the header in edit mode (when it is not), lets `change` set its fields and posts.
template <typename Change>
void writeHeader(Change&& change)
{
    TableView& h = head();
    if (!h.isEditing())
        h.edit();
    change(h);
    // Posted at once: each writeHeader call is its own stored change, so two calls in a row mean
    // two posts.
    h.post();
}

// Where the order's permit is kept.
cemetery::PermitStore permits()
{
    // Built afresh on each call over the database's shared connection.
    return cemetery::PermitStore(dm().database()->sharedConnection());
}

QString orderFilter(const QString& orderNo)
{
    // The filter text for one order, "(OrderNo = " plus the value quoted by
    // engine::quoteFilterValue plus ")"; every detail view is fixed to an order with this text.
    return QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')');
}

void filterTo(TableView& view, const QString& filter)
{
    view.setFilter(filter);
    // Filtering is switched on after the text is set; a view already filtered simply takes the new
    // text.
    view.setFiltered(true);
}

QString dateText(const QDate& date)
{
    // LoadedOrderDate is made with this and OrderDateExit compares it as text with the picker's
    // text.
    return QLocale().toString(date, QLocale::ShortFormat);
}

// A fee as the cemetery-fee box shows it: two decimals, no currency sign, so the rebuild
// reads it back as the number it is.
QString feeText(double fee)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // For example 1234.5 gives "1234.50" in an English locale, not "1,234.50", since the group
    // separator is left out.
    return l.toString(fee, 'f', 2);
}

QString title()
{
    // The caption of every error prompt the window raises.
    return QStringLiteral("Order Details");
}

bool isAnswer(int answer, int command)
{
    // Task dialogs number their commands from ui::FirstCommand, so command 0 is the first listed
    // button; isAnswer(answer, 1) tests the second.
    return answer == ui::FirstCommand + command;
}

void setBadge(ui::BadgeButton* button, const orders::Badge& badge)
{
    // The hint doubles as the button's tooltip, so a badge and its explanation always change
    // together here.
    button->setBadge(badge.badge);
    button->setToolTip(badge.hint);
}

// The kerb description of the order as the rebuild writes it on the kerb line.
QString kerbDescription()
{
    // Only the kerb, foot stone and pebble chip fields are copied into the facts kerbLine is
    // given.
    orders::OrderFacts f;
    f.kerb = text("Kerb");
    f.kerbColour = text("KerbColour");
    f.footStone = text("FootStone");
    f.footstoneSize = text("FootstoneSize");
    f.pebChip = text("PebChip");
    f.pebChipColour = text("PebChipColour");
    f.pebChipQty = number("PebChipQty");
    try {
        // Any std::exception from kerbLine falls back to the bare Kerb field, so the kerbs badge
        // still has a description to show.
        return orders::kerbLine(f).description;
    } catch (const std::exception&) {
        return f.kerb;
    }
}

QList<orders::VaseRow> orderVases()
{
    QList<orders::VaseRow> rows;
    // Without the vase module there are no rows, and the vases badge is built from an empty list.
    if (!data::VaseDM)
        return rows;
    TableView& v = *data::VaseDM->VaseOrderTable;
    // Repoints the vase view's filter to this order; the filter is left in place after the call.
    filterTo(v, orderFilter(text("OrderNo")));
    // Looks each column up by name on every value read; a field missing from the view is not
    // checked here.
    auto at = [&v](int row, const char* name) { return v.valueAt(row, v.fieldIndex(QString::fromLatin1(name))); };
    // Rows are read by position with valueAt rather than by stepping the view's cursor.
    for (int row = 0; row < v.recordCount(); ++row)
        rows.append({at(row, "Qty").toDouble(), at(row, "QVK").toString(), at(row, "Colour").toString(),
                     at(row, "Head").toString(), at(row, "Base").toString(), at(row, "ColourExcVat").toDouble(),
                     at(row, "HeadExcVat").toDouble(), at(row, "BaseExcVat").toDouble(), at(row, "ExcVat").toDouble()});
    return rows;
}

// Deletes every row a view shows, from the last.
void deleteAll(TableView& view)
{
    // Removing the last row each time does not depend on which row becomes current after a delete;
    // an empty view leaves the loop at once.
    while (!view.isEmpty()) {
        view.last();
        view.deleteRecord();
    }
}

}  // namespace

// ================================================================== creation

TOrderForm::TOrderForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TOrderForm), m_weeks(new QButtonGroup(this)), m_statusMenu(new QMenu(this))
{
    // setupUi must run first: every later step reaches controls through ui.
    ui->setupUi(this);
    setMinimumSize(orders::kEditorMinWidth, orders::kEditorMinHeight);

    // Button ids are positions in this list (6, 8, 10 weeks, special, 12, 16 weeks), not numbers
    // of weeks; weeksIndex, setWeeksIndex and the orders:: weeks helpers deal in these ids.
    const QList<QAbstractButton*> weeks{ui->Weeks6RB,       ui->Weeks8RB,  ui->Weeks10RB,
                                        ui->WeeksSpecialRB, ui->Weeks12RB, ui->Weeks16RB};
    for (int i = 0; i < weeks.size(); ++i)
        m_weeks->addButton(weeks[i], i);

    // The status bar's context menu has a single "Copy" item, which copies the job number.
    QAction* copy = m_statusMenu->addAction(QStringLiteral("&Copy"));
    copy->setObjectName(QStringLiteral("CopyItem"));
    m_statusMenu->setObjectName(QStringLiteral("StatusPopupMenu"));
    // The action runs inside guarded like every other handler, so a database error becomes a
    // message rather than leaving the slot.
    connect(copy, &QAction::triggered, this, [this] { guarded([this] { CopyJobNumberClick(); }); });

    // The window sees the key before the control that has the focus.
    auto* admin = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space), this);
    admin->setObjectName(QStringLiteral("AdminShortcut"));
    // With window context the shortcut fires whichever control of this dialog has the focus.
    admin->setContext(Qt::WindowShortcut);
    connect(admin, &QShortcut::activated, this, [this] { guarded([this] { AdminShortcut(); }); });

    // The inscription box centres its paragraphs and takes the calligraphic face only when that
    // font is installed, otherwise it keeps the form's font.
    ui->InscriptionEdit->setParagraphAlignment(Qt::AlignHCenter);
    if (platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic"))) {
        QFont f = ui->InscriptionEdit->font();
        f.setFamily(QStringLiteral("ZurichCalligraphic"));
        ui->InscriptionEdit->setFont(f);
    }
    ui->AddressEdit->setRichText(true);
    ui->GraveNoEdit->setUpperCase(true);
    // The grave box is filtered for keys, the name and inscription for leaving them, and the
    // status bar with its five panels for double-clicks and context menus; eventFilter handles all
    // of them.
    ui->GraveNoEdit->installEventFilter(this);
    ui->NameDBEdit->installEventFilter(this);
    ui->InscriptionEdit->installEventFilter(this);
    ui->StatusBar->installEventFilter(this);
    for (QWidget* panel : {ui->StatusPanel0, ui->StatusPanel1, ui->StatusPanel2, ui->StatusPanel3, ui->StatusPanel4})
        panel->installEventFilter(this);

    // bindControls reaches the header view through dm(), so the order data module must be ready
    // when the window is built.
    bindControls();
    // Connections are made after the bindings, so filling bound controls in bindControls raises
    // none of these handlers.
    connectControls();
}

TOrderForm::~TOrderForm()
{
    // ui is a raw pointer owned by the dialog; the Qt objects given `this` as parent are freed by
    // Qt.
    delete ui;
}

void TOrderForm::bindControls()
{
    // Every edit control below reads and writes its named field on the header's current row.
    TableView* h = &head();
    ui->NameDBEdit->bind(h, QStringLiteral("Name"));
    ui->AddressEdit->bind(h, QStringLiteral("Address"));
    ui->PostCodeEdit->bind(h, QStringLiteral("PostCode"));
    ui->EmailEdit->bind(h, QStringLiteral("Email"));
    ui->TelNoEdit->bind(h, QStringLiteral("ContactNos"));
    ui->InscriptionEdit->bind(h, QStringLiteral("Inscription"));
    ui->SectionEdit->bind(h, QStringLiteral("Section"));
    ui->GraveNoEdit->bind(h, QStringLiteral("GraveNo"));
    ui->SpecialDatePicker->bind(h, QStringLiteral("DueDate"));
    ui->DueDatePicker->bind(h, QStringLiteral("OrderDate"));
    ui->wwDBLookupCombo1->bind(h, QStringLiteral("Footer"));
    // The grave owner page binds its own controls to the same header view.
    orders::bindGraveOwnerPage(ui->GraveOwnerTab, h);
    // An order without a recorded permit has the one its contents give it (a stone, a place),
    // so the badge follows every change stored on the order.
    connect(h, &engine::Dataset::currentChanged, this, [this] {
        // m_loaded keeps the permit badge still until the first show; while the header is in edit
        // mode the change is not stored yet, so the check waits for the post.
        if (m_loaded && !head().isEditing())
            refreshPermitBadge();
    });
    // The footer box picks from the TnC table's Footer values and stores the choice in the order's
    // Footer field.
    ui->wwDBLookupCombo1->setLookup(dm().TnCTable, QStringLiteral("Footer"));
    // The location and lettering boxes are look-ups the window writes itself: their
    // change handlers compare the text with the stored one before anything is written.
    ui->LocationLookupComb->setLookup(dm().LocationsTable, QStringLiteral("PlaceName"));
    ui->LetteringLookup->setLookup(dm().LetteringTable, QStringLiteral("Description"));
    // A list filled again puts its first item in the box; the box shows the order's own.
    connect(dm().LocationsTable, &engine::Dataset::layoutChanged, this, [this] {
        // A refill while the user types in the box would overwrite the typing, so the box is reset
        // only while it does not have the focus.
        if (m_loaded && !ui->LocationLookupComb->hasFocus())
            showLocation();
    });
    connect(dm().LetteringTable, &engine::Dataset::layoutChanged, this, [this] {
        if (m_loaded && !ui->LetteringLookup->hasFocus())
            ui->LetteringLookup->setEditText(text("Lettering"));
    });
}

// Only engine::DbError is caught; any other exception leaves the handler and reaches the Qt slot.
template <typename Handler>
void TOrderForm::guarded(Handler&& handler)
{
    // The engine's refusals reach the user as its messages; the window stays as it was.
    try {
        handler();
    } catch (const engine::DbError& e) {
        ui::prompts().error(title(), e.message());
    }
}

void TOrderForm::connectControls()
{
    // click wraps a member handler taking no arguments so that every button runs inside guarded.
    auto click = [this](QAbstractButton* b, void (TOrderForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    // tick passes the button's new checked state, as given by the clicked signal, to the handler.
    auto tick = [this](QAbstractButton* b, void (TOrderForm::*handler)(bool)) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler](bool on) { guarded([this, handler, on] { (this->*handler)(on); }); });
    };
    click(ui->ExitButton, &TOrderForm::ExitButtonClick);
    click(ui->ResetButton, &TOrderForm::ResetButtonClick);
    click(ui->OrderNotesEdit, &TOrderForm::OrderNotesEditClick);
    click(ui->SummaryButton, &TOrderForm::SummaryButtonClick);
    click(ui->PrintButton, &TOrderForm::PrintButtonClick);
    click(ui->PaymentsButton, &TOrderForm::PaymentsButtonClick);
    click(ui->DiscountButton, &TOrderForm::DiscountButtonClick);
    click(ui->PicturesButton, &TOrderForm::PicturesButtonClick);
    click(ui->PermitButton, &TOrderForm::PermitButtonClick);
    click(ui->ProofsButton, &TOrderForm::ProofsButtonClick);

    click(ui->ClearButton, &TOrderForm::ClearButtonClick);
    click(ui->RevisionsButton, &TOrderForm::RevisionsButtonClick);
    click(ui->CustomOrderButton, &TOrderForm::CustomOrderButtonClick);
    click(ui->CatalogueButton, &TOrderForm::CatalogueButtonClick);
    click(ui->EtchingButton, &TOrderForm::EtchingButtonClick);
    tick(ui->IncyCB, &TOrderForm::IncyCBClick);
    // Ticking or unticking the inscription group reports whether the inscription may be edited;
    // InscriptionGroupToggled says nothing while loading.
    connect(ui->InscriptionGB, &QGroupBox::toggled, this,
            [this](bool on) { guarded([this, on] { InscriptionGroupToggled(on); }); });
    // The count and cost are worked out again on every keystroke in each of the three boxes that
    // feed them.
    connect(ui->InscriptionEdit, &QTextEdit::textChanged, this, [this] { guarded([this] { UpdateInscriptionCount(); }); });
    connect(ui->FreeLettersEdit, &QLineEdit::textEdited, this, [this] { guarded([this] { UpdateInscriptionCount(); }); });
    connect(ui->LettercostEdit, &QLineEdit::textEdited, this, [this] { guarded([this] { UpdateInscriptionCount(); }); });
    // Leaving the free letters or letter cost box validates and stores its number.
    connect(ui->FreeLettersEdit, &QLineEdit::editingFinished, this, [this] { guarded([this] { FreeLettersEditExit(); }); });
    connect(ui->LettercostEdit, &QLineEdit::editingFinished, this, [this] { guarded([this] { LettercostEditExit(); }); });
    // Picking a style from the list stores it at once; typing into the box waits for the edit to
    // finish below.
    connect(ui->LetteringLookup, &QComboBox::activated, this, [this] { guarded([this] { LetteringLookupChange(); }); });
    // Leaving the box by keyboard runs Change then Exit: Change stores a new style and its price,
    // and Exit then finds the text equal to the stored Lettering and returns without a second
    // write.
    connect(ui->LetteringLookup->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        guarded([this] {
            LetteringLookupChange();
            LetteringLookupExit();
        });
    });

    tick(ui->FlowerCB, &TOrderForm::FlowerCBClick);
    tick(ui->NewFoundationCB, &TOrderForm::NewFoundationCBClick);
    tick(ui->NammPinningCB, &TOrderForm::NammPinningCBClick);
    tick(ui->PictureFrameCB, &TOrderForm::PictureFrameCBClick);
    tick(ui->CleanCB, &TOrderForm::CleanCBClick);
    tick(ui->RNRCB, &TOrderForm::RNRCBClick);
    tick(ui->StorageCB, &TOrderForm::StorageCBClick);
    tick(ui->TubsCB, &TOrderForm::TubsCBClick);
    tick(ui->PhotoTileCB, &TOrderForm::PhotoTileCBClick);
    click(ui->KerbsButton, &TOrderForm::KerbsButtonClick);
    click(ui->VasesButton, &TOrderForm::VasesButtonClick);
    click(ui->SundriesButton, &TOrderForm::SundriesButtonClick);
    click(ui->JewishButton, &TOrderForm::JewishButtonClick);

    click(ui->ContactButton, &TOrderForm::ContactButtonClick);
    // Picking a place from the list runs only Change; Exit runs when the typed text is finished,
    // as with the lettering box.
    connect(ui->LocationLookupComb, &QComboBox::activated, this, [this] { guarded([this] { LocationLookupCombChange(); }); });
    // As with lettering: Change stores the place and fee, then Exit fills in a fee only when the
    // order still has none.
    connect(ui->LocationLookupComb->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        guarded([this] {
            LocationLookupCombChange();
            LocationLookupCombExit();
        });
    });
    // Leaving the cemetery fee box checks its text; the number itself reaches the header through
    // the rebuild.
    connect(ui->CemFeeDBEdit, &QLineEdit::editingFinished, this, [this] { guarded([this] { CemFeeDBEditExit(); }); });
    click(ui->ClearLocationButton, &TOrderForm::ClearLocationButtonClick);
    // Any weeks button sets the due date from the order date, or asks before the special date is
    // overwritten.
    connect(m_weeks, &QButtonGroup::idClicked, this, [this] { guarded([this] { SetDueDateFromWeeks(); }); });
    // This picker edits the order's OrderDate field; leaving it may offer to move the due date.
    connect(ui->DueDatePicker, &QDateEdit::editingFinished, this, [this] { guarded([this] { OrderDateExit(); }); });
    // A right-click on the bar itself arrives here; right-clicks on its panels go through
    // eventFilter.
    connect(ui->StatusBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_statusMenu->popup(ui->StatusBar->mapToGlobal(at)); });
}

// ================================================================== events

void TOrderForm::showEvent(QShowEvent* event)
{
    // The base class runs first so the window is on screen before loading starts.
    QDialog::showEvent(event);
    if (m_loaded)
        return;  // shown again after a window it opened: nothing to load
    // m_loaded is set before FormShow runs, so a FormShow that fails is not run again on a later
    // show, and FormClose knows the order was loaded.
    m_loaded = true;
    guarded([this] { FormShow(); });
}

void TOrderForm::resizeEvent(QResizeEvent* event)
{
    // The base class lays the window out before the size is checked.
    QDialog::resizeEvent(event);
    // The layouts rescale the controls; only a size below the minimum is corrected.
    if (const std::optional<QSize> corrected = orders::correctedEditorSize(size()))
        resize(*corrected);
}

namespace {
// Tab, Return and keypad Enter count as going on from the name box.
bool isGoOnKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

bool TOrderForm::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses in the grave number box are screened before the box sees them.
    if (watched == ui->GraveNoEdit && event->type() == QEvent::KeyPress) {
        // Letters and digits only (upper-cased by the box); keys that type no character,
        // such as backspace or Ctrl+V, pass.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // A single printable character typed without Ctrl is checked; for example "-" is eaten
        // when graveNoAccepts rejects it, while Ctrl+V also carries text but passes because of the
        // Ctrl modifier.
        if (typed.size() == 1 && typed[0].isPrint() && !(key->modifiers() & Qt::ControlModifier)
            && !orders::graveNoAccepts(typed[0]))
            return true;
    } else if (watched == ui->NameDBEdit && event->type() == QEvent::KeyPress
               && isGoOnKey(static_cast<QKeyEvent*>(event)->key())) {
        // Tab or Enter after the name goes on to the address (Enter would otherwise press
        // a button of the window).
        ui->NameDBEdit->commit();
        // Returning true eats the key, so neither the tab move nor the default button runs;
        // NameDBEditExit moves the focus instead.
        NameDBEditExit(true);
        return true;
    } else if (watched == ui->NameDBEdit && event->type() == QEvent::FocusOut) {
        // Leaving the name with the mouse brings the address page to the front without moving the
        // focus; the event goes on to the box.
        NameDBEditExit(false);
    } else if (watched == ui->InscriptionEdit && event->type() == QEvent::FocusOut) {
        // The typed inscription is committed before the handler so the rebuild prices the new
        // text.
        ui->InscriptionEdit->commit();
        guarded([this] { InscriptionEditExit(); });
    } else if (event->type() == QEvent::MouseButtonDblClick
               && (watched == ui->StatusBar || ui->StatusBar->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        guarded([this] { StatusBarDblClick(); });
        return true;
    } else if (event->type() == QEvent::ContextMenu && watched != ui->StatusBar
               && ui->StatusBar->isAncestorOf(qobject_cast<QWidget*>(watched))) {
        m_statusMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    // Every other event goes on to the watched control as usual.
    return QDialog::eventFilter(watched, event);
}

// ================================================================== loading

void TOrderForm::FormShow()
{
    // 1.
    ui->NameDBEdit->setFocus();
    // While FormReady is false, handlers raised by filling the controls (the inscription toggle,
    // lettering and location boxes, letter box exits) do nothing.
    FormReady = false;
    TableView& h = head();
    // With no order row there is nothing to load; FormReady stays false, so later edits in the
    // window are ignored.
    if (!h.isActive() || h.isEmpty()) {
        ui::prompts().error(title(), QStringLiteral("There is no order to show."));
        return;
    }
    // While the window is open no change to the order may take it out of the view the
    // caller left it in (the job board's filter, a name search): the view shows every
    // order meanwhile, and the caller's filtering comes back when the window closes.
    m_callerFiltered = h.isFiltered();
    // The row id is taken before unfiltering and gone to afterwards, so the window stays on the
    // same order once the view shows every row.
    if (m_callerFiltered) {
        const qint64 id = h.rowId();
        h.setFiltered(false);
        h.gotoRowId(id);
    }
    // 2. The VAT rate and the fixed-extras prices for the life of the window.
    m_pricing.open();
    // Kept for the life of the window and handed to the discount and vase dialogs; other dialogs
    // read a fresh rate through freshVatRate.
    CurrentVatRate = m_pricing.currentVatRate();
    // 3.
    ui->LocationLookupComb->setReadOnly(false);
    // The location box opens writable; checkLocationStillListed and loadExistingOrder may lock it
    // again.
    filterTo(*dm().RNRTable, orderFilter(text("OrderNo")));
    // 4.
    checkLocationStillListed();
    // 5. An order that already has an inscription opens with it locked.
    LoadedInscription = text("Inscription");
    // Checked means editable: an order with no inscription opens with the box open; FormReady is
    // false, so the toggle says nothing.
    ui->InscriptionGB->setChecked(LoadedInscription.isEmpty());
    // 6.
    LoadedOrderNo = text("OrderNo");
    // 7.
    checkDesigns();
    // 8, 9 and 10.
    if (IsNewOrder)
        loadNewOrder();
    else
        loadExistingOrder();
    // DateOffSet holds the weeks choice stored on the order; an id with no button leaves the group
    // as it was.
    setWeeksIndex(orders::weeksChoiceFromOffset(number("DateOffSet")));
    // 11.
    setWindowTitle(orders::editorCaption(text("OrderNo"), text("JobNo"), flag("MFD")));
    ui->StatusPanel0->setText(text("JobNo"));
    // 12.
    LoadedOrderDate = dateText(field(h, "OrderDate").asDate());
    refreshEtchingBadge();
    refreshNotesBadge();
    // The order lines are filtered to the order again, as loadNewOrder or other calls may have
    // moved the view.
    filterTo(*dm().OrderLineTable, orderFilter(text("OrderNo")));
    // 13. The contact link.
    const QString clientId = text("ClientID");
    // An empty ClientID is written as "One off"; either case marks NoContact, so the contact
    // button offers Add.
    if (clientId.isEmpty() || clientId == kOneOff) {
        if (clientId != kOneOff)
            writeHeader([](TableView& o) { set(o, "ClientID", kOneOff); });
        NoContact = true;
    }
    ui->ContactButton->setText(NoContact ? QStringLiteral("Add") : QStringLiteral("&Edit"));
    // 14.
    setExtrasFromHeader();
    // 15.
    UpdateInscriptionCount();
    refreshSundriesBadge();
    refreshPaymentsBadge();
    // The estimate is shown once here; UpdateInscriptionCount above skipped it because FormReady
    // was still false.
    showEstimate(m_pricing.refreshEstimate());
    // From here on the change and exit handlers act on the user's edits.
    FormReady = true;
    // Focus is set again because the loading steps may have moved it.
    ui->NameDBEdit->setFocus();
}

void TOrderForm::checkLocationStillListed()
{
    // The stored location is upper-cased before it is looked for in the list.
    const QString location = text("Location").toUpper();
    if (location.isEmpty())
        return;
    // locate also moves the locations view's current row to the place when it is found.
    if (!dm().LocationsTable->locate(QStringLiteral("PlaceName"), location)) {
        ui::prompts().showMessage(QStringLiteral("The location on this order can not be changed\n"
                                                 "as the location has be removed from the Locations table."));
        // A read-only box makes LocationLookupCombChange and LocationLookupCombExit return at
        // once.
        ui->LocationLookupComb->setReadOnly(true);
    }
}

void TOrderForm::checkDesigns()
{
    // Counted without touching the designs view's filter, which others may rely on.
    TableView& designs = *dm().DesignsTable;
    // Example: five designs with none active raise the message; no designs at all raise none.
    const int all = designs.recordCount();
    const int activeIndex = designs.fieldIndex(QStringLiteral("Active"));
    int active = 0;
    for (int row = 0; row < all; ++row)
        if (designs.valueAt(row, activeIndex).toBool())
            ++active;
    if (all > 0 && active == 0)
        ui::prompts().showMessage(QStringLiteral("There are ") + QString::number(all)
                                  + QStringLiteral(" designs in the system but they are all set to inactive,")
                                  + QLatin1Char('\n')
                                  + QStringLiteral("you must have at least one active design to use the design feature"));
}

void TOrderForm::filterDetailsToOrder()
{
    const QString filter = orderFilter(text("OrderNo"));
    // All seven detail views share one filter text, so each shows only this order's rows until
    // something refilters it.
    for (TableView* v : {dm().PaymentsTable, dm().OrderLineTable, dm().IncyChangesTable, dm().SundriesTable,
                         dm().AdditionsTable, dm().PicturesTable, dm().RNRTable})
        filterTo(*v, filter);
}

void TOrderForm::loadNewOrder()
{
    TableView& h = head();
    // The header enters edit mode here without a check; it stays there through the contact copy
    // and is posted below.
    h.edit();
    // The creation is logged once, when the order is first loaded as new.
    logChange(text("OrderNo") + QStringLiteral(" was created"));
    filterDetailsToOrder();
    ui->LetteringLookup->setEditText(text("Lettering"));
    showLocation();
    // Read before the contact copy and post, so the boxes show the values the new row started
    // with.
    const double letterPrice = number("ExtraLetterPrice");
    const double freeLetters = number("FreeLetters");
    // A new order has no lines yet; any left by an earlier order of the same number go.
    deleteAll(*dm().OrderLineTable);
    // Cleared after the first load, so the order counts as existing from now on.
    IsNewOrder = false;
    if (!NoContact) {
        // The contact copied is whatever row the client view stands on when the window opens;
        // nothing here locates it.
        TableView& c = *dm().ClientTable;
        if (!h.isEditing())
            h.edit();
        set(h, "Name", field(c, "Name").asString());
        set(h, "Address", field(c, "Adddress").value());
        set(h, "PostCode", field(c, "PostCode").asString());
        set(h, "ContactNos", field(c, "ContactNos").value());
        set(h, "Email", field(c, "Email").asString());
        set(h, "ClientID", field(c, "CustomerID").asString());
        // The order is linked to the contact from here on, so the button edits rather than adds.
        ui->ContactButton->setText(QStringLiteral("&Edit"));
    }
    // One post stores the creation state and the copied contact together.
    if (h.isEditing())
        h.post();
    // 10.
    showFreeLetters(freeLetters);
    showLetterCost(letterPrice);
    // A new order has no inscription revisions, so their button is hidden and the label says none.
    ui->RevisionsButton->setVisible(false);
    ui->RevisionsLabel->setText(orders::kNoRevisionsLabel);
}

void TOrderForm::loadExistingOrder()
{
    // Reset here; the flower tick is set from the FC code further down.
    ui->FlowerCB->setChecked(false);
    ui->NewFoundationCB->setChecked(flag("NewFoundation"));
    filterDetailsToOrder();
    // The revisions view was filtered to the order just above, so this is the order's own count.
    const int revisions = dm().IncyChangesTable->recordCount();
    ui->RevisionsButton->setVisible(revisions > 0);
    ui->RevisionsLabel->setText(orders::revisionsLabel(revisions));

    TableView& lines = *dm().OrderLineTable;
    const int descriptionIndex = lines.fieldIndex(QStringLiteral("Description"));
    bool pictureFrame = false;
    // The loop stops at the first line described "Picture Frame"; the tick mirrors the order's
    // lines, not a header flag.
    for (int row = 0; row < lines.recordCount() && !pictureFrame; ++row)
        pictureFrame = lines.valueAt(row, descriptionIndex).toString() == QLatin1String("Picture Frame");
    ui->PictureFrameCB->setChecked(pictureFrame);
    ui->RNRCB->setChecked(flag("RNR") || flag("RNRKerb"));
    // An FC code of "NON" in any case means no flower container.
    ui->FlowerCB->setChecked(text("FC").toUpper() != QLatin1String("NON"));
    ui->StorageCB->setChecked(flag("Storage"));

    ui->LocationLookupComb->setReadOnly(false);
    showLocation();
    // The fee is shown in the plain two-decimal form the rebuild reads back.
    ui->CemFeeDBEdit->setText(feeText(number("CemFee")));
    const QString location = text("Location");
    // The same check as checkLocationStillListed without its message: an unlisted place locks the
    // box.
    if (!location.isEmpty() && !dm().LocationsTable->locate(QStringLiteral("PlaceName"), location))
        ui->LocationLookupComb->setReadOnly(true);

    // An empty TubType is stored as "NONE", so hasTub and tubsDisplay below always see a value.
    if (text("TubType").isEmpty())
        writeHeader([](TableView& o) { set(o, "TubType", kNone); });
    if (orders::hasTub(text("TubType"))) {
        // The tub price is shown, and the tick set, only when the order has a tub.
        ui->TubPriceLabel->setText(orders::currencyText(number("TubPriceExcVAT")));
        ui->TubPriceLabel->setVisible(true);
        ui->TubsCB->setChecked(true);
    } else {
        ui->TubPriceLabel->setVisible(false);
        ui->TubsCB->setChecked(false);
    }
    ui->LetteringLookup->setEditText(text("Lettering"));
    // The order's lines are kept as the last rebuild wrote them: an order opened and
    // closed without "Done" keeps lines that match its header.
    ui->NammPinningCB->setChecked(flag("GroundAnchor"));
    // The catalogue badge follows the order's QVK.
    refreshCatalogueBadge();

    const QString tile = text("PhotoTile");
    ui->PhotoTileCB->setChecked(flag("IsPhotoTile"));
    // The tooltip names the order's tile, or orders::kNoTile when the field is empty.
    ui->PhotoTileCB->setToolTip(tile.isEmpty() ? orders::kNoTile : tile);
    // A tile named on the order but missing from the tile list is reported; the stored name is
    // kept.
    if (!tile.isEmpty() && tile != orders::kNoTile
        && !dm().PhotoTilesTable->locate(QStringLiteral("Desc"), tile))
        ui::prompts().showMessage(QStringLiteral("An Error has occured Photo Tile ") + tile
                                  + QStringLiteral(" could not be found in the photo tile table"));
    // An order flagged Jewish must have its own row in the Jewish view; a missing row is only
    // reported.
    if (flag("IsJewish")) {
        TableView& jewish = *dm().JewishTable;
        filterTo(jewish, orderFilter(text("OrderNo")));
        if (jewish.isEmpty())
            ui::prompts().showMessage(QStringLiteral("An Error has occured! The order is marked as Jewish but")
                                      + QLatin1Char('\n')
                                      + QStringLiteral(" no Record was found in the Jewish table."));
    }
    // The badge is taken again after the detail views were filtered to this order.
    refreshPaymentsBadge();

    // 9, last part, and 10: the letter boxes and the INCY tick.
    double freeLetters = number("FreeLetters");
    const double letterPrice = number("ExtraLetterPrice");
    if (flag("Incy")) {
        // Only the box shows zero free letters with Incy; the stored FreeLetters is left
        // unchanged.
        freeLetters = 0;
        ui->IncyCB->setChecked(true);
        // Incy orders cannot use the custom stone tick, so it is cleared and disabled.
        ui->StoneLookupCB->setChecked(false);
        ui->StoneLookupCB->setEnabled(false);
    } else {
        ui->IncyCB->setChecked(false);
    }
    setLetterCostLabel();
    showFreeLetters(freeLetters);
    // With Incy the free letter count cannot be typed.
    ui->FreeLettersEdit->setReadOnly(ui->IncyCB->isChecked());
    showLetterCost(letterPrice);
}

void TOrderForm::setExtrasFromHeader()
{
    // Whether the clean extra is ticked and what its label says both come from the stored Clean
    // flag, description and price.
    const orders::CleanDisplay clean =
        orders::cleanDisplayOnOpening(flag("Clean"), text("CleanDesc"), number("CleanExcVAT"));
    ui->CleanCB->setChecked(clean.ticked);
    ui->CleanLabel->setText(clean.label);
    ui->CleanLabel->setVisible(clean.labelVisible);

    const QString tile = text("PhotoTile");
    ui->PhotoTileLookUp->setText(tile.isEmpty() ? orders::kNoTile : tile);
    // Moves the tile list onto the order's tile, so a tile dialog opened later starts on it.
    if (!tile.isEmpty())
        dm().PhotoTilesTable->locate(QStringLiteral("Desc"), tile);
    // The address page is brought to the front on every load.
    ui->AddressPC->setCurrentIndex(0);
    // On loading the Ford rule only enables or disables the kerbs button; nothing is asked or
    // cleared.
    applyFordRule(false);
    // On opening the flower tick, caption and hint come from the FC code as stored.
    refreshFlowerContainer(true);
    const orders::TickDisplay tubs = orders::tubsDisplay(text("TubType"), text("Tub"));
    ui->TubsCB->setChecked(tubs.ticked);
    ui->TubsCB->setToolTip(tubs.hint);
    // Each extra's button badge is set from the header as it stands after loading.
    refreshDiscountBadge();
    refreshVasesBadge();
    refreshKerbsBadge();
    refreshCustomStoneBadge();
    refreshPicturesBadge();
    refreshPermitBadge();
    refreshProofsBadge();
}

// ================================================================== pricing display

orders::EditorValues TOrderForm::editorValues() const
{
    // The boxes as the user sees them; texts are passed unparsed so the pricing can refuse a box
    // that holds no number.
    orders::EditorValues v;
    v.cemeteryFee = ui->CemFeeDBEdit->text();
    v.weeksIndex = weeksIndex();
    v.freeLetters = ui->FreeLettersEdit->text();
    v.lettering = ui->LetteringLookup->currentText();
    v.inscription = ui->InscriptionEdit->toPlainText();
    v.incy = ui->IncyCB->isChecked();
    v.pictureFrame = ui->PictureFrameCB->isChecked();
    v.storage = ui->StorageCB->isChecked();
    v.clean = ui->CleanCB->isChecked();
    v.rnr = ui->RNRCB->isChecked();
    v.customStone = ui->StoneLookupCB->isChecked();
    v.photoTile = ui->PhotoTileLookUp->text();
    return v;
}

PricingDisplay TOrderForm::RecalculateOrder()
{
    // Bound boxes are committed first so the header holds what is typed before the rebuild reads
    // it.
    ui::commitEdits(this);
    const PricingDisplay d = m_pricing.recalculateOrder(editorValues());
    showPricing(d);
    return d;
}

void TOrderForm::showPricing(const PricingDisplay& d)
{
    // Refused and Failed leave every control as it was; the pricing has already told the user why.
    switch (d.outcome) {
    case PricingDisplay::Outcome::Refused:
    case PricingDisplay::Outcome::Failed:
        return;  // the pricing has said why; nothing changed
    case PricingDisplay::Outcome::MarkedForDeletion:
        // An order marked for deletion is not rebuilt; only the estimate is shown, and only while
        // the window is on screen.
        if (isVisible())
            showEstimate(d.estimate);
        return;
    case PricingDisplay::Outcome::Rebuilt:
        break;
    }
    // A rebuild may correct these boxes, so they are written back from the pricing's result.
    ui->CemFeeDBEdit->setText(d.cemeteryFeeText);
    ui->FreeLettersEdit->setText(d.freeLettersText);
    ui->FreeLettersEdit->setReadOnly(d.freeLettersReadOnly);
    ui->PhotoTileCB->setChecked(d.photoTileTicked);
    // The payments badge is updated even while hidden, as the payments window changes what it
    // shows.
    setBadge(ui->PaymentsButton, {d.payments.badge, d.payments.hint});
    // While another window stands in for this one, the inscription captions and estimate are left
    // alone.
    if (isVisible()) {
        ui->InscriptionGB->setTitle(d.inscription.groupCaption);
        ui->InscriptionEdit->setToolTip(d.inscription.memoHint);
        ui->StatusPanel1->setText(d.inscription.costPanel);
        showEstimate(d.estimate);
    }
}

void TOrderForm::showEstimate(const orders::Estimate& estimate)
{
    ui->StatusPanel2->setText(estimate.text);
}

void TOrderForm::refreshBalanceAndEstimate()
{
    // The balance is worked out before the estimate, which shows it.
    m_pricing.refreshBalance();
    showEstimate(m_pricing.refreshEstimate());
}

void TOrderForm::rebuildBalanceEstimate()
{
    const PricingDisplay d = RecalculateOrder();
    // Only a completed rebuild has a new total to take the balance and estimate from.
    if (d.outcome == PricingDisplay::Outcome::Rebuilt)
        refreshBalanceAndEstimate();
}

void TOrderForm::refreshPaymentsBadge()
{
    const orders::PaymentsBadge b = m_pricing.paymentsBadge();
    setBadge(ui->PaymentsButton, {b.badge, b.hint});
}

int TOrderForm::UpdateInscriptionCount()
{
    QString why;
    // why receives the reason a count could not be made; it is not shown here.
    const std::optional<orders::InscriptionCount> c = m_pricing.updateInscriptionCount(editorValues(), &why);
    if (!c)
        return 0;  // a box is being typed into and holds no number yet
    // While another window is shown in its place the count is only returned.
    if (isVisible()) {
        ui->InscriptionGB->setTitle(c->groupCaption);
        ui->InscriptionEdit->setToolTip(c->memoHint);
        ui->StatusPanel1->setText(c->costPanel);
        if (FormReady)  // loading shows the estimate once, at its end
            showEstimate(m_pricing.refreshEstimate());
    }
    // The number of letters charged; callers that run hidden use this instead of the captions.
    return c->charged;
}

// ================================================================== badges

void TOrderForm::refreshNotesBadge()
{
    // The stored notes are rich text; once reduced to plain text, notes of only whitespace count
    // as none.
    const bool notes = !ui::richTextToPlain(text("Notes")).trimmed().isEmpty();
    ui->OrderNotesEdit->setBadge(notes ? QStringLiteral("Notes") : QString());
    ui->OrderNotesEdit->setShadow(notes);
    if (!notes)
        ui->OrderNotesEdit->setText(QStringLiteral("Order Notes"));
}

void TOrderForm::refreshEtchingBadge()
{
    setBadge(ui->EtchingButton, orders::etchingBadge(text("Etching1Desc")));
}

void TOrderForm::refreshCatalogueBadge()
{
    ui->CatalogueButton->setBadge(orders::catalogueBadge(text("QVK")));
}

void TOrderForm::refreshCustomStoneBadge()
{
    const orders::Badge b = orders::customStoneBadge(text("Stone"));
    ui->CustomOrderButton->setBadge(b.badge);
    // With no custom stone the tooltip invites the user to the custom order system instead of
    // giving the badge's hint.
    ui->CustomOrderButton->setToolTip(b.badge.isEmpty() ? QStringLiteral("Click to use Custom Order System") : b.hint);
    // The custom stone tick is set and enabled only while the order has a custom stone, so the
    // user can only clear it.
    const bool stone = orders::hasCustomStone(text("Stone"));
    ui->StoneLookupCB->setChecked(stone);
    ui->StoneLookupCB->setEnabled(stone);
}

void TOrderForm::refreshKerbsBadge()
{
    // The badge is built from the Kerb field and the description the rebuild would write on the
    // kerb line.
    setBadge(ui->KerbsButton, orders::kerbsBadge(text("Kerb"), kerbDescription()));
}

void TOrderForm::refreshVasesBadge()
{
    setBadge(ui->VasesButton, orders::vasesBadge(orderVases()));
}

void TOrderForm::refreshDiscountBadge()
{
    ui->DiscountButton->setBadge(orders::discountBadge(number("DiscountIncVat")).badge);
}

void TOrderForm::refreshPicturesBadge()
{
    TableView& pictures = *dm().PicturesTable;
    // The pictures view is refiltered first, as the pictures dialog may have moved it.
    filterTo(pictures, orderFilter(text("OrderNo")));
    ui->PicturesButton->setBadge(orders::countBadge(pictures.recordCount()));
}

void TOrderForm::refreshSundriesBadge()
{
    TableView& sundries = *dm().SundriesTable;
    filterTo(sundries, orderFilter(text("OrderNo")));
    const int count = sundries.recordCount();
    ui->SundriesButton->setBadge(orders::countBadge(count));
    // The button is shaded only when the order has at least one sundry.
    ui->SundriesButton->setShadow(count > 0);
}

void TOrderForm::refreshFlowerContainer(bool onOpening)
{
    const orders::TickDisplay d = orders::flowerContainerDisplay(text("FC"), onOpening);
    ui->FlowerCB->setChecked(d.ticked);
    ui->FlowerCB->setText(d.caption);
    ui->FlowerCB->setToolTip(d.hint);
}

void TOrderForm::setLetterCostLabel()
{
    // With Incy every letter is charged, so the label drops "Extra".
    ui->ExLetLab->setText(ui->IncyCB->isChecked() ? QStringLiteral("Letter &Cost") : QStringLiteral("Extra Letter &Cost"));
}

// ================================================================== helpers

void TOrderForm::whileHidden(const std::function<void()>& run)
{
    // Bound boxes are committed before the window hides, so the dialog reads what the user typed.
    ui::commitEdits(this);
    // hiddenWhile takes a function returning a result; the wrapper returns 0 and the result is
    // thrown away.
    forms::hiddenWhile(*this, [&run] {
        run();
        return 0;
    });
}

bool TOrderForm::installed(bool hasLink, const QString& what, QAbstractButton* revert)
{
    // A hook that is set passes straight through; nothing is said.
    if (hasLink)
        return true;
    // Example: clicking an unticked CleanCB ticks it; without its hook revert unticks it again and
    // the user is told the dialog is not installed.
    if (revert)
        revert->setChecked(!revert->isChecked());  // the click changes nothing
    orders::sayNotInstalled(what);
    return false;
}

void TOrderForm::showLocation()
{
    // Shows the stored place, not the locations view's current row.
    ui->LocationLookupComb->setEditText(text("Location"));
}

void TOrderForm::showLetterCost(double price)
{
    // The letter cost is shown as currency; LettercostEditExit reads it back with moneyFromBox.
    ui->LettercostEdit->setText(orders::currencyText(price));
}

void TOrderForm::showFreeLetters(double freeLetters)
{
    ui->FreeLettersEdit->setText(engine::numberText(freeLetters));
}

// Read from the options at each call, unlike CurrentVatRate, which is taken once in FormShow; on
// an error the message is shown and callers stop on nullopt.
std::optional<double> TOrderForm::freshVatRate()
{
    try {
        return data::Options::readNumber(*dm().OptionsTable, data::Options::VatRateKey);
    } catch (const engine::DbError& e) {
        ui::prompts().error(title(), e.message());
        return std::nullopt;
    }
}

void TOrderForm::logChange(const QString& entry)
{
    // Logging needs the change log module; without it the entry is dropped.
    if (data::ChangeLogDM)
        data::ChangeLogDM->LogChange(entry);
}

int TOrderForm::weeksIndex() const
{
    // With no button checked the id is -1, which counts as orders::kWeeksDefault.
    const int id = m_weeks->checkedId();
    return id < 0 ? orders::kWeeksDefault : id;
}

void TOrderForm::setWeeksIndex(int index)
{
    // An index with no button leaves the group as it was; the special date picker is enabled only
    // for the special choice.
    if (QAbstractButton* b = m_weeks->button(index))
        b->setChecked(true);
    ui->SpecialDatePicker->setEnabled(index == orders::kWeeksSpecial);
}

// ================================================================== "Done" and closing

void TOrderForm::ExitButtonClick()
{
    // Moving the focus ends any edit in progress; commitEdits then writes the bound boxes to the
    // header.
    ui->ExitButton->setFocus();
    ui::commitEdits(this);
    // An order marked for deletion is not priced or saved here; FormClose deals with it.
    if (!flag("MFD")) {
        // An order that cannot be priced (a box holding no number) stays open to be put right.
        if (RecalculateOrder().outcome != PricingDisplay::Outcome::Rebuilt)
            return;
        // The task code is built from the boxes only after a completed rebuild.
        const orders::TaskCode task = m_pricing.buildTaskCode(editorValues());
        ui->PhotoTileCB->setChecked(task.photoTileChosen);
        const QString notes = text("Notes");
        writeHeader([&](TableView& h) {
            set(h, "Incy", ui->IncyCB->isChecked());
            set(h, "Task", task.code);
            // The grave and section numbers are stored upper-cased, as typed into the boxes.
            ui::setFieldText(field(h, "GraveNo"), ui->GraveNoEdit->text().toUpper());
            ui::setFieldText(field(h, "Section"), ui->SectionEdit->text().toUpper());
            // Notes that are whitespace only become null, so the notes badge shows none.
            if (ui::richTextToPlain(notes).trimmed().isEmpty())
                set(h, "Notes", QVariant());
            // Runs inside the same edit, so the grave owner is stored in this post along with the
            // other fields.
            orders::followCustomerAsGraveOwner(h);
        });
        // The inscription it had when the window opened is kept as a revision, with the
        // reason for the change.
        const QString now = text("Inscription");
        // Only an order that opened with an inscription records a revision; the first inscription
        // is not one.
        if (!LoadedInscription.isEmpty() && now != LoadedInscription) {
            // The reason is stored upper-cased, with the inscription as it was when the window
            // opened.
            const ui::InputAnswer reason = ui::prompts().inputTask(
                {.title = QStringLiteral("Enter Reason"),
                 .content = QStringLiteral("Please enter your a reason for the inscription change"),
                 .input = ui::InputKind::Text,
                 .text = QStringLiteral("Changed at customers request")});
            TableView& revisions = *dm().IncyChangesTable;
            filterTo(revisions, orderFilter(text("OrderNo")));
            revisions.insert();  // numbered and stored at once
            revisions.edit();
            set(revisions, "Reason", reason.text.toUpper());
            set(revisions, "Incy", LoadedInscription);
            revisions.post();
        }
        // An approval, or a proof still out, of the old wording no longer stands.
        if (now != LoadedInscription)
            proofs::ProofBook(dm().database()->sharedConnection(), text("OrderNo")).wordingChanged(now);
    }
    // accept reaches done(), which saves and closes.
    accept();
}

void TOrderForm::done(int result)
{
    // Accept, reject and closing the window all end in done(); m_closing makes the first call the
    // only one that runs FormClose.
    if (m_closing)
        return;
    m_closing = true;
    // A DbError is shown and the dialog still closes; any other exception clears m_closing, so a
    // later close can try again, and goes on up.
    try {
        FormClose();
        restoreCallerFilter();
    } catch (const engine::DbError& e) {
        ui::prompts().error(title(), e.message());
    } catch (...) {
        m_closing = false;
        throw;
    }
    QDialog::done(result);
}

void TOrderForm::restoreCallerFilter()
{
    TableView& h = head();
    // Nothing to restore when the caller's view was not filtered, or the header closed meanwhile.
    if (!m_callerFiltered || !h.isActive())
        return;
    const qint64 id = h.rowId();
    h.setFiltered(true);
    h.gotoRowId(id);  // when the order still passes the caller's filter
}

void TOrderForm::FormClose()
{
    TableView& h = head();
    // An order that was never loaded, or a header with no row, has nothing to save.
    if (!h.isActive() || h.isEmpty() || !m_loaded)
        return;
    ui::commitEdits(this);
    // Any pending header edit is stored before the closing questions.
    if (h.isEditing())
        h.post();
    // The lines are refiltered to the order before a possible deletion.
    filterTo(*dm().OrderLineTable, orderFilter(text("OrderNo")));
    if (!flag("MFD")) {
        // askForName may mark the order for deletion, which skips the rest of this block on the
        // next check.
        askForName();
        m_pricing.sumPayments();  // leaves the payments view on the order's payments
        // Paid in full needs a zero balance and at least one payment: a balance of 0 with no
        // payments stays unpaid.
        const bool paid = number("Balance") == 0 && dm().PaymentsTable->recordCount() > 0;
        writeHeader([&](TableView& o) {
            // The name box's text is stored, as askForName may have filled it in.
            ui::setFieldText(field(o, "Name"), ui->NameDBEdit->text());
            set(o, "PaidInFull", paid);
        });
        // Only an active order that is now paid in full is offered for completion.
        if (flag("PaidInFull") && flag("IsActive")) {
            const int answer = ui::prompts().taskDialog(
                {.title = QStringLiteral("Order ") + text("OrderNo") + QStringLiteral(" Complete?"),
                 .instruction = QStringLiteral("Mark this order as complete?"),
                 .content = QStringLiteral("If you mark this order as complete it will be removed from the job list"),
                 .footer = QStringLiteral("This option can be undon from the main screen by  clicking the '&Show only "
                                          "active orders' light, right click on the order and '&Mark as active'"),
                 .commands = {QStringLiteral("Yes, mark as complete"), QStringLiteral("No, don't mark as complete")}});
            // A memorial may not be fixed without its permit: completing is asked again then.
            if (isAnswer(answer, 0) && cemetery::goOnDespitePermit(permits(), cemetery::permitOrderOf(head()),
                                                                   cemetery::PermitCheckpoint::MarkComplete))
                writeHeader([](TableView& o) {
                    set(o, "IsActive", false);
                    set(o, "Balance", 0);
                });
        }
    }
    // Read again here because askForName, or the order's own state, may mark it for deletion;
    // deleteOrder asks a final time.
    if (flag("MFD"))
        deleteOrder();
}

void TOrderForm::askForName()
{
    QString name = ui->NameDBEdit->text();
    // The loop runs until a name is typed or the order is marked for deletion.
    while (name.isEmpty() && !flag("MFD")) {
        const ui::InputAnswer answer = ui::prompts().inputTask(
            {.title = QStringLiteral("Name can not be left blank"),
             .content = QStringLiteral("Please enter a name for this order"),
             .commands = {QStringLiteral("&Delete"), QStringLiteral("&Ok")},
             .defaultButton = ui::FirstCommand + 1,
             .input = ui::InputKind::Text});
        // Delete marks the order for deletion and ends the loop even with no name; Ok with an
        // empty text asks again.
        if (isAnswer(answer.button, 0)) {
            writeHeader([](TableView& o) { set(o, "MFD", true); });
            logChange(text("OrderNo") + QStringLiteral(" Was deleted by the user when the name was set to blank"));
        }
        name = answer.text;
    }
    // The box takes the name given, which FormClose then stores on the order.
    ui->NameDBEdit->setText(name);
}

void TOrderForm::deleteOrder()
{
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Final Deletion Warning"),
         .instruction = QStringLiteral("Delete Order"),
         .content = QStringLiteral("You are about to delete this order, all the data will be lost and you will be "
                                   "returned to the main screen."),
         .footer = QStringLiteral("This Operation Can Not Be Undone"),
         .commands = {QStringLiteral("Yes, Delete the order"), QStringLiteral("No, Leave the order as is")},
         .defaultButton = ui::FirstCommand + 1});
    // Any answer but Yes, including closing the dialog, clears MFD and keeps the order.
    if (!isAnswer(answer, 0)) {
        writeHeader([](TableView& o) { set(o, "MFD", false); });
        return;
    }
    const QString orderNo = text("OrderNo");
    const QString filter = orderFilter(orderNo);
    // The order goes with its details or not at all. Under the order's lock, and read
    // again under it, so a payment another workstation has just added goes too.
    {
        // The deletions below are made under this transaction and the order's lock on the module's
        // connection.
        engine::Transaction transaction(dm().connection());
        orders::lockOrder(dm().connection(), orderNo);
        for (TableView* v : {dm().RNRTable, dm().OrderLineTable, dm().SundriesTable, dm().AdditionsTable,
                             dm().PaymentsTable, dm().JewishTable}) {
            filterTo(*v, filter);
            // Each view is read again after the lock is taken, so rows another workstation added
            // are among those deleted.
            v->refresh();
            deleteAll(*v);
        }
        // The order's permit is removed in the same transaction.
        permits().remove(orderNo);
        // The header row goes last, after all its details.
        head().deleteRecord();
        transaction.commit();
    }
    // After the commit the views are read again so they no longer show the deleted rows.
    for (TableView* v : {&head(), dm().OrderLineTable, dm().PaymentsTable, dm().AdditionsTable, dm().SundriesTable})
        v->refresh();
}

// ================================================================== footer

void TOrderForm::ResetButtonClick()
{
    // The five option ticks are cleared on screen only; the stored fields behind them are not
    // changed here.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui->FlowerCB), static_cast<QAbstractButton*>(ui->NewFoundationCB),
                               static_cast<QAbstractButton*>(ui->IncyCB), static_cast<QAbstractButton*>(ui->NammPinningCB),
                               static_cast<QAbstractButton*>(ui->PictureFrameCB)})
        b->setChecked(false);
    setLetterCostLabel();
    ui->FreeLettersEdit->setReadOnly(false);
    // The location, section and grave boxes are cleared on screen; the header fields are cleared
    // in the write below.
    ui->LocationLookupComb->setEditText(QString());
    ui->SectionEdit->clear();
    ui->GraveNoEdit->clear();
    setWeeksIndex(orders::kWeeksDefault);
    ui->SundriesButton->setShadow(false);
    ui->OrderNotesEdit->setShadow(false);

    TableView& styles = *dm().LetteringTable;
    // The letter price is that of the "Letters" style when it is listed, else the order's current
    // ExtraLetterPrice.
    const bool haveLetters = styles.locate(QStringLiteral("Description"), QString::fromLatin1("Letters"));
    const double letterPrice = haveLetters ? field(styles, "ExcVAT").asFloat() : number("ExtraLetterPrice");
    // When the standard free letters cannot be read, the box and stored count are left as they
    // are.
    const std::optional<double> freeLetters = m_pricing.defaultFreeLetters(0);
    showLetterCost(letterPrice);
    if (freeLetters)
        showFreeLetters(*freeLetters);

    // The order and due dates restart from today.
    const QDate today = platform::Clock::today();
    // Both dates and the weeks choice are written in one post, the due date 84 days after today.
    writeHeader([&](TableView& h) {
        set(h, "Location", QVariant());
        set(h, "Section", QVariant());
        set(h, "GraveNo", QVariant());
        set(h, "OrderDate", today);
        set(h, "DueDate", today.addDays(84));
        set(h, "DateOffSet", orders::kWeeksDefault);
        set(h, "PaidInFull", false);
        set(h, "MFD", false);
        set(h, "ExtraLetterPrice", letterPrice);
        if (freeLetters)
            set(h, "FreeLetters", *freeLetters);
    });
    TableView& lines = *dm().OrderLineTable;
    filterTo(lines, orderFilter(text("OrderNo")));
    // All the order's lines are deleted; the next rebuild writes them afresh.
    deleteAll(lines);
    // The caption is shown with MFD false, as it was just stored.
    setWindowTitle(orders::editorCaption(text("OrderNo"), text("JobNo"), false));
    // The reset ends with the clear inscription step, which asks first.
    ClearButtonClick();
}

void TOrderForm::OrderNotesEditClick()
{
    ui::commitEdits(this);
    // A pending header edit is posted before the notes editor binds to the same field.
    TableView& h = head();
    if (h.isEditing())
        h.post();
    const QString orderNo = text("OrderNo");
    ui::RichTextEditorDialog notes(this);
    notes.setCaption(orders::notesCaption(orderNo));
    // The printed header carries the order's name and number; the footer carries the print date
    // and job number.
    notes.setPrintHeader({text("Name"), QStringLiteral("Order No.") + orderNo, {}});
    notes.setPrintFooter({QStringLiteral("Printed On ") + dateText(platform::Clock::today()), {},
                          QStringLiteral("Jobe No.") + text("JobNo")});
    notes.bind(&h, QStringLiteral("Notes"));
    ui::execModal(notes);
    // The editor's change is posted and the header read again, so the badge reads the stored
    // notes.
    if (h.isEditing())
        h.post();
    h.refresh();
    refreshNotesBadge();
}

void TOrderForm::SummaryButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openSummary), QStringLiteral("The order summary")))
        return;
    // Only a refusal stops; after a failed rebuild, or for an order marked for deletion, the
    // summary still opens.
    if (RecalculateOrder().outcome == PricingDisplay::Outcome::Refused)
        return;
    orders::SummaryRequest request;
    // An inscription whose cost cannot be worked out is sent as 0.
    request.inscriptionCost = m_pricing.inscriptionCost(editorValues()).value_or(0.0);
    request.extraFlowerContainer = ui->FlowerCB->isChecked();
    links.openSummary(this, request);  // over the editor
}

void TOrderForm::PrintButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openPrintWhat), QStringLiteral("The print selection")))
        return;
    // As for the summary, only a refused rebuild keeps the print selection closed.
    if (RecalculateOrder().outcome == PricingDisplay::Outcome::Refused)
        return;
    links.openPrintWhat(this);  // over the editor
}

void TOrderForm::PaymentsButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openPayments), QStringLiteral("The payments window")))
        return;
    if (RecalculateOrder().outcome == PricingDisplay::Outcome::Refused)
        return;
    // The payments window may add or remove payments, so the badge is taken again after it closes.
    whileHidden([&] { links.openPayments(this); });
    refreshPaymentsBadge();
}

void TOrderForm::DiscountButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openDiscount), QStringLiteral("The discount dialog")))
        return;
    orders::DiscountRequest request;
    // The discount dialog gets the window's VAT rate and the three stored discount amounts.
    request.currentVatRate = CurrentVatRate;
    request.incVat = number("DiscountIncVat");
    request.vat = number("DiscountVat");
    request.excVat = number("DiscountExcVat");
    whileHidden([&] { links.openDiscount(this, request); });
    // The badge is read again from the stored DiscountIncVat after the dialog.
    refreshDiscountBadge();
}

void TOrderForm::PicturesButtonClick()
{
    QString folder = platform::Paths::picturesFolder();
    // A trailing slash is dropped before the folder's existence is tested.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // An unreachable pictures folder stops the click before the hook is even checked.
    if (!QDir(folder).exists()) {
        ui::prompts().showMessage(QStringLiteral("Pictures can not be added as the folder \"")
                                  + QDir::toNativeSeparators(folder) + QStringLiteral("\" can not be reached."));
        return;
    }
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openPictures), QStringLiteral("The job pictures dialog")))
        return;
    whileHidden([&] { links.openPictures(this); });
    // The pictures view is refiltered and counted again after the dialog.
    refreshPicturesBadge();
}

void TOrderForm::PermitButtonClick()
{
    // The permit window is opened directly, without a hook, so there is no "not installed" case.
    whileHidden([this] { cemetery::openPermit(this); });
    refreshPermitBadge();
}

void TOrderForm::refreshPermitBadge()
{
    // Also raised by the header's currentChanged, so a closed or empty header is skipped.
    if (!head().isActive() || head().isEmpty())
        return;
    const cemetery::Permit permit = permits().permitOf(cemetery::permitOrderOf(head()));
    // The badge depends on today's date as well as on the permit.
    ui->PermitButton->setBadge(cemetery::permitBadge(permit, platform::Clock::today()));
}

// The proofs of the inscription: the latest one's number and status, "superseded" when the
// approval in force shows other wording than the inscription now reads.
void TOrderForm::refreshProofsBadge()
{
    const proofs::ProofBook book(dm().database()->sharedConnection(), text("OrderNo"));
    // The badge compares the approval in force with the inscription as stored now.
    ui->ProofsButton->setBadge(proofs::badgeText(book.proofs(), text("Inscription")));
}

void TOrderForm::ProofsButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openProofs), QStringLiteral("The inscription proofs window")))
        return;
    // Committed first so the proof request carries the inscription as typed.
    ui::commitEdits(this);
    // The head and base sizes are sent only for catalogue orders; others send empty strings.
    const proofs::ProofRequest request{text("OrderNo"), text("Name"), text("Inscription"), text("Lettering"),
                                       orders::isCatalogueOrder(text("QVK")) ? text("QVKHeadSize") : QString(),
                                       orders::isCatalogueOrder(text("QVK")) ? text("QVKBaseSize") : QString()};
    whileHidden([&] { links.openProofs(this, request); });
    // The proofs badge is rebuilt from the proof book after the window closes.
    refreshProofsBadge();
}

void TOrderForm::CopyJobNumberClick()
{
    const QString jobNo = text("JobNo");
    // The job number goes to the system clipboard, and a message says so.
    QApplication::clipboard()->setText(jobNo);
    ui::prompts().showMessage(orders::jobNumberCopiedMessage(jobNo));
}

void TOrderForm::StatusBarDblClick()
{
    // Repricing on demand; the result and its display are left to RecalculateOrder.
    RecalculateOrder();
}

void TOrderForm::AdminShortcut()
{
    const ui::InputAnswer pin = ui::prompts().inputTask({.title = QStringLiteral("Enter Pin"),
                                                         .content = QStringLiteral("Please enter your Personal "
                                                                                   "Identification Number"),
                                                         .input = ui::InputKind::Text,
                                                         .text = QString(),
                                                         .masked = true});
    // Any answer but Ok ends the shortcut without checking the PIN.
    if (pin.button != QMessageBox::Ok)
        return;
    // The PIN is checked against the options view before the administration form is looked for.
    if (!orders::AdminPin::check(*dm().OptionsTable, pin.text)) {
        ui::prompts().error(title(), QStringLiteral("The PIN is not correct."));
        return;
    }
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openAdministration), QStringLiteral("The administration form")))
        return;
    // The order is priced before the form opens and again after it, as the form may change what
    // the price rests on.
    RecalculateOrder();
    whileHidden([&] { links.openAdministration(this); });
    // The form may have marked the order for deletion.
    setWindowTitle(orders::editorCaption(text("OrderNo"), text("JobNo"), flag("MFD")));
    RecalculateOrder();
}

// ================================================================== stone, design and lettering

void TOrderForm::InscriptionGroupToggled(bool editable)
{
    // Set while the order loads, the box says nothing and leaves the focus on the name.
    if (!FormReady)
        return;
    // Ticking opens the inscription for editing and moves the focus into it; unticking puts the
    // focus back on the name.
    if (editable) {
        ui::prompts().showMessage(QStringLiteral("The Inscription CAN be edited") + QLatin1Char('\n')
                                  + QStringLiteral("click on it to change the inscription"));
        ui->InscriptionEdit->setFocus();
    } else {
        ui::prompts().showMessage(QStringLiteral("The Inscription can NOT be edited"));
        ui->NameDBEdit->setFocus();
    }
}

void TOrderForm::NameDBEditExit(bool byKeyboard)
{
    // Leaving the name brings the address page to the front; going on by keyboard lands in
    // the address (a click elsewhere keeps the focus where the user clicked). A click into the
    // grave owner's page keeps that page in front, under the user's mouse.
    if (!byKeyboard && ui->GraveOwnerTab->isAncestorOf(QApplication::focusWidget()))
        return;
    // The address page comes to the front whether the name was left by keyboard or by mouse.
    ui->AddressPC->setCurrentIndex(0);
    if (byKeyboard)
        ui->AddressEdit->setFocus(Qt::TabFocusReason);
}

void TOrderForm::InscriptionEditExit()
{
    // Once closing has begun the focus leaving the box as the window goes does not start a
    // rebuild.
    if (FormReady && !m_closing)
        RecalculateOrder();
}

void TOrderForm::FreeLettersEditExit()
{
    // A read-only box (Incy) and loading both skip the check.
    if (ui->FreeLettersEdit->isReadOnly() || !FormReady)
        return;
    const QString typed = ui->FreeLettersEdit->text();
    const std::optional<int> free = orders::freeLettersFromText(typed);
    // Example: "ten" is refused, the message shows the text, and the box goes back to the stored
    // count.
    if (!free) {
        ui::prompts().error(title(), orders::notANumberMessage(QStringLiteral("Free Letters"), typed, true));
        showFreeLetters(number("FreeLetters"));
        UpdateInscriptionCount();
        return;
    }
    // A null FreeLetters is written even when the typed number matches what number() reads for it,
    // so the field ends up holding a value.
    if (number("FreeLetters") != *free || field(head(), "FreeLetters").isNull())
        writeHeader([&](TableView& h) { set(h, "FreeLetters", *free); });
    UpdateInscriptionCount();
    showEstimate(m_pricing.refreshEstimate());
}

void TOrderForm::LettercostEditExit()
{
    if (!FormReady)
        return;
    const QString typed = ui->LettercostEdit->text();
    const std::optional<double> price = orders::moneyFromBox(typed);
    if (!price) {
        ui::prompts().error(title(), orders::notANumberMessage(QStringLiteral("Letter Cost"), typed, false));
        showLetterCost(number("ExtraLetterPrice"));
        UpdateInscriptionCount();
        return;
    }
    // The price is stored only when it differs; either way the box is rewritten in currency form.
    if (number("ExtraLetterPrice") != *price)
        writeHeader([&](TableView& h) { set(h, "ExtraLetterPrice", *price); });
    showLetterCost(*price);
    UpdateInscriptionCount();
}

void TOrderForm::LetteringLookupChange()
{
    if (!FormReady)
        return;
    const QString style = ui->LetteringLookup->currentText();
    // The stored style again: nothing to write.
    if (style == text("Lettering"))
        return;
    TableView& styles = *dm().LetteringTable;
    double price = 0;
    // A listed style brings its own ExcVAT price; locate also moves the lettering view onto it.
    if (styles.locate(QStringLiteral("Description"), style)) {
        price = field(styles, "ExcVAT").asFloat();
    } else {
        // A style not in the list is priced by what the letter-cost box holds.
        const std::optional<double> typed = orders::moneyFromBox(ui->LettercostEdit->text());
        // A style not in the list with no usable letter cost is refused, and the box goes back to
        // the stored style.
        if (!typed) {
            ui::prompts().error(title(),
                                orders::notANumberMessage(QStringLiteral("Letter Cost"), ui->LettercostEdit->text(), false));
            ui->LetteringLookup->setEditText(text("Lettering"));
            return;
        }
        price = *typed;
    }
    // Style and price are stored in one post.
    writeHeader([&](TableView& h) {
        set(h, "Lettering", style);
        set(h, "ExtraLetterPrice", price);
    });
    // The header is read again after the post before the count is worked out.
    head().refresh();
    showLetterCost(price);
    UpdateInscriptionCount();
}

void TOrderForm::LetteringLookupExit()
{
    if (!FormReady)
        return;
    const QString style = ui->LetteringLookup->currentText();
    // Change has normally stored the style already, so this returns in that case.
    if (text("Lettering") == style)
        return;
    TableView& styles = *dm().LetteringTable;
    // Only a listed style brings a price; a typed style keeps the one Change stored.
    if (!styles.locate(QStringLiteral("Description"), style))
        return;
    const double price = field(styles, "ExcVAT").asFloat();
    writeHeader([&](TableView& h) { set(h, "ExtraLetterPrice", price); });
    head().refresh();
    showLetterCost(price);
}

void TOrderForm::IncyCBClick(bool ticked)
{
    // The standard count is read first: when it cannot be read the tick is undone and nothing is
    // stored.
    const std::optional<double> standard = m_pricing.defaultFreeLetters(0);
    if (!standard) {
        ui->IncyCB->setChecked(!ticked);  // the setting is unusable and was reported
        return;
    }
    // 1.
    const QString noted = engine::numberText(number("FreeLetters"));
    // 2.
    if (ticked) {
        // Ticking shows and stores zero free letters and locks the box; unticking only unlocks it.
        showFreeLetters(0);
        writeHeader([](TableView& h) { set(h, "FreeLetters", 0); });
        ui->FreeLettersEdit->setReadOnly(true);
    } else {
        ui->FreeLettersEdit->setReadOnly(false);
    }
    // A zero count is set back to the standard one; ticking always leads here, so e.g. with 30
    // stored and a standard of 20, 0 is written, then 20 is written and shown in the locked box.
    if (number("FreeLetters") == 0) {
        // The standard is read again rather than reusing the value read at the top.
        const std::optional<double> free = m_pricing.defaultFreeLetters(0);
        if (free) {
            writeHeader([&](TableView& h) { set(h, "FreeLetters", *free); });
            showFreeLetters(*free);
        }
    }
    // 3.
    if (noted != engine::numberText(*standard) && noted != QLatin1String("0"))
        ui::prompts().taskDialog(
            {.title = QStringLiteral("Free letters set to Zero"),
             .instruction = QStringLiteral("Inscription Only"),
             .content = QStringLiteral("You have selected Incription Only, this sets the free letters to Zero, and you "
                                       "were using a custom number of free letters if you need to change back from "
                                       "Inscription Only you will have to re-enter the custom number of letters in the "
                                       "Free &Letters box."),
             .footer = QStringLiteral("The action can only be manually undone"),
             .commands = {QStringLiteral("&Ok, I will")}});
    // 4.
    writeHeader([&](TableView& h) { set(h, "Incy", ticked); });
    // 5.
    setLetterCostLabel();
    // Incy orders cannot use the custom stone tick; unticking Incy does not enable it again,
    // refreshCustomStoneBadge does that.
    if (ticked) {
        ui->StoneLookupCB->setChecked(false);
        ui->StoneLookupCB->setEnabled(false);
    }
    // 6.
    rebuildBalanceEstimate();
}

void TOrderForm::clearInscription(bool clear, bool resetFreeLetters)
{
    // The standard count is read only when asked for; when it cannot be read the stored count is
    // kept.
    std::optional<double> free;
    if (resetFreeLetters)
        free = m_pricing.defaultFreeLetters(0);
    // Clearing and resetting are stored in a single post, even when neither applies.
    writeHeader([&](TableView& h) {
        if (clear)
            set(h, "Inscription", QVariant());
        if (free)
            set(h, "FreeLetters", *free);
    });
    // The box is cleared after the store so the text and the stored field agree.
    if (clear)
        ui->InscriptionEdit->clear();
    if (free)
        showFreeLetters(*free);
    // The count and cost are worked out again from the cleared boxes.
    UpdateInscriptionCount();
}

void TOrderForm::ClearButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    // Without the clear-inscription hook a Yes clears the inscription and keeps the free letters.
    if (!links.openClearInscription) {
        // Until the clear-inscription dialog is part of the program, a plain question.
        if (ui::prompts().question(QStringLiteral("Clear Inscription"),
                                   QStringLiteral("Do you want to clear the inscription and start again?"))
            == QMessageBox::Yes)
            clearInscription(true, false);
        return;
    }
    orders::ClearInscriptionChoice choice;
    // The dialog's choice comes back through the hidden run; a cancelled choice changes nothing.
    whileHidden([&] { choice = links.openClearInscription(this); });
    if (!choice.cancelled)
        clearInscription(choice.clearInscription, choice.resetFreeLetters);
}

void TOrderForm::RevisionsButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openRevisions), QStringLiteral("The inscription revisions viewer")))
        return;
    // The revisions viewer only reads, so no badge or price is refreshed afterwards.
    whileHidden([&] { links.openRevisions(this); });
}

void TOrderForm::CustomOrderButtonClick()
{
    // 1 and 2.
    const bool catalogue = orders::isCatalogueOrder(text("QVK"));
    TableView& stones = *dm().StonesTable;
    // The stones view's filter text is kept and filtering switched off, so inactive stones can be
    // found too.
    const QString stoneFilter = stones.filter();
    stones.setFiltered(false);
    const QString stone = text("Stone");
    bool inactive = false;
    if (orders::hasCustomStone(stone)) {
        // A stone that is not found even unfiltered is offered for removal only.
        if (!stones.locate(QStringLiteral("Description"), stone)) {
            // 5. The stone is no longer in the stock list: it can only be taken off.
            stones.setFiltered(true);
            const int answer = ui::prompts().taskDialog(
                {.title = QStringLiteral("Custom Stone Not Found"),
                 .instruction = QStringLiteral("Remove?"),
                 .content = QStringLiteral("As '") + stone + QStringLiteral("'\nhas been removed or changed in the stones "
                                                                          "table\nyou can no longer change this item.\n\n"
                                                                          "You can however remove it from the order.\n"
                                                                          "Once removed from the order you will ba able "
                                                                          "to add another stone from the custom list"),
                 .footer = QStringLiteral("Once removed you will not be able to undo this action"),
                 .commands = {QStringLiteral("&Yes, Remove the custom stone"), QStringLiteral("&No, Leave it on the order")},
                 .defaultButton = ui::FirstCommand + 1});
            if (isAnswer(answer, 0)) {
                // Removal stores the "NONE" marker and a zero price in one post.
                writeHeader([](TableView& h) {
                    set(h, "Stone", kNone);
                    set(h, "StoneExcVat", 0);
                });
                refreshCustomStoneBadge();
            }
            return;
        }
        // A stone found but inactive is shown with all stones in the dialog, so it can still be
        // seen.
        inactive = !field(stones, "Active").asBoolean();
    }
    // Filtering is back on before the catalogue check and the dialog.
    stones.setFiltered(true);
    // 3.
    if (catalogue) {
        ui::prompts().showMessage(QStringLiteral("You can not use custom stone options on catalogue orders"));
        return;
    }
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openCustomStone), QStringLiteral("The custom stone dialog")))
        return;
    // 4.
    const std::optional<double> rate = freshVatRate();
    if (!rate)
        return;
    whileHidden([&] {
        // Unfiltered while the dialog is open, so the inactive stone on the order appears in its
        // list.
        if (inactive) {
            stones.setFiltered(false);
            ui::prompts().showMessage(QStringLiteral("Showing all stones as \"") + stone
                                      + QStringLiteral("\" has been set to inactive."));
        } else {
            // Active stones only: the view's own filter, which keeps other stock out.
            filterTo(stones, stoneFilter);
        }
        links.openCustomStone(this, stone, *rate);
    });
    // The stones view returns to its own filter after the dialog, either way.
    filterTo(stones, stoneFilter);
    // The dialog may change the stone and its price, so the balance and estimate are taken again.
    refreshBalanceAndEstimate();
    refreshCustomStoneBadge();
}

void TOrderForm::CatalogueButtonClick()
{
    // A custom stone or custom design on the order excludes the catalogue.
    if (orders::hasCustomStone(text("Stone")) || orders::hasCustomStone(text("StoneDesign"))) {
        ui::prompts().showMessage(QStringLiteral("Catalogue system can not be used with custom order"));
        return;
    }
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openCatalogue), QStringLiteral("The catalogue order dialog")))
        return;
    const std::optional<double> rate = freshVatRate();
    if (!rate)
        return;
    // An order already in the catalogue opens for editing rather than as a new choice.
    const bool editing = orders::isCatalogueOrder(text("QVK"));
    // When editing, the colour list is moved onto the order's QVK colour before the dialog opens.
    if (editing && data::CatDM)
        data::CatDM->QVKColourTable->locate(QStringLiteral("Colour"), text("QVKColour"));
    whileHidden([&] { links.openCatalogue(this, editing, *rate); });
    refreshCatalogueBadge();
}

void TOrderForm::EtchingButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openEtching), QStringLiteral("The etching dialog")))
        return;
    const std::optional<double> rate = freshVatRate();
    if (!rate)
        return;
    // The etching dialog gets a rate read fresh from the options; its badge follows Etching1Desc
    // afterwards.
    whileHidden([&] { links.openEtching(this, *rate); });
    refreshEtchingBadge();
}

// ================================================================== order options

void TOrderForm::FlowerCBClick(bool)
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    // The FlowerCB is passed as revert, so without the hook the click is undone.
    if (!installed(bool(links.openFlowerContainer), QStringLiteral("The flower container dialog"), ui->FlowerCB))
        return;
    // The tick itself follows the code the dialog leaves on the order.
    rebuildBalanceEstimate();
    whileHidden([&] { links.openFlowerContainer(this); });
    // After the dialog, the tick, caption and hint follow the FC code as stored.
    refreshFlowerContainer(false);
}

void TOrderForm::NewFoundationCBClick(bool ticked)
{
    const QString orderNo = text("OrderNo");
    // Ticking an order already flagged NewFoundation only logs; nothing is stored.
    if (ticked) {
        logChange(orderNo + QStringLiteral(" New Foundation was clicked to add"));
        if (!flag("NewFoundation")) {
            // Without a readable VAT rate the tick is undone and nothing is stored.
            const std::optional<double> rate = freshVatRate();
            if (!rate) {
                ui->NewFoundationCB->setChecked(false);
                return;
            }
            // The foundation's price comes from m_pricing's extras prices, stored with the rate
            // read just above.
            writeHeader([&](TableView& h) {
                set(h, "NewFoundation", true);
                set(h, "NFExcVat", m_pricing.extrasPrice(2));
                set(h, "NFVatRate", *rate);
            });
        }
    } else {
        // Unticking clears the flag, price and rate.
        writeHeader([](TableView& h) {
            set(h, "NewFoundation", false);
            set(h, "NFExcVat", 0);
            set(h, "NFVatRate", 0);
        });
        TableView& lines = *dm().OrderLineTable;
        filterTo(lines, orderFilter(orderNo));
        // Walked from the last row back, so a deletion never shifts a row not yet visited.
        for (int row = lines.recordCount() - 1; row >= 0; --row) {
            lines.moveTo(row);
            // Every line whose description starts "New Foundation" is deleted.
            if (field(lines, "Description").asString().startsWith(QLatin1String("New Foundation")))
                lines.deleteRecord();
        }
        logChange(orderNo + QStringLiteral(" New Foundation was clicked to remove"));
        ui::prompts().showMessage(QStringLiteral("The Check from New Foundation was removed ") + QLatin1Char('\n')
                                  + QStringLiteral("Change was made by user"));
    }
    // The order is rebuilt, then its balance and estimate, in both cases.
    rebuildBalanceEstimate();
}

void TOrderForm::NammPinningCBClick(bool ticked)
{
    // The rebuild runs with the pinning as it was; the next one adds or drops it.
    rebuildBalanceEstimate();
    const QString orderNo = text("OrderNo");
    std::optional<double> rate;
    if (ticked) {
        rate = freshVatRate();
        // Without a readable VAT rate the tick is undone; the rebuild above has already run.
        if (!rate) {
            ui->NammPinningCB->setChecked(false);
            return;
        }
        logChange(orderNo + QStringLiteral(" Namm pinings was clicked to add"));
    } else {
        logChange(orderNo + QStringLiteral(" Namm pinings was clicked to remove"));
        ui::prompts().showMessage(QStringLiteral("The Check from Namm Pinning was removed ") + QLatin1Char('\n')
                                  + QStringLiteral("by default this removes Ground Anchor") + QLatin1Char('\n')
                                  + QStringLiteral("Change was made by user"));
    }
    // The ground anchor flag, price and rate are stored after the rebuild, so the next rebuild
    // prices them.
    writeHeader([&](TableView& h) {
        set(h, "GroundAnchor", ticked);
        set(h, "GAExcVat", ticked ? m_pricing.extrasPrice(3) : 0.0);
        set(h, "GAVatRate", ticked ? *rate : 0.0);
    });
}

void TOrderForm::PictureFrameCBClick(bool)
{
    // The rebuild reads the picture frame tick from editorValues; nothing else is stored here.
    rebuildBalanceEstimate();
}

void TOrderForm::StorageCBClick(bool)
{
    // As with the picture frame, the storage tick reaches the price only through editorValues.
    rebuildBalanceEstimate();
}

void TOrderForm::CleanCBClick(bool)
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openCleaning), QStringLiteral("The cleaning dialog"), ui->CleanCB))
        return;
    // Without a readable rate the tick goes back to the stored Clean flag.
    const std::optional<double> rate = freshVatRate();
    if (!rate) {
        ui->CleanCB->setChecked(flag("Clean"));
        return;
    }
    whileHidden([&] { links.openCleaning(this, *rate); });
    // After the dialog the display follows the stored description and IncVAT price, and the Clean
    // flag is stored to match the tick.
    const orders::CleanDisplay d = orders::cleanDisplayAfterDialog(text("CleanDesc"), number("CleanIncVAT"));
    ui->CleanLabel->setText(d.label);
    ui->CleanLabel->setVisible(d.labelVisible);
    ui->CleanCB->setChecked(d.ticked);
    writeHeader([&](TableView& h) { set(h, "Clean", d.ticked); });
}

void TOrderForm::RNRCBClick(bool)
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openRemoveAndRestore), QStringLiteral("The R&R dialog"), ui->RNRCB))
        return;
    const std::optional<double> rate = freshVatRate();
    if (!rate) {
        // Without a readable rate the tick goes back to the stored R&R flags.
        ui->RNRCB->setChecked(flag("RNR") || flag("RNRKerb"));
        return;
    }
    whileHidden([&] { links.openRemoveAndRestore(this, *rate); });
    // Either stored flag, RNR or RNRKerb, ticks the box after the dialog.
    ui->RNRCB->setChecked(flag("RNR") || flag("RNRKerb"));
    // A single rebuild follows the R&R dialog; the balance and estimate are not refreshed here.
    RecalculateOrder();
}

void TOrderForm::TubsCBClick(bool)
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openTubs), QStringLiteral("The tubs dialog"), ui->TubsCB))
        return;
    // As with the flower container, the rebuild runs before the dialog.
    rebuildBalanceEstimate();
    whileHidden([&] { links.openTubs(this); });
    // The tick, hint and price label follow the stored tub fields after the dialog.
    const orders::TickDisplay d = orders::tubsDisplay(text("TubType"), text("Tub"));
    ui->TubsCB->setChecked(d.ticked);
    ui->TubsCB->setToolTip(d.hint);
    ui->TubPriceLabel->setText(orders::currencyText(number("TubPriceExcVAT")));
    ui->TubPriceLabel->setVisible(d.ticked);
}

void TOrderForm::PhotoTileCBClick(bool ticked)
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openPhotoTile), QStringLiteral("The photo tile dialog"), ui->PhotoTileCB))
        return;
    TableView& tiles = *dm().PhotoTilesTable;
    QString old;
    // Ticking moves the tile list to the order's tile, or to its first tile when the order's tile
    // is not listed.
    if (ticked) {
        old = text("PhotoTile");
        if (!tiles.locate(QStringLiteral("Desc"), old))
            tiles.first();
    }
    const QString caption = ticked ? QStringLiteral("Add Photo Tile to order") : QStringLiteral("View/Change Photo Tile on order");
    whileHidden([&] { links.openPhotoTile(this, caption); });
    // The choice is the tile list's current row after the dialog, or orders::kNoTile when the list
    // is empty.
    const QString choice = tiles.isEmpty() ? orders::kNoTile : field(tiles, "Desc").asString();
    // When unticking, old stays empty, so whatever the list holds after the dialog is written.
    if (choice != old) {
        writeHeader([&](TableView& h) {
            set(h, "IsPhotoTile", true);
            set(h, "PhotoTile", choice);
            set(h, "PTExcVAT", tiles.isEmpty() ? 0.0 : field(tiles, "ExcVat").asFloat());
            set(h, "PTVAT", tiles.isEmpty() ? 0.0 : field(tiles, "VAT").asFloat());
            set(h, "PTIncVAT", tiles.isEmpty() ? 0.0 : field(tiles, "IncVat").asFloat());
        });
        // The change is logged under the order number read when the window opened.
        logChange(LoadedOrderNo + QStringLiteral(" Photo Tile was changed from") + old + QStringLiteral(" to ") + choice);
    }
    // The tick and tooltip follow the choice, so kNoTile leaves the box unticked.
    ui->PhotoTileLookUp->setText(choice);
    const bool tile = choice != orders::kNoTile;
    ui->PhotoTileCB->setChecked(tile);
    ui->PhotoTileCB->setToolTip(tile ? choice : orders::kNoTile);
}

void TOrderForm::KerbsButtonClick()
{
    // Kerbs need a name on the order first; the focus goes back to the name.
    if (ui->NameDBEdit->text().isEmpty()) {
        ui::prompts().showMessage(QStringLiteral("Please enter a name for this order before editing Kerbs"));
        ui->NameDBEdit->setFocus();
        return;
    }
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openKerbs), QStringLiteral("The kerbs dialog")))
        return;
    whileHidden([&] { links.openKerbs(this); });
    refreshKerbsBadge();
}

void TOrderForm::VasesButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openVases), QStringLiteral("The vase dialog")))
        return;
    // The vase dialog gets the order number and the rate taken when the window opened, not a fresh
    // one.
    whileHidden([&] { links.openVases(this, text("OrderNo"), CurrentVatRate); });
    refreshVasesBadge();
}

void TOrderForm::SundriesButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openSundries), QStringLiteral("The sundries list")))
        return;
    whileHidden([&] { links.openSundries(this); });
    // Sundries reach the price, so the order is rebuilt before the badge is counted again.
    rebuildBalanceEstimate();
    refreshSundriesBadge();
}

void TOrderForm::JewishButtonClick()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    if (!installed(bool(links.openPriorityJob), QStringLiteral("The priority job dialog")))
        return;
    // Only an order not yet flagged is asked; a Yes stores the flag before the dialog.
    if (!flag("IsJewish")) {
        const int answer = ui::prompts().taskDialog(
            {.title = QStringLiteral("Urgent Jewish Job"),
             .instruction = QStringLiteral("Mark as Jewish?"),
             .footer = QStringLiteral("This action can be undone on the Jewish Job form"),
             .icon = ui::Icon::Question,
             .commands = {QStringLiteral("&Yes, Mark as Jewish"), QStringLiteral("&No, not now")}});
        if (isAnswer(answer, 0))
            writeHeader([](TableView& h) { set(h, "IsJewish", true); });
    }
    TableView& jewish = *dm().JewishTable;
    filterTo(jewish, orderFilter(text("OrderNo")));
    // A Jewish row is created whenever the order has none, whatever the answer above.
    if (jewish.isEmpty())
        jewish.append();  // filled from the order and stored at once
    // Posted before the dialog, so the dialog sees the row stored.
    if (jewish.isEditing())
        jewish.post();
    whileHidden([&] { links.openPriorityJob(this); });
    // Refiltered after the dialog, which may have deleted the row or moved the view.
    filterTo(jewish, orderFilter(text("OrderNo")));
    // With no row left the order's due date and place stay as they were.
    if (jewish.isEmpty())
        return;
    const QDate due = field(jewish, "DueDate").asDate();
    const QString place = field(jewish, "Location").asString();
    writeHeader([&](TableView& h) {
        set(h, "DueDate", due);
        // The place is stored only when it differs, and the locations view is moved onto it.
        if (place != field(h, "Location").asString()) {
            set(h, "Location", place);
            dm().LocationsTable->locate(QStringLiteral("PlaceName"), place);
        }
    });
    showLocation();
    // The dialog sets the place's fee: the box the rebuild reads shows it.
    ui->CemFeeDBEdit->setText(feeText(number("CemFee")));
}

// ================================================================== customer, placement, due date

void TOrderForm::ContactButtonClick()
{
    // Committed first, so the order side holds the name and address as typed.
    ui::commitEdits(this);
    TableView& c = *dm().ClientTable;
    TableView& h = head();
    // orderToContact writes the order's contact fields to the client view's current row and posts
    // it.
    auto orderToContact = [&] {
        if (!c.isEditing())
            c.edit();
        set(c, "Name", field(h, "Name").asString());
        set(c, "Adddress", field(h, "Address").value());
        set(c, "PostCode", field(h, "PostCode").asString());
        set(c, "ContactNos", field(h, "ContactNos").value());
        set(c, "Email", field(h, "Email").asString());
        c.post();
    };
    // contactToOrder copies the same fields the other way in one header post.
    auto contactToOrder = [&] {
        writeHeader([&](TableView& o) {
            set(o, "Name", field(c, "Name").asString());
            set(o, "Address", field(c, "Adddress").value());
            set(o, "PostCode", field(c, "PostCode").asString());
            set(o, "ContactNos", field(c, "ContactNos").value());
            set(o, "Email", field(c, "Email").asString());
        });
    };
    // Marks the order as linked for this window: the button edits from now on.
    auto linked = [this] {
        NoContact = false;
        ui->ContactButton->setText(QStringLiteral("&Edit"));
    };

    if (NoContact) {
        const QString name = ui->NameDBEdit->text();
        // A new contact is inserted only when no client has the typed name.
        if (!c.locate(QStringLiteral("Name"), name)) {
            c.insert();  // numbered and stored at once
            orderToContact();
            linked();
            // The new contact's CustomerID is stored on the order, which links them.
            const QString customerId = field(c, "CustomerID").asString();
            writeHeader([&](TableView& o) { set(o, "ClientID", customerId); });
        } else if (field(c, "PostCode").asString() == ui->PostCodeEdit->text()) {
            const int exists = ui::prompts().taskDialog(
                {.title = QStringLiteral("Client Already Exsists"),
                 .instruction = QStringLiteral("This Name Already exsists"),
                 .footer = QStringLiteral("A client with the same name and postcode is already in the database"),
                 .commands = {QStringLiteral("&Ok, I'll look into it"), QStringLiteral("&Switch to Edit mode")}});
            if (isAnswer(exists, 1))
                linked();  // for this window only: the order's ClientID stays as it is
            const int import = ui::prompts().taskDialog(
                {.title = QStringLiteral("Import Exisiting Details"),
                 .instruction = QStringLiteral("Over right order details with exisiting details?"),
                 .footer = QStringLiteral("You will not be able to undo this"),
                 .commands = {QStringLiteral("&Yes, import the exsisting details"),
                              QStringLiteral("&No, leave the details alone")},
                 .defaultButton = ui::FirstCommand + 1});
            // Importing overwrites the order's contact fields with the stored client's.
            if (isAnswer(import, 0))
                contactToOrder();
        }
    } else {
        const int answer = ui::prompts().taskDialog(
            {.title = QStringLiteral("Export Order Details"),
             .instruction = QStringLiteral("Update contact details?"),
             .content = QStringLiteral("Use the details on this order to update the contact details"),
             .footer = QStringLiteral("You will not be able to undo this operation"),
             .commands = {QStringLiteral("&Yes, update the exsisting details"),
                          QStringLiteral("Y&es, update and also launch the editor"),
                          QStringLiteral("&No, let me edit the stored details")},
             .defaultButton = ui::FirstCommand + 2});
        // Both Yes answers copy the order's details to the contact; the second then opens the
        // contact editor.
        if (isAnswer(answer, 0) || isAnswer(answer, 1)) {
            orderToContact();
            linked();
            if (isAnswer(answer, 1)) {
                // The client view is read again before the editor opens on it.
                c.refresh();
                whileHidden([this] { contacts::editContact(this); });
            }
        } else if (isAnswer(answer, 2)) {
            // The third answer opens the editor on the stored contact first, then offers to copy
            // the edited details to the order.
            whileHidden([this] { contacts::editContact(this); });
            const int import = ui::prompts().taskDialog(
                {.title = QStringLiteral("Import Exisiting Details"),
                 .instruction = QStringLiteral("Update contact details?"),
                 .content = QStringLiteral("Use the newly edited details to update this order."),
                 .footer = QStringLiteral("You will not be able to undo this operation"),
                 .commands = {QStringLiteral("&Yes, update the details"), QStringLiteral("&No, leave the details alone")},
                 .defaultButton = ui::FirstCommand + 1});
            if (isAnswer(import, 0))
                contactToOrder();
        }
    }
    // Both views are read again so the window and later lookups see the stored state.
    c.refresh();
    h.refresh();
}

void TOrderForm::LocationLookupCombChange()
{
    // Loading and a locked box both ignore the change.
    if (!FormReady || ui->LocationLookupComb->isReadOnly())
        return;
    const QString place = ui->LocationLookupComb->currentText();
    // The stored place again: nothing to write and no Ford question.
    if (place == text("Location"))
        return;
    TableView& locations = *dm().LocationsTable;
    // A listed place brings its cemetery fee and abbreviation, stored with it in one post.
    if (locations.locate(QStringLiteral("PlaceName"), place)) {
        const double fee = field(locations, "CemFee").asFloat();
        const QString abbreviation = field(locations, "PlaceAbv").asString();
        writeHeader([&](TableView& h) {
            set(h, "Location", place);
            set(h, "CemFee", fee);
            set(h, "LocationABV", abbreviation);
        });
        ui->CemFeeDBEdit->setText(feeText(fee));
    } else {
        // An unlisted place is stored alone, null when empty; the fee and abbreviation stay as
        // they were.
        writeHeader([&](TableView& h) { set(h, "Location", place.isEmpty() ? QVariant() : QVariant(place)); });
        ui->CemFeeDBEdit->setText(feeText(number("CemFee")));
    }
    // Every stored place goes through the Ford rule, which may ask to remove the kerb.
    applyFordRule(true);
}

void TOrderForm::applyFordRule(bool ask)
{
    // When asking, the rule looks at the box's text; on loading, at the stored place.
    const QString place = ask ? ui->LocationLookupComb->currentText() : text("Location");
    // Outside Ford the kerbs button is always enabled.
    if (!orders::isFordLocation(place)) {
        ui->KerbsButton->setEnabled(true);
        return;
    }
    // At Ford without a kerb the button is disabled, so none can be added.
    if (!orders::hasKerb(text("Kerb"))) {
        ui->KerbsButton->setEnabled(false);
        return;
    }
    ui->KerbsButton->setEnabled(true);
    // On loading an existing kerb at Ford is left alone; only a change of place asks.
    if (!ask)
        return;
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Kerbs Not Allowd at Ford"),
         .instruction = QStringLiteral("Remove Kerb?"),
         .content = QStringLiteral("Remove Kerb for Ford"),
         .footer = QStringLiteral("You will not be able to undo this operation"),
         .commands = {QStringLiteral("&Yes, remove the Kerb details"), QStringLiteral("&No, I'll choose a different location")},
         .defaultButton = ui::FirstCommand + 1});
    if (isAnswer(answer, 0)) {
        // Removing the kerb also clears its colour, foot stone, pebble chip, tub and flower
        // container, with all their prices, in one post.
        writeHeader([](TableView& h) {
            set(h, "Kerb", kNone);
            for (const char* f : {"KerbPriceExcVAT", "KerbPriceVAT", "KerbPriceIncVAT", "KerbColourPriceExcVAT",
                                  "KerbColourPriceVAT", "KerbColourPriceIncVAT", "FootStonePriceExcVAT",
                                  "FootStonePriceVAT", "FootStonePriceIncVAT", "PebChipQty"})
                set(h, f, 0);
            set(h, "KerbColour", QVariant());
            set(h, "FootStone", QVariant());
            set(h, "PebChip", kNone);
            set(h, "PebChipColour", kNone);
            set(h, "TubType", kNone);
            set(h, "Tub", QVariant());
            set(h, "FC", QStringLiteral("NON"));
        });
        // The kerbs button, badge, flower tick and tub tick are all set from the cleared fields.
        ui->KerbsButton->setEnabled(false);
        refreshKerbsBadge();
        refreshFlowerContainer(false);
        const orders::TickDisplay tubs = orders::tubsDisplay(text("TubType"), text("Tub"));
        ui->TubsCB->setChecked(tubs.ticked);
        ui->TubsCB->setToolTip(tubs.hint);
        ui->TubPriceLabel->setVisible(false);
    } else {
        // Keeping the kerb clears the place and its abbreviation instead, and sends the user back
        // to the box.
        writeHeader([](TableView& h) {
            set(h, "LocationABV", QVariant());
            set(h, "Location", QVariant());
        });
        showLocation();
        ui->KerbsButton->setEnabled(true);
        ui->LocationLookupComb->setFocus();
    }
}

void TOrderForm::LocationLookupCombExit()
{
    if (!FormReady || ui->LocationLookupComb->isReadOnly())
        return;
    const QString place = ui->LocationLookupComb->currentText();
    // An empty box leaves the fee alone.
    if (place.isEmpty())
        return;
    // An order that already has a fee keeps it; the box is just shown it again.
    if (number("CemFee") != 0) {
        ui->CemFeeDBEdit->setText(feeText(number("CemFee")));
        return;
    }
    // The fee of the place the box names; a place typed that is not in the list has none
    // to give, rather than the fee of whichever place the list last stood on.
    TableView& locations = *dm().LocationsTable;
    if (!locations.locate(QStringLiteral("PlaceName"), place))
        return;
    const double fee = field(locations, "CemFee").asFloat();
    const QString abbreviation = field(locations, "PlaceAbv").asString();
    writeHeader([&](TableView& h) {
        set(h, "CemFee", fee);
        set(h, "LocationABV", abbreviation);
    });
    ui->CemFeeDBEdit->setText(feeText(fee));
}

void TOrderForm::CemFeeDBEditExit()
{
    const QString typed = ui->CemFeeDBEdit->text();
    // An empty box shows "0.00"; nothing is stored here.
    if (typed.trimmed().isEmpty()) {
        ui->CemFeeDBEdit->setText(QStringLiteral("0.00"));
        return;
    }
    // The text is only checked; a bad number is refused and the box goes back to the stored fee.
    if (!data::Options::toNumber(typed)) {
        ui::prompts().error(title(), orders::notANumberMessage(QStringLiteral("Cemetery fee"), typed, false));
        ui->CemFeeDBEdit->setText(feeText(number("CemFee")));
    }
}

void TOrderForm::ClearLocationButtonClick()
{
    TClearLocationForm form(this);
    whileHidden([&] { ui::execModal(form); });
    // Only a confirmed form clears anything.
    if (!form.Confirmed)
        return;
    // Each part the form chose is cleared in one post.
    writeHeader([&](TableView& h) {
        if (form.ClearName)
            set(h, "Location", QVariant());
        if (form.ClearFee)
            set(h, "CemFee", 0);
        if (form.ClearSection)
            set(h, "Section", QVariant());
        if (form.ClearGrave)
            set(h, "GraveNo", QVariant());
    });
    if (form.ClearName)
        showLocation();
    // The fee box shows zero to match the stored fee.
    if (form.ClearFee)
        ui->CemFeeDBEdit->setText(QStringLiteral("0.00"));
}

void TOrderForm::SetDueDateFromWeeks()
{
    const int choice = weeksIndex();
    // The special choice only asks; a Yes enables the picker for the user to pick the date, and
    // nothing is stored here.
    if (choice == orders::kWeeksSpecial) {
        const int answer = ui::prompts().taskDialog(
            {.title = QStringLiteral("Overwrite Special Date"),
             .instruction = QStringLiteral("Special Date Was Selected"),
             .content = QStringLiteral("You are about to overwrite a special date. If you continue the original date "
                                       "will be lost."),
             .icon = ui::Icon::Warning,
             .commands = {QStringLiteral("Yes, I want to overwrite the date"), QStringLiteral("No, Leave the date as is")},
             .defaultButton = ui::FirstCommand + 1});
        if (isAnswer(answer, 0)) {
            ui->SpecialDatePicker->setEnabled(true);
            ui->SpecialDatePicker->setFocus();
        }
    } else if (const std::optional<int> days = orders::weeksChoiceDays(choice)) {
        const QDate due = field(head(), "OrderDate").asDate().addDays(*days);
        writeHeader([&](TableView& h) { set(h, "DueDate", due); });
        ui->SpecialDatePicker->setEnabled(false);
    }
    // The due date stored now is logged in every case, including when the special date was kept.
    logChange(LoadedOrderNo + QStringLiteral(" date was set to ") + dateText(field(head(), "DueDate").asDate()));
}

void TOrderForm::OrderDateExit()
{
    // An unchanged order date, or a special due date, leaves the due date alone.
    const QString now = ui->DueDatePicker->text();
    if (now == LoadedOrderDate || weeksIndex() == orders::kWeeksSpecial)
        return;
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Order Date Changed"),
         .instruction = QStringLiteral("Date Order Taken was Changed"),
         .content = QStringLiteral("The Order Date was changed from ") + LoadedOrderDate + QStringLiteral(" to ") + now
                    + QStringLiteral(". Do you want to update the due date ") + QStringLiteral("based on this new date?"),
         .footer = QStringLiteral("This action can not be automatically undone"),
         .commands = {QStringLiteral("&Yes, Update the due date"), QStringLiteral("&No, Don't change the due date")},
         .defaultButton = ui::FirstCommand + 1});
    // A Yes sets the due date from the weeks choice as if the choice had been clicked again.
    if (isAnswer(answer, 0))
        SetDueDateFromWeeks();
}

// ================================================================== opening

namespace order_editor {

int show(QWidget* parent, bool isNewOrder, bool noContact)
{
    TOrderForm form(parent);
    // Set before the dialog runs, so FormShow sees them on the first show.
    form.IsNewOrder = isNewOrder;
    form.NoContact = noContact;
    return ui::execModal(form);
}

void install()
{
    // Existing orders opened from the contacts side open with a linked contact.
    contacts::setExistingOrderOpener([](QWidget* parent) { show(parent, false, false); });
    // The order editor's summary and payments hooks are installed along with the opener.
    orders::installSummaryAndPayments();
}

}  // namespace order_editor
