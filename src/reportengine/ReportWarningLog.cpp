/*
 * Records warnings that do not stop a run, once per distinct case. Each public call builds a
 * lowercase key and a readable message, and record appends the message only when the key is new.
 * takeNew hands out the part of the list not returned yet and moves a cursor past it.
 */
#include "reportengine/ReportWarningLog.h"

namespace reportengine {

bool ReportWarningLog::missingObject(const QString& templateName, const QString& objectName) {
    // Names are lowercased in the key, so "Logo" and "LOGO" in one template count as one warning.
    // The "object" and "dataset" prefixes keep the two kinds of warning apart.
    return record(QStringLiteral("object\n%1\n%2").arg(templateName.toLower(), objectName.toLower()),
                  QStringLiteral("Report template %1 has no object named %2; it is left out.").arg(templateName, objectName));
}

bool ReportWarningLog::missingDataset(const QString& templateName, const QString& datasetName) {
    return record(QStringLiteral("dataset\n%1\n%2").arg(templateName.toLower(), datasetName.toLower()),
                  QStringLiteral("Report template %1 has no dataset named %2; its filter is left out.").arg(templateName, datasetName));
}

QStringList ReportWarningLog::takeNew() {
    // m_taken counts the messages already handed out. For example, with 5 messages and m_taken 3,
    // this returns the last 2 and sets m_taken to 5.
    const QStringList fresh = m_all.mid(m_taken);
    m_taken = m_all.size();
    return fresh;
}

bool ReportWarningLog::record(const QString& key, const QString& message) {
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    m_all << message;
    return true;
}

}  // namespace reportengine
