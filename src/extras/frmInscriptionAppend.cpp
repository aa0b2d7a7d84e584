#include "extras/frmInscriptionAppend.h"

#include "data/Alias.h"
#include "engine/DbError.h"
#include "ui/PromptService.h"
#include "ui_frmInscriptionAppend.h"

#include <QApplication>
#include <QScopedValueRollback>

using extras::PhraseType;

TInscriptionForm::TInscriptionForm(QWidget* parent) : QDialog(parent), ui(new Ui::TInscriptionForm)
{
    ui->setupUi(this);
    for (QRadioButton* choice : {ui->HeaderRB, ui->OneLineRB, ui->TwoLineRB, ui->ChildrenRB})
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                typeChosen();
        });
    connect(ui->DoneButton, &QPushButton::clicked, this, &TInscriptionForm::DoneButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setUpForNew();
}

TInscriptionForm::~TInscriptionForm()
{
    delete ui;
}

void TInscriptionForm::setUpForNew()
{
    QScopedValueRollback<bool> settingUp(m_settingUp, true);
    m_new = true;
    m_code.clear();
    ui->HeaderRB->setChecked(true);
    ui->Line1Edit->clear();
    ui->Line2Edit->clear();
    ui->Line2Edit->setVisible(false);
}

void TInscriptionForm::setUpForEdit(const QString& code, const QString& type, const QString& line1, const QString& line2)
{
    QScopedValueRollback<bool> settingUp(m_settingUp, true);
    m_new = false;
    m_code = code;
    const PhraseType t = extras::InscriptionPhrases::typeFromCode(type);
    const std::pair<PhraseType, QRadioButton*> choices[] = {{PhraseType::Header, ui->HeaderRB},
                                                            {PhraseType::OneLine, ui->OneLineRB},
                                                            {PhraseType::TwoLine, ui->TwoLineRB},
                                                            {PhraseType::Children, ui->ChildrenRB}};
    for (const auto& [kind, button] : choices)
        if (kind == t)
            button->setChecked(true);
    ui->Line1Edit->setText(line1);
    ui->Line2Edit->setText(t == PhraseType::TwoLine ? line2 : QString());
    ui->Line2Edit->setVisible(t == PhraseType::TwoLine);
}

void TInscriptionForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->Line1Edit->setFocus();
}

PhraseType TInscriptionForm::chosenType() const
{
    if (ui->OneLineRB->isChecked())
        return PhraseType::OneLine;
    if (ui->TwoLineRB->isChecked())
        return PhraseType::TwoLine;
    if (ui->ChildrenRB->isChecked())
        return PhraseType::Children;
    return PhraseType::Header;
}

void TInscriptionForm::typeChosen()
{
    if (m_settingUp)
        return;
    if (chosenType() == PhraseType::TwoLine) {
        if (ui->Line2Edit->isHidden())
            ui->Line2Edit->clear();
        ui->Line2Edit->setVisible(true);
    } else {
        ui->Line2Edit->clear();
        ui->Line2Edit->setVisible(false);
    }
    // A new phrase starts again with each choice of kind.
    if (m_new) {
        ui->Line1Edit->clear();
        ui->Line2Edit->clear();
    }
}

void TInscriptionForm::DoneButtonClick()
{
    extras::Phrase phrase;
    phrase.type = chosenType();
    phrase.line1 = ui->Line1Edit->text();
    phrase.line2 = phrase.type == PhraseType::TwoLine ? ui->Line2Edit->text() : QString();
    extras::InscriptionPhrases phrases(data::Alias::connection());
    try {
        if (m_new) {
            m_storedCode = phrases.add(phrase);
        } else {
            phrases.change(m_code, phrase);
            m_storedCode = m_code;
        }
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    accept();
}
