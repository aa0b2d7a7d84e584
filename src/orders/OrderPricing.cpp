#include "orders/OrderPricing.h"

#include "data/Options.h"
#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "engine/DbError.h"
#include "orders/OrderLock.h"
#include "ui/PromptService.h"

#include <stdexcept>

namespace orders {

namespace {

using engine::Dataset;
using engine::TableView;

const QString kTitle = QStringLiteral("Order Pricing");
const QString kUnchanged = QStringLiteral("The order was not changed.");

// The stock items behind the four fixed extras, in the order of the ExtrasPrice slots.
const char* const kExtraNames[4] = {"Extra Flower Container", "New Foundations", "NAMM Pinnings", "Picture Frame"};

// A line keeps the unrounded VAT the estimate would write at once; the gross and the
// header totals keep the three-decimal VAT.
double storedVat(const LineDraft& line)
{
    return unroundedVat(line.net.toDouble(), line.vatRate);
}

QString text(const Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field)).asString();
}

double number(const Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field)).asFloat();
}

bool flag(const Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field)).asBoolean();
}

// A row's value without moving the view's cursor.
QVariant at(const Dataset& d, int row, const char* field)
{
    return d.valueAt(row, d.fieldIndex(QString::fromLatin1(field)));
}

void set(Dataset& d, const char* field, const QVariant& value)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(value);
}

QString orderFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')');
}

void filterTo(TableView& view, const QString& filter)
{
    view.setFilter(filter);
    view.setFiltered(true);
}

VatAnswer askVatChange()
{
    const int answer = ui::prompts().taskDialog({
        .title = QStringLiteral("VAT"),
        .instruction = QStringLiteral("VAT percent change"),
        .content = QStringLiteral("Change VAT Rate?"),
        .commands = {QStringLiteral("&Update this item"), QStringLiteral("&All in this order"),
                     QStringLiteral("&Skip this Item"), QStringLiteral("S&kip all")},
    });
    switch (answer) {
    case int(VatAnswer::UpdateThis):
    case int(VatAnswer::AllInOrder):
    case int(VatAnswer::SkipThis):
    case int(VatAnswer::SkipAll):
        return VatAnswer(answer);
    default:
        return VatAnswer::Closed;
    }
}

}  // namespace

struct OrderPricing::Checked {
    BoxNumbers boxes;
    double settingRate = 0;
    PriceTriple storageSetting;
};

OrderPricing::OrderPricing(data::TOrderDM& orders, data::TVaseDM* vases) : m_dm(orders), m_vases(vases) {}

OrderPricing::OrderPricing() : OrderPricing(*data::OrderDM, data::VaseDM) {}

double OrderPricing::optionsVatRate(QString& error)
{
    try {
        return data::Options::readNumber(*m_dm.OptionsTable, data::Options::VatRateKey);
    } catch (const engine::DbError& e) {
        error = e.message();
        return 0;
    }
}

void OrderPricing::filterToOrder(const QString& orderNo)
{
    const QString filter = orderFilter(orderNo);
    for (TableView* v : {m_dm.OrderLineTable, m_dm.SundriesTable, m_dm.AdditionsTable, m_dm.RNRTable})
        filterTo(*v, filter);
    if (m_vases)
        filterTo(*m_vases->VaseOrderTable, filter);
}

bool OrderPricing::open()
{
    m_openError.clear();
    const double rate = optionsVatRate(m_openError);
    if (!m_openError.isEmpty()) {
        ui::prompts().error(kTitle, m_openError);
        return false;
    }
    m_rates.current = rate;

    // An extra already on the order keeps the price it was sold at; one not yet on it
    // follows the stock list. The new-foundation and pinning lines carry a "*".
    const TableView& head = *m_dm.OrderHeadTable;
    if (!head.isEmpty())
        filterToOrder(text(head, "OrderNo"));
    const TableView& lines = *m_dm.OrderLineTable;
    TableView& stock = *m_dm.AllStockTable;
    for (int slot = 0; slot < 4; ++slot) {
        const QString name = QString::fromLatin1(kExtraNames[slot]);
        const QString lineName = (slot == 1 || slot == 2) ? name + QLatin1Char('*') : name;
        std::optional<double> price;
        for (int row = 0; !head.isEmpty() && row < lines.recordCount() && !price; ++row)
            if (at(lines, row, "Description").toString() == lineName)
                price = at(lines, row, "PriceExcVAT").toDouble();
        if (!price && stock.locate(QStringLiteral("Description"), name))
            price = number(stock, "PriceExcVat");
        m_rates.extras[size_t(slot)] = price.value_or(0.0);
    }
    m_open = true;
    return true;
}

