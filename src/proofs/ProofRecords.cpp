/*
 * Keeps an order's proofs in the Proofs table and derives the texts shown about them. ProofBook
 * opens a fresh view filtered to the order on each call, and reads the rows into Proof values
 * sorted by number. create, markSent, decide and wordingChanged post their edits, then refresh the
 * order header's awaiting flag and oldest send date. A proof goes from draft to sent, and then to
 * approved, changes asked or superseded; the last three refuse to be sent or decided again. The
 * free text functions judge a list from proofs() against the order's current inscription, so an
 * approval of other wording is shown as superseded.
 */
#include "proofs/ProofRecords.h"

#include "data/Catalogue.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "engine/TableView.h"
#include "proofs/ProofLayout.h"

#include <QLocale>

#include <algorithm>

namespace proofs {

namespace {

const QString ProofsFile = QStringLiteral("Proofs.db");
const QString OrderHeadFile = QStringLiteral("OrderHead.DB");

QString orderFilterText(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = %1)").arg(engine::quoteFilterValue(orderNo));
}

// The order's proofs through a view of their own, so no window's view is moved.
std::unique_ptr<engine::TableView> openProofs(const std::shared_ptr<engine::Connection>& connection,
                                              const QString& orderNo)
{
    // The returned view is owned by the caller and is already open and filtered to the one order.
    auto view = std::make_unique<engine::TableView>(connection, data::tableDef(ProofsFile));
    view->setFilter(orderFilterText(orderNo));
    view->setFiltered(true);
    view->open();
    return view;
}

Proof readProof(const engine::TableView& v)
{
    Proof p;
    p.orderNo = v.fieldByName(QStringLiteral("OrderNo")).asString();
    p.number = v.fieldByName(QStringLiteral("ProofNo")).asInteger();
    p.inscription = v.fieldByName(QStringLiteral("Inscription")).asString();
    p.lettering = v.fieldByName(QStringLiteral("Lettering")).asString();
    p.faceMm = QSizeF(v.fieldByName(QStringLiteral("FaceWidth")).asFloat(), v.fieldByName(QStringLiteral("FaceHeight")).asFloat());
    p.baseMm = QSizeF(v.fieldByName(QStringLiteral("BaseWidth")).asFloat(), v.fieldByName(QStringLiteral("BaseHeight")).asFloat());
    // Steps are parsed against the line count of the stored inscription, so sizeSteps has one
    // entry per line that the drawing lays out.
    p.sizeSteps = parseSizeSteps(v.fieldByName(QStringLiteral("LineSizes")).asString(),
                                 int(inscriptionLines(p.inscription).size()));
    p.createdOn = v.fieldByName(QStringLiteral("CreatedOn")).asDate();
    p.sentOn = v.fieldByName(QStringLiteral("SentOn")).asDate();
    p.sentHow = v.fieldByName(QStringLiteral("SentHow")).asString();
    // Blank or unknown status text reads as Draft.
    p.status = statusFromText(v.fieldByName(QStringLiteral("Status")).asString());
    p.decidedOn = v.fieldByName(QStringLiteral("DecidedOn")).asDate();
    p.decidedBy = v.fieldByName(QStringLiteral("DecidedBy")).asString();
    p.notes = v.fieldByName(QStringLiteral("Notes")).asString();
    return p;
}

bool decided(ProofStatus s)
{
    // Draft and Sent are the only statuses not decided. markSent and decide refuse a proof whose
    // status is decided.
    return s == ProofStatus::Approved || s == ProofStatus::ChangesAsked || s == ProofStatus::Superseded;
}

QString refusal(const Proof& p, const QString& doing)
{
    return QStringLiteral("Proof %1 is %2 and can no longer be %3.").arg(p.number).arg(statusText(p.status), doing);
}

// The approval in force, when it shows the wording given.
std::optional<Proof> approvalOf(const QList<Proof>& proofs, const QString& inscription)
{
    // Searches from the highest number down and stops at the first approval. If that approval
    // shows other wording, nothing is returned, even when an older approval matches the current
    // wording.
    for (auto it = proofs.crbegin(); it != proofs.crend(); ++it)
        if (it->status == ProofStatus::Approved)
            return sameWording(it->inscription, inscription) ? std::optional<Proof>(*it) : std::nullopt;
    return std::nullopt;
}

QString approvedLine(const Proof& p)
{
    QString line = QStringLiteral("Proof %1 approved on %2").arg(p.number).arg(dateText(p.decidedOn));
    if (!p.decidedBy.isEmpty())
        line += QStringLiteral(" by ") + p.decidedBy;
    return line;
}

// The latest proof's status as the office reads it, with an approval of other wording
// said to be superseded.
ProofStatus shownStatus(const Proof& latest, const QString& inscription)
{
    // Only a stored approval is relabelled. Drafts and sent proofs of old wording keep their own
    // status here.
    if (latest.status == ProofStatus::Approved && !sameWording(latest.inscription, inscription))
        return ProofStatus::Superseded;
    return latest.status;
}

}  // namespace

