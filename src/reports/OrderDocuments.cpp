/*
 * Sets up the report objects for one order's own documents: the quotation, the invoice or receipt,
 * the work sheet, the inscription revisions, the R&R job sheet and the permit application. Each
 * function first runs standardSteps and answers false when that fails. It then reads the current
 * order through CurrentOrder, and the order's rows in detail tables through orderRowTexts and
 * forEachOrderRow. With these it shows, hides, fills or restyles named objects of host.MainReport.
 * Helper functions compose the texts, and a block whose composed text is empty is hidden rather
 * than printed blank.
 */
#include "reports/OrderDocuments.h"

#include "cemetery/PermitApplication.h"
#include "ui/RichText.h"

#include "proofs/ProofDocument.h"
#include "reports/DocumentData.h"
#include "reports/DocumentKinds.h"
#include "reports/DocumentTexts.h"
#include "reports/frmReports.h"

namespace reports {

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QString Calligraphic = QStringLiteral("ZurichCalligraphic");

const QString OrderLinesFile = QStringLiteral("OrderLines.db");

// The Description of each of the current order's lines; these decide foundations work and the
// picture frame.
QStringList lineDescriptions(const CurrentOrder& order)
{
    return orderRowTexts(OrderLinesFile, QStringLiteral("Description"), order.orderNo());
}

// A block the program fills: its text in one font, shown.
void fill(reportengine::ReportEngine& report, const QString& object, const QString& text, double points)
{
    report.setText(object, text);
    report.setFont(object, TimesNewRoman, points);
    report.setVisible(object, true);
}

// The heading of the quotation and invoice: "Quotation", "Invoice" or "Receipt".
void setDocumentType(reportengine::ReportEngine& report, const QString& type)
{
    report.setFont(QStringLiteral("DocumentTypeTxt"), TimesNewRoman, 18, true);
    report.setText(QStringLiteral("DocumentTypeTxt"), type);
    report.setAlignment(QStringLiteral("DocumentTypeTxt"), Qt::AlignHCenter);
}

// Turns off both visibility and printing, so neither setting leaves the object on the output.
void hideUnprinted(reportengine::ReportEngine& report, const QString& object)
{
    report.setVisible(object, false);
    report.setPrintable(object, false);
}

}  // namespace

bool quotationSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    const CurrentOrder order;
    reportengine::ReportEngine& report = host.MainReport;
    setDocumentType(report, QStringLiteral("Quotation"));
    report.setAlignment(QStringLiteral("InscriptionTxt"), Qt::AlignHCenter);
    report.setFont(QStringLiteral("InscriptionTxt"), TimesNewRoman, 12);
    report.setText(QStringLiteral("InscriptionTxt"), order.text(QStringLiteral("Inscription")));
    report.setVisible(QStringLiteral("Rich5"), false);
    report.setVisible(QStringLiteral("TOCText"), true);
    // Rich6 is only ever switched on here, when the lines name foundations work; otherwise it
    // keeps the visibility the template was saved with.
    if (hasFoundationsWork(lineDescriptions(order)))
        report.setVisible(QStringLiteral("Rich6"), true);
    report.setVisible(QStringLiteral("Rich7"), false);
    host.setCustomerBlock();
    // On the quotation DueOnTxt is also made unprintable, while the invoice only hides it.
    hideUnprinted(report, QStringLiteral("DueOnTxt"));
    return true;
}

