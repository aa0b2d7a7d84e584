#include "stock/StockWindows.h"

#include "engine/DbError.h"
#include "engine/Dataset.h"
#include "stock/StockRules.h"
#include "ui/DbControls.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QEvent>

namespace {

// Works the sale price out again when the user enters the box (so a rate brought by a
// change elsewhere shows its price before it is typed over).
class RecalcOnEnter : public QObject {
public:
    RecalcOnEnter(engine::Dataset* items, QObject* parent) : QObject(parent), m_items(items) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            stock::recalcSalePrice(*m_items);
        return QObject::eventFilter(watched, event);
    }

private:
    engine::Dataset* m_items;
};

}  // namespace

namespace stock {

void recalcSalePrice(engine::Dataset& items)
{
    if (!items.isActive() || items.isEmpty())
        return;
    try {
        const double net = items.fieldByName(QStringLiteral("PriceExcVat")).asFloat();
        const double rate = items.fieldByName(QStringLiteral("Vatrate")).asFloat();
        const double gross = priceIncVat(net, rate);
        if (!items.isEditing() && qFuzzyCompare(1 + items.fieldByName(QStringLiteral("PriceIncVAT")).asFloat(), 1 + gross))
            return;  // nothing to store
        if (!items.isEditing())
            items.edit();
        items.setValue(QStringLiteral("PriceIncVAT"), gross);
        items.post();
    } catch (const engine::DbError& e) {
        if (items.isEditing())
            items.cancel();
        ui::showError(e.message());
    }
}

void bindPrices(engine::Dataset* items, const PriceBoxes& boxes)
{
    boxes.saleExcVat->bind(items, QStringLiteral("PriceExcVat"));
    boxes.saleVatRate->bind(items, QStringLiteral("Vatrate"));
    boxes.saleIncVat->bind(items, QStringLiteral("PriceIncVAT"));
    boxes.saleIncVat->setReadOnly(true);
    boxes.costExcVat->bind(items, QStringLiteral("CostExcVat"));
    boxes.costVatRate->bind(items, QStringLiteral("CostVaterate"));
    boxes.costIncVat->bind(items, QStringLiteral("CostIncVat"));
    const auto recalc = [items] { recalcSalePrice(*items); };
    QObject::connect(boxes.saleExcVat, &QLineEdit::editingFinished, boxes.saleExcVat, recalc);
    QObject::connect(boxes.saleVatRate, &QLineEdit::editingFinished, boxes.saleVatRate, recalc);
    boxes.saleVatRate->installEventFilter(new RecalcOnEnter(items, boxes.saleVatRate));
}

}  // namespace stock
