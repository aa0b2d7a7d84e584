#include "extras/LetteringStyles.h"

#include "data/Options.h"
#include "engine/Connection.h"
#include "engine/TableView.h"

namespace extras {

namespace {

const QString kDescription = QStringLiteral("Description");
const QString kIsDefault = QStringLiteral("IsDefault");
const QString kPrice = QStringLiteral("ExcVAT");

}  // namespace

qint64 LetteringStyles::add(const QString& description)
{
    m_styles.append();  // numbered and stored at once
    const qint64 id = m_styles.lastInsertedRowId();
    m_styles.gotoRowId(id);
    if (!m_styles.isEditing())
        m_styles.edit();
    m_styles.fieldByName(kDescription).setAsString(description);
    m_styles.post();
    m_styles.gotoRowId(id);
    return id;
}

void LetteringStyles::clearDefaults()
{
    const qint64 standingOn = m_styles.rowId();
    try {
        engine::Transaction transaction(m_styles.connection());
        for (int row = 0; row < m_styles.recordCount(); ++row) {
            m_styles.gotoRowId(m_styles.rowIdAt(row));
            if (!m_styles.fieldByName(kIsDefault).asBoolean())
                continue;
            m_styles.edit();
            m_styles.fieldByName(kIsDefault).setAsBoolean(false);
            m_styles.post();
        }
        transaction.commit();
    } catch (...) {
        m_styles.resyncAfterRollback();
        throw;
    }
    if (standingOn != 0)
        m_styles.gotoRowId(standingOn);
}

QString LetteringStyles::optionKey(const QString& description) const
{
    const int size = m_options.fieldByName(QStringLiteral("OptionName")).size();
    return size > 0 ? description.left(size) : description;
}

int LetteringStyles::mirrorToOptions()
{
    const int descriptionIndex = m_styles.fieldIndex(kDescription);
    const int priceIndex = m_styles.fieldIndex(kPrice);
    int made = 0;
    for (int row = 0; row < m_styles.recordCount(); ++row) {
        const QString key = optionKey(m_styles.valueAt(row, descriptionIndex).toString());
        if (key.isEmpty() || data::Options::read(m_options, key))
            continue;
        data::Options::write(m_options, key, engine::numberText(m_styles.valueAt(row, priceIndex).toDouble()));
        ++made;
    }
    return made;
}

}  // namespace extras
