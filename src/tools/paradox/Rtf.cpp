#include "tools/paradox/Rtf.h"

#include "tools/paradox/Windows1252.h"

#include <QList>
#include <QSet>
#include <QStringView>

namespace rtf {

namespace {

constexpr QChar kLineBreak(0x2028);  // \line inside a paragraph
constexpr int kMaxWordLength = 32;   // longer "control words" are damage; stop reading them

struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = 0;  // 0: the reader's default size
    bool operator==(const CharFormat&) const = default;
};

enum class Align { Left, Center, Right, Justify };

struct GroupState {
    CharFormat format;
    Align align = Align::Left;
    bool skip = false;    // inside a destination whose text is not document text
    int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
};

struct Run {
    QString text;
    CharFormat format;
};

struct Paragraph {
    QList<Run> runs;
    Align align = Align::Left;
    bool isEmpty() const { return runs.isEmpty(); }
};

// Groups whose content is not document text.
const QSet<QString>& skippedDestinations() {
    static const QSet<QString> names = {
        QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
        QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("object"),
        QStringLiteral("objdata"), QStringLiteral("header"), QStringLiteral("headerl"),
        QStringLiteral("headerr"), QStringLiteral("headerf"), QStringLiteral("footer"),
        QStringLiteral("footerl"), QStringLiteral("footerr"), QStringLiteral("footerf"),
        QStringLiteral("footnote"), QStringLiteral("fldinst"), QStringLiteral("xmlnstbl"),
        QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"), QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"),
        QStringLiteral("datastore"), QStringLiteral("filetbl"), QStringLiteral("revtbl"),
        QStringLiteral("author"), QStringLiteral("operator"), QStringLiteral("title"),
        QStringLiteral("subject"), QStringLiteral("keywords"), QStringLiteral("comment"),
        QStringLiteral("doccomm"), QStringLiteral("bkmkstart"), QStringLiteral("bkmkend"),
        QStringLiteral("private"), QStringLiteral("pgdsctbl"), QStringLiteral("nonshppict"),
        QStringLiteral("shppict"), QStringLiteral("mmathPr"), QStringLiteral("annotation"),
        QStringLiteral("atnid"), QStringLiteral("atnauthor"),
    };
    return names;
}

