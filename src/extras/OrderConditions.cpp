#include "extras/OrderConditions.h"

#include "engine/TableView.h"

namespace extras {

namespace {

const QString kFooter = QStringLiteral("Footer");
const QString kIsDefault = QStringLiteral("IsDefault");

}  // namespace

QString OrderConditions::storedForm(const QString& text) const
{
    const int size = m_conditions.fieldByName(kFooter).size();
    return size > 0 ? text.left(size) : text;
}

bool OrderConditions::isTaken(const QString& text, qint64 except) const
{
    const QString stored = storedForm(text);
    const int footer = m_conditions.fieldIndex(kFooter);
    for (int row = 0; row < m_conditions.recordCount(); ++row)
        if (m_conditions.rowIdAt(row) != except && m_conditions.valueAt(row, footer).toString() == stored)
            return true;
    return false;
}

OrderConditions::Outcome OrderConditions::add(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Outcome::Blank;
    if (isTaken(text))
        return Outcome::Duplicate;
    m_conditions.append();  // numbered and stored at once
    const qint64 id = m_conditions.lastInsertedRowId();
    m_conditions.gotoRowId(id);
    if (!m_conditions.isEditing())
        m_conditions.edit();
    m_conditions.fieldByName(kFooter).setAsString(text);
    m_conditions.post();
    m_conditions.gotoRowId(id);
    return Outcome::Stored;
}

OrderConditions::Outcome OrderConditions::change(qint64 rowId, const QString& text)
{
    if (text.trimmed().isEmpty())
        return Outcome::Blank;
    if (isTaken(text, rowId))
        return Outcome::Duplicate;
    if (!m_conditions.gotoRowId(rowId))
        return Outcome::Blank;
    m_conditions.edit();
    m_conditions.fieldByName(kFooter).setAsString(text);
    m_conditions.post();
    return Outcome::Stored;
}

void OrderConditions::makeDefault(qint64 rowId)
{
    try {
        engine::Transaction transaction(m_conditions.connection());
        for (int row = 0; row < m_conditions.recordCount(); ++row) {
            const qint64 id = m_conditions.rowIdAt(row);
            m_conditions.gotoRowId(id);
            const bool wanted = id == rowId;
            engine::Field& isDefault = m_conditions.fieldByName(kIsDefault);
            if (isDefault.asBoolean() == wanted && !isDefault.isNull())
                continue;
            m_conditions.edit();
            isDefault.setAsBoolean(wanted);
            m_conditions.post();
        }
        transaction.commit();
    } catch (...) {
        m_conditions.resyncAfterRollback();
        throw;
    }
    m_conditions.gotoRowId(rowId);
}

QString OrderConditions::blankMessage()
{
    return QStringLiteral("Condition left blank, nothing has been stored.");
}

QString OrderConditions::duplicateMessage(const QString& text)
{
    return text + QStringLiteral(" is already in the Conditions table.");
}

}  // namespace extras
