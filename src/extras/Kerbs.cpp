#include "extras/Kerbs.h"

#include "extras/OrderExtras.h"

namespace extras {

namespace {

// The checks compare with the sentinel as the lists show it, upper-cased; an empty text
// counts as nothing chosen as well.
bool noneOrEmpty(const QString& text)
{
    return text.trimmed().isEmpty() || isNone(text.trimmed());
}

const QString kBreak = QStringLiteral("\n");

}  // namespace

PebChipKind pebChipKindOf(const QString& pebChip)
{
    const QString t = pebChip.trimmed().toUpper();
    if (t == QLatin1String("PEBBLES"))
        return PebChipKind::Pebbles;
    if (t == QLatin1String("CHIPPING") || t == QLatin1String("CHIPPINGS"))
        return PebChipKind::Chippings;
    return PebChipKind::None;
}

QString pebChipText(PebChipKind kind)
{
    switch (kind) {
    case PebChipKind::Pebbles:
        return kPebblesStored;
    case PebChipKind::Chippings:
        return kChippingsStored;
    case PebChipKind::None:
        break;
    }
    return QStringLiteral("NONE");
}

QString pebChipWord(PebChipKind kind)
{
    return kind == PebChipKind::Chippings ? QStringLiteral("Chippings") : QStringLiteral("Pebbles");
}

bool isCremSide(const QString& side)
{
    return side.contains(QLatin1String("CREM"));
}

bool isGraveSide(const QString& side)
{
    return side.contains(QLatin1String("GRAVE"));
}

int startingBags(const QString& side)
{
    return isGraveSide(side) ? 3 : 1;
}

QList<KerbCheckFailure> kerbChecks(const KerbChoices& c)
{
    QList<KerbCheckFailure> failed;
    if (c.pebChip != PebChipKind::None && noneOrEmpty(c.pebChipColour)) {
        const QString k = pebChipWord(c.pebChip);
        failed.append({k + QStringLiteral(" Colour Not Set"), QStringLiteral("Set ") + k + QStringLiteral(" Colour"),
                       QStringLiteral("You have selected ") + k + QStringLiteral(" and not selected a colour") + kBreak
                           + QStringLiteral("Set a colour or set Pebbles/Chippings to &None to continue"),
                       KerbList::PebChipColour});
    }
    if (!noneOrEmpty(c.footstone) && c.footstoneSize.trimmed().isEmpty())
        failed.append({QStringLiteral("Footstone Size  Not Set"), QStringLiteral("Set Size"),
                       QStringLiteral("You have set a footstone but not a size") + kBreak
                           + QStringLiteral("Set a size or set Footstone to none to continue"),
                       KerbList::Footstone});
    if (noneOrEmpty(c.side) && !noneOrEmpty(c.colour))
        failed.append({QStringLiteral("Kerb Side Not Set"), QStringLiteral("Set Side"),
                       QStringLiteral("You have set a kerb colour but not a side") + kBreak
                           + QStringLiteral("Set a kerb side or set colour to none to continue"),
                       KerbList::Side});
    if (!noneOrEmpty(c.side) && noneOrEmpty(c.colour))
        failed.append({QStringLiteral("Kerb Colour Not Set"), QStringLiteral("Set Colour"),
                       QStringLiteral("You have set a kerb side but not a colour") + kBreak
                           + QStringLiteral("Set a colour or set kerb side to none to continue"),
                       KerbList::Colour});
    return failed;
}

QString kerbItemMissing(const QString& item, const QString& value)
{
    return QStringLiteral("An Error hass occured ") + item + QLatin1Char(' ') + value + QStringLiteral(" could not be found");
}

}  // namespace extras
