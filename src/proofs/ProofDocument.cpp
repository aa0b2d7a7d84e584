/*
 * Report steps for the proof documents. Both functions read the current order and its proofs
 * through ProofBook on the orders' connection, then put texts into the host's MainReport.
 * proofSteps first checks that the proof exists and runs reports::standardSteps, then fills in the
 * title, the state line and the drawing. workSheetProofLine sets only the heading line, and warns
 * the user first when no approval covers the current inscription.
 */
#include "proofs/ProofDocument.h"

#include "data/Catalogue.h"
#include "engine/TableView.h"
#include "proofs/ProofDrawing.h"
#include "proofs/ProofRecords.h"
#include "reports/DocumentData.h"
#include "reports/DocumentKinds.h"
#include "reports/frmReports.h"
#include "ui/PromptService.h"


namespace proofs {

namespace {

const QString DrawingObject = QStringLiteral("StoneDrawing");


// Where the proof stands, for reprints: drawn up, sent, answered.
QString stateText(const Proof& p)
{
    // Example: a proof drawn up, sent by post and then approved reads "Drawn up on D1, sent by
    // post on D2, approved on D3". A draft or a sent proof adds no decision part, and a superseded
    // one adds only the word.
    QStringList parts{QStringLiteral("Drawn up on %1").arg(dateText(p.createdOn))};
    if (p.sentOn.isValid())
        parts << QStringLiteral("sent by %1 on %2").arg(p.sentHow, dateText(p.sentOn));
    if (p.status == ProofStatus::Approved || p.status == ProofStatus::ChangesAsked)
        parts << QStringLiteral("%1 on %2").arg(statusText(p.status), dateText(p.decidedOn));
    else if (p.status == ProofStatus::Superseded)
        parts << statusText(p.status);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

void workSheetProofLine(TReportsForm& host)
{
    const reports::CurrentOrder order;
    const QList<Proof> proofs = ProofBook(reports::orderConnection(), order.orderNo()).proofs();
    const QString inscription = order.text(QStringLiteral("Inscription"));
    // The warning does not stop the work sheet: the heading is set in either case, and then it
    // reads "NO APPROVED PROOF".
    if (const std::optional<QString> warning = workSheetWarning(proofs, inscription))
        ui::prompts().warning(QStringLiteral("No Approved Proof"),
                              *warning + QStringLiteral("\r\nThe work sheet will say so in its heading."));
    host.MainReport.setText(QStringLiteral("ProofTxt"), workSheetHeading(proofs, inscription));
}

bool proofSteps(TReportsForm& host)
{
    const reports::CurrentOrder order;
    const ProofBook book(reports::orderConnection(), order.orderNo());
    const std::optional<Proof> proof = book.proof(host.ProofNo);
    // This is checked before standardSteps, so nothing of the report is prepared for a proof the
    // order lacks. Returning false produces no document.
    if (!proof) {
        ui::prompts().showMessage(QStringLiteral("Order %1 has no proof %2.").arg(order.orderNo()).arg(host.ProofNo));
        return false;
    }
    if (!reports::standardSteps(host))
        return false;
    reportengine::ReportEngine& report = host.MainReport;
    report.setText(QStringLiteral("ProofTitle"), QStringLiteral("Inscription Proof %1").arg(proof->number));
    report.setText(QStringLiteral("ProofState"), stateText(*proof));

    const reportengine::ReportTemplate* t = report.reportTemplate();
    // A negative index means the template has no object of that name. The title and state texts
    // are still set, and the document is still produced.
    const int object = t->findObject(DrawingObject);
    if (object < 0) {
        report.setDrawing(DrawingObject, {});  // reported as a fault of the template
        return true;
    }
    engine::TableView options(reports::orderConnection(), data::tableDef(QStringLiteral("Options.db")));
    options.open();
    // The picture is drawn for the size of the template's drawing object, so the scale drawProof
    // chooses depends on that rectangle. The lettering look comes from the Options table of the
    // same connection.
    const ProofPicture picture = drawProof(*proof, letteringLook(options, proof->lettering), t->objects[object].rectMm.size());
    report.setDrawing(DrawingObject, picture.drawing);
    return true;
}

}  // namespace proofs
