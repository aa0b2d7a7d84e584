#include "extras/JobPictures.h"

#include "engine/TableView.h"
#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace extras {

namespace {

const QString kSourceKey = QStringLiteral("Pictures/SourceFolder");

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

}  // namespace

QStringList jpegFiles(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    // Cameras write ".JPG": the pattern matches in any letter case on every system.
    dir.setNameFilters({QStringLiteral("*.jpg")});
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList out;
    for (const QFileInfo& f : dir.entryInfoList())
        if (f.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
            out << f.fileName();
    return out;
}

QString pictureSourceFolder()
{
    QSettings settings(platform::Paths::settingsFile(), QSettings::IniFormat);
    return settings.value(kSourceKey).toString();
}

void setPictureSourceFolder(const QString& folder)
{
    QSettings settings(platform::Paths::settingsFile(), QSettings::IniFormat);
    if (settings.value(kSourceKey).toString() != folder)
        settings.setValue(kSourceKey, folder);
}

QString storeNameFor(const QString& orderNo, const QString& sourceName, const QString& store)
{
    QString stem = orderNo;
    stem.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    const QString suffix = QFileInfo(sourceName).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // Taken names compare without letter case: the store may sit on a server that ignores it.
    QDir dir(store);
    dir.setNameFilters({stem + QStringLiteral("_*")});
    QSet<QString> taken;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        taken.insert(name.toLower());
    for (int n = 1;; ++n) {
        const QString name = stem + QLatin1Char('_') + QString::number(n) + extension;
        if (!taken.contains(name.toLower()))
            return name;
    }
}

QString bareFileName(const QString& stored)
{
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

QString storedPicturePath(const QString& stored)
{
    const QString name = bareFileName(stored);
    return name.isEmpty() ? QString() : QDir(platform::Paths::picturesFolder()).filePath(name);
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (!fa.isFile() || !fb.isFile() || fa.size() != fb.size())
        return false;
    return digest(a) == digest(b);
}

void renumberPictures(engine::TableView& pictures)
{
    const qint64 at = pictures.rowId();
    int index = 0;
    for (pictures.first(); !pictures.eof(); pictures.next()) {
        ++index;
        if (pictures.fieldByName(QStringLiteral("Index")).asInteger() == index)
            continue;
        pictures.edit();
        pictures.fieldByName(QStringLiteral("Index")).setAsInteger(index);
        pictures.post();
    }
    pictures.gotoRowId(at);
}

}  // namespace extras
