/*
 * A preview dialog for a prepared report. A page view widget paints one page at a chosen zoom
 * through paintPage and can mark a find hit. The dialog puts that view in a scroll area beside an
 * outline tree, under a two-row toolbar and a find bar that starts hidden. showReport resets the
 * finder, highlight, outline and controls, and every page move goes through setCurrentPage, which
 * clamps the page and refreshes the controls. File choosers, printing, warnings and the page
 * set-up dialog are reached through function members filled in by the constructor. A successful
 * export is recorded in one process-wide record, which quick export reuses to write a new file
 * without asking.
 */
#include "reportengine/ReportPreview.h"

#include "reportengine/PreparedReportFile.h"
#include "reportengine/ReportPreviewPageSetup.h"
#include "reportengine/ReportPrinting.h"
#include "reportengine/ReportRenderer.h"
#include "reportengine/ReportUnits.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportengine {

namespace {

// Applied on every side of the page and repeated in sizeHint, paintEvent, dotsToPixels, zoomChosen
// and outlineChosen, so those places must agree with it.
constexpr int kPageMargin = 12;  // grey border around the page on screen, in pixels

// One entry of the zoom combo box; the combo's index is the index into kZoomChoices.
struct ZoomChoice {
    const char* text;
    qreal zoom;  // 0: fit the width, -1: fit the whole page
};

// The last export of this run, which quick export repeats.
struct LastExport {
    // False until the first successful export, and quickExport falls back to the PDF file dialog
    // while it is false.
    bool made = false;
    ExportFormat format = ExportFormat::Pdf;
    // Absolute folder of the written file, and its suffix without the dot as the user typed it, so
    // "htm" stays "htm".
    QString folder;
    QString suffix;
};

// A function-local static, so every preview in the process shares one record, made on first use
// and kept until exit or forgetLastExport.
LastExport& lastExport() {
    static LastExport last;
    return last;
}

// The constructor selects index 2 as 100%, and zoomChosen reads entries by combo index, so the
// order here is the combo's order.
const ZoomChoice kZoomChoices[] = {
    {"50%", 0.5}, {"75%", 0.75}, {"100%", 1.0}, {"150%", 1.5}, {"200%", 2.0}, {"Page width", 0.0}, {"Whole page", -1.0},
};

}  // namespace

// ---- page view ---------------------------------------------------------------------------

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageView"));
    // paintEvent fills its whole rectangle before drawing, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Only the pointer is kept, so the report must outlive its use here; the dialog passes its own
// m_report member. The view goes back to page 0 and takes the new page's size.
void ReportPageView::setReport(const PreparedReport* report) {
    m_report = report;
    m_page = 0;
    resize(sizeHint());
    update();
}

// A page of -1 or an empty rectangle hides the mark, because paintEvent draws it only on the
// matching page with a non-empty rectangle.
void ReportPageView::setHighlight(int page, const QRectF& dots) {
    m_highlightPage = page;
    m_highlight = dots;
    update();
}

// Dots are taken at kReferenceDpi and scaled by zoom times the screen's dpi over that reference.
// At zoom 1 on a screen of exactly that dpi, x = 100 dots lands at 112 pixels, 100 plus the
// margin.
QRectF ReportPageView::dotsToPixels(const QRectF& dots) const {
    const qreal sx = m_zoom * logicalDpiX() / kReferenceDpi;
    const qreal sy = m_zoom * logicalDpiY() / kReferenceDpi;
    return QRectF(kPageMargin + dots.left() * sx, kPageMargin + dots.top() * sy, dots.width() * sx, dots.height() * sy);
}

// There is no bounds check here; setCurrentPage clamps first. The resize follows because pages may
// differ in size.
void ReportPageView::setPage(int page) {
    m_page = page;
    resize(sizeHint());
    update();
}

