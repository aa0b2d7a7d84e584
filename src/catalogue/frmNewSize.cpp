/*
 * Creates a size for a catalogue model, or changes the prices and colour tier of an existing one.
 * setSize gives the kind, model code, size name and mode. The first show reads the VAT rate and
 * sets the caption and default box; for an edit it also fills the prices and tier from readSize
 * and makes the name read-only. An event filter turns a click on the read-only name into a message
 * and refuses a second decimal separator in the net box. Leaving the name box or pressing Done
 * checks a new name against the model's sizes; Done then reads the prices and passes a SizeChoice
 * to storeSize, whose result stored() reports.
 */
#include "catalogue/frmNewSize.h"

#include "data/Options.h"
#include "data/dmCat.h"
#include "engine/DbError.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmNewSize.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTimer>

using Box = ui::PriceGroup::Box;
using catalogue::SizeKind;

namespace {

QString decimalSeparator()
{
    // Uses the default locale's decimal point, falling back to "." when it is empty. Only its
    // first character is kept, so it can be compared with one key's text.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QStringLiteral(".") : point.left(1);
}

}  // namespace

TNewSizeForm::TNewSizeForm(QWidget* parent) : QDialog(parent), ui(new Ui::TNewSizeForm)
{
    ui->setupUi(this);
    m_prices = new ui::PriceGroup(ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit, catalogue::priceGroupRules(), this);
    // Tab skips the VAT box; it takes focus only when clicked.
    ui->VatEdit->setFocusPolicy(Qt::ClickFocus);
    m_tiers = new QButtonGroup(this);
    const QList<QRadioButton*> radios{ui->Tier1, ui->Tier2, ui->Tier3, ui->Tier4, ui->Tier5, ui->Tier6};
    // The tier buttons get ids 1 to 6 from their list position.
    for (int n = 0; n < radios.size(); ++n)
        m_tiers->addButton(radios[n], n + 1);
    // The filter watches two boxes: clicks on the name and key presses in the net price.
    ui->SizeDBEdit->installEventFilter(this);
    ui->ExcVatEdit->installEventFilter(this);
    connect(ui->SizeDBEdit, &QLineEdit::editingFinished, this, &TNewSizeForm::SizeDBEditExit);
    // Typing in the name clears the refused flag, so an empty name after that lets Done close
    // instead of refocusing the box.
    connect(ui->SizeDBEdit, &QLineEdit::textEdited, this, [this] { m_nameRefused = false; });
    connect(ui->DoneButton, &QPushButton::clicked, this, &TNewSizeForm::DoneButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TNewSizeForm::CancelButtonClick);
}

TNewSizeForm::~TNewSizeForm()
{
    delete ui;
}

void TNewSizeForm::setSize(SizeKind kind, const QString& code, const QString& size, bool creating, bool vase)
{
    m_kind = kind;
    m_code = code;
    m_size = size;
    m_creating = creating;
    m_vase = vase;
}

void TNewSizeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TNewSizeForm::FormShow()
{
    m_prices->showZero();
    // With no model code nothing can be read or stored. The reject is queued with a zero timer, so
    // it runs from the event loop after this show has finished.
    if (m_code.isEmpty()) {
        ui::prompts().showMessage(QStringLiteral("The Calling form has not passed a valid QVK code"));
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    try {
        // If the rate cannot be read, the error is shown and the group keeps the rate it had.
        m_prices->setRate(data::Options::readNumber(*data::CatDM->OptionsTable, data::Options::VatRateKey));
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    ui->DefaultCB->setChecked(false);
    setWindowTitle(catalogue::sizeCaption(m_kind, m_code, m_creating, m_vase));
    const bool head = m_kind == SizeKind::Head;
    ui->ColourTierGroup->setEnabled(head);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off while
    // the tiers are cleared and turned back on after.
    m_tiers->setExclusive(false);
    for (QAbstractButton* b : m_tiers->buttons())
        b->setChecked(false);
    m_tiers->setExclusive(true);
    const int count = catalogue::sizeCount(m_code, m_kind);
    if (m_creating) {
        ui->SizeDBEdit->clear();
        // A new size starts as the default only when the model has no sizes of this kind yet
        // (count 0).
        ui->DefaultCB->setChecked(count == 0);
        ui->SizeDBEdit->setFocus();
        return;
    }
    ui->SizeDBEdit->setReadOnly(true);
    ui->SizeDBEdit->setText(m_size);
    // A size readSize does not find keeps zero prices and no tier.
    if (const auto stored = catalogue::readSize(m_code, m_kind, m_size)) {
        m_prices->show({stored->prices.net, stored->prices.vat, stored->prices.gross});
        if (head)
            if (QAbstractButton* b = m_tiers->button(stored->tier))
                b->setChecked(true);
    }
    // When editing, the box is ticked only when this is the model's one size of the kind (count
    // 1).
    ui->DefaultCB->setChecked(count == 1);
    ui->ExcVatEdit->setFocus();
}

bool TNewSizeForm::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the read-only name is swallowed and answered with a message; while creating, the
    // name is editable and presses pass through.
    if (watched == ui->SizeDBEdit && event->type() == QEvent::MouseButtonPress && ui->SizeDBEdit->isReadOnly()) {
        SizeDBEditClick();
        return true;
    }
    if (watched == ui->ExcVatEdit && event->type() == QEvent::KeyPress) {
        // A second decimal separator is refused with a word, not just swallowed.
        const QString point = decimalSeparator();
        if (static_cast<QKeyEvent*>(event)->text() == point) {
            QString kept = ui->ExcVatEdit->text();
            // The selection is removed from the copy first, so a separator may be typed over a
            // selected one: e.g. with all of "1.5" selected, kept is empty and the key goes
            // through.
            if (ui->ExcVatEdit->hasSelectedText())
                kept.remove(ui->ExcVatEdit->selectionStart(), ui->ExcVatEdit->selectedText().size());
            if (kept.contains(point)) {
                ui::prompts().showMessage(QStringLiteral("Only one \"") + point + QStringLiteral("\" please"));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TNewSizeForm::SizeDBEditClick()
{
    ui::prompts().showMessage(QStringLiteral("Size Descriptions can not be changed") + QLatin1Char('\n')
                              + QStringLiteral("Only prices can be changed"));
    ui->ExcVatEdit->setFocus();
}

QString TNewSizeForm::sizeName() const
{
    return ui->SizeDBEdit->text().trimmed();
}

bool TNewSizeForm::nameIsFree()
{
    // The name counts as free when editing, when it is blank, or when the model has no size of
    // that name for this kind.
    if (!m_creating || sizeName().isEmpty() || !catalogue::sizeExists(m_code, m_kind, sizeName()))
        return true;
    ui::prompts().notice(catalogue::duplicateSizeNotice(sizeName(), m_code), ui::NoticeMsecs);
    ui->SizeDBEdit->clear();
    ui->SizeDBEdit->setFocus();
    m_nameRefused = true;
    return false;
}

void TNewSizeForm::SizeDBEditExit()
{
    nameIsFree();
}

int TNewSizeForm::chosenTier() const
{
    // Only head sizes carry a tier. With no tier checked, checkedId gives -1 and this gives 0.
    return m_kind == SizeKind::Head ? std::max(0, m_tiers->checkedId()) : 0;
}

void TNewSizeForm::DoneButtonClick()
{
    // Without a name nothing is stored; a name just refused (leaving the box for this button
    // shows the notice) keeps the dialog open for another.
    if (sizeName().isEmpty()) {
        if (m_nameRefused)
            ui->SizeDBEdit->setFocus();
        else
            accept();
        return;
    }
    // A new size never takes over the prices of one of the same name.
    if (!nameIsFree())
        return;
    // commit works out a price still being typed before read; read gives nullopt when a box holds
    // no number, and Done then stays open.
    m_prices->commit();
    const std::optional<ui::PriceGroup::Values> v = m_prices->read();
    if (!v)
        return;
    catalogue::SizeChoice c;
    c.code = m_code;
    c.kind = m_kind;
    // An edit is stored under the name it was opened with.
    c.name = m_creating ? sizeName() : m_size;
    c.prices.prices = {v->net, v->vat, v->gross};
    c.prices.tier = chosenTier();
    c.makeDefault = ui->DefaultCB->isChecked();
    // stored() reports what storeSize returned; the dialog is accepted either way.
    m_stored = catalogue::storeSize(c);
    accept();
}

void TNewSizeForm::CancelButtonClick()
{
    reject();
}
