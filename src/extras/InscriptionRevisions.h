#pragma once
// Going back to an earlier inscription of the current order. The inscription it replaces
// is kept as a revision of its own, so a revert can itself be reverted; the order and the
// new revision are written together or not at all.

#include <QDate>
#include <QString>

namespace data {
class TOrderDM;
}

namespace extras {

class InscriptionRevisions {
public:
    explicit InscriptionRevisions(data::TOrderDM& dm) : m_dm(dm) {}

    // "Reverted to previous version dated " and the date in the short date format.
    static QString revertReason(const QDate& changeDate);

    // Gives the current order the text of the revision `revisionRowId` and appends the
    // revision that keeps the text it had. Ends on the new revision and answers its row.
    qint64 revertTo(qint64 revisionRowId);

private:
    data::TOrderDM& m_dm;
};

}  // namespace extras
