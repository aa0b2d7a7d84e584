// The demo workshop's price lists, places, stock and catalogue, written through the data
// modules' views so their new-record handlers number and default the rows.

#include "data/Numbering.h"
#include "data/Options.h"
#include "data/dmCat.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "tools/qvdata/DemoParts.h"
#include "tools/qvdata/Seed.h"

namespace tools::demo {

namespace {

using engine::TableView;

// Prices a net amount at a VAT rate given in percent. The gross is rounded to the penny first, and
// the VAT is gross minus net, so net plus VAT always equals the stored gross. For 16.50 at 20%:
// inc = money(19.80) = 19.80 and vat = money(3.30) = 3.30.
Priced priced(const QString& name, double net, double rate)
{
    const double inc = money(net * (1 + rate * 0.01));
    return {name, net, money(inc - net), inc};
}

// Looks the field up by its Latin-1 name on the view's current row and stores the value there. The
// row must already be in edit or insert state, which appendRow leaves it in.
void set(TableView& v, const char* field, const QVariant& value)
{
    v.fieldByName(QString::fromLatin1(field)).setValue(value);
}

// Writes three priced settings, each as net, VAT and gross. The head and kerb prices are also kept
// in lists for order pricing; the storage price goes only to the settings.
void writeOptions(PriceLists& lists)
{
    engine::TableView& o = *data::OrderDM->OptionsTable;
    // Shadows the numeric money helper with one that formats text with exactly two decimals,
    // because the settings are stored as strings: 19 becomes "19.00".
    const auto money = [](double v) { return QString::number(v, 'f', 2); };
    // Needs lists.vatRate to be read already. At 20%, a net of 95 gives 19.00 VAT and 114.00
    // gross.
    lists.rnrHead = priced(QString(), 95, lists.vatRate);
    lists.rnrKerb = priced(QString(), 120, lists.vatRate);
    const Priced storage = priced(QString(), 40, lists.vatRate);
    const std::pair<const char*, QString> values[] = {
        {"HeadExcVat", money(lists.rnrHead.exc)}, {"HeadVat", money(lists.rnrHead.vat)},
        {"HeadIncVat", money(lists.rnrHead.inc)}, {"RRExcVat", money(lists.rnrKerb.exc)},
        {"RRVAT", money(lists.rnrKerb.vat)},      {"RRIncVat", money(lists.rnrKerb.inc)},
        {"StorageExcVat", money(storage.exc)},    {"StorageVAT", money(storage.vat)},
        {"StorageIncVat", money(storage.inc)},
    };
    for (const auto& [key, value] : values)
        data::Options::write(o, QString::fromLatin1(key), value);
}

// Writes the burial places and copies each one into lists.places with its fee, abbreviation and
// flags, so orders can be priced without reading the table back.
void writePlaces(PriceLists& lists)
{
    struct P {
        const char* name;
        const char* abbreviation;
        double cemeteryFee;
        double visitFee;
        const char* form;
        bool jewish;
    };
    const P places[] = {
        {"STONEY ROYD CEMETERY", "STONEYRD", 145, 25, "MBS", false},
        {"LISTER LANE CEMETERY", "LISTERLN", 120, 25, "MBS", false},
        {"EDGERTON CEMETERY", "EDGERTON", 165, 30, "MBS", false},
        {"SCHOLEMOOR CEMETERY", "SCHOLEMR", 150, 30, "COL", false},
        {"UNDERCLIFFE CEMETERY", "UNDRCLIF", 150, 30, "COL", false},
        {"LAWNSWOOD CEMETERY", "LAWNSWD", 210, 35, "COL", false},
        {"WAKEFIELD CEMETERY", "WAKEFLD", 175, 35, "COL", false},
        {"DEWSBURY CEMETERY", "DEWSBURY", 160, 30, "MBS", false},
        {"BRIGHOUSE CEMETERY", "BRIGHSE", 140, 25, "MBS", false},
        {"UTLEY CEMETERY", "UTLEY", 130, 30, "STX", false},
        {"NAB WOOD CEMETERY", "NABWOOD", 155, 30, "STX", false},
        {"PARK WOOD CREMATORIUM", "PARKWOOD", 75, 25, "NIL", false},
        {"CROSS STONE CHURCHYARD", "XSTONE", 95, 25, "NIL", false},
        {"ST MARY'S CHURCHYARD, ELLAND", "STMARYS", 85, 20, "NIL", false},
        {"ST PETER'S CHURCHYARD, HARTSHEAD", "STPETERS", 90, 20, "NIL", false},
        {"HOLY TRINITY CHURCHYARD, HOLMFIRTH", "HOLYTRIN", 90, 25, "NIL", false},
        {"GILDERSOME JEWISH CEMETERY", "GILDJEW", 180, 35, "COL", true},
        {"BRADFORD JEWISH CEMETERY", "BFDJEW", 170, 30, "COL", true},
    };
    TableView& v = *data::OrderDM->LocationsTable;
    // PlaceId is numbered here in table order, not by the view, so the 18 places get ids 1 to 18.
    int id = 0;
    for (const P& p : places) {
        appendRow(v);
        set(v, "PlaceName", QString::fromLatin1(p.name));
        set(v, "CemFee", p.cemeteryFee);
        set(v, "PlaceId", ++id);
        set(v, "AttFee", p.visitFee);
        set(v, "FormLoc", QString::fromLatin1(p.form));
        set(v, "PlaceAbv", QString::fromLatin1(p.abbreviation));
        set(v, "isJewish", p.jewish);
        v.post();
        // The crematorium flag is not stored in the table; it comes from the name, and of these
        // places only PARK WOOD CREMATORIUM gets it. The visit fee and form code go only to the
        // table.
        lists.places << Place{QString::fromLatin1(p.name), QString::fromLatin1(p.abbreviation), p.cemeteryFee, p.jewish,
                              QByteArray(p.name).contains("CREMATORIUM")};
    }
}

// Writes the stone groups, the stones and the accessories. Each row gets a random stock level and
// reorder level from the seeded generator. Afterwards four fixed extras are read back by their
// description.
void writeStock(Random& random, PriceLists& lists)
{
    struct S {
        const char* description;
        const char* group;
        double price;
        bool active;
    };
    const S stones[] = {
        {"INDIAN BLACK GRANITE OGEE HEADSTONE 30X20", "Granite", 895, true},
        {"INDIAN BLACK GRANITE HEART HEADSTONE 24X24", "Granite", 945, true},
        {"INDIAN BLACK GRANITE OPEN BOOK MEMORIAL", "Granite", 695, true},
        {"BAHAMA BLUE GRANITE HEADSTONE 30X20", "Granite", 1095, true},
        {"RUBY RED GRANITE HEADSTONE 30X20", "Granite", 1045, true},
        {"EMERALD PEARL GRANITE HEADSTONE 30X20", "Granite", 1195, true},
        {"DARK GREY GRANITE OGEE HEADSTONE 30X24", "Granite", 975, true},
        {"GREY GRANITE TEDDY BEAR CHILD'S MEMORIAL", "Granite", 725, true},
        {"BLACK GRANITE CREMATION TABLET 18X12", "Granite", 395, true},
        {"GREY GRANITE CREMATION VASE BLOCK", "Granite", 345, true},
        {"BLACK GRANITE PLAQUE 12X9", "Granite", 225, true},
        {"CORNISH DE LANK GRANITE HEADSTONE 30X20", "Granite", 1350, false},
        {"WHITE CARRARA MARBLE HEADSTONE 30X20", "Marble", 895, true},
        {"WHITE CARRARA MARBLE ANGEL MEMORIAL", "Marble", 1450, true},
        {"YORK STONE HEADSTONE 36X24", "Sandstone", 1250, true},
        {"HARDROW SANDSTONE HEADSTONE 30X20", "Sandstone", 1125, true},
        {"SANDSTONE DESK PLAQUE", "Sandstone", 275, false},
        {"WELSH SLATE HEADSTONE 30X20", "Slate", 1050, true},
    };
    const S accessories[] = {
        {"GRANITE FLOWER VASE 8IN", "Accessories", 95, true},
        {"BRONZE VASE INSERT", "Accessories", 28, true},
        {"STAINLESS STEEL VASE LINER", "Accessories", 12, true},
        {"ROSE BOWL 6IN", "Accessories", 65, true},
        {"SOLAR LANTERN", "Accessories", 45, true},
        {"GRANITE BOOK VASE", "Accessories", 120, true},
        {"MEMORIAL CARE KIT", "Accessories", 15, true},
    };
    const double rate = lists.vatRate;
    // Writes one stock row and returns its price. It draws two random numbers per row, so the
    // order of rows here decides which values a given seed produces.
    const auto write = [&](TableView& v, const S& s) {
        appendRow(v);
        const Priced p = priced(QString::fromLatin1(s.description), s.price, rate);
        // Cost is 55% of the net price. For 895 the cost is 492.25, and the gross cost at 20% is
        // money(492.25 × 1.2) = 590.70.
        const double cost = money(s.price * 0.55);
        const int stock = random.between(0, 6);
        // Stock runs from 0 to 6 and the reorder level from 1 to 3. The Reorder flag is set when
        // stock is below the level, for example stock 1 with level 2.
        const int reorderLevel = random.between(1, 3);
        set(v, "Description", p.name);
        set(v, "PriceExcVat", p.exc);
        set(v, "PriceIncVAT", p.inc);
        set(v, "Stock", stock);
        set(v, "CostExcVat", cost);
        set(v, "CostVaterate", rate);
        set(v, "CostIncVat", money(cost * (1 + rate * 0.01)));
        set(v, "Active", s.active);
        set(v, "IsSundry", false);
        set(v, "Group", QString::fromLatin1(s.group));
        set(v, "Selected", false);
        set(v, "ReorderLvl", reorderLevel);
        set(v, "Reorder", stock < reorderLevel);
        v.post();
        return p;
    };
    // Gives each group named by a stone or accessory row its own group row before any stock row is
    // written.
    for (const char* group : {"Granite", "Marble", "Sandstone", "Slate", "Accessories"}) {
        appendRow(*data::StockDM->StoneGroupTable);
        set(*data::StockDM->StoneGroupTable, "Description", QString::fromLatin1(group));
        data::StockDM->StoneGroupTable->post();
    }
    for (const S& s : stones) {
        const Priced p = write(*data::StockDM->StonesTable, s);
        // Inactive stones are still written to stock but left out of lists.stones, so that list
        // holds only active stones.
        if (s.active)
            lists.stones << p;
    }
    for (const S& s : accessories)
        lists.accessories << write(*data::StockDM->NonStonesTable, s);

    // The fixed extras come from the seed; orders are priced from what the stock list says.
    TableView& all = *data::OrderDM->AllStockTable;
    // Finds a stock row by exact description. When no row matches, the extra's price is 0.0 and no
    // error is raised.
    const auto price = [&](const char* name) {
        return all.locate(QStringLiteral("Description"), QString::fromLatin1(name))
            ? all.fieldByName(QStringLiteral("PriceExcVat")).asFloat()
            : 0.0;
    };
    lists.flowerContainer = price("Extra Flower Container");
    lists.newFoundation = price("New Foundations");
    lists.nammPinning = price("NAMM Pinnings");
    lists.pictureFrame = price("Picture Frame");
}

// Design rows hold only a name, a cost with no VAT split, and an active flag. Nothing is kept in
// lists.
void writeDesigns()
{
    const std::pair<const char*, double> designs[] = {{"ROSE", 45},          {"CROSS", 35},     {"DOVE", 45},
                                                      {"PRAYING HANDS", 55}, {"CELTIC CROSS", 65}, {"OPEN BOOK", 40}};
    TableView& v = *data::OrderDM->DesignsTable;
    for (const auto& [name, cost] : designs) {
        appendRow(v);
        set(v, "Design", QString::fromLatin1(name));
        set(v, "Cost", cost);
        set(v, "Active", true);
        v.post();
    }
}

void writeLettering(PriceLists& lists)
{
    // The seed's default style is already there; its price goes first in the list.
    lists.letterStyles << Priced{QString::fromLatin1(Seed::LetteringStyle), Seed::LetterPrice, 0, 0};
    // These are prices per letter, net only. In lists.letterStyles their VAT and gross stay 0.
    const std::pair<const char*, double> styles[] = {
        {"Gold Leaf", 2.75}, {"Silver Leaf", 2.75}, {"Painted Black", 1.60}, {"Raised Lead", 5.25}};
    TableView& v = *data::OrderDM->LetteringTable;
    for (const auto& [name, price] : styles) {
        appendRow(v);
        set(v, "Description", QString::fromLatin1(name));
        set(v, "ExcVAT", price);
        v.post();
        lists.letterStyles << Priced{QString::fromLatin1(name), price, 0, 0};
    }
    // The lettering price list keeps a settings row per style (it makes them on closing).
    for (const Priced& s : lists.letterStyles)
        data::Options::write(*data::OrderDM->OptionsTable, s.name, QString::number(s.exc, 'f', 2));
}

// Photo tiles and cleaning prices are both stored as net, VAT and gross, but only the tiles are
// kept in lists.
void writePhotoTilesAndCleaning(PriceLists& lists)
{
    const std::pair<const char*, double> tiles[] = {
        {"OVAL 3X4", 85}, {"OVAL 4X5", 105}, {"OVAL 5X7", 135}, {"RECT 4X6", 125}, {"HEART 3X4", 115}};
    TableView& v = *data::OrderDM->PhotoTilesTable;
    for (const auto& [name, price] : tiles) {
        appendRow(v);
        const Priced p = priced(QString::fromLatin1(name), price, lists.vatRate);
        set(v, "Desc", p.name);
        set(v, "ExcVat", p.exc);
        set(v, "VAT", p.vat);
        set(v, "IncVat", p.inc);
        v.post();
        lists.photoTiles << p;
    }
    const std::pair<const char*, double> cleaning[] = {
        {"HEADSTONE", 65}, {"FULL KERB", 95}, {"PLAQUE", 35}, {"RE-GILD", 120}};
    TableView& c = *data::OrderDM->CleaningPricesTable;
    for (const auto& [name, price] : cleaning) {
        appendRow(c);
        const Priced p = priced(QString::fromLatin1(name), price, lists.vatRate);
        set(c, "Desc", p.name);
        set(c, "ExcVat", p.exc);
        set(c, "VAT", p.vat);
        set(c, "IncVat", p.inc);
        c.post();
    }
}

// Writes every kerb-table group from one array. The list pointer sends a row's price into the
// matching PriceLists list; a null pointer (chippings and tubs) writes the row to the table only.
void writeKerbs(PriceLists& lists)
{
    struct K {
        const char* group;
        const char* desc;
        double price;
        QList<Priced>* list;
    };
    const K kerbs[] = {
        {"Kerb Sides", "CREM", 295, &lists.kerbSides},        {"Kerb Sides", "CREM 3FT", 345, &lists.kerbSides},
        {"Kerb Sides", "GRAVE", 695, &lists.kerbSides},       {"Kerb Sides", "GRAVE 7F", 745, &lists.kerbSides},
        {"Kerb Sides", "DBLGRAVE", 1150, &lists.kerbSides},   {"Kerb Colour", "BLACK", 0, &lists.kerbColours},
        {"Kerb Colour", "DARK GREY", 45, &lists.kerbColours}, {"Kerb Colour", "RUBY RED", 95, &lists.kerbColours},
        {"Kerb Colour", "BAHAMA BLUE", 120, &lists.kerbColours}, {"Kerb Colour", "WHITE", 60, &lists.kerbColours},
        {"Footstone", "FLAT FOOTSTONE", 145, &lists.footstones}, {"Footstone", "BOOK FOOTSTONE", 195, &lists.footstones},
        {"Footstone", "HEART FOOTSTONE", 210, &lists.footstones}, {"Size", "12X9", 0, &lists.footstoneSizes},
        {"Size", "15X9", 0, &lists.footstoneSizes},           {"Size", "18X9", 0, &lists.footstoneSizes},
        {"Pebbles", "WHITE", 16.50, &lists.pebbles},          {"Pebbles", "GREY", 16.50, &lists.pebbles},
        {"Pebbles", "BLACK", 18.50, &lists.pebbles},          {"Chippings", "WHITE", 14.00, nullptr},
        {"Chippings", "GREEN", 15.50, nullptr},      {"Chippings", "BLUE", 15.50, nullptr},
        {"Tub", "6IN SQ", 55, nullptr},                       {"Tub", "8IN SQ", 65, nullptr},
        {"BTub", "BOOK 10", 85, nullptr},                     {"BTub", "BOOK 12", 95, nullptr},
    };
    TableView& v = *data::OrderDM->KerbsTable;
    // Index numbers the rows within each group. A group that the seed already gave a NONE row
    // starts at 1, so its first new row gets 2. Any other group starts from QHash's default of 0,
    // so its first row gets 1.
    QHash<QString, int> counts;
    for (const QString& g : Seed::kerbGroupsWithNone())
        counts[g] = 1;  // the seed's "NONE" rows
    for (const K& k : kerbs) {
        const QString group = QString::fromLatin1(k.group);
        const Priced p = priced(QString::fromLatin1(k.desc), k.price, lists.vatRate);
        appendRow(v);
        set(v, "Index", ++counts[group]);
        set(v, "Group", group);
        set(v, "Desc", p.name);
        set(v, "ExcVat", p.exc);
        set(v, "VAT", p.vat);
        set(v, "IncVat", p.inc);
        v.post();
        if (k.list)
            *k.list << p;
    }
}

// Writes the stone descriptions for the priority-stone table and keeps them as plain names in
// lists.jewishStones, with no prices.
void writePriorityStones(PriceLists& lists)
{
    TableView& v = *data::OrderDM->JewishStoneTable;
    for (const char* s : {"BLACK GRANITE UPRIGHT", "GREY GRANITE UPRIGHT", "BLACK GRANITE LEDGER",
                          "WHITE MARBLE UPRIGHT", "BLACK GRANITE FULL COVER"}) {
        appendRow(v);
        set(v, "Description", QString::fromLatin1(s));
        v.post();
        lists.jewishStones << QString::fromLatin1(s);
    }
}

// Two fixed footer lines. Nothing is kept in lists.
void writeFooters()
{
    TableView& v = *data::OrderDM->TnCTable;
    for (const char* f : {"A deposit of one third is payable with the order.",
                          "Cemetery fees are paid on your behalf and carry no VAT."}) {
        appendRow(v);
        set(v, "Footer", QString::fromLatin1(f));
        v.post();
    }
}

// ---- the catalogue ------------------------------------------------------------------

void writeColours(PriceLists& lists)
{
    // Surcharge over black granite per price tier, and for a vase in that colour.
    const std::tuple<const char*, double, double> colours[] = {
        {"BLACK", 0, 0},          {"DARK GREY", 60, 10},     {"BAHAMA BLUE", 120, 25},
        {"RUBY RED", 100, 20},    {"EMERALD PEARL", 150, 30}, {"WHITE MARBLE", 90, 15},
    };
    // For each colour, tier t (0 to 5) costs step × (t + 1) over black, written to fields T1 to
    // T6. DARK GREY with step 60 gives nets 60, 120 and so on up to 360, and its vase surcharge of
    // 10 becomes 12.00 gross at 20%.
    TableView& v = *data::CatDM->QVKColourTable;
    for (const auto& [name, step, vase] : colours) {
        Colour c;
        c.name = QString::fromLatin1(name);
        appendRow(v);
        set(v, "Colour", c.name);
        for (int t = 0; t < 6; ++t) {
            c.tiers[size_t(t)] = priced(QString(), step * (t + 1), lists.vatRate);
            const QByteArray stem = "T" + QByteArray::number(t + 1);
            set(v, (stem + "ExcVat").constData(), c.tiers[size_t(t)].exc);
            set(v, (stem + "Vat").constData(), c.tiers[size_t(t)].vat);
            set(v, (stem + "IncVat").constData(), c.tiers[size_t(t)].inc);
        }
        c.vase = priced(QString(), vase, lists.vatRate);
        set(v, "VaseExcVat", c.vase.exc);
        set(v, "VaseVat", c.vase.vat);
        set(v, "VaseIncVat", c.vase.inc);
        v.post();
        lists.colours << c;
    }
}

// Builds a Size from a net price through priced, so its VAT and gross use the same rounding as
// every other price.
Size size(const QString& name, double net, double rate, int tier)
{
    const Priced p = priced(name, net, rate);
    return {name, p.exc, p.vat, p.inc, tier};
}

// Appends one model's sizes to the shared size table. The option letter tells head rows from base
// rows.
void writeSizes(const QString& code, QList<Size>& sizes, const char* option)
{
    TableView& v = *data::CatDM->QVKSizeTable;
    // Each size's cost is written as half its net price: a net of 125 gives a cost of 62.50.
    for (const Size& s : sizes) {
        // Index comes from the record count taken before appending, so the numbers run on across
        // models. If the first model writes 3 heads and 2 bases it fills 1 to 5, and the next
        // model starts at 6.
        const int index = v.recordCount() + 1;
        appendRow(v);
        set(v, "Index", index);
        set(v, "QVK", code);
        set(v, "Option", QString::fromLatin1(option));
        set(v, "Size", s.size);
        set(v, "Cost", money(s.exc * 0.5));
        set(v, "ExcVat", s.exc);
        set(v, "VAT", s.vat);
        set(v, "IncVAT", s.inc);
        set(v, "ColourTeir", s.tier);
        v.post();
    }
}

// A model (or vase) made by the catalogue's new-record handler, which gives it its code.
QString newModel(TableView& v, bool vase, const Priced& price, const QList<Size>& heads, const QList<Size>& bases)
{
    // Appends without appendRow so the code can be read straight after the new-record handler has
    // run. Edit is entered only if the handler left the row closed.
    v.append();
    const QString code = v.fieldByName(QStringLiteral("QVK")).asString();
    if (!v.isEditing())
        v.edit();
    set(v, "IsVase", vase);
    set(v, "DefaultPriceExcVat", price.exc);
    set(v, "DefaultPriceVat", price.vat);
    set(v, "DefaultPriceIncVat", price.inc);
    set(v, "DefaultPrice", price.exc);
    set(v, "DefaultHead", heads.isEmpty() ? QString() : heads.first().size);
    set(v, "DefaultBase", bases.isEmpty() ? QString() : bases.first().size);
    // The code is returned after post so the caller can write it into each size row's QVK field.
    v.post();
    return code;
}

// Writes ten headstone models and four vases, each with head and base sizes. The seeded generator
// decides the tiers, the number of heads and whether a third base is added.
void writeModels(Random& random, PriceLists& lists)
{
    const double rate = lists.vatRate;
    const double basePrices[] = {650, 695, 725, 780, 820, 875, 940, 995, 1090, 1250};
    for (double base : basePrices) {
        Model m;
        m.price = priced(QString(), base, rate);
        const int firstTier = random.between(1, 3);
        const QStringList heads = {QStringLiteral("24 X 20 X 3"), QStringLiteral("27 X 21 X 3"),
                                   QStringLiteral("30 X 22 X 3"), QStringLiteral("33 X 24 X 3")};
        // Takes the first 2 to 4 head sizes in order. Each head adds 125 net over the one before,
        // and its colour tier rises by one from firstTier, capped at 6 to stay within a colour's
        // six tiers. With firstTier 2 and three heads, the nets are 0, 125 and 250 at tiers 2, 3
        // and 4.
        const int headCount = random.between(2, 4);
        for (int i = 0; i < headCount; ++i)
            m.heads << size(heads[i], i * 125.0, rate, qMin(6, firstTier + i));
        // Every model gets two bases at 0 and 85 net, both at tier 0. A random chance after the
        // head draws adds a third base at 160.
        m.bases << size(QStringLiteral("27 X 10 X 6"), 0, rate, 0)
                << size(QStringLiteral("30 X 12 X 6"), 85, rate, 0);
        if (random.chance(0.5))
            m.bases << size(QStringLiteral("33 X 14 X 6"), 160, rate, 0);
        m.code = newModel(*data::CatDM->QVKTable, false, m.price, m.heads, m.bases);
        writeSizes(m.code, m.heads, "H");
        writeSizes(m.code, m.bases, "B");
        lists.models << m;
    }
    const std::pair<double, const char*> vases[] = {
        {45, "6IN"}, {65, "8IN"}, {85, "10IN"}, {55, "ROSE BOWL"}};
    // Vases use fixed sizes with no random draws: a plain head at 0, a TALL head at 20 net, and
    // one base at 25.
    for (const auto& [price, head] : vases) {
        Model m;
        m.price = priced(QString(), price, rate);
        m.heads << size(QString::fromLatin1(head), 0, rate, 0) << size(QString::fromLatin1(head) + QStringLiteral(" TALL"), 20, rate, 0);
        m.bases << size(QStringLiteral("BASE 12X8"), 25, rate, 0);
        m.code = newModel(*data::CatDM->VaseTable, true, m.price, m.heads, m.bases);
        writeSizes(m.code, m.heads, "H");
        writeSizes(m.code, m.bases, "B");
        lists.vases << m;
    }
}

// Writes the catalogue verses. Each verse gets a three-digit code, and a two-line verse becomes
// two rows that share that code.
void writeVerses()
{
    struct Verse {
        const char* type;
        QList<const char*> lines;
    };
    const Verse verses[] = {
        {"H", {"IN LOVING MEMORY OF"}},
        {"H", {"TREASURED MEMORIES OF"}},
        {"H", {"CHERISHED MEMORIES OF"}},
        {"O", {"FOREVER IN OUR HEARTS"}},
        {"O", {"PEACE PERFECT PEACE"}},
        {"O", {"ALWAYS LOVED, NEVER FORGOTTEN"}},
        {"T", {"THOSE WE LOVE DON'T GO AWAY,", "THEY WALK BESIDE US EVERY DAY"}},
        {"T", {"A LIFE SO BEAUTIFULLY LIVED,", "A HEART SO DEARLY LOVED"}},
        {"C", {"A LITTLE ANGEL SLEEPING"}},
        {"C", {"TOO DEARLY LOVED TO BE FORGOTTEN"}},
    };
    TableView& v = *data::CatDM->IncriptionTable;
    int code = 0;
    for (const Verse& verse : verses) {
        // The code is zero-padded, so code 7 is written as "007". Type H rows go in the Head
        // position, and every other type goes in Body.
        ++code;
        for (const char* line : verse.lines) {
            appendRow(v);
            set(v, "OC", QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')));
            set(v, "Position", QString::fromLatin1(*verse.type == 'H' ? "Head" : "Body"));
            set(v, "Type", QString::fromLatin1(verse.type));
            set(v, "Text", QString::fromLatin1(line));
            v.post();
        }
    }
}

}  // namespace

// Builds the price lists in a fixed order and returns what orders need. The VAT rate is read from
// the settings first because most writers price with it. The random draws happen in writeStock and
// then writeModels, so reordering those two calls changes what a seed produces.
PriceLists writePriceLists(Random& random, DemoData::Volumes& volumes)
{
    PriceLists lists;
    lists.vatRate = data::Options::readNumber(*data::OrderDM->OptionsTable, data::Options::VatRateKey);
    writeOptions(lists);
    writePlaces(lists);
    writeStock(random, lists);
    writeDesigns();
    writeLettering(lists);
    writePhotoTilesAndCleaning(lists);
    writeKerbs(lists);
    writePriorityStones(lists);
    writeFooters();
    writeColours(lists);
    writeModels(random, lists);
    writeVerses();
    volumes.places = int(lists.places.size());
    // The stock count is read from the all-stock view after writing, so it also includes rows the
    // view already held, such as the seed's extras.
    volumes.stockItems = data::OrderDM->AllStockTable->recordCount();
    volumes.catalogueModels = int(lists.models.size());
    volumes.vaseModels = int(lists.vases.size());
    return lists;
}

}  // namespace tools::demo
