/*
 * Parses the XML of a report template into a shared ReportTemplate, checking it strictly and
 * turning the first fault into one message that names the file and, where it can, the line.
 * TemplateReader walks the document from the top: the root <report> with its version, then <page>,
 * <datasets> and <bands>, where each band holds its object elements. Every element's attributes go
 * through Attributes, which refuses any attribute that was not asked for. Faults are thrown,
 * either as TemplateFault with a line or as a ready QString for problems with the whole file, and
 * read() catches both. After reading, link() ties group bands to their master data band and gives
 * fields their slots and totals their accumulators, and only then is the object index built.
 */
#include "reportengine/ReportTemplateReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace reportengine {

namespace {

// Highest template version this reader accepts; a larger version gets the "newer version" message,
// and a version below 1 is refused as no version at all.
constexpr int kFormatVersion = 1;

// Thrown inside the reader for a faulty template; turned into the result's message.
struct TemplateFault {
    // Line of the element at fault, shown as "line N" in the final message.
    qint64 line;
    QString message;
};

// Never returns, so value-returning helpers such as flag, horizontal and vertical can end on a
// call to it without a return statement.
[[noreturn]] void fail(qint64 line, const QString& message) { throw TemplateFault{line, message}; }

// Reads the attributes of one element and complains about any it does not know, so that a
// misspelt attribute in a hand-written template is found at once rather than ignored.
class Attributes {
public:
    // Takes the attributes, line and element name at construction, so it must be built while the
    // reader stands on the element's start token; messages keep naming that line even after the
    // reader has moved on to children.
    Attributes(const QXmlStreamReader& xml)
        : m_attributes(xml.attributes()), m_line(xml.lineNumber()), m_element(xml.name().toString()) {}

    bool has(const QString& name) const { return m_attributes.hasAttribute(name); }

    // Marks the name as asked for whether or not it is present, which is what finish checks; a
    // present but empty attribute returns an empty string, not the fallback.
    QString text(const QString& name, const QString& fallback = {}) {
        m_used.insert(name);
        return has(name) ? m_attributes.value(name).toString() : fallback;
    }
    // The value is trimmed, so a present attribute made only of spaces counts as missing.
    QString required(const QString& name) {
        const QString value = text(name).trimmed();
        if (value.isEmpty())
            fail(m_line, QStringLiteral("<%1> needs the attribute %2").arg(m_element, name));
        return value;
    }
    // An absent attribute returns the fallback unchecked; a present one must parse as a finite
    // double after trimming, so " 12.5 " gives 12.5 while "abc", "inf" and "nan" all fail.
    double number(const QString& name, double fallback) {
        if (!has(name)) {
            m_used.insert(name);
            return fallback;
        }
        bool ok = false;
        const double value = text(name).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(m_line, QStringLiteral("%1=\"%2\" is not a number").arg(name, text(name)));
        return value;
    }
    // A number that may be zero but not negative; the fallback passes the same check, and every
    // fallback used in this file is zero or more.
    double length(const QString& name, double fallback) {
        const double value = number(name, fallback);
        if (value < 0)
            fail(m_line, QStringLiteral("%1 may not be negative").arg(name));
        return value;
    }
    // Accepts true, 1, yes and false, 0, no, in any letter case, so "TRUE" gives true; anything
    // else, including an empty value, fails.
    bool flag(const QString& name, bool fallback) {
        if (!has(name)) {
            m_used.insert(name);
            return fallback;
        }
        const QString value = text(name).trimmed().toLower();
        if (value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("yes"))
            return true;
        if (value == QLatin1String("false") || value == QLatin1String("0") || value == QLatin1String("no"))
            return false;
        fail(m_line, QStringLiteral("%1=\"%2\" is neither true nor false").arg(name, text(name)));
    }
    // QColor::fromString takes colour names and #-hex forms; a value it cannot read, including an
    // empty one, fails rather than falling back.
    QColor colour(const QString& name, const QColor& fallback) {
        if (!has(name)) {
            m_used.insert(name);
            return fallback;
        }
        const QColor value = QColor::fromString(text(name).trimmed());
        if (!value.isValid())
            fail(m_line, QStringLiteral("%1=\"%2\" is not a colour").arg(name, text(name)));
        return value;
    }
    // Refuses attributes nobody asked for.
    void finish() const {
        for (const QXmlStreamAttribute& attribute : m_attributes) {
            const QString name = attribute.qualifiedName().toString();
            if (!m_used.contains(name))
                fail(m_line, QStringLiteral("<%1> has no attribute %2").arg(m_element, name));
        }
    }
    qint64 line() const { return m_line; }

private:
    QXmlStreamAttributes m_attributes;
    qint64 m_line;
    QString m_element;
    // Names asked for, including those that were absent and fell back.
    QSet<QString> m_used;
};

// Reads one template from bytes held in memory; m_xml advances through them once, so a second
// read() would begin at the end of the input.
class TemplateReader {
public:
    // The report exists from the start so readers can append to it; QFileInfo::fileName keeps only
    // the last part of the path, so "/r/QVWorkSheet.fr3" gives "QVWorkSheet.fr3".
    TemplateReader(const QByteArray& xml, const QString& path) : m_xml(xml), m_path(path) {
        m_report = std::make_shared<ReportTemplate>();
        m_report->path = path;
        m_report->fileName = QFileInfo(path).fileName();
    }

