#pragma once
// The rules of the kerbs dialog, as plain functions so that tests read them without a
// window: how the order's pebbles-or-chippings text is read and stored, the kerb side
// kinds, and the checks "Done" makes before anything is written.

#include <QString>
#include <QList>

namespace extras {

// What PebChip holds. "Chippings" does not fit the field (eight letters), so chippings are
// stored as "Chipping"; both spellings, in any letter case, read back as chippings.
enum class PebChipKind { None, Pebbles, Chippings };
inline const QString kPebblesStored = QStringLiteral("Pebbles");
inline const QString kChippingsStored = QStringLiteral("Chipping");
PebChipKind pebChipKindOf(const QString& pebChip);
// The text stored in PebChip for a kind ("NONE", "Pebbles", "Chipping").
QString pebChipText(PebChipKind kind);
// The word the messages use for a kind ("Pebbles", "Chippings").
QString pebChipWord(PebChipKind kind);

// A kerb side for a cremation plot or a full grave (the price list's names say so, in
// capitals).
bool isCremSide(const QString& side);
bool isGraveSide(const QString& side);
// The bags of pebbles or chippings a kerb side starts with: 3 for a grave, else 1.
int startingBags(const QString& side);

// What "Done" checks, from the texts the lists show.
struct KerbChoices {
    QString side;
    QString colour;
    QString footstone;
    QString footstoneSize;
    PebChipKind pebChip = PebChipKind::None;
    QString pebChipColour;
};

// Which list a failed check sends the user back to.
enum class KerbList { Side, Colour, Footstone, PebChipColour };

struct KerbCheckFailure {
    QString title;
    QString instruction;
    QString content;
    KerbList focus;
};

// Every check that fails, in the order they are shown; none when the choices can be stored.
QList<KerbCheckFailure> kerbChecks(const KerbChoices& c);

// "An Error hass occured Kerb Side BLUE could not be found" and its kin.
QString kerbItemMissing(const QString& item, const QString& value);

}  // namespace extras
