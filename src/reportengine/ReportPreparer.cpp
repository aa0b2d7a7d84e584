/*
 * Turns a report template, its run settings and a data provider into a PreparedReport: pages of
 * placed objects, each with its drawing items. Preparer::run opens the datasets and fixes the
 * totals over datasets no band prints, plans each object's font and settings, then places the
 * title, the first page header, each master data band's section with its groups, and the summary.
 * Each band is first laid out (layoutBand measures texts, grows or shrinks objects and pushes
 * neighbours down) and then put (put places it, moves it to a new page or splits it at a line
 * boundary). Running totals, row snapshots, the page position and held-back bands are shared
 * state; a band's totals count only once it is emitted. After all pages exist, fillPageCount lays
 * out again the texts that show the page count; design() instead places each object alone on one
 * page without data.
 */
#include "reportengine/ReportPreparer.h"

#include "reportengine/MemoryReportData.h"
#include "reportengine/ReportTextLayout.h"
#include "reportengine/ReportUnits.h"

#include <QFileInfo>
#include <QDir>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace reportengine {

namespace {

// Tolerance for comparing positions, so that rounding does not push a band that just fits onto the
// next page.
constexpr qreal kEpsilon = 0.5;  // dots, about 0.01 mm
// evaluate writes this character where [#pages] stands; layoutText finds it to defer the object,
// and fillPageCount replaces it with the real count.
const QChar kPageCountMarker(0xE000);
constexpr int kMaxSplits = 10000;  // pages one band may run over
// Stands for the page count while the count is not known; as wide as most counts.
const QString kPageCountPlaceholder = QStringLiteral("99");

// An object as laid out in one band, in dots relative to the band's top left.
struct LaidOutObject {
    // Index into the template's object list.
    int object = -1;
    QRectF rect;
    bool hidden = false;      // takes part in moving its neighbours, prints nothing
    bool isText = false;
    TextBlock text;
    qreal textTop = 0;        // from the rectangle's top to the top of the text
    qreal padding = 0;
    bool deferred = false;    // holds the page count: laid out again once it is known
    QString deferredText;
    bool deferredRich = false;
    bool checked = false;
    QImage picture;
    QString data;             // bar code: what it encodes
    QVariant value;           // the one value the text shows, for typed exports
    PreparedValueKind valueKind = PreparedValueKind::Text;
    // Fixed decimals for typed exports; -1 means not fixed, which keepValue uses for unformatted
    // doubles.
    qint8 decimals = -1;
    bool grouping = false;
};

struct LaidOutBand {
    int band = -1;
    qreal height = 0;
    QList<LaidOutObject> objects;
    // Pairs of (accumulator index, amount), added to m_totals when the band is emitted.
    QList<QPair<int, double>> totals;  // what placing this band adds to the running totals
    // True when the totals have already been added, as for the second part of a split band, so
    // emitting it adds nothing.
    bool counted = false;
};

// What the program set, merged with the template, for one object.
struct ObjectPlan {
    QFont font;
    Qt::Alignment alignment;
    bool visible = true;
    bool printable = true;
    bool textSet = false;
    QString text;
    RichFontChange richChange;
    QImage picture;
    ReportDrawing drawing;
    int measuredFont = -1;  // the measurer's id of `font`
};

// Enough about an object that shows the page count to rebuild it in place once the count is known.
struct DeferredObject {
    int page = -1;
    int object = -1;   // index in the page's object list
    LaidOutObject laidOut;
    QPointF origin;    // band origin on the page
};

// For strings, only true, 1, yes, y and t (trimmed, any case) count as true; other types use
// QVariant::toBool.
bool truthy(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes") ||
               text == QLatin1String("y") || text == QLatin1String("t");
    }
    return value.toBool();
}

// Holds references to the template, the settings and the data provider. Each instance serves one
// run() or design() call, because both move m_out out.
class Preparer {
public:
    Preparer(const ReportTemplate& report, const ReportRunSettings& settings, ReportDataProvider& data,
             const PrepareOptions& options)
        : m_template(report), m_settings(settings), m_data(data), m_options(options) {
        // The moment is taken once, so every [#date] and [#time] in a run shows the same time.
        if (!m_options.now.isValid())
            m_options.now = QDateTime::currentDateTime();
        // A page setup from the options replaces the template's paper and margins; all page
        // measures below are in dots from the paper's top left.
        m_page = m_options.page.value_or(PageSetup{report.paperMm, report.marginsMm});
        m_pageSize = QSizeF(mmToDots(m_page.paperMm.width()), mmToDots(m_page.paperMm.height()));
        m_left = mmToDots(m_page.marginsMm.left());
        m_top = mmToDots(m_page.marginsMm.top());
        m_bottom = m_pageSize.height() - mmToDots(m_page.marginsMm.bottom());
        m_pageFooter = report.bandOfKind(BandKind::PageFooter);
        m_pageHeader = report.bandOfKind(BandKind::PageHeader);
        // The page footer's height is reserved at the foot of every page and is never recomputed
        // from its content.
        m_footerHeight = m_pageFooter >= 0 ? mmToDots(report.bands.at(m_pageFooter).heightMm) : 0.0;
        // One slot per band, indexed by band number, with -1 meaning that no group is running.
        m_activeGroups.fill(-1, report.bands.size());
    }

    // Every object alone at its place in its band, showing what the template says rather than
    // data: texts and bar codes as written, check boxes ticked, pictures from their file.
    PreparedReport design() {
        // makeObject reads m_plans, so the plans must exist before any object is made.
        planObjects();
        m_out.templateName = m_template.fileName;
        m_out.title = m_template.title;
        PreparedPage page;
        page.sizeMm = m_page.paperMm;
        page.marginsMm = m_page.marginsMm;
        for (int i = 0; i < m_template.objects.size(); ++i) {
            ReportObject object = m_template.objects.at(i);
            object.canGrow = object.canShrink = false;  // the box as drawn is the box as placed
            const ObjectPlan& plan = m_plans.at(i);
            LaidOutObject lo;
            lo.object = i;
            lo.rect = QRectF(mmToDots(object.rectMm.x()), mmToDots(object.rectMm.y()), mmToDots(object.rectMm.width()),
                             mmToDots(object.rectMm.height()));
            switch (object.kind) {
            case ObjectKind::Memo:
            case ObjectKind::RichText: {
                // A RichText object is read as HTML only when its source looks like rich text.
                const bool rich = object.kind == ObjectKind::RichText && Qt::mightBeRichText(object.source);
                lo.isText = true;
                lo.padding = mmToDots(object.paddingMm);
                lo.text = measureText(object.source, rich, object, plan, lo.rect.width() - 2 * lo.padding);
                placeTextInBox(&lo, plan.alignment);
                break;
            }
            case ObjectKind::CheckBox:
                lo.checked = true;
                break;
            case ObjectKind::Picture:
                lo.picture = plan.picture;
                break;
            case ObjectKind::BarCode:
                lo.data = object.source;
                break;
            case ObjectKind::Line:
                break;
            }
            const int band = object.band;
            // The origin is (0,0), so each object keeps its position relative to its band, and
            // objects of different bands may overlap on the one page. An object with no band is
            // labelled as master data.
            page.objects << makeObject(lo, QPointF(), band >= 0 ? m_template.bands.at(band).kind : BandKind::MasterData,
                                       &page.items);
        }
        m_out.pages << page;
        return std::move(m_out);
    }

