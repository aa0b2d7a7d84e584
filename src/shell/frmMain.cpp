#include "shell/frmMain.h"

#include "catalogue/frmCM.h"
#include "catalogue/frmKerbEditor.h"
#include "cemetery/PermitWarnings.h"
#include "cemetery/frmFilterGraveSection.h"
#include "cemetery/frmJewishJobs.h"
#include "cemetery/frmLocation.h"
#include "contacts/ContactWindows.h"
#include "contacts/FormSupport.h"
#include "contacts/frmChangeDuedate.h"
#include "data/Options.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "extras/frmLettingPrice.h"
#include "extras/frmNoLetterDefault.h"
#include "extras/frmPhotoTiles.h"
#include "extras/frmRnRDefaults.h"
#include "extras/frmTnCEditor.h"
#include "orders/OrderEditorEntry.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/MachineFacts.h"
#include "platform/WorkstationFile.h"
#include "proofs/ProofRecords.h"
#include "reports/DocumentLinks.h"
#include "reports/DocumentMail.h"
#include "reports/frmPrintJobList.h"
#include "stock/frmStock.h"
#include "shell/JobGridColumns.h"
#include "shell/PermitColumn.h"
#include "shell/SystemDefaults.h"
#include "shell/frmAbout.h"
#include "shell/frmFilterAccs.h"
#include "shell/frmJobColourSelect.h"
#include "shell/frmMailSettings.h"
#include "shell/frmPaidOrders.h"
#include "shell/frmQueryBuilder.h"
#include "ui/DatasetGrid.h"
#include "ui/DialogParent.h"
#include "ui/GridFindDialog.h"
#include "ui/LocateDialog.h"
#include "ui/PromptService.h"
#include "ui/RichTextEditorDialog.h"
#include "ui_frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

TMainForm* MainForm = nullptr;

using shell::JobBox;

namespace {

const QTime kCloseFrom(0, 1, 1, 1);
const QTime kCloseUntil(1, 0, 0, 0);
constexpr int kTimerInterval = 5000;

// A job owes money while its balance is above half a penny.
constexpr double kOwedAbove = 0.005;
// Column sizing: the place column is fixed, the notes column takes what the others leave.
constexpr int kMinimumNotesWidth = 120;

const QString kOrderNo = QStringLiteral("OrderNo");

engine::TableView& orders()
{
    return *data::OrderDM->OrderHeadTable;
}

engine::TableView& orderCopy()
{
    return *data::OrderDM->OrderHeadCopyTable;
}

// Draws the grid's text cells the way the workshop's grids always showed them: the text cut
// off at the cell's edge, without an ellipsis. Shortening a text with an ellipsis lays it out
// several times over, and the board repaints a few hundred cells whenever its list changes;
// cut off, each text is laid out once, and only as much of it as the cell could ever show.
class ClippedTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (opt.text.isEmpty() || opt.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)
            || opt.features.testFlag(QStyleOptionViewItem::HasDecoration)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Even a text of the narrowest letters fits in fewer than four times the average.
        const int average = std::max(1, opt.fontMetrics.averageCharWidth());
        const QString text = opt.text.left(4 * (opt.rect.width() / average) + 8);
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);  // background, selection, focus

        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        painter->save();
        painter->setClipRect(area);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                        : QPalette::Text));
        painter->drawText(area, int(opt.displayAlignment) | Qt::TextSingleLine, text);
        painter->restore();
    }
};

// Hands the events of the objects it watches to a function of the window.
class EventHook : public QObject {
public:
    using Hook = std::function<bool(QObject*, QEvent*)>;
    EventHook(QObject* parent, Hook hook) : QObject(parent), m_hook(std::move(hook)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_hook(watched, event); }

private:
    Hook m_hook;
};

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui(new Ui::TMainForm)
{
    ui->setupUi(this);
    MainForm = this;
    ui::setMainWindow(this);
    m_topCopyPanel = new QLabel(this);
    m_topCopyPanel->setObjectName(QStringLiteral("TopCopyPanel"));
    ui->Summary->addWidget(m_topCopyPanel, 1);
    setUpGrid();
    setUpMenus();
    connectControls();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("NightlyTimer"));
    m_timer->setInterval(kTimerInterval);
    connect(m_timer, &QTimer::timeout, this, &TMainForm::NightlyTimerTimer);
    m_timer->start();
    FormCreate();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
    delete ui;
}

bool TMainForm::isNightlyCloseTime(const QTime& time)
{
    return time > kCloseFrom && time < kCloseUntil;
}

QString TMainForm::captionFor(const QString& version, const QString& computer, const QString& workstation)
{
    return QStringLiteral("Ostrevan Company Ltd - Beta v ") + version + QStringLiteral(" Runnig on ") + computer
        + QStringLiteral(" (") + workstation + QLatin1Char(')');
}

// ================================================================== creation

void TMainForm::FormCreate()
{
    m_initialHeight = height();
    m_initialWidth = width();
    // The board is never made smaller than it was laid out.
    setMinimumSize(m_initialWidth, m_initialHeight);
    m_shown = false;
    ensureWorkstationFile();
    ensureDefaultLettering();
    // The contact windows open existing orders in the order editor too.
    order_editor::install();
    setWindowTitle(captionFor(platform::MachineFacts::version(), platform::MachineFacts::computerName(),
                              platform::WorkstationFile::readFirstLine().value_or(QString())));
}