OrderFacts OrderPricing::readFacts()
{
    const TableView& h = *m_dm.OrderHeadTable;
    OrderFacts f;
    f.orderNo = text(h, "OrderNo");
    f.markedForDeletion = flag(h, "MFD");
    f.fc = text(h, "FC");
    f.newFoundation = flag(h, "NewFoundation");
    f.nfExcVat = number(h, "NFExcVat");
    f.groundAnchor = flag(h, "GroundAnchor");
    f.gaExcVat = number(h, "GAExcVat");
    f.tubType = text(h, "TubType");
    f.tub = text(h, "Tub");
    f.tubPriceExcVat = number(h, "TubPriceExcVAT");
    f.stone = text(h, "Stone");
    f.stoneExcVat = number(h, "StoneExcVat");
    f.stoneVatRate = number(h, "StoneVatRate");
    f.extraLetterPrice = number(h, "ExtraLetterPrice");
    f.kerb = text(h, "Kerb");
    f.kerbColour = text(h, "KerbColour");
    f.footStone = text(h, "FootStone");
    f.footstoneSize = text(h, "FootstoneSize");
    f.pebChip = text(h, "PebChip");
    f.pebChipColour = text(h, "PebChipColour");
    f.kerbPriceExcVat = number(h, "KerbPriceExcVAT");
    f.kerbColourPriceExcVat = number(h, "KerbColourPriceExcVAT");
    f.footStonePriceExcVat = number(h, "FootStonePriceExcVAT");
    f.pebChipPriceExcVat = number(h, "PebChipPriceExcVAT");
    f.pebChipQty = number(h, "PebChipQty");
    f.rnr = flag(h, "RNR");
    f.rnrKerb = flag(h, "RNRKerb");
    f.storagePrice = {number(h, "StoragePriceExcVat"), number(h, "StoragePriceVat"), number(h, "StoragePriceIncVat")};
    f.photoTilePrice = {number(h, "PTExcVAT"), number(h, "PTVAT"), number(h, "PTIncVAT")};
    f.clean = flag(h, "Clean");
    f.cleanExcVat = number(h, "CleanExcVAT");
    f.qvk = text(h, "QVK");
    f.qvkColour = text(h, "QVKColour");
    f.qvkHeadSize = text(h, "QVKHeadSize");
    f.qvkBaseSize = text(h, "QVKBaseSize");
    f.qvkTotalExcVat = number(h, "QVKTotalExcVat");
    f.discountExcVat = number(h, "DiscountExcVat");
    f.etching1Desc = text(h, "Etching1Desc");
    f.etching1ExcVat = number(h, "Etching1ExcVat");
    f.etching1VatRate = number(h, "Etching1VatRate");

    filterToOrder(f.orderNo);
    const TableView& sundries = *m_dm.SundriesTable;
    for (int row = 0; row < sundries.recordCount(); ++row)
        f.sundries.append({at(sundries, row, "Description").toString(), at(sundries, row, "ExcVat").toDouble()});
    const TableView& additions = *m_dm.AdditionsTable;
    for (int row = 0; row < additions.recordCount(); ++row)
        f.additions.append({at(additions, row, "Description").toString(), at(additions, row, "ExcVAT").toDouble()});
    if (m_vases) {
        const TableView& v = *m_vases->VaseOrderTable;
        for (int row = 0; row < v.recordCount(); ++row)
            f.vases.append({at(v, row, "Qty").toDouble(), at(v, row, "QVK").toString(), at(v, row, "Colour").toString(),
                            at(v, row, "Head").toString(), at(v, row, "Base").toString(),
                            at(v, row, "ColourExcVat").toDouble(), at(v, row, "HeadExcVat").toDouble(),
                            at(v, row, "BaseExcVat").toDouble(), at(v, row, "ExcVat").toDouble()});
    }
    const TableView& rnr = *m_dm.RNRTable;
    if (rnr.recordCount() > 0) {
        f.rnrHeadExcVat = at(rnr, 0, "HeadExcVat").toDouble();
        f.rnrKerbExcVat = at(rnr, 0, "KerbExcVat").toDouble();
    }
    return f;
}

