#pragma once
// The documents that are not one order's own paperwork: the statement of an order's
// payments, the four stock lists, the job list and the R&R job list. Each is the steps of
// its document kind (DocumentKinds.h); they answer false when the template could not be
// loaded.

class TReportsForm;

namespace reports {

// The statement of the current order: the customer block and the order's lines and
// payments.
bool statementSteps(TReportsForm& host);
// All stock (4), stones only (5), accessories only (6), low stock (9): the list's
// description and the stock table's filter, whatever filter the template was saved with.
bool stockListSteps(TReportsForm& host);
// The orders this workstation marked, under the host's JobListTitle.
bool jobListSteps(TReportsForm& host);
// The R&R jobs of the host's RnRListKind.
bool rnrJobListSteps(TReportsForm& host);

}  // namespace reports
