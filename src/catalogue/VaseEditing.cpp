/*
 * Reads and writes one vase model's line on an order through the vase module's views. The
 * constructor narrows the order rows to the order and the head and base size views to the model,
 * and later lookups work on those narrowed views. The order's row is never held: each method finds
 * it again by identity through a temporary VaseChoice. initial builds the editor's first line from
 * that row or from the model's defaults, the price methods locate a colour or size in its view,
 * and store and remove post into the row.
 */
#include "catalogue/VaseEditing.h"

#include "catalogue/VaseChoice.h"
#include "data/dmVase.h"
#include "engine/TableView.h"

#include <cmath>

namespace catalogue {

namespace {

// Field names used by more than one method below.
const QString kQvk = QStringLiteral("QVK");
const QString kSize = QStringLiteral("Size");
const QString kColour = QStringLiteral("Colour");

// Reads the three named fields of the view's current row in net, VAT, gross order, with no null
// check; storedTriple is the checked form.
Triple tripleOf(const engine::TableView& v, const QString& net, const QString& vat, const QString& gross)
{
    return {v.fieldByName(net).asFloat(), v.fieldByName(vat).asFloat(), v.fieldByName(gross).asFloat()};
}

// A stored triple whose net was never written counts as no price at all.
Triple storedTriple(const engine::TableView& v, const QString& net, const QString& vat, const QString& gross)
{
    // Only the net is tested: a row with a net but a null VAT or gross still gives a triple.
    if (v.fieldByName(net).isNull())
        return {};
    return tripleOf(v, net, vat, gross);
}

// Collects one field of each row in the view's current filter, in row order, reading by row index
// through valueAt.
QStringList column(engine::TableView& v, const QString& field)
{
    QStringList out;
    const int index = v.fieldIndex(field);
    for (int row = 0; row < v.recordCount(); ++row)
        out << v.valueAt(row, index).toString();
    return out;
}

// Writes into the view's current row, so the caller must already have put the view into edit mode,
// as store does.
void setTriple(engine::TableView& v, const QString& net, const QString& vat, const QString& gross, const Triple& t)
{
    v.setValue(net, t.net);
    v.setValue(vat, t.vat);
    v.setValue(gross, t.gross);
}

}  // namespace

// The order rows are set to browsing before their filter changes and are refreshed after it. The
// size views are only filtered here; headSizes and baseSizes refresh them before reading.
VaseEditing::VaseEditing(data::TVaseDM& dm, const QString& orderNo, const QString& code)
    : m_dm(dm), m_orderNo(orderNo), m_code(code)
{
    engine::TableView& rows = *m_dm.VaseOrderTable;
    rows.checkBrowseMode();
    rows.setFilter(VaseChoice::orderFilter(orderNo));
    rows.setFiltered(true);
    rows.refresh();
    // The pass with head true filters the head size view with 'H', the other filters the base size
    // view with 'B'.
    for (const bool head : {true, false}) {
        engine::TableView& sizes = head ? *m_dm.VaseHeadSizeTable : *m_dm.VaseBaseSizeTable;
        sizes.setFilter(sizeFilter(code, head ? QLatin1Char('H') : QLatin1Char('B')));
        sizes.setFiltered(true);
    }
    // Refreshed so that initial and colourPrice locate in current model and colour data.
    m_dm.VaseTable->refresh();
    m_dm.ColourTable->refresh();
}

qint64 VaseEditing::rowId() const
{
    // Looked up anew on each call, so a row that store has just appended is found by the next
    // call; 0 means the order has no row for the code.
    return VaseChoice(m_dm).rowOf(m_code);
}

bool VaseEditing::onOrder() const
{
    return rowId() != 0;
}

VaseLine VaseEditing::initial() const
{
    VaseLine line;
    engine::TableView& model = *m_dm.VaseTable;
    // When the model is not found, start stays an empty triple and the three names stay empty; the
    // empty names then price as empty triples below.
    if (model.locate(kQvk, m_code)) {
        line.start = tripleOf(model, QStringLiteral("DefaultPriceExcVat"), QStringLiteral("DefaultPriceVat"),
                              QStringLiteral("DefaultPriceIncVat"));
        line.colour = model.fieldByName(QStringLiteral("DefaultColour")).asString();
        line.head = model.fieldByName(QStringLiteral("DefaultHead")).asString();
        line.base = model.fieldByName(QStringLiteral("DefaultBase")).asString();
    }
    const qint64 id = rowId();
    engine::TableView& row = *m_dm.VaseOrderTable;
    // No row, or a row that cannot be reached: the line keeps the model's defaults and the
    // quantity of 1 that VaseLine starts with.
    if (id == 0 || !row.gotoRowId(id)) {
        // The model's defaults, each priced from the catalogue as choosing it would.
        line.colourPrice = colourPrice(line.colour).value_or(Triple{});
        line.headPrice = headPrice(line.head).value_or(Triple{});
        line.basePrice = basePrice(line.base).value_or(Triple{});
        return line;
    }
    // The row's own choices and prices: editing them again must not put the model's
    // defaults back.
    line.start = storedTriple(row, QStringLiteral("ExcVat"), QStringLiteral("Vat"), QStringLiteral("IncVat"));
    line.colour = row.fieldByName(kColour).asString();
    // Only the colour falls back to the catalogue. A row with a null ColourExcVat and colour RED
    // takes RED's vase price from the colour view, while a null HeadExcVat gives an empty triple,
    // not the size's price.
    if (row.fieldByName(QStringLiteral("ColourExcVat")).isNull())
        line.colourPrice = colourPrice(line.colour).value_or(Triple{});
    else
        line.colourPrice = tripleOf(row, QStringLiteral("ColourExcVat"), QStringLiteral("ColourVat"),
                                    QStringLiteral("ColourIncVat"));
    line.head = row.fieldByName(QStringLiteral("Head")).asString();
    line.headPrice = storedTriple(row, QStringLiteral("HeadExcVat"), QStringLiteral("HeadVat"), QStringLiteral("HeadIncVat"));
    line.base = row.fieldByName(QStringLiteral("Base")).asString();
    line.basePrice = storedTriple(row, QStringLiteral("BaseExcVat"), QStringLiteral("BaseVat"), QStringLiteral("BaseIncVat"));
    // Qty is held as a float and rounded to the nearest whole number: 1.4 gives 1, 2.5 gives 3,
    // since lround rounds halves away from zero.
    line.qty = int(std::lround(row.fieldByName(QStringLiteral("Qty")).asFloat()));
    return line;
}

QStringList VaseEditing::colours() const
{
    return column(*m_dm.ColourTable, kColour);
}

QStringList VaseEditing::headSizes() const
{
    // Refreshed so sizes added since the constructor are listed.
    m_dm.VaseHeadSizeTable->refresh();
    return column(*m_dm.VaseHeadSizeTable, kSize);
}

QStringList VaseEditing::baseSizes() const
{
    m_dm.VaseBaseSizeTable->refresh();
    return column(*m_dm.VaseBaseSizeTable, kSize);
}

std::optional<Triple> VaseEditing::colourPrice(const QString& colour) const
{
    engine::TableView& colours = *m_dm.ColourTable;
    // An empty colour returns nothing without a locate.
    if (colour.isEmpty() || !colours.locate(kColour, colour))
        return std::nullopt;
    return tripleOf(colours, QStringLiteral("VaseExcVat"), QStringLiteral("VaseVat"), QStringLiteral("VaseIncVat"));
}

std::optional<Triple> VaseEditing::sizePrice(QChar option, const QString& size) const
{
    // 'H' chooses the head size view and any other letter the base view; the size views spell
    // their fields "VAT" and "IncVAT".
    engine::TableView& sizes = option == QLatin1Char('H') ? *m_dm.VaseHeadSizeTable : *m_dm.VaseBaseSizeTable;
    if (size.isEmpty() || !sizes.locate(kSize, size))
        return std::nullopt;
    return tripleOf(sizes, QStringLiteral("ExcVat"), QStringLiteral("VAT"), QStringLiteral("IncVAT"));
}

std::optional<Triple> VaseEditing::headPrice(const QString& size) const
{
    return sizePrice(QLatin1Char('H'), size);
}

std::optional<Triple> VaseEditing::basePrice(const QString& size) const
{
    return sizePrice(QLatin1Char('B'), size);
}

// Finds or appends the row, moves to it, puts it into edit mode, writes every field and posts;
// when the row cannot be reached, nothing is written.
void VaseEditing::store(const VaseLine& line)
{
    engine::TableView& rows = *m_dm.VaseOrderTable;
    rows.checkBrowseMode();
    qint64 id = rowId();
    if (id == 0) {
        rows.append();  // numbered and stored at once
        id = rows.lastInsertedRowId();
    }
    if (!rows.gotoRowId(id))
        return;
    if (!rows.isEditing())
        rows.edit();
    // The model code and order number are written on every store, so a freshly appended row gets
    // its keys here.
    rows.setValue(kQvk, m_code);
    rows.setValue(QStringLiteral("OrderNo"), m_orderNo);
    rows.setValue(kColour, line.colour);
    setTriple(rows, QStringLiteral("ColourExcVat"), QStringLiteral("ColourVat"), QStringLiteral("ColourIncVat"),
              line.colourPrice);
    rows.setValue(QStringLiteral("Head"), line.head);
    setTriple(rows, QStringLiteral("HeadExcVat"), QStringLiteral("HeadVat"), QStringLiteral("HeadIncVat"), line.headPrice);
    rows.setValue(QStringLiteral("Base"), line.base);
    setTriple(rows, QStringLiteral("BaseExcVat"), QStringLiteral("BaseVat"), QStringLiteral("BaseIncVat"), line.basePrice);
    // The row's unprefixed price fields hold the vase's own price, which initial reads back as
    // start.
    setTriple(rows, QStringLiteral("ExcVat"), QStringLiteral("Vat"), QStringLiteral("IncVat"), line.start);
    rows.setValue(QStringLiteral("Qty"), line.qty);
    rows.post();
}

// The row stays with quantity 0; it is the chooser's keepAfterEditing that deletes such a row.
void VaseEditing::remove()
{
    engine::TableView& rows = *m_dm.VaseOrderTable;
    rows.checkBrowseMode();
    const qint64 id = rowId();
    if (id == 0 || !rows.gotoRowId(id))
        return;
    rows.edit();
    rows.setValue(QStringLiteral("Qty"), 0);
    rows.post();
}

}  // namespace catalogue