std::optional<OrderPricing::Checked> OrderPricing::check(const EditorValues& editor, const OrderFacts& facts,
                                                         QString& error)
{
    Checked c;
    if (!editor.cemeteryFee.trimmed().isEmpty()) {
        const std::optional<double> fee = data::Options::toNumber(editor.cemeteryFee);
        if (!fee) {
            error = QStringLiteral("The Cemetery fee box holds \"%1\", which is not a number.").arg(editor.cemeteryFee);
            return std::nullopt;
        }
        c.boxes.cemFee = *fee;
    }
    const std::optional<int> free = freeLettersFromText(editor.freeLetters);
    if (!free) {
        error = QStringLiteral("The Free Letters box holds \"%1\", which is not a whole number.").arg(editor.freeLetters);
        return std::nullopt;
    }
    c.boxes.freeForCount = *free;
    c.boxes.freeLetters = *free;

    c.settingRate = optionsVatRate(error);
    if (!error.isEmpty())
        return std::nullopt;
    if (editor.storage && facts.storagePrice.excVat == 0) {
        try {
            TableView& o = *m_dm.OptionsTable;
            c.storageSetting = {data::Options::readNumber(o, QStringLiteral("StorageExcVat"), 0),
                                data::Options::readNumber(o, QStringLiteral("StorageVAT"), 0),
                                data::Options::readNumber(o, QStringLiteral("StorageIncVat"), 0)};
        } catch (const engine::DbError& e) {
            error = e.message();
            return std::nullopt;
        }
    }
    return c;
}

