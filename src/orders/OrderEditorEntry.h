#pragma once
// Where other windows open the order editor. Apart from frmOrder.h, so that a caller
// needs nothing of the editor's inside.
//
//   job board, "&New Order for New Client" and "&New Order":
//       append the order row (new-order defaults), then, board hidden,
//       order_editor::show(board, true, true)
//   job board, "N&ew Order for Regular Client":
//       board hidden: contacts::pickContact(board), append the row, then
//       order_editor::show(board, true, false)
//   opening an existing order (board, lists): make the order, its contact and its lines
//       current, then, caller hidden, order_editor::show(caller, false, false)

class QWidget;

namespace order_editor {

// Shows the order editor modally on the current order of the order data module and frees
// it; answers the window's result. For a new order the caller has appended the row.
int show(QWidget* parent, bool isNewOrder, bool noContact);

// Makes the order editor the one the contact windows open existing orders in, and its
// "Summary" and "Payments" open the summary and payments windows.
void install();

}  // namespace order_editor
