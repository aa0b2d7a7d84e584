/*
 * Reads and writes the workstation file as one line of text in the local 8-bit encoding. Every
 * function finds the file through path(), so an empty folder falls back to the working directory.
 */
#include "platform/WorkstationFile.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace platform {

QString WorkstationFile::path(const QString& folder)
{
    return QDir(folder.isEmpty() ? Paths::workingDir() : folder).filePath(QLatin1String(FileName));
}

bool WorkstationFile::exists(const QString& folder)
{
    return QFile::exists(path(folder));
}

std::optional<QString> WorkstationFile::readFirstLine(const QString& folder)
{
    QFile file(path(folder));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString line = QString::fromLocal8Bit(file.readLine());
    // Removes any run of trailing CR and LF characters, so a line saved with CRLF still gives just
    // "007".
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

QString WorkstationFile::padded(qint64 number)
{
    return QString::number(number).rightJustified(3, QLatin1Char('0'));
}

bool WorkstationFile::write(qint64 number, const QString& folder, QString* error)
{
    QSaveFile file(path(folder));
    const QByteArray line = padded(number).toLocal8Bit() + '\n';
    // The order of these checks matters: the write is tried only after open succeeds, and commit,
    // which replaces the old file, runs only after every byte was written.
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Text)
                    && file.write(line) == line.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace platform
