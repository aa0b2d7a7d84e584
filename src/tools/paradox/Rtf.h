#pragma once
// Reading the RTF that the old program's rich-text memos hold (order notes, addresses,
// telephone numbers, picture comments), as a Windows rich edit control saves it.
//
// Kept: paragraphs (\par) and line breaks (\line), tabs, bold, italic, underline, strike,
// font size (\fsN), paragraph alignment (\ql \qc \qr \qj), characters escaped as \'xx
// (Windows-1252) or \uN (with its fallback skipped per \ucN), \\ \{ \} and the usual
// symbols (\emdash, \bullet, \lquote ...). Skipped: the font and colour tables, style
// sheet, document information, pictures, objects, field instructions and every {\*\...}
// group. Fonts and colours are not carried over.
//
// Damaged RTF never throws: unbalanced braces, a truncated control word or a bad escape
// give what could be read up to there.

#include <QByteArray>
#include <QString>

namespace rtf {

// True when the text starts with "{\rtf": plain text never does.
bool isRtf(const QByteArray& text);
bool isRtf(const QString& text);

// Qt rich text (HTML for QTextDocument::setHtml). Not RTF: the text as plain paragraphs.
QString toRichText(const QByteArray& rtf);
QString toRichText(const QString& rtf);

// The text alone, paragraphs and line breaks as "\n". Not RTF: the text unchanged.
QString toPlainText(const QByteArray& rtf);
QString toPlainText(const QString& rtf);

}  // namespace rtf
