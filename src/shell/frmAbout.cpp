#include "shell/frmAbout.h"

#include "platform/MachineFacts.h"
#include "ui/PromptService.h"
#include "ui_frmAbout.h"

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent), ui(new Ui::TAboutForm)
{
    ui->setupUi(this);
    // Filled as the splash screen fills them.
    const QStringList lines = platform::MachineFacts::informationLines();
    QLabel* labels[] = {ui->VersionLabel, ui->OperatingSystemLabel, ui->PCNameLabel, ui->SystemFoldersLabel};
    for (int i = 0; i < 4 && i < lines.size(); ++i)
        labels[i]->setText(lines[i]);
    ui->ExitButton->setDefault(true);
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutForm::~TAboutForm()
{
    delete ui;
}

namespace shell {

void openAbout(QWidget* parent)
{
    TAboutForm about(parent);
    ui::execModal(about);
}

}  // namespace shell
