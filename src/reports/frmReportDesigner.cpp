#include "reports/frmReportDesigner.h"

#include "reports/ReportTexts.h"
#include "reports/frmReports.h"
#include "ui/DialogParent.h"
#include "ui/PromptService.h"
#include "ui_frmReportDesigner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QTreeWidgetItem>

#include <functional>

using reportengine::TemplateNode;

namespace {

const QString Caption = QStringLiteral("Report Designer");
constexpr int PathRole = Qt::UserRole;

// The properties the designer offers for each element, in the order they are listed. A key
// "font.size" is the attribute size of the element's <font> child. Attributes a template
// holds beyond these are listed after them.
QStringList propertiesOf(const QString& element)
{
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
    return {};
}

bool isObject(const QString& element)
{
    return element == QLatin1String("memo") || element == QLatin1String("rich") || element == QLatin1String("line")
           || element == QLatin1String("checkbox") || element == QLatin1String("picture");
}

// The child element that holds a part's text: an object's <text>, a dataset's <sql>.
QString textElementOf(const TemplateNode& node)
{
    if (node.name == QLatin1String("dataset"))
        return QStringLiteral("sql");
    if (isObject(node.name) && node.name != QLatin1String("line"))
        return QStringLiteral("text");
    return QString();
}

QString readProperty(const TemplateNode& node, const QString& key)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0)
        return node.attribute(key);
    const TemplateNode* child = node.child(key.left(dot));
    return child ? child->attribute(key.mid(dot + 1)) : QString();
}

void writeProperty(TemplateNode& node, const QString& key, const QString& value)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0) {
        node.setAttribute(key, value);
        return;
    }
    const QString childName = key.left(dot);
    if (value.isEmpty() && !node.child(childName))
        return;
    TemplateNode& child = node.ensureChild(childName);
    child.setAttribute(key.mid(dot + 1), value);
    if (child.attributes.isEmpty() && child.children.isEmpty())
        node.removeChild(childName);
}

// A new template with the designer's defaults: A4 portrait, margins of 10 mm, Arial of 10
// points.
TemplateNode newTemplate(const QString& title)
{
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
    ui->PropertyTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    ui->PropertiesLayout->setStretch(1, 3);  // the properties before the text
    ui->PropertiesLayout->setStretch(3, 1);
    ui->Splitter->setStretchFactor(0, 1);
    ui->Splitter->setStretchFactor(1, 2);
    ui->Splitter->setStretchFactor(2, 3);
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
    fillTemplateList();
    rebuildTree();
    setModified(false);
}

TReportDesignerForm::~TReportDesignerForm()
{
    delete ui;
}

// ---- templates ----------------------------------------------------------------------------

void TReportDesignerForm::fillTemplateList()
{
    m_filling = true;
    ui->TemplateList->clear();
    const QDir folder(m_host.ReportFolder);
    const QStringList names = folder.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    ui->TemplateList->addItems(names);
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
    if (name != m_fileName && !openTemplate(name))
        fillTemplateList();  // back to the one still open
}

bool TReportDesignerForm::openTemplate(const QString& fileName)
{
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
    m_document = read.document;
    m_fileName = fileName;
    fillTemplateList();
    rebuildTree({0});
    setModified(false);
    return true;
}

// ---- the structure ------------------------------------------------------------------------

QString TReportDesignerForm::labelOf(const TemplateNode& node) const
{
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
        if (child.type != TemplateNode::Type::Element)
            continue;
        // Fonts, frames, texts and queries are shown as properties of their part.
        if (propertiesOf(child.name).isEmpty() && child.name != QLatin1String("datasets")
            && child.name != QLatin1String("bands"))
            continue;
        auto* item = new QTreeWidgetItem(parent, {labelOf(child)});
        const Path childPath = path + Path{i};
        item->setData(0, PathRole, QVariant::fromValue(childPath));
        addItems(item, child, childPath);
    }
}

void TReportDesignerForm::rebuildTree(const Path& select)
{
    m_filling = true;
    ui->StructureTree->clear();
    const TemplateNode* root = m_document.rootElement();
    if (root) {
        int rootIndex = 0;
        for (int i = 0; i < m_document.children.size(); ++i)
            if (&m_document.children.at(i) == root)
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
    if (!chosen && root && select.size() <= 1)
        chosen = ui->StructureTree->topLevelItem(0);
    ui->StructureTree->setCurrentItem(chosen);
    showProperties();
}

TemplateNode* TReportDesignerForm::nodeAt(const Path& path)
{
    TemplateNode* node = &m_document;
    for (int index : path) {
        if (index < 0 || index >= node->children.size())
            return nullptr;
        node = &node->children[index];
    }
    return path.isEmpty() ? nullptr : node;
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
        for (const auto& attribute : node->attributes)
            if (!keys.contains(attribute.first) && attribute.first != QLatin1String("version"))
                keys << attribute.first;
        ui->PropertyTable->setRowCount(int(keys.size()));
        for (int row = 0; row < keys.size(); ++row) {
            auto* key = new QTableWidgetItem(keys.at(row));
            key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            ui->PropertyTable->setItem(row, 0, key);
            ui->PropertyTable->setItem(row, 1, new QTableWidgetItem(readProperty(*node, keys.at(row))));
        }
    }
    const QString textElement = node ? textElementOf(*node) : QString();
    ui->TextEdit->setEnabled(!textElement.isEmpty());
    const TemplateNode* text = textElement.isEmpty() ? nullptr : node->child(textElement);
    ui->TextEdit->setPlainText(text ? text->text : QString());
    m_filling = false;
}