    // The order matters: link() needs every band, object and dataset read, and index() needs the
    // object list complete. result.report is set only after all three succeed, so on any fault it
    // stays empty and only the error is set.
    ReportLoadResult read() {
        ReportLoadResult result;
        try {
            readDocument();
            link();
            m_report->index();
            result.report = m_report;
        } catch (const TemplateFault& fault) {
            result.error = QStringLiteral("Report file %1, line %2: %3").arg(m_path).arg(fault.line).arg(fault.message);
        } catch (const QString& message) {
            result.error = message;
        }
        return result;
    }

private:
    // Moves to the next start or end element, turning a broken file into an XML message.
    QXmlStreamReader::TokenType nextToken() {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement)
                return token;
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                fail(m_xml.lineNumber(), QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().toString().trimmed().left(40)));
        }
        // readNext stops at a parse error as well as at the end of the input, so the check here
        // turns a broken file into the XML message.
        checkXml();
        return QXmlStreamReader::EndDocument;
    }

    // Throws a QString rather than TemplateFault because the message has its own form with the
    // column as well as the line.
    void checkXml() {
        if (m_xml.hasError()) {
            throw QStringLiteral("Report file %1 is not valid XML: %2 (line %3, column %4)")
                .arg(m_path, m_xml.errorString())
                .arg(m_xml.lineNumber())
                .arg(m_xml.columnNumber());
        }
    }

    void unexpected() {
        fail(m_xml.lineNumber(), QStringLiteral("<%1> is not expected here").arg(m_xml.name().toString()));
    }

    // Anything before the first start element, such as the XML declaration or comments, is
    // skipped. The root must be <report> with a usable version before any child is read, so a
    // newer template is refused with its own message before an element or attribute unknown here
    // can fail.
    void readDocument() {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                break;
        }
        checkXml();
        // No start element at all: the input held only a prolog, comments or whitespace.
        if (m_xml.tokenType() != QXmlStreamReader::StartElement)
            throw QStringLiteral("Report file %1 is empty or is not a report template").arg(m_path);
        if (m_xml.name() != QLatin1String("report")) {
            throw QStringLiteral("Report file %1 is not a report template of this program "
                                 "(line %2: <%3> found where <report> was expected)")
                .arg(m_path)
                .arg(m_xml.lineNumber())
                .arg(m_xml.name().toString());
        }
        Attributes attributes(m_xml);
        const QString versionText = attributes.required(QStringLiteral("version"));
        bool ok = false;
        const int version = versionText.toInt(&ok);
        if (!ok || version < 1)
            fail(attributes.line(), QStringLiteral("version=\"%1\" is not a template version").arg(versionText));
        if (version > kFormatVersion) {
            throw QStringLiteral("Report file %1 was written for a newer version of the program "
                                 "(template version %2, line %3)")
                .arg(m_path)
                .arg(version)
                .arg(attributes.line());
        }
        m_report->title = attributes.text(QStringLiteral("title"));
        attributes.finish();

        // Each child appears at most once, and in any order except that <datasets> must come
        // before <bands>, since readBand looks up datasets by name as it reads. A missing <page>
        // keeps the defaults of 210 by 297 mm with 10 mm margins.
        bool seenPage = false, seenDatasets = false, seenBands = false;
        while (nextToken() == QXmlStreamReader::StartElement) {
            const auto name = m_xml.name();
            if (name == QLatin1String("page") && !seenPage) {
                seenPage = true;
                readPage();
            } else if (name == QLatin1String("datasets") && !seenDatasets && !seenBands) {
                seenDatasets = true;
                readDatasets();
            } else if (name == QLatin1String("bands") && !seenBands) {
                seenBands = true;
                readBands();
            } else {
                unexpected();
            }
        }
        // Anything after the root element must still be well-formed.
        while (!m_xml.atEnd())
            m_xml.readNext();
        checkXml();
    }

    // For elements that take no children: one child element is refused, and otherwise the reader
    // ends on the element's end token.
    void skipToEnd() {
        if (nextToken() == QXmlStreamReader::StartElement)
            unexpected();
    }

    // Paper names are matched in any case and default to A4; width and height override the paper
    // size before orientation is applied, so they are given upright, and landscape then swaps
    // them, turning A4 into 297 by 210 mm.
    void readPage() {
        Attributes attributes(m_xml);
        const QString paper = attributes.text(QStringLiteral("paper"), QStringLiteral("A4")).trimmed().toLower();
        static const QHash<QString, QPageSize::PageSizeId> papers = {
            {QStringLiteral("a3"), QPageSize::A3},         {QStringLiteral("a4"), QPageSize::A4},
            {QStringLiteral("a5"), QPageSize::A5},         {QStringLiteral("letter"), QPageSize::Letter},
            {QStringLiteral("legal"), QPageSize::Legal},
        };
        if (!papers.contains(paper))
            fail(attributes.line(), QStringLiteral("paper=\"%1\" is not a known paper size").arg(paper));
        QSizeF size = QPageSize(papers.value(paper)).size(QPageSize::Millimeter);
        size.setWidth(attributes.length(QStringLiteral("width"), size.width()));
        size.setHeight(attributes.length(QStringLiteral("height"), size.height()));
        const QString orientation = attributes.text(QStringLiteral("orientation"), QStringLiteral("portrait")).trimmed().toLower();
        if (orientation == QLatin1String("landscape"))
            size.transpose();
        else if (orientation != QLatin1String("portrait"))
            fail(attributes.line(), QStringLiteral("orientation=\"%1\" is neither portrait nor landscape").arg(orientation));
        // "margins" sets all four sides and each side attribute overrides it, so margins="15"
        // left="20" gives 20, 15, 15, 15.
        const double all = attributes.length(QStringLiteral("margins"), 10.0);
        QMarginsF margins(attributes.length(QStringLiteral("left"), all), attributes.length(QStringLiteral("top"), all),
                          attributes.length(QStringLiteral("right"), all), attributes.length(QStringLiteral("bottom"), all));
        attributes.finish();
        // Checked after finish, so an unknown attribute is reported before a size problem; on A4 a
        // left and right margin adding up to 210 mm or more fails.
        if (size.width() < 10 || size.height() < 10)
            fail(attributes.line(), QStringLiteral("the page is too small"));
        if (margins.left() + margins.right() >= size.width() || margins.top() + margins.bottom() >= size.height())
            fail(attributes.line(), QStringLiteral("the margins leave no room on the page"));
        m_report->paperMm = size;
        m_report->marginsMm = margins;
        skipToEnd();
    }

    // Only <dataset> children are allowed, and there may be none.
    void readDatasets() {
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != QLatin1String("dataset"))
                unexpected();
            readDataset();
        }
    }

    // The dataset is appended only once it has passed every check, so a failing dataset never
    // enters the list.
    void readDataset() {
        ReportTemplateDataset dataset;
        Attributes attributes(m_xml);
        dataset.line = int(attributes.line());
        dataset.def.name = attributes.required(QStringLiteral("name"));
        dataset.def.table = attributes.text(QStringLiteral("table")).trimmed();
        dataset.def.filter = attributes.text(QStringLiteral("filter"));
        // filtered defaults to true exactly when the filter holds more than spaces.
        dataset.filtered = attributes.flag(QStringLiteral("filtered"), !dataset.def.filter.trimmed().isEmpty());
        attributes.finish();
        // A letter or underscore, then letters, digits or underscores: "Jobs_2" passes, "2Jobs"
        // fails.
        static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!namePattern.match(dataset.def.name).hasMatch())
            fail(dataset.line, QStringLiteral("\"%1\" is not a dataset name").arg(dataset.def.name));
        // Names are unique regardless of letter case, matching findDataset, which also ignores
        // case.
        for (const ReportTemplateDataset& other : m_report->datasets) {
            if (other.def.name.compare(dataset.def.name, Qt::CaseInsensitive) == 0)
                fail(dataset.line, QStringLiteral("a second dataset named %1").arg(dataset.def.name));
        }
        while (nextToken() == QXmlStreamReader::StartElement) {
            // A second <sql> is refused once one has given text; a first <sql> that is blank
            // counts as none.
            if (m_xml.name() != QLatin1String("sql") || !dataset.def.sql.isEmpty())
                unexpected();
            const qint64 line = m_xml.lineNumber();
            // readElementText leaves the reader on </sql>, so the next nextToken moves on to the
            // following sibling; an element inside <sql> makes it set an error, which checkXml
            // reports.
            dataset.def.sql = m_xml.readElementText().trimmed();
            checkXml();
            checkQuery(dataset.def.sql, line);
        }
        // Exactly one of table and query: both or neither fails.
        if (dataset.def.table.isEmpty() == dataset.def.sql.isEmpty())
            fail(dataset.line, QStringLiteral("dataset %1 needs either a table or an <sql> query").arg(dataset.def.name));
        m_report->datasets << dataset;
    }

    // Template queries only read: one statement, beginning with SELECT or WITH.
    void checkQuery(const QString& sql, qint64 line) {
        static const QRegularExpression start(QStringLiteral(R"(^\s*(select|with)\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
        QString body = sql.trimmed();
        while (body.endsWith(u';'))
            body.chop(1);
        if (!start.match(body).hasMatch() || body.contains(u';'))
            fail(line, QStringLiteral("a query must be one read-only SELECT statement"));
    }

    void readBands() {
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != QLatin1String("band"))
                unexpected();
            readBand();
        }
    }

    // The kind is matched in any letter case. Options are read only for the kinds that use them,
    // so finish refuses an option given to another kind, such as repeatOnNewPage on a page footer.
    void readBand() {
        static const QHash<QString, BandKind> kinds = {
            {QStringLiteral("reporttitle"), BandKind::ReportTitle}, {QStringLiteral("pageheader"), BandKind::PageHeader},
            {QStringLiteral("groupheader"), BandKind::GroupHeader}, {QStringLiteral("masterdata"), BandKind::MasterData},
            {QStringLiteral("groupfooter"), BandKind::GroupFooter}, {QStringLiteral("pagefooter"), BandKind::PageFooter},
            {QStringLiteral("summary"), BandKind::Summary},
        };
        Attributes attributes(m_xml);
        ReportBand band;
        band.line = int(attributes.line());
        const QString kind = attributes.required(QStringLiteral("kind"));
        if (!kinds.contains(kind.toLower()))
            fail(band.line, QStringLiteral("kind=\"%1\" is not a band kind").arg(kind));
        band.kind = kinds.value(kind.toLower());
        band.heightMm = attributes.length(QStringLiteral("height"), 0.0);
        band.canGrow = attributes.flag(QStringLiteral("canGrow"), false);
        band.canShrink = attributes.flag(QStringLiteral("canShrink"), false);
        band.keepWithNext = attributes.flag(QStringLiteral("keepWithNext"), false);
        band.allowSplit = attributes.flag(QStringLiteral("allowSplit"), false);
        band.startNewPage = attributes.flag(QStringLiteral("startNewPage"), false);
        if (band.kind == BandKind::GroupHeader)
            band.repeatOnNewPage = attributes.flag(QStringLiteral("repeatOnNewPage"), false);
        if (band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter)
            band.printOnFirstPage = attributes.flag(QStringLiteral("printOnFirstPage"), true);
        if (band.kind == BandKind::PageFooter)
            band.printOnLastPage = attributes.flag(QStringLiteral("printOnLastPage"), true);
        // A master data band must name a dataset declared earlier, since the search covers only
        // the datasets read so far.
        if (band.kind == BandKind::MasterData) {
            const QString name = attributes.required(QStringLiteral("dataset"));
            band.dataset = m_report->findDataset(name);
            if (band.dataset < 0)
                fail(band.line, QStringLiteral("dataset=\"%1\" names no dataset of this template").arg(name));
        }
        // The condition is read before finish so it counts as asked for, and it is parsed after
        // finish, so an unknown attribute is reported before an error in the expression.
        QString condition;
        if (band.kind == BandKind::GroupHeader)
            condition = attributes.required(QStringLiteral("condition"));
        attributes.finish();
        if (band.kind == BandKind::GroupHeader) {
            QString error;
            if (!ReportText::parse(condition, datasetLookup(), &band.condition, &error))
                fail(band.line, QStringLiteral("group condition: %1").arg(error));
        }
        // Only these four kinds are limited to one; group headers, group footers and master data
        // bands may repeat.
        const bool single = band.kind == BandKind::ReportTitle || band.kind == BandKind::PageHeader ||
                            band.kind == BandKind::PageFooter || band.kind == BandKind::Summary;
        if (single && m_report->bandOfKind(band.kind) >= 0)
            fail(band.line, QStringLiteral("a second %1 band").arg(bandKindName(band.kind)));

        // The band is appended before its children are read, because readObject adds each object's
        // index to bands[bandIndex].objects.
        const int bandIndex = int(m_report->bands.size());
        m_report->bands << band;
        while (nextToken() == QXmlStreamReader::StartElement)
            readObject(bandIndex);
    }

    // Captures a plain pointer to the template, so each call searches the dataset list as it
    // stands at that moment; because datasets come before bands, every dataset is already there
    // when texts are parsed.
    ReportText::DatasetLookup datasetLookup() const {
        const ReportTemplate* report = m_report.get();
        return [report](const QString& name) { return report->findDataset(name); };
    }

    // Unlike band kinds, element names are matched with their exact case, so <Memo> is refused. x
    // and y go through number and may be negative, while width and height may not.
    void readObject(int bandIndex) {
        static const QHash<QString, ObjectKind> kinds = {
            {QStringLiteral("memo"), ObjectKind::Memo},         {QStringLiteral("rich"), ObjectKind::RichText},
            {QStringLiteral("line"), ObjectKind::Line},         {QStringLiteral("checkbox"), ObjectKind::CheckBox},
            {QStringLiteral("picture"), ObjectKind::Picture},   {QStringLiteral("barcode"), ObjectKind::BarCode},
        };
        const QString element = m_xml.name().toString();
        if (!kinds.contains(element))
            unexpected();
        ReportObject object;
        object.kind = kinds.value(element);
        object.band = bandIndex;
        Attributes attributes(m_xml);
        object.line = int(attributes.line());
        object.name = attributes.required(QStringLiteral("name"));
        object.rectMm = QRectF(attributes.number(QStringLiteral("x"), 0.0), attributes.number(QStringLiteral("y"), 0.0),
                               attributes.length(QStringLiteral("width"), 0.0),
                               attributes.length(QStringLiteral("height"), 0.0));
        object.visible = attributes.flag(QStringLiteral("visible"), true);
        object.printable = attributes.flag(QStringLiteral("printable"), true);
        // Arial at 10 point stands unless a <font> child replaces it.
        object.font = QFont(QStringLiteral("Arial"));
        object.font.setPointSizeF(10.0);
        const bool isText = object.kind == ObjectKind::Memo || object.kind == ObjectKind::RichText;
        if (isText) {
            // Both are read as plain text and checked by horizontal and vertical, which fail on an
            // unknown word.
            object.alignment = horizontal(attributes.text(QStringLiteral("halign"), QStringLiteral("left")), attributes.line()) |
                               vertical(attributes.text(QStringLiteral("valign"), QStringLiteral("top")), attributes.line());
            object.wordWrap = attributes.flag(QStringLiteral("wordWrap"), true);
            object.canGrow = attributes.flag(QStringLiteral("canGrow"), false);
            object.canShrink = attributes.flag(QStringLiteral("canShrink"), false);
            object.paddingMm = attributes.length(QStringLiteral("padding"), 0.5);
        }
        // The default invalid QColor means no fill.
        if (object.kind != ObjectKind::Line)
            object.fill = attributes.colour(QStringLiteral("fill"), QColor());
        if (object.kind == ObjectKind::Line) {
            object.lineWidthMm = attributes.length(QStringLiteral("lineWidth"), 0.2);
            object.lineColour = attributes.colour(QStringLiteral("color"), Qt::black);
        }
        if (object.kind == ObjectKind::CheckBox) {
            const QString mark = attributes.text(QStringLiteral("mark"), QStringLiteral("tick")).trimmed().toLower();
            if (mark != QLatin1String("tick") && mark != QLatin1String("cross"))
                fail(object.line, QStringLiteral("mark=\"%1\" is neither tick nor cross").arg(mark));
            object.crossMark = mark == QLatin1String("cross");
        }
        if (object.kind == ObjectKind::BarCode) {
            const QString type = attributes.text(QStringLiteral("type"), QStringLiteral("code128"));
            if (!barcodeTypeFromName(type, &object.barcodeType))
                fail(object.line, QStringLiteral("type=\"%1\" is neither code128 nor qr").arg(type));
            // A bar code's colour is kept in textColour, which is where the header says its
            // drawing colour lives.
            object.textColour = attributes.colour(QStringLiteral("color"), Qt::black);
        }
        // file is loaded only after the children are read, so faults in attributes or children are
        // reported before a missing picture file.
        QString file;
        if (object.kind == ObjectKind::Picture) {
            file = attributes.text(QStringLiteral("file")).trimmed();
            object.keepAspect = attributes.flag(QStringLiteral("keepAspect"), true);
        }
        attributes.finish();

        // Object names are unique across the whole template, not only within one band, and the
        // message gives the first object's line.
        for (const ReportObject& other : m_report->objects) {
            if (other.name.compare(object.name, Qt::CaseInsensitive) == 0)
                fail(object.line, QStringLiteral("a second object named %1 (the first is on line %2)").arg(object.name).arg(other.line));
        }

        // Children may come in any order. A repeated <font> replaces the earlier one, and a
        // repeated <frame> adds its sides to those already set and overwrites width and colours.
        // <text> is allowed only once.
        bool seenText = false;
        while (nextToken() == QXmlStreamReader::StartElement) {
            const auto name = m_xml.name();
            if (name == QLatin1String("font") && object.kind != ObjectKind::Line && object.kind != ObjectKind::Picture
                && object.kind != ObjectKind::BarCode) {
                readFont(&object);
            } else if (name == QLatin1String("frame") && object.kind != ObjectKind::Line) {
                readFrame(&object.frame);
            } else if (name == QLatin1String("text") && object.kind != ObjectKind::Line && !seenText) {
                seenText = true;
                const qint64 line = m_xml.lineNumber();
                // The source is kept untrimmed as written; a parse error is reported on the line
                // of the <text> element.
                object.source = m_xml.readElementText();
                checkXml();
                QString error;
                if (!ReportText::parse(object.source, datasetLookup(), &object.text, &error))
                    fail(line, QStringLiteral("object %1: %2").arg(object.name, error));
            } else {
                unexpected();
            }
        }
        // A relative file is resolved against the template's folder, so "logo.png" in "/r/a.fr3"
        // becomes "/r/logo.png"; a file that cannot be loaded fails the template, while an empty
        // file attribute leaves picture null.
        if (object.kind == ObjectKind::Picture && !file.isEmpty()) {
            const QString full = QFileInfo(file).isAbsolute() ? file : QFileInfo(m_path).dir().filePath(file);
            if (!object.picture.load(full))
                fail(object.line, QStringLiteral("picture file %1 can not be read").arg(full));
        }
        // The size before appending equals the new object's index.
        m_report->bands[bandIndex].objects << int(m_report->objects.size());
        m_report->objects << object;
    }

    // Matched in any case after trimming, with both spellings of centre; the message quotes the
    // value as written.
    Qt::Alignment horizontal(const QString& value, qint64 line) {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("left")) return Qt::AlignLeft;
        if (v == QLatin1String("center") || v == QLatin1String("centre")) return Qt::AlignHCenter;
        if (v == QLatin1String("right")) return Qt::AlignRight;
        if (v == QLatin1String("justify")) return Qt::AlignJustify;
        fail(line, QStringLiteral("halign=\"%1\" is not left, center, right or justify").arg(value));
    }

    Qt::Alignment vertical(const QString& value, qint64 line) {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("top")) return Qt::AlignTop;
        if (v == QLatin1String("center") || v == QLatin1String("centre")) return Qt::AlignVCenter;
        if (v == QLatin1String("bottom")) return Qt::AlignBottom;
        fail(line, QStringLiteral("valign=\"%1\" is not top, center or bottom").arg(value));
    }

    // The font is built afresh, so attributes left out take the defaults rather than the values of
    // an earlier <font>; the colour is stored in the object's textColour. A size of 0 or above 500
    // fails.
    void readFont(ReportObject* object) {
        Attributes attributes(m_xml);
        QFont font(attributes.text(QStringLiteral("family"), QStringLiteral("Arial")));
        const double size = attributes.number(QStringLiteral("size"), 10.0);
        if (size <= 0 || size > 500)
            fail(attributes.line(), QStringLiteral("size=\"%1\" is not a font size").arg(size));
        font.setPointSizeF(size);
        font.setBold(attributes.flag(QStringLiteral("bold"), false));
        font.setItalic(attributes.flag(QStringLiteral("italic"), false));
        font.setUnderline(attributes.flag(QStringLiteral("underline"), false));
        object->textColour = attributes.colour(QStringLiteral("color"), Qt::black);
        attributes.finish();
        object->font = font;
        skipToEnd();
    }

    // The comma list is applied in order on top of the frame's current sides, so "none,left"
    // leaves only left while "left,none" leaves none; empty items are skipped, and sides=""
    // changes nothing.
    void readFrame(ReportFrame* frame) {
        Attributes attributes(m_xml);
        const QString sides = attributes.text(QStringLiteral("sides"), QStringLiteral("all")).toLower();
        for (const QString& side : sides.split(u',', Qt::SkipEmptyParts)) {
            const QString s = side.trimmed();
            if (s == QLatin1String("all")) {
                frame->left = frame->top = frame->right = frame->bottom = true;
            } else if (s == QLatin1String("none")) {
                frame->left = frame->top = frame->right = frame->bottom = false;
            } else if (s == QLatin1String("left")) {
                frame->left = true;
            } else if (s == QLatin1String("top")) {
                frame->top = true;
            } else if (s == QLatin1String("right")) {
                frame->right = true;
            } else if (s == QLatin1String("bottom")) {
                frame->bottom = true;
            } else {
                fail(attributes.line(), QStringLiteral("\"%1\" is not a side of a frame").arg(s));
            }
        }
        frame->widthMm = attributes.length(QStringLiteral("width"), 0.2);
        frame->colour = attributes.colour(QStringLiteral("color"), Qt::black);
        frame->shadowMm = attributes.length(QStringLiteral("shadow"), 0.0);
        frame->shadowColour = attributes.colour(QStringLiteral("shadowColor"), Qt::gray);
        attributes.finish();
        skipToEnd();
    }

    // Ties group bands to their data band, gives every field a slot and every total its scope.
    void link() {
        QList<ReportBand>& bands = m_report->bands;
        QList<int> pendingHeaders;
        int lastData = -1;
        for (int i = 0; i < bands.size(); ++i) {
            ReportBand& band = bands[i];
            switch (band.kind) {
            case BandKind::GroupHeader:
                pendingHeaders << i;
                // A new group header ends the previous data section, so a footer after it can no
                // longer pair with the earlier data band.
                lastData = -1;
                break;
            case BandKind::MasterData:
                band.groupHeaders = pendingHeaders;
                for (int header : pendingHeaders)
                    bands[header].dataBand = i;
                pendingHeaders.clear();
                // A group footer does not reset lastData, which lets several footers follow one
                // data band.
                lastData = i;
                // Every master data band has a dataset, since readBand failed otherwise.
                m_report->datasets[band.dataset].printed = true;
                break;
            case BandKind::GroupFooter: {
                if (lastData < 0)
                    fail(band.line, QStringLiteral("a group footer must follow a masterData band or another group footer"));
                ReportBand& data = bands[lastData];
                const qsizetype paired = data.groupFooters.size();
                // More footers than headers fails, as does any footer after a data band that has
                // no headers.
                if (paired >= data.groupHeaders.size())
                    fail(band.line, QStringLiteral("this group footer has no group header"));
                // With headers A then B before the data band, the first footer pairs with B and
                // the second with A.
                band.groupHeader = data.groupHeaders.at(data.groupHeaders.size() - 1 - paired);
                band.dataBand = lastData;
                data.groupFooters << i;
                break;
            }
            case BandKind::PageHeader:
            case BandKind::PageFooter:
                break;  // may stand anywhere
            case BandKind::ReportTitle:
            case BandKind::Summary:
                if (!pendingHeaders.isEmpty())
                    fail(bands.at(pendingHeaders.first()).line, QStringLiteral("a group header must be followed by its masterData band"));
                lastData = -1;
                break;
            }
        }
        // A group header left waiting at the end of the list never got its master data band.
        if (!pendingHeaders.isEmpty())
            fail(bands.at(pendingHeaders.first()).line, QStringLiteral("a group header must be followed by its masterData band"));

        // Slots are assigned only after the loop above, because a footer's accumulator takes its
        // group from the groupHeader set there.
        for (int i = 0; i < bands.size(); ++i)
            assignSlots(&bands[i].condition, i);
        for (ReportObject& object : m_report->objects)
            assignSlots(&object.text, object.band);
    }

    // Each field or total gets the slot of its field name in its dataset, and slotFor returns the
    // same slot for a name seen before, so repeated fields share one. Each total gets its own new
    // accumulator, even when the field is the same, with its scope taken from the band the text
    // stands in: group header and footer count per group tied to the header, page bands per page
    // and all others over the report.
    void assignSlots(ReportText* text, int bandIndex) {
        const ReportBand& band = m_report->bands.at(bandIndex);
        for (TextSegment& segment : text->segments()) {
            if (segment.kind != TextSegment::Kind::Field && segment.kind != TextSegment::Kind::Sum)
                continue;
            segment.slot = m_report->datasets[segment.dataset].slotFor(segment.field);
            if (segment.kind != TextSegment::Kind::Sum)
                continue;
            ReportAccumulator accumulator;
            accumulator.dataset = segment.dataset;
            accumulator.slot = segment.slot;
            switch (band.kind) {
            case BandKind::GroupHeader:
            case BandKind::GroupFooter:
                accumulator.scope = ReportAccumulator::Scope::Group;
                accumulator.groupHeader = band.kind == BandKind::GroupHeader ? bandIndex : band.groupHeader;
                break;
            case BandKind::PageHeader:
            case BandKind::PageFooter:
                accumulator.scope = ReportAccumulator::Scope::Page;
                break;
            default:
                accumulator.scope = ReportAccumulator::Scope::Report;
                break;
            }
            segment.accumulator = int(m_report->accumulators.size());
            m_report->accumulators << accumulator;
        }
    }

    QXmlStreamReader m_xml;
    QString m_path;
    std::shared_ptr<ReportTemplate> m_report;
};

}  // namespace

// A blank or whitespace-only input is refused at once with the same message as a document without
// a root element; the path is used for messages, for the template's path and for resolving picture
// files.
ReportLoadResult readReportTemplate(const QByteArray& xml, const QString& path) {
    if (xml.trimmed().isEmpty())
        return ReportLoadResult{nullptr, QStringLiteral("Report file %1 is empty or is not a report template").arg(path)};
    return TemplateReader(xml, path).read();
}

// A path that is missing or not a regular file, such as a folder, gives the "Can not find"
// message, which has a CRLF line break; a file that exists but cannot be opened gives the system's
// error string instead.
ReportLoadResult loadReportTemplate(const QString& path) {
    ReportLoadResult result;
    if (!QFileInfo(path).isFile()) {
        result.error = QStringLiteral("Can not find report file %1\r\nPlease check the path and file exist").arg(path);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Can not read report file %1: %2").arg(path, file.errorString());
        return result;
    }
    return readReportTemplate(file.readAll(), path);
}

}  // namespace reportengine
