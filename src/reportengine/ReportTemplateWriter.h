#pragma once
// Templates as an editable tree, and writing them back as the XML ReportTemplateReader.h
// describes. The tree keeps the file as it is: elements with their attributes in file
// order, the character data of <text> and <sql>, and comments, so that a template opened
// and saved without a change reads exactly as before and keeps its notes.
//
// The tree knows XML, not templates: whether a tree is a good template is the reader's
// question, and saveReportTemplate() asks it before anything is written.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace reportengine {

struct TemplateNode {
    enum class Type { Document, Element, Comment };

    Type type = Type::Element;
    QString name;                                 // element name
    QList<QPair<QString, QString>> attributes;   // in file order
    QString text;                                 // character data, or the comment's text
    QList<TemplateNode> children;                 // elements and comments, in file order

    static TemplateNode element(const QString& name) { return TemplateNode{Type::Element, name, {}, {}, {}}; }

    bool hasAttribute(const QString& attribute) const;
    QString attribute(const QString& attribute) const;
    // Sets an attribute, keeping its place when it exists; an empty value removes it.
    void setAttribute(const QString& attribute, const QString& value);

    // The first child element of that name, or nullptr.
    TemplateNode* child(const QString& elementName);
    const TemplateNode* child(const QString& elementName) const;
    // The first child element of that name, made (before any <text> child) when missing.
    TemplateNode& ensureChild(const QString& elementName);
    // Removes the first child element of that name; false when there was none.
    bool removeChild(const QString& elementName);

    // The document's root element (the first element child of a document node).
    TemplateNode* rootElement();
    const TemplateNode* rootElement() const;
};

struct TemplateTreeResult {
    TemplateNode document;  // Type::Document
    QString error;          // the XML fault with its line, for the user

    bool ok() const { return error.isEmpty(); }
};

// Reads XML into a tree. Whitespace between elements is layout and is dropped; the
// character data of an element without child elements is kept exactly.
TemplateTreeResult readTemplateTree(const QByteArray& xml);

// Writes a tree as UTF-8 XML with a declaration, indented two spaces to a level. Text that
// holds markup (rich text) is written as CDATA so that it stays readable.
QByteArray writeTemplateTree(const TemplateNode& document);

// Replaces the template file at path with xml, but only when xml reads as a template (the
// reader's message otherwise). The file is replaced whole or not at all.
bool saveReportTemplate(const QByteArray& xml, const QString& path, QString* error = nullptr);

}  // namespace reportengine