bool invoiceSteps(TReportsForm& host)
{
    // The line goes back in the host's last step of the run, also when the template is
    // missing or the run fails.
    host.shortenInscriptionLine();
    if (!standardSteps(host))
        return false;
    const CurrentOrder order;
    reportengine::ReportEngine& report = host.MainReport;
    // Memo4 to Memo7 are shown on both the invoice and the receipt.
    for (const char* memo : {"Memo4", "Memo5", "Memo6", "Memo7"})
        report.setVisible(QString::fromLatin1(memo), true);
    report.setVisible(QStringLiteral("DueOnTxt"), false);
    // The order's Balance decides between receipt and invoice, and the heading follows that
    // choice.
    const bool receipt = isReceipt(order.number(QStringLiteral("Balance")));
    setDocumentType(report, receipt ? QStringLiteral("Receipt") : QStringLiteral("Invoice"));
    // A receipt shows PaidInFull and TOCExtPaid and hides TOCText; an invoice shows PayNow and
    // TOCText and hides TOCExtPaid. Neither branch hides the other's PaidInFull or PayNow, so
    // those keep their template visibility.
    if (receipt) {
        report.setVisible(QStringLiteral("PaidInFull"), true);
        report.setVisible(QStringLiteral("TOCText"), false);
        report.setVisible(QStringLiteral("TOCExtPaid"), true);
    } else {
        report.setVisible(QStringLiteral("PayNow"), true);
        report.setVisible(QStringLiteral("TOCText"), true);
        report.setVisible(QStringLiteral("TOCExtPaid"), false);
    }
    report.setAlignment(QStringLiteral("InscriptionTxt"), Qt::AlignHCenter);
    report.setVisible(QStringLiteral("Agree1Txt"), false);
    report.setVisible(QStringLiteral("Agree2Txt"), false);
    // When the host asks to hide the inscription, both the heading and the text are hidden and
    // made unprintable. Otherwise the heading gets a fixed wording in the calligraphic font.
    if (host.HideInvoiceInscription) {
        hideUnprinted(report, QStringLiteral("InscriptionHeader"));
        hideUnprinted(report, QStringLiteral("InscriptionTxt"));
    } else {
        report.setFont(QStringLiteral("InscriptionHeader"), Calligraphic, 18);
        report.setText(QStringLiteral("InscriptionHeader"), QStringLiteral("Inscription read:"));
        report.setFont(QStringLiteral("InscriptionTxt"), TimesNewRoman, 12);
        report.setText(QStringLiteral("InscriptionTxt"), order.text(QStringLiteral("Inscription")));
    }
    report.setVisible(QStringLiteral("Rich5"), false);
    report.setVisible(QStringLiteral("AgreeLine"), false);
    if (hasFoundationsWork(lineDescriptions(order)))
        report.setVisible(QStringLiteral("Rich6"), true);
    report.setVisible(QStringLiteral("Rich7"), false);
    host.setCustomerBlock();
    return true;
}

bool workSheetSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    const CurrentOrder order;
    const QString orderNo = order.orderNo();
    reportengine::ReportEngine& report = host.MainReport;
    host.setJobAddressBlock();
    proofs::workSheetProofLine(host);

    // A priority job whose row is missing shows nothing rather than another order's row.
    if (order.flag(QStringLiteral("IsJewish"))) {
        // found holds on to the first Jewish.DB row of the order; the early return passes over any
        // later rows.
        bool found = false;
        QString text;
        forEachOrderRow(QStringLiteral("Jewish.DB"), orderNo, [&](engine::TableView& row) {
            if (found)
                return;
            found = true;
            text = priorityJobText(row.fieldByName(QStringLiteral("Rabbi")).asString(),
                                   row.fieldByName(QStringLiteral("Stone")).asString(),
                                   row.fieldByName(QStringLiteral("Position")).asString());
        });
        // StoneRich is filled and made printable only when a row was found; without one it keeps
        // its template settings.
        if (found) {
            fill(report, QStringLiteral("StoneRich"), text, 10);
            report.setPrintable(QStringLiteral("StoneRich"), true);
        }
    }

    // Only a Kerb of exactly NONE hides the kerbs block; any other text, including an empty one,
    // leaves the block as it is.
    if (order.text(QStringLiteral("Kerb")) == QLatin1String("NONE"))
        report.setVisible(QStringLiteral("KerbsRich"), false);

    // sundriesText composes one text from every Sundries.DB description of the order, printed at
    // 12 points. An empty result hides the block.
    const QString sundries = sundriesText(orderRowTexts(QStringLiteral("Sundries.DB"), QStringLiteral("Description"), orderNo));
    if (sundries.isEmpty())
        report.setVisible(QStringLiteral("SundriesRich"), false);
    else
        fill(report, QStringLiteral("SundriesRich"), sundries, 12);

    // Additions follow the same rule as sundries, but print at 10 points.
    const QString additions = additionsText(orderRowTexts(QStringLiteral("Additions.DB"), QStringLiteral("Description"), orderNo));
    if (additions.isEmpty())
        report.setVisible(QStringLiteral("AddiRich"), false);
    else
        fill(report, QStringLiteral("AddiRich"), additions, 10);

    // The custom order block depends only on the order's Stone text; an empty composed text hides
    // the block.
    const QString custom = customOrderText(order.text(QStringLiteral("Stone")));
    if (custom.isEmpty())
        report.setVisible(QStringLiteral("CustomOrder"), false);
    else
        fill(report, QStringLiteral("CustomOrder"), custom, 10);

    // With an inscription present, the heading's wording and font change only when
    // workSheetInscriptionHeading gives text for the Lettering. The heading is shown either way,
    // keeping its template text otherwise.
    if (!order.text(QStringLiteral("Inscription")).isEmpty()) {
        const QString heading = workSheetInscriptionHeading(order.text(QStringLiteral("Lettering")));
        if (!heading.isEmpty()) {
            report.setText(QStringLiteral("InscriptionHeader"), heading);
            report.setFont(QStringLiteral("InscriptionHeader"), Calligraphic, 16);
        }
        report.setVisible(QStringLiteral("InscriptionHeader"), true);
        report.setFont(QStringLiteral("InscriptionTxt"), TimesNewRoman, 12);
    } else {
        report.setVisible(QStringLiteral("InscriptionHeader"), false);
        report.setVisible(QStringLiteral("InscriptionTxt"), false);
    }

    // Notes that are empty as plain text hide OrderNotes.
    if (host.plainNotes().isEmpty())
        report.setVisible(QStringLiteral("OrderNotes"), false);

    // Both detail blocks start hidden, and fill shows each one only when its composed text is
    // non-empty.
    report.setVisible(QStringLiteral("OrderDetails1"), false);
    report.setVisible(QStringLiteral("OrderDetails2"), false);
    const QStringList lines = lineDescriptions(order);
    WorkSheetValues v;
    v.photoTile = order.text(QStringLiteral("PhotoTile"));
    v.flowerContainer = order.text(QStringLiteral("FC"));
    v.incy = order.flag(QStringLiteral("Incy"));
    // The picture frame comes from the order lines, by an exact match on a whole description, not
    // from an order field.
    v.pictureFrame = lines.contains(QStringLiteral("Picture Frame"));
    v.groundAnchor = order.flag(QStringLiteral("GroundAnchor"));
    v.clean = order.flag(QStringLiteral("Clean"));
    v.newFoundation = order.flag(QStringLiteral("NewFoundation"));
    v.tub = order.text(QStringLiteral("Tub"));
    v.tubType = order.text(QStringLiteral("TubType"));
    v.pebChip = order.text(QStringLiteral("PebChip"));
    v.pebChipColour = order.text(QStringLiteral("PebChipColour"));
    v.pebChipQty = order.number(QStringLiteral("PebChipQty"));
    const QString details1 = orderDetails1(v);
    if (!details1.isEmpty())
        fill(report, QStringLiteral("OrderDetails1"), details1, 12);
    const QString details2 = orderDetails2(v);
    if (!details2.isEmpty())
        fill(report, QStringLiteral("OrderDetails2"), details2, 12);
    return true;
}

