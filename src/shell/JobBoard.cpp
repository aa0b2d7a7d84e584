#include "shell/JobBoard.h"

#include "data/Options.h"
#include "ui/RichText.h"

#include <QLocale>

#include <cmath>

namespace shell {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QChar kReturn = QLatin1Char('\r');

QString dateText(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

// A memo as the balloons show it: its text alone, lines broken as the memo breaks them.
QString plain(const QString& memo)
{
    return ui::richTextToPlain(memo, kLineBreak);
}

}  // namespace

QString jobBoxCaption(JobBox box, bool ticked)
{
    switch (box) {
    case JobBox::ShowActive:
        return ticked ? QStringLiteral("&Showing only active orders") : QStringLiteral("&Showing all orders");
    case JobBox::Unpaid:
        return ticked ? QStringLiteral("Showing only &Unpaid orders") : QStringLiteral("Show only &unpaid orders");
    case JobBox::Incy:
        return ticked ? QStringLiteral("Showing Only &Incy") : QStringLiteral("Show Only &Incy");
    case JobBox::Jewish:
        return ticked ? QStringLiteral("Showing Only &Jewish") : QStringLiteral("Show &Jewish");
    case JobBox::RNR:
        return ticked ? QStringLiteral("Showing Only &R&&R") : QStringLiteral("Show only &R&&R");
    case JobBox::Permits:
        return ticked ? QStringLiteral("Showing &Permits to chase") : QStringLiteral("Show &Permits to chase");
    case JobBox::AwaitingProof:
        return ticked ? QStringLiteral("Showing only a&waiting proof approval") : QStringLiteral("A&waiting proof approval");
    }
    return QString();
}

QString jobBoxFilter(JobBox box, bool ticked, bool showActive)
{
    const QString activeAnd = ActiveOrdersFilter + QStringLiteral(" AND ");
    switch (box) {
    case JobBox::ShowActive:
        return ticked ? ActiveOrdersFilter : QString();
    case JobBox::Unpaid:
        return ticked ? QStringLiteral("(Balance > 0.005)") : ActiveOrdersFilter;
    case JobBox::Incy:
        return ticked ? activeAnd + QStringLiteral("(Incy = True)") : ActiveOrdersFilter;
    case JobBox::Jewish: {
        const QString jewish = QStringLiteral(" (isJewish=True)");
        return ticked ? (showActive ? activeAnd + jewish : jewish) : ActiveOrdersFilter;
    }
    case JobBox::RNR: {
        const QString rnr = QStringLiteral(" (RnR=True)");
        return ticked ? (showActive ? activeAnd + rnr : rnr) : ActiveOrdersFilter;
    }
    case JobBox::Permits:
        // Which permits are to chase is a test on each row (PermitBoard), beside this text.
        return ActiveOrdersFilter;
    case JobBox::AwaitingProof: {
        const QString awaiting = QStringLiteral("(ProofAwaiting = True)");
        return ticked ? (showActive ? activeAnd + awaiting : awaiting) : ActiveOrdersFilter;
    }
    }
    return ActiveOrdersFilter;
}

int wholeDaysUntil(const QDate& due, const QDateTime& now)
{
    // Days as the calendar counts them, so a change of clocks in spring or autumn does not
    // move an order into the next day.
    const double days = double(due.toJulianDay() - now.date().toJulianDay())
        - double(now.time().msecsSinceStartOfDay()) / 86400000.0;
    return int(std::trunc(days));
}

std::optional<ui::Balloon> jobBalloon(int column, const JobDetails& job, const QDateTime& now)
{
    ui::Balloon b;
    b.icon = ui::Icon::Information;
    switch (column) {
    case ColOrderNo:
        b.title = QStringLiteral("Order Reference No.'s");
        b.text = QStringLiteral("Order No. ") + job.orderNo + kReturn + QStringLiteral("Unique Ref. ") + job.jobNo + kReturn;
        if (!job.proofLine.isEmpty())
            b.text += job.proofLine + kReturn;
        return b;
    case ColName: {
        b.title = QStringLiteral("Client Details");
        QString address = plain(job.address);
        // The post code goes on a line of its own under the address's last line.
        if (!address.isEmpty() && !job.postCode.isEmpty() && !address.endsWith(QLatin1Char('\n'))
            && !address.endsWith(kReturn))
            address += kLineBreak;
        b.text = address.isEmpty() ? QStringLiteral("No Address Stored") : address;
        b.text += job.postCode.isEmpty() ? kReturn + QStringLiteral("No Post Code") + kReturn : job.postCode + kReturn;
        const QString phone = plain(job.contactNos);
        b.text += phone.isEmpty() ? kReturn + QStringLiteral("No Telephone No.") + kReturn
                                  : kReturn + QStringLiteral("Telephone :") + kReturn + phone;
        return b;
    }
    case ColDueDate: {
        if (!job.dueDate.isValid())
            return std::nullopt;
        const int n = wholeDaysUntil(job.dueDate, now);
        b.title = n > 0 ? QStringLiteral("Due") + QStringLiteral(" In") : QStringLiteral("Due");
        if (n == 0)
            b.text = QStringLiteral("Today");
        else
            b.text = QString::number(n) + (n > 0 ? QStringLiteral(" days time") : QStringLiteral(" days ago"));
        return b;
    }
    case ColNotes: {
        b.title = QStringLiteral("Order Notes");
        const QString notes = plain(job.notes);
        b.text = notes.isEmpty() ? QStringLiteral("No Order Information or Notes")
                                 : QStringLiteral("Order Notes") + kLineBreak + notes;
        return b;
    }
    case ColTopCopy:
        if (job.tcReceived) {
            b.title = QStringLiteral("Top Copy");
            b.text = QStringLiteral("Received on ") + dateText(job.tcReceivedOn);
        } else {
            b.title = QStringLiteral("Top Copy ");
            b.text = QStringLiteral("Not Received");
        }
        return b;
    case ColInvoiced:
        b.title = QStringLiteral("Invoiced");
        b.text = job.invoiced ? QStringLiteral("Invoiced on ") + dateText(job.invoicedOn) : QStringLiteral("Not yet Invoiced");
        // Whether the paperwork reached the customer belongs beside whether it was made.
        if (!job.lastEmail.isEmpty())
            b.text += kLineBreak + QStringLiteral("Last e-mail: ") + job.lastEmail;
        return b;
    case ColClean: {
        // The additions are listed over the column after the invoice tick.
        b.title = QStringLiteral("Additionals");
        if (job.additions.isEmpty()) {
            b.text = QStringLiteral("No Additions for this order");
        } else {
            QStringList lines;
            for (int i = 0; i < job.additions.size(); ++i)
                lines << QString::number(i + 1) + QStringLiteral(" : ") + job.additions[i];
            b.text = lines.join(kLineBreak);
        }
        return b;
    }
    case ColPermit:
        b.title = QStringLiteral("Permit");
        b.text = job.permitLine;
        return b;
    default:
        return std::nullopt;
    }
}

QString topCopyStatus(bool received, const QDate& receivedOn)
{
    return received ? QStringLiteral("TC Received on ") + dateText(receivedOn) : QStringLiteral("TC Not Received");
}

QString setupProblems(const std::optional<QString>& freeLetters, const QStringList& missingStockItems)
{
    QString problems;
    if (!freeLetters)
        problems += QStringLiteral("Free Letters Option is Missing") + kLineBreak;
    else if (data::Options::toNumber(*freeLetters).value_or(0) < 1)
        problems += QStringLiteral("Free Letters Option is set to ") + *freeLetters + kLineBreak;
    for (const QString& item : missingStockItems)
        problems += item + QStringLiteral(" is missing from Stock database") + kLineBreak;
    return problems;
}

QString setupProblemsMessage(const QString& problems)
{
    return QStringLiteral("These Items have not been located in the relevent table") + kLineBreak + problems + kLineBreak
        + QStringLiteral("The program will not be able to calculate totals correctly ") + QStringLiteral("without them");
}

}  // namespace shell