void TMainForm::ensureWorkstationFile()
{
    if (platform::WorkstationFile::exists())
        return;
    QString name;
    while (name.isEmpty())
        name = ui::prompts()
                   .inputQuery(QStringLiteral("User Name"), QStringLiteral("Please Enter a three charcater ID for this computer"),
                               QString())
                   .value_or(QString());
    engine::TableView& terminals = *data::OrderDM->TerminalTable;
    terminals.append();
    terminals.fieldByName(QStringLiteral("Name")).setAsString(name);
    terminals.post();
    const int tid = terminals.fieldByName(QStringLiteral("TID")).asInteger();
    QString error;
    if (!platform::WorkstationFile::write(tid, {}, &error))
        ui::showError(error);
}

void TMainForm::ensureDefaultLettering()
{
    engine::TableView& letters = *data::OrderDM->LetteringTable;
    letters.setFilter(QStringLiteral("(isDefault)"));
    letters.setFiltered(true);
    const bool none = letters.isEmpty();
    letters.setFiltered(false);
    if (!none)
        return;
    TNoLetterDefaultForm dialog(this);
    ui::execModal(dialog);
    letters.refresh();
}

void TMainForm::setUpGrid()
{
    m_permits = std::make_unique<shell::PermitBoard>(data::OrderDM->database()->sharedConnection());
    m_permits->reload(*data::OrderDM->OptionsTable);
    ui->JobsAdvGrid->bind(&orders(), shell::jobGridColumns(ui->JobsAdvGrid) << m_permits->column(&orders()));
    ui->JobsAdvGrid->setItemDelegate(new ClippedTextDelegate(ui->JobsAdvGrid));
    ui->JobsAdvGrid->setBalloonProvider([this](int row, int column) { return cellBalloon(row, column); });
    ui->JobsAdvGrid->viewport()->installEventFilter(this);  // its columns follow its width
    ui->SearchFooter->hide();
}

void TMainForm::setUpMenus()
{
    // Each toolbar of the pager drops its menu from its button, or from anywhere on it.
    const std::pair<QWidget*, QToolButton*> toolbars[] = {{ui->ContactsToolBar, ui->ContactsMenuButton},
                                                          {ui->OrdersToolBar, ui->OrdersMenuButton},
                                                          {ui->ToolsToolBar, ui->ToolsMenuButton}};
    ui->ContactsMenuButton->setMenu(ui->ContactsMenu);
    ui->OrdersMenuButton->setMenu(ui->OrdersMenu);
    ui->ToolsMenuButton->setMenu(ui->ToolsMenu);
    for (const auto& [bar, button] : toolbars)
        bar->installEventFilter(this);

    auto on = [this](QAction* item, auto handler) { connect(item, &QAction::triggered, this, handler); };
    // Contacts
    on(ui->NewClientItem, &TMainForm::openNewClient);
    on(ui->OpenClientItem, &TMainForm::OpenClientItemClick);
    // "&Supplier" under New and Open, "Open &Cemetery Job" and "&Backup" do nothing.
    // Orders
    on(ui->NewOrderNewClientItem, [this] { openOrderEditor(true, true); });
    on(ui->NewOrderRegularClientItem, &TMainForm::openNewOrderForRegularClient);
    on(ui->OpenOrderItem, &TMainForm::OpenOrderItemClick);
    on(ui->OpenByNameItem, &TMainForm::openOrderListByName);
    on(ui->OpenByCustomItem, &TMainForm::openOpenByForm);
    // Tools
    on(ui->UnpaidAccountsItem, [this] { openAccountList(QStringLiteral("UNPAID")); });
    on(ui->PaidAccountsItem, [this] { openAccountList(QStringLiteral("PAID")); });
    on(ui->PastDueAccountsItem, [this] { openAccountList(QStringLiteral("PASTDUE")); });
    on(ui->SpecialDateAccountsItem, [this] { openAccountList(QStringLiteral("SPECIAL")); });
    on(ui->LocationsItem, &TMainForm::openLocations);
    on(ui->CustomStonesItem, &TMainForm::openStock);
    on(ui->CatalogueManagerItem, &TMainForm::openCatalogueManager);
    on(ui->OrderConditionsItem, &TMainForm::openOrderConditions);
    on(ui->CustomReportsItem, &TMainForm::runCustomReports);
    on(ui->SqlBuilderItem, &TMainForm::openQueryBuilder);
    on(ui->VatRateItem, &TMainForm::changeVatRate);
    on(ui->FreeLettersItem, &TMainForm::changeFreeLetters);
    on(ui->LetteringPriceItem, &TMainForm::openLetteringPrices);
    on(ui->PhotoTilesItem, &TMainForm::openPhotoTilePrices);
    on(ui->RnRDefaultsItem, &TMainForm::openRnRDefaults);
    on(ui->JobScreenColoursItem, &TMainForm::openJobScreenColours);
    on(ui->KerbsTubsItem, &TMainForm::openKerbEditor);
    on(ui->EmailSettingsItem, &TMainForm::openMailSettings);
    on(ui->AboutItem, &TMainForm::openAbout);
    // Quick edit
    on(ui->ChangeDueDateItem, &TMainForm::ChangeDueDateItemClick);
    on(ui->ViewEditNotesItem, &TMainForm::ViewEditNotesItemClick);
    on(ui->TopCopyReceivedItem, &TMainForm::TopCopyReceivedItemClick);
    on(ui->MarkCompleteItem, &TMainForm::MarkCompleteItemClick);
}

