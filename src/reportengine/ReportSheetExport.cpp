/*
 * Turns a prepared report into two typed exports: an .xlsx sheet laid out like the pages, and a
 * DBF table of the list's data rows. Both keep only the printable text, rich-text and tick-box
 * objects, and read each one's text and value the same way. The sheet first works out columns from
 * the objects' left edges across all pages, then walks each page's bands in order, packing objects
 * that sit side by side into one row and reusing cached cell formats. The DBF pass gathers the
 * data-band records, settles every field's type and width over all of them, then defines the
 * fields and writes the records. Each export is written to a file in a temporary folder, and its
 * bytes are handed back.
 */
#include "reportengine/ReportSheetExport.h"

#include "reportengine/ReportUnits.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <shapefil.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace reportengine {

namespace {

// Lines, pictures and bar codes never become cells, and an object marked not printable is left
// out, so the exports show what paper would.
bool isCellObject(const PreparedObject& object) {
    return object.printable &&
           (object.kind == ObjectKind::Memo || object.kind == ObjectKind::RichText || object.kind == ObjectKind::CheckBox);
}

// The objects of each placed band on a page, band by band down the page, each band's objects
// from top to bottom and then from left to right.
QList<QList<const PreparedObject*>> bandsOf(const PreparedPage& page, bool dataOnly) {
    // A QMap iterates its keys in ascending order, so walking it gives the bands down the page
    // without a separate sort.
    QMap<int, QList<const PreparedObject*>> bands;  // band serials grow down the page
    for (const PreparedObject& object : page.objects) {
        if (isCellObject(object) && (!dataOnly || object.bandKind == BandKind::MasterData))
            bands[object.bandSerial] << &object;
    }
    QList<QList<const PreparedObject*>> out;
    for (QList<const PreparedObject*>& objects : bands) {
        // A stable sort, so two objects with the same top and left keep the order they have in
        // page.objects.
        std::stable_sort(objects.begin(), objects.end(), [](const PreparedObject* a, const PreparedObject* b) {
            return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
        });
        out << objects;
    }
    return out;
}

// The object's text as one piece: a text value as it was before the box wrapped it.
QString wholeText(const PreparedObject& object) {
    // Only a valid text value is used; any other object falls back to its printed text, which may
    // carry the line breaks of its box.
    if (object.valueKind == PreparedValueKind::Text && object.value.isValid())
        return object.value.toString();
    return object.text;
}

// A value the exports write typed: a number, an amount, a date, a logical value.
bool hasTypedValue(const PreparedObject& object) {
    // A tick box always counts as typed because its checked state is written; any other object
    // needs a valid value of a kind other than text.
    return object.kind == ObjectKind::CheckBox || (object.value.isValid() && object.valueKind != PreparedValueKind::Text);
}

// The colour the object's box is filled with on the page; invalid when it has none.
QColor backgroundOf(const PreparedPage& page, const PreparedObject& object) {
    // Only the object's own range of items is searched, clamped to the page's item count. A
    // shadow's fill sits at an offset rectangle, so it fails the exact match, and the first
    // matching fill wins.
    const int end = qMin(object.firstItem + object.itemCount, int(page.items.size()));
    for (int i = object.firstItem; i < end; ++i) {
        const PreparedItem& item = page.items.at(i);
        if (item.kind == PreparedItem::Kind::Fill && item.rect == object.rect)  // not its shadow
            return item.colour;
    }
    return {};
}

// Rounded to whole millimetres so that edges a fraction apart share a column: 12.4 mm gives 12 and
// 12.5 mm gives 13.
long leftMm(const PreparedObject& object) { return std::lround(dotsToMm(object.rect.left())); }

// error may be null; on failure *out is left untouched.
bool readFile(const QString& path, QByteArray* out, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *out = file.readAll();
    return true;
}

// ---- spreadsheet ------------------------------------------------------------------------

constexpr lxw_row_t kMaxSheetRows = 1048576;
// Sheet limits kept below: a row past kMaxSheetRows fails the export, breaks beyond this count are
// dropped, and a longer cell text is cut to kMaxCellText characters.
constexpr int kMaxPageBreaks = 1023;     // what a sheet can hold
constexpr int kMaxCellText = 32767;

QString sheetName(const PreparedReport& report) {
    // The title, or else the template name up to its first dot ("invoice.rep" gives "invoice").
    // Forbidden characters become spaces, the name is cut to 31 characters and stripped of
    // apostrophes at either end, and "Report" stands in when nothing is left.
    QString name = (report.title.isEmpty() ? report.templateName.section(u'.', 0, 0) : report.title).trimmed();
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(forbidden, QStringLiteral(" "));
    name = name.left(31).trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

// Gives each distinct combination of number pattern, wrapping and fill a single workbook format,
// looked up by a text key, so repeated cells share one; it must not outlive the workbook it adds
// formats to.
class XlsxFormats {
public:
    explicit XlsxFormats(lxw_workbook* book) : m_book(book) {}

    lxw_format* forObject(const PreparedObject& object, bool multiLine, const QColor& background) {
        QByteArray pattern;
        switch (object.valueKind) {
        case PreparedValueKind::Money:
            pattern = "\xC2\xA3#,##0.00";  // "£#,##0.00"
            break;
        case PreparedValueKind::Number:
            // With two decimals and grouping this gives "#,##0.00"; zero decimals without
            // grouping, or negative decimals, leave the pattern empty and the cell keeps the
            // sheet's general format.
            if (object.decimals >= 0 && (object.decimals > 0 || object.grouping)) {
                pattern = object.grouping ? "#,##0" : "0";
                if (object.decimals > 0)
                    pattern += '.' + QByteArray(object.decimals, '0');
            }
            break;
        case PreparedValueKind::Date:
            pattern = "dd/mm/yyyy";
            break;
        case PreparedValueKind::DateTime:
            pattern = "dd/mm/yyyy hh:mm";
            break;
        default:
            break;
        }
        // White counts as no fill, so a white box gives a plain cell.
        const bool filled = background.isValid() && background != QColor(Qt::white);
        // nullptr means the default format, for a plain cell.
        if (pattern.isEmpty() && !multiLine && !filled)
            return nullptr;
        // The key joins the parts, so money on a light yellow box gives the pattern followed by
        // "|#ffffcc", and "|wrap" sits between them for multi-line text.
        const QByteArray key = pattern + (multiLine ? "|wrap" : "") + (filled ? "|" + background.name().toLatin1() : "");
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        lxw_format* format = workbook_add_format(m_book);
        if (!pattern.isEmpty())
            format_set_num_format(format, pattern.constData());
        if (multiLine) {
            format_set_text_wrap(format);
            // Wrapped text is set to the top so that a tall row reads from its first line.
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        }
        if (filled) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            // The mask drops the alpha byte, leaving red, green and blue as 0xRRGGBB.
            format_set_bg_color(format, lxw_color_t(background.rgb() & 0xFFFFFF));
        }
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook* m_book;
    std::map<QByteArray, lxw_format*> m_formats;
};

lxw_datetime toLxw(const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime t = moment.time();
    // Milliseconds become a fraction of the second: 15 seconds and 500 ms give 15.5.
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// Each typed case returns as soon as it has written; a case with no usable value falls through to
// the text. An empty text writes nothing and still succeeds, leaving the cell blank, and a long
// text is cut to kMaxCellText characters before it is encoded as UTF-8.
lxw_error writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const PreparedObject& object, lxw_format* format) {
    if (object.kind == ObjectKind::CheckBox)
        return worksheet_write_boolean(sheet, row, col, object.checked, format);
    const QVariant& value = object.value;
    switch (object.valueKind) {
    case PreparedValueKind::Number:
    case PreparedValueKind::Money:
        if (value.isValid())
            return worksheet_write_number(sheet, row, col, value.toDouble(), format);
        break;
    // A sheet counts its days from 1900: an earlier date is written as it was printed.
    case PreparedValueKind::Date: {
        if (value.isValid() && value.toDate().year() >= 1900) {
            lxw_datetime moment = toLxw(QDateTime(value.toDate(), QTime(0, 0)));
            return worksheet_write_datetime(sheet, row, col, &moment, format);
        }
        break;
    }
    case PreparedValueKind::DateTime:
        if (value.isValid() && value.toDateTime().date().year() >= 1900) {
            lxw_datetime moment = toLxw(value.toDateTime());
            return worksheet_write_datetime(sheet, row, col, &moment, format);
        }
        break;
    case PreparedValueKind::Logical:
        if (value.isValid())
            return worksheet_write_boolean(sheet, row, col, value.toBool(), format);
        break;
    case PreparedValueKind::Text:
        break;
    }
    const QString text = wholeText(object);
    if (text.isEmpty())
        return LXW_NO_ERROR;
    return worksheet_write_string(sheet, row, col, text.left(kMaxCellText).toUtf8().constData(), format);
}

bool writeXlsxFile(const PreparedReport& report, const QString& path, QString* error) {
    // Columns: every left edge a text starts at, to the millimetre. A tick box lying within the
    // text just left of it (its heading) shares that text's column; any other starts its own.
    QList<long> lefts;
    // lefts gets each edge once, on its first appearance, and is sorted afterwards; widest keeps
    // the largest width seen at that edge.
    QHash<long, double> widest;  // left edge -> widest object starting there, mm
    auto addColumn = [&](long left, double widthMm) {
        if (!widest.contains(left))
            lefts << left;
        widest[left] = qMax(widest.value(left), widthMm);
    };
    for (const PreparedPage& page : report.pages) {
        for (const PreparedObject& object : page.objects) {
            if (isCellObject(object) && object.kind != ObjectKind::CheckBox)
                addColumn(leftMm(object), dotsToMm(object.rect.width()));
        }
    }
    std::sort(lefts.begin(), lefts.end());
    // A snapshot of the text columns only, so a tick box is matched against a text column and
    // never against a column another box opened.
    const QList<long> textLefts = lefts;
    QHash<long, long> boxColumn;  // a tick box's left edge -> the left edge of its column
    for (const PreparedPage& page : report.pages) {
        for (const PreparedObject& object : page.objects) {
            // Each box edge is decided once; later boxes at the same millimetre reuse that
            // decision.
            if (!isCellObject(object) || object.kind != ObjectKind::CheckBox || boxColumn.contains(leftMm(object)))
                continue;
            const long left = leftMm(object);
            const double right = dotsToMm(object.rect.right());
            auto next = std::upper_bound(textLefts.begin(), textLefts.end(), left);
            // Example: text columns at 10 and 50 mm, the widest text at 10 being 30 mm. A box from
            // 35 to 39 mm finds 50 by upper_bound, steps back to 10, and 39 <= 40.5 puts it in
            // column 10; a box from 45 to 48 ends past 40.5 and opens its own column at 45. The
            // half millimetre absorbs the rounding of leftMm.
            if (next != textLefts.begin() && right <= *(next - 1) + widest.value(*(next - 1)) + 0.5) {
                boxColumn.insert(left, *(next - 1));
            } else {
                boxColumn.insert(left, left);
                addColumn(left, dotsToMm(object.rect.width()));
            }
        }
    }
    // Sorted again because boxes that opened their own columns were appended after the text
    // columns.
    std::sort(lefts.begin(), lefts.end());
    QHash<long, lxw_col_t> columnAt;
    for (int i = 0; i < lefts.size(); ++i)
        columnAt.insert(lefts.at(i), lxw_col_t(i));
    auto columnOf = [&](const PreparedObject& object) {
        const long left = leftMm(object);
        // A box's edge maps to its heading's column; with no entry it keeps its own edge.
        return columnAt.value(object.kind == ObjectKind::CheckBox ? boxColumn.value(left, left) : left);
    };

    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("The spreadsheet could not be started.");
        return false;
    }
    const QByteArray title = (report.title.isEmpty() ? report.templateName : report.title).toUtf8();
    lxw_doc_properties properties{};
    // title stays in scope until workbook_close below, so the pointer is valid for as long as the
    // book is open.
    properties.title = const_cast<char*>(title.constData());  // read only, despite its type
    workbook_set_properties(book, &properties);
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(report).toUtf8().constData());
    XlsxFormats formats(book);

