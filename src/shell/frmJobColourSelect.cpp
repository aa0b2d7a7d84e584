#include "shell/frmJobColourSelect.h"

#include "data/Options.h"
#include "data/dmOrder.h"
#include "shell/DueAlertColours.h"
#include "ui/PromptService.h"
#include "ui_frmJobColourSelect.h"

#include <QButtonGroup>

namespace {

engine::TableView& options()
{
    return *data::OrderDM->OptionsTable;
}

std::optional<QColor> storedColour(int band)
{
    return shell::colourFromText(
        data::Options::read(options(), shell::dueAlertBandKey(band)).value_or(shell::NoColourText));
}

}  // namespace

namespace shell {

void openDueAlertColours(QWidget* parent)
{
    TDueAlertColourForm form(parent);
    ui::execModal(form);
}

}  // namespace shell

TDueAlertColourForm::TDueAlertColourForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TDueAlertColourForm), m_items(new QButtonGroup(this))
{
    ui->setupUi(this);
    const QList<QRadioButton*> list = items();
    for (int i = 0; i < list.size(); ++i)
        m_items->addButton(list[i], i);
    connect(m_items, &QButtonGroup::idClicked, this, &TDueAlertColourForm::DueInRGClick);
    connect(ui->ColourSelect, &shell::ColourPicker::colourPicked, this, &TDueAlertColourForm::ColourSelectPicked);
    connect(ui->UpdateButton, &QPushButton::clicked, this, &TDueAlertColourForm::UpdateButtonClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
}

TDueAlertColourForm::~TDueAlertColourForm()
{
    delete ui;
}

QList<QRadioButton*> TDueAlertColourForm::items() const
{
    return {ui->DueIn3RB, ui->DueIn5RB, ui->DueIn10RB, ui->DueIn20RB, ui->PastDueRB};
}

void TDueAlertColourForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TDueAlertColourForm::FormShow()
{
    m_bands = int(m_items->buttons().size());
    items().first()->setChecked(true);
    items().first()->setFocus();
    DueInRGClick();
}

int TDueAlertColourForm::selectedBand() const
{
    return std::max(0, m_items->checkedId()) + 1;
}

void TDueAlertColourForm::DueInRGClick()
{
    const std::optional<QColor> colour = storedColour(selectedBand());
    showColour(colour);
    ui->ColourSelect->setColour(colour);
}

void TDueAlertColourForm::ColourSelectPicked(const std::optional<QColor>& colour)
{
    showColour(colour);
}

void TDueAlertColourForm::showColour(const std::optional<QColor>& colour)
{
    m_sample = colour;
    for (QLabel* sample : {ui->SampleLabel1, ui->SampleLabel2}) {
        QPalette p = sample->palette();
        // No colour: the label's ordinary text colour.
        p.setColor(QPalette::WindowText, colour.value_or(palette().color(QPalette::WindowText)));
        sample->setPalette(p);
    }
}

void TDueAlertColourForm::UpdateButtonClick()
{
    engine::TableView& o = options();
    for (int band = 1; band <= m_bands; ++band) {
        const QString key = shell::dueAlertBandKey(band);
        if (!data::Options::read(o, key))
            data::Options::write(o, key, shell::NoColourText);
    }
    const int band = selectedBand();
    const QString key = shell::dueAlertBandKey(band);
    const QString value = shell::colourToText(m_sample);
    data::Options::write(o, key, value);
    ui::prompts().showMessage(key + QStringLiteral(" (") + m_items->button(band - 1)->text() + QStringLiteral(") has ")
                              + QStringLiteral("been changed to ") + value);
}
