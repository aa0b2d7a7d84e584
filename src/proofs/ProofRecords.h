#pragma once
// The proofs of an order's inscription (Proofs.db) and the rules that keep the approved
// wording safe:
//   - proofs are numbered 1, 2, ... per order and keep the wording, lettering and stone size
//     they show, whatever the order says later;
//   - a proof is sent (by post, e-mail or in person) and then approved or sent back with
//     changes asked, once; a decided proof is not decided again;
//   - a new proof, or a change of the order's wording, supersedes every earlier proof that
//     shows other wording and is not yet sent back: an approval of old wording is no longer
//     an approval, and a proof still out with the customer is no longer worth chasing;
//   - the order header keeps whether a sent proof awaits an answer and since when
//     (ProofAwaiting, ProofSentOn), so the job board can list the orders to chase.
// Every change is posted at once, one row at a time, and found again by its order and number.

#include "engine/Connection.h"

#include <QDate>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace proofs {

enum class ProofStatus { Draft, Sent, Approved, ChangesAsked, Superseded };

// The stored words of a status ("draft", "sent", "approved", "changes asked", "superseded").
QString statusText(ProofStatus status);
// Unknown or empty text reads as a draft.
ProofStatus statusFromText(const QString& text);

// How a proof reaches the customer, as stored and offered.
inline const QStringList SentHows = {QStringLiteral("post"), QStringLiteral("e-mail"), QStringLiteral("in person")};

struct Proof {
    QString orderNo;
    int number = 0;
    QString inscription;
    QString lettering;
    QSizeF faceMm;
    QSizeF baseMm;            // empty when the stone has no base
    QList<int> sizeSteps;     // one per line: marked larger (+) or smaller (-)
    QDate createdOn;
    QDate sentOn;
    QString sentHow;
    ProofStatus status = ProofStatus::Draft;
    QDate decidedOn;
    QString decidedBy;
    QString notes;

    bool awaitingAnswer() const { return status == ProofStatus::Sent; }
};

// What a new proof shows.
struct ProofContent {
    QString inscription;
    QString lettering;
    QSizeF faceMm;
    QSizeF baseMm;
};

// What the order editor hands the proof window: the order and what a new proof is made from.
struct ProofRequest {
    QString orderNo;
    QString customer;     // offered as the one who approves
    QString inscription;  // as it reads now
    QString lettering;
    QString headSize;     // the catalogue head and base sizes; empty for a custom stone
    QString baseSize;
};

class ProofBook {
public:
    ProofBook(std::shared_ptr<engine::Connection> connection, QString orderNo);

    const QString& orderNo() const { return m_orderNo; }

    // The order's proofs, by number.
    QList<Proof> proofs() const;
    std::optional<Proof> proof(int number) const;
    std::optional<Proof> latest() const;
    // The approval in force: the highest-numbered approved proof.
    std::optional<Proof> approved() const;

    // Adds the next proof as a draft dated `today` and answers its number. Earlier proofs
    // not yet decided are superseded by it. Throws DbError when the content has no wording
    // or no face size.
    int create(const ProofContent& content, const QDate& today);
    // Records how and when the proof went out. A proof already decided or superseded is
    // left alone and the reason is answered; empty when done.
    QString markSent(int number, const QString& how, const QDate& on);
    // Records the customer's answer; the same refusals as markSent.
    QString decide(int number, bool approved, const QString& by, const QDate& on, const QString& notes);
    // Lines marked larger or smaller; only while the proof is a draft, since a proof that
    // went out must reprint as it was sent.
    QString setSizeSteps(int number, const QList<int>& steps);
    // The order's wording is now `inscription`: every approved or undecided proof showing
    // other wording is superseded. Answers the numbers superseded.
    QList<int> wordingChanged(const QString& inscription);

private:
    void updateOrderHeader() const;

    std::shared_ptr<engine::Connection> m_connection;
    QString m_orderNo;
};

// ---- texts of the proof state for the order editor, the work sheet and the job board

// A date as the proofs' texts show it: the short date format; empty for no date.
QString dateText(const QDate& date);

// The badge of the order editor's "Proofs" button: the latest proof's number and status,
// "superseded" when the approval in force shows other wording than `inscription`; empty
// when the order has no proof.
QString badgeText(const QList<Proof>& proofs, const QString& inscription);
// The heading line of the work sheet: "Proof N approved on DATE by NAME" when an approved
// proof shows the current wording, else "NO APPROVED PROOF".
QString workSheetHeading(const QList<Proof>& proofs, const QString& inscription);
// The warning before a work sheet is printed without an approved proof of the current
// wording, naming the latest proof and its status; none when the wording is approved.
std::optional<QString> workSheetWarning(const QList<Proof>& proofs, const QString& inscription);
// The job board's balloon line of an order: "Proof N sent by HOW on DATE, awaiting
// approval", "Proof N approved on DATE by NAME", ...; empty when there is none.
QString balloonLine(const QList<Proof>& proofs, const QString& inscription);

}  // namespace proofs
