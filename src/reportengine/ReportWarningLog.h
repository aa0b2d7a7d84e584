#pragma once
// Faults of a template that do not stop a run, such as an object the program sets but the
// template lacks. Each (template, name) pair is reported once for the life of the log, so a
// faulty template does not repeat the same complaint on every run.

#include <QSet>
#include <QString>
#include <QStringList>

namespace reportengine {

class ReportWarningLog {
public:
    // Records that the template has no object of that name; true when this is news.
    bool missingObject(const QString& templateName, const QString& objectName);
    bool missingDataset(const QString& templateName, const QString& datasetName);

    // Every warning so far, oldest first.
    const QStringList& all() const { return m_all; }
    // Warnings not yet taken.
    QStringList takeNew();

private:
    bool record(const QString& key, const QString& message);

    QSet<QString> m_seen;
    QStringList m_all;
    qsizetype m_taken = 0;
};

}  // namespace reportengine