    PrepareResult run() {
        PrepareResult result;
        // If a dataset can not be opened, the result carries the error and an empty report.
        if (!openDatasets(&result.error))
            return result;
        planObjects();
        m_out.templateName = m_template.fileName;
        m_out.title = m_template.title;

        // startPage adds no page header on the first page, so the title is placed first and the
        // header below it, and then only if the header prints on the first page.
        startPage();
        const int title = m_template.bandOfKind(BandKind::ReportTitle);
        if (title >= 0)
            placeBand(title);
        if (m_pageHeader >= 0 && m_template.bands.at(m_pageHeader).printOnFirstPage) {
            emitBand(layoutBand(m_pageHeader), m_y);
            m_y += m_lastHeight;
        }
        // The content top is set after the title and the header, so placeBand measures fresh-page
        // room from below them.
        m_contentTop = m_y;
        // Each master data band runs its whole section in template order, one section after
        // another.
        for (int i = 0; i < m_template.bands.size(); ++i) {
            if (m_template.bands.at(i).kind == BandKind::MasterData)
                runSection(i);
        }
        const int summary = m_template.bandOfKind(BandKind::Summary);
        if (summary >= 0)
            placeBand(summary);
        // Bands still held back because nothing came after them are placed before the last footer.
        flushKept();
        finishPage(true);
        // Runs last, because only now is the page count final.
        fillPageCount();
        result.report = std::move(m_out);
        return result;
    }

private:
    // ---- data -------------------------------------------------------------------------

    bool openDatasets(QString* error) {
        const int count = int(m_template.datasets.size());
        m_cursors.resize(count);
        m_fieldIndex.resize(count);
        m_rows.resize(count);
        for (int i = 0; i < count; ++i) {
            const ReportTemplateDataset& dataset = m_template.datasets.at(i);
            // The settings may list fewer datasets than the template; the missing ones take
            // default settings.
            const DatasetSettings set = i < m_settings.datasets.size() ? m_settings.datasets.at(i) : DatasetSettings();
            ReportDatasetDef def = dataset.def;
            // The filter (from settings, else the template) applies only when the filtered flag,
            // also from settings or else the template, is on; otherwise the dataset opens
            // unfiltered.
            const QString filter = set.filter.value_or(dataset.def.filter);
            const bool filtered = set.filtered.value_or(dataset.filtered);
            def.filter = filtered ? filter : QString();
            QString openError;
            m_cursors[i] = m_data.open(def, &openError);
            if (!m_cursors[i]) {
                *error = QStringLiteral("Report %1: dataset %2 can not be opened: %3")
                             .arg(m_template.fileName, def.name, openError);
                return false;
            }
            // Maps each declared field to its cursor column, so a field's slot is its position in
            // dataset.fields.
            for (const QString& field : dataset.fields) {
                const int index = m_cursors[i]->fieldIndex(field);
                if (index < 0) {
                    *error = QStringLiteral("Report %1: dataset %2 has no field %3")
                                 .arg(m_template.fileName, def.name, field);
                    return false;
                }
                m_fieldIndex[i] << index;
            }
        }
        m_totals.fill(0.0, m_template.accumulators.size());
        m_fixedTotal.fill(false, m_template.accumulators.size());
        // A total over a dataset that no data band prints is the total of all its rows.
        for (int a = 0; a < m_template.accumulators.size(); ++a) {
            const ReportAccumulator& acc = m_template.accumulators.at(a);
            if (m_template.datasets.at(acc.dataset).printed)
                continue;
            m_fixedTotal[a] = true;
            ReportDataset& cursor = *m_cursors[acc.dataset];
            // Reads every row once and sums it; m_fixedTotal keeps these totals from being reset
            // or added to later.
            for (bool more = cursor.first(); more; more = cursor.next())
                m_totals[a] += cursor.value(m_fieldIndex[acc.dataset].at(acc.slot)).toDouble();
        }
        // Rewinds every cursor and snapshots its first row, so expressions outside data bands see
        // the first row of each dataset.
        for (int i = 0; i < count; ++i) {
            m_cursors[i]->first();
            readRow(i);
        }
        return true;
    }

    // Copies the cursor's current row into the snapshot in slot order. Expressions read the
    // snapshots, which lets runSection swap in the previous row for group footers.
    void readRow(int dataset) {
        QVariantList& row = m_rows[dataset];
        const QList<int>& indexes = m_fieldIndex[dataset];
        row.resize(indexes.size());
        ReportDataset& cursor = *m_cursors[dataset];
        for (qsizetype i = 0; i < indexes.size(); ++i)
            row[i] = cursor.value(indexes.at(i));
    }

    void planObjects() {
        m_plans.resize(m_template.objects.size());
        for (int i = 0; i < m_template.objects.size(); ++i) {
            const ReportObject& object = m_template.objects.at(i);
            const ObjectSettings set = i < m_settings.objects.size() ? m_settings.objects.at(i) : ObjectSettings();
            ObjectPlan& plan = m_plans[i];
            plan.font = object.font;
            // Each setting overrides only what it sets; a point size of zero or less leaves the
            // template's size.
            if (set.fontFamily)
                plan.font.setFamilies(QStringList{*set.fontFamily});
            if (set.fontPointSize && *set.fontPointSize > 0)
                plan.font.setPointSizeF(*set.fontPointSize);
            if (set.bold)
                plan.font.setBold(*set.bold);
            plan.alignment = object.alignment;
            // Replaces only the horizontal alignment and keeps the template's vertical alignment.
            if (set.horizontal)
                plan.alignment = (object.alignment & Qt::AlignVertical_Mask) | (*set.horizontal & Qt::AlignHorizontal_Mask);
            plan.visible = set.visible.value_or(object.visible);
            plan.printable = set.printable.value_or(object.printable);
            plan.textSet = set.text.has_value();
            plan.text = set.text.value_or(QString());
            // The same overrides are passed to rich text layout, which applies them inside the
            // HTML; bold is false when no bold override is set.
            plan.richChange.family = set.fontFamily;
            plan.richChange.pointSize = set.fontPointSize;
            plan.richChange.bold = set.bold.value_or(false);
            if (set.horizontal)
                plan.richChange.horizontal = *set.horizontal & Qt::AlignHorizontal_Mask;
            plan.picture = set.picture.value_or(object.picture);
            plan.drawing = set.drawing.value_or(ReportDrawing());
            // The measurer's font id is looked up once per object, so plain texts skip the look-up
            // on every layout.
            plan.measuredFont = m_measurer.fontId(plan.font);
        }
    }

    // ---- expressions --------------------------------------------------------------------

    double total(int accumulator, const QList<QPair<int, double>>* pending) const {
        // Adds the not yet emitted contributions for this accumulator. For example, with a total
        // of 100 and pending {(a, 25), (b, 7)}, accumulator a gives 125.
        double value = m_totals.at(accumulator);
        if (pending) {
            for (const auto& add : *pending) {
                if (add.first == accumulator)
                    value += add.second;
            }
        }
        return value;
    }

    QVariant fieldValue(const TextSegment& segment) const {
        // QList::value gives an empty QVariant for a slot outside the snapshot, and formatValue
        // prints that as empty text.
        return m_rows.at(segment.dataset).value(segment.slot);
    }

