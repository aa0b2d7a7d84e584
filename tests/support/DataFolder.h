#pragma once
// A data folder of its own for one test: a temporary working folder holding this
// workstation's TID.txt ("012"), and the alias on an empty database with every table.
// Going out of scope releases the alias and puts the working folder back.

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace testdb {

class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

// A row written straight into a table of the current database, without the program's
// new-record defaults; answers its row id.
qint64 writeRow(const QString& table, const QVariantMap& values);
// A field of a row as stored, or an invalid value when there is no such row.
QVariant storedValue(const QString& table, qint64 rowId, const QString& field);

}  // namespace testdb
