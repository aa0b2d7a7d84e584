/*
 * Reads and writes settings by locating the row whose OptionName matches and using its
 * OptionValue, which moves the options view's current row. Numbers are parsed with the user's
 * locale first and the C locale second. The administrator PIN is kept only as a salted, truncated
 * SHA-256 text; the first check on a database without one writes the default PIN's hash.
 */
#include "data/Options.h"

#include "engine/DbError.h"
#include "engine/Schema.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRandomGenerator>

namespace data {

namespace {

const QString kName = QStringLiteral("OptionName");
const QString kValue = QStringLiteral("OptionValue");

}  // namespace

std::optional<QString> Options::read(engine::TableView& options, const QString& key)
{
    if (!options.locate(kName, key))
        return std::nullopt;
    return options.fieldByName(kValue).asString();
}

// The text is trimmed first, so surrounding spaces do not spoil a number. The C locale is tried
// only when the user's locale fails to read the text.
std::optional<double> Options::toNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double Options::readNumber(engine::TableView& options, const QString& key)
{
    const std::optional<QString> text = read(options, key);
    if (!text)
        throw engine::DbError(QStringLiteral("The setting %1 is missing from Options.db").arg(key));
    const std::optional<double> v = toNumber(*text);
    if (!v)
        throw engine::DbError(QStringLiteral("The setting %1 holds '%2', which is not a number").arg(key, *text));
    return *v;
}

// Reads the setting once to see whether it exists, then again through the throwing overload, which
// converts it or throws.
double Options::readNumber(engine::TableView& options, const QString& key, double fallback)
{
    if (!read(options, key))
        return fallback;
    return readNumber(options, key);
}

QString Options::letteringFontKey(const QString& style)
{
    return engine::cutToSize(QStringLiteral("Font ") + style.trimmed(), 20);
}

// locate leaves the view on the matching row, so edit changes that row. Otherwise a new row is
// appended with the key, and one post stores both the name and the value.
void Options::write(engine::TableView& options, const QString& key, const QString& value)
{
    if (options.locate(kName, key)) {
        options.edit();
    } else {
        options.append();
        options.fieldByName(kName).setAsString(key);
    }
    options.fieldByName(kValue).setAsString(value);
    options.post();
}

namespace {

// Six bytes of salt and eight of SHA-256 fill the twenty characters of an option value
// (8 + 1 + 11 in base64 without padding). A four-digit PIN is no stronger for a longer
// hash; the salt keeps two databases with the same PIN from showing the same text.
constexpr int kSaltBytes = 6;
constexpr int kHashBytes = 8;
const auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

QByteArray newSalt()
{
    // Each of the six bytes is drawn from the system generator over the full range 0 to 255.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : salt)
        c = char(random->bounded(256));
    return salt;
}

}  // namespace

QString Options::adminPinHash(const QByteArray& salt, const QString& pin)
{
    // The salt bytes come before the UTF-8 PIN in the hashed input, and only the first eight bytes
    // of the digest are kept.
    const QByteArray hash = QCryptographicHash::hash(salt + pin.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(salt.toBase64(kBase64)) + QLatin1Char('$')
           + QString::fromLatin1(hash.left(kHashBytes).toBase64(kBase64));
}

void Options::setAdminPin(engine::TableView& options, const QString& pin)
{
    // A fresh salt is drawn on every call, so setting the same PIN twice stores different text.
    write(options, QString::fromLatin1(AdminPinKey), adminPinHash(newSalt(), pin));
}

bool Options::adminPinMatches(engine::TableView& options, const QString& pin)
{
    const QString key = QString::fromLatin1(AdminPinKey);
    std::optional<QString> stored = read(options, key);
    // A check on a database without the key writes the default PIN's hash into the options view
    // and reads it back, so that PIN matches from then on until it is changed.
    if (!stored) {
        setAdminPin(options, QString::fromLatin1(DefaultAdminPin));
        stored = read(options, key);
    }
    // A missing "$" gives -1 and a leading "$" gives 0, which would mean an empty salt; both are
    // refused.
    const qsizetype dollar = stored ? stored->indexOf(QLatin1Char('$')) : -1;
    if (dollar <= 0)
        return false;  // an unreadable setting lets nobody in
    // The salt is decoded from the text before "$" and the whole stored text is rebuilt from it
    // and the typed PIN, so the salt part and the hash part must both come out equal.
    const QByteArray salt = QByteArray::fromBase64(stored->left(dollar).toLatin1(), kBase64);
    return adminPinHash(salt, pin) == *stored;
}

}  // namespace data
