#include "extras/frmClearInscription.h"

#include "ui/PromptService.h"
#include "ui_frmClearInscription.h"

TClearInscriptionForm* ClearInscriptionForm = nullptr;

namespace {

const QString kClearNone = QStringLiteral("Clear None");
const QString kClearAll = QStringLiteral("Clear All");

}  // namespace

namespace extras {

orders::ClearInscriptionChoice openClearInscription(QWidget* editor)
{
    if (ClearInscriptionForm)
        return ClearInscriptionForm->ask(editor);
    TClearInscriptionForm form(editor);
    return form.ask(editor);
}

}  // namespace extras

TClearInscriptionForm::TClearInscriptionForm(QWidget* parent) : QDialog(parent), ui(new Ui::TClearInscriptionForm)
{
    ui->setupUi(this);
    connect(ui->ClearNoneButton, &QPushButton::clicked, this, &TClearInscriptionForm::ClearNoneButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    if (!ClearInscriptionForm && !parent)
        ClearInscriptionForm = this;
}

TClearInscriptionForm::~TClearInscriptionForm()
{
    if (ClearInscriptionForm == this)
        ClearInscriptionForm = nullptr;
    delete ui;
}

void TClearInscriptionForm::ClearNoneButtonClick()
{
    const bool tick = ui->ClearNoneButton->text() != kClearNone;
    for (QCheckBox* box : {ui->ClearIncyCB, ui->ResetFreeLettersCB, ui->ResetLetterPriceCB})
        box->setChecked(tick);
    ui->ClearNoneButton->setText(tick ? kClearNone : kClearAll);
}

void TClearInscriptionForm::done(int result)
{
    ClearInscription = ui->ClearIncyCB->isChecked();
    ResetFreeLetters = ui->ResetFreeLettersCB->isChecked();
    ResetExtraLetterPrice = ui->ResetLetterPriceCB->isChecked();
    QDialog::done(result);
}

orders::ClearInscriptionChoice TClearInscriptionForm::ask(QWidget* owner)
{
    QWidget* before = parentWidget();
    const Qt::WindowFlags flags = windowFlags();
    if (owner != before)
        setParent(owner, flags);
    struct GiveBack {
        TClearInscriptionForm* form;
        QWidget* parent;
        Qt::WindowFlags flags;
        ~GiveBack()
        {
            if (form->parentWidget() != parent)
                form->setParent(parent, flags);
        }
    } giveBack{this, before, flags};
    ui->ClearIncyCB->setFocus();
    const int result = ui::execModal(*this);
    orders::ClearInscriptionChoice choice;
    choice.cancelled = result != QDialog::Accepted;
    choice.clearInscription = ClearInscription;
    choice.resetFreeLetters = ResetFreeLetters;
    choice.resetExtraLetterPrice = ResetExtraLetterPrice;
    return choice;
}
