#pragma once
// A loaded report template: page, datasets, bands and named objects. Read only once loaded;
// what the program changes for one run lives in ReportRunSettings, so a template can be kept
// and reused without anything of one run reaching the next.

#include "reportengine/ReportBarcode.h"
#include "reportengine/ReportData.h"
#include "reportengine/ReportExpression.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace reportengine {

enum class BandKind { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, PageFooter, Summary };
enum class ObjectKind { Memo, RichText, Line, CheckBox, Picture, BarCode };

QString bandKindName(BandKind kind);
QString objectKindName(ObjectKind kind);

struct ReportFrame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double widthMm = 0.2;
    QColor colour = Qt::black;
    double shadowMm = 0.0;  // drop shadow to the right and below; 0 for none
    QColor shadowColour = Qt::gray;

    bool any() const { return left || top || right || bottom; }
};

struct ReportObject {
    QString name;
    ObjectKind kind = ObjectKind::Memo;
    int band = -1;
    int line = 0;          // line of the template file, for messages
    QRectF rectMm;         // relative to the band's top left
    QFont font;            // point size; never pixel size
    QColor textColour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool canGrow = false;   // grows downwards to show all of its text, pushing what lies below
    bool canShrink = false; // shrinks to its text; an empty or hidden object gives up its space
    double paddingMm = 0.5;
    ReportFrame frame;
    QColor fill;            // invalid: no fill
    bool visible = true;
    bool printable = true;  // false: shown in the preview, left out on paper and in exports
    QString source;         // the text as written in the template
    ReportText text;        // memo, rich text: the parsed text; check box: the checked value;
                            // picture: a file name or picture data;
                            // bar code: the data it encodes
    // Line: drawn from the rectangle's top left to its bottom right.
    double lineWidthMm = 0.2;
    QColor lineColour = Qt::black;
    // Check box.
    bool crossMark = false;  // a cross instead of a tick
    // Picture.
    QImage picture;          // loaded from the template's file attribute
    bool keepAspect = true;
    // Bar code: `text` gives the data, drawn in `textColour`.
    BarcodeType barcodeType = BarcodeType::Code128;
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    int line = 0;
    double heightMm = 0.0;
    bool canGrow = false;
    bool canShrink = false;
    bool keepWithNext = false;
    bool repeatOnNewPage = false;   // group header: printed again at the top of each new page
    bool allowSplit = false;        // may be split across pages rather than moved whole
    bool startNewPage = false;      // begins on a fresh page
    bool printOnFirstPage = true;   // page header and footer
    bool printOnLastPage = true;    // page footer
    int dataset = -1;               // master data
    ReportText condition;           // group header: the group key
    QList<int> objects;             // indices into ReportTemplate::objects, in drawing order
    // Links between the bands of one data section.
    int dataBand = -1;              // group header and footer: the master data band
    int groupHeader = -1;           // group footer: its header
    QList<int> groupHeaders;        // master data: outermost first
    QList<int> groupFooters;        // master data: innermost first, paired with groupHeaders
};

struct ReportTemplateDataset {
    ReportDatasetDef def;    // filter as saved with the template
    bool filtered = false;   // whether the saved filter is in force
    int line = 0;
    QStringList fields;      // every field an expression reads, one slot each
    bool printed = false;    // some master data band walks it

    int slotFor(const QString& field);  // adds the field when it is new
};

struct ReportAccumulator {
    enum class Scope { Report, Page, Group };
    Scope scope = Scope::Report;
    int dataset = -1;
    int slot = -1;
    int groupHeader = -1;  // Group: the header band that starts the group
};

class ReportTemplate {
public:
    QString path;        // as loaded
    QString fileName;    // "QVWorkSheet.fr3"
    QString title;
    QSizeF paperMm{210.0, 297.0};
    QMarginsF marginsMm{10.0, 10.0, 10.0, 10.0};
    QList<ReportTemplateDataset> datasets;
    QList<ReportBand> bands;
    QList<ReportObject> objects;
    QList<ReportAccumulator> accumulators;

    // Index of the object or dataset with that name, letter case ignored; -1 when absent.
    int findObject(const QString& name) const;
    int findDataset(const QString& name) const;
    // Index of the only band of a kind that occurs at most once; -1 when absent.
    int bandOfKind(BandKind kind) const;

    // Builds the object name index; called by the loader once the lists are complete.
    void index();

private:
    QHash<QString, int> m_objectIndex;  // lower-case name -> index
};

}  // namespace reportengine