QChar symbolFor(QStringView word) {
    if (word == u"emdash") return QChar(0x2014);
    if (word == u"endash") return QChar(0x2013);
    if (word == u"lquote") return QChar(0x2018);
    if (word == u"rquote") return QChar(0x2019);
    if (word == u"ldblquote") return QChar(0x201C);
    if (word == u"rdblquote") return QChar(0x201D);
    if (word == u"bullet") return QChar(0x2022);
    if (word == u"emspace") return QChar(0x2003);
    if (word == u"enspace") return QChar(0x2002);
    if (word == u"qmspace") return QChar(0x2005);
    if (word == u"tab" || word == u"cell") return QChar('\t');
    if (word == u"line") return kLineBreak;
    return QChar();
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

class Reader {
public:
    explicit Reader(QStringView input) : m_in(input) {}

    QList<Paragraph> read() {
        while (m_pos < m_in.size() && !m_finished) {
            const QChar c = m_in[m_pos];
            if (c == u'{') {
                ++m_pos;
                m_stack.append(m_state);
                m_pendingSkip = 0;
            } else if (c == u'}') {
                ++m_pos;
                m_pendingSkip = 0;
                if (m_stack.isEmpty()) {
                    m_finished = true;  // a closing brace too many: the document ends here
                } else {
                    m_state = m_stack.takeLast();
                    m_finished = m_stack.isEmpty();  // the outermost group has closed
                }
            } else if (c == u'\\') {
                ++m_pos;
                readControl();
            } else {
                ++m_pos;
                // Line ends in RTF source are formatting of the file, not of the text.
                if (c != u'\r' && c != u'\n' && c != QChar(0))
                    text(c);
            }
        }
        // Whatever was read when the input ends (or breaks off) is kept.
        if (!m_paragraph.isEmpty())
            endParagraph();
        return m_paragraphs;
    }

private:
    void text(QChar c) {
        if (m_state.skip)
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;  // the fallback of a \uN the reader already took
            return;
        }
        QList<Run>& runs = m_paragraph.runs;
        if (runs.isEmpty() || !(runs.last().format == m_state.format))
            runs.append(Run{QString(), m_state.format});
        runs.last().text.append(c);
    }

    void endParagraph() {
        if (m_state.skip)
            return;
        m_paragraph.align = m_state.align;
        m_paragraphs.append(m_paragraph);
        m_paragraph = Paragraph();
    }

    void readControl() {
        if (m_pos >= m_in.size())
            return;
        const QChar c = m_in[m_pos];
        if (!isAsciiLetter(c)) {
            ++m_pos;
            readSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && isAsciiLetter(m_in[m_pos]) && m_pos - start < kMaxWordLength)
            ++m_pos;
        const QStringView word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (m_pos < m_in.size() && m_in[m_pos] == u'-' && m_pos + 1 < m_in.size()
            && isAsciiDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && isAsciiDigit(m_in[m_pos])) {
            hasParam = true;
            if (param < 100000000)
                param = param * 10 + (m_in[m_pos].unicode() - '0');
            ++m_pos;
        }
        if (negative)
            param = -param;
        if (m_pos < m_in.size() && m_in[m_pos] == u' ')
            ++m_pos;  // the space that ends a control word is not text
        controlWord(word, hasParam, int(param));
    }

    void readSymbol(QChar c) {
        switch (c.unicode()) {
        case '\'': {
            // Two hex digits; an escape cut short by the end of the text is dropped.
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_in.size() && hexValue(m_in[m_pos]) >= 0) {
                value = value * 16 + hexValue(m_in[m_pos]);
                ++m_pos;
                ++digits;
            }
            if (digits == 2)
                text(paradox::windows1252ToUnicode(static_cast<unsigned char>(value)));
            return;
        }
        case '\\':
        case '{':
        case '}':
            text(c);
            return;
        case '~':
            text(QChar(0x00A0));
            return;
        case '_':
            text(QChar(0x2011));
            return;
        case '*':
            m_state.skip = true;  // an ignorable destination: none of them is text we keep
            return;
        case '\r':
        case '\n':
            endParagraph();
            return;
        default:
            return;  // \- (optional hyphen), \: and the like add nothing
        }
    }

    void controlWord(QStringView word, bool hasParam, int param) {
        const bool on = !hasParam || param != 0;
        if (word == u"par" || word == u"sect" || word == u"page" || word == u"row") {
            endParagraph();
        } else if (const QChar symbol = symbolFor(word); !symbol.isNull()) {
            text(symbol);
        } else if (word == u"u" && hasParam) {
            const int code = param < 0 ? param + 65536 : param;
            if (code >= 0 && code <= 0xFFFF)
                text(QChar(char16_t(code)));
            m_pendingSkip = m_state.unicodeSkip;
        } else if (word == u"uc" && hasParam) {
            m_state.unicodeSkip = qMax(0, param);
        } else if (word == u"bin" && hasParam) {
            m_pos = qMin(m_in.size(), m_pos + qMax(0, param));  // binary data: never text
        } else if (word == u"b") {
            m_state.format.bold = on;
        } else if (word == u"i") {
            m_state.format.italic = on;
        } else if (word == u"strike" || word == u"striked") {
            m_state.format.strike = on;
        } else if (word == u"ulnone") {
            m_state.format.underline = false;
        } else if (word.startsWith(u"ul") && word.size() <= 10
                   && !word.startsWith(u"ulc")) {
            m_state.format.underline = on;  // \ul, \uld, \uldb, \ulw, \ulwave ...
        } else if (word == u"fs" && hasParam) {
            if (param > 0)
                m_state.format.halfPoints = param;
        } else if (word == u"plain") {
            m_state.format = CharFormat();
        } else if (word == u"pard") {
            m_state.align = Align::Left;
        } else if (word == u"ql") {
            m_state.align = Align::Left;
        } else if (word == u"qc") {
            m_state.align = Align::Center;
        } else if (word == u"qr") {
            m_state.align = Align::Right;
        } else if (word == u"qj") {
            m_state.align = Align::Justify;
        } else if (skippedDestinations().contains(word.toString())) {
            m_state.skip = true;
        }
        // Everything else (fonts, colours, spacing, document settings) is not carried over.
    }

    QStringView m_in;
    qsizetype m_pos = 0;
    bool m_finished = false;
    GroupState m_state;
    QList<GroupState> m_stack;
    int m_pendingSkip = 0;
    Paragraph m_paragraph;
    QList<Paragraph> m_paragraphs;
};

