#include "catalogue/VaseChoice.h"

#include "data/dmVase.h"
#include "engine/Filter.h"
#include "engine/TableView.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace catalogue {

namespace {
const QString kQvk = QStringLiteral("QVK");
}

VaseChoice::VaseChoice(data::TVaseDM& dm) : m_dm(dm) {}

QString VaseChoice::orderFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QStringLiteral(")");
}

void VaseChoice::narrowToOrder()
{
    engine::TableView& rows = *m_dm.VaseOrderTable;
    rows.setFilter(orderFilter(m_orderNo));
    rows.setFiltered(true);
}

void VaseChoice::open(const QString& orderNo)
{
    m_orderNo = orderNo;
    m_dm.CurrentOrderNo = orderNo;
    engine::TableView& scratch = *m_dm.TempOrderTable;
    scratch.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QStringLiteral(")"));
    scratch.setFiltered(true);
    scratch.deleteAll();
    narrowToOrder();
    m_dm.VaseTable->refresh();
}

void VaseChoice::close()
{
    m_dm.TempOrderTable->deleteAll();
    m_dm.flushWithRefresh();
}

QStringList VaseChoice::models() const
{
    QStringList codes;
    engine::TableView& vases = *m_dm.VaseTable;
    const int column = vases.fieldIndex(kQvk);
    for (int row = 0; row < vases.recordCount(); ++row)
        codes << vases.valueAt(row, column).toString();
    return codes;
}

QSet<QString> VaseChoice::onOrder() const
{
    QSet<QString> codes;
    engine::TableView& rows = *m_dm.VaseOrderTable;
    const int column = rows.fieldIndex(kQvk);
    for (int row = 0; row < rows.recordCount(); ++row)
        codes.insert(rows.valueAt(row, column).toString());
    return codes;
}

qint64 VaseChoice::rowOf(const QString& code) const
{
    engine::TableView& rows = *m_dm.VaseOrderTable;
    const int column = rows.fieldIndex(kQvk);
    for (int row = 0; row < rows.recordCount(); ++row)
        if (rows.valueAt(row, column).toString() == code)
            return rows.rowIdAt(row);
    return 0;
}

void VaseChoice::addRow(const QString& code)
{
    engine::TableView& vases = *m_dm.VaseTable;
    if (!vases.locate(kQvk, code))
        return;  // the model went from the catalogue meanwhile
    engine::TableView& rows = *m_dm.VaseOrderTable;
    rows.append();  // numbered, given the order and stored at once
    const qint64 id = rows.lastInsertedRowId();
    rows.gotoRowId(id);
    if (!rows.isEditing())
        rows.edit();
    rows.setValue(kQvk, code);
    rows.setValue(QStringLiteral("OrderNo"), m_orderNo);
    rows.setValue(QStringLiteral("Colour"), vases.value(QStringLiteral("DefaultColour")));
    rows.setValue(QStringLiteral("ExcVat"), vases.value(QStringLiteral("DefaultPriceExcVat")));
    rows.setValue(QStringLiteral("Vat"), vases.value(QStringLiteral("DefaultPriceVat")));
    rows.setValue(QStringLiteral("IncVat"), vases.value(QStringLiteral("DefaultPriceIncVat")));
    rows.setValue(QStringLiteral("Qty"), 1);
    rows.post();
}

void VaseChoice::bringInLine(const QStringList& models, const QSet<QString>& ticked)
{
    engine::TableView& rows = *m_dm.VaseOrderTable;
    rows.checkBrowseMode();
    for (const QString& code : models) {
        const qint64 id = rowOf(code);
        if (ticked.contains(code) && id == 0) {
            addRow(code);
        } else if (!ticked.contains(code) && id != 0) {
            if (rows.gotoRowId(id))
                rows.deleteRecord();
        }
    }
}

bool VaseChoice::keepAfterEditing(const QString& code)
{
    engine::TableView& rows = *m_dm.VaseOrderTable;
    rows.checkBrowseMode();
    rows.refresh();
    const qint64 id = rowOf(code);
    if (id == 0 || !rows.gotoRowId(id))
        return false;
    if (rows.value(QStringLiteral("Qty")).toDouble() != 0)
        return true;
    rows.deleteRecord();
    return false;
}

QString VaseChoice::pictureOf(const QString& code)
{
    const QString folder = platform::Paths::catalogueFolder();
    const QString own = folder + code + QStringLiteral(".jpg");
    if (QFileInfo::exists(own))
        return own;
    return folder + QStringLiteral("NoImage.jpg");
}

}  // namespace catalogue