    // The text of an expression list. For rich text (html) literals are HTML already and
    // values are put in as HTML. `pending` are additions to the totals of bands laid out but
    // not yet placed, which their own texts must already show.
    QString evaluate(const ReportText& text, const QList<QPair<int, double>>* pending, bool html = false) const {
        QString out;
        for (const TextSegment& segment : text.segments()) {
            QString piece;
            switch (segment.kind) {
            case TextSegment::Kind::Literal:
                // Literal text is added as is, also in HTML mode, where it is taken to be HTML
                // already.
                out += segment.text;
                continue;
            case TextSegment::Kind::Field:
                piece = formatValue(fieldValue(segment), segment.format, m_options.locale);
                if (html) {
                    // A value that looks like rich text is inserted as its HTML body; any other
                    // value goes through plainToHtml.
                    out += Qt::mightBeRichText(piece) ? htmlBody(piece) : plainToHtml(piece);
                    continue;
                }
                break;
            case TextSegment::Kind::Sum:
                piece = formatValue(total(segment.accumulator, pending), segment.format, m_options.locale);
                break;
            case TextSegment::Kind::PageNumber:
                // The page number counts from 1.
                piece = formatValue(m_pageIndex + 1, segment.format, m_options.locale);
                break;
            case TextSegment::Kind::PageCount:
                piece = kPageCountMarker;
                break;
            case TextSegment::Kind::Date:
                // Without a format, only the date part is passed, which formats as the locale's
                // short date; with a format, the whole moment is used.
                piece = formatValue(segment.format.kind == ValueFormat::Kind::None ? QVariant(m_options.now.date())
                                                                                    : QVariant(m_options.now),
                                    segment.format, m_options.locale);
                break;
            case TextSegment::Kind::Time:
                piece = segment.format.kind == ValueFormat::Kind::None
                            ? m_options.locale.toString(m_options.now.time(), QLocale::ShortFormat)
                            : formatValue(m_options.now, segment.format, m_options.locale);
                break;
            case TextSegment::Kind::Row:
                piece = formatValue(m_rowNumber, segment.format, m_options.locale);
                break;
            }
            // In HTML mode every value other than a field is escaped before it is added.
            out += html ? piece.toHtmlEscaped() : piece;
        }
        return out;
    }