QString TReportDesignerForm::property(const QString& key) const
{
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
    if (m_filling || column != 1)
        return;
    TemplateNode* node = selectedNode();
    if (!node)
        return;
    const QString key = ui->PropertyTable->item(row, 0)->text();
    const QString value = ui->PropertyTable->item(row, 1)->text().trimmed();
    if (readProperty(*node, key) == value)
        return;
    writeProperty(*node, key, value);
    setModified(true);
    if (QTreeWidgetItem* item = ui->StructureTree->currentItem())
        item->setText(0, labelOf(*node));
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
    if (existing && existing->text == text)
        return;
    if (!existing && text.isEmpty())
        return;
    node->ensureChild(textElement).text = text;
    setModified(true);
}

// ---- commands -----------------------------------------------------------------------------

void TReportDesignerForm::setModified(bool modified)
{
    m_modified = modified;
    const bool open = !m_fileName.isEmpty();
    ui->SaveButton->setEnabled(open && modified);
    ui->PreviewButton->setEnabled(open);
    ui->AddMemoButton->setEnabled(open);
    ui->DeleteButton->setEnabled(open);
    setWindowTitle(open ? Caption + QStringLiteral(" - ") + m_fileName + (modified ? QStringLiteral(" *") : QString())
                        : Caption);
    ui->StatusLabel->setText(open ? m_host.templatePath(m_fileName) : QStringLiteral("Choose a template, or make a new one"));
}

bool TReportDesignerForm::SaveButtonClick()
{
    if (m_fileName.isEmpty())
        return false;
    QString error;
    if (!reportengine::saveReportTemplate(reportengine::writeTemplateTree(m_document), m_host.templatePath(m_fileName),
                                          &error)) {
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
    m_host.previewDraft(m_fileName, reportengine::writeTemplateTree(m_document));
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
    QDir().mkpath(m_host.ReportFolder);
    QString error;
    if (!reportengine::saveReportTemplate(reportengine::writeTemplateTree(newTemplate(QFileInfo(name).completeBaseName())),
                                          path, &error)) {
        ui::prompts().warning(Caption, QStringLiteral("The template was not made.") + reports::LineBreak + error);
        return;
    }
    openTemplate(name);
}

QString TReportDesignerForm::uniqueObjectName(const QString& stem) const
{
    QSet<QString> used;
    const std::function<void(const TemplateNode&)> collect = [&](const TemplateNode& node) {
        if (isObject(node.name))
            used.insert(node.attribute(QStringLiteral("name")).toLower());
        for (const TemplateNode& child : node.children)
            collect(child);
    };
    collect(m_document);
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!used.contains(name.toLower()))
            return name;
    }
}

void TReportDesignerForm::AddMemoButtonClick()
{
    Path path = selectedPath();
    TemplateNode* node = nodeAt(path);
    if (node && isObject(node->name)) {
        path.removeLast();
        node = nodeAt(path);
    }
    if (!node || node->name != QLatin1String("band")) {
        ui::prompts().information(Caption, QStringLiteral("Select the band the new text box goes on."));
        return;
    }
    TemplateNode memo = TemplateNode::element(QStringLiteral("memo"));
    for (const auto& [k, v] : QList<QPair<QString, QString>>{{QStringLiteral("name"), uniqueObjectName(QStringLiteral("Memo"))},
                                                             {QStringLiteral("x"), QStringLiteral("0")},
                                                             {QStringLiteral("y"), QStringLiteral("0")},
                                                             {QStringLiteral("width"), QStringLiteral("50")},
                                                             {QStringLiteral("height"), QStringLiteral("6")}})
        memo.setAttribute(k, v);
    TemplateNode font = TemplateNode::element(QStringLiteral("font"));
    font.setAttribute(QStringLiteral("family"), QStringLiteral("Arial"));
    font.setAttribute(QStringLiteral("size"), QStringLiteral("10"));
    TemplateNode text = TemplateNode::element(QStringLiteral("text"));
    text.text = QStringLiteral("New text");
    memo.children << font << text;
    node->children.append(memo);
    setModified(true);
    rebuildTree(path + Path{int(node->children.size()) - 1});
}

void TReportDesignerForm::DeleteButtonClick()
{
    Path path = selectedPath();
    TemplateNode* node = nodeAt(path);
    if (!node || !(isObject(node->name) || node->name == QLatin1String("band") || node->name == QLatin1String("dataset"))) {
        ui::prompts().information(Caption, QStringLiteral("Select the object, band or dataset to remove."));
        return;
    }
    const QString what = labelOf(*node);
    if (ui::prompts().question(Caption, QStringLiteral("Remove ") + what + QStringLiteral(" from the template?"))
        != QMessageBox::Yes)
        return;
    const int index = path.takeLast();
    nodeAt(path)->children.removeAt(index);
    setModified(true);
    rebuildTree(path);
}

bool TReportDesignerForm::settleChanges()
{
    if (!m_modified)
        return true;
    const QMessageBox::StandardButton answer =
        ui::prompts().question(Caption, QStringLiteral("Save the changes to ") + m_fileName + QStringLiteral("?"), true);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        return SaveButtonClick();
    setModified(false);
    return true;
}

void TReportDesignerForm::done(int result)
{
    if (!settleChanges())
        return;
    QDialog::done(result);
}

namespace reports {

bool customReportSteps(TReportsForm& host)
{
    host.MainReport.clear();
    TReportDesignerForm designer(host, ui::dialogParent());
    ui::execModal(designer);
    return false;
}

}  // namespace reports
