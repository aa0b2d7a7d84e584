#pragma once
// The rules of the order editor that compute rather than show: the due date from the weeks
// choice, the captions, labels, badges and hints the editor derives from the order, the
// checks of its number boxes, and the keys the grave-number box takes. The window asks
// these with plain values and shows what they answer.

#include "orders/OrderLineBuilder.h"

#include <QDate>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace orders {

// ---- Weeks choice ("Weeks": "+&6", "+&8", "+1&0", "&Special", "+1&2", "+&16")

inline constexpr int kWeeksSpecial = 3;
inline constexpr int kWeeksDefault = 4;  // "+1&2"
inline constexpr int kWeeksChoices = 6;

// Days added to the order date by a choice; nothing for "&Special" or an unknown index.
std::optional<int> weeksChoiceDays(int index);
// The weeks choice for a stored DateOffSet (a float field); out of range gives the default.
int weeksChoiceFromOffset(double dateOffSet);

// ---- Window

// "Order <OrderNo> (<JobNo>) Details", or the deletion warning for an order marked so.
QString editorCaption(const QString& orderNo, const QString& jobNo, bool markedForDeletion);

// The smallest the window may be: a height of 640 or less becomes 641, a width below 858
// becomes 858.
inline constexpr int kEditorMinWidth = 858;
inline constexpr int kEditorMinHeight = 641;
// The size a resize is corrected to, or nothing when it needs no correction.
std::optional<QSize> correctedEditorSize(const QSize& size);

// ---- Inscription

// The label under the inscription.
QString revisionsLabel(int revisions);
inline const QString kNoRevisionsLabel = QStringLiteral("Ther have been no changes to the inscription");

// ---- Badges, hints and captions of the extras

struct Badge {
    QString badge;  // empty: no badge
    QString hint;
};

// A tick box as the editor shows an option.
struct TickDisplay {
    bool ticked = false;
    QString caption;
    QString hint;
};

// The flower-container box for an FC code. On opening "2NW" reads differently from after
// the flower-container dialog.
TickDisplay flowerContainerDisplay(const QString& fc, bool onOpening);

// Whether the order has a kerb: Kerb is neither empty nor "NONE".
bool hasKerb(const QString& kerb);
// The "Kerbs" button: "+" with the kerb description while the order has a kerb.
Badge kerbsBadge(const QString& kerb, const QString& kerbDescription);

// The "Vases" button: the number of vase rows, and the list with their net total.
Badge vasesBadge(const QList<VaseRow>& vases);
// "1 Item on order:" / "2 Items on order:" and one "Qty x QVK" line per row.
QString vaseListText(const QList<VaseRow>& vases);
double vasesNetTotal(const QList<VaseRow>& vases);

// The "Discount" button: DiscountIncVat as currency when it is not 0.
Badge discountBadge(double discountIncVat);
// The "Etching" button.
Badge etchingBadge(const QString& etching1Desc);
// The "Catalogue" button: the QVK code unless it is "000" or empty.
QString catalogueBadge(const QString& qvk);
bool isCatalogueOrder(const QString& qvk);
// The "Custom Order" button: "+" with the stone while a custom stone is on the order.
Badge customStoneBadge(const QString& stone);
bool hasCustomStone(const QString& stone);
// "Sundries", "Pictures": the number of rows, none at 0.
QString countBadge(int count);

// The cleaning label on opening (shown when Clean is ticked or CleanDesc is not "NONE"),
// and after the cleaning dialog (shown when CleanDesc is not "NONE").
struct CleanDisplay {
    bool ticked = false;
    bool labelVisible = false;
    QString label;
};
CleanDisplay cleanDisplayOnOpening(bool clean, const QString& cleanDesc, double cleanExcVat);
CleanDisplay cleanDisplayAfterDialog(const QString& cleanDesc, double cleanIncVat);

// The "Tubs" box after the tubs dialog: ticked with "TUBTYPE TUB" while a tub is chosen.
TickDisplay tubsDisplay(const QString& tubType, const QString& tub);
bool hasTub(const QString& tubType);

// ---- Placement

// Kerbs are not allowed at a place whose name starts with "FORD" exactly (capitals).
bool isFordLocation(const QString& location);
// Whether a typed character may go into the grave-number box (once upper-cased): letters
// A to Z and digits. Control keys (backspace, paste) are not characters and always pass.
bool graveNoAccepts(QChar typed);

// ---- Number boxes

// What a money box holds: a number in the workstation's format, with or without the
// currency sign and group separators; an empty box is 0. Nothing when it is not a number.
std::optional<double> moneyFromBox(const QString& text);
// The message for a box holding text that is not a number; nothing is stored then.
QString notANumberMessage(const QString& box, const QString& text, bool wholeNumber);

// ---- Status bar and notes

QString jobNumberCopiedMessage(const QString& jobNo);
QString notesCaption(const QString& orderNo);

}  // namespace orders
