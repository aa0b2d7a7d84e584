/*
 * Ties the order editor's grave-owner page to the order header dataset and copies the customer's
 * name, address and post code into the owner's fields. bindGraveOwnerPage finds each control by
 * object name, binds it to one header field, and connects the tick's click to a copy that edits
 * and posts the header. The two copy functions leave edit state and posting to their caller.
 */
#include "orders/GraveOwner.h"

#include "engine/Dataset.h"
#include "ui/DbControls.h"

#include <QCheckBox>

namespace orders {

namespace {

// A control the page lacks is skipped without error, so the other controls are still bound.
template <typename Control>
void bindChild(QWidget* page, const char* name, engine::Dataset* head, const char* field)
{
    if (auto* control = page->findChild<Control*>(QLatin1String(name)))
        control->bind(head, QLatin1String(field));
}

}  // namespace

void bindGraveOwnerPage(QWidget* page, engine::Dataset* head)
{
    bindChild<ui::DbCheckBox>(page, "CustomerIsGraveOwnerCB", head, "CustomerIsGraveOwner");
    bindChild<ui::DbLineEdit>(page, "GraveOwnerNameEdit", head, "GraveOwnerName");
    bindChild<ui::DbMemo>(page, "GraveOwnerAddressEdit", head, "GraveOwnerAddress");
    bindChild<ui::DbLineEdit>(page, "GraveOwnerPostCodeEdit", head, "GraveOwnerPostCode");
    bindChild<ui::DbLineEdit>(page, "GraveOwnerRelationEdit", head, "GraveOwnerRelation");
    bindChild<ui::DbLineEdit>(page, "GraveDeedNoEdit", head, "GraveDeedNo");
    bindChild<ui::DbLineEdit>(page, "DeceasedNamesEdit", head, "DeceasedNames");
    if (auto* memo = page->findChild<ui::DbMemo*>(QStringLiteral("GraveOwnerAddressEdit")))
        memo->setRichText(true);  // as the customer's address, which the tick copies
    auto* tick = page->findChild<QCheckBox*>(QStringLiteral("CustomerIsGraveOwnerCB"));
    if (!tick)
        return;
    // The box has stored the tick by the time its click arrives.
    QObject::connect(tick, &QCheckBox::clicked, page, [head](bool ticked) {
        // Only ticking copies; unticking leaves the owner's fields as they are. Nothing happens
        // without an open dataset that holds a record.
        if (!ticked || !head || !head->isActive() || head->isEmpty())
            return;
        // Edit state is entered only when needed, so changes already pending in the record are
        // posted together with the copy.
        if (!head->isEditing())
            head->edit();
        copyCustomerToGraveOwner(*head);
        // The copy is stored at once rather than waiting for the editor's own save.
        head->post();
    });
}

void copyCustomerToGraveOwner(engine::Dataset& head)
{
    head.setValue(QStringLiteral("GraveOwnerName"), head.value(QStringLiteral("Name")));
    head.setValue(QStringLiteral("GraveOwnerAddress"), head.value(QStringLiteral("Address")));
    head.setValue(QStringLiteral("GraveOwnerPostCode"), head.value(QStringLiteral("PostCode")));
}

void followCustomerAsGraveOwner(engine::Dataset& head)
{
    // When the flag is not set, the owner's fields are left untouched.
    if (head.fieldByName(QStringLiteral("CustomerIsGraveOwner")).asBoolean())
        copyCustomerToGraveOwner(head);
}

}  // namespace orders
