#include "catalogue/CatalogueEditing.h"

#include "data/dmCat.h"
#include "engine/Connection.h"
#include "engine/Filter.h"
#include "engine/TableView.h"

#include <QStringList>

#include <cmath>
#include <memory>

namespace catalogue {

namespace {

const QString kColour = QStringLiteral("Colour");
const QString kQvk = QStringLiteral("QVK");
const QString kSize = QStringLiteral("Size");

// A view of its own over the same table as `like`, so that looking a row up or writing it
// never moves the cursor of a list a window shows.
std::unique_ptr<engine::TableView> ownView(const engine::TableView& like, const QString& filter = {})
{
    auto v = std::make_unique<engine::TableView>(like.sharedConnection(), like.table());
    v->setObjectName(like.objectName());
    if (!filter.isEmpty()) {
        v->setFilter(filter);
        v->setFiltered(true);
    }
    v->open();
    return v;
}

QString nbsp6()
{
    return QString(6, QChar(0x00A0));
}

QString field(const QString& stem, const char* part)
{
    return stem + QLatin1String(part);
}

Triple readTriple(const engine::TableView& v, const QString& stem, const char* net, const char* vat,
                  const char* gross)
{
    return {v.fieldByName(field(stem, net)).asFloat(), v.fieldByName(field(stem, vat)).asFloat(),
            v.fieldByName(field(stem, gross)).asFloat()};
}

void writeTriple(engine::TableView& v, const QString& stem, const char* net, const char* vat, const char* gross,
                 const Triple& t)
{
    v.setValue(field(stem, net), t.net);
    v.setValue(field(stem, vat), t.vat);
    v.setValue(field(stem, gross), t.gross);
}

// Runs `work` in one transaction; on failure the views it wrote through are read again and
// the error goes on to the caller.
template <typename Work>
void inTransaction(engine::Connection& connection, std::initializer_list<engine::TableView*> views, Work work)
{
    try {
        engine::Transaction transaction(connection);
        work();
        transaction.commit();
    } catch (...) {
        for (engine::TableView* v : views)
            v->resyncAfterRollback();
        throw;
    }
}

void refreshAll(std::initializer_list<engine::TableView*> views)
{
    for (engine::TableView* v : views)
        if (v && v->isActive())
            v->refresh();
}

}  // namespace

// ---------------------------------------------------------------- colours

QString colourGroupStem(int group)
{
    return group == kVaseGroup ? QStringLiteral("Vase") : QStringLiteral("T%1").arg(group + 1);
}

QString colourGroupName(int group)
{
    return group == kVaseGroup ? QStringLiteral("Vase") : QStringLiteral("Tier %1").arg(group + 1);
}

QString colourName(const QString& typed)
{
    return typed.trimmed().toUpper();
}

bool colourExists(const QString& name)
{
    if (name.isEmpty())
        return false;
    auto v = ownView(*data::CatDM->QVKColourTable);
    return v->locate(kColour, name, engine::LocateOption::CaseInsensitive);
}

QString duplicateColourNotice(const QString& name)
{
    return QStringLiteral("\n") + nbsp6() + QStringLiteral("The colour ") + name + QStringLiteral(" already exsists.")
           + nbsp6();
}

std::optional<std::array<Triple, kColourGroups>> readColour(const QString& name)
{
    auto v = ownView(*data::CatDM->QVKColourTable);
    if (name.isEmpty() || !v->locate(kColour, name, engine::LocateOption::CaseInsensitive))
        return std::nullopt;
    std::array<Triple, kColourGroups> prices;
    for (int g = 0; g < kColourGroups; ++g)
        prices[size_t(g)] = readTriple(*v, colourGroupStem(g), "ExcVat", "Vat", "IncVat");
    return prices;
}

bool storeColour(const QString& name, bool creating, const ColourPrices& prices)
{
    if (name.isEmpty())
        return false;
    data::TCatDM& cat = *data::CatDM;
    auto v = ownView(*cat.QVKColourTable);
    const bool found = v->locate(kColour, name, engine::LocateOption::CaseInsensitive);
    // A new colour never takes the name of another: orders, models and vases name colours.
    if (creating == found)
        return false;
    if (creating) {
        v->append();
        if (!v->isEditing())
            v->edit();
        v->setValue(kColour, name);
        for (int g = 0; g < kColourGroups; ++g)
            writeTriple(*v, colourGroupStem(g), "ExcVat", "Vat", "IncVat",
                        prices[size_t(g)].value_or(Triple{}));
    } else {
        v->edit();
        for (int g = 0; g < kColourGroups; ++g)
            if (prices[size_t(g)])
                writeTriple(*v, colourGroupStem(g), "ExcVat", "Vat", "IncVat", *prices[size_t(g)]);
    }
    v->post();
    refreshAll({cat.QVKColourTable, cat.ColourLookupTable, cat.ColourCopyTable});
    return true;
}

// ---------------------------------------------------------------- sizes

QChar sizeOption(SizeKind kind)
{
    return kind == SizeKind::Head ? QLatin1Char('H') : QLatin1Char('B');
}

QString sizeCaption(SizeKind kind, const QString& code, bool creating, bool vase)
{
    QString caption = creating ? QStringLiteral("New ") : QStringLiteral("Edit ");
    if (!creating && vase)
        caption += QStringLiteral("Vase ");
    if (kind == SizeKind::Base)
        return caption + QStringLiteral("Base Size for QVK-") + code;
    if (vase)
        return caption + QStringLiteral("Size for QVK -");
    return caption + QStringLiteral("Head Size for QVK-") + code;
}

QString duplicateSizeNotice(const QString& name, const QString& code)
{
    return QStringLiteral("\n") + nbsp6() + QStringLiteral("The size ") + name + QStringLiteral(" for ") + code
           + QStringLiteral(" already exsists.") + nbsp6();
}

int sizeCount(const QString& code, SizeKind kind)
{
    return ownView(*data::CatDM->QVKSizeTable, sizeFilter(code, sizeOption(kind)))->recordCount();
}

bool sizeExists(const QString& code, SizeKind kind, const QString& name)
{
    return ownView(*data::CatDM->QVKSizeTable, sizeFilter(code, sizeOption(kind)))->locate(kSize, name);
}

std::optional<SizePrices> readSize(const QString& code, SizeKind kind, const QString& name)
{
    auto v = ownView(*data::CatDM->QVKSizeTable, sizeFilter(code, sizeOption(kind)));
    if (!v->locate(kSize, name))
        return std::nullopt;
    SizePrices p;
    p.prices = readTriple(*v, QString(), "ExcVat", "VAT", "IncVAT");
    p.tier = int(std::lround(v->fieldByName(QStringLiteral("ColourTeir")).asFloat()));
    return p;
}

bool storeSize(const SizeChoice& c)
{
    if (c.name.isEmpty() || c.code.isEmpty())
        return false;
    data::TCatDM& cat = *data::CatDM;
    const QChar option = sizeOption(c.kind);
    auto sizes = ownView(*cat.QVKSizeTable, sizeFilter(c.code, option));
    auto models = ownView(*cat.QVKTable, cat.QVKTable->filter());
    inTransaction(cat.QVKSizeTable->connection(), {sizes.get(), models.get()}, [&] {
        if (sizes->locate(kSize, c.name)) {
            sizes->edit();
        } else {
            const int allRows = ownView(*cat.QVKSizeTable)->recordCount();
            sizes->append();
            if (!sizes->isEditing())
                sizes->edit();
            sizes->setValue(kSize, c.name);
            sizes->setValue(QStringLiteral("Option"), QString(option));
            sizes->setValue(QStringLiteral("Index"), allRows + 1);
        }
        sizes->setValue(kQvk, c.code);
        writeTriple(*sizes, QString(), "ExcVat", "VAT", "IncVAT", c.prices.prices);
        const int tier = c.kind == SizeKind::Head && c.prices.tier >= 1 && c.prices.tier <= 6 ? c.prices.tier : 0;
        sizes->setValue(QStringLiteral("ColourTeir"), tier);
        sizes->post();
        // Only headstone models keep a default size here; a vase's is set on its own page.
        if (c.makeDefault && models->locate(kQvk, c.code)) {
            models->edit();
            models->setValue(c.kind == SizeKind::Head ? QStringLiteral("DefaultHead") : QStringLiteral("DefaultBase"),
                             c.name);
            models->post();
        }
    });
    refreshAll({cat.QVKSizeTable, cat.HeadSizesTable, cat.BaseSizeTable, cat.QVKTable, cat.AllQVKTable});
    return true;
}

// ---------------------------------------------------------------- borrowing sizes

QString sameCodeRefusal()
{
    return QStringLiteral("You Can Not Borrow Into the same Code you are borrowinf from");
}

BorrowResult borrowSizes(const BorrowChoice& c)
{
    BorrowResult result;
    if (c.source.isEmpty() || c.target.isEmpty() || c.source == c.target)
        return result;
    data::TCatDM& cat = *data::CatDM;
    auto all = ownView(*cat.QVKSizeTable);
    auto models = ownView(*cat.AllQVKTable);
    inTransaction(cat.QVKSizeTable->connection(), {all.get(), models.get()}, [&] {
        const QStringList copied = {kSize, QStringLiteral("Cost"), QStringLiteral("ExcVat"), QStringLiteral("VAT"),
                                    QStringLiteral("IncVAT"), QStringLiteral("ColourTeir")};
        for (const SizeKind kind : {SizeKind::Head, SizeKind::Base}) {
            if (!(kind == SizeKind::Head ? c.heads : c.bases))
                continue;
            const QChar option = sizeOption(kind);
            // Sizes are only borrowed into a model that has none of that kind.
            if (ownView(*cat.QVKSizeTable, sizeFilter(c.target, option))->recordCount() > 0)
                continue;
            auto source = ownView(*cat.QVKSizeTable, sizeFilter(c.source, option));
            for (source->first(); !source->eof(); source->next()) {
                const int index = all->recordCount() + 1;
                all->append();
                if (!all->isEditing())
                    all->edit();
                all->setValue(QStringLiteral("Index"), index);
                all->setValue(kQvk, c.target);
                all->setValue(QStringLiteral("Option"), QString(option));
                for (const QString& f : copied)
                    all->setValue(f, source->value(f));
                all->post();
                ++result.sizesAdded;
            }
        }
        // The source's defaults go into the target, and only a size the target now has.
        if (!(c.defaultHead || c.defaultBase || c.defaultColour) || !models->locate(kQvk, c.source))
            return;
        const QString head = models->fieldByName(QStringLiteral("DefaultHead")).asString();
        const QString base = models->fieldByName(QStringLiteral("DefaultBase")).asString();
        const QString colour = models->fieldByName(QStringLiteral("DefaultColour")).asString();
        if (!models->locate(kQvk, c.target))
            return;
        const auto targetHas = [&](SizeKind kind, const QString& name) {
            return ownView(*cat.QVKSizeTable, sizeFilter(c.target, sizeOption(kind)))->locate(kSize, name);
        };
        models->edit();
        if (c.defaultHead && !head.isEmpty()) {
            if (targetHas(SizeKind::Head, head)) {
                models->setValue(QStringLiteral("DefaultHead"), head);
                result.defaultsWritten = true;
            } else {
                result.defaultsSkipped << head;
            }
        }
        if (c.defaultBase && !base.isEmpty()) {
            if (targetHas(SizeKind::Base, base)) {
                models->setValue(QStringLiteral("DefaultBase"), base);
                result.defaultsWritten = true;
            } else {
                result.defaultsSkipped << base;
            }
        }
        if (c.defaultColour && !colour.isEmpty()) {
            models->setValue(QStringLiteral("DefaultColour"), colour);
            result.defaultsWritten = true;
        }
        if (models->isModified())
            models->post();
        else
            models->cancel();
    });
    refreshAll({cat.QVKSizeTable, cat.HeadSizesTable, cat.BaseSizeTable, cat.QVKTable, cat.AllQVKTable});
    return result;
}

}  // namespace catalogue
