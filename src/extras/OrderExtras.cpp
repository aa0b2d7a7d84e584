#include "extras/OrderExtras.h"

#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QLocale>

namespace extras {

namespace {

engine::TableView& head()
{
    return *data::OrderDM->OrderHeadTable;
}

}  // namespace

CurrentOrder::CurrentOrder() : m_rowId(head().rowId()) {}

engine::TableView& CurrentOrder::view() const
{
    engine::TableView& h = head();
    if (m_rowId != 0 && h.rowId() != m_rowId && !h.isEditing())
        h.gotoRowId(m_rowId);
    return h;
}

QString CurrentOrder::text(const QString& field) const
{
    return view().fieldByName(field).asString();
}

double CurrentOrder::number(const QString& field) const
{
    return view().fieldByName(field).asFloat();
}

bool CurrentOrder::write(const std::function<void(engine::TableView&)>& change) const
{
    engine::TableView& h = view();
    if (m_rowId == 0 || h.rowId() != m_rowId) {
        ui::prompts().error(QApplication::applicationDisplayName(),
                            QStringLiteral("The order is no longer there; nothing was changed."));
        return false;
    }
    try {
        if (!h.isEditing())
            h.edit();
        change(h);
        h.post();
        return true;
    } catch (const engine::DbError& e) {
        if (h.isEditing())
            h.cancel();
        ui::showError(e.message());
        return false;
    }
}

bool isNone(const QString& text)
{
    return text.toUpper() == QLatin1String("NONE");
}

TubKind tubKindOf(const QString& tubType)
{
    const QString kind = tubType.trimmed().toUpper();
    if (kind == kTubChoosing)
        return TubKind::Tub;
    if (kind == kBTubChoosing)
        return TubKind::BTub;
    return TubKind::None;
}

QString emptyTubGroupsMessage(bool tubsEmpty, bool bTubsEmpty)
{
    if (!tubsEmpty && !bTubsEmpty)
        return {};
    QString text = QStringLiteral("Until you populate ");
    if (bTubsEmpty)
        text += QStringLiteral("BTUBs");
    if (bTubsEmpty && tubsEmpty)
        text += QStringLiteral(" and/or ");
    if (tubsEmpty)
        text += QStringLiteral("TUBs");
    return text + QStringLiteral(" you will not be able to set TUB or BTUB");
}

QStringList flowerContainerCodes()
{
    return {QStringLiteral("NON"), QStringLiteral("1C"), QStringLiteral("1R"),
            QStringLiteral("1L"),  QStringLiteral("2LR"), QStringLiteral("2NW")};
}

QString stoneOnOrderText(const QString& stone, double priceExcVat)
{
    return stone + QStringLiteral(" £") + QLocale().toString(priceExcVat, 'f', 2);
}

QString stoneChangeContent(const QString& from, const QString& to)
{
    // Each line break is a line feed followed by a carriage return.
    const QString br = QStringLiteral("\n\r");
    const QString indent(6, QLatin1Char(' '));
    return QStringLiteral("The Stone has been changed.") + br + QStringLiteral("From: ") + br + indent + from + br
           + QStringLiteral("To: ") + br + indent + to + br + br
           + QStringLiteral("If this was done by accident this is your last chance to undo the error.");
}

}  // namespace extras