void TMainForm::connectControls()
{
    // Boxes and radio buttons act on the user's clicks only; the window sets them itself
    // without running their steps.
    connect(ui->SortDueDateRB, &QRadioButton::clicked, this, &TMainForm::SortByRGClick);
    connect(ui->SortOrderDateRB, &QRadioButton::clicked, this, &TMainForm::SortByRGClick);
    connect(ui->ShowActiveCB, &QCheckBox::clicked, this, &TMainForm::ShowActiveCBClick);
    connect(ui->UnpaidCB, &QCheckBox::clicked, this, &TMainForm::UnpaidCBClick);
    connect(ui->IncyCB, &QCheckBox::clicked, this, [this](bool on) { narrowingBoxClick(JobBox::Incy, on); });
    connect(ui->JewishCB, &QCheckBox::clicked, this, [this](bool on) { narrowingBoxClick(JobBox::Jewish, on); });
    connect(ui->RNRCB, &QCheckBox::clicked, this, [this](bool on) { narrowingBoxClick(JobBox::RNR, on); });
    connect(ui->PermitsCB, &QCheckBox::clicked, this, [this](bool on) { narrowingBoxClick(JobBox::Permits, on); });
    connect(ui->AwaitingProofCB, &QCheckBox::clicked, this,
            [this](bool on) { narrowingBoxClick(JobBox::AwaitingProof, on); });

    connect(ui->JobsAdvGrid, &QAbstractItemView::doubleClicked, this, &TMainForm::JobsAdvGridDblClick);
    connect(ui->JobsAdvGrid, &QAbstractItemView::clicked, this, &TMainForm::JobsAdvGridClickCell);
    connect(ui->JobsAdvGrid, &QWidget::customContextMenuRequested, this, &TMainForm::JobsAdvGridContextPopup);

    connect(ui->ExitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->PrintButton, &QPushButton::clicked, this, &TMainForm::PrintButtonClick);
    connect(ui->SearchButton, &QPushButton::clicked, this, &TMainForm::openSearch);
    connect(ui->NewOrderButton, &QPushButton::clicked, this, [this] { openOrderEditor(true, true); });
    connect(ui->SectionGraveButton, &QPushButton::clicked, this, &TMainForm::SectionGraveButtonClick);
    connect(ui->JewishListButton, &QPushButton::clicked, this, &TMainForm::openPriorityJobList);

    connect(ui->SearchFooterClose, &QToolButton::clicked, this, [this] { setSearchFooterVisible(false); });
    connect(ui->SearchFooterNext, &QPushButton::clicked, this, [this] { searchFooterFind(true); });
    connect(ui->SearchFooterPrevious, &QPushButton::clicked, this, [this] { searchFooterFind(false); });
    connect(ui->SearchFooterEdit, &QLineEdit::returnPressed, this, [this] { searchFooterFind(true); });

    // The board looks at keys before its controls do: Alt+F4 asks first, Ctrl+F searches.
    qApp->installEventFilter(new EventHook(this, [this](QObject* watched, QEvent* event) {
        return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            && previewKey(watched, static_cast<QKeyEvent*>(event));
    }));
}

// ================================================================== showing

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // Closing the board is how the program ends ("Exit", Alt+F4 answered yes, the nightly
    // close): never a dialog that happens to close while the board is hidden.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TMainForm::FormShow()
{
    SectionGraveFilterOn = false;
    setSortIndex(shell::DueDateIndex);
    for (JobBox b : {JobBox::Unpaid, JobBox::Incy, JobBox::Jewish, JobBox::RNR, JobBox::Permits, JobBox::AwaitingProof})
        setBox(b, false);
    m_permits->reload(*data::OrderDM->OptionsTable);  // permits may have changed meanwhile
    narrowToPermitsToChase(false);
    setBox(JobBox::ShowActive, true);
    ui->ShowActiveCB->setVisible(true);
    setBoardFilter(shell::ActiveOrdersFilter);
    updateTopCopyPanel();
    setSearchFooterVisible(false);
    sizeColumns();
    // The questions wait until the window is on the screen, so they appear above it; a
    // window shown twice before they run asks them once.
    if (!m_questionsPending) {
        m_questionsPending = true;
        QTimer::singleShot(0, this, &TMainForm::askOnShowing);
    }
}

void TMainForm::askOnShowing()
{
    m_questionsPending = false;
    if (!m_shown) {
        m_shown = true;
        if (!checkFontOnFirstShowing())
            return;
    }
    askVatRateIfMissing();
    reportSetupProblems();
}