QString dateText(const QDate& date)
{
    // An invalid date, such as an empty field, gives empty text; a valid one uses the current
    // locale's short format.
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

QString statusText(ProofStatus status)
{
    switch (status) {
    case ProofStatus::Draft: return QStringLiteral("draft");
    case ProofStatus::Sent: return QStringLiteral("sent");
    case ProofStatus::Approved: return QStringLiteral("approved");
    case ProofStatus::ChangesAsked: return QStringLiteral("changes asked");
    case ProofStatus::Superseded: return QStringLiteral("superseded");
    }
    return QString();
}

ProofStatus statusFromText(const QString& text)
{
    // Draft is left out of the loop because it is the fallback. The comparison ignores case, so
    // "APPROVED" reads as Approved.
    for (ProofStatus s : {ProofStatus::Sent, ProofStatus::Approved, ProofStatus::ChangesAsked, ProofStatus::Superseded})
        if (text.compare(statusText(s), Qt::CaseInsensitive) == 0)
            return s;
    return ProofStatus::Draft;
}

ProofBook::ProofBook(std::shared_ptr<engine::Connection> connection, QString orderNo)
    : m_connection(std::move(connection)), m_orderNo(std::move(orderNo))
{
}

QList<Proof> ProofBook::proofs() const
{
    QList<Proof> list;
    // Without an order number, the list is empty and the table is not opened.
    if (m_orderNo.isEmpty())
        return list;
    auto view = openProofs(m_connection, m_orderNo);
    for (view->first(); !view->eof(); view->next())
        list << readProof(*view);
    // Sorted by number, whatever order the view gives, so last() is the latest proof and the
    // reverse searches meet the newest proof first.
    std::sort(list.begin(), list.end(), [](const Proof& a, const Proof& b) { return a.number < b.number; });
    return list;
}

std::optional<Proof> ProofBook::proof(int number) const
{
    // Reads the whole list on each call. A number the order does not have gives nothing.
    for (const Proof& p : proofs())
        if (p.number == number)
            return p;
    return std::nullopt;
}

std::optional<Proof> ProofBook::latest() const
{
    const QList<Proof> list = proofs();
    return list.isEmpty() ? std::nullopt : std::optional<Proof>(list.last());
}

std::optional<Proof> ProofBook::approved() const
{
    const QList<Proof> list = proofs();
    // Unlike approvalOf, this ignores the wording and returns the newest proof whose status is
    // Approved.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->status == ProofStatus::Approved)
            return *it;
    return std::nullopt;
}

int ProofBook::create(const ProofContent& content, const QDate& today)
{
    // Unlike the other changes, which return a message, create throws a DbError: when no line of
    // wording is left after trimming, or when the face lacks a positive width or height.
    if (inscriptionLines(content.inscription).isEmpty())
        throw engine::DbError(QStringLiteral("Order %1 has no inscription to make a proof of.").arg(m_orderNo));
    if (content.faceMm.width() <= 0 || content.faceMm.height() <= 0)
        throw engine::DbError(QStringLiteral("A proof needs the stone's face width and height."));
    auto view = openProofs(m_connection, m_orderNo);
    // The new number is one above the highest stored for the order, so the first proof is 1.
    int number = 0;
    for (view->first(); !view->eof(); view->next())
        number = std::max(number, view->fieldByName(QStringLiteral("ProofNo")).asInteger());
    ++number;
    // What went before is replaced: an undecided proof is not worth chasing any more.
    for (view->first(); !view->eof(); view->next()) {
        const ProofStatus s = statusFromText(view->fieldByName(QStringLiteral("Status")).asString());
        if (s == ProofStatus::Draft || s == ProofStatus::Sent) {
            view->edit();
            view->fieldByName(QStringLiteral("Status")).setAsString(statusText(ProofStatus::Superseded));
            view->post();
        }
    }
    view->append();
    view->fieldByName(QStringLiteral("OrderNo")).setAsString(m_orderNo);
    view->fieldByName(QStringLiteral("ProofNo")).setAsInteger(number);
    view->fieldByName(QStringLiteral("Inscription")).setAsString(content.inscription);
    view->fieldByName(QStringLiteral("Lettering")).setAsString(content.lettering);
    view->fieldByName(QStringLiteral("FaceWidth")).setAsFloat(content.faceMm.width());
    view->fieldByName(QStringLiteral("FaceHeight")).setAsFloat(content.faceMm.height());
    // A base size that is not valid is stored as 0 x 0. drawProof treats that as having no base.
    view->fieldByName(QStringLiteral("BaseWidth")).setAsFloat(content.baseMm.isValid() ? content.baseMm.width() : 0);
    view->fieldByName(QStringLiteral("BaseHeight")).setAsFloat(content.baseMm.isValid() ? content.baseMm.height() : 0);
    view->fieldByName(QStringLiteral("CreatedOn")).setAsDate(today);
    // LineSizes is not written here. setSizeSteps marks lines afterwards, while the proof is still
    // a draft.
    view->fieldByName(QStringLiteral("Status")).setAsString(statusText(ProofStatus::Draft));
    view->post();
    // The header is refreshed after the post, so the proofs() it reads include the new row and the
    // newly superseded ones.
    updateOrderHeader();
    return number;
}

namespace {

// Puts the view on the order's proof of that number.
bool locateProof(engine::TableView& view, int number)
{
    // The view is already filtered to the order, so the proof number alone finds the row.
    return view.locate(QStringLiteral("ProofNo"), number);
}

}  // namespace

QString ProofBook::markSent(int number, const QString& how, const QDate& on)
{
    auto view = openProofs(m_connection, m_orderNo);
    if (!locateProof(*view, number))
        return QStringLiteral("Proof %1 of order %2 was not found.").arg(number).arg(m_orderNo);
    const Proof p = readProof(*view);
    // A Sent proof may be sent again, which overwrites its date and means of sending.
    if (decided(p.status))
        return refusal(p, QStringLiteral("sent"));
    view->edit();
    view->fieldByName(QStringLiteral("SentOn")).setAsDate(on);
    view->fieldByName(QStringLiteral("SentHow")).setAsString(how);
    view->fieldByName(QStringLiteral("Status")).setAsString(statusText(ProofStatus::Sent));
    view->post();
    updateOrderHeader();
    return QString();
}

QString ProofBook::decide(int number, bool approved, const QString& by, const QDate& on, const QString& notes)
{
    auto view = openProofs(m_connection, m_orderNo);
    if (!locateProof(*view, number))
        return QStringLiteral("Proof %1 of order %2 was not found.").arg(number).arg(m_orderNo);
    const Proof p = readProof(*view);
    // Both Draft and Sent proofs can be decided, so an answer can be recorded for a proof never
    // marked sent.
    if (decided(p.status))
        return refusal(p, approved ? QStringLiteral("approved") : QStringLiteral("sent back"));
    view->edit();
    view->fieldByName(QStringLiteral("Status")).setAsString(statusText(approved ? ProofStatus::Approved : ProofStatus::ChangesAsked));
    view->fieldByName(QStringLiteral("DecidedOn")).setAsDate(on);
    view->fieldByName(QStringLiteral("DecidedBy")).setAsString(by);
    view->fieldByName(QStringLiteral("Notes")).setAsString(notes);
    view->post();
    updateOrderHeader();
    return QString();
}

QString ProofBook::setSizeSteps(int number, const QList<int>& steps)
{
    auto view = openProofs(m_connection, m_orderNo);
    if (!locateProof(*view, number))
        return QStringLiteral("Proof %1 of order %2 was not found.").arg(number).arg(m_orderNo);
    const Proof p = readProof(*view);
    // Only a draft takes new size steps. Unlike the other changes, this one does not refresh the
    // order header.
    if (p.status != ProofStatus::Draft)
        return QStringLiteral("Proof %1 is %2; only a draft can be laid out again. Make a new proof to change it.")
            .arg(number)
            .arg(statusText(p.status));
    view->edit();
    // sizeStepsText drops trailing zeros. Steps beyond the line count are stored, but
    // parseSizeSteps ignores them when reading.
    view->fieldByName(QStringLiteral("LineSizes")).setAsString(sizeStepsText(steps));
    view->post();
    return QString();
}

QList<int> ProofBook::wordingChanged(const QString& inscription)
{
    QList<int> superseded;
    if (m_orderNo.isEmpty())
        return superseded;
    auto view = openProofs(m_connection, m_orderNo);
    for (view->first(); !view->eof(); view->next()) {
        const Proof p = readProof(*view);
        // Approved, Draft and Sent proofs of other wording become superseded. ChangesAsked proofs,
        // and any proof of the same wording, keep their status.
        const bool live = p.status == ProofStatus::Approved || p.status == ProofStatus::Draft || p.status == ProofStatus::Sent;
        if (!live || sameWording(p.inscription, inscription))
            continue;
        view->edit();
        view->fieldByName(QStringLiteral("Status")).setAsString(statusText(ProofStatus::Superseded));
        view->post();
        superseded << p.number;
    }
    if (!superseded.isEmpty())
        updateOrderHeader();
    // Sorted so callers get the numbers in ascending order.
    std::sort(superseded.begin(), superseded.end());
    return superseded;
}

void ProofBook::updateOrderHeader() const
{
    bool awaiting = false;
    QDate since;  // the oldest answer awaited is the one to chase first
    // Proof::awaitingAnswer picks the proofs that count. The earliest valid sentOn among them
    // becomes ProofSentOn.
    for (const Proof& p : proofs()) {
        if (!p.awaitingAnswer())
            continue;
        awaiting = true;
        if (p.sentOn.isValid() && (!since.isValid() || p.sentOn < since))
            since = p.sentOn;
    }
    engine::TableView head(m_connection, data::tableDef(OrderHeadFile));
    head.setFilter(orderFilterText(m_orderNo));
    head.setFiltered(true);
    head.open();
    // Every header row of the order is written. With no proof awaiting an answer, or none with a
    // send date, ProofSentOn is set to null.
    for (head.first(); !head.eof(); head.next()) {
        head.edit();
        head.fieldByName(QStringLiteral("ProofAwaiting")).setAsBoolean(awaiting);
        if (awaiting && since.isValid())
            head.fieldByName(QStringLiteral("ProofSentOn")).setAsDate(since);
        else
            head.fieldByName(QStringLiteral("ProofSentOn")).setValue(QVariant());
        head.post();
    }
}

// ---- texts

QString badgeText(const QList<Proof>& proofs, const QString& inscription)
{
    if (proofs.isEmpty())
        return QString();
    const Proof& latest = proofs.last();
    // Example: when the latest proof, number 3, is an approval of old wording, the badge reads "3
    // superseded".
    return QStringLiteral("%1 %2").arg(latest.number).arg(statusText(shownStatus(latest, inscription)));
}

QString workSheetHeading(const QList<Proof>& proofs, const QString& inscription)
{
    const std::optional<Proof> approval = approvalOf(proofs, inscription);
    return approval ? approvedLine(*approval) : QStringLiteral("NO APPROVED PROOF");
}

std::optional<QString> workSheetWarning(const QList<Proof>& proofs, const QString& inscription)
{
    // There is no warning when approvalOf finds an approval of the current wording.
    if (approvalOf(proofs, inscription))
        return std::nullopt;
    if (proofs.isEmpty())
        return QStringLiteral("The inscription of this order has no proof. No wording has been approved by the customer.");
    const Proof& latest = proofs.last();
    const ProofStatus shown = shownStatus(latest, inscription);
    QString text = QStringLiteral("The latest proof, proof %1, is %2.").arg(latest.number).arg(statusText(shown));
    // A proof that is not approved but shows other wording gets the first added sentence. An
    // approval of other wording is shown as superseded and gets the second. Other statuses of the
    // same wording get neither.
    if (latest.status != ProofStatus::Approved && !sameWording(latest.inscription, inscription))
        text += QStringLiteral(" It shows other wording than the order's inscription.");
    else if (shown == ProofStatus::Superseded)
        text += QStringLiteral(" The inscription has changed since it was approved.");
    return text + QStringLiteral(" No proof of the current inscription has been approved by the customer.");
}

QString balloonLine(const QList<Proof>& proofs, const QString& inscription)
{
    if (proofs.isEmpty())
        return QString();
    const Proof& latest = proofs.last();
    // The branch follows shownStatus, so an approval of old wording takes the Superseded case.
    switch (shownStatus(latest, inscription)) {
    case ProofStatus::Draft:
        return QStringLiteral("Proof %1 drawn up on %2, not yet sent").arg(latest.number).arg(dateText(latest.createdOn));
    case ProofStatus::Sent:
        return QStringLiteral("Proof %1 sent by %2 on %3, awaiting approval")
            .arg(latest.number)
            .arg(latest.sentHow, dateText(latest.sentOn));
    case ProofStatus::Approved:
        return approvedLine(latest);
    case ProofStatus::ChangesAsked:
        return QStringLiteral("Proof %1: changes asked on %2").arg(latest.number).arg(dateText(latest.decidedOn))
            + (latest.decidedBy.isEmpty() ? QString() : QStringLiteral(" by ") + latest.decidedBy);
    case ProofStatus::Superseded:
        return QStringLiteral("Proof %1 superseded: the inscription has changed").arg(latest.number);
    }
    return QString();
}

}  // namespace proofs
