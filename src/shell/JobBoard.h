#pragma once
// What the job board computes from plain values: the filter text and caption of each filter
// box, the texts of the cell balloons, the top-copy line of the status bar and the message
// about missing settings and stock items. The main window reads the tables and passes the
// values in, so every text can be checked without a window.

#include "ui/BalloonTip.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <optional>

namespace shell {

// The filter a showing of the board starts with, and the one most boxes fall back to.
inline const QString ActiveOrdersFilter = QStringLiteral("(IsActive = True)");
// The order an order list is sorted by.
inline const QString DueDateIndex = QStringLiteral("iDueDate");
inline const QString OrderDateIndex = QStringLiteral("iOrderDate");

// The filter boxes above the job grid.
enum class JobBox { ShowActive, Unpaid, Incy, Jewish, RNR, Permits, AwaitingProof };

// The orders a proof of whose inscription is out with the customer, unanswered, are listed
// by the date that proof was sent, the longest waiting first: the office chases them.
inline const QString ProofSentIndexFields = QStringLiteral("ProofSentOn");

// The caption a box shows: what the list holds while it is ticked, what ticking it would
// do while it is not.
QString jobBoxCaption(JobBox box, bool ticked);
// The filter text of the order header view after the user ticks or unticks a box. The
// priority and R&R boxes keep to active orders only while `showActive` is ticked.
QString jobBoxFilter(JobBox box, bool ticked, bool showActive);

// The columns of the job grid, in order (the current-row mark stands left of them).
enum JobColumn {
    ColOrderNo,
    ColName,
    ColOrderDate,
    ColDueDate,
    ColLocation,
    ColSection,
    ColGraveNo,
    ColNotes,
    ColIncy,
    ColTopCopy,
    ColInvoiced,
    ColClean,
    ColGroundAnchor,
    ColPermit,  // the board's own, after the columns the lists share
    JobColumnCount
};

// What the balloons of one order show, read from the row under the mouse.
struct JobDetails {
    QString orderNo;
    QString jobNo;
    QString address;     // memo, rich or plain
    QString postCode;
    QString contactNos;  // memo, rich or plain
    QDate dueDate;
    QString notes;       // memo, rich or plain
    bool tcReceived = false;
    QDate tcReceivedOn;
    bool invoiced = false;
    QDate invoicedOn;
    QStringList additions;  // descriptions of the order's lines marked as additions, in order
    QString permitLine;     // the order's permit, as PermitBoard::balloonLine() says it
    QString proofLine;      // where the inscription's proof stands; shown under the order numbers
    QString lastEmail;      // the last document e-mailed for the order and to whom, or empty
};

// Whole days from `now` to the start of `due`, cut towards zero (an order due tomorrow is
// 0 days away until midnight). Counted on the calendar, as the workshop counts days.
int wholeDaysUntil(const QDate& due, const QDateTime& now);

// The balloon of a cell, or none for a column without one (or a due date not set).
std::optional<ui::Balloon> jobBalloon(int column, const JobDetails& job, const QDateTime& now);

// The first panel of the status bar for the order last pointed at.
QString topCopyStatus(bool received, const QDate& receivedOn);

// The settings and stock items the board checks at each showing.
inline const QStringList FixedStockItems = {QStringLiteral("NAMM Pinnings"), QStringLiteral("New Foundations"),
                                            QStringLiteral("Picture Frame"), QStringLiteral("Extra Flower Container")};
// The problems found: the free-letter setting (its stored text, none when the key is
// missing) missing or below 1, and the fixed stock items missing; each line ends with a line
// break. Empty when all is well.
QString setupProblems(const std::optional<QString>& freeLetters, const QStringList& missingStockItems);
// The message that reports them.
QString setupProblemsMessage(const QString& problems);

}  // namespace shell
