#pragma once
// The inscription proof as a document of the report host (reports::InscriptionProof): the
// proof host.ProofNo of the current order on "QVProof.fr3", its stone drawn to scale in the
// object StoneDrawing (ProofDrawing.h). A proof the order does not have is said and nothing
// is produced.

class TReportsForm;

namespace proofs {

bool proofSteps(TReportsForm& host);

// The work sheet's proof line (the object ProofTxt): "Proof N approved on DATE by NAME", or
// "NO APPROVED PROOF" when no approved proof shows the current inscription; in that case the
// user is warned first, with the latest proof and its status named.
void workSheetProofLine(TReportsForm& host);

}  // namespace proofs
