#include "shell/OrderFromList.h"

#include "contacts/FormSupport.h"
#include "contacts/OrderEditorLink.h"
#include "data/dmOrder.h"

namespace shell {

bool openListedOrder(QWidget& list, const QString& orderNo)
{
    if (!contacts::prepareOrderForEditing(orderNo, QString()))
        return false;
    // The contact is the order's own, read once the order is current.
    const QString clientId = data::OrderDM->OrderHeadTable->fieldByName(QStringLiteral("ClientID")).asString();
    if (!clientId.isEmpty() && clientId != QLatin1String("One off"))
        data::OrderDM->ClientTable->locate(QStringLiteral("CustomerID"), clientId);
    forms::hiddenWhile(list, [&list] {
        contacts::openExistingOrder(&list);
        return 0;
    });
    return true;
}

}  // namespace shell
