#pragma once
// The documents the report host produces, one entry per document kind: the template file,
// which datasets the host filters and how, and the document's own steps.
//
// A document's steps run after the engine has been cleared and before the report is
// prepared. They load the template, put the host's filters on it and set its named objects,
// using the host's shared steps (TReportsForm::loadTemplate, applyHostFilters,
// setCustomerBlock, setJobAddressBlock, ...). They answer whether there is a document to
// produce: false when the template could not be loaded.
//
// Every document's steps begin with standardSteps: its template with the host's filters.
// The steps live beside their kind of document: OrderDocuments.h (one order's paperwork),
// ListDocuments.h (statement, stock lists, job lists) and frmReportDesigner.h (custom reports).
// Adding a document means writing its steps function and naming it in the table in
// DocumentKinds.cpp.

#include <QString>
#include <QStringList>

class TReportsForm;

namespace reports {

enum DocumentKind : int {
    CustomReport = 0,
    Quotation = 1,
    WorkSheet = 2,
    Invoice = 3,  // or the receipt when nothing is owed
    StockAll = 4,
    StockStones = 5,
    StockAccessories = 6,
    JobList = 7,
    Statement = 8,
    StockLow = 9,
    InscriptionRevisions = 10,
    RnRJobSheet = 11,
    RnRJobList = 12,
    PermitApplication = 13,  // the memorial permit application for the grave owner to sign
    InscriptionProof = 14,  // the proof ProofNo of the order, drawn to scale for approval
};

inline constexpr int FirstDocumentKind = 0;
inline constexpr int LastDocumentKind = 14;

using DocumentSteps = bool (*)(TReportsForm& host);

// Which filter the host itself puts on the datasets a kind lists.
enum class HostFilter {
    None,         // the document's steps set their own filters (or none)
    Order,        // the order filter: the current order's rows
    Workstation,  // the orders marked by this workstation for the job list
};

struct DocumentKindInfo {
    int kind = 0;
    QString title;         // for messages
    QString templateFile;  // empty for the custom report
    HostFilter filter = HostFilter::None;
    QStringList datasets;  // the datasets the host filter applies to
    DocumentSteps steps = nullptr;  // nullptr: nothing to do
};

// The entry of a kind, or nullptr for a number outside FirstDocumentKind..LastDocumentKind.
const DocumentKindInfo* documentKind(int kind);

// Loads the kind's template and applies the host filters; nothing else.
bool standardSteps(TReportsForm& host);

}  // namespace reports
