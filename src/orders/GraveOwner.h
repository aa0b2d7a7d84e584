#pragma once
// The grave owner of an order (the holder of the exclusive right of burial, who signs the
// permit application): the "Grave owner" page of the order editor over the order header's
// GraveOwner* fields, and the tick "customer is the grave owner", which makes the owner's
// name, address and post code the customer's.

namespace engine {
class Dataset;
}

class QWidget;

namespace orders {

// Binds the page's controls (found by object name) to the order header and makes the
// tick copy the customer's details when it is ticked.
void bindGraveOwnerPage(QWidget* page, engine::Dataset* head);

// Copies the customer's name, address and post code into the owner's fields of the header
// record, which the caller has in edit state and posts.
void copyCustomerToGraveOwner(engine::Dataset& head);

// When the order says the customer is the grave owner, copies the customer's details again
// (the caller's record in edit state), so a customer corrected later stays the owner.
void followCustomerAsGraveOwner(engine::Dataset& head);

}  // namespace orders
