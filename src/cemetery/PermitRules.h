#pragma once
// The rules of a memorial permit, on plain values: the status words, the status an order
// starts with, the expected decision and expiry dates a place's weeks and months give, when
// a permit needs chasing, when it stands in the way of fixing the memorial, and the texts
// the order editor, the job board and the warnings show.

#include <QDate>
#include <QString>

#include <optional>

namespace cemetery {

enum class PermitStatus { NotNeeded, ToApply, Applied, Granted, Refused };

// The word stored in Permits.Status ("not needed", "to apply", "applied", "granted",
// "refused").
QString permitStatusText(PermitStatus status);
// The status a stored word names, letter case ignored; none for an empty or unknown word.
std::optional<PermitStatus> permitStatusFromText(const QString& text);

// What decides the status an order starts with.
struct PermitOrderFacts {
    QString stone;        // OrderHead.Stone ("NONE" for none)
    QString catalogueModel;  // OrderHead.QVK ("000" or empty for none)
    bool newFoundation = false;
    QString location;     // OrderHead.Location: empty when the work is not in a cemetery
};

// An order for a new memorial (a stone, a catalogue model or a new foundation).
bool isNewMemorial(const PermitOrderFacts& order);
// A new memorial starts "to apply"; an order with no place, so no work in a cemetery,
// "not needed"; other work at a place (an inscription, a restoration) "to apply" too, as
// the authority decides whether it needs a permit and the clerk may say it does not.
PermitStatus startingPermitStatus(const PermitOrderFacts& order);

// The permit of one order as the rules read it.
struct Permit {
    QString orderNo;
    QString authority;
    QDate appliedOn;
    QDate expectedOn;  // the expected decision
    QString reference;
    double fee = 0;
    PermitStatus status = PermitStatus::ToApply;
    QDate grantedOn;
    QDate expiresOn;
    QString notes;
};

// The place's figures for its permits (Locations.db); 0 when not known.
struct PermitPlace {
    int weeks = 0;
    int validMonths = 0;
};

// The decision expected `weeks` after the application; none without both.
QDate expectedDecision(const QDate& appliedOn, int weeks);
// The last day a permit granted on `grantedOn` is valid; none without both.
QDate permitExpiry(const QDate& grantedOn, int validMonths);

// The permit after the clerk sets its status: a permit marked applied for, or granted,
// without the date of it takes today's; the dates a place's figures give are filled in
// where they are still empty.
Permit withStatus(Permit permit, PermitStatus status, const PermitPlace& place, const QDate& today);
// The permit after the clerk sets the date it was applied for (or granted): the expected
// decision (or expiry) follows it from the place's figures, unless it was typed by hand,
// that is, unless it differs from what the old date gave.
Permit withAppliedOn(Permit permit, const QDate& appliedOn, const PermitPlace& place);
Permit withGrantedOn(Permit permit, const QDate& grantedOn, const PermitPlace& place);

// A permit to chase: still to apply for, or applied for and past its expected decision
// (the stored date, else the applied date and the place's weeks) with no answer yet.
bool isPermitToChase(const Permit& permit, const PermitPlace& place, const QDate& today);

// Whether the permit would let the memorial be fixed by `dueDate`: granted and not expiring
// before it, or not needed. An order with no due date is judged on the status alone.
bool permitAllowsFixing(const Permit& permit, const QDate& dueDate);

// The warning for completing or sending to fixing an order whose permit does not allow it
// (names the permit: its status, authority, reference and dates); none when it allows it.
std::optional<QString> permitWarning(const Permit& permit, const QDate& dueDate);

// The short word of the job board's permit column: "n/a", "To apply", "Applied",
// "Granted", "Refused", "Expired" (granted, past its expiry).
QString permitShortWord(const Permit& permit, const QDate& today);
// The badge of the order editor's "Permit" button: the short word, and for a granted
// permit with an expiry the days left ("Granted 40d").
QString permitBadge(const Permit& permit, const QDate& today);
// The line of the job board's balloon: status, reference and the date that matters next.
QString permitBalloonLine(const Permit& permit, const PermitPlace& place, const QDate& today);

// The due-alert band (1: due within 3 days, 2: 5, 3: 10, 4: 20, 5: past due; 0: none) the
// permit column takes its colour from: the job's band while the permit stands in the way of
// fixing the memorial by its due date, none when it does not.
int permitAlertBand(const Permit& permit, const QDate& dueDate, const QDate& today);
// The band a due date falls in, counted in whole days from today.
int dueAlertBand(const QDate& dueDate, const QDate& today);

}  // namespace cemetery
