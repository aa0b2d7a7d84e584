#include "cemetery/PermitRules.h"

#include <QLocale>

namespace cemetery {

namespace {

struct StatusWord {
    PermitStatus status;
    const char* stored;
    const char* shortWord;
};

constexpr StatusWord kWords[] = {
    {PermitStatus::NotNeeded, "not needed", "n/a"},
    {PermitStatus::ToApply, "to apply", "To apply"},
    {PermitStatus::Applied, "applied", "Applied"},
    {PermitStatus::Granted, "granted", "Granted"},
    {PermitStatus::Refused, "refused", "Refused"},
};

const StatusWord& word(PermitStatus status)
{
    for (const StatusWord& w : kWords)
        if (w.status == status)
            return w;
    return kWords[1];
}

QString dateText(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

bool expired(const Permit& permit, const QDate& today)
{
    return permit.status == PermitStatus::Granted && permit.expiresOn.isValid() && permit.expiresOn < today;
}

// The permit as the warning and the balloon name it: "the permit of NORTH ROAD (ref. 123)".
QString permitName(const Permit& permit)
{
    QString name = QStringLiteral("The cemetery permit");
    if (!permit.authority.isEmpty())
        name += QStringLiteral(" of ") + permit.authority;
    if (!permit.reference.isEmpty())
        name += QStringLiteral(" (ref. ") + permit.reference + QLatin1Char(')');
    return name;
}

}  // namespace

QString permitStatusText(PermitStatus status)
{
    return QString::fromLatin1(word(status).stored);
}

std::optional<PermitStatus> permitStatusFromText(const QString& text)
{
    const QString wanted = text.trimmed();
    for (const StatusWord& w : kWords)
        if (wanted.compare(QLatin1String(w.stored), Qt::CaseInsensitive) == 0)
            return w.status;
    return std::nullopt;
}

bool isNewMemorial(const PermitOrderFacts& order)
{
    const QString stone = order.stone.trimmed().toUpper();
    const QString model = order.catalogueModel.trimmed();
    return (!stone.isEmpty() && stone != QLatin1String("NONE")) || (!model.isEmpty() && model != QLatin1String("000"))
        || order.newFoundation;
}

PermitStatus startingPermitStatus(const PermitOrderFacts& order)
{
    if (isNewMemorial(order))
        return PermitStatus::ToApply;
    return order.location.trimmed().isEmpty() ? PermitStatus::NotNeeded : PermitStatus::ToApply;
}

QDate expectedDecision(const QDate& appliedOn, int weeks)
{
    return appliedOn.isValid() && weeks > 0 ? appliedOn.addDays(7 * qint64(weeks)) : QDate();
}

QDate permitExpiry(const QDate& grantedOn, int validMonths)
{
    return grantedOn.isValid() && validMonths > 0 ? grantedOn.addMonths(validMonths) : QDate();
}

Permit withStatus(Permit permit, PermitStatus status, const PermitPlace& place, const QDate& today)
{
    permit.status = status;
    if (status == PermitStatus::Applied && !permit.appliedOn.isValid())
        permit = withAppliedOn(permit, today, place);
    if (status == PermitStatus::Granted && !permit.grantedOn.isValid())
        permit = withGrantedOn(permit, today, place);
    return permit;
}

Permit withAppliedOn(Permit permit, const QDate& appliedOn, const PermitPlace& place)
{
    if (permit.expectedOn == expectedDecision(permit.appliedOn, place.weeks))
        permit.expectedOn = expectedDecision(appliedOn, place.weeks);
    permit.appliedOn = appliedOn;
    return permit;
}

Permit withGrantedOn(Permit permit, const QDate& grantedOn, const PermitPlace& place)
{
    if (permit.expiresOn == permitExpiry(permit.grantedOn, place.validMonths))
        permit.expiresOn = permitExpiry(grantedOn, place.validMonths);
    permit.grantedOn = grantedOn;
    return permit;
}

bool isPermitToChase(const Permit& permit, const PermitPlace& place, const QDate& today)
{
    if (permit.status == PermitStatus::ToApply)
        return true;
    if (permit.status != PermitStatus::Applied)
        return false;
    const QDate expected = permit.expectedOn.isValid() ? permit.expectedOn : expectedDecision(permit.appliedOn, place.weeks);
    return expected.isValid() && today > expected;
}

bool permitAllowsFixing(const Permit& permit, const QDate& dueDate)
{
    if (permit.status == PermitStatus::NotNeeded)
        return true;
    if (permit.status != PermitStatus::Granted)
        return false;
    return !(permit.expiresOn.isValid() && dueDate.isValid() && permit.expiresOn < dueDate);
}

std::optional<QString> permitWarning(const Permit& permit, const QDate& dueDate)
{
    if (permitAllowsFixing(permit, dueDate))
        return std::nullopt;
    const QString name = permitName(permit);
    switch (permit.status) {
    case PermitStatus::ToApply:
        return name + QStringLiteral(" has not been applied for.");
    case PermitStatus::Applied:
        return name + QStringLiteral(" was applied for")
            + (permit.appliedOn.isValid() ? QStringLiteral(" on ") + dateText(permit.appliedOn) : QString())
            + QStringLiteral(" and has not been granted.");
    case PermitStatus::Refused:
        return name + QStringLiteral(" was refused.");
    case PermitStatus::Granted:
        return name + QStringLiteral(" expires on ") + dateText(permit.expiresOn) + QStringLiteral(", before the due date ")
            + dateText(dueDate) + QLatin1Char('.');
    case PermitStatus::NotNeeded:
        break;
    }
    return std::nullopt;
}

QString permitShortWord(const Permit& permit, const QDate& today)
{
    if (expired(permit, today))
        return QStringLiteral("Expired");
    return QString::fromLatin1(word(permit.status).shortWord);
}

QString permitBadge(const Permit& permit, const QDate& today)
{
    const QString shortWord = permitShortWord(permit, today);
    if (permit.status == PermitStatus::Granted && permit.expiresOn.isValid() && !expired(permit, today))
        return shortWord + QLatin1Char(' ') + QString::number(today.daysTo(permit.expiresOn)) + QLatin1Char('d');
    return shortWord;
}

QString permitBalloonLine(const Permit& permit, const PermitPlace& place, const QDate& today)
{
    QString line = QStringLiteral("Permit: ") + permitShortWord(permit, today);
    if (!permit.reference.isEmpty())
        line += QStringLiteral(", ref. ") + permit.reference;
    switch (permit.status) {
    case PermitStatus::Applied: {
        const QDate expected =
            permit.expectedOn.isValid() ? permit.expectedOn : expectedDecision(permit.appliedOn, place.weeks);
        if (expected.isValid())
            line += QStringLiteral(", decision expected ") + dateText(expected);
        break;
    }
    case PermitStatus::Granted:
        if (permit.expiresOn.isValid())
            line += (expired(permit, today) ? QStringLiteral(", expired ") : QStringLiteral(", expires "))
                + dateText(permit.expiresOn);
        break;
    default:
        break;
    }
    if (isPermitToChase(permit, place, today))
        line += QStringLiteral(" (to chase)");
    return line;
}

int dueAlertBand(const QDate& dueDate, const QDate& today)
{
    if (!dueDate.isValid())
        return 0;
    const qint64 days = today.daysTo(dueDate);
    if (days < 0)
        return 5;
    if (days <= 3)
        return 1;
    if (days <= 5)
        return 2;
    if (days <= 10)
        return 3;
    if (days <= 20)
        return 4;
    return 0;
}

int permitAlertBand(const Permit& permit, const QDate& dueDate, const QDate& today)
{
    // A permit that has expired stands in the way whatever the due date says.
    if (permitAllowsFixing(permit, dueDate) && !expired(permit, today))
        return 0;
    return dueAlertBand(dueDate, today);
}

}  // namespace cemetery
