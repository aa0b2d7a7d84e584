#include "contacts/OrderEditorLink.h"

#include "contacts/ContactFilters.h"
#include "data/dmOrder.h"
#include "ui/PromptService.h"

#include <QApplication>

namespace contacts {

namespace {

ExistingOrderOpener& opener()
{
    static ExistingOrderOpener installed;
    return installed;
}

}  // namespace

ExistingOrderOpener setExistingOrderOpener(ExistingOrderOpener next)
{
    ExistingOrderOpener before = std::move(opener());
    opener() = std::move(next);
    return before;
}

void openExistingOrder(QWidget* parent)
{
    if (opener()) {
        // A copy: the editor may install another opener while it is open.
        const ExistingOrderOpener open = opener();
        open(parent);
        return;
    }
    ui::prompts().information(QApplication::applicationDisplayName(),
                              QStringLiteral("The order editor is not installed yet."));
}

bool prepareOrderForEditing(const QString& orderNo, const QString& customerId)
{
    data::TOrderDM& dm = *data::OrderDM;
    engine::TableView& head = *dm.OrderHeadTable;
    const QString orderNoField = QStringLiteral("OrderNo");
    if (!head.locate(orderNoField, orderNo)) {
        // The editor must never be opened on another order than the one asked for.
        if (!head.isFiltered())
            return false;
        head.setFiltered(false);
        if (!head.locate(orderNoField, orderNo)) {
            head.setFiltered(true);
            return false;
        }
    }
    if (!customerId.isEmpty())
        dm.ClientTable->locate(QStringLiteral("CustomerID"), customerId);
    engine::TableView& lines = *dm.OrderLineTable;
    lines.setFilter(orderLinesFilter(orderNo));
    lines.setFiltered(true);
    return true;
}

}  // namespace contacts
