#pragma once
// Where the order editor reaches the windows it opens but does not own: the payments, the
// summary and the print selection, the administration form, and the dialogs of the
// extras. Each window's unit installs its opener here when it becomes part of the
// program:
//
//     orders::editorLinks().openPayments = [](QWidget* editor) {
//         TPaymentsForm form(editor);
//         ui::execModal(form);
//     };
//
// An opener shows its window modally (through ui::execModal) and frees it; it reads and
// writes the current order of the order data module as the window's own rules say. The
// editor does everything around it: it guards the button, hides itself where it should,
// runs the rebuild before or after, and refreshes its badges. While an opener is empty the
// editor says that the feature is not installed yet and changes nothing.

#include <QString>

#include <functional>

class QWidget;

namespace proofs {
struct ProofRequest;
}

namespace orders {

// What the summary needs from the editor beyond the tables.
struct SummaryRequest {
    double inscriptionCost = 0;        // InscriptionCost: chargeable letters x ExtraLetterPrice
    bool extraFlowerContainer = false;  // the "Extra &Flower Container" box is ticked
};

// The discount dialog's starting values.
struct DiscountRequest {
    double currentVatRate = 0;
    double incVat = 0;  // DiscountIncVat
    double vat = 0;     // DiscountVat
    double excVat = 0;  // DiscountExcVat
};

// What the clear-inscription dialog hands back.
struct ClearInscriptionChoice {
    bool cancelled = true;
    bool clearInscription = false;
    bool resetFreeLetters = false;
    bool resetExtraLetterPrice = false;  // offered by the dialog, not used by the editor
};

struct OrderEditorLinks {
    // Footer buttons. The editor stays visible over the summary and the print selection.
    std::function<void(QWidget* editor)> openPayments;
    std::function<void(QWidget* editor, const SummaryRequest& request)> openSummary;
    std::function<void(QWidget* editor)> openPrintWhat;
    std::function<void(QWidget* editor)> openPictures;
    std::function<void(QWidget* editor, const proofs::ProofRequest& request)> openProofs;
    std::function<void(QWidget* editor, const DiscountRequest& request)> openDiscount;

    // The administration form, behind the PIN shortcut.
    std::function<void(QWidget* editor)> openAdministration;

    // Stone, design and lettering.
    std::function<void(QWidget* editor, const QString& stone, double vatRate)> openCustomStone;
    // `editing`: the order is already a catalogue order and its colour is current.
    std::function<void(QWidget* editor, bool editing, double vatRate)> openCatalogue;
    std::function<void(QWidget* editor, double vatRate)> openEtching;
    std::function<void(QWidget* editor)> openRevisions;
    std::function<ClearInscriptionChoice(QWidget* editor)> openClearInscription;

    // Options of the "Stone" group.
    std::function<void(QWidget* editor)> openFlowerContainer;
    std::function<void(QWidget* editor, double vatRate)> openCleaning;
    std::function<void(QWidget* editor, double vatRate)> openRemoveAndRestore;
    std::function<void(QWidget* editor)> openTubs;
    // The photo-tile picker; the chosen tile is the current row of the photo-tile list.
    std::function<void(QWidget* editor, const QString& caption)> openPhotoTile;
    std::function<void(QWidget* editor)> openKerbs;
    std::function<void(QWidget* editor, const QString& orderNo, double currentVatRate)> openVases;
    std::function<void(QWidget* editor)> openSundries;
    std::function<void(QWidget* editor)> openPriorityJob;
};

// The links of the run.
OrderEditorLinks& editorLinks();

// "<what> is not installed yet." for a link still empty.
void sayNotInstalled(const QString& what);

}  // namespace orders
