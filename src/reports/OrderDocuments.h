#pragma once
// The documents of one order, each the steps of its document kind (DocumentKinds.h):
// the quotation, the work sheet, the invoice or receipt, the inscription revisions, the
// R&R job sheet and the permit application. They work on the order that is current in the order data module. Each
// answers false when its template could not be loaded, so nothing is produced.

class TReportsForm;

namespace reports {

bool quotationSteps(TReportsForm& host);
bool workSheetSteps(TReportsForm& host);
// Shortens the order's inscription line before the template is loaded; the host puts it
// back when the run ends, whatever happened.
bool invoiceSteps(TReportsForm& host);
bool inscriptionRevisionsSteps(TReportsForm& host);
bool rnrJobSheetSteps(TReportsForm& host);
// The memorial permit application: the grave owner's block, the deceased, the inscription
// and the memorial; the template prints the place, the grave and the permit's fee.
bool permitApplicationSteps(TReportsForm& host);

}  // namespace reports