// Not clamped here; ReportPreview::setZoom bounds the value before calling.
void ReportPageView::setZoom(qreal zoom) {
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

// The current page's size at zoom 1 in screen pixels. With no report or a page out of range it is
// A4 portrait, 210 by 297 mm, so the view still shows a blank sheet.
QSizeF ReportPageView::pageSizeAtFullZoom() const {
    if (!m_report || m_page < 0 || m_page >= m_report->pages.size())
        return QSizeF(mmToDots(210) * logicalDpiX() / kReferenceDpi, mmToDots(297) * logicalDpiY() / kReferenceDpi);
    const QSizeF mm = m_report->pages.at(m_page).sizeMm;
    // Millimetres over kMmPerInch give inches, and inches times the logical dpi give pixels.
    return QSizeF(mm.width() / kMmPerInch * logicalDpiX(), mm.height() / kMmPerInch * logicalDpiY());
}

QSize ReportPageView::sizeHint() const {
    const QSizeF page = pageSizeAtFullZoom() * m_zoom;
    // qCeil keeps a fractional page edge from being clipped, and the margin is added on both
    // sides.
    return QSize(qCeil(page.width()) + 2 * kPageMargin, qCeil(page.height()) + 2 * kPageMargin);
}

// Drawn in order: dark background, shadow, white sheet, page contents, then the highlight. The
// highlight is drawn on a reset transform because dotsToPixels already adds the margin.
void ReportPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QSizeF page = pageSizeAtFullZoom() * m_zoom;
    const QRectF paper(kPageMargin, kPageMargin, page.width(), page.height());
    // A translucent shadow 3 pixels down and right, painted before the sheet so only its lower
    // right edge shows.
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(paper, Qt::white);
    if (!m_report)
        return;
    // Moving the origin to the sheet's corner lets paintPage draw from zero, without the margin.
    painter.translate(paper.topLeft());
    RenderOptions options;
    options.zoom = m_zoom;
    paintPage(painter, *m_report, m_page, options);
    if (m_highlightPage == m_page && !m_highlight.isEmpty()) {
        painter.resetTransform();
        // Grown by one pixel each way so the outline does not cover the found text.
        const QRectF mark = dotsToPixels(m_highlight).adjusted(-1, -1, 1, 1);
        painter.fillRect(mark, QColor(255, 190, 0, 110));
        painter.setPen(QPen(QColor(230, 120, 0), 1));
        painter.drawRect(mark);
    }
}

// ---- preview window ------------------------------------------------------------------------

QSize previewWindowSize(const QSize& available)
{
    // Room for the title bar and borders the window manager adds around the window.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 48;
    // At most 900 by 1000, shrunk to the available area less the frame. For example, 1366 by 728
    // available gives 1350 by 680, which bounds the result to 900 by 680.
    return QSize(900, 1000).boundedTo(QSize(available.width() - kFrameWidth, available.height() - kFrameHeight));
}

