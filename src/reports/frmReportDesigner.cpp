/*
 * A dialog for editing the report templates in the host's report folder. Opening a file reads it
 * into a tree that m_design owns. The structure tree lists the template's parts, each item keeping
 * its Path, the child indexes from the document down to the part. The property table and text box
 * show the chosen part, and every change they make goes through m_design.edit as an undoable step.
 * m_filling stops the widgets' own signals from acting while the form fills them. m_editing stops
 * changes typed here from rebuilding the tree under the user. settleChanges asks about unsaved
 * changes before another template is opened or made and before the dialog closes.
 */
#include "reports/frmReportDesigner.h"

#include "reports/ReportTexts.h"
#include "reports/ReportPageView.h"
#include "reports/frmReports.h"
#include "ui/DialogParent.h"
#include "ui/PromptService.h"
#include "ui_frmReportDesigner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QToolBar>
#include <QSet>
#include <QTreeWidgetItem>

#include <functional>
#include <tuple>

using reportengine::TemplateNode;

namespace {

// Used as the window title and as the caption of every prompt.
const QString Caption = QStringLiteral("Report Designer");
// Each structure item keeps its Path here so that it can be found again after the tree is rebuilt.
constexpr int PathRole = Qt::UserRole;

// The properties the designer offers for each element, in the order they are listed. A key
// "font.size" is the attribute size of the element's <font> child. Attributes a template
// holds beyond these are listed after them.
QStringList propertiesOf(const QString& element)
{
    // place opens the list of every object kind, and frame ends the list of every boxed kind
    // except line.
    const QStringList place{QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                            QStringLiteral("height"), QStringLiteral("visible"), QStringLiteral("printable")};
    const QStringList frame{QStringLiteral("frame.sides"), QStringLiteral("frame.width"), QStringLiteral("frame.color"),
                            QStringLiteral("frame.shadow"), QStringLiteral("frame.shadowColor")};
    if (element == QLatin1String("report"))
        return {QStringLiteral("title")};
    if (element == QLatin1String("page"))
        return {QStringLiteral("paper"), QStringLiteral("orientation"), QStringLiteral("width"), QStringLiteral("height"),
                QStringLiteral("margins"), QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"),
                QStringLiteral("bottom")};
    if (element == QLatin1String("dataset"))
        return {QStringLiteral("name"), QStringLiteral("table"), QStringLiteral("filter"), QStringLiteral("filtered")};
    if (element == QLatin1String("band"))
        return {QStringLiteral("kind"), QStringLiteral("dataset"), QStringLiteral("condition"), QStringLiteral("height"),
                QStringLiteral("canGrow"), QStringLiteral("canShrink"), QStringLiteral("keepWithNext"),
                QStringLiteral("allowSplit"), QStringLiteral("startNewPage"), QStringLiteral("repeatOnNewPage"),
                QStringLiteral("printOnFirstPage"), QStringLiteral("printOnLastPage")};
    if (element == QLatin1String("memo") || element == QLatin1String("rich"))
        return place + QStringList{QStringLiteral("halign"), QStringLiteral("valign"), QStringLiteral("wordWrap"),
                                   QStringLiteral("canGrow"), QStringLiteral("canShrink"), QStringLiteral("padding"),
                                   QStringLiteral("fill"), QStringLiteral("font.family"), QStringLiteral("font.size"),
                                   QStringLiteral("font.bold"), QStringLiteral("font.italic"),
                                   QStringLiteral("font.underline"), QStringLiteral("font.color")}
               + frame;
    if (element == QLatin1String("line"))
        return place + QStringList{QStringLiteral("lineWidth"), QStringLiteral("color")};
    if (element == QLatin1String("checkbox"))
        return place + QStringList{QStringLiteral("mark"), QStringLiteral("font.color")} + frame;
    if (element == QLatin1String("picture"))
        return place + QStringList{QStringLiteral("file"), QStringLiteral("keepAspect")} + frame;
    if (element == QLatin1String("barcode"))
        return place + QStringList{QStringLiteral("type"), QStringLiteral("color"), QStringLiteral("fill")} + frame;
    // An empty list also keeps an element out of the structure tree; addItems makes an exception
    // only for datasets and bands.
    return {};
}

bool isObject(const QString& element)
{
    return element == QLatin1String("memo") || element == QLatin1String("rich") || element == QLatin1String("line")
           || element == QLatin1String("checkbox") || element == QLatin1String("picture")
           || element == QLatin1String("barcode");
}

// The child element that holds a part's text: an object's <text>, a dataset's <sql>.
QString textElementOf(const TemplateNode& node)
{
    if (node.name == QLatin1String("dataset"))
        return QStringLiteral("sql");
    // Lines, bands, pages and the report have no text child, so the text box is disabled for them.
    if (isObject(node.name) && node.name != QLatin1String("line"))
        return QStringLiteral("text");
    return QString();
}

TemplateNode* nodeIn(TemplateNode& document, const QList<int>& path)
{
    // Any index out of range at any depth gives null. An empty path also gives null, so the
    // document itself is never treated as a part.
    TemplateNode* node = &document;
    for (int index : path) {
        if (index < 0 || index >= node->children.size())
            return nullptr;
        node = &node->children[index];
    }
    return path.isEmpty() ? nullptr : node;
}

// One step of the history for typing into one property of one part.
int mergeKeyOf(const QList<int>& path, const QString& key)
{
    // The key followed by one "/index" per level, so "font.size" at {0,3,1} becomes
    // "font.size/0/3/1". The mask keeps the hash non-negative, so it never equals edit's default
    // of -1.
    QString text = key;
    for (int index : path)
        text += u'/' + QString::number(index);
    return int(qHash(text) & 0x3fffffff);
}

// A new template with the designer's defaults: A4 portrait, margins of 10 mm, Arial of 10
// points.
TemplateNode newTemplate(const QString& title)
{
    // The tree is a document holding report, which holds page, datasets and bands, with one title
    // band. The title memo is 190 mm wide, the A4 width of 210 less the two 10 mm margins.
    TemplateNode document;
    document.type = TemplateNode::Type::Document;
    TemplateNode report = TemplateNode::element(QStringLiteral("report"));
    report.setAttribute(QStringLiteral("version"), QStringLiteral("1"));
    report.setAttribute(QStringLiteral("title"), title);
    TemplateNode page = TemplateNode::element(QStringLiteral("page"));
    page.setAttribute(QStringLiteral("paper"), QStringLiteral("A4"));
    page.setAttribute(QStringLiteral("orientation"), QStringLiteral("portrait"));
    page.setAttribute(QStringLiteral("margins"), QStringLiteral("10"));
    report.children << page << TemplateNode::element(QStringLiteral("datasets"));
    TemplateNode bands = TemplateNode::element(QStringLiteral("bands"));
    TemplateNode band = TemplateNode::element(QStringLiteral("band"));
    band.setAttribute(QStringLiteral("kind"), QStringLiteral("reportTitle"));
    band.setAttribute(QStringLiteral("height"), QStringLiteral("20"));
    TemplateNode memo = TemplateNode::element(QStringLiteral("memo"));
    for (const auto& [k, v] : QList<QPair<QString, QString>>{{QStringLiteral("name"), QStringLiteral("Title")},
                                                             {QStringLiteral("x"), QStringLiteral("0")},
                                                             {QStringLiteral("y"), QStringLiteral("0")},
                                                             {QStringLiteral("width"), QStringLiteral("190")},
                                                             {QStringLiteral("height"), QStringLiteral("10")}})
        memo.setAttribute(k, v);
    TemplateNode font = TemplateNode::element(QStringLiteral("font"));
    font.setAttribute(QStringLiteral("family"), QStringLiteral("Arial"));
    font.setAttribute(QStringLiteral("size"), QStringLiteral("10"));
    TemplateNode text = TemplateNode::element(QStringLiteral("text"));
    text.text = title;
    memo.children << font << text;
    band.children << memo;
    bands.children << band;
    report.children << bands;
    document.children << report;
    return document;
}

}  // namespace