    for (int i = 0; i < lefts.size(); ++i) {
        // As wide as the widest object starting in the column, but never reaching into the next.
        double widthMm = widest.value(lefts.at(i));
        if (i + 1 < lefts.size())
            widthMm = qMin(widthMm, double(lefts.at(i + 1) - lefts.at(i)));
        // 96 pixels to the inch and 25.4 mm to the inch: 30 mm gives 113 pixels, and no column is
        // narrower than 8.
        const uint32_t pixels = uint32_t(qMax(8.0, std::round(widthMm * 96.0 / 25.4)));
        worksheet_set_column_pixels(sheet, lxw_col_t(i), lxw_col_t(i), pixels, nullptr);
    }
    // Paper size and orientation come from the first page only; within 1 mm of a known size in
    // portrait the sheet gets that paper, otherwise it keeps its default.
    if (!report.pages.isEmpty()) {
        const QSizeF paper = report.pages.first().sizeMm;
        const bool landscape = paper.width() > paper.height();
        const QSizeF portrait = landscape ? paper.transposed() : paper;
        if (std::abs(portrait.width() - 210) < 1 && std::abs(portrait.height() - 297) < 1)
            worksheet_set_paper(sheet, 9);  // A4
        else if (std::abs(portrait.width() - 215.9) < 1 && std::abs(portrait.height() - 279.4) < 1)
            worksheet_set_paper(sheet, 1);  // Letter
        if (landscape)
            worksheet_set_landscape(sheet);
        worksheet_fit_to_pages(sheet, 1, 0);  // the page's width on one sheet of paper, breaks as placed
    }