bool TMainForm::checkFontOnFirstShowing()
{
    if (platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic")))
        return true;
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Font Missing"),
         .instruction = QStringLiteral("Zurich Calligraphic Missing"),
         .content = QStringLiteral("A font required by the program is missing, some screens and reports may not "
                                   "function correctly as a result of this."),
         .footer = QStringLiteral("Install the 'ZurichCalligraphic' font"),
         .icon = ui::Icon::Warning,
         .commands = {QStringLiteral("Ok, let me continue I'll fix it later"),
                      QStringLiteral("Cancel, Exit the program so I can fix it")}});
    if (answer == ui::FirstCommand)
        return true;
    QApplication::exit(0);
    return false;
}

void TMainForm::askVatRateIfMissing()
{
    engine::TableView& options = *data::OrderDM->OptionsTable;
    const QString& key = data::Options::VatRateKey;
    if (data::Options::read(options, key))
        return;
    // Whatever closes the box, its text is the rate from now on.
    const ui::InputAnswer answer = ui::prompts().inputTask({.title = QStringLiteral("Set Default VAT Rate"),
                                                            .instruction = QStringLiteral("New VAT Rate"),
                                                            .content = QStringLiteral("Enter the new global VAT Rate"),
                                                            .input = ui::InputKind::Text});
    data::Options::write(options, key, answer.text);
}

void TMainForm::reportSetupProblems()
{
    const std::optional<QString> freeLetters =
        data::Options::read(*data::OrderDM->OptionsTable, data::Options::FreeLettersKey);
    QStringList missing;
    engine::TableView& stock = *data::OrderDM->AllStockTable;
    for (const QString& item : shell::FixedStockItems)
        if (!stock.locate(QStringLiteral("Description"), item))
            missing << item;
    const QString problems = shell::setupProblems(freeLetters, missing);
    if (!problems.isEmpty())
        ui::prompts().showMessage(shell::setupProblemsMessage(problems));
}

void TMainForm::updateTopCopyPanel()
{
    engine::TableView& copy = orderCopy();
    const bool any = copy.isActive() && !copy.isEmpty();
    m_topCopyPanel->setText(shell::topCopyStatus(any && copy.fieldByName(QStringLiteral("TcReceived")).asBoolean(),
                                                 any ? copy.fieldByName(QStringLiteral("TcReceivedOn")).asDate() : QDate()));
}

QString TMainForm::topCopyPanelText() const
{
    return m_topCopyPanel->text();
}

int TMainForm::whileHidden(const std::function<int()>& openWindow)
{
    return forms::hiddenWhile(*this, openWindow);
}

// ================================================================== sort and filter

void TMainForm::setSortIndex(const QString& index)
{
    QRadioButton* item = index == shell::OrderDateIndex ? ui->SortOrderDateRB : ui->SortDueDateRB;
    item->setChecked(true);
    if (orders().indexName() != index)
        orders().setIndexName(index);
}

void TMainForm::SortByRGClick()
{
    orders().setIndexName(ui->SortOrderDateRB->isChecked() ? shell::OrderDateIndex : shell::DueDateIndex);
    ui->JobsAdvGrid->viewport()->update();
}

QCheckBox* TMainForm::box(JobBox which) const
{
    switch (which) {
    case JobBox::ShowActive: return ui->ShowActiveCB;
    case JobBox::Unpaid: return ui->UnpaidCB;
    case JobBox::Incy: return ui->IncyCB;
    case JobBox::Jewish: return ui->JewishCB;
    case JobBox::RNR: return ui->RNRCB;
    case JobBox::Permits: return ui->PermitsCB;
    case JobBox::AwaitingProof: return ui->AwaitingProofCB;
    }
    return nullptr;
}

void TMainForm::setBox(JobBox which, bool ticked)
{
    QCheckBox* b = box(which);
    b->setChecked(ticked);
    b->setText(shell::jobBoxCaption(which, ticked));
}

void TMainForm::untickOthers(JobBox ticked)
{
    for (JobBox b : {JobBox::Unpaid, JobBox::Incy, JobBox::Jewish, JobBox::RNR, JobBox::Permits, JobBox::AwaitingProof})
        if (b != ticked)
            setBox(b, false);
    if (ticked != JobBox::Permits)
        narrowToPermitsToChase(false);
}

void TMainForm::narrowToPermitsToChase(bool on)
{
    if (on) {
        m_permits->reload(*data::OrderDM->OptionsTable);
        data::OrderDM->setBoardNarrowing(m_permits->chaseTest(), shell::PermitBoard::chaseFields());
    } else {
        data::OrderDM->setBoardNarrowing({}, {});
    }
}

void TMainForm::setBoardFilter(const QString& filter)
{
    engine::TableView& view = orders();
    // Setting a new filter text, or switching filtering on, reads the rows again; only when
    // neither does is the view refreshed, so the rows are read once either way.
    const bool reads = view.filter() != filter || !view.isFiltered();
    view.setFilter(filter);
    view.setFiltered(true);
    if (!reads)
        view.refresh();
    ui->JobsAdvGrid->viewport()->update();
}