// Callbacks, toolbar, view and outline are built before showReport is called, since it uses them;
// the signals are connected afterwards.
ReportPreview::ReportPreview(const PreparedReport& report, QWidget* parent) : QDialog(parent), m_report(report) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // A parent opens the preview on the parent's screen. With no screen at all, the fixed default
    // size is used.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(screen ? previewWindowSize(screen->availableGeometry().size()) : QSize(900, 1000));

    // Every file choice, print, warning and page set-up goes through these members rather than
    // calling the dialogs directly.
    m_chooseFile = [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
    m_chooseOpen = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    // print shows a warning only when this returns false with an error text.
    m_print = [](const PreparedReport& prepared, QWidget* parent, QString* error) {
        return printWithDialog(prepared, parent, error);
    };
    m_message = [](QWidget* parent, const QString& message) { QMessageBox::warning(parent, QStringLiteral("Preview"), message); };
    // setup is in and out: it changes only when the dialog is accepted, and false leaves it as
    // passed.
    m_choosePageSetup = [](QWidget* parent, PageSetup& setup) {
        PageSetupDialog dialog(setup, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        setup = dialog.pageSetup();
        return true;
    };

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("PreviewToolbar"));
    // Two rows, files and exports above and viewing below, so the buttons fit the window
    // on a small screen.
    auto* rows = new QVBoxLayout(m_toolbar);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(2);
    QHBoxLayout* bar = new QHBoxLayout;
    rows->addLayout(bar);

    QToolButton* printButton = addButton(QStringLiteral("PrintButton"), QStringLiteral("&Print"), QStringLiteral("Print the report"));
    bar->addWidget(printButton);
    m_pageSetupButton = addButton(QStringLiteral("PageSetupButton"), QStringLiteral("Pa&ge setup"), QStringLiteral("Paper, orientation and margins for printing"));
    // Stays disabled until setRepreparer is given a non-empty callback.
    m_pageSetupButton->setEnabled(false);
    bar->addWidget(m_pageSetupButton);
    QToolButton* openButton = addButton(QStringLiteral("OpenButton"), QStringLiteral("&Open"), QStringLiteral("Open a saved report"));
    QToolButton* saveButton = addButton(QStringLiteral("SaveButton"), QStringLiteral("S&ave"), QStringLiteral("Save the report as it is, to open again later"));
    bar->addWidget(openButton);
    bar->addWidget(saveButton);
    bar->addSpacing(8);
    const struct {
        const char* name;
        const char* text;
        const char* tip;
        ExportFormat format;
    } exports[] = {
        {"ExportPdfButton", "PD&F", "Export to a PDF file", ExportFormat::Pdf},
        {"ExportHtmlButton", "&HTML", "Export to an HTML file", ExportFormat::Html},
        {"ExportTextButton", "&Text", "Export to a plain text file", ExportFormat::PlainText},
        {"ExportCsvButton", "C&SV", "Export to a CSV file", ExportFormat::Csv},
        {"ExportXlsxButton", "E&xcel", "Export to a spreadsheet (.xlsx)", ExportFormat::Xlsx},
        {"ExportDbfButton", "&DBF", "Export the list to a DBF table", ExportFormat::Dbf},
    };
    for (const auto& e : exports) {
        QToolButton* button = addButton(QString::fromLatin1(e.name), QString::fromLatin1(e.text), QString::fromLatin1(e.tip));
        const ExportFormat format = e.format;
        // Each lambda holds its own copy of the format, not the loop variable.
        connect(button, &QToolButton::clicked, this, [this, format] { exportAs(format); });
        bar->addWidget(button);
    }
    // Its tooltip is left empty here and filled by updateQuickExport at the end of the
    // constructor.
    m_quickExport = addButton(QStringLiteral("QuickExportButton"), QStringLiteral("&Quick export"), QString());
    connect(m_quickExport, &QToolButton::clicked, this, &ReportPreview::quickExport);
    bar->addWidget(m_quickExport);
    m_emailButton = addButton(QStringLiteral("EmailButton"), QStringLiteral("&E-mail..."), QStringLiteral("Send the report by e-mail"));
    // Hidden until setMailer is given a callback.
    m_emailButton->hide();
    connect(m_emailButton, &QToolButton::clicked, this, &ReportPreview::emailReport);
    bar->addWidget(m_emailButton);
    bar->addSpacing(8);
    m_exportStatus = new QLabel(m_toolbar);
    m_exportStatus->setObjectName(QStringLiteral("ExportStatus"));
    m_exportStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path is cut rather than widening the window.
    m_exportStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A stretch of 1 gives the status label whatever width is left in the row.
    bar->addWidget(m_exportStatus, 1);
    bar = new QHBoxLayout;
    rows->addLayout(bar);

    m_zoomCombo = new QComboBox(m_toolbar);
    m_zoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
    for (const ZoomChoice& choice : kZoomChoices)
        m_zoomCombo->addItem(QString::fromLatin1(choice.text));
    // setCurrentIndex does not emit activated, so zoomChosen is not run and the view keeps its own
    // starting zoom.
    m_zoomCombo->setCurrentIndex(2);  // 100%
    bar->addWidget(m_zoomCombo);
    bar->addSpacing(8);

    m_first = addButton(QStringLiteral("FirstPageButton"), QStringLiteral("|<"), QStringLiteral("First page"));
    m_prior = addButton(QStringLiteral("PriorPageButton"), QStringLiteral("<"), QStringLiteral("Previous page"));
    m_pageLabel = new QLabel(m_toolbar);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_next = addButton(QStringLiteral("NextPageButton"), QStringLiteral(">"), QStringLiteral("Next page"));
    m_last = addButton(QStringLiteral("LastPageButton"), QStringLiteral(">|"), QStringLiteral("Last page"));
    bar->addWidget(m_first);
    bar->addWidget(m_prior);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(8);
    m_outlineButton = addButton(QStringLiteral("OutlineButton"), QStringLiteral("O&utline"), QStringLiteral("Show the pages and groups beside the report"));
    m_outlineButton->setCheckable(true);
    bar->addWidget(m_outlineButton);
    QToolButton* findButton = addButton(QStringLiteral("FindButton"), QStringLiteral("F&ind"), QStringLiteral("Find a text in the report (Ctrl+F)"));
    bar->addWidget(findButton);
    bar->addStretch(1);
    QToolButton* closeButton = addButton(QStringLiteral("CloseButton"), QStringLiteral("&Close"), QStringLiteral("Close the preview"));
    bar->addWidget(closeButton);

    // Created without a parent; setWidget reparents it to the scroll area, which then owns it.
    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(QStringLiteral("OutlineTree"));
    m_outline->setHeaderHidden(true);
    m_outline->setColumnCount(1);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("PreviewSplitter"));
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_scroll);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setSizes({200, 700});
    // The outline starts hidden; the Outline button's toggled signal shows it.
    m_outline->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    // makeFindBar creates m_findStatus and the find widgets before showReport uses them.
    layout->addWidget(makeFindBar());
    layout->addWidget(m_splitter, 1);

    showReport(m_report);
    updateQuickExport();

    connect(printButton, &QToolButton::clicked, this, &ReportPreview::print);
    connect(openButton, &QToolButton::clicked, this, &ReportPreview::openReport);
    connect(saveButton, &QToolButton::clicked, this, &ReportPreview::saveReport);
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, &ReportPreview::openReport);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &ReportPreview::saveReport);
    connect(findButton, &QToolButton::clicked, this, &ReportPreview::showFind);
    connect(m_pageSetupButton, &QToolButton::clicked, this, &ReportPreview::pageSetup);
    connect(m_outlineButton, &QToolButton::toggled, this, &ReportPreview::setOutlineVisible);
    connect(m_outline, &QTreeWidget::itemActivated, this, &ReportPreview::outlineChosen);
    connect(m_outline, &QTreeWidget::itemClicked, this, &ReportPreview::outlineChosen);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, &ReportPreview::showFind);
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this, &ReportPreview::findNext);
    connect(new QShortcut(QKeySequence::FindPrevious, this), &QShortcut::activated, this, &ReportPreview::findPrevious);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_first, &QToolButton::clicked, this, &ReportPreview::firstPage);
    connect(m_prior, &QToolButton::clicked, this, &ReportPreview::priorPage);
    connect(m_next, &QToolButton::clicked, this, &ReportPreview::nextPage);
    connect(m_last, &QToolButton::clicked, this, &ReportPreview::lastPage);
    // activated, unlike currentIndexChanged, fires on a repeated choice, so picking "Page width"
    // again refits after the window is resized.
    connect(m_zoomCombo, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this, &ReportPreview::nextPage);
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this, &ReportPreview::priorPage);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), this), &QShortcut::activated, this, &ReportPreview::firstPage);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), this), &QShortcut::activated, this, &ReportPreview::lastPage);
    updateControls();
}

