#pragma once
// Reads report templates. The files keep the names the program asks for ("QVDB Blank.fr3",
// "QVWorkSheet.fr3", ...) but hold our own XML format, described here.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <report version="1" title="Work sheet">
//     <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
//     <datasets>
//       <dataset name="OrderHeadTable" table="OrderHead.DB"/>
//       <dataset name="OrderLineTable" table="OrderLines.DB" filter="(OrderNo = '1')" filtered="true"/>
//       <dataset name="RnRResults"><sql>SELECT ... </sql></dataset>
//     </datasets>
//     <bands>
//       <band kind="reportTitle" height="51" canGrow="true">
//         <memo name="Heading" x="1" y="0" width="89" height="22" halign="center" valign="center">
//           <font family="ZurichCalligraphic" size="26"/>
//           <frame sides="left,top,right" width="0.3" shadow="1"/>
//           <text>Ostrevan Company Ltd</text>
//         </memo>
//       </band>
//       <band kind="masterData" dataset="OrderLineTable" height="5">
//         <memo name="Price" x="150" y="0" width="30" height="5" halign="right">
//           <text>[OrderLineTable.PriceIncVAT|#,##0.00]</text>
//         </memo>
//       </band>
//       <band kind="pageFooter" height="8">
//         <memo name="PageNo" x="0" y="1" width="190" height="5" halign="center">
//           <text>Page [#page] of [#pages]</text>
//         </memo>
//       </band>
//     </bands>
//   </report>
//
// All lengths are millimetres. Logical attributes take true/false (or 1/0, yes/no).
//
// <page>: paper (A3, A4, A5, Letter, Legal) or width and height; orientation portrait or
//   landscape; margins left, top, right, bottom, or margins for all four. Default A4 portrait
//   with 10 mm margins.
// <dataset>: name (what expressions use), and either table (a table file of the data folder)
//   or an <sql> child (one read-only SELECT, no ";" inside); filter, the filter text saved with
//   the template, in the database engine's filter language; filtered, whether it is in force.
// <band>: kind is reportTitle, pageHeader, groupHeader, masterData, groupFooter, pageFooter or
//   summary; height; canGrow, canShrink; keepWithNext (kept on the page of the band that
//   follows); allowSplit (a band too tall for the space left is split at a text line rather
//   than moved whole); startNewPage; pageHeader and pageFooter take printOnFirstPage, the
//   pageFooter also printOnLastPage. masterData needs dataset. groupHeader needs condition, an expression text
//   such as "[OrderHeadTable.Location]", and takes repeatOnNewPage. Group headers stand
//   directly before their masterData band (outermost first); group footers directly after it
//   (innermost first). The report title opens the first page, above the page header; data
//   sections follow in file order, then the summary. The page footer sits at the bottom of
//   every page and nothing prints over it.
// Objects, children of a band; every one has name (unique without regard to letter case), x,
//   y, width, height (relative to the band), visible, printable:
//   <memo> plain text; <rich> rich text in Qt's HTML; both take halign (left, center, right,
//     justify), valign (top, center, bottom), wordWrap, canGrow, canShrink, padding, fill (a
//     colour), a <font family size bold italic underline color> child, a <frame sides width
//     color shadow shadowColor> child (sides: all, none or a list of left, top, right, bottom)
//     and a <text> child holding the text with its expressions (see ReportExpression.h). A rich
//     text may hold expressions too; a field holding rich text is put in as rich text, a field
//     holding plain text as plain text.
//   <line> from (x, y) to (x + width, y + height); lineWidth, color.
//   <checkbox> a box with a tick (mark="tick") or a cross (mark="cross") when its <text>
//     expression is true; frame and font colour as for memo.
//   <picture> file (relative to the template's folder) or a <text> expression giving a file
//     name or the picture's data; keepAspect; frame.
//   <barcode> the data of its <text> expression as a bar code: type code128 (the default) or
//     qr; color of the bars; fill and frame as for memo. Code 128 stretches to the width,
//     QR keeps square modules and is centred.
//
// A text is a <text> element; CDATA keeps rich text readable. Whitespace inside it is kept.

#include "reportengine/ReportTemplate.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace reportengine {

struct ReportLoadResult {
    std::shared_ptr<const ReportTemplate> report;
    QString error;  // for the user: names the file and, for a faulty file, the line

    bool ok() const { return report != nullptr; }
};

// Loads a template file. A missing file, a file that is not XML, or XML that is not a report
// template of ours gives an error and no template.
ReportLoadResult loadReportTemplate(const QString& path);

// Reads a template from memory; path names it in messages and anchors picture file names.
ReportLoadResult readReportTemplate(const QByteArray& xml, const QString& path);

}  // namespace reportengine
