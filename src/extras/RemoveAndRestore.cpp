#include "extras/RemoveAndRestore.h"

#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/Filter.h"

#include <QLocale>

namespace extras {

namespace {

void setDate(engine::TableView& v, const char* field, const QDate& date)
{
    engine::Field& f = v.fieldByName(QLatin1String(field));
    if (date.isValid())
        f.setAsDate(date);
    else
        f.clear();
}

void setPrice(engine::TableView& v, const char* stem, const RnRPrice& p)
{
    const QString s = QLatin1String(stem);
    v.fieldByName(s + QStringLiteral("ExcVat")).setAsFloat(p.excVat);
    v.fieldByName(s + QStringLiteral("VAT")).setAsFloat(p.vat);
    v.fieldByName(s + QStringLiteral("IncVat")).setAsFloat(p.incVat);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

QString RemoveAndRestore::orderFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')');
}

std::optional<LocationQuestion> RemoveAndRestore::locationQuestion(const QString& location, const QDate& removedOn,
                                                                   const QDate& returnedOn, const QDate& today)
{
    const auto ask = [&](const QString& title, const QString& because, const QString& to) {
        return LocationQuestion{title,
                                QStringLiteral("Current location is ") + location + QStringLiteral(", but, ") + because
                                    + QStringLiteral("\r\r") + QStringLiteral("Do you want to change the location to ")
                                    + quoted(to) + QLatin1Char('?'),
                                to};
    };
    const QString shown = [](const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }(
        returnedOn.isValid() ? returnedOn : removedOn);
    if (returnedOn.isValid()) {
        if (returnedOn > today || location == kReturned)
            return std::nullopt;
        return ask(QStringLiteral("Returned Date Set"),
                   returnedOn == today ? QStringLiteral("the retuned date indicates it was returned today.")
                                       : QStringLiteral("a returned date of ") + quoted(shown)
                                             + QStringLiteral(" has been set indicating the stone has been returned."),
                   kReturned);
    }
    if (removedOn.isValid() && location != kInWorkyard && removedOn <= today)
        return ask(QStringLiteral("Removed Date Set"),
                   removedOn == today ? QStringLiteral("the Removed date indicates it was collected today.")
                                      : QStringLiteral("a removed date of ") + quoted(shown)
                                            + QStringLiteral(" has been set indicating the stone has been collected."),
                   kInWorkyard);
    return std::nullopt;
}

void RemoveAndRestore::save(qint64 orderRowId, const RnRJob& job)
{
    engine::TableView& order = *m_dm.OrderHeadTable;
    engine::TableView& rnr = *m_dm.RNRTable;
    if (!order.gotoRowId(orderRowId))
        throw engine::DbError(QStringLiteral("The order is no longer in the order table"));
    const QString orderNo = order.fieldByName(QStringLiteral("OrderNo")).asString();
    const bool anything = job.head || job.kerbs;
    try {
        engine::Transaction transaction(m_dm.connection());
        if (!order.isEditing())
            order.edit();
        order.fieldByName(QStringLiteral("RNR")).setAsBoolean(job.head);
        order.fieldByName(QStringLiteral("RNRKerb")).setAsBoolean(job.kerbs);
        order.fieldByName(QStringLiteral("IsInterment")).setAsBoolean(job.interment);
        // An empty "remove before" never empties a due date the order has.
        if (anything && job.removeBefore.isValid())
            order.fieldByName(QStringLiteral("DueDate")).setAsDate(job.removeBefore);
        order.post();

        rnr.setFilter(orderFilter(orderNo));
        rnr.setFiltered(true);
        if (!anything) {
            // Nothing to remove is no R&R job: the job list must not show one.
            while (!rnr.isEmpty()) {
                rnr.first();
                rnr.deleteRecord();
            }
        } else {
            qint64 rowId = 0;
            if (rnr.isEmpty()) {
                rnr.append();  // given the order's number and stored at once
                rowId = rnr.lastInsertedRowId();
            } else {
                rnr.first();
                rowId = rnr.rowId();
            }
            rnr.gotoRowId(rowId);
            rnr.edit();
            setPrice(rnr, "Head", job.head ? job.headPrice : RnRPrice{});
            setPrice(rnr, "Kerb", job.kerbs ? job.kerbPrice : RnRPrice{});
            rnr.fieldByName(QStringLiteral("JobRef")).setAsString(job.jobRef);
            rnr.fieldByName(QStringLiteral("Name")).setAsString(job.nameOnStone.toUpper());
            setDate(rnr, "RemoveBefore", job.removeBefore);
            setDate(rnr, "RemovedOn", job.removedOn);
            setDate(rnr, "ReturnedOn", job.returnedOn);
            setDate(rnr, "BurialDate", job.burialDate);
            rnr.fieldByName(QStringLiteral("CurrentLocation")).setAsString(job.location);
            rnr.post();
            rnr.gotoRowId(rowId);
        }
        transaction.commit();
    } catch (...) {
        order.resyncAfterRollback();
        rnr.resyncAfterRollback();
        throw;
    }
    order.gotoRowId(orderRowId);
}

const RemoveAndRestore::DefaultKeys& RemoveAndRestore::headDefaults()
{
    static const DefaultKeys keys{{QStringLiteral("HeadExcVat"), QStringLiteral("HeadVat"), QStringLiteral("HeadIncVat")},
                                  {QStringLiteral("HeadExcVat"), QStringLiteral("HeadVat"), QStringLiteral("HeadIncVat")}};
    return keys;
}

const RemoveAndRestore::DefaultKeys& RemoveAndRestore::kerbDefaults()
{
    static const DefaultKeys keys{{QStringLiteral("RRExcVat"), QStringLiteral("RRVAT"), QStringLiteral("RRIncVat")},
                                  {QStringLiteral("ExcVat"), QStringLiteral("RRVAT"), QStringLiteral("IncVat")}};
    return keys;
}

std::array<std::optional<QString>, 3> RemoveAndRestore::readDefaults(engine::TableView& options, const DefaultKeys& row)
{
    std::array<std::optional<QString>, 3> out;
    for (int i = 0; i < 3; ++i)
        out[size_t(i)] = data::Options::read(options, row.keys[i]);
    return out;
}

void RemoveAndRestore::writeDefaults(engine::TableView& options, const RnRPrice& head, const RnRPrice& kerbs)
{
    try {
        engine::Transaction transaction(options.connection());
        for (const auto& [row, price] : {std::pair{&headDefaults(), head}, std::pair{&kerbDefaults(), kerbs}}) {
            const double values[3] = {price.excVat, price.vat, price.incVat};
            for (int i = 0; i < 3; ++i)
                data::Options::write(options, row->keys[i], engine::numberText(values[i]));
        }
        transaction.commit();
    } catch (...) {
        options.resyncAfterRollback();
        throw;
    }
}

}  // namespace extras
