#pragma once
// How the contact windows reach the order editor without depending on it: the editor's
// unit installs an opener, and the open-by form calls openExistingOrder(). Until an
// opener is installed the user is told that the order editor is not installed yet.

#include <QString>

#include <functional>

class QWidget;

namespace contacts {

// Shows the order editor modally on the current row of the order header view as an
// existing order (IsNewOrder false, its contact current in the contacts view and its
// lines filtered to it), then frees the editor.
using ExistingOrderOpener = std::function<void(QWidget* parent)>;

// Installs the opener (an empty one takes it away); answers the one installed before.
ExistingOrderOpener setExistingOrderOpener(ExistingOrderOpener opener);

// Opens the current order in the order editor, or says the editor is not installed yet.
void openExistingOrder(QWidget* parent);

// Makes an order current for the order editor, as the job board does before opening one:
// the contact `customerId` in the contacts view (when not empty), the order `orderNo` in
// the order header view and its lines in the order line view. The header view keeps the
// job board's filter when the order passes it; an order the filter hides (a completed
// job) is found with the filter switched off, which the job board sets again when it is
// shown. Answers false, changing nothing, when the order is no longer in the table.
bool prepareOrderForEditing(const QString& orderNo, const QString& customerId);

}  // namespace contacts
