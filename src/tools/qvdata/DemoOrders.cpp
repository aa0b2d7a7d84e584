// The demo workshop's customers and orders. Each order is made the way the program makes
// one: appended to the order header view at its own moment (so it gets its number, job
// letters, dates and defaults from the new-record handler), then given its choices, its
// detail rows, its priced lines, totals that are the sums of those lines, and payments.

#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "platform/Clock.h"
#include "proofs/ProofLayout.h"
#include "proofs/ProofRecords.h"
#include "tools/qvdata/DemoParts.h"
#include "tools/qvdata/DemoWords.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace tools::demo {

namespace {

using engine::TableView;

enum class Kind { Memorial, Catalogue, InscriptionOnly, RemoveRestore, Renovation };

struct Plan {
    QDateTime at;
    Kind kind = Kind::Memorial;
    bool priority = false;
};

struct Customer {
    QString id;  // CustomerID, or "One off"
    QString name;
    QString surname;
    QString address;
    QString postCode;
    QString phones;
    QString email;
};

// One priced line as the order editor's rebuild writes it.
struct Line {
    QString description;
    double net = 0;
    double rate = 0;
    int index = -1;  // -1: the new-record default (the next position)
    bool sundry = false;
};

// Whole weeks ahead for each position of the order editor's lead-time list; position 3
// is "&Special", a date of the user's own.
constexpr int kWeeks[] = {6, 8, 10, 0, 12, 16};

const QLocale& british()
{
    static const QLocale l(QLocale::English, QLocale::UnitedKingdom);
    return l;
}

void set(TableView& v, const char* field, const QVariant& value)
{
    v.fieldByName(QString::fromLatin1(field)).setValue(value);
}

QString text(const TableView& v, const char* field)
{
    return v.fieldByName(QString::fromLatin1(field)).asString();
}

QString orderFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = %1)").arg(engine::quoteFilterValue(orderNo));
}

void narrowToOrder(TableView& v, const QString& orderNo)
{
    v.setFilter(orderFilter(orderNo));
    v.setFiltered(true);
}

// The letters an inscription is charged by: everything but blanks and light punctuation.
int countedLetters(const QString& inscription)
{
    static const QString free = QStringLiteral(" ',-.\r\n");
    return int(std::count_if(inscription.begin(), inscription.end(), [](QChar c) { return !free.contains(c); }));
}

// The proofs of an order's inscription as a workshop keeps them: drawn up a few days after
// the order, sent, and for most orders approved; some still out with the customer, a few
// sent back with changes. Chosen from the order number rather than the demo's random
// numbers, so the rest of the demo workshop is the same with or without them.
void writeProofs(TableView& order, const QDateTime& now, bool complete)
{
    const QString orderNo = text(order, "OrderNo");
    const QString inscription = text(order, "Inscription");
    if (proofs::inscriptionLines(inscription).isEmpty())
        return;
    const uint roll = qHash(orderNo, 0) % 100;
    const QDate ordered = order.fieldByName(QStringLiteral("OrderDate")).asDate();
    const QDate drawn = ordered.addDays(2 + int(roll % 5));
    if ((!complete && roll < 20) || drawn > now.date())
        return;
    proofs::ProofContent content{inscription, text(order, "Lettering"),
                                 proofs::parseStoneSize(text(order, "QVKHeadSize")).value_or(QSizeF(610, 762)),
                                 proofs::parseBaseSize(text(order, "QVKBaseSize")).value_or(QSizeF())};
    proofs::ProofBook book(order.sharedConnection(), orderNo);
    book.create(content, drawn);
    const QDate sent = drawn.addDays(1);
    if (sent > now.date())
        return;
    book.markSent(1, proofs::SentHows[roll % 3], sent);
    const QDate answered = sent.addDays(4 + int(roll % 10));
    if (!complete && (roll < 45 || answered > now.date()))
        return;  // still with the customer
    const QString customer = text(order, "Name");
    if (!complete && roll < 55) {
        book.decide(1, false, customer, answered, QStringLiteral("Please check the spelling of the names"));
        return;
    }
    book.decide(1, true, customer, answered, QStringLiteral("Signed and returned"));
}

QString ordinalDate(const QDate& d)
{
    const int day = d.day();
    const char* suffix = (day % 100 >= 11 && day % 100 <= 13) ? "TH"
        : day % 10 == 1                                      ? "ST"
        : day % 10 == 2                                      ? "ND"
        : day % 10 == 3                                      ? "RD"
                                                             : "TH";
    return QStringLiteral("%1%2 %3 %4")
        .arg(day)
        .arg(QLatin1String(suffix))
        .arg(british().monthName(d.month()).toUpper())
        .arg(d.year());
}

class OrderMaker {
public:
    OrderMaker(Random& random, const PriceLists& lists, const QDateTime& now, DemoData::Volumes& volumes)
        : r(random), L(lists), m_now(now), vol(volumes), dm(*data::OrderDM)
    {
    }