QList<Paragraph> plainParagraphs(const QString& text) {
    QList<Paragraph> paragraphs;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (normalised.isEmpty())
        return paragraphs;
    const QStringList lines = normalised.split(u'\n');
    for (const QString& line : lines) {
        Paragraph p;
        if (!line.isEmpty())
            p.runs.append(Run{line, CharFormat()});
        paragraphs.append(p);
    }
    return paragraphs;
}

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case 0x2028: out += QLatin1String("<br />"); break;
        default: out += c;
        }
    }
    return out;
}

QString spanStyle(const CharFormat& f) {
    QString style;
    if (f.bold)
        style += QLatin1String(" font-weight:700;");
    if (f.italic)
        style += QLatin1String(" font-style:italic;");
    if (f.underline || f.strike) {
        style += QLatin1String(" text-decoration:");
        if (f.underline)
            style += QLatin1String(" underline");
        if (f.strike)
            style += QLatin1String(" line-through");
        style += u';';
    }
    if (f.halfPoints > 0) {
        style += QStringLiteral(" font-size:%1pt;")
                     .arg(QString::number(f.halfPoints / 2.0, 'g', 4));
    }
    return style.trimmed();
}

QString html(const QList<Paragraph>& paragraphs) {
    QString out = QStringLiteral(
        "<html><head><meta name=\"qrichtext\" content=\"1\" /></head><body>\n");
    const QString margins = QStringLiteral("margin-top:0px; margin-bottom:0px; margin-left:0px; "
                                           "margin-right:0px; -qt-block-indent:0; text-indent:0px;");
    for (const Paragraph& p : paragraphs) {
        QString align;
        switch (p.align) {
        case Align::Left: break;
        case Align::Center: align = QStringLiteral(" align=\"center\""); break;
        case Align::Right: align = QStringLiteral(" align=\"right\""); break;
        case Align::Justify: align = QStringLiteral(" align=\"justify\""); break;
        }
        if (p.isEmpty()) {
            out += QStringLiteral("<p%1 style=\"-qt-paragraph-type:empty; %2\"><br /></p>\n")
                       .arg(align, margins);
            continue;
        }
        out += QStringLiteral("<p%1 style=\"%2 white-space:pre-wrap;\">").arg(align, margins);
        for (const Run& run : p.runs) {
            const QString style = spanStyle(run.format);
            if (style.isEmpty())
                out += escaped(run.text);
            else
                out += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, escaped(run.text));
        }
        out += QLatin1String("</p>\n");
    }
    out += QLatin1String("</body></html>");
    return out;
}

QString plain(const QList<Paragraph>& paragraphs) {
    QStringList lines;
    lines.reserve(paragraphs.size());
    for (const Paragraph& p : paragraphs) {
        QString line;
        for (const Run& run : p.runs)
            line += run.text;
        line.replace(kLineBreak, u'\n');
        lines.append(line);
    }
    return lines.join(u'\n');
}

}  // namespace

bool isRtf(const QByteArray& text) {
    return text.startsWith("{\\rtf");
}

bool isRtf(const QString& text) {
    return text.startsWith(QLatin1String("{\\rtf"));
}

QString toRichText(const QString& rtf) {
    if (!isRtf(rtf))
        return html(plainParagraphs(rtf));
    return html(Reader(rtf).read());
}

QString toRichText(const QByteArray& rtf) {
    return toRichText(paradox::decodeWindows1252(rtf));
}

QString toPlainText(const QString& rtf) {
    if (!isRtf(rtf))
        return rtf;
    return plain(Reader(rtf).read());
}

QString toPlainText(const QByteArray& rtf) {
    return toPlainText(paradox::decodeWindows1252(rtf));
}

}  // namespace rtf