void TMainForm::refreshBoard()
{
    orders().refresh();
    ui->JobsAdvGrid->viewport()->update();
}

void TMainForm::ShowActiveCBClick(bool checked)
{
    setBox(JobBox::ShowActive, checked);
    if (checked)
        setSearchFooterVisible(false);
    setBoardFilter(shell::jobBoxFilter(JobBox::ShowActive, checked, checked));
}

void TMainForm::UnpaidCBClick(bool checked)
{
    if (checked)
        untickOthers(JobBox::Unpaid);
    setBox(JobBox::Unpaid, checked);
    ui->ShowActiveCB->setVisible(!checked);
    setSearchFooterVisible(!checked);
    setBoardFilter(shell::jobBoxFilter(JobBox::Unpaid, checked, ui->ShowActiveCB->isChecked()));
}

void TMainForm::narrowingBoxClick(JobBox which, bool checked)
{
    if (checked)
        untickOthers(which);
    setBox(which, checked);
    if (which == JobBox::Permits)
        narrowToPermitsToChase(checked);
    // The orders awaiting a proof's answer are chased oldest first; every other list keeps
    // the order chosen under "Sort By".
    if (which == JobBox::AwaitingProof && checked)
        orders().setIndexFieldNames(shell::ProofSentIndexFields);
    else
        orders().setIndexName(ui->SortOrderDateRB->isChecked() ? shell::OrderDateIndex : shell::DueDateIndex);
    setBoardFilter(shell::jobBoxFilter(which, checked, ui->ShowActiveCB->isChecked()));
}

void TMainForm::setSearchFooterVisible(bool visible)
{
    ui->SearchFooter->setVisible(visible);
}

void TMainForm::searchFooterFind(bool forward)
{
    if (!m_footerFind)
        m_footerFind = new ui::GridFindDialog(ui->JobsAdvGrid, this);
    ui::GridFindDialog::Options options;
    options.text = ui->SearchFooterEdit->text();
    options.direction = forward ? ui::GridFindDialog::Direction::Forward : ui::GridFindDialog::Direction::Backward;
    if (options.text.isEmpty())
        return;
    m_footerFind->setOptions(options);
    m_footerFind->findNext();
}

// ================================================================== the grid

QString TMainForm::currentOrderNo() const
{
    const engine::TableView& view = orders();
    return view.isActive() && !view.isEmpty() ? view.fieldByName(kOrderNo).asString() : QString();
}

bool TMainForm::locateOrder(const QString& orderNo)
{
    return !orders().isEmpty() && orders().locate(kOrderNo, orderNo);
}

bool TMainForm::pointAtRow(int row)
{
    const QString orderNo = ui->JobsAdvGrid->datasetModel()->text(row, shell::ColOrderNo);
    if (orderNo.isEmpty())
        return false;
    engine::TableView& copy = orderCopy();
    // Another workstation may have changed the order since: its row is read afresh. The
    // whole list is read again only for an order it does not hold yet (one added elsewhere).
    copy.rereadRows();
    if (!copy.locate(kOrderNo, orderNo)) {
        copy.refresh();
        if (!copy.locate(kOrderNo, orderNo))
            return false;
    }
    updateTopCopyPanel();
    return true;
}

QStringList TMainForm::additionsOf(const QString& orderNo)
{
    engine::TableView& lines = *data::OrderDM->OrderLineTable;
    lines.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QStringLiteral(") AND ")
                    + QStringLiteral("(IsAddition)"));
    lines.setFiltered(true);
    QStringList additions;
    for (lines.first(); !lines.eof(); lines.next())
        additions << lines.fieldByName(QStringLiteral("Description")).asString();
    return additions;
}

std::optional<ui::Balloon> TMainForm::cellBalloon(int row, int column)
{
    if (!pointAtRow(row))
        return std::nullopt;
    const engine::TableView& copy = orderCopy();
    auto text = [&copy](const char* field) { return copy.fieldByName(QLatin1String(field)).asString(); };
    auto date = [&copy](const char* field) { return copy.fieldByName(QLatin1String(field)).asDate(); };
    auto flag = [&copy](const char* field) { return copy.fieldByName(QLatin1String(field)).asBoolean(); };
    shell::JobDetails job;
    job.orderNo = text("OrderNo");
    job.jobNo = text("JobNo");
    job.address = text("Address");
    job.postCode = text("PostCode");
    job.contactNos = text("ContactNos");
    job.dueDate = date("DueDate");
    job.notes = text("Notes");
    job.tcReceived = flag("TcReceived");
    job.tcReceivedOn = date("TcReceivedOn");
    job.invoiced = flag("Invoiced");
    job.invoicedOn = date("InvoicedOn");
    if (column == shell::ColClean)
        job.additions = additionsOf(job.orderNo);
    if (column == shell::ColPermit)
        job.permitLine = m_permits->balloonLine(cemetery::permitOrderOf(copy));
    if (column == shell::ColOrderNo)
        job.proofLine = proofs::balloonLine(proofs::ProofBook(copy.sharedConnection(), job.orderNo).proofs(),
                                            text("Inscription"));
    if (column == shell::ColInvoiced)
        job.lastEmail = reports::lastEmailed(job.orderNo);
    return shell::jobBalloon(column, job, platform::Clock::now());
}