    QList<Plan> plan(int count);
    void makeSuppliers(const QDateTime& at);
    void make(const Plan& p);

private:
    Customer customerFor(const Plan& p);
    Customer newContact(const QDateTime& at, bool jewish);
    QString inscription(const Plan& p, const QString& surname, const QDate& ordered);
    const Place& placeFor(const Plan& p);
    void writeLines(const QString& orderNo, const QList<Line>& lines, double& net, double& vat, double& gross);
    void pay(const QDate& on, double amount);
    // The detail rows and totals belong to the order just made; stop rather than write
    // them to another one.
    void requireCurrent(const QString& orderNo) const
    {
        if (text(*dm.OrderHeadTable, "OrderNo") != orderNo)
            throw engine::DbError(QStringLiteral("The demo order %1 was lost from the order view").arg(orderNo));
    }
    QDate notAfterToday(const QDate& d) const { return qMin(d, m_now.date()); }

    Random& r;
    const PriceLists& L;
    QDateTime m_now;
    DemoData::Volumes& vol;
    data::TOrderDM& dm;
    QList<Customer> m_customers;
};

void OrderMaker::makeSuppliers(const QDateTime& at)
{
    const std::tuple<const char*, const char*, const char*, const char*> suppliers[] = {
        {"Pennine Granite Supplies Ltd", "Unit 4, Calder Trading Estate\nBrighouse", "HD6 1RT", "0113 496 0117"},
        {"Northern Memorial Imports Ltd", "Canal Wharf\nShipley", "BD17 7DX", "0113 496 0482"},
    };
    for (const auto& [name, address, postCode, phone] : suppliers) {
        platform::Clock::setFixed(at);
        TableView& v = *dm.ClientTable;
        appendRow(v);
        set(v, "Name", QString::fromLatin1(name));
        set(v, "Adddress", QString::fromLatin1(address));
        set(v, "PostCode", QString::fromLatin1(postCode));
        set(v, "ContactNos", QString::fromLatin1(phone));
        set(v, "DateAdded", at.date());
        set(v, "IsClient", false);
        set(v, "IsSupplier", true);
        v.post();
        ++vol.contacts;
    }
}

QList<Plan> OrderMaker::plan(int count)
{
    QList<Plan> plans;
    const QDate first = m_now.date().addDays(-730);
    QSet<qint64> taken;
    while (plans.size() < count) {
        const QDate day = first.addDays(r.below(730));
        if (day.dayOfWeek() == Qt::Sunday)
            continue;  // the office is shut
        const QDateTime at(day, QTime(9, 0).addSecs(r.below(8 * 3600)));
        if (at >= m_now || taken.contains(at.toSecsSinceEpoch()))
            continue;
        taken.insert(at.toSecsSinceEpoch());
        Plan p;
        p.at = at;
        const int roll = r.below(100);
        p.kind = roll < 14   ? Kind::InscriptionOnly
            : roll < 22      ? Kind::RemoveRestore
            : roll < 28      ? Kind::Renovation
            : roll < 43      ? Kind::Catalogue
                             : Kind::Memorial;
        p.priority = (p.kind == Kind::Memorial || p.kind == Kind::Catalogue) && r.chance(0.07);
        plans << p;
    }
    std::sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) { return a.at < b.at; });

    // However few orders are asked for, each kind of job is there both among the finished
    // orders (the older half) and among those still open (the last few).
    if (count >= 12) {
        const Kind kinds[] = {Kind::InscriptionOnly, Kind::RemoveRestore, Kind::Catalogue, Kind::Renovation};
        for (int i = 0; i < 4; ++i) {
            plans[2 * i].kind = kinds[i];
            plans[count - 2 - i].kind = kinds[i];
        }
        plans[2 * 4].kind = Kind::Memorial;
        plans[2 * 4].priority = true;
        plans[count - 6].kind = Kind::Memorial;
        plans[count - 6].priority = true;
    }
    return plans;
}