    // When the whole text is one value, keeps it with its kind so that spreadsheet and table
    // exports can write a number, an amount of money or a date rather than its printed text.
    void keepValue(LaidOutObject* lo, const ReportText& text, const QList<QPair<int, double>>* pending) const {
        // Only a text made of exactly one segment has a single value to keep; literals, dates,
        // times and the page count return without one.
        if (text.segments().size() != 1)
            return;
        const TextSegment& segment = text.segments().first();
        QVariant value;
        switch (segment.kind) {
        case TextSegment::Kind::Field:
            value = fieldValue(segment);
            break;
        case TextSegment::Kind::Sum:
            value = total(segment.accumulator, pending);
            break;
        case TextSegment::Kind::PageNumber:
            value = m_pageIndex + 1;
            break;
        case TextSegment::Kind::Row:
            value = m_rowNumber;
            break;
        default:
            return;
        }
        const ValueFormat& format = segment.format;
        // Short and UShort are not among the number types, so such values stay text.
        const QMetaType::Type type = QMetaType::Type(value.typeId());
        switch (type) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            if (format.kind == ValueFormat::Kind::Currency) {
                lo->valueKind = PreparedValueKind::Money;
                lo->decimals = 2;
            } else if (format.kind == ValueFormat::Kind::Number) {
                // A number printed with a currency sign ("£#,##0.00") is an amount of money.
                static const QRegularExpression currencySign(QStringLiteral("\\p{Sc}"));
                const bool money = (format.prefix + format.suffix).contains(currencySign);
                lo->valueKind = money ? PreparedValueKind::Money : PreparedValueKind::Number;
                // Fixed decimals are capped at 15; optional "#" decimals do not count, so "0.0#"
                // gives 1.
                lo->decimals = qint8(qMin(format.decimals, 15));
                lo->grouping = format.grouping;
            } else if (format.kind == ValueFormat::Kind::None) {
                lo->valueKind = PreparedValueKind::Number;
                // With no format, integers keep 0 decimals and doubles get -1.
                lo->decimals = type == QMetaType::Double || type == QMetaType::Float ? -1 : 0;
            } else {
                return;  // a number shown as a date or a word stays text
            }
            break;
        case QMetaType::QDate:
            if (!value.toDate().isValid())
                return;
            lo->valueKind = PreparedValueKind::Date;
            break;
        case QMetaType::QDateTime: {
            const QDateTime moment = value.toDateTime();
            if (!moment.isValid())
                return;
            // The value counts as a date alone when it carries a date format, or when it has no
            // format and its time is midnight; it is then cut to its date.
            const bool dateOnly = format.kind == ValueFormat::Kind::ShortDate || format.kind == ValueFormat::Kind::LongDate ||
                                  (format.kind == ValueFormat::Kind::None && moment.time() == QTime(0, 0));
            lo->valueKind = dateOnly ? PreparedValueKind::Date : PreparedValueKind::DateTime;
            if (dateOnly)
                value = moment.date();
            break;
        }
        case QMetaType::Bool:
            if (format.kind != ValueFormat::Kind::None)
                return;  // "Yes;No" and the like print words the user chose
            lo->valueKind = PreparedValueKind::Logical;
            break;
        case QMetaType::QString:
            // The whole text, before the box wrapped it into lines.
            if (format.kind != ValueFormat::Kind::None || value.toString().isEmpty())
                return;
            break;
        default:
            return;
        }
        lo->value = value;
    }

    // ---- laying out one band ------------------------------------------------------------

    void layoutText(LaidOutObject* lo, const ReportObject& object, const ObjectPlan& plan,
                    const QList<QPair<int, double>>* pending) {
        lo->isText = true;
        lo->padding = mmToDots(object.paddingMm);
        QString content;
        bool rich = false;
        // A text set by the program replaces the template's expression. It is never rich and keeps
        // no typed value.
        if (plan.textSet) {
            content = plan.text;
        } else if (object.kind == ObjectKind::RichText) {
            const QList<TextSegment>& segments = object.text.segments();
            // A RichText object made of one field is evaluated plainly and is rich only if the
            // value looks like HTML; any other RichText is evaluated in HTML mode.
            if (segments.size() == 1 && segments.first().kind == TextSegment::Kind::Field) {
                content = evaluate(object.text, pending);
                rich = Qt::mightBeRichText(content);
            } else {
                content = evaluate(object.text, pending, true);
                rich = true;
            }
        } else {
            content = evaluate(object.text, pending);
        }
        if (!plan.textSet && !rich)
            keepValue(lo, object.text, pending);
        // The text with the marker is kept for later, and is measured now with the placeholder
        // count.
        if (content.contains(kPageCountMarker)) {
            lo->deferred = true;
            lo->deferredText = content;
            lo->deferredRich = rich;
            content.replace(kPageCountMarker, kPageCountPlaceholder);
        }
        lo->text = measureText(content, rich, object, plan, lo->rect.width() - 2 * lo->padding);
        // With no lines, the needed height is 0, so canShrink can collapse the box. Otherwise,
        // text of 35 dots with padding 2 needs 39 dots, and canGrow raises a 20-dot box to 39.
        const qreal needed = lo->text.lines.isEmpty() ? 0.0 : lo->text.height + 2 * lo->padding;
        qreal height = lo->rect.height();
        if (object.canGrow && needed > height)
            height = needed;
        if (object.canShrink && needed < height)
            height = needed;
        lo->rect.setHeight(height);
        placeTextInBox(lo, plan.alignment);
    }

    TextBlock measureText(const QString& content, bool rich, const ReportObject& object, const ObjectPlan& plan,
                          qreal width) {
        // Rich text is laid out with the plan's font and the rich overrides; plain text uses the
        // cached font id.
        if (rich) {
            return m_measurer.layoutRich(content, plan.font, object.textColour, width, plan.alignment,
                                         object.wordWrap, plan.richChange);
        }
        return m_measurer.layoutPlain(content, plan.measuredFont, object.textColour, width, plan.alignment,
                                      object.wordWrap);
    }

    // Vertical alignment inside the box, and the lines that fit in it (the first always does).
    static void placeTextInBox(LaidOutObject* lo, Qt::Alignment alignment) {
        // The text is offset only when it is shorter than the box. For a 100-dot box with 40 dots
        // of text centred vertically, the offset is 30, leaving 70 dots of room for the lines.
        const qreal box = lo->rect.height() - 2 * lo->padding;
        const qreal content = lo->text.height;
        qreal offset = 0;
        if (content < box) {
            if (alignment & Qt::AlignVCenter)
                offset = (box - content) / 2.0;
            else if (alignment & Qt::AlignBottom)
                offset = box - content;
        }
        lo->textTop = lo->padding + offset;
        clipLines(lo, box - offset);
    }

    // Keeps lines up to the first one whose bottom passes the room and drops the rest. The loop
    // starts at the second line, so the first line always stays.
    static void clipLines(LaidOutObject* lo, qreal room) {
        QList<TextLine>& lines = lo->text.lines;
        qsizetype keep = lines.size();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines.at(i).top + lines.at(i).height > room + kEpsilon) {
                keep = i;
                break;
            }
        }
        lines.resize(keep);
    }

    QImage pictureFor(const ReportObject& object, const ObjectPlan& plan) {
        // A picture set by the program wins; with no expression, the program's picture is returned
        // even when it is null.
        if (!plan.picture.isNull() || object.text.isEmpty())
            return plan.picture;
        const QList<TextSegment>& segments = object.text.segments();
        if (segments.size() == 1 && segments.first().kind == TextSegment::Kind::Field) {
            const QVariant value = fieldValue(segments.first());
            // A field holding bytes is decoded as an image.
            if (value.typeId() == QMetaType::QByteArray)
                return QImage::fromData(value.toByteArray());
        }
        // Otherwise the text is a file name, resolved against the template's directory when
        // relative. Each path is loaded once per run and cached even when loading fails.
        QString file = evaluate(object.text, nullptr).trimmed();
        if (file.isEmpty())
            return {};
        if (QFileInfo(file).isRelative())
            file = QFileInfo(m_template.path).dir().filePath(file);
        auto cached = m_pictureFiles.constFind(file);
        if (cached == m_pictureFiles.constEnd())
            cached = m_pictureFiles.insert(file, QImage(file));
        return cached.value();
    }

    LaidOutBand layoutBand(int bandIndex, bool dataRow = false) {
        const ReportBand& band = m_template.bands.at(bandIndex);
        LaidOutBand lb;
        lb.band = bandIndex;
        // A data row adds its field values to every accumulator over the band's dataset, except
        // totals fixed at open.
        if (dataRow) {
            for (int a = 0; a < m_template.accumulators.size(); ++a) {
                const ReportAccumulator& acc = m_template.accumulators.at(a);
                if (acc.dataset == band.dataset && !m_fixedTotal.at(a))
                    lb.totals << qMakePair(a, m_rows.at(acc.dataset).value(acc.slot).toDouble());
            }
        }
        // Rows held back to keep with this band count before it, though not yet placed.
        QList<QPair<int, double>> waiting;
        // The band's own totals are pending, so its SUM texts already include its own row.
        const QList<QPair<int, double>>* pending = lb.totals.isEmpty() ? nullptr : &lb.totals;
        if (!m_kept.isEmpty()) {
            for (const LaidOutBand& kept : m_kept) {
                if (!kept.counted)
                    waiting += kept.totals;
            }
            waiting += lb.totals;
            pending = &waiting;
        }

        // The template positions are kept, because pushDown and the band's growth both compare
        // against them.
        QList<qreal> originalTop, originalHeight;
        for (int objectIndex : band.objects) {
            const ReportObject& object = m_template.objects.at(objectIndex);
            const ObjectPlan& plan = m_plans.at(objectIndex);
            LaidOutObject lo;
            lo.object = objectIndex;
            lo.rect = QRectF(mmToDots(object.rectMm.x()), mmToDots(object.rectMm.y()),
                             mmToDots(object.rectMm.width()), mmToDots(object.rectMm.height()));
            originalTop << lo.rect.top();
            originalHeight << lo.rect.height();
            // A hidden object keeps its place; with canShrink it collapses to zero height, so that
            // objects below move up.
            if (!plan.visible) {
                lo.hidden = true;
                if (object.canShrink)
                    lo.rect.setHeight(0);
            } else if (object.kind == ObjectKind::Memo || object.kind == ObjectKind::RichText) {
                layoutText(&lo, object, plan, pending);
            } else if (object.kind == ObjectKind::CheckBox) {
                const QList<TextSegment>& segments = object.text.segments();
                // A check box bound to one field tests the raw value; otherwise it tests the
                // evaluated text.
                lo.checked = segments.size() == 1 && segments.first().kind == TextSegment::Kind::Field
                                 ? truthy(fieldValue(segments.first()))
                                 : truthy(evaluate(object.text, pending));
            } else if (object.kind == ObjectKind::Picture) {
                lo.picture = pictureFor(object, plan);
            } else if (object.kind == ObjectKind::BarCode) {
                lo.data = plan.textSet ? plan.text : evaluate(object.text, pending);
            }
            lb.objects << lo;
        }

        pushDown(&lb.objects, originalTop, originalHeight);

        // The band grows or shrinks by how far the lowest object bottom moved. If the bottoms were
        // at 50 and are now at 80, a 60-dot band that can grow becomes 90; a band with no objects
        // keeps its height.
        qreal originalBottom = 0, newBottom = 0;
        for (qsizetype i = 0; i < lb.objects.size(); ++i) {
            originalBottom = qMax(originalBottom, originalTop.at(i) + originalHeight.at(i));
            newBottom = qMax(newBottom, lb.objects.at(i).rect.bottom());
        }
        lb.height = mmToDots(band.heightMm);
        const qreal change = newBottom - originalBottom;
        if ((change > 0 && band.canGrow) || (change < 0 && band.canShrink))
            lb.height = qMax<qreal>(0.0, lb.height + change);
        // A page footer always keeps the height reserved for it on every page.
        if (band.kind == BandKind::PageFooter)
            lb.height = m_footerHeight;
        // What does not fit in a band that may not grow is cut off at its bottom.
        for (LaidOutObject& lo : lb.objects) {
            if (lo.rect.bottom() <= lb.height + kEpsilon)
                continue;
            // The clipped height never falls below 0, and a text loses the lines that no longer
            // fit.
            lo.rect.setHeight(qMax<qreal>(0.0, lb.height - lo.rect.top()));
            if (lo.isText)
                clipLines(&lo, lo.rect.height() - lo.textTop - lo.padding);
        }
        return lb;
    }

    // Objects that grew push down the objects below them that they overlap horizontally;
    // objects that shrank let them move up. Side-by-side objects do not push each other.
    static void pushDown(QList<LaidOutObject>* objects, const QList<qreal>& top, const QList<qreal>& height) {
        // Objects are visited by their original top, with stable ties. Each object's shift is the
        // largest (shift + growth) of the objects wholly above it that overlap it sideways, or 0
        // if there are none.
        const qsizetype n = objects->size();
        std::vector<qsizetype> order(n);
        for (qsizetype i = 0; i < n; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return top.at(a) < top.at(b); });
        std::vector<qreal> shift(n, 0.0);
        for (qsizetype oi = 0; oi < n; ++oi) {
            const qsizetype i = order[oi];
            const QRectF& me = objects->at(i).rect;
            bool any = false;
            qreal best = 0;
            for (qsizetype oj = 0; oj < oi; ++oj) {
                const qsizetype j = order[oj];
                const QRectF& other = objects->at(j).rect;
                if (top.at(j) + height.at(j) > top.at(i) + kEpsilon)
                    continue;  // not wholly above
                if (other.left() >= me.right() - kEpsilon || me.left() >= other.right() - kEpsilon)
                    continue;  // beside, not above
                // Growth is negative for an object that shrank. For example, if A at top 0 grows
                // from 10 to 30, B at top 12 below it moves to 32, while C beside A stays put.
                const qreal candidate = shift[j] + (other.height() - height.at(j));
                best = any ? qMax(best, candidate) : candidate;
                any = true;
            }
            shift[i] = best;
        }
        for (qsizetype i = 0; i < n; ++i)
            (*objects)[i].rect.moveTop(top.at(i) + shift[i]);
    }

    // ---- splitting ----------------------------------------------------------------------

    static qreal lineBottom(const LaidOutObject& lo, const TextLine& line) {
        // The bottom of a text line, measured from the band's top.
        return lo.rect.top() + lo.textTop + line.top + line.height;
    }

    // The highest cut at or above `room` that cuts no text line and no picture or box.
    static qreal findCut(const LaidOutBand& lb, qreal room) {
        // Lowering the cut for one object can make it cross another, so the search repeats up to 8
        // passes until the cut stops changing. A result of 0 or less means nothing fits.
        qreal cut = room;
        for (int pass = 0; pass < 8; ++pass) {
            qreal next = cut;
            for (const LaidOutObject& lo : lb.objects) {
                // Hidden objects and objects not crossing the current cut are ignored.
                if (lo.hidden || lo.rect.top() >= next - kEpsilon || lo.rect.bottom() <= next + kEpsilon)
                    continue;
                if (!lo.isText) {
                    // A picture, line or other non-text object can not be cut, so the cut moves up
                    // to its top.
                    next = qMin(next, lo.rect.top());
                    continue;
                }
                // A text crossing the cut lowers it to the bottom of its last whole line, or to
                // its top when no line fits. With room 100 and lines ending at 75, 90 and 105, the
                // cut becomes 90.
                qreal fit = lo.rect.top();
                for (const TextLine& line : lo.text.lines) {
                    const qreal bottom = lineBottom(lo, line);
                    if (bottom <= next + kEpsilon)
                        fit = bottom;
                    else
                        break;
                }
                next = qMin(next, fit);
            }
            if (qFuzzyCompare(next + 1.0, cut + 1.0))
                break;
            cut = next;
        }
        return cut;
    }

    // Splits a band at `cut`: what lies above stays, the rest continues at the top of the
    // next part. With force (a line taller than a whole page), a line that starts above the
    // cut stays above and is cut off by the page.
    static std::pair<LaidOutBand, LaidOutBand> splitBand(const LaidOutBand& lb, qreal cut, bool force) {
        LaidOutBand first, rest;
        first.band = rest.band = lb.band;
        // Both parts carry the totals, but the rest is marked counted, so the totals are added
        // only once, with the first part.
        first.totals = rest.totals = lb.totals;
        first.counted = lb.counted;
        rest.counted = true;  // counted with the first part
        first.height = cut;
        QList<qreal> restTop, restHeight;
        for (const LaidOutObject& lo : lb.objects) {
            // Objects wholly above the cut stay, and objects wholly below it move up by the cut.
            if (lo.rect.bottom() <= cut + kEpsilon) {
                first.objects << lo;
                continue;
            }
            if (lo.rect.top() >= cut - kEpsilon) {
                LaidOutObject moved = lo;
                moved.rect.translate(0, -cut);
                restTop << moved.rect.top();
                restHeight << moved.rect.height();
                rest.objects << moved;
                continue;
            }
            // Straddles the cut.
            LaidOutObject upper = lo;
            upper.rect.setBottom(cut);
            LaidOutObject lower = lo;
            // The lower part of a straddling object starts at the new part's top and holds the
            // height left below the cut.
            lower.rect = QRectF(lo.rect.left(), 0, lo.rect.width(), lo.rect.bottom() - cut);
            restTop << 0.0;
            restHeight << lower.rect.height();
            if (lo.isText) {
                upper.text.lines.clear();
                lower.text.lines.clear();
                for (const TextLine& line : lo.text.lines) {
                    // Normally a line stays above only if its bottom fits. With force, any line
                    // that starts above the cut stays. Once one line goes below, all later lines
                    // follow, which keeps their order.
                    const bool fits = force ? lineBottom(lo, line) - line.height < cut - kEpsilon
                                            : lineBottom(lo, line) <= cut + kEpsilon;
                    if (fits && lower.text.lines.isEmpty())
                        upper.text.lines << line;
                    else
                        lower.text.lines << line;
                }
                if (!lower.text.lines.isEmpty()) {
                    // The lower lines are renumbered from 0 and start right below the padding; the
                    // box grows to hold them, and vertical alignment is not applied again.
                    const qreal firstTop = lower.text.lines.first().top;
                    for (TextLine& line : lower.text.lines)
                        line.top -= firstTop;
                    const TextLine& last = lower.text.lines.last();
                    lower.text.height = last.top + last.height;
                    lower.textTop = lo.padding;
                    lower.rect.setHeight(qMax(lower.rect.height(), lower.text.height + 2 * lo.padding));
                } else {
                    lower.text.height = 0;
                }
                if (upper.text.lines.isEmpty())
                    upper.text.height = 0;
                lower.deferred = false;  // the page count is laid out on the first part only
            } else {
                // The upper part keeps its full height, and the lower part is a hidden placeholder
                // that only pushes the objects below.
                upper.rect = lo.rect;  // cannot be cut: stays whole above, clipped by the page
                lower.hidden = true;
            }
            first.objects << upper;
            rest.objects << lower;
        }
        // A lower text box that grew pushes the moved objects under it down.
        pushDown(&rest.objects, restTop, restHeight);
        // The rest keeps at least the band height left below the cut and stretches to its lowest
        // object.
        rest.height = qMax<qreal>(0.0, lb.height - cut);
        for (const LaidOutObject& lo : rest.objects)
            rest.height = qMax(rest.height, lo.rect.bottom());
        return {first, rest};
    }

    // ---- pages --------------------------------------------------------------------------

    qreal limit() const { return m_bottom - m_footerHeight; }

    void startPage() {
        // The page index starts at -1, so the first call makes page 0.
        ++m_pageIndex;
        PreparedPage page;
        page.sizeMm = m_page.paperMm;
        page.marginsMm = m_page.marginsMm;
        m_out.pages << page;
        m_y = m_top;
        m_bodyOnPage = false;
        // Page totals start again on each page, except totals fixed at open.
        for (int a = 0; a < m_template.accumulators.size(); ++a) {
            if (m_template.accumulators.at(a).scope == ReportAccumulator::Scope::Page && !m_fixedTotal.at(a))
                m_totals[a] = 0.0;
        }
        // From the second page on, the page header and the headers of running groups that repeat
        // are placed first; page 0's header is handled in run().
        if (m_pageIndex > 0) {
            if (m_pageHeader >= 0) {
                emitBand(layoutBand(m_pageHeader), m_y);
                m_y += m_lastHeight;
            }
            for (int header : m_activeGroups) {
                // A header held back to keep with its first row is placed with that row, so it is
                // not repeated here as well.
                if (header >= 0 && m_template.bands.at(header).repeatOnNewPage && !isKept(header)) {
                    emitBand(layoutBand(header), m_y);
                    m_y += m_lastHeight;
                }
            }
        }
        m_contentTop = m_y;
    }

    void finishPage(bool last) {
        if (m_pageFooter < 0)
            return;
        const ReportBand& footer = m_template.bands.at(m_pageFooter);
        // A one-page report is both first and last, so both flags must allow the footer.
        if ((m_pageIndex == 0 && !footer.printOnFirstPage) || (last && !footer.printOnLastPage))
            return;
        // The footer goes at a fixed place above the bottom margin, whatever the body's height.
        emitBand(layoutBand(m_pageFooter), m_bottom - m_footerHeight);
    }

    void newPage() {
        finishPage(false);
        startPage();
    }

    // Whether anything but the page header and repeated group headers stands on the page:
    // only then can a band that does not fit gain room by moving to a new page.
    bool pageHasContent() const { return m_bodyOnPage; }

    // Places a band at the current position, moving it to a new page or splitting it when
    // it does not fit above the page footer.
    void placeBand(int bandIndex, bool dataRow = false) {
        const ReportBand& band = m_template.bands.at(bandIndex);
        // A new page is started only when the page has body content or bands are held back, so
        // that no blank page comes first.
        if (band.startNewPage && (pageHasContent() || !m_kept.isEmpty())) {
            flushKept();
            newPage();
        }
        LaidOutBand lb = layoutBand(bandIndex, dataRow);
        // Held bands and this band go to a new page together when they overflow and would fit on a
        // fresh page, counting at most half a page of this band. With 1000 dots of fresh room,
        // held bands of 100 and a band of 1500 move (100 + 500 ≤ 1000); held bands of 900 stay and
        // split.
        if (!m_kept.isEmpty()) {
            qreal keptHeight = 0;
            for (const LaidOutBand& kept : m_kept)
                keptHeight += kept.height;
            const qreal freshRoom = limit() - m_contentTop;
            if (m_y + keptHeight + lb.height > limit() + kEpsilon && pageHasContent() &&
                keptHeight + qMin(lb.height, freshRoom / 2) <= freshRoom) {
                newPage();
                // Laid out again, because the page number and the page totals differ on the new
                // page.
                lb = layoutBand(bandIndex, dataRow);
            }
            flushKept();
        }
        if (band.keepWithNext) {
            // A band that keeps with the next is held back, already laid out for its row, until
            // the next band is placed.
            m_kept << lb;
            return;
        }
        put(lb, dataRow, true);
    }

    // Bands held back to stay with the band after them are placed now; they were laid out
    // for the row they belong to, so they are not laid out again.
    void flushKept() {
        // The list is moved out first, so pages started while putting these bands see nothing held
        // back.
        const QList<LaidOutBand> kept = std::move(m_kept);
        m_kept.clear();
        for (const LaidOutBand& k : kept)
            put(k, false, false);
    }

    bool isKept(int bandIndex) const {
        return std::any_of(m_kept.cbegin(), m_kept.cend(), [bandIndex](const LaidOutBand& k) { return k.band == bandIndex; });
    }

    // Loops until the band is emitted whole or in parts: it places the band if it fits, otherwise
    // moves it to a new page or splits it.
    void put(LaidOutBand lb, bool dataRow, bool mayRelayout) {
        const int bandIndex = lb.band;
        const bool allowSplit = m_template.bands.at(bandIndex).allowSplit;
        int splits = 0;
        for (;;) {
            const qreal room = limit() - m_y;
            if (lb.height <= room + kEpsilon) {
                emitBand(lb, m_y);
                m_y += lb.height;
                m_bodyOnPage = true;
                return;
            }
            // A band that may not split moves to a new page when the page has content; on a page
            // with no body yet, it falls through and is split anyway.
            if (!allowSplit && pageHasContent()) {
                newPage();
                if (mayRelayout)  // not yet on paper: lay it out again for the new page
                    lb = layoutBand(bandIndex, dataRow);
                continue;
            }
            qreal cut = findCut(lb, room);
            bool force = false;
            // When not even one line fits, a page with content gives way to a new page; on a page
            // with no content, the band is cut at the room with force.
            if (cut <= kEpsilon) {
                if (pageHasContent()) {
                    newPage();
                    if (mayRelayout)
                        lb = layoutBand(bandIndex, dataRow);
                    continue;
                }
                cut = room;  // taller than a whole page even line by line: cut through
                force = true;
            }
            auto [first, rest] = splitBand(lb, cut, force);
            // Once part of the band is on paper, the rest continues as it was laid out and is
            // never laid out again.
            mayRelayout = false;
            emitBand(first, m_y);
            m_y += first.height;
            m_bodyOnPage = true;
            const bool restEmpty = std::all_of(rest.objects.cbegin(), rest.objects.cend(),
                                               [](const LaidOutObject& lo) { return lo.hidden; });
            if (restEmpty) {  // only the band's blank foot is left: it ends with this page
                // Moving to the limit makes the next band start a new page.
                m_y = limit();
                return;
            }
            newPage();
            lb = rest;
            // After kMaxSplits parts, the rest is emitted as it is, and the position advances by
            // at most the room left.
            if (++splits > kMaxSplits) {  // a runaway band: put what is left and go on
                emitBand(lb, m_y);
                m_y += qMin(lb.height, limit() - m_y);
                m_bodyOnPage = true;
                return;
            }
        }
    }

    void emitBand(const LaidOutBand& lb, qreal y) {
        // Callers that place headers step down by m_lastHeight after each emit.
        m_lastHeight = lb.height;
        // Every emitted band or band part gets its own serial, which all of its objects share.
        ++m_bandSerial;
        const ReportBand& band = m_template.bands.at(lb.band);
        PreparedPage& page = m_out.pages[m_pageIndex];
        const QPointF origin(m_left, y);
        for (const LaidOutObject& lo : lb.objects) {
            if (lo.hidden)
                continue;
            PreparedObject po = makeObject(lo, origin, band.kind, &page.items);
            page.objects << po;
            if (lo.deferred)
                m_deferred << DeferredObject{m_pageIndex, int(page.objects.size()) - 1, lo, origin};
        }
        // Totals are added after the band is placed, so totals shown in the band itself came from
        // the pending list.
        if (!lb.counted) {
            for (const auto& add : lb.totals)
                m_totals[add.first] += add.second;
        }
    }

    PreparedObject makeObject(const LaidOutObject& lo, const QPointF& origin, BandKind bandKind,
                              QList<PreparedItem>* items) {
        const ReportObject& object = m_template.objects.at(lo.object);
        const ObjectPlan& plan = m_plans.at(lo.object);
        PreparedObject po;
        po.name = object.name;
        po.kind = object.kind;
        po.bandKind = bandKind;
        po.bandSerial = m_bandSerial;
        po.rect = lo.rect.translated(origin);
        po.printable = plan.printable;
        po.checked = lo.checked;
        // The object owns the range of the page's items from firstItem to the end of this call;
        // items are appended in the order shadow, fill, content, drawing, frame.
        po.firstItem = int(items->size());
        po.value = lo.value;
        po.valueKind = lo.valueKind;
        po.decimals = lo.decimals;
        po.grouping = lo.grouping;

        auto add = [&](PreparedItem item) {
            item.printable = plan.printable;
            *items << item;
        };
        const ReportFrame& frame = object.frame;
        if (object.kind != ObjectKind::Line) {
            if (frame.shadowMm > 0) {
                PreparedItem shadow;
                shadow.kind = PreparedItem::Kind::Fill;
                shadow.rect = po.rect.translated(mmToDots(frame.shadowMm), mmToDots(frame.shadowMm));
                shadow.colour = frame.shadowColour;
                add(shadow);
            }
            // A shadow needs a background, or it shows through the object.
            const QColor fill = object.fill.isValid() ? object.fill : (frame.shadowMm > 0 ? QColor(Qt::white) : QColor());
            if (fill.isValid()) {
                PreparedItem item;
                item.kind = PreparedItem::Kind::Fill;
                item.rect = po.rect;
                item.colour = fill;
                add(item);
            }
        }
        switch (object.kind) {
        case ObjectKind::Memo:
        case ObjectKind::RichText: {
            const qreal left = po.rect.left() + lo.padding;
            const qreal top = po.rect.top() + lo.textTop;
            for (const TextLine& line : lo.text.lines) {
                for (const TextRun& run : line.runs) {
                    PreparedItem item;
                    item.kind = PreparedItem::Kind::Text;
                    // Text runs are placed inside the padding, below textTop, with the baseline at
                    // the line's ascent.
                    item.rect = QRectF(left + run.x, top + line.top, run.width, line.height);
                    item.baseline = top + line.top + line.ascent;
                    item.font = reportFont(run);
                    item.colour = run.colour;
                    item.text = run.text;
                    add(item);
                }
            }
            po.text = lo.text.plainText();
            break;
        }
        case ObjectKind::Line: {
            PreparedItem item;
            item.kind = PreparedItem::Kind::Line;
            // A line runs from the box's top left corner to its bottom right corner.
            item.rect = QRectF(po.rect.topLeft(), po.rect.bottomRight());
            item.penWidth = mmToDots(object.lineWidthMm);
            item.colour = object.lineColour;
            add(item);
            break;
        }
        case ObjectKind::CheckBox: {
            // The check box is a centred square whose pen is a twelfth of its side, but never
            // thinner than 0.2 mm.
            const qreal side = qMin(po.rect.width(), po.rect.height());
            PreparedItem item;
            item.kind = PreparedItem::Kind::CheckBox;
            item.rect = QRectF(po.rect.center().x() - side / 2, po.rect.center().y() - side / 2, side, side);
            item.checked = lo.checked;
            item.cross = object.crossMark;
            item.penWidth = qMax<qreal>(side / 12.0, mmToDots(0.2));
            item.colour = object.textColour;
            add(item);
            break;
        }
        case ObjectKind::Picture: {
            if (lo.picture.isNull())
                break;
            QRectF target = po.rect;
            // With keepAspect, the picture is scaled to fit and centred; a 200x100 picture in a
            // 100x100 box becomes 100x50, 25 from the top.
            if (object.keepAspect) {
                QSizeF size = QSizeF(lo.picture.size()).scaled(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.center().x() - size.width() / 2, target.center().y() - size.height() / 2,
                                size.width(), size.height());
            }
            PreparedItem item;
            item.kind = PreparedItem::Kind::Image;
            item.rect = target;
            item.image = m_out.addImage(lo.picture);
            add(item);
            break;
        }
        case ObjectKind::BarCode: {
            const BarcodeSymbol symbol = encodeBarcode(object.barcodeType, lo.data);
            for (const QRectF& bar : fitBarcode(symbol, object.barcodeType, po.rect)) {
                PreparedItem item;
                item.kind = PreparedItem::Kind::Fill;
                item.rect = bar;
                item.colour = object.textColour;
                add(item);
            }
            po.text = lo.data;
            break;
        }
        }
        if (!plan.drawing.isEmpty() && !lo.hidden)
            addDrawing(plan.drawing, po, add);
        // No frame is drawn for a line object.
        if (object.kind != ObjectKind::Line && frame.any()) {
            PreparedItem item;
            item.kind = PreparedItem::Kind::Frame;
            item.rect = po.rect;
            item.sides = (frame.left ? PreparedItem::Left : 0) | (frame.top ? PreparedItem::Top : 0) |
                         (frame.right ? PreparedItem::Right : 0) | (frame.bottom ? PreparedItem::Bottom : 0);
            item.penWidth = mmToDots(frame.widthMm);
            item.colour = frame.colour;
            add(item);
        }
        po.itemCount = int(items->size()) - po.firstItem;
        return po;
    }

    // The program's drawing in an object's place, its texts joined to the object's text.
    template <typename Add>
    void addDrawing(const ReportDrawing& drawing, PreparedObject& po, Add add) {
        // Shape rectangles are in millimetres from the object's top left corner.
        const QPointF origin = po.rect.topLeft();
        auto dots = [&](const QRectF& mm) {
            return QRectF(origin.x() + mmToDots(mm.x()), origin.y() + mmToDots(mm.y()), mmToDots(mm.width()),
                          mmToDots(mm.height()));
        };
        QStringList texts;
        for (const DrawingShape& shape : drawing) {
            PreparedItem item;
            item.colour = shape.colour;
            switch (shape.kind) {
            case DrawingShape::Kind::Frame:
                item.kind = PreparedItem::Kind::Frame;
                item.sides = PreparedItem::Left | PreparedItem::Top | PreparedItem::Right | PreparedItem::Bottom;
                item.rect = dots(shape.rectMm);
                item.penWidth = mmToDots(shape.penMm);
                add(item);
                break;
            case DrawingShape::Kind::Fill:
                item.kind = PreparedItem::Kind::Fill;
                item.rect = dots(shape.rectMm);
                add(item);
                break;
            case DrawingShape::Kind::Line:
                item.kind = PreparedItem::Kind::Line;
                item.rect = dots(shape.rectMm);
                item.penWidth = mmToDots(shape.penMm);
                add(item);
                break;
            case DrawingShape::Kind::Text: {
                const QRectF box = dots(shape.rectMm);
                // Drawing texts are laid out without wrapping and ignore vertical alignment.
                const TextBlock block = m_measurer.layoutPlain(shape.text, m_measurer.fontId(shape.font), shape.colour,
                                                               box.width(), shape.alignment & Qt::AlignHorizontal_Mask,
                                                               false);
                for (const TextLine& line : block.lines) {
                    for (const TextRun& run : line.runs) {
                        PreparedItem text;
                        text.kind = PreparedItem::Kind::Text;
                        text.rect = QRectF(box.left() + run.x, box.top() + line.top, run.width, line.height);
                        text.baseline = box.top() + line.top + line.ascent;
                        text.font = reportFont(run);
                        text.colour = run.colour;
                        text.text = run.text;
                        add(text);
                    }
                }
                texts << shape.text;
                break;
            }
            }
        }
        if (!texts.isEmpty())
            po.text = po.text.isEmpty() ? texts.join(QLatin1Char('\n')) : po.text + QLatin1Char('\n') + texts.join(QLatin1Char('\n'));
    }

    // The prepared report's index of a run's font; plain texts skip the look-up by key.
    int reportFont(const TextRun& run) {
        // A run without a measurer id (rich text) adds its font every time; other runs are cached
        // by id, and unfilled cache slots hold -1.
        if (run.fontId < 0)
            return m_out.addFont(run.font);
        if (run.fontId >= int(m_reportFontOf.size()))
            m_reportFontOf.resize(run.fontId + 1, -1);
        int& index = m_reportFontOf[run.fontId];
        if (index < 0)
            index = m_out.addFont(run.font);
        return index;
    }

    // Second pass: the page count is known now; texts that show it are laid out again
    // inside the rectangles they were given.
    void fillPageCount() {
        // Groups the deferred objects by page. On each page, the items from the first deferred
        // object onward are rebuilt.
        if (m_deferred.isEmpty())
            return;
        const QString count = QString::number(m_out.pages.size());
        QHash<int, QHash<int, const DeferredObject*>> byPage;
        for (const DeferredObject& d : m_deferred)
            byPage[d.page].insert(d.object, &d);
        for (auto pageIt = byPage.constBegin(); pageIt != byPage.constEnd(); ++pageIt) {
            PreparedPage& page = m_out.pages[pageIt.key()];
            // Items before the first object laid out again stay where they are (page footers,
            // the usual holders of the count, come last on a page).
            int from = int(page.objects.size());
            for (auto it = pageIt.value().constBegin(); it != pageIt.value().constEnd(); ++it)
                from = qMin(from, it.key());
            // Items of the objects before that point stay where they are; the rest are cut off and
            // appended again object by object.
            const int keep = page.objects.at(from).firstItem;
            const QList<PreparedItem> tail = page.items.mid(keep);
            page.items.resize(keep);
            for (int i = from; i < page.objects.size(); ++i) {
                PreparedObject& po = page.objects[i];
                const DeferredObject* d = pageIt.value().value(i, nullptr);
                if (!d) {
                    const int first = int(page.items.size());
                    // An object that is not deferred gets its own items back from the cut-off
                    // tail, at new indexes.
                    page.items.append(tail.mid(po.firstItem - keep, po.itemCount));
                    po.firstItem = first;
                    continue;
                }
                LaidOutObject lo = d->laidOut;
                const ReportObject& object = m_template.objects.at(lo.object);
                const ObjectPlan& plan = m_plans.at(lo.object);
                QString text = lo.deferredText;
                // The marker is replaced by the count, for example "12". The text is measured
                // again inside the same rectangle and clipped to it, since the box does not grow
                // now.
                text.replace(kPageCountMarker, count);
                lo.text = measureText(text, lo.deferredRich, object, plan, lo.rect.width() - 2 * lo.padding);
                placeTextInBox(&lo, plan.alignment);
                const int serial = po.bandSerial;
                const BandKind kind = po.bandKind;
                po = makeObject(lo, d->origin, kind, &page.items);
                // makeObject stamps the current serial, so the object's original band serial is
                // put back.
                po.bandSerial = serial;
            }
        }
    }

    // ---- data sections ------------------------------------------------------------------

    QStringList groupKeys(const ReportBand& data) const {
        // One key per group level, outermost first, each evaluated against the current row
        // snapshot.
        QStringList keys;
        for (int header : data.groupHeaders)
            keys << evaluate(m_template.bands.at(header).condition, nullptr);
        return keys;
    }

    void startGroup(int header) {
        for (int a = 0; a < m_template.accumulators.size(); ++a) {
            const ReportAccumulator& acc = m_template.accumulators.at(a);
            // Group totals for this header start again at 0.
            if (acc.scope == ReportAccumulator::Scope::Group && acc.groupHeader == header && !m_fixedTotal.at(a))
                m_totals[a] = 0.0;
        }
        // The row number restarts with each group.
        m_rowNumber = 0;
        placeBand(header);
        // The header is marked as running only after it is placed, so it does not repeat while it
        // is itself being split across pages.
        m_activeGroups[header] = header;
    }

    void runSection(int dataBand) {
        const ReportBand& band = m_template.bands.at(dataBand);
        ReportDataset& cursor = *m_cursors[band.dataset];
        m_rowNumber = 0;
        // An empty dataset prints no rows, no group headers and no footers.
        if (!cursor.first()) {
            readRow(band.dataset);
            return;
        }
        readRow(band.dataset);
        const qsizetype levels = band.groupHeaders.size();
        QStringList keys = groupKeys(band);
        qsizetype changed = 0;  // outermost group level that starts with this row
        for (;;) {
            // Starts every group from the outermost changed level inward; on the first row,
            // changed is 0, so all of them start.
            for (qsizetype level = changed; level < levels; ++level)
                startGroup(band.groupHeaders.at(level));
            ++m_rowNumber;
            placeBand(dataBand, true);

            // The row just printed is kept, so the footers of a group that ends can read it.
            const QVariantList previous = m_rows.at(band.dataset);
            const bool more = cursor.next();
            QStringList nextKeys;
            if (more) {
                readRow(band.dataset);
                nextKeys = groupKeys(band);
                changed = levels;
                // changed is the outermost level whose key differs; equal keys at every level
                // leave changed at levels, which means no group ends.
                for (qsizetype level = 0; level < levels; ++level) {
                    if (nextKeys.at(level) != keys.at(level)) {
                        changed = level;
                        break;
                    }
                }
            } else {
                changed = 0;
            }
            if (changed < levels) {
                // Footers belong to the group that ends: they read the row it ended with.
                const QVariantList upcoming = m_rows.at(band.dataset);
                m_rows[band.dataset] = previous;
                // Closes groups from the innermost outward. Footers are listed innermost first, so
                // with levels region and city, a change of region places the city footer (index 0)
                // and then the region footer (index 1).
                for (qsizetype level = levels - 1; level >= changed; --level) {
                    const qsizetype footerIndex = levels - 1 - level;
                    const int header = band.groupHeaders.at(level);
                    m_activeGroups[header] = -1;
                    if (footerIndex < band.groupFooters.size())
                        placeBand(band.groupFooters.at(footerIndex));
                }
                m_rows[band.dataset] = upcoming;
            }
            if (!more)
                break;
            keys = nextKeys;
        }
        // Bands still held back when the section ends are placed now.
        flushKept();
        // The dataset's values stay those of its last row, for the bands that follow.
    }

    const ReportTemplate& m_template;
    const ReportRunSettings& m_settings;
    ReportDataProvider& m_data;
    PrepareOptions m_options;
    TextMeasurer m_measurer;
    PreparedReport m_out;

    std::vector<std::unique_ptr<ReportDataset>> m_cursors;
    std::vector<QList<int>> m_fieldIndex;
    std::vector<QVariantList> m_rows;
    // Running totals, indexed by accumulator.
    QList<double> m_totals;
    // True for totals fixed at open over datasets that no band prints.
    QList<bool> m_fixedTotal;
    std::vector<ObjectPlan> m_plans;
    QHash<QString, QImage> m_pictureFiles;
    std::vector<int> m_reportFontOf;  // measurer font id -> prepared report font index

    PageSetup m_page;
    QSizeF m_pageSize;
    qreal m_left = 0, m_top = 0, m_bottom = 0;
    int m_pageHeader = -1, m_pageFooter = -1;
    qreal m_footerHeight = 0;
    // -1 until startPage makes the first page.
    int m_pageIndex = -1;
    // The current position in dots from the paper's top, where the next band goes.
    qreal m_y = 0;
    qreal m_contentTop = 0;     // below the page header and repeated group headers
    // Set once a body band, or part of one, is placed on the page; page headers and repeated group
    // headers do not set it.
    bool m_bodyOnPage = false;
    qreal m_lastHeight = 0;
    // Incremented for each emitted band part, and copied into its objects.
    int m_bandSerial = 0;
    int m_rowNumber = 0;
    QList<int> m_activeGroups;  // by band index: the header while its group runs, else -1
    // Bands held back by keepWithNext, already laid out, waiting for the band after them.
    QList<LaidOutBand> m_kept;
    // Objects showing the page count, filled in by fillPageCount.
    QList<DeferredObject> m_deferred;
};

}  // namespace