    std::vector<lxw_row_t> breaks;
    lxw_row_t row = 0;
    lxw_error failure = LXW_NO_ERROR;
    for (int p = 0; p < report.pages.size() && failure == LXW_NO_ERROR; ++p) {
        // Rows run on across pages, so a break goes before the first row of each later page; none
        // is set while nothing has been written, and breaks beyond kMaxPageBreaks are dropped.
        if (p > 0 && row > 0 && int(breaks.size()) < kMaxPageBreaks)
            breaks.push_back(row);
        for (const QList<const PreparedObject*>& band : bandsOf(report.pages.at(p), false)) {
            // Objects side by side share a row: those that start above the middle of the row's
            // first object (a tick box centred beside a text starts a little lower).
            const PreparedObject* rowFirst = nullptr;
            QHash<lxw_col_t, const PreparedObject*> taken;
            for (const PreparedObject* object : band) {
                // Example: the row's first object starts at 100 dots and is 40 high, so its middle
                // is 120; an object starting at 110 joins the row and one at 125 opens the next.
                // An object whose column is already taken also opens a new row, so a tick box
                // sharing its heading's column lands on the row below.
                const bool below = rowFirst && object->rect.top() >= rowFirst->rect.center().y();
                if (rowFirst && (below || taken.contains(columnOf(*object)))) {
                    ++row;
                    taken.clear();
                    rowFirst = nullptr;
                }
                if (!rowFirst)
                    rowFirst = object;
                // Checked before any cell of the row is written; the workbook is still closed
                // before returning false.
                if (row >= kMaxSheetRows) {
                    if (error)
                        *error = QStringLiteral("The report has more rows than a spreadsheet can hold.");
                    workbook_close(book);
                    return false;
                }
                const lxw_col_t col = columnOf(*object);
                taken.insert(col, object);
                // Only an untyped text holding a line break gets the wrapping format.
                const bool multiLine = !hasTypedValue(*object) && wholeText(*object).contains(u'\n');
                failure = writeCell(sheet, row, col, *object,
                                    formats.forObject(*object, multiLine, backgroundOf(report.pages.at(p), *object)));
                if (failure != LXW_NO_ERROR)
                    break;
            }
            // Ends the band's last row so the next band starts on a fresh one; a band without
            // objects adds no row.
            if (rowFirst)
                ++row;
        }
    }
    if (!breaks.empty()) {
        breaks.push_back(0);  // the list ends with a zero
        worksheet_set_h_pagebreaks(sheet, breaks.data());
    }
    const lxw_error closed = workbook_close(book);
    // workbook_close always runs; a failure while writing cells is reported ahead of a failure on
    // closing.
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("The spreadsheet could not be written: %1").arg(QString::fromUtf8(lxw_strerror(failure)));
        return false;
    }
    return true;
}

