/*
 * Turns template XML into a TemplateNode tree and back, and saves edited XML. readTemplateTree
 * walks a QXmlStreamReader with a stack of pointers into the growing tree, attaching elements,
 * character data and comments to the innermost open element. writeTemplateTree walks the tree
 * recursively with QXmlStreamWriter. saveReportTemplate runs the full template reader over the
 * bytes before QSaveFile replaces the file, so XML the reader rejects never reaches disk. The node
 * helpers look up, add and remove attributes and child elements by name, and each one acts on the
 * first match.
 */
#include "reportengine/ReportTemplateWriter.h"

#include "reportengine/ReportTemplateReader.h"

#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace reportengine {

// ---- the node ------------------------------------------------------------------------------

bool TemplateNode::hasAttribute(const QString& attribute) const
{
    for (const auto& a : attributes)
        if (a.first == attribute)
            return true;
    return false;
}

QString TemplateNode::attribute(const QString& attribute) const
{
    for (const auto& a : attributes)
        if (a.first == attribute)
            return a.second;
    return QString();
}

void TemplateNode::setAttribute(const QString& attribute, const QString& value)
{
    // Only the first attribute of that name is changed or removed. When none exists, an empty
    // value adds nothing, so setting "" on a missing attribute does nothing.
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes[i].first != attribute)
            continue;
        if (value.isEmpty())
            attributes.removeAt(i);
        else
            attributes[i].second = value;
        return;
    }
    if (!value.isEmpty())
        attributes.append({attribute, value});
}

TemplateNode* TemplateNode::child(const QString& elementName)
{
    for (TemplateNode& c : children)
        if (c.type == Type::Element && c.name == elementName)
            return &c;
    return nullptr;
}

const TemplateNode* TemplateNode::child(const QString& elementName) const
{
    for (const TemplateNode& c : children)
        if (c.type == Type::Element && c.name == elementName)
            return &c;
    return nullptr;
}

TemplateNode& TemplateNode::ensureChild(const QString& elementName)
{
    if (TemplateNode* existing = child(elementName))
        return *existing;
    // A new child goes just before the first <text> element, or at the end when there is none, so
    // an added <font> or <frame> lands ahead of a memo's <text>.
    qsizetype at = children.size();
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (children[i].type == Type::Element && children[i].name == QLatin1String("text")) {
            at = i;
            break;
        }
    }
    children.insert(at, element(elementName));
    // The reference points into children, so a later insert into that list may move it.
    return children[at];
}

bool TemplateNode::removeChild(const QString& elementName)
{
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (children[i].type == Type::Element && children[i].name == elementName) {
            children.removeAt(i);
            return true;
        }
    }
    return false;
}

TemplateNode* TemplateNode::rootElement()
{
    for (TemplateNode& c : children)
        if (c.type == Type::Element)
            return &c;
    return nullptr;
}

const TemplateNode* TemplateNode::rootElement() const
{
    for (const TemplateNode& c : children)
        if (c.type == Type::Element)
            return &c;
    return nullptr;
}

// ---- reading -------------------------------------------------------------------------------

TemplateTreeResult readTemplateTree(const QByteArray& xml)
{
    TemplateTreeResult result;
    result.document.type = TemplateNode::Type::Document;
    QXmlStreamReader reader(xml);
    // The open elements, innermost last; each holds on to the character data it has seen.
    QList<TemplateNode*> open{&result.document};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Attributes are stored by qualified name, so a prefixed attribute is written back
            // with its prefix.
            TemplateNode node = TemplateNode::element(reader.name().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            open.last()->children.append(node);
            // The pointer stays valid because nothing is appended to the parent's children list
            // until this element is closed and popped off the stack.
            open.append(&open.last()->children.last());
            break;
        }
        case QXmlStreamReader::EndElement: {
            TemplateNode* closed = open.takeLast();
            // Character data beside child elements is the file's layout.
            bool hasElements = false;
            for (const TemplateNode& c : closed->children)
                hasElements = hasElements || c.type == TemplateNode::Type::Element;
            // Character data of an element that has child elements is dropped only when it is
            // blank. Non-blank mixed content is kept, and writeNode writes it before all the
            // children.
            if (hasElements && closed->text.trimmed().isEmpty())
                closed->text.clear();
            break;
        }
        case QXmlStreamReader::Characters:
            // Character data outside the root element, when only the document is open, is ignored.
            // Inside an element, successive Characters tokens, such as CDATA sections, are joined
            // into one text.
            if (open.size() > 1)
                open.last()->text += reader.text();
            break;
        case QXmlStreamReader::Comment: {
            TemplateNode comment;
            comment.type = TemplateNode::Type::Comment;
            comment.text = reader.text().toString();
            // A comment outside the root attaches to the document node, so writeTemplateTree's
            // loop over the document's children writes it out again.
            open.last()->children.append(comment);
            break;
        }
        default:
            break;
        }
    }
    // The partly built tree is still returned alongside the error, so callers must check ok(). A
    // well-formed file that holds no element also fails.
    if (reader.hasError())
        result.error = QStringLiteral("%1 (line %2, column %3)")
                           .arg(reader.errorString())
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber());
    else if (!result.document.rootElement())
        result.error = QStringLiteral("The file holds no XML element");
    return result;
}

// ---- writing -------------------------------------------------------------------------------

namespace {

void writeNode(QXmlStreamWriter& out, const TemplateNode& node)
{
    if (node.type == TemplateNode::Type::Comment) {
        out.writeComment(node.text);
        return;
    }
    out.writeStartElement(node.name);
    for (const auto& [name, value] : node.attributes)
        out.writeAttribute(name, value);
    // Text is written before any children, so a node with both comes out text first.
    if (!node.text.isEmpty()) {
        // Text containing '<' or '&' goes out as CDATA so rich text stays readable. Other text
        // goes through writeCharacters, which escapes it.
        if (node.text.contains(u'<') || node.text.contains(u'&'))
            out.writeCDATA(node.text);
        else
            out.writeCharacters(node.text);
    }
    for (const TemplateNode& child : node.children)
        writeNode(out, child);
    out.writeEndElement();
}

}  // namespace

QByteArray writeTemplateTree(const TemplateNode& document)
{
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    // Indentation puts back the layout whitespace that readTemplateTree dropped, so a file read
    // and written again keeps its shape.
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(2);
    out.writeStartDocument();
    // A Document node writes no element of its own. Any other node is written as the root element.
    if (document.type == TemplateNode::Type::Document) {
        for (const TemplateNode& child : document.children)
            writeNode(out, child);
    } else {
        writeNode(out, document);
    }
    out.writeEndDocument();
    return xml;
}

bool saveReportTemplate(const QByteArray& xml, const QString& path, QString* error)
{
    // The bytes are parsed in full as a template first. On failure only the reader's message goes
    // back, and nothing is written.
    const ReportLoadResult check = readReportTemplate(xml, path);
    if (!check.ok()) {
        if (error)
            *error = check.error;
        return false;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). The || chain
    // skips commit after a failed open or short write, so the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Can not write report file %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace reportengine
