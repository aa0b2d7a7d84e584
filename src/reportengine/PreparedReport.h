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
#include <QRectF>
#include <QSizeF>
#include <QString>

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
};

struct PreparedPage {
    QSizeF sizeMm;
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

}  // namespace reportengine