// Buttons are parented to the toolbar; the caller places each one in a layout.
QToolButton* ReportPreview::addButton(const QString& name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(m_toolbar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QWidget* ReportPreview::makeFindBar() {
    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    auto* row = new QHBoxLayout(m_findBar);
    row->setContentsMargins(4, 0, 4, 4);
    auto* label = new QLabel(QStringLiteral("Find:"), m_findBar);
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("FindEdit"));
    m_findEdit->setClearButtonEnabled(true);
    label->setBuddy(m_findEdit);
    auto* previous = new QToolButton(m_findBar);
    previous->setObjectName(QStringLiteral("FindPreviousButton"));
    previous->setText(QStringLiteral("Pre&vious"));
    previous->setToolTip(QStringLiteral("Find the previous place (Shift+F3)"));
    auto* next = new QToolButton(m_findBar);
    next->setObjectName(QStringLiteral("FindNextButton"));
    next->setText(QStringLiteral("&Next"));
    next->setToolTip(QStringLiteral("Find the next place (Enter, F3)"));
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("FindStatus"));
    auto* hide = new QToolButton(m_findBar);
    hide->setObjectName(QStringLiteral("FindCloseButton"));
    hide->setText(QStringLiteral("x"));
    hide->setToolTip(QStringLiteral("Close the find bar (Esc)"));
    row->addWidget(label);
    row->addWidget(m_findEdit, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(m_findStatus);
    row->addStretch(1);
    row->addWidget(hide);
    m_findBar->hide();

    // The Shift key is read when Enter is handled.
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] {
        // Enter finds onwards, Shift+Enter back.
        find(!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier));
    });
    // Editing the text drops the old hits, so the next find runs a new search, and removes the
    // mark for the old text.
    connect(m_findEdit, &QLineEdit::textEdited, this, [this] {
        m_finder.clear();
        m_findStatus->clear();
        m_view->setHighlight(-1, {});
    });
    connect(next, &QToolButton::clicked, this, &ReportPreview::findNext);
    connect(previous, &QToolButton::clicked, this, &ReportPreview::findPrevious);
    // Focus goes back to the scroll area so the page keys act on the view again.
    connect(hide, &QToolButton::clicked, this, [this] {
        m_findBar->hide();
        m_view->setHighlight(-1, {});
        m_scroll->setFocus();
    });
    // Escape in the find bar closes the bar, not the preview.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_findBar, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // The shortcut is active only while focus is inside the find bar, so elsewhere Escape still
    // reaches the dialog and closes it.
    connect(escape, &QShortcut::activated, hide, &QToolButton::click);
    return m_findBar;
}