QString pageSetupProblem(const PageSetup& setup) {
    // Room for a few lines of a list and a page footer: less than this is a typing slip.
    constexpr double kLeastRoomMm = 30.0;
    const QSizeF& paper = setup.paperMm;
    const QMarginsF& m = setup.marginsMm;
    // The range test is negated, so a NaN size fails it as well.
    if (!(paper.width() >= 50 && paper.height() >= 50 && paper.width() <= 2000 && paper.height() <= 2000))
        return QStringLiteral("The paper must be between 50 and 2000 mm wide and high.");
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return QStringLiteral("Margins can not be less than 0 mm.");
    // With 210 mm paper and 100 mm margins on each side, 10 mm is left, which is below 30, so the
    // setup is refused.
    if (paper.width() - m.left() - m.right() < kLeastRoomMm || paper.height() - m.top() - m.bottom() < kLeastRoomMm)
        return QStringLiteral("The margins leave too little room on the paper.");
    return QString();
}

PrepareResult prepareReport(const ReportTemplate& report, const ReportRunSettings& settings,
                            ReportDataProvider& data, const PrepareOptions& options) {
    // Only a page setup given in the options is checked; the template's own paper is used
    // unchecked.
    if (options.page) {
        const QString problem = pageSetupProblem(*options.page);
        if (!problem.isEmpty())
            return PrepareResult{PreparedReport(), problem};
    }
    return Preparer(report, settings, data, options).run();
}

PreparedReport prepareDesign(const ReportTemplate& report) {
    // design() opens no dataset, so an empty provider and default settings are enough.
    MemoryReportData noData;
    return Preparer(report, ReportRunSettings(), noData, PrepareOptions()).design();
}

}  // namespace reportengine