// ---- DBF table --------------------------------------------------------------------------

constexpr int kMaxCharWidth = 254;
// With kMaxCharWidth, the widest C field and the widest N field allowed; a number needing more is
// kept as text.
constexpr int kMaxNumberWidth = 20;

// One per field, filled in over all records before any field is defined in the table.
struct DbfField {
    QString object;         // the object's name, as written in the template
    QByteArray name;        // at most 10 characters, unique
    PreparedValueKind kind = PreparedValueKind::Text;
    bool typed = false;     // some row gave a value of `kind`
    bool mixed = false;     // values of different kinds, or text: written as C
    int width = 1;
    int decimals = 0;
};

// Decimal places that show the value exactly, up to six.
int placesNeeded(double v) {
    // Example: 2.5 leaves 0.5 at no places, outside the tolerance, and gives exactly 25 at one, so
    // 1 is returned. The tolerance grows with the scaled value so large numbers are not pushed to
    // six places by rounding noise.
    for (int places = 0; places < 6; ++places) {
        const double scaled = v * std::pow(10.0, places);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::abs(scaled)))
            return places;
    }
    return 6;
}

QByteArray dbfFieldName(const QString& objectName, const QList<DbfField>& taken) {
    QByteArray base;
    // Only ASCII letters, digits and underscores are kept: "Total Amount" becomes "TOTALAMOUNT"
    // and then "TOTALAMOUN"; if that is taken, "TOTALAMOU2", then "TOTALAMOU3", the suffix always
    // fitting within ten characters.
    for (QChar c : objectName.toUpper()) {
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))
            base += char(c.unicode());
    }
    // A name not starting with a letter gets a leading F: "2nd" gives "F2ND", and a name with no
    // usable characters gives "F".
    if (base.isEmpty() || !std::isalpha(static_cast<unsigned char>(base.at(0))))
        base.prepend('F');
    base = base.left(10);
    QByteArray name = base;
    for (int n = 2; std::any_of(taken.begin(), taken.end(), [&](const DbfField& f) { return f.name == name; }); ++n) {
        const QByteArray suffix = QByteArray::number(n);
        name = base.left(10 - suffix.size()) + suffix;
    }
    return name;
}