void ReportPreview::showFind() {
    m_findBar->show();
    m_findEdit->setFocus();
    // The old text is selected so typing replaces it.
    m_findEdit->selectAll();
}

bool ReportPreview::findNext() { return find(true); }
bool ReportPreview::findPrevious() { return find(false); }

// An empty text only opens the bar. A new text is searched over the whole report, and a repeated
// text steps through the hits already found, onwards or back from the current page.
bool ReportPreview::find(bool forward) {
    const QString text = m_findEdit->text();
    if (text.isEmpty()) {
        showFind();
        return false;
    }
    // The search runs only when the text differs from the finder's, which lets repeated finds step
    // through one result list.
    if (text != m_finder.text() && !m_finder.search(m_report, text)) {
        m_findStatus->setText(QStringLiteral("Not found"));
        m_view->setHighlight(-1, {});
        return false;
    }
    const TextHit* hit = forward ? m_finder.next(currentPage()) : m_finder.previous(currentPage());
    if (!hit) {
        m_findStatus->setText(QStringLiteral("Not found"));
        return false;
    }
    showHit(*hit);
    // currentIndex counts from zero, so index 2 of 12 hits shows "3 of 12".
    m_findStatus->setText(QStringLiteral("%1 of %2").arg(m_finder.currentIndex() + 1).arg(m_finder.hits().size()));
    return true;
}

// The page is set first, so the view's size and page are right before the hit is turned into
// pixels and scrolled to.
void ReportPreview::showHit(const TextHit& hit) {
    setCurrentPage(hit.page);
    m_view->setHighlight(hit.page, hit.rect);
    const QRectF mark = m_view->dotsToPixels(hit.rect);
    const QPoint centre = mark.center().toPoint();
    // Room around the hit, so its line is not pressed against the window's edge.
    m_scroll->ensureVisible(centre.x(), centre.y(), qMax(50, int(mark.width() / 2) + 20), qMax(50, int(mark.height() * 3)));
}

