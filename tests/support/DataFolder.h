#pragma once
// A data folder of its own for one test: a temporary working folder holding this
// workstation's TID.txt ("012"), and the alias on an empty database with every table.
// Going out of scope releases the alias and puts the working folder back.

#include <QString>
#include <QTemporaryDir>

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

}  // namespace testdb
