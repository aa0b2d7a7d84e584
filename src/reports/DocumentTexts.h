#pragma once
// The texts the order documents and lists build from an order's values, as plain functions
// of plain values, so that every rule can be checked without a database or a template.
// Line breaks are a carriage return and line feed (reports::LineBreak) unless a function
// says otherwise. Text comparisons are exact and case-sensitive unless they say "capitals".

#include <QString>
#include <QStringList>

namespace reports {

// ---- quotation, invoice and receipt

// Nothing is owed once the balance is below one penny: the document is a receipt. An
// overpaid order (a balance below zero) is a receipt too.
bool isReceipt(double balance);

// An order has foundations work when one of its lines is the line the rebuild writes for
// new foundations or for pinnings: "New Foundations*" or "NAMM Pinnings*", asterisk and
// letter case included.
bool hasFoundationsWork(const QStringList& lineDescriptions);

// ---- work sheet

// The values of the order header the work sheet's blocks are built from.
struct WorkSheetValues {
    QString photoTile;        // PhotoTile ("No Tile", "NONE" or a tile)
    QString flowerContainer;  // FC ("NON", "2LR", "2NW" or another kind)
    bool incy = false;
    bool pictureFrame = false;  // the order has a line "Picture Frame"
    bool groundAnchor = false;
    bool clean = false;
    bool newFoundation = false;
    QString tub;              // Tub
    QString tubType;          // TubType ("NONE" when there is no tub)
    QString pebChip;          // PebChip ("NONE" when there are none)
    QString pebChipColour;
    double pebChipQty = 0;
};

// The priority-job block: "Rabbi ", "Stone : " and "Position : " lines for the values that
// are not empty.
QString priorityJobText(const QString& rabbi, const QString& stone, const QString& position);
// "Sundries", then each sundry on a line of its own after three spaces; empty without rows.
QString sundriesText(const QStringList& descriptions);
// "Additions" and a line break, then each addition after three spaces, one to a line;
// empty without rows.
QString additionsText(const QStringList& descriptions);
// The custom-stone block, or empty when the order's stone (in capitals) is "NONE".
QString customOrderText(const QString& stone);
// The inscription heading of the work sheet for a lettering style, or empty when the
// template's own heading stays (no lettering, or "NO LETTERING REQUIRED").
QString workSheetInscriptionHeading(const QString& lettering);
// The first details block: photo tile, flower container, INCY, picture frame, ground
// anchor and clean.
QString orderDetails1(const WorkSheetValues& v);
// The second details block: new foundation, pinning, tub, pebbles or chippings.
QString orderDetails2(const WorkSheetValues& v);

// ---- R&R job sheet

// What is removed and restored: both, the headstone only, the kerbs only, or nothing.
QString rnrJobDescription(bool headStone, bool kerbs);
// "Job Details", a carriage return alone, five spaces and the job description.
QString rnrJobDetailsText(bool headStone, bool kerbs);

// ---- lists

// The stock lists: the description printed at the head of each and the filter put on the
// stock table (empty: every row, filtering off).
struct StockListChoice {
    QString description;
    QString filter;
};
// For document kinds 4, 5, 6 and 9; the first for any other kind.
StockListChoice stockListChoice(int kind);

// The R&R job lists, 1 all active, 2 in the workyard, 3 to be collected, 4 returned: the
// list's heading and the filter on the list's query. Numbers outside 1..4 read as 1.
struct RnRListChoice {
    QString reportType;
    QString filter;
};
RnRListChoice rnrListChoice(int listKind);

}  // namespace reports