// Nothing happens without pages. Otherwise the page is clamped: with 5 pages, 7 becomes 4 and -1
// becomes 0, so Previous on the first page stays put.
void ReportPreview::setCurrentPage(int page) {
    if (m_report.pages.isEmpty())
        return;
    page = qBound(0, page, pageCount() - 1);
    // The scroll resets to the top only on a real page change, so showing the same page keeps the
    // scroll position.
    if (page != m_view->page()) {
        m_view->setPage(page);
        m_scroll->verticalScrollBar()->setValue(0);
    }
    updateControls();
}

void ReportPreview::firstPage() { setCurrentPage(0); }
void ReportPreview::priorPage() { setCurrentPage(currentPage() - 1); }
void ReportPreview::nextPage() { setCurrentPage(currentPage() + 1); }
void ReportPreview::lastPage() { setCurrentPage(pageCount() - 1); }

void ReportPreview::setZoom(qreal zoom) {
    // A fitted zoom on a tiny or huge viewport still ends between 10% and 800%.
    m_view->setZoom(qBound<qreal>(0.1, zoom, 8.0));
    updateControls();
}

// Sizes are measured at zoom 1, so the fitting zoom is the room divided by the page. For example,
// an 800-pixel-wide viewport leaves 774, and a 794-pixel-wide page gets about 0.975. "Whole page"
// takes the smaller of the width and height ratios.
void ReportPreview::zoomChosen(int index) {
    if (index < 0 || index >= int(std::size(kZoomChoices)))
        return;
    const qreal choice = kZoomChoices[index].zoom;
    const QSizeF page = m_view->pageSizeAtFullZoom();
    const QSize room = m_scroll->viewport()->size() - QSize(2 * kPageMargin + 2, 2 * kPageMargin + 2);
    if (choice > 0)
        setZoom(choice);
    else if (choice == 0)
        setZoom(room.width() / page.width());
    else
        setZoom(qMin(room.width() / page.width(), room.height() / page.height()));
}

void ReportPreview::updateControls() {
    const int count = pageCount();
    const int page = currentPage();
    // With no pages this reads "Page 0 of 0" and every navigation button is disabled.
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(count == 0 ? 0 : page + 1).arg(count));
    m_first->setEnabled(page > 0);
    m_prior->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    m_last->setEnabled(page + 1 < count);
}

void ReportPreview::print() {
    QString error;
    // A failure without an error text shows nothing.
    if (!m_print(m_report, this, &error) && !error.isEmpty())
        m_message(this, error);
}

// The extension is added to the suggested name, and to the chosen path only when that path has no
// suffix, so "list.dat" stays as typed. An empty path means the dialog was cancelled.
bool ReportPreview::exportAs(ExportFormat format) {
    QString caption, filter, extension;
    switch (format) {
    case ExportFormat::Pdf:
        caption = QStringLiteral("Export to PDF");
        filter = QStringLiteral("PDF files (*.pdf)");
        extension = QStringLiteral(".pdf");
        break;
    case ExportFormat::Html:
        caption = QStringLiteral("Export to HTML");
        filter = QStringLiteral("HTML files (*.html *.htm)");
        extension = QStringLiteral(".html");
        break;
    case ExportFormat::PlainText:
        caption = QStringLiteral("Export to text");
        filter = QStringLiteral("Text files (*.txt)");
        extension = QStringLiteral(".txt");
        break;
    case ExportFormat::Csv:
        caption = QStringLiteral("Export to CSV");
        filter = QStringLiteral("CSV files (*.csv)");
        extension = QStringLiteral(".csv");
        break;
    case ExportFormat::Xlsx:
        caption = QStringLiteral("Export to spreadsheet");
        filter = QStringLiteral("Excel workbooks (*.xlsx)");
        extension = QStringLiteral(".xlsx");
        break;
    case ExportFormat::Dbf:
        caption = QStringLiteral("Export to DBF");
        filter = QStringLiteral("DBF tables (*.dbf)");
        extension = QStringLiteral(".dbf");
        break;
    }
    QString path = m_chooseFile(this, caption, suggestedFileName() + extension, filter);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    return exportTo(format, path);
}

