#include "tools/qvdata/Seed.h"

#include "data/Catalogue.h"
#include "data/Options.h"
#include "tools/qvdata/RowWriter.h"

#include <cmath>

namespace tools {

namespace {

using Row = QList<std::pair<QString, QVariant>>;

double money(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Whether the fixed rows of a table can be looked at: the table and the fields read exist.
bool readable(engine::Connection& c, const QString& tableFile, const QStringList& fields)
{
    const engine::TableDef& def = data::tableDef(tableFile);
    if (!c.hasTable(def))
        return false;
    const QStringList missing = c.missingFields(def);
    for (const QString& f : fields)
        if (missing.contains(f, Qt::CaseInsensitive))
            return false;
    return true;
}

// The first value of `field` in the rows where `where` holds, in the order rows were added.
QSqlQuery select(engine::Connection& c, const QString& tableFile, const QString& field, const QStringList& whereFields,
                 const QVariantList& whereValues)
{
    const engine::TableDef& def = data::tableDef(tableFile);
    const engine::SqlDialect& d = c.dialect();
    QStringList conditions;
    QVariantList binds;
    for (int i = 0; i < whereFields.size(); ++i) {
        const engine::FieldDef* f = def.field(whereFields[i]);
        conditions << d.column(f->name) + QStringLiteral(" = ?");
        binds << d.toDb(f->type, whereValues[i]);
    }
    return c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                      .arg(d.column(def.field(field)->name), d.table(def), conditions.join(QStringLiteral(" AND ")),
                           d.quote(QString::fromLatin1(engine::kRowIdColumn))),
                  binds);
}

void settingProblems(engine::Connection& c, QStringList& out)
{
    if (!readable(c, QStringLiteral("Options.db"), {QStringLiteral("OptionName"), QStringLiteral("OptionValue")}))
        return;
    for (const QString& key : {data::Options::VatRateKey, data::Options::FreeLettersKey}) {
        QSqlQuery q = select(c, QStringLiteral("Options.db"), QStringLiteral("OptionValue"), {QStringLiteral("OptionName")},
                             {key});
        if (!q.next()) {
            out << QStringLiteral("The setting %1 is missing from Options.db").arg(key);
            continue;
        }
        const QString text = q.value(0).toString();
        const std::optional<double> v = data::Options::toNumber(text);
        if (!v)
            out << QStringLiteral("The setting %1 in Options.db holds '%2', which is not a number").arg(key, text);
        else if (key == QLatin1String("FreeLetters") && *v < 1)
            out << QStringLiteral("The setting FreeLetters in Options.db is set to %1; it should be at least 1").arg(text);
    }
}

void stockProblems(engine::Connection& c, QStringList& out)
{
    if (!readable(c, QStringLiteral("Stock.DB"), {QStringLiteral("Description")}))
        return;
    for (const Seed::StockItem& item : Seed::fixedStockItems()) {
        const QString name = QString::fromLatin1(item.description);
        if (!select(c, QStringLiteral("Stock.DB"), QStringLiteral("Description"), {QStringLiteral("Description")}, {name})
                 .next())
            out << QStringLiteral("The stock item \"%1\" is missing from Stock.DB; orders cannot price it").arg(name);
    }
}

void letteringProblems(engine::Connection& c, QStringList& out)
{
    if (!readable(c, QStringLiteral("Letters.db"), {QStringLiteral("Description"), QStringLiteral("IsDefault")}))
        return;
    QSqlQuery q = select(c, QStringLiteral("Letters.db"), QStringLiteral("Description"), {QStringLiteral("IsDefault")},
                         {true});
    QStringList defaults;
    while (q.next())
        defaults << q.value(0).toString();
    if (defaults.isEmpty())
        out << QStringLiteral("No lettering style in Letters.db is marked as the default for new orders");
    else if (defaults.size() > 1)
        out << QStringLiteral("More than one lettering style in Letters.db is marked as the default: %1")
                   .arg(defaults.join(QStringLiteral(", ")));
}

void kerbProblems(engine::Connection& c, QStringList& out)
{
    if (!readable(c, QStringLiteral("Kerbs.db"), {QStringLiteral("Group"), QStringLiteral("Desc")}))
        return;
    for (const QString& group : Seed::kerbGroupsWithNone())
        if (!select(c, QStringLiteral("Kerbs.db"), QStringLiteral("Desc"), {QStringLiteral("Group"), QStringLiteral("Desc")},
                    {group, QStringLiteral("NONE")})
                 .next())
            out << QStringLiteral("The kerb price list Kerbs.db has no \"NONE\" row in the group \"%1\"").arg(group);
}

void footerProblems(engine::Connection& c, QStringList& out)
{
    if (!readable(c, QStringLiteral("TCs.db"), {QStringLiteral("Footer"), QStringLiteral("IsDefault")}))
        return;
    if (!select(c, QStringLiteral("TCs.db"), QStringLiteral("Footer"), {QStringLiteral("IsDefault")}, {true}).next())
        out << QStringLiteral("No footer in TCs.db is marked as the default for new orders");
}

}  // namespace

const QList<Seed::StockItem>& Seed::fixedStockItems()
{
    static const QList<StockItem> items = {
        {"NAMM Pinnings", 85.00},
        {"New Foundations", 150.00},
        {"Picture Frame", 45.00},
        {"Extra Flower Container", 35.00},
    };
    return items;
}

const QStringList& Seed::kerbGroupsWithNone()
{
    static const QStringList groups = {QStringLiteral("Kerb Sides"), QStringLiteral("Kerb Colour"),
                                       QStringLiteral("Footstone")};
    return groups;
}

QString Seed::footer()
{
    return QStringLiteral("Memorials remain our property until paid for in full.");
}

void Seed::write(engine::Connection& c)
{
    engine::Transaction t(c);
    RowWriter::insertRow(c, QStringLiteral("Options.db"),
                         Row{{QStringLiteral("OptionName"), data::Options::VatRateKey},
                             {QStringLiteral("OptionValue"), QString::number(VatRate)}});
    RowWriter::insertRow(c, QStringLiteral("Options.db"),
                         Row{{QStringLiteral("OptionName"), data::Options::FreeLettersKey},
                             {QStringLiteral("OptionValue"), QString::number(FreeLetters)}});

    // The fixed extras are accessories, priced like any stock item the stock card makes.
    for (const StockItem& item : fixedStockItems()) {
        const double net = item.priceExcVat;
        RowWriter::insertRow(c, QStringLiteral("Stock.DB"),
                             Row{{QStringLiteral("Description"), QString::fromLatin1(item.description)},
                                 {QStringLiteral("PriceExcVat"), net},
                                 {QStringLiteral("Vatrate"), VatRate},
                                 {QStringLiteral("PriceIncVAT"), money(net * (1 + VatRate / 100))},
                                 {QStringLiteral("Stock"), 0},
                                 {QStringLiteral("CostExcVat"), 0.0},
                                 {QStringLiteral("CostVaterate"), VatRate},
                                 {QStringLiteral("CostIncVat"), 0.0},
                                 {QStringLiteral("Active"), true},
                                 {QStringLiteral("IsStone"), false},
                                 {QStringLiteral("IsSundry"), false},
                                 {QStringLiteral("Selected"), false},
                                 {QStringLiteral("ReorderLvl"), 0},
                                 {QStringLiteral("Reorder"), false}});
    }

    RowWriter::insertRow(c, QStringLiteral("Letters.db"),
                         Row{{QStringLiteral("Index"), 1},
                             {QStringLiteral("Description"), QString::fromLatin1(LetteringStyle)},
                             {QStringLiteral("ExcVAT"), LetterPrice},
                             {QStringLiteral("IsDefault"), true}});

    for (const QString& group : kerbGroupsWithNone())
        RowWriter::insertRow(c, QStringLiteral("Kerbs.db"),
                             Row{{QStringLiteral("Index"), 1},
                                 {QStringLiteral("Group"), group},
                                 {QStringLiteral("Desc"), QStringLiteral("NONE")},
                                 {QStringLiteral("ExcVat"), 0.0},
                                 {QStringLiteral("VAT"), 0.0},
                                 {QStringLiteral("IncVat"), 0.0}});

    RowWriter::insertRow(c, QStringLiteral("TCs.db"),
                         Row{{QStringLiteral("Footer"), footer()},
                             {QStringLiteral("IsDefault"), true},
                             {QStringLiteral("IndexKey"), 1}});
    t.commit();
}

QStringList Seed::problems(engine::Connection& c)
{
    QStringList out;
    settingProblems(c, out);
    stockProblems(c, out);
    letteringProblems(c, out);
    kerbProblems(c, out);
    footerProblems(c, out);
    return out;
}

}  // namespace tools
