#include "ui/RichText.h"

#include <QTextDocument>
#include <QTextDocumentFragment>

namespace ui {

bool isRichText(const QString& text)
{
    return !text.isEmpty() && Qt::mightBeRichText(text);
}

QString richTextToPlain(const QString& text, const QString& lineBreak)
{
    QString plain = isRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    plain.replace(QChar::Nbsp, QLatin1Char(' '));
    // Every kind of line end the two sources give, then the one the caller wants.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (lineBreak != QLatin1String("\n"))
        plain.replace(QLatin1Char('\n'), lineBreak);
    return plain;
}

void loadMemoText(QTextDocument& document, const QString& text)
{
    if (isRichText(text))
        document.setHtml(text);
    else
        document.setPlainText(text);
}

}  // namespace ui