// The title, or the template name when there is no title, cut at its first dot and trimmed:
// "Orders.rep" gives "Orders". A result that comes out empty, such as a name starting with a dot,
// gives "Report".
QString ReportPreview::suggestedFileName() const {
    QString base = m_report.title.isEmpty() ? m_report.templateName : m_report.title;
    base = base.section(u'.', 0, 0).trimmed();
    return base.isEmpty() ? QStringLiteral("Report") : base;
}

// Hits and the mark refer to the old pages, so they are cleared; setReport also returns the view
// to page 0.
void ReportPreview::showReport(PreparedReport report) {
    m_report = std::move(report);
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Preview") : QStringLiteral("Preview - ") + m_report.title);
    m_finder.clear();
    if (m_findStatus)
        m_findStatus->clear();
    m_view->setHighlight(-1, {});
    m_view->setReport(&m_report);
    m_scroll->verticalScrollBar()->setValue(0);
    fillOutline();
    updateControls();
}

// An empty callback disables Page setup.
void ReportPreview::setRepreparer(Repreparer reprepare) {
    m_reprepare = std::move(reprepare);
    m_pageSetupButton->setEnabled(bool(m_reprepare));
}

void ReportPreview::setMailer(Mailer mailer) {
    m_mailer = std::move(mailer);
    m_emailButton->setVisible(bool(m_mailer));
}

// Returns false, doing nothing, without a mailer or without pages.
bool ReportPreview::emailReport() {
    if (!m_mailer || m_report.pages.isEmpty())
        return false;
    m_mailer(m_report, this);
    return true;
}

// Cancelling or keeping the same set-up returns false without preparing again; a failed
// preparation shows its error and keeps the current report.
bool ReportPreview::pageSetup() {
    if (!m_reprepare || m_report.pages.isEmpty())
        return false;
    const PreparedPage& first = m_report.pages.first();
    // The first page's paper and margins stand for the whole report.
    const PageSetup current{first.sizeMm, first.marginsMm};
    PageSetup chosen = current;
    if (!m_choosePageSetup(this, chosen) || chosen == current)
        return false;
    QString error;
    std::optional<PreparedReport> again = m_reprepare(chosen, &error);
    if (!again) {
        m_message(this, error);
        return false;
    }
    // Stay near the place being read: the same page number where the report still has it.
    const int page = currentPage();
    showReport(std::move(*again));
    // setCurrentPage clamps, so a reader on page 9 whose new layout has 7 pages lands on page 7.
    setCurrentPage(page);
    return true;
}

// Two levels: pages and the groups on them. Each item holds its page index under UserRole and its
// top in dots under UserRole + 1.
void ReportPreview::fillOutline() {
    m_outline->clear();
    for (const OutlineEntry& page : reportOutline(m_report)) {
        auto* pageItem = new QTreeWidgetItem(m_outline, QStringList{page.text});
        pageItem->setData(0, Qt::UserRole, page.page);
        pageItem->setData(0, Qt::UserRole + 1, page.top);
        for (const OutlineEntry& group : page.children) {
            auto* groupItem = new QTreeWidgetItem(pageItem, QStringList{group.text});
            groupItem->setData(0, Qt::UserRole, group.page);
            groupItem->setData(0, Qt::UserRole + 1, group.top);
        }
    }
    m_outline->expandAll();
}

void ReportPreview::outlineChosen(QTreeWidgetItem* item) {
    if (!item)
        return;
    setCurrentPage(item->data(0, Qt::UserRole).toInt());
    const qreal top = item->data(0, Qt::UserRole + 1).toReal();
    // The group's first line at the top of the view; a page from its top.
    const int y = int(m_view->dotsToPixels(QRectF(0, top, 1, 1)).top());
    // dotsToPixels adds the margin, so it is taken off to put the line at the very top; a top of 0
    // scrolls to 0 and shows the sheet's edge.
    m_scroll->verticalScrollBar()->setValue(top > 0 ? y - kPageMargin : 0);
}

