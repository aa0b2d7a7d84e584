#pragma once
// "Inscription Proofs": the proofs of one order, newest last, with the selected proof drawn
// beside the list as it prints. "New proof" makes the next proof of the inscription as it
// reads now; "Mark sent", "Approved" and "Changes asked" record where it stands, asking how,
// when and by whom; a draft's lines can be cut larger or smaller; "Print, PDF or e-mail"
// opens the proof in the report host's preview. Opened by the order editor's "Proofs".
// Every change is posted at once through the proof records (ProofRecords.h).

#include "proofs/ProofRecords.h"
#include "reportengine/PreparedReport.h"

#include <QDialog>

#include <functional>
#include <optional>

namespace Ui {
class TProofsForm;
}
namespace reportengine {
class ReportPageView;
}

class TProofsForm : public QDialog {
    Q_OBJECT
public:
    TProofsForm(const proofs::ProofRequest& request, QWidget* parent = nullptr);
    ~TProofsForm() override;

    void NewProofButtonClick();
    void MarkSentButtonClick();
    void ApprovedButtonClick();
    void ChangesAskedButtonClick();
    void PrintButtonClick();
    void SettingsButtonClick();
    void LargerButtonClick() { changeLineSize(1); }
    void SmallerButtonClick() { changeLineSize(-1); }

    // The proof selected in the list; 0 when there is none.
    int selectedProof() const;
    void selectProof(int number);
    // The prepared proof shown beside the list (empty when nothing could be drawn).
    const reportengine::PreparedReport& shownProof() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The whole width of the page in the preview area, as the area is now.
    void fitPreview();
    void reload(int select);
    void selectionChanged();
    void showPreview();
    void decide(bool approved);
    void changeLineSize(int delta);
    std::optional<QSizeF> askFaceSize();
    // Runs a change of the records; a refusal or database error is said, and the list
    // is read again either way.
    void apply(const std::function<QString()>& change, int select);

    Ui::TProofsForm* ui;
    proofs::ProofRequest m_request;
    proofs::ProofBook m_book;
    QList<proofs::Proof> m_proofs;
    reportengine::PreparedReport m_shown;
    reportengine::ReportPageView* m_page = nullptr;
};

namespace proofs {

// Puts the window's opener into the order editor's links.
void installProofLinks();

}  // namespace proofs
