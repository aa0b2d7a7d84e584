#include "orders/OrderLineBuilder.h"

#include "engine/Field.h"

namespace orders {

namespace {

// "None" chosen: sentinel texts are compared in capitals.
bool isNone(const QString& text)
{
    return text.toUpper() == QLatin1String("NONE");
}

// A kerb-work text field that takes part: neither "NONE" nor empty.
bool chosen(const QString& text)
{
    return !text.isEmpty() && !isNone(text);
}

class Builder {
public:
    Builder(QList<LineDraft>& lines, const PricingRates& rates) : m_lines(lines), m_rates(rates) {}

    // The number of lines made so far: what "count" means in the Index rules.
    int count() const { return int(m_lines.size()); }

    // A new line with the defaults every new order line receives: the next Index and the
    // VAT rate of the setting.
    LineDraft fresh() const
    {
        LineDraft d;
        d.index = count() + 1;
        d.vatRate = m_rates.setting;
        return d;
    }

    void add(LineDraft line) { m_lines.append(std::move(line)); }

private:
    QList<LineDraft>& m_lines;
    const PricingRates& m_rates;
};

}  // namespace

KerbLine kerbLine(const OrderFacts& f)
{
    KerbLine k;
    if (chosen(f.kerbColour))
        k.net += dec(f.kerbColourPriceExcVat);
    if (chosen(f.kerb)) {
        k.net += dec(f.kerbPriceExcVat);
        k.description = f.kerb + QStringLiteral(", ") + f.kerbColour;
    }
    if (chosen(f.footStone)) {
        k.net += dec(f.footStonePriceExcVat);
        if (k.description.size() > 1)
            k.description += QStringLiteral(". ");
        k.description += QStringLiteral(" Footstone ") + f.footstoneSize + QLatin1Char(' ') + f.footStone;
    }
    if (chosen(f.pebChip)) {
        k.net += dec(f.pebChipPriceExcVat) * Decimal::fromInt(dec(f.pebChipQty).roundedToWhole());
        if (k.description.size() > 1)
            k.description += QStringLiteral(". ");
        k.description += f.pebChip + QLatin1Char(' ') + f.pebChipColour + QStringLiteral(" x ") + engine::numberText(f.pebChipQty);
    }
    if (k.description.size() < 3)
        k.description = QStringLiteral("No Kerb");
    return k;
}

KerbLine rnrLine(const OrderFacts& f, bool rnrTicked)
{
    KerbLine r;
    if (rnrTicked) {
        r.description = QStringLiteral("R&R : Headstone ");
        r.net += dec(f.rnrHeadExcVat);
    }
    if (f.rnrKerb) {
        if (f.rnr)
            r.description += QStringLiteral("and ");
        else
            r.description = QStringLiteral("R&R : ");
        r.description += QStringLiteral("Kerb");
        r.net += dec(f.rnrKerbExcVat);
    }
    return r;
}

QString vaseLineText(const VaseRow& v)
{
    QString text;
    if (v.qty > 1)
        text = engine::numberText(v.qty) + QStringLiteral(" x ");
    text += v.qvk + QStringLiteral(": ") + v.colour + QLatin1Char(' ');
    if (!v.head.isEmpty())
        text += QStringLiteral("H. ") + v.head;
    if (!v.base.isEmpty())
        text += QStringLiteral("B. ") + v.base;
    return text;
}

QString catalogueDescription(const OrderFacts& f)
{
    QString text = QStringLiteral("QVK") + f.qvk + QLatin1Char(' ') + f.qvkColour;
    if (!f.qvkHeadSize.isEmpty())
        text += QStringLiteral(" H: ") + f.qvkHeadSize;
    if (!f.qvkBaseSize.isEmpty())
        text += QStringLiteral(" B: ") + f.qvkBaseSize;
    return text;
}

Decimal vaseLineNet(const VaseRow& v)
{
    if (v.qty <= 0)
        return {};
    const Decimal each = dec(v.colourExcVat) + dec(v.headExcVat) + dec(v.baseExcVat) + dec(v.excVat);
    return Decimal::fromInt(dec(v.qty).roundedToWhole()) * each;
}

LinePlan planLines(const OrderFacts& f, const EditorValues& editor, const BoxNumbers& boxes,
                   const PricingRates& rates)
{
    LinePlan plan;
    QList<LineDraft>& lines = plan.lines;
    Builder b(lines, rates);
    HeaderUpdate& head = plan.header;
    head.cemFee = boxes.cemFee;

    // 1-4: the fixed extras, each at its own Index and the rate fixed when the editor opened.
    {
        const QString fc = f.fc.toUpper();
        // Prices are read only for the extras that are on: a huge price left on an extra that
        // is off does not stop the rebuild.
        struct Extra {
            bool on;
            QString description;
            double price;
            int times;
        };
        const Extra extras[4] = {
            {fc != QLatin1String("NON"),
             f.fc == QLatin1String("2NW") ? QStringLiteral("Two New Flower Containers")
                                          : QStringLiteral("Flower Container - ") + f.fc,
             rates.extras[0],
             fc == QLatin1String("2LR") ? 1 : fc == QLatin1String("2NW") ? 2 : 0},
            {f.newFoundation, QStringLiteral("New Foundations*"), f.nfExcVat, 1},
            {f.groundAnchor, QStringLiteral("NAMM Pinnings*"), f.gaExcVat, 1},
            {editor.pictureFrame, QStringLiteral("Picture Frame"), rates.extras[3], 1},
        };
        for (int slot = 0; slot < 4; ++slot) {
            if (!extras[slot].on || extras[slot].description.isEmpty())
                continue;
            LineDraft d = b.fresh();
            d.description = extras[slot].description;
            d.net = extras[slot].times == 0 ? Decimal()
                                            : dec(extras[slot].price) * Decimal::fromInt(extras[slot].times);
            d.vatRate = rates.current;
            d.index = slot + 1;
            b.add(d);
        }
    }

    // 5: the cemetery fee, paid on the customer's behalf: no VAT, and last in Index order.
    // The fee is the box's, the one this rebuild stores in CemFee: a fee typed just before
    // "Done" is on the saved order's lines and totals, not only in its header.
    if (boxes.cemFee != 0) {
        LineDraft d = b.fresh();
        d.description = QStringLiteral("Cemetery Fee (Paid on your behalf) - No VAT");
        d.net = dec(boxes.cemFee);
        d.vatRate = 0;
        d.index = 10000;
        b.add(d);
    }

    // 6: the tub. "NONE" in any letter case is no tub: an order whose TubType was written
    // as "None" must not be charged for a tub nobody chose.
    if (!isNone(f.tubType)) {
        LineDraft d = b.fresh();
        d.description = f.tub;
        d.net = dec(f.tubPriceExcVat);
        d.index = b.count() + 30;
        b.add(d);
    }

    // 7: the custom stone, at the rate stored with it.
    if (!f.stone.isEmpty() && !isNone(f.stone)) {
        LineDraft d = b.fresh();
        d.description = f.stone;
        d.net = dec(f.stoneExcVat);
        d.vatRate = f.stoneVatRate;
        d.index = b.count() + 7;
        b.add(d);
    }

    // 8: the inscription, written even when it costs nothing.
    lines.removeIf([](const LineDraft& l) { return l.description.startsWith(QLatin1String("Inscription")); });
    plan.inscription = countInscription(editor.inscription, editor.freeLetters, boxes.freeForCount,
                                        f.extraLetterPrice, rates.setting);
    {
        LineDraft d = b.fresh();
        // The lettering box's style, which this rebuild stores in Lettering.
        d.description = inscriptionLineText(plan.inscription, f.extraLetterPrice, editor.lettering);
        d.net = plan.inscription.cost;
        d.vatRate = rates.current;
        d.index = 0;
        b.add(d);
    }

    // 9: the header fields that follow the editor's boxes.
    head.dateOffSet = editor.weeksIndex;
    head.freeLetters = editor.incy ? 0.0 : boxes.freeLetters;
    head.lettering = editor.lettering;
    head.additions = f.additions.isEmpty() ? QStringLiteral("NONE") : QString::number(f.additions.size());

    // 10: the photo tile, priced again from the price list at every rebuild.
    const QString tile = editor.photoTile.isEmpty() ? kNoTile : editor.photoTile;
    if (tile != kNoTile) {
        head.isPhotoTile = true;
        head.photoTile = tile;
        // A tile no longer in the price list keeps the prices the order has.
        head.photoTilePrice = f.photoTileListPrice.value_or(f.photoTilePrice);
        LineDraft d = b.fresh();
        d.description = QStringLiteral("Photo Tile ") + tile;
        d.net = dec(head.photoTilePrice.excVat);
        d.index = b.count() + 501;
        b.add(d);
    } else {
        head.isPhotoTile = false;
        head.photoTile = kNoTile;
        head.photoTilePrice = {};
    }

    // 11, 12: sundries and additions.
    for (const PricedRow& s : f.sundries) {
        LineDraft d = b.fresh();
        d.description = s.description;
        d.net = dec(s.excVat);
        d.index = b.count() + 10;
        d.isSundry = true;
        b.add(d);
    }
    for (const PricedRow& a : f.additions) {
        LineDraft d = b.fresh();
        d.description = a.description;
        d.net = dec(a.excVat);
        d.index = b.count() + 10;
        d.isAddition = true;
        b.add(d);
    }

    // 13: the kerb work. An empty Kerb (not "NONE") still gets a line, "No Kerb" at 0.
    if (!isNone(f.kerb)) {
        const KerbLine k = kerbLine(f);
        LineDraft d = b.fresh();
        d.description = k.description;
        d.net = k.net;
        d.vatRate = rates.current;
        b.add(d);
    }

    // 14: remove and restore, always made; without R&R its description is empty and the
    // line is not stored.
    {
        const KerbLine r = rnrLine(f, editor.rnr);
        LineDraft d = b.fresh();
        d.description = r.description;
        d.net = r.net;
        b.add(d);
    }

    // 15: storage; an order without a storage price takes the settings' price.
    if (editor.storage) {
        head.storage = true;
        head.storagePrice = f.storagePrice.excVat == 0 ? f.storageSetting : f.storagePrice;
        LineDraft d = b.fresh();
        d.description = QStringLiteral("Storage");
        d.net = dec(head.storagePrice.excVat);
        b.add(d);
    } else {
        head.storage = false;
        head.storagePrice = {};
    }

    // 16: cleaning.
    if (f.clean) {
        LineDraft d = b.fresh();
        d.description = QStringLiteral("Clean");
        d.net = dec(f.cleanExcVat);
        d.index = b.count() + 100;
        b.add(d);
    }

    // 18: the catalogue memorial.
    if (!f.qvk.isEmpty() && f.qvk != QLatin1String("000")) {
        LineDraft d = b.fresh();
        d.description = catalogueDescription(f);
        d.net = dec(f.qvkTotalExcVat);
        b.add(d);
    }

    // 19: vases, splays and accessories.
    for (const VaseRow& v : f.vases) {
        LineDraft d = b.fresh();
        d.description = vaseLineText(v);
        d.net = vaseLineNet(v);
        b.add(d);
    }

    // 20: the discount, a negative line.
    if (f.discountExcVat != 0) {
        LineDraft d = b.fresh();
        d.description = QStringLiteral("Discount");
        d.net = -dec(f.discountExcVat);
        b.add(d);
    }

    // 21: etching, at the rate stored with it.
    if (!isNone(f.etching1Desc)) {
        LineDraft d = b.fresh();
        d.description = QStringLiteral("Etching: ") + f.etching1Desc;
        d.net = dec(f.etching1ExcVat);
        d.vatRate = f.etching1VatRate;
        d.index = b.count() + 600;
        b.add(d);
    }
    return plan;
}

int applyVatRateChange(QList<LineDraft>& lines, double currentRate, const std::function<VatAnswer()>& ask)
{
    int asked = 0;
    bool changeAll = false;
    bool skipAll = false;
    for (LineDraft& line : lines) {
        // A zero-rated line (the cemetery fee) is VAT-free by design and never changed.
        if (line.vatRate == 0 || line.vatRate == currentRate || skipAll)
            continue;
        if (changeAll) {
            line.vatRate = currentRate;
            continue;
        }
        ++asked;
        switch (ask()) {
        case VatAnswer::UpdateThis:
            line.vatRate = currentRate;
            break;
        case VatAnswer::AllInOrder:
            line.vatRate = currentRate;
            changeAll = true;
            break;
        case VatAnswer::SkipAll:
            skipAll = true;
            break;
        case VatAnswer::SkipThis:
        case VatAnswer::Closed:
            break;
        }
    }
    return asked;
}

void priceLines(QList<LineDraft>& lines)
{
    for (LineDraft& line : lines) {
        line.vat = lineVat(line.net, dec(line.vatRate));
        line.gross = line.net + line.vat;
    }
}

Totals sumLines(const QList<LineDraft>& lines)
{
    Totals t;
    for (const LineDraft& line : lines) {
        // Each amount is stored as a double and read back as the decimal it names: one
        // too large to read back is refused before anything is written.
        for (const Decimal* amount : {&line.net, &line.vat, &line.gross})
            dec(amount->toDouble());
        t.net += line.net;
        t.vat += line.vat;
        t.gross += line.gross;
    }
    for (const Decimal* total : {&t.net, &t.vat, &t.gross})
        dec(total->toDouble());
    return t;
}

Decimal clampedBalance(const Decimal& gross, const Decimal& payments)
{
    const Decimal balance = gross - payments;
    static const Decimal penny = Decimal::fromInt(1).shiftedRight(2);
    return balance < penny ? Decimal() : balance;
}

TaskCode buildTaskCode(const OrderFacts& f, const EditorValues& editor)
{
    TaskCode t;
    t.photoTileChosen = !editor.photoTile.isEmpty() && editor.photoTile != kNoTile;
    if (f.groundAnchor)
        t.code += QStringLiteral("GA ");
    if (editor.clean)
        t.code += QStringLiteral("CL ");
    if (f.newFoundation && f.groundAnchor && editor.customStone && t.photoTileChosen && !editor.clean)
        t.code.prepend(QStringLiteral("N "));
    if (t.photoTileChosen)
        t.code += QStringLiteral("PT ");
    return t;
}

}  // namespace orders