void TMainForm::JobsAdvGridClickCell(const QModelIndex& index)
{
    // Reading the order afresh takes a moment on a long list: the grid shows the click
    // first, the status bar follows.
    if (index.isValid())
        QTimer::singleShot(0, this, [this, row = index.row()] { pointAtRow(row); });
}

void TMainForm::JobsAdvGridDblClick(const QModelIndex& index)
{
    if (!index.isValid() || orders().isEmpty())
        return;
    const QString orderNo = ui->JobsAdvGrid->datasetModel()->text(index.row(), shell::ColOrderNo);
    if (!locateOrder(orderNo))
        return;
    data::ChangeLogDM->LogChange(QStringLiteral("Order Number ") + orderNo
                                 + QStringLiteral(" opened for viewing or editing"));
    openOrder();
}

void TMainForm::OpenOrderItemClick()
{
    if (!orders().isEmpty())
        openOrder();
}

void TMainForm::openOrder()
{
    const QString orderNo = currentOrderNo();
    const QString clientId = orders().fieldByName(QStringLiteral("ClientID")).asString();
    if (!clientId.isEmpty() && clientId != QLatin1String("One off"))
        data::OrderDM->ClientTable->locate(QStringLiteral("CustomerID"), clientId);
    locateOrder(orderNo);
    engine::TableView& lines = *data::OrderDM->OrderLineTable;
    lines.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')'));
    lines.setFiltered(true);
    openOrderEditor(false, false);
}

void TMainForm::JobsAdvGridContextPopup(const QPoint& pos)
{
    prepareQuickEditMenu();
    ui->JobsPopupMenu->popup(ui->JobsAdvGrid->viewport()->mapToGlobal(pos));
}

QMenu* TMainForm::quickEditMenu() const
{
    return ui->JobsPopupMenu;
}

void TMainForm::prepareQuickEditMenu()
{
    const engine::TableView& view = orders();
    const bool any = view.isActive() && !view.isEmpty();
    const bool active = any && view.fieldByName(QStringLiteral("IsActive")).asBoolean();
    ui->MarkCompleteItem->setText(active ? QStringLiteral("&Mark as complete") : QStringLiteral("&Mark as active"));
    // A job is closed or reopened only once nothing is owed on it.
    ui->MarkCompleteItem->setEnabled(any && view.fieldByName(QStringLiteral("Balance")).asFloat() <= kOwedAbove);
    ui->ChangeDueDateItem->setEnabled(any);
    ui->ViewEditNotesItem->setEnabled(any);
    ui->TopCopyReceivedItem->setEnabled(any);
}

void TMainForm::sizeColumns()
{
    // The place column keeps its width; the notes column takes what the others leave, so
    // every column shows without scrolling sideways.
    ui::DatasetGrid* grid = ui->JobsAdvGrid;
    grid->setColumnWidth(shell::ColLocation, shell::JobLocationWidth);
    int others = 0;
    for (int c = 0; c < shell::JobColumnCount; ++c)
        if (c != shell::ColNotes)
            others += grid->columnWidth(c);
    grid->setColumnWidth(shell::ColNotes, std::max(kMinimumNotesWidth, grid->viewport()->width() - others));
}

// ================================================================== quick-edit menu

TChangeDueDateForm* TMainForm::dueDateForm()
{
    if (::ChangeDueDateForm)
        return ::ChangeDueDateForm;
    if (!m_dueDateForm)
        m_dueDateForm = new TChangeDueDateForm(this);
    return m_dueDateForm;
}

void TMainForm::ChangeDueDateItemClick()
{
    const QString orderNo = currentOrderNo();
    if (!locateOrder(orderNo))
        return;
    TChangeDueDateForm* form = dueDateForm();
    form->setOrderLabel(QStringLiteral("Order No. ") + orderNo);
    ui::execModal(*form);
}

void TMainForm::ViewEditNotesItemClick()
{
    engine::TableView& view = orders();
    if (view.isEmpty())
        return;
    const QString orderNo = currentOrderNo();
    view.edit();
    ui::RichTextEditorDialog notes(this);
    notes.setCaption(QStringLiteral("Notes on Order No. ") + orderNo);
    notes.bind(&view, QStringLiteral("Notes"));
    ui::execModal(notes);
    if (view.isEditing())
        view.post();
    locateOrder(orderNo);
}

void TMainForm::TopCopyReceivedItemClick()
{
    engine::TableView& view = orders();
    if (!locateOrder(currentOrderNo()))
        return;
    const bool received = view.fieldByName(QStringLiteral("TcReceived")).asBoolean();
    const QDate receivedOn = view.fieldByName(QStringLiteral("TcReceivedOn")).asDate();
    const QDate preset = received && receivedOn.isValid() ? receivedOn : platform::Clock::today();
    const ui::InputAnswer answer = ui::prompts().inputTask(
        {.title = QStringLiteral("Top Copy Received"),
         .instruction = QStringLiteral("Received On"),
         .content = QStringLiteral("The top copy has been received on this date:"),
         .commands = {QStringLiteral("&Top Copy received"), QStringLiteral("C&ancel")},
         .input = ui::InputKind::Date,
         .date = preset});
    if (answer.button != ui::FirstCommand)
        return;
    view.edit();
    view.fieldByName(QStringLiteral("TcReceived")).setAsBoolean(true);
    view.fieldByName(QStringLiteral("TcReceivedOn")).setAsDate(answer.date);
    view.post();
}

