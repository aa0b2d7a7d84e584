#include "data/Options.h"

#include "engine/DbError.h"

#include <QLocale>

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

double Options::readNumber(engine::TableView& options, const QString& key, double fallback)
{
    if (!read(options, key))
        return fallback;
    return readNumber(options, key);
}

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

}  // namespace data