Customer OrderMaker::newContact(const QDateTime& at, bool jewish)
{
    Customer c;
    c.surname = jewish ? r.pick(jewishSurnames()) : r.pick(surnames());
    const QString first = r.pick(customerFirstNames());
    const bool woman = customerFirstNames().indexOf(first) < 15;
    const int style = r.below(3);
    c.name = style == 0 ? QStringLiteral("%1 %2 %3").arg(woman ? QStringLiteral("Mrs") : QStringLiteral("Mr"), first, c.surname)
        : style == 1   ? QStringLiteral("%1 %2. %3").arg(woman ? QStringLiteral("Mrs") : QStringLiteral("Mr"), first.left(1), c.surname)
                       : QStringLiteral("%1 %2").arg(first, c.surname);
    const Town& town = r.pick(towns());
    QStringList address{QStringLiteral("%1 %2").arg(r.between(1, 240)).arg(r.pick(streets()))};
    if (r.chance(0.4))
        address << r.pick(villages());
    address << QString::fromLatin1(town.name);
    c.address = address.join(QLatin1Char('\n'));
    static const QString inwardLetters = QStringLiteral("ABDEFGHJLNPQRSTUWXYZ");
    c.postCode = QStringLiteral("%1%2 %3%4%5")
                     .arg(QLatin1String(town.district))
                     .arg(r.between(town.first, town.last))
                     .arg(r.between(1, 9))
                     .arg(inwardLetters[r.below(int(inwardLetters.size()))])
                     .arg(inwardLetters[r.below(int(inwardLetters.size()))]);
    QStringList phones;
    if (r.chance(0.8))
        phones << QStringLiteral("0113 496 0%1").arg(r.below(1000), 3, 10, QLatin1Char('0'));
    if (phones.isEmpty() || r.chance(0.6))
        phones << QStringLiteral("07700 900%1").arg(r.below(1000), 3, 10, QLatin1Char('0'));
    c.phones = phones.join(QLatin1Char('\n'));
    if (c.phones.contains(QLatin1String("07700"))) {
        static const QRegularExpression unwanted(QStringLiteral("[^a-z.]"));
        c.email = (first + QLatin1Char('.') + c.surname).toLower().remove(unwanted) + QStringLiteral("@example.com");
    }

    // The contact is taken down a little before the order, at the counter.
    platform::Clock::setFixed(at.addSecs(-60 * r.between(5, 40)));
    TableView& v = *dm.ClientTable;
    appendRow(v);
    c.id = text(v, "CustomerID");
    set(v, "Name", c.name);
    set(v, "Adddress", c.address);
    set(v, "PostCode", c.postCode);
    set(v, "ContactNos", c.phones);
    set(v, "Email", c.email);
    set(v, "DateAdded", at.date());
    set(v, "IsClient", true);
    set(v, "IsSupplier", false);
    set(v, "FollowUp", false);
    v.post();
    ++vol.contacts;
    m_customers << c;
    return c;
}

Customer OrderMaker::customerFor(const Plan& p)
{
    if (r.chance(0.08)) {
        // A one-off customer: the name goes on the order, no contact is kept.
        Customer c;
        c.id = QStringLiteral("One off");
        c.surname = p.priority ? r.pick(jewishSurnames()) : r.pick(surnames());
        c.name = QStringLiteral("%1 %2").arg(r.pick(customerFirstNames()), c.surname);
        c.address = QStringLiteral("%1 %2\n%3").arg(r.between(1, 120)).arg(r.pick(streets()), QString::fromLatin1(r.pick(towns()).name));
        return c;
    }
    // Families come back to add a name to a memorial or have it taken off for a burial.
    const bool returning = (p.kind == Kind::InscriptionOnly || p.kind == Kind::RemoveRestore) && !m_customers.isEmpty()
        && r.chance(0.4);
    return returning ? r.pick(m_customers) : newContact(p.at, p.priority);
}

const Place& OrderMaker::placeFor(const Plan& p)
{
    QList<const Place*> candidates;
    for (const Place& place : L.places)
        if (place.jewish == p.priority)
            candidates << &place;
    return *candidates[r.below(int(candidates.size()))];
}