// Field text in the table's code page (Windows-1252, the workstations' own).
QByteArray dbfText(const QString& text) {
    QString flat = text;
    // Line breaks become spaces, the CR LF pair first so that it gives one space rather than two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Default);
    // Falls back to Latin-1 when the encoder is unavailable or some character has no place in the
    // code page.
    if (encoder.isValid()) {
        const QByteArray bytes = encoder.encode(flat);
        if (!encoder.hasError())
            return bytes;
    }
    return flat.toLatin1();
}

// A tick box is logical whatever kind its value has.
PreparedValueKind kindOf(const PreparedObject& object) {
    return object.kind == ObjectKind::CheckBox ? PreparedValueKind::Logical : object.valueKind;
}

bool writeDbfFile(const PreparedReport& report, const QString& path, QString* error) {
    // One record for each placed data band; fields in the order the objects first appear.
    QList<QList<const PreparedObject*>> records;
    for (const PreparedPage& page : report.pages) {
        for (const QList<const PreparedObject*>& band : bandsOf(page, true))
            records << band;
    }
    if (records.isEmpty()) {
        if (error)
            *error = QStringLiteral("This report has no list of data rows to export as a DBF table.");
        return false;
    }
    QList<DbfField> fields;
    // Object names match case-insensitively, so "Amount" and "AMOUNT" share one field, which keeps
    // the first spelling met.
    QHash<QString, int> fieldOf;  // lower-case object name -> field
    for (const QList<const PreparedObject*>& record : records) {
        for (const PreparedObject* object : record) {
            const QString key = object->name.toLower();
            int index = fieldOf.value(key, -1);
            if (index < 0) {
                DbfField field;
                field.object = object->name;
                field.name = dbfFieldName(object->name, fields);
                index = int(fields.size());
                fields << field;
                fieldOf.insert(key, index);
            }
            DbfField& field = fields[index];
            const PreparedValueKind kind = kindOf(*object);
            const bool valued = hasTypedValue(*object);
            // The first typed value fixes the field's kind; a later typed value of another kind
            // marks it mixed.
            if (valued && !field.typed) {
                field.kind = kind;
                field.typed = true;
            } else if (valued && kind != field.kind) {
                field.mixed = true;
            }
            // A text, or a moment with its time, has no typed field of its own in a DBF table.
            if ((!valued && !wholeText(*object).isEmpty()) || kind == PreparedValueKind::DateTime)
                field.mixed = true;
            // The width counts encoded bytes, capped at kMaxCharWidth, so a C field holds every
            // value's text; it is also the width used when a number field falls back to text.
            field.width = qMax(field.width, int(qMin<qsizetype>(dbfText(wholeText(*object)).size(), kMaxCharWidth)));
            if (valued && (kind == PreparedValueKind::Number || kind == PreparedValueKind::Money)) {
                const double v = object->value.toDouble();
                // Money takes two places, a number its own decimals when set and otherwise
                // placesNeeded; the field keeps the largest.
                const int places = kind == PreparedValueKind::Money ? 2 : object->decimals >= 0 ? object->decimals : placesNeeded(v);
                field.decimals = qMax(field.decimals, places);
            }
        }
    }
    // Number widths once the decimals are known: every value must fit.
    for (DbfField& field : fields) {
        if (!field.typed)
            field.mixed = true;  // never a value: kept as text
        if (field.mixed || (field.kind != PreparedValueKind::Number && field.kind != PreparedValueKind::Money))
            continue;
        int width = 1;
        for (const QList<const PreparedObject*>& record : records) {
            for (const PreparedObject* object : record) {
                // Example: with two decimals, 1234.5 prints as "1234.50" (7 bytes) and -7 as
                // "-7.00" (5), so the field is 7 wide.
                if (object->name.compare(field.object, Qt::CaseInsensitive) == 0 && object->value.isValid())
                    width = qMax(width, int(QByteArray::number(object->value.toDouble(), 'f', field.decimals).size()));
            }
        }
        if (width > kMaxNumberWidth)
            field.mixed = true;  // too long for a number field: kept as its printed text
        else
            field.width = width;
    }

    // Creates the table with the code page marker given to shapelib; false when the file cannot be
    // made.
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
    if (!dbf) {
        if (error)
            *error = QStringLiteral("The DBF table could not be started.");
        return false;
    }
    bool ok = true;
    for (const DbfField& field : fields) {
        char type = 'C';
        // A C field takes the widest text seen, and never less than 1.
        int width = qMax(1, field.width), decimals = 0;
        if (!field.mixed) {
            switch (field.kind) {
            case PreparedValueKind::Number:
            case PreparedValueKind::Money:
                type = 'N';
                decimals = field.decimals;
                break;
            case PreparedValueKind::Date:
                type = 'D';
                width = 8;
                break;
            case PreparedValueKind::Logical:
                type = 'L';
                width = 1;
                break;
            default:
                break;
            }
        }
        // Once adding a field fails, no further field is added and the record loop below never
        // starts, so the column index f always matches the order of fields.
        ok = ok && DBFAddNativeFieldType(dbf, field.name.constData(), type, width, decimals) >= 0;
    }
    for (int r = 0; ok && r < records.size(); ++r) {
        for (int f = 0; ok && f < fields.size(); ++f) {
            const PreparedObject* object = nullptr;
            // The first object in the record with the field's name is used; a later one with the
            // same name in the band is ignored.
            for (const PreparedObject* candidate : records.at(r)) {
                if (candidate->name.compare(fields.at(f).object, Qt::CaseInsensitive) == 0) {
                    object = candidate;
                    break;
                }
            }
            const char type = DBFGetNativeFieldType(dbf, f);
            // A record without the object gets NULL, and so does an object with no typed value in
            // a typed field; a C field always receives text.
            if (!object || (type != 'C' && !hasTypedValue(*object))) {
                ok = DBFWriteNULLAttribute(dbf, r, f);
                continue;
            }
            switch (type) {
            case 'N':
                ok = DBFWriteDoubleAttribute(dbf, r, f, object->value.toDouble());
                break;
            case 'D': {
                // Written as the field's own eight digits: this shapelib takes a D field for a number.
                QByteArray digits = object->value.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
                ok = DBFWriteAttributeDirectly(dbf, r, f, digits.data());
                break;
            }
            case 'L':
                // The tick box's checked state, or else the logical value, as 'T' or 'F'.
                ok = DBFWriteLogicalAttribute(dbf, r, f,
                                              (object->kind == ObjectKind::CheckBox ? object->checked : object->value.toBool()) ? 'T' : 'F');
                break;
            default:
                // Encoded first, then cut to kMaxCharWidth bytes.
                ok = DBFWriteStringAttribute(dbf, r, f, dbfText(wholeText(*object)).left(kMaxCharWidth).constData());
                break;
            }
        }
    }
    // Closed even after a failure; the half-written file stays in the temporary folder.
    DBFClose(dbf);
    if (!ok && error)
        *error = QStringLiteral("The DBF table could not be written.");
    return ok;
}

// Both libraries write to a named file; the caller gets the bytes, so that it can replace the
// user's file in one step (and never leave half a file behind).
template <typename Writer>
bool throughTemporaryFile(const QString& name, Writer write, QByteArray* out, QString* error) {
    // QTemporaryDir removes the folder and its file when it goes out of scope, after the bytes
    // have been read.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = QStringLiteral("No temporary folder to write in: %1").arg(dir.errorString());
        return false;
    }
    const QString path = dir.filePath(name);
    // The file is read only when writing succeeded; *error then comes from whichever step failed.
    return write(path) && readFile(path, out, error);
}

}  // namespace

// error is shared by the writer and the reader, so the message describes the step that failed.
bool reportToXlsx(const PreparedReport& report, QByteArray* out, QString* error) {
    return throughTemporaryFile(
        QStringLiteral("report.xlsx"), [&](const QString& path) { return writeXlsxFile(report, path, error); }, out, error);
}

// Fails with the writer's message when no page holds a data band.
bool reportToDbf(const PreparedReport& report, QByteArray* out, QString* error) {
    return throughTemporaryFile(
        QStringLiteral("report.dbf"), [&](const QString& path) { return writeDbfFile(report, path, error); }, out, error);
}

}  // namespace reportengine
