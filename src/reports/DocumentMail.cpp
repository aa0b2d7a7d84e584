/*
 * Prepares documents for sending by e-mail. currentOrderRecipient reads the order header and falls
 * back to a contact row for the address. The subject, body and attachment names are built from the
 * list of kind names. documentAttachment writes a prepared report into memory as PDF or xlsx.
 * logEmailed writes change-log entries, which lastEmailed later finds by their "orderNo " prefix
 * and their " e-mailed to " marker.
 */
#include "reports/DocumentMail.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "engine/TableView.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportSheetExport.h"
#include "reports/DocumentData.h"

#include <QBuffer>

namespace reports {

namespace {

const QString EmailField = QStringLiteral("Email");
const QString EmailedTo = QStringLiteral(" e-mailed to ");

QString emailOf(engine::TableView& view)
{
    // The field is checked first, so a table without an Email field gives an empty address.
    return view.findField(EmailField) ? view.fieldByName(EmailField).asString().trimmed() : QString();
}

QString contactEmail(const QString& customerId)
{
    if (customerId.isEmpty())
        return QString();
    engine::TableView contacts(orderConnection(), data::tableDef(QStringLiteral("Contacts.db")));
    // The customer id is passed through quoteFilterValue before it goes into the filter text.
    contacts.setFilter(QStringLiteral("(CustomerID = ") + engine::quoteFilterValue(customerId) + QLatin1Char(')'));
    contacts.setFiltered(true);
    contacts.open();
    // When several contacts share the id, the address comes from the row the opened view stands
    // on.
    return contacts.isEmpty() ? QString() : emailOf(contacts);
}

}  // namespace

MailRecipient currentOrderRecipient()
{
    MailRecipient r;
    engine::TableView* head = orderHeadView();
    if (!head || !head->isActive() || head->isEmpty())
        return r;
    r.orderNo = head->fieldByName(QStringLiteral("OrderNo")).asString();
    r.name = head->fieldByName(QStringLiteral("Name")).asString();
    r.address = emailOf(*head);
    // The contact is tried only when the order's own Email is empty after trimming.
    if (r.address.isEmpty())
        r.address = contactEmail(head->fieldByName(QStringLiteral("ClientID")).asString());
    return r;
}

QString documentList(const QStringList& kindNames)
{
    // No names gives an empty string, because value(0) of an empty list is empty; one name gives
    // that name alone.
    if (kindNames.size() <= 1)
        return kindNames.value(0);
    // For example, {"Quotation", "Work sheet", "Invoice"} joins the first two with ", " and then
    // appends " and Invoice".
    return kindNames.mid(0, kindNames.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
        + kindNames.last();
}

QString mailSubject(const QStringList& kindNames, const QString& orderNo, const QString& company)
{
    QString subject = documentList(kindNames);
    // For example, {"Invoice"} with order "00012" and a blank company gives "Invoice 00012".
    if (!orderNo.isEmpty())
        subject += QLatin1Char(' ') + orderNo;
    if (!company.trimmed().isEmpty())
        subject += QStringLiteral(" - ") + company.trimmed();
    // The final trim removes the leading space left when the document list is empty but an order
    // number follows.
    return subject.trimmed();
}

QString mailBody(const QString& messageTemplate, const QStringList& kindNames, const MailRecipient& recipient,
                 const QString& company)
{
    return mail::fillTemplate(messageTemplate, {{QStringLiteral("Name"), recipient.name},
                                                {QStringLiteral("Document"), documentList(kindNames)},
                                                {QStringLiteral("OrderNo"), recipient.orderNo},
                                                {QStringLiteral("Company"), company.trimmed()}});
}

QString attachmentName(const QString& kindName, const QString& orderNo, AttachAs as)
{
    // An empty order number leaves the kind name alone, as in "Statement.pdf".
    const QString stem = orderNo.isEmpty() ? kindName : kindName + QLatin1Char(' ') + orderNo;
    // attachmentFileName is applied to the whole name, extension included.
    return mail::attachmentFileName(stem + (as == AttachAs::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx")));
}

std::optional<mail::MailAttachment> documentAttachment(const MailedDocument& document, const QString& orderNo,
                                                       AttachAs as, QString* error)
{
    mail::MailAttachment attachment;
    attachment.fileName = attachmentName(document.kindName, orderNo, as);
    if (as == AttachAs::Pdf) {
        attachment.mimeType = QStringLiteral("application/pdf");
        // The buffer writes straight into attachment.data and is destroyed at the end of this
        // block, before attachment is returned.
        QBuffer buffer(&attachment.data);
        buffer.open(QIODevice::WriteOnly);
        if (!reportengine::exportPdf(document.report, &buffer, error))
            return std::nullopt;
    } else {
        attachment.mimeType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        if (!reportengine::reportToXlsx(document.report, &attachment.data, error))
            return std::nullopt;
    }
    return attachment;
}

QString emailedLogText(const QString& orderNo, const QString& kindName, const QString& to)
{
    // The addresses are split and joined again with ", ", so the log uses one separator whatever
    // the user typed.
    return orderNo + QLatin1Char(' ') + kindName + EmailedTo + mail::splitAddresses(to).join(QStringLiteral(", "));
}

void logEmailed(const QString& orderNo, const QStringList& kindNames, const QString& to)
{
    if (!data::ChangeLogDM)
        return;
    for (const QString& kind : kindNames)
        data::ChangeLogDM->LogChange(emailedLogText(orderNo, kind, to));
}

QString lastEmailed(const QString& orderNo)
{
    if (orderNo.isEmpty() || !data::ChangeLogDM)
        return QString();
    const std::optional<data::TChangeLogDM::Entry> entry =
        data::ChangeLogDM->latestEntry(orderNo + QLatin1Char(' '), EmailedTo);
    if (!entry)
        return QString();
    // Cuts the order number and its space off the front. For example, with "00012", mid(6) of
    // "00012 Invoice e-mailed to a@b" gives "Invoice e-mailed to a@b".
    const QString what = entry->description.mid(orderNo.size() + 1);
    // The trim drops trailing spaces when the entry's date or time is empty.
    return (what + QStringLiteral(" on ") + entry->date + QLatin1Char(' ') + entry->time).trimmed();
}

}  // namespace reports
