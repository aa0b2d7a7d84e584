#include "catalogue/CatalogueOrder.h"

#include "engine/Filter.h"
#include "engine/TableView.h"
#include "extras/OrderExtras.h"

#include <cmath>

namespace catalogue {

namespace {

qint64 pennies(double value)
{
    return std::llround(value * 100.0);
}

void setTriple(engine::TableView& h, const char* net, const char* vat, const char* gross, const Triple& t)
{
    h.setValue(QLatin1String(net), t.net);
    h.setValue(QLatin1String(vat), t.vat);
    h.setValue(QLatin1String(gross), t.gross);
}

}  // namespace

ui::PriceGroup::Rules priceGroupRules()
{
    ui::PriceGroup::Rules r;
    r.net = ui::PriceGroup::OnLeave;
    r.gross = ui::PriceGroup::OnChange;
    return r;
}

QString padModelCode(const QString& code)
{
    const QString trimmed = code.trimmed();
    return trimmed.size() >= 3 ? trimmed : trimmed.rightJustified(3, QLatin1Char('0'));
}

QString sizeFilter(const QString& code, QChar option)
{
    return QStringLiteral("(QVK = %1) AND (Option = '%2')").arg(engine::quoteFilterValue(code), QString(option));
}

int headSizeTier(int colourTeir)
{
    return colourTeir == 0 ? 1 : colourTeir;
}

int colourTierOf(std::optional<double> net, const std::array<double, 6>& tierNets)
{
    if (!net)
        return 0;
    int tier = -1;
    for (int n = 0; n < 6; ++n)
        if (pennies(tierNets[size_t(n)]) == pennies(*net))
            tier = n + 1;
    return tier;
}

Triple CatalogueChoice::total() const
{
    Triple t;
    for (const Triple* p : {&modelPrice, &colourPrice, &headPrice, &basePrice}) {
        t.net += p->net;
        t.vat += p->vat;
        t.gross += p->gross;
    }
    // Sums of prices in pennies: keep them exact to the penny.
    t.net = double(pennies(t.net)) / 100.0;
    t.vat = double(pennies(t.vat)) / 100.0;
    t.gross = double(pennies(t.gross)) / 100.0;
    return t;
}

bool storeChoice(const extras::CurrentOrder& order, const CatalogueChoice& c)
{
    return order.write([&](engine::TableView& h) {
        h.setValue(QStringLiteral("QVK"), c.model);
        h.setValue(QStringLiteral("QVKColour"), c.colour);
        h.setValue(QStringLiteral("QVKHeadSize"), c.headSize);
        h.setValue(QStringLiteral("QVKBaseSize"), c.baseSize);
        setTriple(h, "QVKPriceExcVAT", "QVKPriceVAT", "QVKPriceIncVAT", c.modelPrice);
        setTriple(h, "QVKColourExcVat", "QVKColourVat", "QVKColourIncVat", c.colourPrice);
        setTriple(h, "QVKHeadExcVat", "QVKHeadVat", "QVKHeadIncVat", c.headPrice);
        setTriple(h, "QVKBaseExcVat", "QVKBaseVat", "QVKBaseIncVat", c.basePrice);
        setTriple(h, "QVKTotalExcVat", "QVKTotalVat", "QVKTotalIncVat", c.total());
        h.setValue(QStringLiteral("QVKColourTier"), c.colourTier);
    });
}

bool removeModel(const extras::CurrentOrder& order)
{
    return order.write([](engine::TableView& h) {
        h.setValue(QStringLiteral("QVK"), kNoModel);
        h.setValue(QStringLiteral("QVKColour"), QString());
        h.setValue(QStringLiteral("QVKHeadSize"), QString());
        h.setValue(QStringLiteral("QVKBaseSize"), QString());
        const Triple zero;
        setTriple(h, "QVKPriceExcVAT", "QVKPriceVAT", "QVKPriceIncVAT", zero);
        setTriple(h, "QVKColourExcVat", "QVKColourVat", "QVKColourIncVat", zero);
        setTriple(h, "QVKHeadExcVat", "QVKHeadVat", "QVKHeadIncVat", zero);
        setTriple(h, "QVKBaseExcVat", "QVKBaseVat", "QVKBaseIncVat", zero);
        setTriple(h, "QVKTotalExcVat", "QVKTotalVat", "QVKTotalIncVat", zero);
    });
}

}  // namespace catalogue