QString OrderMaker::inscription(const Plan& p, const QString& surname, const QDate& ordered)
{
    const QDate died = ordered.addDays(-r.between(21, 540));
    const int age = r.between(52, 99);
    const bool man = r.chance(0.5);
    const QString first = (man ? r.pick(mensNames()) : r.pick(womensNames())).toUpper();
    const QString second = (man ? r.pick(womensNames()) : r.pick(mensNames())).toUpper();
    const QString name = QStringLiteral("%1 %2").arg(first, surname.toUpper());
    QStringList lines;
    if (p.kind == Kind::InscriptionOnly || p.kind == Kind::RemoveRestore) {
        lines << (man ? QStringLiteral("ALSO HER DEVOTED HUSBAND") : QStringLiteral("ALSO HIS DEVOTED WIFE")) << first
              << QStringLiteral("DIED %1 AGED %2").arg(ordinalDate(died)).arg(age) << r.pick(verses());
    } else if (p.priority) {
        lines << QStringLiteral("HERE LIES") << name
              << (man ? QStringLiteral("BELOVED HUSBAND, FATHER AND GRANDFATHER")
                      : QStringLiteral("BELOVED WIFE, MOTHER AND GRANDMOTHER"))
              << QStringLiteral("DIED %1").arg(ordinalDate(died))
              << QStringLiteral("MAY %1 SOUL BE BOUND UP IN THE BOND OF ETERNAL LIFE").arg(man ? QStringLiteral("HIS") : QStringLiteral("HER"));
    } else {
        switch (r.below(3)) {
        case 0:
            lines << QStringLiteral("IN LOVING MEMORY OF") << name
                  << QStringLiteral("WHO DIED %1").arg(ordinalDate(died)) << QStringLiteral("AGED %1 YEARS").arg(age)
                  << r.pick(verses());
            break;
        case 1:
            lines << QStringLiteral("TREASURED MEMORIES OF") << (man ? r.pick(relationsOfMen()) : r.pick(relationsOfWomen()))
                  << name
                  << QStringLiteral("%1 - %2").arg(died.year() - age).arg(died.year()) << r.pick(verses());
            break;
        default: {
            const QDate before = died.addDays(-r.between(400, 6000));
            lines << QStringLiteral("IN LOVING MEMORY OF") << name
                  << QStringLiteral("DIED %1 AGED %2").arg(ordinalDate(before)).arg(age - r.between(1, 8))
                  << (man ? QStringLiteral("AND HIS DEAR WIFE") : QStringLiteral("AND HER DEAR HUSBAND")) << second
                  << QStringLiteral("DIED %1 AGED %2").arg(ordinalDate(died)).arg(age) << QStringLiteral("TOGETHER AGAIN");
        }
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

void OrderMaker::writeLines(const QString& orderNo, const QList<Line>& lines, double& net, double& vat,
                            double& gross)
{
    TableView& v = *dm.OrderLineTable;
    narrowToOrder(v, orderNo);
    net = vat = gross = 0;
    for (const Line& line : lines) {
        appendRow(v);
        const double lineVat = demo::lineVat(line.net, line.rate);
        set(v, "Description", line.description);
        if (line.index >= 0)
            set(v, "Index", line.index);
        set(v, "PriceExcVAT", line.net);
        set(v, "VATRate", line.rate);
        set(v, "VAT", lineVat);
        set(v, "PriceIncVAT", line.net + lineVat);
        set(v, "IsSundry", line.sundry);
        v.post();
        // The totals are the sums of what the lines hold.
        net += v.fieldByName(QStringLiteral("PriceExcVAT")).asFloat();
        vat += v.fieldByName(QStringLiteral("VAT")).asFloat();
        gross += v.fieldByName(QStringLiteral("PriceIncVAT")).asFloat();
        ++vol.orderLines;
    }
}

void OrderMaker::pay(const QDate& on, double amount)
{
    if (amount <= 0)
        return;
    TableView& p = *dm.PaymentsTable;  // follows the order header
    appendRow(p);
    set(p, "Date", notAfterToday(on));
    set(p, "Amount", amount);
    p.post();
    ++vol.payments;
}

void OrderMaker::make(const Plan& p)
{
    const Customer customer = customerFor(p);
    const double rate = L.vatRate;

    platform::Clock::setFixed(p.at);
    TableView& o = *dm.OrderHeadTable;
    o.append();  // number, job letters, dates and defaults; stored at once
    const QString orderNo = text(o, "OrderNo");
    const QDate ordered = p.at.date();
    if (!o.isEditing())
        o.edit();

    // ---- when it is due and whether it is finished
    int offset = 4;
    const int leadRoll = r.below(100);
    if (p.kind == Kind::InscriptionOnly || p.kind == Kind::Renovation)
        offset = leadRoll < 50 ? 0 : 1;
    else if (leadRoll < 8)
        offset = 3;
    else if (leadRoll < 18)
        offset = 5;
    else if (leadRoll < 28)
        offset = 2;
    const int weeks = offset == 3 ? r.between(3, 20) : kWeeks[offset];
    const QDate due = ordered.addDays(7 * weeks);
    const QDate done = due.addDays(r.between(-21, 28));
    const bool complete = done < m_now.date().addDays(-1) && !r.chance(0.08);

    set(o, "ClientID", customer.id);
    set(o, "Name", customer.name);
    set(o, "Address", customer.address);
    set(o, "PostCode", customer.postCode);
    set(o, "ContactNos", customer.phones);
    set(o, "Email", customer.email);
    set(o, "DueDate", due);
    set(o, "DateOffSet", offset);
    if (r.chance(0.3))
        set(o, "Notes", r.pick(orderNotes()));

    // ---- where
    const Place& place = placeFor(p);
    set(o, "Location", place.name);
    set(o, "LocationABV", place.abbreviation);
    if (place.crematorium) {
        set(o, "Section", QStringLiteral("GARDEN %1").arg(r.between(1, 6)));
        set(o, "GraveNo", QStringLiteral("P %1").arg(r.between(1, 400)));
    } else if (!place.name.contains(QLatin1String("CHURCHYARD"))) {
        static const QStringList sections = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("K"),
                                             QStringLiteral("RC 4"), QStringLiteral("C OF E 2"), QStringLiteral("NEW"),
                                             QStringLiteral("LAWN 3"), QStringLiteral("M")};
        set(o, "Section", r.pick(sections));
        set(o, "GraveNo", QString::number(r.between(1, 9999)));
    } else {
        set(o, "GraveNo", QString::number(r.between(1, 400)));
    }
    const bool feeCharged = p.kind != Kind::Renovation && (p.kind != Kind::InscriptionOnly || r.chance(0.5));
    const double cemeteryFee = feeCharged ? place.cemeteryFee : 0.0;
    set(o, "CemFee", cemeteryFee);

    // ---- lettering
    const Priced& style = r.chance(0.55) ? L.letterStyles.first() : r.pick(L.letterStyles);
    set(o, "Lettering", style.name);
    set(o, "ExtraLetterPrice", style.exc);
    const bool incy = p.kind == Kind::InscriptionOnly || (p.kind == Kind::RemoveRestore && r.chance(0.7));
    const QString words = (p.kind == Kind::Renovation || (p.kind == Kind::RemoveRestore && !incy))
        ? QString()
        : inscription(p, customer.surname, ordered);
    set(o, "Inscription", words);
    set(o, "Incy", incy);
    const double freeLetters = incy ? 0 : o.fieldByName(QStringLiteral("FreeLetters")).asFloat();
    set(o, "FreeLetters", freeLetters);

    // ---- the memorial and its extras, with the lines the order editor writes for them
    QList<Line> lines;
    const bool memorial = p.kind == Kind::Memorial || p.kind == Kind::Catalogue;
    QString fc = QStringLiteral("NON");
    bool foundation = false, pinning = false, pictureFrame = false, photoTile = false, clean = false;
    if (memorial) {
        if (r.chance(0.15))
            fc = r.chance(0.6) ? QStringLiteral("2LR") : r.chance(0.5) ? QStringLiteral("2NW") : QStringLiteral("1C");
        foundation = !place.crematorium && r.chance(0.35);
        pinning = r.chance(0.6);
        pictureFrame = r.chance(0.03);
        photoTile = r.chance(0.1);
    }
    set(o, "FC", fc);
    // Steps 1 to 4 of the rebuild: the fixed extras.
    if (fc != QLatin1String("NON")) {
        const double price = fc == QLatin1String("2LR") ? L.flowerContainer : fc == QLatin1String("2NW") ? 2 * L.flowerContainer : 0.0;
        lines << Line{fc == QLatin1String("2NW") ? QStringLiteral("Two New Flower Containers") : QStringLiteral("Flower Container - ") + fc,
                      price, rate, 1};
    }
    set(o, "NewFoundation", foundation);
    set(o, "NFExcVat", foundation ? L.newFoundation : 0.0);
    set(o, "NFVatRate", foundation ? rate : 0.0);
    if (foundation)
        lines << Line{QStringLiteral("New Foundations*"), L.newFoundation, rate, 2};
    set(o, "GroundAnchor", pinning);
    set(o, "GAExcVat", pinning ? L.nammPinning : 0.0);
    set(o, "GAVatRate", pinning ? rate : 0.0);
    if (pinning)
        lines << Line{QStringLiteral("NAMM Pinnings*"), L.nammPinning, rate, 3};
    if (pictureFrame)
        lines << Line{QStringLiteral("Picture Frame"), L.pictureFrame, rate, 4};
    if (cemeteryFee != 0)
        lines << Line{QStringLiteral("Cemetery Fee (Paid on your behalf) - No VAT"), cemeteryFee, 0, 10000};

    // The stone, from stock or from the catalogue.
    if (p.kind == Kind::Memorial) {
        const Priced& stone = r.pick(L.stones);
        set(o, "Stone", stone.name);
        set(o, "StoneExcVat", stone.exc);
        set(o, "StoneVatRate", rate);
        lines << Line{stone.name, stone.exc, rate, int(lines.size()) + 7};
    }

    // The inscription line is always there; it costs only the letters beyond the free ones.
    const int charged = qMax(0, countedLetters(words) - int(freeLetters));
    const double letterCost = charged * style.exc;
    lines << Line{letterCost > 0 ? QStringLiteral("Inscription for %1 extra letters used @ %2 per letter using '%3'")
                                       .arg(charged)
                                       .arg(british().toCurrencyString(style.exc), style.name)
                                 : QStringLiteral("Inscription using '%1'").arg(style.name),
                  letterCost, rate, 0};

    set(o, "Additions", QStringLiteral("NONE"));
    if (photoTile) {
        const Priced& tile = r.pick(L.photoTiles);
        set(o, "IsPhotoTile", true);
        set(o, "PhotoTile", tile.name);
        set(o, "PTExcVAT", tile.exc);
        set(o, "PTVAT", tile.vat);
        set(o, "PTIncVAT", tile.inc);
        lines << Line{QStringLiteral("Photo Tile ") + tile.name, tile.exc, rate, int(lines.size()) + 501};
    }

    QList<Priced> sundries;
    if (p.kind == Kind::Renovation)
        sundries << Priced{QStringLiteral("RE-GILD EXISTING LETTERS"), 120, 24, 144};
    if (memorial && r.chance(0.08))
        sundries << r.pick(L.accessories);
    for (const Priced& s : sundries)
        lines << Line{s.name, s.exc, rate, int(lines.size()) + 10, true};

    // Kerbs, on graves and in cremation plots.
    if (memorial && r.chance(0.25)) {
        QList<Priced> sides;
        for (const Priced& s : L.kerbSides)
            if (s.name.contains(QLatin1String("CREM")) == place.crematorium)
                sides << s;
        const Priced& side = r.pick(sides);
        const Priced& colour = r.pick(L.kerbColours);
        set(o, "Kerb", side.name);
        set(o, "KerbPriceExcVAT", side.exc);
        set(o, "KerbPriceVAT", side.vat);
        set(o, "KerbPriceIncVAT", side.inc);
        set(o, "KerbColour", colour.name);
        set(o, "KerbColourPriceExcVAT", colour.exc);
        set(o, "KerbColourPriceVAT", colour.vat);
        set(o, "KerbColourPriceIncVAT", colour.inc);
        QString description = side.name + QStringLiteral(", ") + colour.name;
        double net = side.exc + colour.exc;
        if (r.chance(0.15)) {
            const Priced& foot = r.pick(L.footstones);
            const QString size = r.pick(L.footstoneSizes).name;
            set(o, "FootStone", foot.name);
            set(o, "FootstoneSize", size);
            set(o, "FootStonePriceExcVAT", foot.exc);
            set(o, "FootStonePriceVAT", foot.vat);
            set(o, "FootStonePriceIncVAT", foot.inc);
            description += QStringLiteral(".  Footstone %1 %2").arg(size, foot.name);
            net += foot.exc;
        }
        if (r.chance(0.6)) {
            // Only pebbles: the order's PebChip field holds 8 characters, one too few for
            // "Chippings", so a chippings order would be stored as something the kerb
            // dialog does not recognise.
            const Priced& chips = r.pick(L.pebbles);
            const int bags = side.name.contains(QLatin1String("GRAVE")) ? 3 : 1;
            set(o, "PebChip", QStringLiteral("Pebbles"));
            set(o, "PebChipColour", chips.name);
            set(o, "PebChipQty", bags);
            set(o, "PebChipPriceExcVAT", chips.exc);
            set(o, "PebChipPriceVAT", chips.vat);
            set(o, "PebChipPriceIncVAT", chips.inc);
            description += QStringLiteral(". %1 %2 x %3").arg(text(o, "PebChip"), chips.name).arg(bags);
            net += chips.exc * bags;
        }
        lines << Line{description, net, rate};
    }

    // Remove and restore: the headstone (and kerb) come away for a burial and go back.
    const bool rnrKerb = p.kind == Kind::RemoveRestore && r.chance(0.3);
    if (p.kind == Kind::RemoveRestore) {
        set(o, "RNR", true);
        set(o, "RNRKerb", rnrKerb);
        set(o, "IsInterment", true);
        lines << Line{rnrKerb ? QStringLiteral("R&R : Headstone and Kerb") : QStringLiteral("R&R : Headstone "),
                      L.rnrHead.exc + (rnrKerb ? L.rnrKerb.exc : 0.0), rate};
    }

    if (p.kind == Kind::Renovation || (p.kind == Kind::InscriptionOnly && r.chance(0.4))) {
        clean = true;
        const Priced price{QString(), double(5 * r.between(11, 30)), 0, 0};
        set(o, "Clean", true);
        set(o, "CleanDesc", QStringLiteral("Other"));
        set(o, "CleanExcVAT", price.exc);
        set(o, "CleanVAT", money(price.exc * rate * 0.01));
        set(o, "CleanIncVAT", money(price.exc * (1 + rate * 0.01)));
        lines << Line{QStringLiteral("Clean"), price.exc, rate, int(lines.size()) + 100};
    }

    // A memorial from the catalogue: model, colour by the head size's price tier, sizes.
    if (p.kind == Kind::Catalogue) {
        const Model& m = r.pick(L.models);
        const Size& head = r.pick(m.heads);
        const Size& base = r.pick(m.bases);
        const Colour& colour = r.pick(L.colours);
        const Priced& tier = colour.tiers[size_t(head.tier - 1)];
        const double net = m.price.exc + tier.exc + head.exc + base.exc;
        const double vat = m.price.vat + tier.vat + head.vat + base.vat;
        set(o, "QVK", m.code);
        set(o, "QVKPriceExcVAT", m.price.exc);
        set(o, "QVKPriceVAT", m.price.vat);
        set(o, "QVKPriceIncVAT", m.price.inc);
        set(o, "QVKColour", colour.name);
        set(o, "QVKColourTier", head.tier);
        set(o, "QVKColourExcVat", tier.exc);
        set(o, "QVKColourVat", tier.vat);
        set(o, "QVKColourIncVat", tier.inc);
        set(o, "QVKHeadSize", head.size);
        set(o, "QVKHeadExcVat", head.exc);
        set(o, "QVKHeadVat", head.vat);
        set(o, "QVKHeadIncVat", head.inc);
        set(o, "QVKBaseSize", base.size);
        set(o, "QVKBaseExcVat", base.exc);
        set(o, "QVKBaseVat", base.vat);
        set(o, "QVKBaseIncVat", base.inc);
        set(o, "QVKTotalExcVat", money(net));
        set(o, "QVKTotalVat", money(vat));
        set(o, "QVKTotalIncVat", money(net + vat));
        lines << Line{QStringLiteral("QVK%1 %2 H: %3 B: %4").arg(m.code, colour.name, head.size, base.size), money(net), rate};
        ++vol.catalogueOrders;
    }

    // Vases from the catalogue, one row per model on the order.
    struct VaseRow {
        const Model* model;
        const Colour* colour;
        int qty;
    };
    QList<VaseRow> vases;
    if (memorial && r.chance(0.18)) {
        const int first = r.below(int(L.vases.size()));
        const int count = r.chance(0.25) ? 2 : 1;
        for (int i = 0; i < count; ++i)
            vases << VaseRow{&L.vases[(first + i) % L.vases.size()], &r.pick(L.colours), r.chance(0.3) ? 2 : 1};
    }
    for (const VaseRow& v : vases) {
        const Size& head = v.model->heads.first();
        const Size& base = v.model->bases.first();
        const double each = v.colour->vase.exc + head.exc + base.exc + v.model->price.exc;
        lines << Line{QStringLiteral("%1%2: %3 H. %4B. %5")
                          .arg(v.qty > 1 ? QStringLiteral("%1 x ").arg(v.qty) : QString(), v.model->code, v.colour->name,
                               head.size, base.size),
                      v.qty * each, rate};
    }

    if (memorial && r.chance(0.05)) {
        const Priced discount{QString(), 50, 10, 60};
        set(o, "DiscountExcVat", discount.exc);
        set(o, "DiscountVat", discount.vat);
        set(o, "DiscountIncVat", discount.inc);
        lines << Line{QStringLiteral("Discount"), -discount.exc, rate};
    }
    if (memorial && r.chance(0.04)) {
        static const QStringList etchings = {QStringLiteral("ROSE SPRAY"), QStringLiteral("ROBIN ON A BRANCH"),
                                             QStringLiteral("COUNTRYSIDE SCENE"), QStringLiteral("PORTRAIT FROM PHOTOGRAPH")};
        const QString etching = r.pick(etchings);
        const double price = double(25 * r.between(6, 16));
        set(o, "Etching1Desc", etching);
        set(o, "Etching1ExcVat", price);
        set(o, "Etching1VatRate", rate);
        lines << Line{QStringLiteral("Etching: ") + etching, price, rate, int(lines.size()) + 600};
    }

    QString task;
    if (pinning)
        task += QStringLiteral("GA ");
    if (clean)
        task += QStringLiteral("CL ");
    if (foundation && pinning && p.kind == Kind::Memorial && photoTile && !clean)
        task = QStringLiteral("N ") + task;
    if (photoTile)
        task += QStringLiteral("PT ");
    set(o, "Task", task);
    set(o, "IsJewish", p.priority);
    o.post();
    requireCurrent(orderNo);

    // ---- detail rows of the order
    if (p.priority) {
        TableView& j = *dm.JewishTable;  // copies name, number and job letters from the order
        appendRow(j);
        set(j, "Rabbi", r.pick(rabbis()));
        set(j, "Stone", r.pick(L.jewishStones));
        set(j, "Position", r.chance(0.7) ? QStringLiteral("UPRIGHT") : QStringLiteral("RECUMBRANT"));
        set(j, "Priority", r.below(3));
        set(j, "DueDate", due);
        set(j, "Location", place.name);
        j.post();
        ++vol.priority;
    }
    if (p.kind == Kind::RemoveRestore) {
        TableView& rr = *dm.RNRTable;
        appendRow(rr);
        const QDate burial = due.addDays(-r.between(7, 21));
        const QDate removed = burial.addDays(-r.between(2, 7));
        set(rr, "RemoveBefore", burial.addDays(-1));
        set(rr, "BurialDate", burial);
        set(rr, "Name", customer.surname.toUpper());
        set(rr, "HeadExcVat", L.rnrHead.exc);
        set(rr, "HeadVAT", L.rnrHead.vat);
        set(rr, "HeadIncVat", L.rnrHead.inc);
        set(rr, "KerbExcVat", rnrKerb ? L.rnrKerb.exc : 0.0);
        set(rr, "KerbVAT", rnrKerb ? L.rnrKerb.vat : 0.0);
        set(rr, "KerbIncVat", rnrKerb ? L.rnrKerb.inc : 0.0);
        if (complete) {
            set(rr, "RemovedOn", removed);
            set(rr, "ReturnedOn", done);
            set(rr, "CurrentLocation", QStringLiteral("Returned"));
        } else if (removed <= m_now.date()) {
            set(rr, "RemovedOn", removed);
            set(rr, "CurrentLocation", QStringLiteral("In Workyard"));
        } else {
            set(rr, "CurrentLocation", QStringLiteral("Not Collected"));
        }
        rr.post();
        ++vol.removeRestore;
    }
    if (!sundries.isEmpty()) {
        TableView& s = *dm.SundriesTable;
        narrowToOrder(s, orderNo);
        for (const Priced& item : sundries) {
            appendRow(s);
            set(s, "Description", item.name);
            set(s, "ExcVat", item.exc);
            set(s, "VAT", money(item.exc * rate * 0.01));
            set(s, "IncVAT", money(item.exc * (1 + rate * 0.01)));
            s.post();
        }
    }
    if (!vases.isEmpty()) {
        data::VaseDM->CurrentOrderNo = orderNo;
        TableView& v = *data::VaseDM->VaseOrderTable;
        narrowToOrder(v, orderNo);
        for (const VaseRow& row : vases) {
            const Size& head = row.model->heads.first();
            const Size& base = row.model->bases.first();
            appendRow(v);
            set(v, "QVK", row.model->code);
            set(v, "Colour", row.colour->name);
            set(v, "ColourExcVat", row.colour->vase.exc);
            set(v, "ColourVat", row.colour->vase.vat);
            set(v, "ColourIncVat", row.colour->vase.inc);
            set(v, "Head", head.size);
            set(v, "HeadExcVat", head.exc);
            set(v, "HeadVat", head.vat);
            set(v, "HeadIncVat", head.inc);
            set(v, "Base", base.size);
            set(v, "BaseExcVat", base.exc);
            set(v, "BaseVat", base.vat);
            set(v, "BaseIncVat", base.inc);
            set(v, "ExcVat", row.model->price.exc);
            set(v, "Vat", row.model->price.vat);
            set(v, "IncVat", row.model->price.inc);
            set(v, "Qty", row.qty);
            v.post();
            ++vol.vasesOnOrders;
        }
    }
    if (!words.isEmpty() && r.chance(0.06)) {
        // The wording was changed after the order was saved; the log keeps the old text.
        TableView& log = *dm.IncyChangesTable;
        narrowToOrder(log, orderNo);
        appendRow(log);
        set(log, "ChangeDate", notAfterToday(ordered.addDays(r.between(2, 20))));
        set(log, "Reason", r.pick(revisionReasons()));
        set(log, "Incy", QString(words).replace(QStringLiteral("DIED"), QStringLiteral("PASSED AWAY")));
        log.post();
    }

    double net = 0, vat = 0, gross = 0;
    writeLines(orderNo, lines, net, vat, gross);

    // ---- payments: a deposit with the order; the rest when the work is done
    double paid = 0;
    const double deposit = qMin(gross, qMax(50.0, std::floor(gross / 3 / 5) * 5));
    if (complete) {
        const bool upFront = gross < 400 && r.chance(0.5);
        if (!upFront) {
            pay(ordered, deposit);
            paid += deposit;
        }
        const double rest = std::ceil((gross - paid) * 100 - 1e-6) / 100;  // to the penny above
        pay(done.addDays(r.between(0, 21)), rest);
        paid += rest;
    } else {
        const int roll = r.below(100);
        if (roll < 70) {
            pay(ordered.addDays(r.between(0, 3)), deposit);
            paid += deposit;
        } else if (roll < 82) {
            const double all = std::ceil(gross * 100 - 1e-6) / 100;
            pay(ordered, all);
            paid += all;
        }
    }

    // ---- totals, balance and the job's state, as the rebuild and the job board leave them
    const double balance = gross - paid < 0.01 ? 0.0 : gross - paid;
    requireCurrent(orderNo);
    o.edit();
    set(o, "TotalExcVat", net);
    set(o, "VAT", vat);
    set(o, "TotalincVat", gross);
    set(o, "Balance", balance);
    set(o, "PaidInFull", balance <= 0.005);
    set(o, "IsActive", !complete);
    const QDate topCopy = ordered.addDays(r.between(3, 14));
    if (topCopy <= m_now.date() && (complete || r.chance(0.6))) {
        set(o, "TcReceived", true);
        set(o, "TcReceivedOn", topCopy);
    }
    if (complete) {
        set(o, "Invoiced", true);
        set(o, "InvoicedOn", done);
    }
    o.post();
    writeProofs(o, m_now, complete);

    ++vol.orders;
    (complete ? vol.complete : vol.active) += 1;
    if (balance > 0.005)
        ++vol.unpaid;
    if (incy)
        ++vol.inscriptionOnly;
}

}  // namespace

void writeOrders(Random& random, const PriceLists& lists, const QDateTime& now, int count, DemoData::Volumes& volumes)
{
    OrderMaker maker(random, lists, now, volumes);
    maker.makeSuppliers(now.addDays(-735));
    for (const Plan& p : maker.plan(count))
        maker.make(p);
}

}  // namespace tools::demo