void TMainForm::MarkCompleteItemClick()
{
    engine::TableView& view = orders();
    if (view.isEmpty())
        return;
    const QString orderNo = currentOrderNo();
    const bool active = view.fieldByName(QStringLiteral("IsActive")).asBoolean();
    ui::TaskDialog question{.title = QStringLiteral("Mark ") + orderNo + QStringLiteral(" as Done"),
                            .instruction = QStringLiteral("Mark Complete?"),
                            .content = QStringLiteral("Are you sure you want to mark this order as Complete?"),
                            .footer = QStringLiteral("Once marked as complete the order will no longer be visible in "
                                                     "the jobs list"),
                            .icon = ui::Icon::Question,
                            .commands = {QStringLiteral("Yes, chage the status"),
                                         QStringLiteral("No, don't chage the status")}};
    if (!active) {
        question.title = QStringLiteral("Mark ") + orderNo + QStringLiteral(" as Active");
        question.instruction = QStringLiteral("Mark Active?");
        question.content = QStringLiteral("Are you sure you want to mark this order as active?");
        question.footer = QStringLiteral("Once marked as active the order will be visible in the jobs list");
    }
    if (ui::prompts().taskDialog(question) != ui::FirstCommand)
        return;
    // A memorial may not be fixed without its permit: completing is asked again then.
    if (active
        && !cemetery::goOnDespitePermit(cemetery::PermitStore(data::OrderDM->database()->sharedConnection()),
                                        cemetery::permitOrderOf(view), cemetery::PermitCheckpoint::MarkComplete))
        return;
    view.edit();
    view.fieldByName(QStringLiteral("IsActive")).setAsBoolean(!active);
    view.post();
    refreshBoard();
}

// ================================================================== buttons and keys

void TMainForm::confirmExit()
{
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Program Exit"),
         .instruction = QStringLiteral("Exit"),
         .content = QStringLiteral("Are you sure you want to exit (close) the program?"),
         .icon = ui::Icon::Question,
         .commands = {QStringLiteral("Yes, exit the program"), QStringLiteral("No, don't exit the program")}});
    if (answer == ui::FirstCommand)
        close();
}

void TMainForm::openSearch()
{
    ui::LocateDialog search(&orders(), this);
    search.setWindowTitle(QStringLiteral("Search.."));
    search.setField(QStringLiteral("Name"));
    ui::execModal(search);
}

void TMainForm::PrintButtonClick()
{
    const QString filter = orders().filter();
    openJobListPrinting();
    orders().setFilter(filter);
}

void TMainForm::SectionGraveButtonClick()
{
    if (SectionGraveFilterOn) {
        ui->SectionGraveButton->setText(QStringLiteral("Section && Grave"));
        setBoardFilter(shell::ActiveOrdersFilter);
        SectionGraveFilterOn = false;
        return;
    }
    const SectionGraveChoice choice = openSectionGraveFilter();
    if (!choice.shown)
        return;
    if (choice.filter) {
        setBoardFilter(*choice.filter);
        ui->SectionGraveButton->setText(QStringLiteral("Remove Filter"));
        SectionGraveFilterOn = true;
    } else {
        ui->SectionGraveButton->setText(QStringLiteral("Section && Grave"));
        setBoardFilter(QStringLiteral("(IsActive)"));
        SectionGraveFilterOn = false;
    }
}

