#pragma once
// Memos that hold rich text keep it as Qt rich text (HTML); older rows and typed-in
// values may hold plain text. These helpers tell the two apart and give the plain text
// that documents, balloons, grids and searches show.

#include <QString>

class QTextDocument;

namespace ui {

// Whether a memo's text is rich text rather than plain text.
bool isRichText(const QString& text);

// The text alone: rich text without its formatting, paragraphs and line breaks as
// `lineBreak` (documents ask for "\r\n"), non-breaking spaces as spaces; plain text with
// its line breaks made `lineBreak`. Empty rich text (an empty paragraph) gives "".
QString richTextToPlain(const QString& text, const QString& lineBreak = QStringLiteral("\n"));

// Fills a document from a memo's text, as rich text or plain text as the text is.
void loadMemoText(QTextDocument& document, const QString& text);

}  // namespace ui