TReportDesignerForm::TReportDesignerForm(TReportsForm& host, QWidget* parent)
    : QDialog(parent), ui(new Ui::TReportDesignerForm), m_host(host)
{
    ui->setupUi(this);
    ui->PropertyTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Rows are 8 pixels taller than a line of text, leaving room for the cell editor.
    ui->PropertyTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    ui->PropertiesLayout->setStretch(1, 3);  // the properties before the text
    ui->PropertiesLayout->setStretch(3, 1);
    ui->Splitter->setStretchFactor(0, 1);
    ui->Splitter->setStretchFactor(1, 1);
    ui->Splitter->setStretchFactor(2, 6);  // the page
    ui->Splitter->setStretchFactor(3, 2);
    connect(ui->TemplateList, &QListWidget::itemClicked, this, &TReportDesignerForm::templateChosen);
    connect(ui->TemplateList, &QListWidget::itemActivated, this, &TReportDesignerForm::templateChosen);
    connect(ui->StructureTree, &QTreeWidget::currentItemChanged, this, &TReportDesignerForm::showProperties);
    connect(ui->PropertyTable, &QTableWidget::cellChanged, this, &TReportDesignerForm::propertyEdited);
    connect(ui->TextEdit, &QPlainTextEdit::textChanged, this, &TReportDesignerForm::textEdited);
    connect(ui->SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(ui->PreviewButton, &QPushButton::clicked, this, &TReportDesignerForm::PreviewButtonClick);
    connect(ui->NewButton, &QPushButton::clicked, this, &TReportDesignerForm::NewButtonClick);
    connect(ui->AddMemoButton, &QPushButton::clicked, this, &TReportDesignerForm::AddMemoButtonClick);
    connect(ui->DeleteButton, &QPushButton::clicked, this, &TReportDesignerForm::DeleteButtonClick);
    connect(ui->CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->RestoreButton, &QPushButton::clicked, this, [this] { RestoreButtonClick(); });
    // The view must exist before m_design's signals are connected, because designChanged uses it.
    buildDesignArea();
    connect(&m_design, &reports::TemplateDesign::changed, this, &TReportDesignerForm::designChanged);
    // The title's star follows the undo stack's clean point, so undoing back to the saved state
    // clears it.
    connect(&m_design.undoStack(), &QUndoStack::cleanChanged, this, [this](bool clean) { setModified(!clean); });
    fillTemplateList();
    rebuildTree();
    // No template is open yet, so this disables every command that needs one.
    setModified(false);
}

TReportDesignerForm::~TReportDesignerForm()
{
    delete ui;
}

// ---- the page, the palette and the fields -----------------------------------------------------

void TReportDesignerForm::buildDesignArea()
{
    m_view = new reports::ReportPageView(m_design, ui->DesignPanel);
    ui->DesignLayout->addWidget(m_view, 1);
    m_toolBar = new QToolBar(ui->DesignPanel);
    m_toolBar->setObjectName(QStringLiteral("DesignToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui->DesignLayout->insertWidget(0, m_toolBar);

    // Keys of the page work where the page has the focus; undo and redo in the whole window,
    // unless a text box takes them for its own typing.
    const auto add = [this](const QString& name, const QString& text, const QString& tip, auto slot,
                            QKeySequence keys = {}, Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setToolTip(tip);
        action->setShortcut(keys);
        action->setShortcutContext(context);
        connect(action, &QAction::triggered, this, slot);
        m_toolBar->addAction(action);
        m_view->addAction(action);
        return action;
    };
    QUndoStack& undo = m_design.undoStack();
    QAction* undoAction = add(QStringLiteral("UndoAction"), QStringLiteral("Undo"), QStringLiteral("Undo the last change (Ctrl+Z)"),
                              [&undo] { undo.undo(); }, QKeySequence::Undo, Qt::WindowShortcut);
    QAction* redoAction = add(QStringLiteral("RedoAction"), QStringLiteral("Redo"), QStringLiteral("Redo the change undone (Ctrl+Y)"),
                              [&undo] { undo.redo(); }, QKeySequence(Qt::CTRL | Qt::Key_Y), Qt::WindowShortcut);
    // Both start disabled; the stack's canUndoChanged and canRedoChanged keep them in step after
    // that.
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
    connect(&undo, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(&undo, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    m_toolBar->addSeparator();
    add(QStringLiteral("CutAction"), QStringLiteral("Cut"), QStringLiteral("Cut the selected objects (Ctrl+X)"),
        [this] { m_view->cutSelection(); }, QKeySequence::Cut);
    add(QStringLiteral("CopyAction"), QStringLiteral("Copy"), QStringLiteral("Copy the selected objects (Ctrl+C)"),
        [this] { m_view->copySelection(); }, QKeySequence::Copy);
    add(QStringLiteral("PasteAction"), QStringLiteral("Paste"), QStringLiteral("Paste objects into the current band (Ctrl+V)"),
        [this] { m_view->paste(); }, QKeySequence::Paste);
    add(QStringLiteral("DeleteObjectsAction"), QStringLiteral("Delete"), QStringLiteral("Remove the selected objects (Del)"),
        [this] { m_view->deleteSelection(); }, QKeySequence::Delete);
    m_toolBar->addSeparator();
    using reports::AlignEdge;
    const QList<std::tuple<QString, QString, AlignEdge>> aligns{
        {QStringLiteral("AlignLeftAction"), QStringLiteral("Left"), AlignEdge::Left},
        {QStringLiteral("AlignHCentreAction"), QStringLiteral("Centre"), AlignEdge::HCentre},
        {QStringLiteral("AlignRightAction"), QStringLiteral("Right"), AlignEdge::Right},
        {QStringLiteral("AlignTopAction"), QStringLiteral("Top"), AlignEdge::Top},
        {QStringLiteral("AlignVCentreAction"), QStringLiteral("Middle"), AlignEdge::VCentre},
        {QStringLiteral("AlignBottomAction"), QStringLiteral("Bottom"), AlignEdge::Bottom}};
    // Aligning and sizing sit in one menu, so that the bar fits beside the page.
    auto* arrange = new QMenu(this);
    // The action leaves the bar for the Arrange menu but stays on the view.
    const auto intoMenu = [this, arrange](QAction* action) {
        m_toolBar->removeAction(action);
        arrange->addAction(action);
    };
    for (const auto& [name, text, edge] : aligns)
        intoMenu(add(name, QStringLiteral("Align ") + text.toLower(),
                     QStringLiteral("Line the selected objects up with the first one chosen"),
                     [this, edge = edge] { m_design.align(m_view->selection(), edge); }));
    arrange->addSeparator();
    using reports::SameSize;
    const QList<std::tuple<QString, QString, SameSize>> sizes{
        {QStringLiteral("SameWidthAction"), QStringLiteral("Same width"), SameSize::Width},
        {QStringLiteral("SameHeightAction"), QStringLiteral("Same height"), SameSize::Height},
        {QStringLiteral("SameSizeAction"), QStringLiteral("Same size"), SameSize::Both}};
    for (const auto& [name, text, which] : sizes)
        intoMenu(add(name, text, QStringLiteral("Give the selected objects the size of the first one chosen"),
                     [this, which = which] { m_design.sameSize(m_view->selection(), which); }));
    auto* arrangeButton = new QToolButton(m_toolBar);
    arrangeButton->setObjectName(QStringLiteral("ArrangeButton"));
    arrangeButton->setText(QStringLiteral("&Arrange"));
    arrangeButton->setToolTip(QStringLiteral("Align the selected objects with the first one chosen, or give them its size"));
    arrangeButton->setMenu(arrange);
    arrangeButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(arrangeButton);
    m_toolBar->addSeparator();
    add(QStringLiteral("FitWidthAction"), QStringLiteral("Fit width"), QStringLiteral("Show the whole width of the page"),
        [this] { m_view->zoomToFitWidth(); });
    add(QStringLiteral("ActualSizeAction"), QStringLiteral("100 %"), QStringLiteral("Show the page at its true size"),
        [this] { m_view->setZoom(1.0); });
    QAction* grid = add(QStringLiteral("GridAction"), QStringLiteral("Grid"), QStringLiteral("Show the millimetre grid"),
                        [this](bool on) { m_view->setGridShown(on); });
    grid->setCheckable(true);
    grid->setChecked(true);
    QAction* snap = add(QStringLiteral("SnapAction"), QStringLiteral("Snap"),
                        QStringLiteral("Snap to the millimetre grid and to the edges of other objects"),
                        [this](bool on) { m_view->snap().grid = m_view->snap().edges = on; });
    snap->setCheckable(true);
    snap->setChecked(true);

    const QList<std::pair<reports::PaletteButton*, reports::NewObject>> palette{
        {ui->MemoTool, reports::NewObject::Memo},         {ui->RichTextTool, reports::NewObject::RichText},
        {ui->LineTool, reports::NewObject::Line},         {ui->PictureTool, reports::NewObject::Picture},
        {ui->CheckBoxTool, reports::NewObject::CheckBox}, {ui->BarCodeTool, reports::NewObject::BarCode}};
    for (const auto& [button, kind] : palette) {
        button->kind = int(kind);
        // A click adds the object at the origin of the view's current band.
        connect(button, &QToolButton::clicked, this, [this, kind = kind] { addFromPalette(int(kind)); });
    }
    connect(ui->FieldTree, &QTreeWidget::itemActivated, this, &TReportDesignerForm::addChosenField);
    connect(m_view, &reports::ReportPageView::selectionChanged, this, &TReportDesignerForm::viewSelectionChanged);
    connect(m_view, &reports::ReportPageView::status, ui->StatusLabel, &QLabel::setText);
    ui->Splitter->setSizes({150, 190, 660, 260});
    // Tab goes as one reads: the left column, the structure, the palette and the page, the
    // properties, then the buttons below.
    const QList<QWidget*> order{ui->TemplateList, ui->NewButton,   ui->FieldTree,    ui->StructureTree, ui->AddMemoButton,
                                ui->DeleteButton, ui->MemoTool,    ui->RichTextTool, ui->LineTool,      ui->PictureTool,
                                ui->CheckBoxTool, ui->BarCodeTool, m_view,           ui->PropertyTable, ui->TextEdit,
                                ui->SaveButton,   ui->PreviewButton, ui->RestoreButton, ui->CloseButton};
    // Each widget is chained to the next in the list.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void TReportDesignerForm::designChanged()
{
    if (m_editing)
        return;  // typed into the table or the text: they show it already
    // The first object selected on the page takes priority over the structure tree's choice. When
    // the path no longer leads to a node, for example after a removal, the path {0} is used.
    Path select = selectedPath();
    if (!m_view->selection().isEmpty())
        select = pathOfObject(m_view->selection().first());
    if (!nodeAt(select))
        select = {0};
    rebuildTree(select);
    fillFieldTree();
}

void TReportDesignerForm::viewSelectionChanged()
{
    // Selections made by showProperties itself are ignored, so the view and the tree do not drive
    // each other in a loop.
    if (m_filling || m_view->selection().isEmpty())
        return;
    const Path path = pathOfObject(m_view->selection().first());
    for (QTreeWidgetItemIterator it(ui->StructureTree); *it; ++it) {
        if ((*it)->data(0, PathRole).value<Path>() == path) {
            ui->StructureTree->setCurrentItem(*it);
            return;
        }
    }
}

void TReportDesignerForm::fillFieldTree()
{
    const auto reading = m_design.lastGoodReading();
    const QList<QPair<QString, QStringList>> datasets = reading ? reports::datasetFields(*reading) : QList<QPair<QString, QStringList>>();
    if (datasets == m_fieldsShown && ui->FieldTree->topLevelItemCount() == datasets.size())
        return;  // as it is, with the datasets the user opened still open
    // The last list shown is kept for the comparison above.
    m_fieldsShown = datasets;
    ui->FieldTree->clear();
    for (const auto& [dataset, fields] : datasets) {
        auto* top = new QTreeWidgetItem(ui->FieldTree, {dataset});
        // Dataset rows can be neither selected nor dragged; only field rows carry the dataset name
        // under DatasetRole.
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString& field : fields) {
            auto* item = new QTreeWidgetItem(top, {field});
            item->setData(0, reports::FieldTree::DatasetRole, dataset);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
}

void TReportDesignerForm::addFromPalette(int kind)
{
    // Nothing is selected when addObject returns no name.
    const QString name = m_design.addObject(reports::NewObject(kind), m_view->currentBand(), QPointF(), m_view->snap());
    if (!name.isEmpty())
        m_view->setSelection({name});
}

void TReportDesignerForm::addChosenField()
{
    const QTreeWidgetItem* item = ui->FieldTree->currentItem();
    const QString dataset = item ? item->data(0, reports::FieldTree::DatasetRole).toString() : QString();
    // Dataset rows have no DatasetRole, so activating one does nothing.
    if (dataset.isEmpty())
        return;
    const QString name = m_design.addField(dataset, item->text(0), m_view->currentBand(), QPointF(), m_view->snap());
    if (!name.isEmpty())
        m_view->setSelection({name});
}

// ---- templates ----------------------------------------------------------------------------

void TReportDesignerForm::fillTemplateList()
{
    // Keeps templateChosen from opening a file while the list is refilled.
    m_filling = true;
    ui->TemplateList->clear();
    const QDir folder(m_host.ReportFolder);
    const QStringList names = folder.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    ui->TemplateList->addItems(names);
    // Selects the open file by its exact name; no row is selected when none is open.
    for (int row = 0; row < ui->TemplateList->count(); ++row)
        if (ui->TemplateList->item(row)->text() == m_fileName)
            ui->TemplateList->setCurrentRow(row);
    m_filling = false;
}

QStringList TReportDesignerForm::templateNames() const
{
    QStringList names;
    for (int row = 0; row < ui->TemplateList->count(); ++row)
        names << ui->TemplateList->item(row)->text();
    return names;
}

void TReportDesignerForm::templateChosen()
{
    if (m_filling || !ui->TemplateList->currentItem())
        return;
    const QString name = ui->TemplateList->currentItem()->text();
    // Choosing the file already open does nothing.
    if (name != m_fileName && !openTemplate(name))
        fillTemplateList();  // back to the one still open
}

bool TReportDesignerForm::openTemplate(const QString& fileName)
{
    // The user may save, discard or cancel; cancelling keeps the current template.
    if (!settleChanges())
        return false;
    const QString path = m_host.templatePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::prompts().warning(Caption, QStringLiteral("Can not read report file ") + path + reports::LineBreak + file.errorString());
        return false;
    }
    reportengine::TemplateTreeResult read = reportengine::readTemplateTree(file.readAll());
    if (!read.ok()) {
        ui::prompts().warning(Caption, QStringLiteral("Report file ") + path + QStringLiteral(" is not valid XML: ") + read.error);
        return false;
    }
    // Set only after the file has read, so a failed open leaves the previous template as it was.
    m_fileName = fileName;
    // Cleared before the new tree arrives, so that the view holds no names from the old template.
    m_view->setSelection({});
    m_design.setDocument(read.document, path);
    // A file the reader rejects is shown as it is, and never saved over.
    m_readOnly = !m_design.reading();
    // Refilled so that the list selects the newly opened name.
    fillTemplateList();
    rebuildTree({0});
    fillFieldTree();
    setModified(false);
    if (m_readOnly)
        ui::prompts().warning(Caption, QStringLiteral("The report file ") + path + QStringLiteral(" can not be used: ")
                                           + m_design.readingError() + reports::LineBreak
                                           + QStringLiteral("It is shown as it is and will not be saved over; "
                                                            "Restore Default puts back the template shipped with the program."));
    else
        m_view->fitWidthWhenShown();
    return true;
}

// ---- the structure ------------------------------------------------------------------------

QString TReportDesignerForm::labelOf(const TemplateNode& node) const
{
    // A dataset "Orders" of table ORDERS reads "Orders (ORDERS)"; one with no table reads "Orders
    // (query)".
    const QString name = node.attribute(QStringLiteral("name"));
    if (node.name == QLatin1String("report"))
        return QStringLiteral("Report ") + m_fileName;
    if (node.name == QLatin1String("page"))
        return QStringLiteral("Page");
    if (node.name == QLatin1String("datasets"))
        return QStringLiteral("Datasets");
    if (node.name == QLatin1String("bands"))
        return QStringLiteral("Bands");
    if (node.name == QLatin1String("dataset")) {
        const QString table = node.attribute(QStringLiteral("table"));
        return name + (table.isEmpty() ? QStringLiteral(" (query)") : QStringLiteral(" (") + table + u')');
    }
    if (node.name == QLatin1String("band")) {
        const QString dataset = node.attribute(QStringLiteral("dataset"));
        return QStringLiteral("Band ") + node.attribute(QStringLiteral("kind"))
               + (dataset.isEmpty() ? QString() : QStringLiteral(" of ") + dataset);
    }
    if (isObject(node.name))
        return node.name + u' ' + name;
    return node.name;
}

void TReportDesignerForm::addItems(QTreeWidgetItem* parent, const TemplateNode& node, const Path& path)
{
    for (int i = 0; i < node.children.size(); ++i) {
        const TemplateNode& child = node.children.at(i);
        // Text, comments and other nodes that are not elements are left out.
        if (child.type != TemplateNode::Type::Element)
            continue;
        // Fonts, frames, texts and queries are shown as properties of their part.
        if (propertiesOf(child.name).isEmpty() && child.name != QLatin1String("datasets")
            && child.name != QLatin1String("bands"))
            continue;
        auto* item = new QTreeWidgetItem(parent, {labelOf(child)});
        const Path childPath = path + Path{i};
        // The item's path is the parent's path plus this child's index in node.children, counting
        // every kind of node.
        item->setData(0, PathRole, QVariant::fromValue(childPath));
        addItems(item, child, childPath);
    }
}

void TReportDesignerForm::rebuildTree(const Path& select)
{
    m_filling = true;
    ui->StructureTree->clear();
    const TemplateNode& document = m_design.document();
    const TemplateNode* root = document.rootElement();
    if (root) {
        // Nodes before the root element, such as comments, make its index non-zero; the root is
        // found by its address.
        int rootIndex = 0;
        for (int i = 0; i < document.children.size(); ++i)
            if (&document.children.at(i) == root)
                rootIndex = i;
        auto* item = new QTreeWidgetItem(ui->StructureTree, {labelOf(*root)});
        item->setData(0, PathRole, QVariant::fromValue(Path{rootIndex}));
        addItems(item, *root, {rootIndex});
        ui->StructureTree->expandAll();
    }
    m_filling = false;
    // The part to select: the one asked for, else the report itself.
    QTreeWidgetItem* chosen = nullptr;
    for (QTreeWidgetItemIterator it(ui->StructureTree); *it && !select.isEmpty(); ++it)
        if ((*it)->data(0, PathRole).value<Path>() == select)
            chosen = *it;
    // An empty path or one of a single index falls back to the report item.
    if (!chosen && root && select.size() <= 1)
        chosen = ui->StructureTree->topLevelItem(0);
    ui->StructureTree->setCurrentItem(chosen);
    // Called directly because m_filling kept currentItemChanged from doing it while the current
    // item was set.
    showProperties();
}

TemplateNode* TReportDesignerForm::nodeAt(const Path& path)
{
    // Only for reading: changes go through m_design, so that they can be undone.
    return nodeIn(const_cast<TemplateNode&>(m_design.document()), path);
}

const TemplateNode* TReportDesignerForm::nodeAt(const Path& path) const
{
    // The cast only lets nodeIn be shared; the node is returned as const.
    return nodeIn(const_cast<TemplateNode&>(m_design.document()), path);
}

TReportDesignerForm::Path TReportDesignerForm::pathOfObject(const QString& name) const
{
    Path found;
    // Depth first in document order; the first object whose name matches, ignoring case, wins. An
    // empty Path means there is none.
    const std::function<bool(const TemplateNode&, const Path&)> search = [&](const TemplateNode& node, const Path& path) {
        for (int i = 0; i < node.children.size(); ++i) {
            const TemplateNode& child = node.children.at(i);
            if (isObject(child.name) && child.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0) {
                found = path + Path{i};
                return true;
            }
            if (search(child, path + Path{i}))
                return true;
        }
        return false;
    };
    search(m_design.document(), {});
    return found;
}

TReportDesignerForm::Path TReportDesignerForm::selectedPath() const
{
    const QTreeWidgetItem* item = ui->StructureTree->currentItem();
    return item ? item->data(0, PathRole).value<Path>() : Path{};
}

TemplateNode* TReportDesignerForm::selectedNode()
{
    return nodeAt(selectedPath());
}

bool TReportDesignerForm::selectPart(const QString& label)
{
    for (QTreeWidgetItemIterator it(ui->StructureTree); *it; ++it) {
        // Matches by the start of the label, so "Band" finds the first band in tree order.
        if ((*it)->text(0).startsWith(label)) {
            ui->StructureTree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

// ---- properties ---------------------------------------------------------------------------

void TReportDesignerForm::showProperties()
{
    if (m_filling)
        return;
    m_filling = true;
    ui->PropertyTable->setRowCount(0);
    const TemplateNode* node = selectedNode();
    if (node) {
        QStringList keys = propertiesOf(node->name);
        // The offered properties come first, then the part's other attributes; version is never
        // listed.
        for (const auto& attribute : node->attributes)
            if (!keys.contains(attribute.first) && attribute.first != QLatin1String("version"))
                keys << attribute.first;
        ui->PropertyTable->setRowCount(int(keys.size()));
        for (int row = 0; row < keys.size(); ++row) {
            auto* key = new QTableWidgetItem(keys.at(row));
            key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            ui->PropertyTable->setItem(row, 0, key);
            // The value cell keeps the default flags, so it can be edited.
            ui->PropertyTable->setItem(row, 1, new QTableWidgetItem(reports::readTemplateProperty(*node, keys.at(row))));
        }
    }
    const QString textElement = node ? textElementOf(*node) : QString();
    ui->TextEdit->setEnabled(!textElement.isEmpty());
    const TemplateNode* text = textElement.isEmpty() ? nullptr : node->child(textElement);
    ui->TextEdit->setPlainText(text ? text->text : QString());
    // The page follows the part chosen in the structure.
    if (node && isObject(node->name)) {
        const QString name = node->attribute(QStringLiteral("name"));
        // The selection is replaced only when the object is not in it already, so a selection of
        // several objects survives.
        if (!m_view->selection().contains(name, Qt::CaseInsensitive))
            m_view->setSelection({name});
    }
    m_filling = false;
}

QString TReportDesignerForm::property(const QString& key) const
{
    // Looks up a row by key; gives an empty string when the part has no such row.
    for (int row = 0; row < ui->PropertyTable->rowCount(); ++row)
        if (ui->PropertyTable->item(row, 0)->text() == key)
            return ui->PropertyTable->item(row, 1)->text();
    return QString();
}

bool TReportDesignerForm::setProperty(const QString& key, const QString& value)
{
    for (int row = 0; row < ui->PropertyTable->rowCount(); ++row) {
        if (ui->PropertyTable->item(row, 0)->text() == key) {
            ui->PropertyTable->item(row, 1)->setText(value);  // propertyEdited() takes it
            return true;
        }
    }
    return false;
}

void TReportDesignerForm::propertyEdited(int row, int column)
{
    // Key cells are not editable, and fills by the form itself are ignored.
    if (m_filling || column != 1)
        return;
    TemplateNode* node = selectedNode();
    if (!node)
        return;
    const QString key = ui->PropertyTable->item(row, 0)->text();
    // Trimmed before the comparison, so adding spaces around an unchanged value makes no step.
    const QString value = ui->PropertyTable->item(row, 1)->text().trimmed();
    if (reports::readTemplateProperty(*node, key) == value)
        return;
    const Path path = selectedPath();
    // Non-empty only for an object; it tells whether a rename must update the page's selection.
    const QString oldName = isObject(node->name) ? node->attribute(QStringLiteral("name")) : QString();
    // Keeps designChanged from rebuilding the tree and the table while the user is in the cell.
    m_editing = true;
    // The path finds the part in the tree the edit is given. Successive changes of one key on one
    // part share a merge key, so typing becomes one step.
    m_design.edit(QStringLiteral("Change ") + key,
                  [&](TemplateNode& document) { reports::writeTemplateProperty(*nodeIn(document, path), key, value); },
                  mergeKeyOf(path, key));
    m_editing = false;
    // Only the current item's label is refreshed, because a name or kind may appear in it.
    if (QTreeWidgetItem* item = ui->StructureTree->currentItem())
        item->setText(0, labelOf(*nodeAt(path)));
    // After an object is renamed, the page selects it under its new name.
    if (!oldName.isEmpty() && key == QLatin1String("name"))
        m_view->setSelection({value});
}

QString TReportDesignerForm::partText() const
{
    return ui->TextEdit->toPlainText();
}

void TReportDesignerForm::setPartText(const QString& text)
{
    ui->TextEdit->setPlainText(text);  // textEdited() takes it
}

void TReportDesignerForm::textEdited()
{
    if (m_filling)
        return;
    TemplateNode* node = selectedNode();
    const QString textElement = node ? textElementOf(*node) : QString();
    if (textElement.isEmpty())
        return;
    const QString text = ui->TextEdit->toPlainText();
    TemplateNode* existing = node->child(textElement);
    // No step when nothing changed, and no empty text element is made for a part that has none.
    if (existing && existing->text == text)
        return;
    if (!existing && text.isEmpty())
        return;
    const Path path = selectedPath();
    m_editing = true;
    // ensureChild makes the text or sql element when the part has none yet.
    m_design.edit(QStringLiteral("Change text"),
                  [&](TemplateNode& document) { nodeIn(document, path)->ensureChild(textElement).text = text; },
                  mergeKeyOf(path, textElement));
    m_editing = false;
}

// ---- commands -----------------------------------------------------------------------------

void TReportDesignerForm::setModified(bool modified)
{
    // Marks the undo stack's clean point, so the star and the Save button follow later undo and
    // redo.
    if (!modified)
        m_design.markSaved();
    m_modified = modified;
    const bool open = !m_fileName.isEmpty();
    // Saving needs an open, changed, usable template; previewing needs an open, usable one.
    ui->SaveButton->setEnabled(open && modified && !m_readOnly);
    ui->PreviewButton->setEnabled(open && !m_readOnly);
    ui->AddMemoButton->setEnabled(open);
    ui->DeleteButton->setEnabled(open);
    ui->RestoreButton->setEnabled(open);
    ui->DesignPanel->setEnabled(open);
    ui->FieldTree->setEnabled(open);
    setWindowTitle(open ? Caption + QStringLiteral(" - ") + m_fileName + (modified ? QStringLiteral(" *") : QString())
                        : Caption);
    ui->StatusLabel->setText(open ? m_host.templatePath(m_fileName) : QStringLiteral("Choose a template, or make a new one"));
}

bool TReportDesignerForm::SaveButtonClick()
{
    if (m_fileName.isEmpty())
        return false;
    if (m_readOnly) {
        ui::prompts().warning(Caption, QStringLiteral("The template was not saved.") + reports::LineBreak
                                           + QStringLiteral("The file it was opened from can not be used; it is never saved over."));
        return false;
    }
    QString error;
    // On failure the template stays marked as modified.
    if (!reports::saveTemplateKeepingBackup(m_design.xml(), m_host.templatePath(m_fileName), &error)) {
        ui::prompts().warning(Caption, QStringLiteral("The template was not saved.") + reports::LineBreak + error);
        return false;
    }
    setModified(false);
    return true;
}

void TReportDesignerForm::PreviewButtonClick()
{
    if (m_fileName.isEmpty())
        return;
    // Previews the tree as it is in memory, unsaved changes included.
    m_host.previewDraft(m_fileName, m_design.xml());
}

void TReportDesignerForm::NewButtonClick()
{
    if (!settleChanges())
        return;
    const std::optional<QString> typed = ui::prompts().inputText(
        QStringLiteral("New Report"), QStringLiteral("New report template"),
        QStringLiteral("The file name of the new template in the reports folder"), QStringLiteral("New Report.fr3"));
    if (!typed)
        return;
    QString name = typed->trimmed();
    // "Invoice" becomes "Invoice.fr3"; a name already ending in ".FR3" is kept as typed.
    if (!name.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        name += QStringLiteral(".fr3");
    // Only a plain file name: a template belongs in the reports folder.
    if (name.size() <= 4 || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.') || name.contains(u':')) {
        ui::prompts().warning(Caption, QStringLiteral("\"") + *typed + QStringLiteral("\" is not a file name for a template."));
        return;
    }
    const QString path = m_host.templatePath(name);
    if (QFileInfo::exists(path)) {
        ui::prompts().warning(Caption, QStringLiteral("There is already a report file ") + path);
        return;
    }
    // The reports folder is made when missing, so the first template can be written.
    QDir().mkpath(m_host.ReportFolder);
    QString error;
    // The title is the file name without its extension: "New Report.fr3" gives "New Report".
    if (!reportengine::saveReportTemplate(reportengine::writeTemplateTree(newTemplate(QFileInfo(name).completeBaseName())),
                                          path, &error)) {
        ui::prompts().warning(Caption, QStringLiteral("The template was not made.") + reports::LineBreak + error);
        return;
    }
    // settleChanges has already run, so opening asks nothing.
    openTemplate(name);
}

void TReportDesignerForm::AddMemoButtonClick()
{
    const TemplateNode* node = selectedNode();
    int band = -1;
    // The band is the object's own band, or the selected band's index, found by comparing node
    // addresses.
    if (node && isObject(node->name)) {
        band = m_design.bandOfObject(node->attribute(QStringLiteral("name")));
    } else if (node && node->name == QLatin1String("band")) {
        for (int i = 0; i < m_design.bandCount() && band < 0; ++i)
            if (m_design.bandNode(i) == node)
                band = i;
    }
    if (band < 0) {
        ui::prompts().information(Caption, QStringLiteral("Select the band the new text box goes on."));
        return;
    }
    // Placed at the band's origin.
    const QString name = m_design.addObject(reports::NewObject::Memo, band, QPointF(), m_view->snap());
    m_view->setSelection({name});
}

void TReportDesignerForm::DeleteButtonClick()
{
    Path path = selectedPath();
    const TemplateNode* node = nodeAt(path);
    if (!node || !(isObject(node->name) || node->name == QLatin1String("band") || node->name == QLatin1String("dataset"))) {
        ui::prompts().information(Caption, QStringLiteral("Select the object, band or dataset to remove."));
        return;
    }
    const QString what = labelOf(*node);
    if (ui::prompts().question(Caption, QStringLiteral("Remove ") + what + QStringLiteral(" from the template?"))
        != QMessageBox::Yes)
        return;
    // The path is left pointing at the parent, which the edit changes and the tree then selects.
    const int index = path.takeLast();
    m_design.edit(QStringLiteral("Remove ") + what,
                  [&](TemplateNode& document) { nodeIn(document, path)->children.removeAt(index); });
    rebuildTree(path);
}

bool TReportDesignerForm::RestoreButtonClick()
{
    if (m_fileName.isEmpty())
        return false;
    const QString shipped = reports::shippedTemplatesFolder();
    const QString source = shipped.isEmpty() ? QString() : QDir(shipped).filePath(m_fileName);
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        ui::prompts().information(Caption, QStringLiteral("No template named ") + m_fileName
                                               + QStringLiteral(" was shipped with the program."));
        return false;
    }
    const QString path = m_host.templatePath(m_fileName);
    if (ui::prompts().question(Caption, QStringLiteral("Put back the template ") + m_fileName
                                            + QStringLiteral(" as shipped with the program?") + reports::LineBreak
                                            + QStringLiteral("Your changes are lost; the file as it is now is kept as ")
                                            + QFileInfo(path).fileName() + QStringLiteral(".bak."))
        != QMessageBox::Yes)
        return false;
    QFile file(source);
    QString error;
    // The shipped file is written through the same checks as a save, and the current file is kept
    // as .bak.
    if (!file.open(QIODevice::ReadOnly) || !reports::saveTemplateKeepingBackup(file.readAll(), path, &error)) {
        ui::prompts().warning(Caption, QStringLiteral("The template was not put back.") + reports::LineBreak
                                           + (error.isEmpty() ? file.errorString() : error));
        return false;
    }
    setModified(false);  // nothing to ask about: the file is new
    const QString name = m_fileName;
    // If reopening fails, no file name is left set.
    m_fileName.clear();
    return openTemplate(name);
}

bool TReportDesignerForm::settleChanges()
{
    if (!m_modified)
        return true;
    const QMessageBox::StandardButton answer =
        ui::prompts().question(Caption, QStringLiteral("Save the changes to ") + m_fileName + QStringLiteral("?"), true);
    // Cancelling keeps both the changes and the dialog.
    if (answer == QMessageBox::Cancel)
        return false;
    // A failed save returns false, so the caller stops.
    if (answer == QMessageBox::Yes)
        return SaveButtonClick();
    // Declined changes stay in the tree but are marked clean; the next template opened replaces
    // them.
    setModified(false);
    return true;
}

void TReportDesignerForm::done(int result)
{
    // Close, Escape and closing the window all end here, so each asks about unsaved changes first.
    if (!settleChanges())
        return;
    QDialog::done(result);
}

namespace reports {

bool customReportSteps(TReportsForm& host)
{
    // The main report is cleared before the designer opens; the function always returns false.
    host.MainReport.clear();
    TReportDesignerForm designer(host, ui::dialogParent());
    ui::execModal(designer);
    return false;
}

}  // namespace reports