void ReportPreview::setOutlineVisible(bool visible) {
    m_outline->setVisible(visible);
    // Keeps the button in step when called from code; a toggle from the button re-enters with the
    // same value and changes nothing more.
    if (m_outlineButton->isChecked() != visible)
        m_outlineButton->setChecked(visible);
}

// isHidden, unlike isVisible, does not depend on the dialog itself being shown.
bool ReportPreview::isOutlineVisible() const { return !m_outline->isHidden(); }

// The extension comes from kSavedReportSuffix and follows the same rule as exports: it is added
// only to a path without a suffix.
bool ReportPreview::saveReport() {
    const QString extension = QStringLiteral(".") + QLatin1String(kSavedReportSuffix);
    QString path = m_chooseFile(this, QStringLiteral("Save report"), suggestedFileName() + extension,
                                QStringLiteral("Saved reports (*.%1)").arg(QLatin1String(kSavedReportSuffix)));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    QString error;
    if (savePreparedReport(m_report, path, &error))
        return true;
    m_message(this, error);
    return false;
}

bool ReportPreview::openReport() {
    const QString path = m_chooseOpen(this, QStringLiteral("Open report"),
                                      QStringLiteral("Saved reports (*.%1);;All files (*)").arg(QLatin1String(kSavedReportSuffix)));
    // A cancelled dialog returns false without trying to open anything.
    return !path.isEmpty() && openReportFile(path);
}

bool ReportPreview::openReportFile(const QString& path) {
    QString error;
    std::optional<PreparedReport> opened = openPreparedReport(path, &error);
    // On failure the report being shown stays.
    if (!opened) {
        m_message(this, error);
        return false;
    }
    showReport(std::move(*opened));
    // A saved report stays as it was saved; it has no template to be laid out again from.
    setRepreparer({});
    return true;
}

bool ReportPreview::exportTo(ExportFormat format, const QString& path) {
    QString error;
    if (!exportReport(m_report, format, path, &error)) {
        m_message(this, error);
        return false;
    }
    // Only a successful export is recorded, with its absolute folder and its suffix as written,
    // for quick export.
    const QFileInfo written(path);
    lastExport() = LastExport{true, format, written.absolutePath(), written.suffix()};
    m_exportStatus->setText(QStringLiteral("Exported to %1").arg(QDir::toNativeSeparators(written.absoluteFilePath())));
    updateQuickExport();
    return true;
}

// The first free name wins: with "Orders" and "pdf", a taken "Orders.pdf" gives "Orders (2).pdf",
// then "Orders (3).pdf". An empty suffix adds no dot.
QString quickExportPath(const QString& folder, const QString& base, const QString& suffix,
                        const std::function<bool(const QString& path)>& taken) {
    const QDir dir(folder);
    const QString dotted = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    QString path = dir.filePath(base + dotted);
    for (int n = 2; taken(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(dotted));
    return path;
}

// Until something has been exported, this opens the PDF dialog. After that it writes without
// asking, into the last folder with the last format and suffix, under this report's suggested
// name.
bool ReportPreview::quickExport() {
    // A copy, because exportTo overwrites the shared record.
    const LastExport last = lastExport();
    if (!last.made)
        return exportAs(ExportFormat::Pdf);
    const QString path = quickExportPath(last.folder, suggestedFileName(), last.suffix,
                                         [](const QString& candidate) { return QFileInfo::exists(candidate); });
    return exportTo(last.format, path);
}

// This resets the one record shared by every preview in the process.
void ReportPreview::forgetLastExport() { lastExport() = LastExport{}; }

// The tooltip shows the folder and suffix the next quick export will use.
void ReportPreview::updateQuickExport() {
    const LastExport& last = lastExport();
    m_quickExport->setToolTip(last.made ? QStringLiteral("Export again as .%1 into %2")
                                              .arg(last.suffix, QDir::toNativeSeparators(last.folder))
                                        : QStringLiteral("Export to a PDF file"));
}

}  // namespace reportengine