PricingDisplay OrderPricing::recalculateOrder(const EditorValues& editor)
{
    PricingDisplay out;
    out.cemeteryFeeText = editor.cemeteryFee.trimmed().isEmpty() ? QStringLiteral("0.00") : editor.cemeteryFee;
    out.freeLettersText = editor.incy ? QStringLiteral("0") : editor.freeLetters;
    out.freeLettersReadOnly = editor.incy;

    TableView& head = *m_dm.OrderHeadTable;
    const auto refuse = [&](const QString& why) {
        out.outcome = PricingDisplay::Outcome::Refused;
        out.error = why + QLatin1Char('\n') + kUnchanged;
        ui::prompts().error(kTitle, out.error);
        return out;
    };
    if (head.isEmpty())
        return refuse(QStringLiteral("There is no order to price."));
    if (!m_open && !open()) {
        // open() has said what is wrong with the setting.
        out.error = m_openError + QLatin1Char('\n') + kUnchanged;
        return out;
    }

    OrderFacts facts = readFacts();
    if (facts.markedForDeletion) {
        // A marked order is neither rebuilt nor re-totalled: only the estimate runs.
        out.outcome = PricingDisplay::Outcome::MarkedForDeletion;
        out.totalExcVat = number(head, "TotalExcVat");
        out.vat = number(head, "VAT");
        out.totalIncVat = number(head, "TotalincVat");
        out.balance = number(head, "Balance");
        out.taskCode = text(head, "Task");
        out.estimate = refreshEstimate();
        return out;
    }
    QString error;
    const std::optional<Checked> checked = check(editor, facts, error);
    if (!checked)
        return refuse(error);
    facts.storageSetting = checked->storageSetting;
    m_rates.setting = checked->settingRate;
    if (!editor.photoTile.isEmpty() && editor.photoTile != kNoTile) {
        TableView& tiles = *m_dm.PhotoTilesTable;
        if (tiles.locate(QStringLiteral("Desc"), editor.photoTile))
            facts.photoTileListPrice = PriceTriple{number(tiles, "ExcVat"), number(tiles, "VAT"), number(tiles, "IncVat")};
    }
    // Whatever the user was typing into the header is theirs to keep, rebuild or not.
    if (head.isEditing())
        head.post();

    // Everything is worked out, and every question asked, before anything is written.
    LinePlan plan;
    Totals totals;
    try {
        plan = planLines(facts, editor, checked->boxes, m_rates);
        out.vatQuestions = applyVatRateChange(plan.lines, m_rates.current, askVatChange);
        priceLines(plan.lines);
        totals = sumLines(plan.lines);
    } catch (const std::overflow_error&) {
        return refuse(QStringLiteral("An amount on the order is too large to price (over 100,000,000,000,000,000)."));
    } catch (const std::domain_error&) {
        return refuse(QStringLiteral("An amount on the order is not a number."));
    }
    const TaskCode task = orders::buildTaskCode(facts, editor);
    QList<LineDraft> stored = plan.lines;
    stored.removeIf([](const LineDraft& l) { return l.description.isEmpty(); });

    Stored written;
    try {
        written = store(plan, stored, totals, task.code);
    } catch (const std::exception& e) {
        resyncAfterRollback();
        const engine::DbError* db = dynamic_cast<const engine::DbError*>(&e);
        out.outcome = PricingDisplay::Outcome::Failed;
        out.error = QStringLiteral("The order could not be priced:\n%1\n%2")
                        .arg(db ? db->message() : QString::fromLocal8Bit(e.what()), kUnchanged);
        ui::prompts().error(kTitle, out.error);
        return out;
    }
    // The views read what the transaction wrote as soon as they are used; nothing is
    // cached, so the flush only posts what other views still hold in edit.
    m_dm.flush();

    out.outcome = PricingDisplay::Outcome::Rebuilt;
    out.totalExcVat = totals.net.toDouble();
    out.vat = totals.vat.toDouble();
    out.totalIncVat = totals.gross.toDouble();
    out.balance = written.balance.toDouble();
    out.taskCode = task.code;
    out.photoTileTicked = task.photoTileChosen;
    out.inscription = plan.inscription;
    // The payments were read under the order's lock a moment ago.
    out.payments = badgeFor(written.paid, written.payments, written.balance.isZero());
    // The lines were just written with the VAT the estimate keeps: they are summed as
    // written rather than read back.
    Decimal estimate;
    for (const LineDraft& l : stored)
        estimate += dec(l.net.toDouble()) + dec(storedVat(l));
    out.estimate = estimateOf(estimate);
    return out;
}