bool TMainForm::previewKey(QObject* watched, QKeyEvent* key)
{
    const auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !isVisible())
        return false;
    if (key->type() == QEvent::KeyPress && key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier) {
        confirmExit();
        return true;
    }
    if (key->type() == QEvent::KeyRelease && key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier
        && !key->isAutoRepeat()) {
        openSearch();
        return true;
    }
    return false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ui->ContactsToolBar)
            ui->ContactsMenuButton->showMenu();
        else if (watched == ui->OrdersToolBar)
            ui->OrdersMenuButton->showMenu();
        else if (watched == ui->ToolsToolBar)
            ui->ToolsMenuButton->showMenu();
    } else if (event->type() == QEvent::Resize && watched == ui->JobsAdvGrid->viewport()) {
        sizeColumns();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ================================================================== menus

void TMainForm::OpenClientItemClick()
{
    if (data::OrderDM->ClientTable->isEmpty())
        contacts::showNoClients();
    openContactList();
}

// ================================================================== windows not installed yet
//
// Each of these is where its window is opened from once it is part of the program; until
// then the user is told, and nothing is changed (no row is made, the board is not hidden).

void TMainForm::notInstalled(const QString& what)
{
    ui::prompts().information(QApplication::applicationDisplayName(), what + QStringLiteral(" is not installed yet."));
}

void TMainForm::openOrderEditor(bool isNewOrder, bool noContact)
{
    if (isNewOrder && !appendNewOrder())
        return;
    whileHidden([this, isNewOrder, noContact] { return order_editor::show(this, isNewOrder, noContact); });
}

bool TMainForm::appendNewOrder()
{
    engine::TableView& view = orders();
    try {
        view.append();  // numbered, given its defaults and stored at once
    } catch (const engine::DbError& e) {
        if (view.isEditing())
            view.cancel();
        ui::showError(e.message());
        return false;
    }
    // A new order is not unpaid, Incy, Jewish or R&R: when the board shows only those, the
    // stored row left the view and the cursor moved to a neighbour, which the editor must
    // never take for the new order. The row is found again by its identity, with the filter
    // off until the board is shown again (showing sets the filter anew).
    const qint64 id = view.lastInsertedRowId();
    if (view.rowId() == id)
        return true;
    view.setFiltered(false);
    if (view.gotoRowId(id))
        return true;
    ui::prompts().error(QApplication::applicationDisplayName(),
                        QStringLiteral("The new order could not be found again; no order was opened."));
    return false;
}

void TMainForm::openNewClient()
{
    whileHidden([this] {
        contacts::newClient(this);
        return 0;
    });
}

void TMainForm::openContactList()
{
    if (data::OrderDM->ClientTable->isEmpty()) {
        // With no contacts (the "No Clients" message was shown) the board stays in view.
        contacts::openClient(this);
    } else {
        whileHidden([this] { return int(contacts::openClient(this)); });
    }
    ui->JobsAdvGrid->viewport()->update();
}

void TMainForm::openNewOrderForRegularClient()
{
    whileHidden([this] {
        // The open-contact form leaves the chosen contact current for the new order.
        if (!contacts::pickContact(this) || !appendNewOrder())
            return 0;
        return order_editor::show(this, true, false);
    });
}

void TMainForm::openOrderListByName()
{
    whileHidden([this] {
        shell::openOrderFinder(this);
        return 0;
    });
}

void TMainForm::openOpenByForm()
{
    whileHidden([this] {
        contacts::openOpenBy(this);
        return 0;
    });
}

void TMainForm::openAccountList(const QString& mode)
{
    whileHidden([this, &mode] {
        shell::openAccountList(this, mode);
        return 0;
    });
}

void TMainForm::openLocations()
{
    whileHidden([this] {
        cemetery::openLocations(this);
        return 0;
    });
}

void TMainForm::openStock()
{
    whileHidden([this] {
        stock::openStock(this);
        return 0;
    });
}

void TMainForm::openCatalogueManager()
{
    double rate = 0;
    try {
        rate = data::Options::readNumber(*data::OrderDM->OptionsTable, data::Options::VatRateKey);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    whileHidden([this, rate] {
        catalogue::openCatalogueManager(this, rate);
        return 0;
    });
}

void TMainForm::openOrderConditions()
{
    whileHidden([this] {
        extras::openOrderConditions(this);
        return 0;
    });
}

void TMainForm::runCustomReports()
{
    reports::openCustomReports();
}

void TMainForm::openQueryBuilder()
{
    shell::openQueryBuilder(this);
}

void TMainForm::changeVatRate()
{
    whileHidden([] { return int(shell::changeVatRate()); });
}

void TMainForm::changeFreeLetters()
{
    whileHidden([] { return int(shell::changeFreeLetters()); });
}

void TMainForm::openMailSettings()
{
    whileHidden([this] { return int(shell::changeMailSettings(this)); });
}

void TMainForm::openLetteringPrices()
{
    whileHidden([this] {
        extras::openLetteringPrices(this);
        return 0;
    });
}

void TMainForm::openPhotoTilePrices()
{
    whileHidden([this] {
        extras::openPhotoTilePrices(this);
        return 0;
    });
}

void TMainForm::openRnRDefaults()
{
    double rate = 0;
    try {
        rate = data::Options::readNumber(*data::OrderDM->OptionsTable, data::Options::VatRateKey);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    whileHidden([this, rate] {
        extras::openRnRDefaults(this, rate);
        return 0;
    });
}

void TMainForm::openJobScreenColours()
{
    whileHidden([this] {
        shell::openDueAlertColours(this);
        return 0;
    });
}

void TMainForm::openKerbEditor()
{
    whileHidden([this] {
        catalogue::openKerbEditor(this);
        return 0;
    });
}

void TMainForm::openAbout()
{
    shell::openAbout(this);
}

void TMainForm::openJobListPrinting()
{
    whileHidden([this] { return reports::openJobListPrinting(this); });
}

void TMainForm::openPriorityJobList()
{
    whileHidden([this] {
        cemetery::openPriorityJobList(this);
        return 0;
    });
}

TMainForm::SectionGraveChoice TMainForm::openSectionGraveFilter()
{
    SectionGraveChoice choice{.shown = true};
    whileHidden([this, &choice] {
        choice.filter = cemetery::chooseSectionGraveFilter(this);
        return 0;
    });
    return choice;
}

void TMainForm::NightlyTimerTimer()
{
    if (isNightlyCloseTime(platform::Clock::time()))
        close();
}
