#include "cemetery/PermitApplication.h"

#include <QStringList>

namespace cemetery {

namespace {

// A choice field holds a sentinel when nothing is chosen.
bool chosen(const QString& value, const char* none)
{
    const QString v = value.trimmed();
    return !v.isEmpty() && v.compare(QLatin1String(none), Qt::CaseInsensitive) != 0;
}

}  // namespace

QString graveOwnerBlock(const ApplicationOwner& owner)
{
    if (owner.name.trimmed().isEmpty())
        return QStringLiteral("Grave owner not recorded");
    QStringList lines{owner.name.trimmed()};
    for (const QString& line : owner.address.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    if (!owner.postCode.trimmed().isEmpty())
        lines << owner.postCode.trimmed();
    if (!owner.relation.trimmed().isEmpty())
        lines << QStringLiteral("Relationship to the deceased: ") + owner.relation.trimmed();
    if (!owner.deedNo.trimmed().isEmpty())
        lines << QStringLiteral("Deed (grant) no.: ") + owner.deedNo.trimmed();
    return lines.join(QLatin1Char('\n'));
}

QString memorialDescription(const ApplicationMemorial& m)
{
    QStringList lines;
    QStringList what;
    if (chosen(m.catalogueModel, "000"))
        what << QStringLiteral("model ") + m.catalogueModel.trimmed();
    if (chosen(m.stone, "NONE"))
        what << m.stone.trimmed();
    if (!m.colour.trimmed().isEmpty())
        what << m.colour.trimmed();
    lines << QStringLiteral("Memorial: ") + (what.isEmpty() ? QStringLiteral("work on an existing memorial") : what.join(QStringLiteral(", ")));
    if (!m.headSize.trimmed().isEmpty())
        lines << QStringLiteral("Head: ") + m.headSize.trimmed();
    if (!m.baseSize.trimmed().isEmpty())
        lines << QStringLiteral("Base: ") + m.baseSize.trimmed();
    if (chosen(m.kerb, "NONE"))
        lines << QStringLiteral("Kerbs: ") + m.kerb.trimmed()
                + (m.kerbColour.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + m.kerbColour.trimmed());
    QStringList foundation;
    if (m.newFoundation)
        foundation << QStringLiteral("new foundation");
    if (m.groundAnchors)
        foundation << QStringLiteral("NAMM ground anchors");
    lines << QStringLiteral("Foundation: ") + (foundation.isEmpty() ? QStringLiteral("existing") : foundation.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace cemetery