OrderPricing::Stored OrderPricing::store(const LinePlan& plan, const QList<LineDraft>& stored, const Totals& totals,
                            const QString& task)
{
    TableView& lines = *m_dm.OrderLineTable;
    TableView& head = *m_dm.OrderHeadTable;
    const QString orderNo = text(head, "OrderNo");
    lines.disableControls();
    struct Enable {
        TableView& v;
        ~Enable() { v.enableControls(); }
    } enable{lines};

    engine::Transaction transaction(m_dm.connection());
    // Another workstation may be pricing or paying this order at this moment. The lock
    // makes the two follow each other, and the lines and payments are read again under
    // it: otherwise the other's new lines would stay beside these, or its payment be
    // left out of the balance.
    lockOrder(m_dm.connection(), orderNo);
    Stored out;
    out.paid = sumPayments();
    out.payments = m_dm.PaymentsTable->recordCount();
    out.balance = clampedBalance(totals.gross, dec(out.paid));
    lines.deleteAll();  // by the order number, so with any line just added elsewhere
    QList<QVariantList> rows;
    rows.reserve(stored.size());
    for (const LineDraft& l : stored)
        rows.append({orderNo, l.index, l.description, l.net.toDouble(), l.vatRate, storedVat(l), l.gross.toDouble(),
                     l.isAddition, l.isSundry});
    lines.appendRows({QStringLiteral("OrderNo"), QStringLiteral("Index"), QStringLiteral("Description"),
                      QStringLiteral("PriceExcVAT"), QStringLiteral("VATRate"), QStringLiteral("VAT"),
                      QStringLiteral("PriceIncVAT"), QStringLiteral("IsAddition"), QStringLiteral("IsSundry")},
                     rows);

    const HeaderUpdate& u = plan.header;
    head.edit();
    set(head, "TotalExcVat", totals.net.toDouble());
    set(head, "VAT", totals.vat.toDouble());
    set(head, "TotalincVat", totals.gross.toDouble());
    set(head, "Balance", out.balance.toDouble());
    set(head, "CemFee", u.cemFee);
    set(head, "Task", task);
    set(head, "DateOffSet", u.dateOffSet);
    set(head, "FreeLetters", u.freeLetters);
    set(head, "Lettering", u.lettering);
    set(head, "Additions", u.additions);
    set(head, "Storage", u.storage);
    set(head, "StoragePriceExcVat", u.storagePrice.excVat);
    set(head, "StoragePriceVat", u.storagePrice.vat);
    set(head, "StoragePriceIncVat", u.storagePrice.incVat);
    set(head, "IsPhotoTile", u.isPhotoTile);
    set(head, "PhotoTile", u.photoTile);
    set(head, "PTExcVAT", u.photoTilePrice.excVat);
    set(head, "PTVAT", u.photoTilePrice.vat);
    set(head, "PTIncVAT", u.photoTilePrice.incVat);
    head.post();
    transaction.commit();
    return out;
}

void OrderPricing::resyncAfterRollback()
{
    // The views were told of writes that the rollback took back: make them read again.
    for (TableView* v : {m_dm.OrderLineTable, m_dm.OrderHeadTable})
        v->resyncAfterRollback();
}

double OrderPricing::sumPayments()
{
    TableView& payments = *m_dm.PaymentsTable;
    filterTo(payments, orderFilter(text(*m_dm.OrderHeadTable, "OrderNo")));
    payments.refresh();  // with the payments other workstations took since the view was read
    Decimal sum;
    for (int row = 0; row < payments.recordCount(); ++row)
        sum += dec(at(payments, row, "Amount").toDouble());
    return sum.toDouble();
}

PaymentsBadge OrderPricing::paymentsBadge()
{
    const double sum = sumPayments();
    return badgeFor(sum, m_dm.PaymentsTable->recordCount(), number(*m_dm.OrderHeadTable, "Balance") == 0);
}

PaymentsBadge OrderPricing::badgeFor(double sum, int count, bool balanceZero)
{
    PaymentsBadge b;
    if (sum == 0) {
        b.hint = QStringLiteral("Click to receive a payment");
        return b;
    }
    b.badge = currencyText(sum);
    b.hint = count == 1 ? QStringLiteral("1 payment of ") + currencyText(sum)
                        : QString::number(count) + QStringLiteral(" payments totaling ") + currencyText(sum);
    if (balanceZero && count > 0)
        b.badge = QStringLiteral("Paid In Full");
    return b;
}

double OrderPricing::refreshBalance()
{
    TableView& head = *m_dm.OrderHeadTable;
    // The total and the payments are read under the order's lock, in the transaction that
    // writes the balance, so that of two workstations taking a payment each, the later
    // balance counts both.
    engine::Transaction transaction(m_dm.connection());
    lockOrder(m_dm.connection(), text(head, "OrderNo"));
    head.edit();  // reads the header again
    const Decimal balance = dec(number(head, "TotalincVat")) - dec(sumPayments());
    set(head, "Balance", balance.toDouble());
    head.post();
    transaction.commit();
    return balance.toDouble();
}

