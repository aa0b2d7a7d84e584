#include "reports/ReportTexts.h"

#include "engine/Filter.h"

namespace reports {

QString orderFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = %1)").arg(engine::quoteFilterValue(orderNo));
}

QString selectedByFilter(const QString& workstationId)
{
    return QStringLiteral("(SelectedBy = %1)").arg(engine::quoteFilterValue(workstationId));
}

QString customerBlock(const QString& name, const QString& plainAddress, const QString& postCode)
{
    return name + LineBreak + plainAddress + LineBreak + postCode;
}

QString jobAddressBlock(const QString& name, const QString& plainAddress, const QString& postCode,
                        const QString& plainContactNos, const QString& orderNo, const QString& jobNo)
{
    QString text = name + LineBreak + plainAddress;
    if (!postCode.isEmpty()) {
        // The post code goes on a line of its own: put straight after the last line of the
        // address it would run into the town ("LeedsLS14 1PT").
        if (!plainAddress.isEmpty() && !plainAddress.endsWith(LineBreak))
            text += LineBreak;
        text += postCode;
    }
    if (!plainContactNos.isEmpty())
        text += LineBreak + plainContactNos;
    text += LineBreak + QStringLiteral("Order No. ") + orderNo + LineBreak + QStringLiteral("Ref No. ") + jobNo;
    return text;
}

}  // namespace reports
