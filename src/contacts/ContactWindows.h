#pragma once
// Where the job board and the order editor open the contact windows. Each uses the form
// start-up made for the run and, where there is none (a test, a tool), one made for this
// use alone. None of them hides the caller: the job board hides itself around them.
//
//   Contacts > New > Client            board hidden: contacts::newClient(board)
//   Contacts > Open > Client           no contacts: contacts::showNoClients(), then
//                                      contacts::openClient(board) with the board shown;
//                                      otherwise board hidden: contacts::openClient(board);
//                                      then the board repaints its grid
//   Orders > New Order for Regular     board hidden: if contacts::pickContact(board), append
//     Client                           the order and open the editor (NoContact false)
//   Orders > Open By Custom...         board hidden: contacts::openOpenBy(board)
//   order editor's contact button      contacts::editContact(editor)

class QWidget;

namespace contacts {

// The "No Clients" task dialog, for "Open" on an empty contact list.
void showNoClients();

// Adds a contact marked as a client (numbered and stored at once) and shows the contact
// form on it.
void newClient(QWidget* parent);

// The open-contact form and, when it closes with OK, the contact form on the chosen
// contact. Answers whether the open-contact form closed with OK.
bool openClient(QWidget* parent);

// The open-contact form alone: answers whether it closed with OK, the chosen contact then
// being the current row of the contacts view.
bool pickContact(QWidget* parent);

// The contact form on the current contact; answers its result.
int editContact(QWidget* parent);

// The open-by form.
void openOpenBy(QWidget* parent);

}  // namespace contacts