Estimate OrderPricing::refreshEstimate()
{
    TableView& lines = *m_dm.OrderLineTable;
    const TableView& head = *m_dm.OrderHeadTable;
    if (!head.isEmpty())
        filterTo(lines, orderFilter(text(head, "OrderNo")));

    struct Row {
        double net;
        double vat;
        bool rewrite;
    };
    std::vector<Row> rows;
    bool anyRewrite = false;
    const int netField = lines.fieldIndex(QStringLiteral("PriceExcVAT"));
    const int vatField = lines.fieldIndex(QStringLiteral("VAT"));
    const int rateField = lines.fieldIndex(QStringLiteral("VATRate"));
    for (int row = 0; row < lines.recordCount(); ++row) {
        const double net = lines.valueAt(row, netField).toDouble();
        const double stored = lines.valueAt(row, vatField).toDouble();
        const double unrounded = unroundedVat(net, lines.valueAt(row, rateField).toDouble());
        rows.push_back({net, unrounded, stored != unrounded});
        anyRewrite = anyRewrite || stored != unrounded;
    }
    if (anyRewrite) {
        try {
            engine::Transaction transaction(m_dm.connection());
            for (size_t i = 0; i < rows.size(); ++i) {
                if (!rows[i].rewrite)
                    continue;
                lines.moveTo(int(i));
                lines.edit();
                set(lines, "VAT", rows[i].vat);
                lines.post();
            }
            transaction.commit();
        } catch (const engine::DbError& e) {
            resyncAfterRollback();
            ui::prompts().error(kTitle, e.message());
        }
    }
    Decimal total;
    for (const Row& r : rows)
        total += dec(r.net) + dec(r.vat);
    return estimateOf(total);
}

Estimate OrderPricing::estimateOf(const Decimal& total)
{
    Estimate e;
    e.total = total.toDouble();
    e.text = QStringLiteral("Estimated Total ") + currencyText(e.total)
             + QStringLiteral(" print quote or Invoice for exact total");
    return e;
}

TaskCode OrderPricing::buildTaskCode(const EditorValues& editor) const
{
    OrderFacts f;
    const TableView& h = *m_dm.OrderHeadTable;
    f.groundAnchor = flag(h, "GroundAnchor");
    f.newFoundation = flag(h, "NewFoundation");
    return orders::buildTaskCode(f, editor);
}

std::optional<InscriptionCount> OrderPricing::updateInscriptionCount(const EditorValues& editor, QString* error)
{
    const std::optional<int> free = freeLettersFromText(editor.freeLetters);
    QString why;
    if (!free)
        why = QStringLiteral("The Free Letters box holds \"%1\", which is not a whole number.").arg(editor.freeLetters);
    const double rate = why.isEmpty() ? optionsVatRate(why) : 0.0;
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    try {
        return countInscription(editor.inscription, editor.freeLetters, *free,
                                number(*m_dm.OrderHeadTable, "ExtraLetterPrice"), rate);
    } catch (const std::exception&) {
        if (error)
            *error = QStringLiteral("The letter cost is too large to price.");
        return std::nullopt;
    }
}

std::optional<double> OrderPricing::inscriptionCost(const EditorValues& editor)
{
    const std::optional<InscriptionCount> c = updateInscriptionCount(editor);
    if (!c)
        return std::nullopt;
    return c->cost.toDouble();
}

std::optional<double> OrderPricing::defaultFreeLetters(double orderFreeLetters)
{
    constexpr int kFallback = 120;
    const std::optional<QString> setting = data::Options::read(*m_dm.OptionsTable, data::Options::FreeLettersKey);
    int standard = kFallback;
    if (!setting) {
        ui::prompts().showMessage(QStringLiteral("Error - free letters missing from options defaulting to 120"));
    } else {
        const std::optional<int> v = setting->trimmed().isEmpty() ? std::nullopt : freeLettersFromText(*setting);
        if (!v) {
            ui::prompts().error(kTitle, QStringLiteral("The setting FreeLetters holds \"%1\", which is not a whole number.")
                                            .arg(*setting));
            return std::nullopt;
        }
        standard = *v;
    }
    if (orderFreeLetters == 0 || orderFreeLetters == standard)
        return standard;
    return orderFreeLetters;
}

}  // namespace orders
