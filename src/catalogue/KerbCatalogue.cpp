#include "catalogue/KerbCatalogue.h"

#include "engine/DbError.h"
#include "engine/Filter.h"
#include "engine/TableView.h"

namespace catalogue {

namespace {

const QString kDesc = QStringLiteral("Desc");
// The item dialog's messages break their line with a line feed and a carriage return.
const QString kBreak = QStringLiteral("\n\r");
const QString kOrCancel = QStringLiteral("Or click cancel to abort without saving any changes");

// Narrows the price list to one group for as long as it lives, and puts the view's own
// filter back afterwards, whatever happens in between.
class GroupNarrowing {
public:
    GroupNarrowing(engine::TableView& kerbs, const QString& group)
        : m_kerbs(kerbs), m_filter(kerbs.filter()), m_filtered(kerbs.isFiltered())
    {
        m_kerbs.setFilter(kerbGroupFilter(group));
        m_kerbs.setFiltered(true);
    }
    ~GroupNarrowing()
    {
        try {
            if (m_kerbs.isEditing())
                m_kerbs.cancel();
            m_kerbs.setFilter(m_filter);
            m_kerbs.setFiltered(m_filtered);
        } catch (const engine::DbError&) {
            // The view is read again when next used; an error here must not hide the first.
        }
    }
    GroupNarrowing(const GroupNarrowing&) = delete;
    GroupNarrowing& operator=(const GroupNarrowing&) = delete;

private:
    engine::TableView& m_kerbs;
    QString m_filter;
    bool m_filtered;
};

bool locateItem(engine::TableView& kerbs, const QString& description)
{
    return kerbs.locate(kDesc, description, engine::LocateOption::CaseInsensitive);
}

}  // namespace

const QList<KerbGroup>& kerbGroups()
{
    static const QList<KerbGroup> groups = {
        {kKerbColourGroup, 12}, {kKerbSidesGroup, 8}, {kFootstoneGroup, 15}, {kFootstoneSizeGroup, 4},
        {kPebblesGroup, 8},     {kChippingsGroup, 8}, {kTubGroup, 8},        {kBTubGroup, 8},
    };
    return groups;
}

int longestDescription(const QString& group)
{
    for (const KerbGroup& g : kerbGroups())
        if (g.name == group)
            return g.longest;
    return 0;
}

QString kerbGroupFilter(const QString& group)
{
    return QStringLiteral("Group = ") + engine::quoteFilterValue(group);
}

QList<KerbItemProblem> kerbItemProblems(const QString& description, int longest, bool creating, bool taken)
{
    QList<KerbItemProblem> problems;
    if (creating && taken)
        problems.append({QStringLiteral("You must entere a description that has not previously been used.") + kBreak
                             + kOrCancel,
                         false});
    if (description.size() > longest)
        problems.append({QStringLiteral("The Description entered is to long for this item,") + kBreak
                             + QStringLiteral("You may only use ") + QString::number(longest)
                             + QStringLiteral(" charachters"),
                         true});
    if (description.isEmpty())
        problems.append(
            {QStringLiteral("You must entere a description for this item.") + kBreak + kOrCancel, true});
    return problems;
}

bool kerbItemExists(engine::TableView& kerbs, const QString& group, const QString& description)
{
    if (description.isEmpty())
        return false;
    GroupNarrowing narrowed(kerbs, group);
    return locateItem(kerbs, description);
}

std::optional<qint64> storeKerbItem(engine::TableView& kerbs, const QString& group, const QString& description,
                                    const KerbPrices& prices, bool creating)
{
    GroupNarrowing narrowed(kerbs, group);
    kerbs.refresh();
    if (locateItem(kerbs, description)) {
        kerbs.edit();
    } else if (creating) {
        const int rows = kerbs.recordCount();
        kerbs.append();
        kerbs.setValue(QStringLiteral("Index"), rows + 1);
    } else {
        return std::nullopt;
    }
    kerbs.setValue(kDesc, description);
    kerbs.setValue(QStringLiteral("Group"), group);
    kerbs.setValue(QStringLiteral("ExcVat"), prices.net);
    kerbs.setValue(QStringLiteral("VAT"), prices.vat);
    kerbs.setValue(QStringLiteral("IncVat"), prices.gross);
    const bool inserting = kerbs.state() == engine::DatasetState::Insert;
    const qint64 editing = kerbs.rowId();
    kerbs.post();
    return inserting ? kerbs.lastInsertedRowId() : editing;
}

bool deleteKerbItem(engine::TableView& kerbs, const QString& group, const QString& description)
{
    GroupNarrowing narrowed(kerbs, group);
    kerbs.refresh();
    if (description.isEmpty() || !kerbs.locate(kDesc, description))
        return false;
    kerbs.deleteRecord();
    return true;
}

}  // namespace catalogue