bool inscriptionRevisionsSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    // Only the job address block is added to the standard steps.
    host.setJobAddressBlock();
    return true;
}

bool rnrJobSheetSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    const CurrentOrder order;
    reportengine::ReportEngine& report = host.MainReport;
    report.setFont(QStringLiteral("JobDescTxt"), QStringLiteral("Tahoma"), 24);
    // The job description text is chosen from the order's RNR and RNRKerb flags.
    report.setText(QStringLiteral("JobDescTxt"),
                   rnrJobDetailsText(order.flag(QStringLiteral("RNR")), order.flag(QStringLiteral("RNRKerb"))));
    // The order's R&R row (an order has one; the first counts if there were more).
    QString jobRef;
    bool found = false;
    // found stops later rows from overwriting the JobRef taken from the first row.
    forEachOrderRow(QStringLiteral("RNR.DB"), order.orderNo(), [&](engine::TableView& row) {
        if (!found)
            jobRef = row.fieldByName(QStringLiteral("JobRef")).asString();
        found = true;
    });
    // An empty JobRef hides RnRTableJobRef, whether the order has no R&R row or its JobRef is
    // blank.
    if (jobRef.isEmpty())
        report.setVisible(QStringLiteral("RnRTableJobRef"), false);
    return true;
}

bool permitApplicationSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    const CurrentOrder order;
    // Reads an order text field by its name, which keeps the long field lists below short.
    auto text = [&order](const char* field) { return order.text(QLatin1String(field)); };
    reportengine::ReportEngine& report = host.MainReport;
    // The owner's address is stored as rich text, so it is turned into plain text before
    // graveOwnerBlock lays out the owner block.
    const cemetery::ApplicationOwner owner{text("GraveOwnerName"), ui::richTextToPlain(text("GraveOwnerAddress")),
                                           text("GraveOwnerPostCode"), text("GraveOwnerRelation"), text("GraveDeedNo")};
    report.setText(QStringLiteral("OwnerTxt"), cemetery::graveOwnerBlock(owner));
    report.setText(QStringLiteral("DeceasedTxt"), text("DeceasedNames"));
    // The inscription is turned into plain text the same way; DeceasedNames goes in exactly as
    // stored.
    report.setText(QStringLiteral("InscriptionTxt"), ui::richTextToPlain(text("Inscription")));
    // memorialDescription builds one description from the stone, the QVK colour and sizes, the
    // kerb and its colour, and the two foundation flags.
    cemetery::ApplicationMemorial memorial{text("Stone"), text("QVK"), text("QVKColour"), text("QVKHeadSize"),
                                           text("QVKBaseSize"), text("Kerb"), text("KerbColour"),
                                           order.flag(QStringLiteral("NewFoundation")),
                                           order.flag(QStringLiteral("GroundAnchor"))};
    report.setText(QStringLiteral("MemorialTxt"), cemetery::memorialDescription(memorial));
    return true;
}

}  // namespace reports
