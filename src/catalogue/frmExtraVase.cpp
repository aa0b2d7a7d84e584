/*
 * Edits one vase line of an order in a dialog. setVase gives the model code, order number and VAT
 * rate, and the first showEvent builds a VaseEditing from them. It then loads the picture and
 * fills the three lists and four price groups from that VaseEditing's initial line. Picking a
 * colour or head size, or any change to the base text, asks the VaseEditing for that choice's
 * price and shows it in the matching group. Done commits and reads all four groups, then the
 * quantity and the three list texts, and passes the line to store; Remove calls remove. Both run
 * through stored, which keeps the dialog open when a DbError is thrown.
 */
#include "catalogue/frmExtraVase.h"

#include "catalogue/VaseChoice.h"
#include "data/dmVase.h"
#include "engine/DbError.h"
#include "ui/DropDownCombo.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmExtraVase.h"

#include <QApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>
#include <QShowEvent>

using catalogue::Triple;

namespace {

// Maps the catalogue triple to the price group's values in the same net, VAT, gross order;
// readGroup does the reverse.
ui::PriceGroup::Values valuesOf(const Triple& t)
{
    return {t.net, t.vat, t.gross};
}

// No price shows as "0.00", as the program shows a price it has none for.
void showPrice(ui::PriceGroup* group, const Triple& t)
{
    // Only an exact zero in all three fields takes the showZero path; a triple such as 0, 0, 0.01
    // is shown as given.
    if (t.net == 0 && t.vat == 0 && t.gross == 0)
        group->showZero();
    else
        group->show(valuesOf(t));
}

}  // namespace

TEditVaseForm::TEditVaseForm(QWidget* parent) : QDialog(parent), ui(new Ui::TEditVaseForm)
{
    ui->setupUi(this);
    // The net is worked from when it is left, the gross whenever its text changes; only the
    // colour's gross can be typed into.
    ui::PriceGroup::Rules rules;
    // All four groups get these same rules, so they all work out prices alike.
    rules.net = ui::PriceGroup::OnLeave;
    rules.gross = ui::PriceGroup::OnChange;
    m_start = new ui::PriceGroup(ui->StartPriceExcVat, ui->StartPriceVat, ui->StartPriceIncVat, rules, this);
    m_colour = new ui::PriceGroup(ui->ColourExcVatEdit, ui->ColourVatEdit, ui->ColourIncVatEdit, rules, this);
    m_head = new ui::PriceGroup(ui->HeadPriceExcVatEdit, ui->HeadPriceVatEdit, ui->HeadPriceIncVatEdit, rules, this);
    m_base = new ui::PriceGroup(ui->BasePriceExcVatEdit, ui->BasePriceVatEdit, ui->BasePriceIncVatEdit, rules, this);
    // A message about a box names its group as well, since every group has the same boxes.
    const std::pair<ui::PriceGroup*, QString> named[] = {{m_start, QStringLiteral("Start Price")},
                                                         {m_colour, QStringLiteral("Colour Price")},
                                                         {m_head, QStringLiteral("Head Price")},
                                                         {m_base, QStringLiteral("Base Price")}};
    // Each box's message name is the group name plus its column, e.g. "Head Price Inc. VAT".
    for (const auto& [group, name] : named)
        group->setBoxNames(name + QStringLiteral(" Exc. VAT"), name + QStringLiteral(" VAT"),
                           name + QStringLiteral(" Inc. VAT"));
    // The three lists show at most 15 rows before they scroll.
    for (QComboBox* box : {static_cast<QComboBox*>(ui->ColourLookup), static_cast<QComboBox*>(ui->HeadStoneDropDown),
                           static_cast<QComboBox*>(ui->BaseStoneDropDown)})
        box->setMaxVisibleItems(15);
    // The head-size list is refilled just before it drops down. A pick from it or from the colour
    // list looks up that price. The base list reacts to any text change, whether typed or picked.
    connect(ui->HeadStoneDropDown, &ui::DropDownCombo::droppingDown, this, &TEditVaseForm::HeadStoneDropDownDropDown);
    connect(ui->HeadStoneDropDown, &QComboBox::activated, this, &TEditVaseForm::HeadStoneDropDownCloseUp);
    connect(ui->ColourLookup, &QComboBox::activated, this, &TEditVaseForm::ColourLookupCloseUp);
    connect(ui->BaseStoneDropDown, &QComboBox::currentTextChanged, this, &TEditVaseForm::BaseStoneDropDownChange);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TEditVaseForm::DoneButtonClick);
    connect(ui->RemoveButton, &QPushButton::clicked, this, &TEditVaseForm::RemoveButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TEditVaseForm::CancelButtonClick);
}

TEditVaseForm::~TEditVaseForm()
{
    delete ui;
}

// Only keeps the inputs and sets the rate on each group. The VaseEditing is built later in
// FormShow, and only on the first show, so a call after that does not reload the lists.
void TEditVaseForm::setVase(const QString& code, const QString& orderNo, double vatRate)
{
    m_code = code;
    m_orderNo = orderNo;
    for (ui::PriceGroup* g : {m_start, m_colour, m_head, m_base})
        g->setRate(vatRate);
}

QString TEditVaseForm::noSizesNotice()
{
    // The text is padded on both sides with six copies of the same character and starts on a new
    // line.
    const QString pad(6, QChar(0x00A0));
    return QStringLiteral("\n") + pad + QStringLiteral("No Sizes for this item avaialble") + pad;
}

void TEditVaseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again keeps what the user had
    // chosen.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TEditVaseForm::loadPicture()
{
    // Read at the size of its frame: a large photograph is not decoded whole.
    QImageReader reader(catalogue::VaseChoice::pictureOf(m_code));
    // Applies any orientation stored in the file to the image read.
    reader.setAutoTransform(true);
    const QSize frame = ui->VaseImage->size();
    // When the file's size cannot be read ahead, the size is invalid and the image is read whole.
    // Otherwise, e.g. a 4000x3000 photo in a 200x200 frame is read at 200x150.
    if (reader.size().isValid())
        reader.setScaledSize(reader.size().scaled(frame, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // A missing or unreadable file gives a null image, and the frame shows text instead.
    if (image.isNull())
        ui->VaseImage->setText(QStringLiteral("No picture"));
    else
        ui->VaseImage->setPixmap(QPixmap::fromImage(image));
}

void TEditVaseForm::fillList(QComboBox* box, const QStringList& items, const QString& shown)
{
    // Signals are blocked while the list is rebuilt, so clearing it and setting its text do not
    // emit currentTextChanged, which would make BaseStoneDropDownChange look up a price.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    // No item is selected; the given text is shown as edit text even when it is not one of the
    // items.
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

void TEditVaseForm::FormShow()
{
    setWindowTitle(m_code);
    loadPicture();
    // Made once here from the VaseDM data module with the order and code from setVase; every
    // handler below uses it.
    m_vase = std::make_unique<catalogue::VaseEditing>(*data::VaseDM, m_orderNo, m_code);
    // What the order's row holds for this vase; its texts fill the lists and its prices fill the
    // groups.
    const catalogue::VaseLine line = m_vase->initial();
    fillList(ui->ColourLookup, m_vase->colours(), line.colour);
    fillList(ui->HeadStoneDropDown, m_vase->headSizes(), line.head);
    fillList(ui->BaseStoneDropDown, m_vase->baseSizes(), line.base);
    showPrice(m_start, line.start);
    showPrice(m_colour, line.colourPrice);
    showPrice(m_head, line.headPrice);
    showPrice(m_base, line.basePrice);
    ui->QtySpinEdit->setValue(line.qty);
    ui->StartPriceExcVat->setFocus();
}

void TEditVaseForm::HeadStoneDropDownDropDown()
{
    // Sizes are fetched again each time the list opens, keeping the text already showing.
    const QStringList sizes = m_vase->headSizes();
    fillList(ui->HeadStoneDropDown, sizes, ui->HeadStoneDropDown->currentText());
    if (sizes.isEmpty())
        ui::prompts().notice(noSizesNotice(), ui::NoticeMsecs);
}

void TEditVaseForm::HeadStoneDropDownCloseUp()
{
    // A size with no price gives an empty optional and leaves the head group as it was.
    if (const std::optional<Triple> price = m_vase->headPrice(ui->HeadStoneDropDown->currentText()))
        showPrice(m_head, *price);
}

void TEditVaseForm::ColourLookupCloseUp()
{
    if (const std::optional<Triple> price = m_vase->colourPrice(ui->ColourLookup->currentText()))
        showPrice(m_colour, *price);
}

void TEditVaseForm::BaseStoneDropDownChange()
{
    // This handler reacts to any text change and can run before FormShow has created m_vase, so it
    // returns when there is none.
    if (!m_vase)
        return;
    if (const std::optional<Triple> price = m_vase->basePrice(ui->BaseStoneDropDown->currentText()))
        showPrice(m_base, *price);
}

std::optional<Triple> TEditVaseForm::readGroup(ui::PriceGroup* group) const
{
    // commit works out a box still being typed in before the values are read; read gives nullopt
    // when a box holds no number.
    group->commit();
    const std::optional<ui::PriceGroup::Values> v = group->read();
    if (!v)
        return std::nullopt;
    return Triple{v->net, v->vat, v->gross};
}

void TEditVaseForm::DoneButtonClick()
{
    // Every box is read before anything is written: one that is not a number is named and
    // the editor stays open with the order's row as it was.
    catalogue::VaseLine line;
    // Each group is paired with the field of line it fills; the first failed read returns at once
    // and later groups are not read.
    const std::pair<ui::PriceGroup*, Triple*> groups[] = {
        {m_start, &line.start}, {m_colour, &line.colourPrice}, {m_head, &line.headPrice}, {m_base, &line.basePrice}};
    for (const auto& [group, triple] : groups) {
        const std::optional<Triple> read = readGroup(group);
        if (!read)
            return;
        *triple = *read;
    }
    // interpretText takes in a quantity still being typed before value() is read.
    ui->QtySpinEdit->interpretText();
    line.qty = ui->QtySpinEdit->value();
    line.colour = ui->ColourLookup->currentText();
    line.head = ui->HeadStoneDropDown->currentText();
    line.base = ui->BaseStoneDropDown->currentText();
    // Only a write that did not throw closes the dialog as accepted.
    if (stored([&] { m_vase->store(line); }))
        accept();
}

void TEditVaseForm::RemoveButtonClick()
{
    // Removal goes through the same path, so a refused removal also leaves the dialog open.
    if (stored([&] { m_vase->remove(); }))
        accept();
}

bool TEditVaseForm::stored(const std::function<void()>& write)
{
    // A row the database refuses (locked by another workstation) is reported and the editor
    // stays open with what the user chose.
    try {
        // Only engine::DbError is caught; any other exception passes on to the caller.
        write();
        return true;
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return false;
    }
}

void TEditVaseForm::CancelButtonClick()
{
    // Closes without writing; the order's row is left as it was.
    reject();
}
