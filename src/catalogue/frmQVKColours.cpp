#include "catalogue/frmQVKColours.h"

#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmQVKColours.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QShowEvent>

using Box = ui::PriceGroup::Box;

namespace {

QLineEdit* edit(QWidget& form, int group, const char* part)
{
    return form.findChild<QLineEdit*>(catalogue::colourGroupStem(group) + QLatin1String(part) + QStringLiteral("Edit"));
}

}  // namespace

TQVKColourForm::TQVKColourForm(QWidget* parent) : QDialog(parent), ui(new Ui::TQVKColourForm)
{
    ui->setupUi(this);
    const ui::PriceGroup::Rules rules = catalogue::priceGroupRules();
    QWidget* previous = ui->ColourDBEdit;
    for (int g = 0; g < catalogue::kColourGroups; ++g) {
        QLineEdit* net = edit(*this, g, "ExcVat");
        QLineEdit* vat = edit(*this, g, "Vat");
        QLineEdit* gross = edit(*this, g, "IncVat");
        auto* group = new ui::PriceGroup(net, vat, gross, rules, this);
        const QString name = catalogue::colourGroupName(g);
        group->setBoxNames(name + QStringLiteral(" Exc. Vat"), name + QStringLiteral(" Vat"),
                           name + QStringLiteral(" Inc. Vat"));
        m_groups[size_t(g)] = group;
        // The VAT is worked out, never typed: Tab goes from a net to its gross, and from a
        // gross to the next group's net.
        vat->setFocusPolicy(Qt::ClickFocus);
        setTabOrder(previous, net);
        setTabOrder(net, gross);
        previous = gross;
    }
    setTabOrder(previous, ui->DoneButton);
    setTabOrder(ui->DoneButton, ui->CancelButton);
    connect(ui->ColourDBEdit, &QLineEdit::editingFinished, this, &TQVKColourForm::ColourDBEditExit);
    connect(ui->ColourDBEdit, &QLineEdit::textEdited, this, [this] { m_nameRefused = false; });
    connect(ui->DoneButton, &QPushButton::clicked, this, &TQVKColourForm::DoneButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TQVKColourForm::CancelButtonClick);
}

TQVKColourForm::~TQVKColourForm()
{
    delete ui;
}

void TQVKColourForm::setVatRate(double rate)
{
    for (ui::PriceGroup* g : m_groups)
        g->setRate(rate);
}

void TQVKColourForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TQVKColourForm::FormShow()
{
    ui->ColourDBEdit->clear();
    for (ui::PriceGroup* g : m_groups)
        g->showZero();
    if (creating()) {
        setWindowTitle(QStringLiteral("Enter New Colour Details"));
        ui->ColourDBEdit->setFocus();
        return;
    }
    setWindowTitle(QStringLiteral("Editing - ") + m_colour);
    ui->ColourDBEdit->setText(m_colour);
    // The name is the key orders, models and vases use: only the prices change here.
    ui->ColourDBEdit->setReadOnly(true);
    if (const auto prices = catalogue::readColour(m_colour))
        for (int g = 0; g < catalogue::kColourGroups; ++g) {
            const catalogue::Triple& t = (*prices)[size_t(g)];
            m_groups[size_t(g)]->show({t.net, t.vat, t.gross});
        }
    m_groups[0]->box(Box::Net)->setFocus();
}

void TQVKColourForm::ColourDBEditExit()
{
    if (ui->ColourDBEdit->isReadOnly())
        return;
    const QString name = catalogue::colourName(ui->ColourDBEdit->text());
    if (ui->ColourDBEdit->text() != name)
        ui->ColourDBEdit->setText(name);
    if (creating())
        nameIsFree();
}

bool TQVKColourForm::nameIsFree()
{
    const QString name = catalogue::colourName(ui->ColourDBEdit->text());
    if (!catalogue::colourExists(name))
        return true;
    ui::prompts().notice(catalogue::duplicateColourNotice(name), ui::NoticeMsecs);
    ui->ColourDBEdit->clear();
    ui->ColourDBEdit->setFocus();
    m_nameRefused = true;
    return false;
}

bool TQVKColourForm::store(bool withVase, bool onlyPricedTiers)
{
    const QString name = creating() ? catalogue::colourName(ui->ColourDBEdit->text()) : m_colour;
    if (creating() && !nameIsFree())
        return false;
    catalogue::ColourPrices prices;
    for (int g = 0; g < catalogue::kColourGroups; ++g) {
        ui::PriceGroup* group = m_groups[size_t(g)];
        group->commit();
        if (g == catalogue::kVaseGroup && !withVase)
            continue;
        if (onlyPricedTiers && group->box(Box::Net)->text().trimmed().isEmpty())
            continue;
        const std::optional<ui::PriceGroup::Values> v = group->read();
        if (!v)
            return false;
        prices[size_t(g)] = catalogue::Triple{v->net, v->vat, v->gross};
    }
    if (catalogue::storeColour(name, creating(), prices)) {
        m_stored = true;
        return true;
    }
    // Another workstation got there first: it added a colour of this name, or removed the
    // colour being edited.
    if (creating())
        nameIsFree();
    else
        ui::prompts().showMessage(QStringLiteral("The colour ") + name + QStringLiteral(" is no longer in the catalogue."));
    return false;
}

void TQVKColourForm::DoneButtonClick()
{
    // A new colour without a name is not made. A name just refused (leaving the box for
    // this button shows the notice) keeps the dialog open for another.
    if (creating() && catalogue::colourName(ui->ColourDBEdit->text()).isEmpty()) {
        if (m_nameRefused)
            ui->ColourDBEdit->setFocus();
        else
            accept();
        return;
    }
    if (store(true, false))
        accept();
}

void TQVKColourForm::CancelButtonClick()
{
    ui->ColourDBEdit->clear();
    reject();
}

void TQVKColourForm::closeEvent(QCloseEvent* event)
{
    // The window's own close button keeps a named colour with its tier prices (the vase
    // price is stored by "Done" only). Escape and "Cancel" store nothing.
    if (isVisible() && !catalogue::colourName(ui->ColourDBEdit->text()).isEmpty() && !store(false, true)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
