#include "extras/InscriptionRevisions.h"

#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "proofs/ProofRecords.h"

#include <QLocale>

namespace extras {

QString InscriptionRevisions::revertReason(const QDate& changeDate)
{
    return QStringLiteral("Reverted to previous version dated ") + QLocale().toString(changeDate, QLocale::ShortFormat);
}

qint64 InscriptionRevisions::revertTo(qint64 revisionRowId)
{
    engine::TableView& order = *m_dm.OrderHeadTable;
    engine::TableView& revisions = *m_dm.IncyChangesTable;
    if (!revisions.gotoRowId(revisionRowId))
        throw engine::DbError(QStringLiteral("The revision is no longer in the inscription history"));
    const QString earlier = revisions.fieldByName(QStringLiteral("Incy")).asString();
    const QString reason = revertReason(revisions.fieldByName(QStringLiteral("ChangeDate")).asDate());
    qint64 added = 0;
    try {
        engine::Transaction transaction(m_dm.connection());
        if (!order.isEditing())
            order.edit();
        const QString current = order.fieldByName(QStringLiteral("Inscription")).asString();
        order.fieldByName(QStringLiteral("Inscription")).setAsString(earlier);
        order.post();
        revisions.append();  // numbered, dated and stored at once
        added = revisions.lastInsertedRowId();
        revisions.gotoRowId(added);
        if (!revisions.isEditing())
            revisions.edit();
        revisions.fieldByName(QStringLiteral("Reason")).setAsString(reason);
        revisions.fieldByName(QStringLiteral("Incy")).setAsString(current);
        revisions.post();
        // Going back to earlier wording changes the wording as much as typing does.
        proofs::ProofBook(m_dm.database()->sharedConnection(), order.fieldByName(QStringLiteral("OrderNo")).asString())
            .wordingChanged(earlier);
        transaction.commit();
    } catch (...) {
        order.resyncAfterRollback();
        revisions.resyncAfterRollback();
        throw;
    }
    revisions.gotoRowId(added);
    return added;
}

}  // namespace extras
