/*
 * Edits the kerb price list. openKerbEditor reads the VAT rate from the order data's options and
 * shows the editor modally, or shows the error and returns if the read fails. The constructor
 * binds each group box to its table view and group name and sends the box's add, edit, find and
 * delete signals to the matching handler with that box. Add and Edit run the item dialog while the
 * editor is hidden and store its result into the kerbs table. showGroup then refreshes the box's
 * view, moves to the stored row and brings its page forward. Find picks a row from a lookup list,
 * and Delete removes a footstone size after a confirming question.
 */
#include "catalogue/frmKerbEditor.h"

#include "catalogue/KerbCatalogue.h"
#include "catalogue/KerbGroupBox.h"
#include "catalogue/frmKerbItemEdit.h"
#include "contacts/FormSupport.h"
#include "contacts/LookupDialog.h"
#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/TableView.h"
#include "ui/PromptService.h"
#include "ui_frmKerbEditor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>

using catalogue::KerbGroupBox;

namespace {

// Shorthand for the order data module that holds every kerb table used here.
data::TOrderDM& dm()
{
    return *data::OrderDM;
}

// The look-up list answers this when its "Edit" button closed it.
constexpr int EditPicked = 2;

}  // namespace

namespace catalogue {

void openKerbEditor(QWidget* parent)
{
    // If reading the rate throws, the error is shown and no editor is made.
    double rate = 0;
    try {
        rate = data::Options::readNumber(*data::OrderDM->OptionsTable, data::Options::VatRateKey);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    // The form lives in this function, so it is freed once execModal returns.
    TKerbEditorForm form(parent);
    form.setVatRate(rate);
    ui::execModal(form);
}

}  // namespace catalogue

TKerbEditorForm::TKerbEditorForm(QWidget* parent) : QDialog(parent), ui(new Ui::TKerbEditorForm)
{
    ui->setupUi(this);
    // One row for each of the eight groups: the box, the table view it lists and the group name
    // its items are stored under.
    const struct {
        KerbGroupBox* box;
        engine::TableView* view;
        const QString& group;
    } groups[] = {
        {ui->KerbColourGroup, dm().KerbColourTable, catalogue::kKerbColourGroup},
        {ui->KerbSidesGroup, dm().KerbSidesTable, catalogue::kKerbSidesGroup},
        {ui->FootStoneGroup, dm().FootStoneTable, catalogue::kFootstoneGroup},
        {ui->FootStoneSizeGroup, dm().FootStoneSizesTasble, catalogue::kFootstoneSizeGroup},
        {ui->PebblesGroup, dm().PebblesTable, catalogue::kPebblesGroup},
        {ui->ChippingsGroup, dm().ChippingsTable, catalogue::kChippingsGroup},
        {ui->TubGroup, dm().TubTable, catalogue::kTubGroup},
        {ui->BTubGroup, dm().BTubTable, catalogue::kBTubGroup},
    };
    for (const auto& g : groups) {
        KerbGroupBox* box = g.box;
        // bind gives the box its view and group. The lambdas capture the box, so each handler
        // serves all eight groups.
        box->bind(g.view, g.group);
        connect(box, &KerbGroupBox::addClicked, this, [this, box] { AddClick(box); });
        connect(box, &KerbGroupBox::editClicked, this, [this, box] { EditClick(box); });
        connect(box, &KerbGroupBox::findClicked, this, [this, box] { FindClick(box); });
        connect(box, &KerbGroupBox::deleteClicked, this, [this, box] { DeleteClick(box); });
    }
    // The kerbs dialog offers the footstone sizes kept here; a size no longer made can go.
    ui->FootStoneSizeGroup->setDeletable(true);
    // Done only closes: each item is already stored when its item dialog closes, so nothing is
    // left to write.
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TKerbEditorForm::~TKerbEditorForm()
{
    delete ui;
}

QList<KerbGroupBox*> TKerbEditorForm::groupBoxes() const
{
    // Looks the boxes up among the dialog's children on each call instead of keeping a list.
    return findChildren<KerbGroupBox*>();
}

void TKerbEditorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown again after each item dialog; the lists are read and placed only the first time.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TKerbEditorForm::FormShow()
{
    // One try covers every view: a DbError from one stops the loop, so the later views are not
    // refreshed, and the error is shown.
    try {
        for (KerbGroupBox* box : groupBoxes()) {
            box->view()->refresh();
            box->view()->first();
        }
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    // The editor always opens on the colour kerb page, with keyboard focus on the tabs.
    ui->EditorPages->setCurrentWidget(ui->ColourKerbPage);
    ui->EditorPages->tabBar()->setFocus();
}

void TKerbEditorForm::AddClick(KerbGroupBox* box)
{
    openItem(box, true);
}

void TKerbEditorForm::EditClick(KerbGroupBox* box)
{
    // An empty group has nothing to edit, and nothing is made in its place.
    if (!box->hasItems())
        return;
    openItem(box, false);
}

void TKerbEditorForm::openItem(KerbGroupBox* box, bool creating)
{
    // view is the box's own list. Items are checked and stored through the kerbs table under the
    // group name.
    engine::TableView& view = *box->view();
    engine::TableView& kerbs = *dm().KerbsTable;
    const QString group = box->group();
    // Stays empty unless storeKerbItem returns a row id; showGroup then moves to that row.
    std::optional<qint64> stored;
    // The lambda's result is the item dialog's result, handed back to hiddenWhile.
    forms::hiddenWhile(*this, [&] {
        TKerbItemEditForm form(this);
        form.setWindowTitle((creating ? QStringLiteral("New ") : QStringLiteral("Edit ")) + group);
        form.setCreating(creating);
        // The longest description allowed for the group, and a check the dialog calls to refuse a
        // new description the group already has.
        form.setLongestDescription(catalogue::longestDescription(group));
        form.setVatRate(m_vatRate);
        form.setTaken([&kerbs, &group](const QString& description) {
            return catalogue::kerbItemExists(kerbs, group, description);
        });
        // The item is the one the box shows, found by its description.
        const QString shown = creating ? QString() : view.fieldByName(QStringLiteral("Desc")).asString();
        if (!creating)
            form.setItem(shown, {view.fieldByName(QStringLiteral("ExcVat")).asFloat(),
                                 view.fieldByName(QStringLiteral("VAT")).asFloat(),
                                 view.fieldByName(QStringLiteral("IncVat")).asFloat()});
        const int result = ui::execModal(form);
        // A cancelled dialog stores nothing, so stored stays empty and showGroup only refreshes.
        if (result != QDialog::Accepted)
            return result;
        try {
            // An edit is stored under the description shown when the dialog opened, as the dialog
            // keeps it unchanged; a new item uses the one typed.
            stored = catalogue::storeKerbItem(kerbs, group, creating ? form.description() : shown, form.prices(),
                                              creating);
            // An empty result means no row was found to store into.
            if (!stored)
                ui::prompts().showMessage(QStringLiteral("The item ") + shown
                                          + QStringLiteral(" could not be found; nothing was stored."));
        } catch (const engine::DbError& e) {
            ui::showError(e.message());
        }
        return result;
    });
    // Runs whether or not the dialog was accepted, after the editor is shown again.
    showGroup(box, stored);
}

void TKerbEditorForm::showGroup(KerbGroupBox* box, std::optional<qint64> item)
{
    engine::TableView& view = *box->view();
    try {
        // With no item, e.g. after a cancel or a delete, the view is only refreshed.
        view.refresh();
        // The group is in description order: the stored item is found by its identity.
        if (item)
            view.gotoRowId(*item);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    // Walks up from the box to the first ancestor that is a page of EditorPages, so the box's page
    // comes forward even when the box sits inside other widgets.
    for (QWidget* page = box->parentWidget(); page; page = page->parentWidget())
        if (ui->EditorPages->indexOf(page) >= 0) {
            ui->EditorPages->setCurrentWidget(page);
            break;
        }
    box->showCurrent();
}

void TKerbEditorForm::FindClick(KerbGroupBox* box)
{
    engine::TableView& view = *box->view();
    // An empty group has nothing to look up.
    if (!box->hasItems())
        return;
    // The lookup moves this same view, so the row before it is kept for a cancel to go back to.
    const qint64 before = view.rowId();
    // The list shows the view's Desc column at width 30.
    contacts::LookupDialog pick(&view, {{QStringLiteral("Desc"), 30}}, this);
    pick.setWindowTitle(QStringLiteral("Lookup"));
    if (box == ui->FootStoneGroup) {
        // The footstone list can go straight on to editing the item picked.
        auto* buttons = pick.findChild<QDialogButtonBox*>(QStringLiteral("ButtonBox"));
        // The extra button goes into the lookup's button box named ButtonBox. A click closes the
        // list with EditPicked only when the view has rows.
        QPushButton* edit = buttons->addButton(QStringLiteral("Edit"), QDialogButtonBox::ActionRole);
        edit->setObjectName(QStringLiteral("EditButton"));
        connect(edit, &QPushButton::clicked, &pick, [&pick, &view] {
            if (!view.isEmpty())
                pick.done(EditPicked);
        });
    }
    const int result = ui::execModal(pick);
    // Any other result keeps the row picked: Accepted only shows it, and EditPicked also opens it
    // for editing.
    if (result == QDialog::Rejected) {
        view.gotoRowId(before);
        return;
    }
    box->showCurrent();
    if (result == EditPicked)
        EditClick(box);
}

void TKerbEditorForm::DeleteClick(KerbGroupBox* box)
{
    // Only the footstone sizes have "Delete": orders keep a size as text, so none loses it.
    engine::TableView& view = *box->view();
    if (!box->hasItems())
        return;
    // Read before the question, so the message and the delete name the same item.
    const QString description = view.fieldByName(QStringLiteral("Desc")).asString();
    // The second command is the default, so the default choice keeps the size.
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Footstone Size Deletion"),
         .instruction = QStringLiteral("Delete Size"),
         .content = QStringLiteral("You are about to delete the footstone size ") + description
                    + QStringLiteral(" from the kerb price list."),
         .footer = QStringLiteral("This Operation Can Not Be Undone"),
         .icon = ui::Icon::Warning,
         .commands = {QStringLiteral("Yes, Delete this Size"), QStringLiteral("No, Don't delete this Size")},
         .defaultButton = ui::FirstCommand + 1});
    // Any answer but the first command, including closing the question, leaves the size.
    if (answer != ui::FirstCommand)
        return;
    try {
        // Deleted from the kerbs table by the group name and description.
        catalogue::deleteKerbItem(*dm().KerbsTable, box->group(), description);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    // There is no row to go to after a delete, so the group is refreshed and shown where the view
    // lands.
    showGroup(box, std::nullopt);
}
