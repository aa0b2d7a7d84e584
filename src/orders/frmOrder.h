#pragma once
// The order editor: the window in which one order is created, changed, priced, printed,
// paid and, when its name is cleared, deleted. It works on the current row of the order
// header view and on the order's detail rows, posting each change at once.
//
// The caller makes the order current (for a new order it appends the row first), creates
// the window, sets IsNewOrder and NoContact and shows it modally (OrderEditorEntry.h).
// The window loads the order the first time it is shown; it hides itself while another
// window it opened is shown, and shows itself again afterwards without loading again.
//
// What computes lives beside it: the rebuild of the lines and totals in OrderPricing, the
// captions, badges and due dates in OrderEditorRules. The windows of other parts that it
// opens are reached through OrderEditorLinks.

#include "orders/OrderPricing.h"

#include <QDialog>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QMenu;

namespace Ui {
class TOrderForm;
}
namespace ui {
class BadgeButton;
}

class TOrderForm : public QDialog {
    Q_OBJECT
public:
    explicit TOrderForm(QWidget* parent = nullptr);
    ~TOrderForm() override;

    // Set by the caller before showing.
    bool IsNewOrder = false;
    bool NoContact = false;

    // Window state, fixed while loading.
    bool formReady() const { return FormReady; }
    QString loadedOrderNo() const { return LoadedOrderNo; }
    QString loadedInscription() const { return LoadedInscription; }
    QString loadedOrderDate() const { return LoadedOrderDate; }
    double currentVatRate() const { return CurrentVatRate; }
    orders::OrderPricing& pricing() { return m_pricing; }

    // ---- Footer and status bar
    // "Done": rebuilds, stores the ticks and boxes the rebuild does not, keeps the old
    // inscription as a revision when it was changed, and closes the window.
    void ExitButtonClick();
    void ResetButtonClick();
    void OrderNotesEditClick();
    void SummaryButtonClick();
    void PrintButtonClick();
    void PaymentsButtonClick();
    void DiscountButtonClick();
    void PicturesButtonClick();
    void PermitButtonClick();
    void ProofsButtonClick();
    // The status bar's "&Copy" and its double-click.
    void CopyJobNumberClick();
    void StatusBarDblClick();
    QMenu* statusMenu() const { return m_statusMenu; }
    // Ctrl+Alt+Space: the PIN prompt and, for the administrator, the administration form
    // between two rebuilds.
    void AdminShortcut();

    // ---- Stone, design and lettering
    // Recounts the inscription's letters and, while the window is showing, shows the count;
    // answers the chargeable letters.
    int UpdateInscriptionCount();
    void InscriptionGroupToggled(bool editable);
    void InscriptionEditExit();
    void NameDBEditExit(bool byKeyboard);
    void FreeLettersEditExit();
    void LettercostEditExit();
    void LetteringLookupChange();
    void LetteringLookupExit();
    void IncyCBClick(bool ticked);
    void ClearButtonClick();
    void RevisionsButtonClick();
    void CustomOrderButtonClick();
    void CatalogueButtonClick();
    void EtchingButtonClick();

    // ---- Options of the "Stone" group
    void FlowerCBClick(bool ticked);
    void NewFoundationCBClick(bool ticked);
    void NammPinningCBClick(bool ticked);
    void PictureFrameCBClick(bool ticked);
    void CleanCBClick(bool ticked);
    void RNRCBClick(bool ticked);
    void StorageCBClick(bool ticked);
    void TubsCBClick(bool ticked);
    void PhotoTileCBClick(bool ticked);
    void KerbsButtonClick();
    void VasesButtonClick();
    void SundriesButtonClick();
    void JewishButtonClick();

    // ---- Customer, placement and due date
    void ContactButtonClick();
    void LocationLookupCombChange();
    void LocationLookupCombExit();
    void CemFeeDBEditExit();
    void ClearLocationButtonClick();
    void SetDueDateFromWeeks();
    void OrderDateExit();
    int weeksIndex() const;
    void setWeeksIndex(int index);

    // The rebuild with the values of the controls; shows what it gives.
    orders::PricingDisplay RecalculateOrder();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void bindControls();
    template <typename Handler>
    void guarded(Handler&& handler);

    // Loading
    void FormShow();
    void loadExistingOrder();
    void loadNewOrder();
    void setExtrasFromHeader();
    void checkLocationStillListed();
    void checkDesigns();
    void filterDetailsToOrder();

    // Closing
    void FormClose();
    void restoreCallerFilter();
    void askForName();
    void deleteOrder();

    // Pricing display
    orders::EditorValues editorValues() const;
    void showPricing(const orders::PricingDisplay& display);
    void showEstimate(const orders::Estimate& estimate);
    void refreshBalanceAndEstimate();
    void rebuildBalanceEstimate();
    void refreshPaymentsBadge();

    // Badges
    void refreshNotesBadge();
    void refreshEtchingBadge();
    void refreshCatalogueBadge();
    void refreshCustomStoneBadge();
    void refreshKerbsBadge();
    void refreshVasesBadge();
    void refreshDiscountBadge();
    void refreshPicturesBadge();
    void refreshPermitBadge();
    void refreshProofsBadge();
    void refreshSundriesBadge();
    void refreshFlowerContainer(bool onOpening);
    void applyFordRule(bool ask);
    void setLetterCostLabel();

    // Helpers
    // Hides the window while `run` shows another one modally.
    void whileHidden(const std::function<void()>& run);
    // Says that a feature is not installed yet and puts a tick box back as it was.
    bool installed(bool hasLink, const QString& what, QAbstractButton* revert = nullptr);
    void showLocation();
    void showLetterCost(double price);
    void showFreeLetters(double freeLetters);
    std::optional<double> freshVatRate();
    void clearInscription(bool clear, bool resetFreeLetters);
    void logChange(const QString& text);

    Ui::TOrderForm* ui;
    QButtonGroup* m_weeks;
    QMenu* m_statusMenu;
    orders::OrderPricing m_pricing;

    bool FormReady = false;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_callerFiltered = false;
    QString LoadedOrderDate;
    QString LoadedInscription;
    QString LoadedOrderNo;
    double CurrentVatRate = 0;
};
