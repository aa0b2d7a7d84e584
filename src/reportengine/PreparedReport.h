#pragma once
// A prepared report: finished pages made of simple drawing items, in dots (1/1200 inch) from
// the top left of the paper. The renderer paints them on any device and the exporters read
// them; nothing here needs the template, the data or a text document any more.
//
// Each page also lists the objects that were placed, with their whole text, so that exports
// and tests can speak of "the memo PageNo on page 2" rather than of single text lines.

#include "reportengine/ReportTemplate.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace reportengine {

struct PreparedItem {
    enum class Kind : quint8 { Text, Fill, Frame, Line, CheckBox, Image };
    enum Side : quint8 { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    Kind kind = Kind::Text;
    quint8 sides = 0;        // Frame: Side flags
    bool checked = false;    // CheckBox
    bool cross = false;      // CheckBox: a cross rather than a tick
    bool printable = true;   // false: preview only
    int font = -1;           // Text: index into PreparedReport::fonts
    int image = -1;          // Image: index into PreparedReport::images
    QRectF rect;             // Text: the line box; Line: from top left to bottom right
    qreal baseline = 0;      // Text: y of the baseline
    qreal penWidth = 0;      // Frame, Line, CheckBox
    QColor colour;
    QString text;            // Text
};

// What kind of value an object shows when its whole text is one value (a field, a total, a
// row or page number), so that exports to spreadsheets and tables can keep it typed.
enum class PreparedValueKind : quint8 { Text, Number, Money, Date, DateTime, Logical };

struct PreparedObject {
    QString name;
    ObjectKind kind = ObjectKind::Memo;
    BandKind bandKind = BandKind::MasterData;
    int bandSerial = 0;      // the placed band (or part of a split band) it belongs to
    QRectF rect;             // dots on the page
    QString text;            // memo, rich text: the text printed here, lines joined by "\n"
    bool checked = false;    // check box
    bool printable = true;
    int firstItem = 0;
    int itemCount = 0;
    // The value behind the text, when the text is exactly one value; invalid otherwise (a
    // fixed text, several values, a text the program set, an empty field). A text value is
    // kept whole, as it was before the box wrapped it into lines.
    QVariant value;
    PreparedValueKind valueKind = PreparedValueKind::Text;
    qint8 decimals = -1;     // Number, Money: places the template's format shows; -1 as it comes
    bool grouping = false;   // Number: thousands separated
};

struct PreparedPage {
    QSizeF sizeMm;
    QMarginsF marginsMm;  // as the page was laid out
    QList<PreparedObject> objects;
    QList<PreparedItem> items;

    // Objects of that name on the page, letter case ignored (a split band may give several).
    QList<const PreparedObject*> objectsNamed(const QString& name) const;
};

class PreparedReport {
public:
    QString title;
    QString templateName;
    QList<PreparedPage> pages;
    QList<QFont> fonts;    // point sizes, as the template or program gave them
    QList<QImage> images;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.isEmpty(); }

    int addFont(const QFont& font);
    int addImage(const QImage& image);

private:
    QHash<QString, int> m_fontIndex;
    QHash<qint64, int> m_imageIndex;
};

// A line of the outline shown beside the preview's pages.
struct OutlineEntry {
    QString text;
    int page = 0;
    qreal top = 0;  // dots from the top of the page
    QList<OutlineEntry> children;
};

// The pages of the report, and under each page the groups that begin on it, named by the
// texts of their group header. A header repeated at the top of a new page is not a new group.
QList<OutlineEntry> reportOutline(const PreparedReport& report);

// One place where a searched text stands on a prepared page.
struct TextHit {
    int page = -1;
    int item = -1;      // the text line holding it
    int start = 0;      // in the line's text
    int length = 0;
    QRectF rect;        // dots on the page: the found characters within the line box

    bool operator==(const TextHit& other) const {
        return page == other.page && item == other.item && start == other.start;
    }
};

// Every place text stands on the pages, page by page from the top of each page down and
// from left to right. Texts are searched line by line, as printed; an empty text finds nothing.
QList<TextHit> findText(const PreparedReport& report, const QString& text,
                        Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);

// Steps through the hits of one search: the first step goes to the first hit on or after
// the page the user is looking at, later steps go round from the last hit to the first.
class TextFinder {
public:
    // Starts a search; false when the text is not found anywhere.
    bool search(const PreparedReport& report, const QString& text, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
    void clear();

    const QString& text() const { return m_text; }
    Qt::CaseSensitivity sensitivity() const { return m_sensitivity; }
    const QList<TextHit>& hits() const { return m_hits; }
    int currentIndex() const { return m_current; }  // -1 before the first step
    const TextHit* current() const { return m_current < 0 ? nullptr : &m_hits.at(m_current); }

    // The next or previous hit as seen from the page shown; nullptr when there are none.
    const TextHit* next(int shownPage);
    const TextHit* previous(int shownPage);

private:
    QString m_text;
    Qt::CaseSensitivity m_sensitivity = Qt::CaseInsensitive;
    QList<TextHit> m_hits;
    int m_current = -1;
};

}  // namespace reportengine
