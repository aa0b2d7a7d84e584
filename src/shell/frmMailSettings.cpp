#include "shell/frmMailSettings.h"

#include "mail/MailMessage.h"
#include "mail/MailSender.h"
#include "platform/Paths.h"
#include "ui/PromptService.h"
#include "ui_frmMailSettings.h"

TMailSettingsForm::TMailSettingsForm(const mail::MailSettings& settings, QWidget* parent)
    : QDialog(parent), ui(new Ui::TMailSettingsForm), m_security(settings.security)
{
    ui->setupUi(this);
    ui->HostEdit->setText(settings.host);
    ui->SecurityCombo->setCurrentIndex(int(settings.security));
    ui->PortSpin->setValue(settings.port);
    ui->UserEdit->setText(settings.user);
    ui->TimeoutSpin->setValue(settings.timeoutSeconds);
    ui->SenderAddressEdit->setText(settings.senderAddress);
    ui->SenderNameEdit->setText(settings.senderName);
    ui->TemplateEdit->setPlainText(settings.messageTemplate);
    const auto note = [this] {
        ui->PasswordNote->setText(shell::mailPasswordNote(ui->HostEdit->text().trimmed(), ui->UserEdit->text().trimmed()));
    };
    note();
    connect(ui->HostEdit, &QLineEdit::textChanged, this, note);
    connect(ui->UserEdit, &QLineEdit::textChanged, this, note);
    connect(ui->SecurityCombo, &QComboBox::currentIndexChanged, this, &TMailSettingsForm::securityChosen);
    connect(ui->ButtonBox, &QDialogButtonBox::accepted, this, &TMailSettingsForm::accept);
    connect(ui->ButtonBox, &QDialogButtonBox::rejected, this, &TMailSettingsForm::reject);
}

TMailSettingsForm::~TMailSettingsForm()
{
    delete ui;
}

void TMailSettingsForm::securityChosen(int index)
{
    const auto chosen = mail::Security(index);
    // A port the user set on purpose stays; the usual one follows the security.
    if (ui->PortSpin->value() == mail::MailSettings::usualPort(m_security))
        ui->PortSpin->setValue(mail::MailSettings::usualPort(chosen));
    m_security = chosen;
}

mail::MailSettings TMailSettingsForm::settings() const
{
    mail::MailSettings s;
    s.host = ui->HostEdit->text().trimmed();
    s.security = mail::Security(ui->SecurityCombo->currentIndex());
    s.port = ui->PortSpin->value();
    s.user = ui->UserEdit->text().trimmed();
    s.timeoutSeconds = ui->TimeoutSpin->value();
    s.senderAddress = ui->SenderAddressEdit->text().trimmed();
    s.senderName = ui->SenderNameEdit->text().trimmed();
    s.messageTemplate = ui->TemplateEdit->toPlainText();
    return s;
}

void TMailSettingsForm::accept()
{
    const mail::MailSettings s = settings();
    QString problem;
    QWidget* fix = nullptr;
    if (!s.host.isEmpty() && mail::urlHost(s.host).isEmpty()) {
        problem = QStringLiteral("\"%1\" is not a server name or address.").arg(s.host);
        fix = ui->HostEdit;
    } else if (!s.senderAddress.isEmpty() && !mail::isMailAddress(s.senderAddress)) {
        problem = QStringLiteral("\"%1\" is not an e-mail address.").arg(s.senderAddress);
        fix = ui->SenderAddressEdit;
    }
    if (!problem.isEmpty()) {
        ui::prompts().warning(windowTitle(), problem);
        fix->setFocus();
        return;
    }
    QDialog::accept();
}

namespace shell {

QString mailPasswordNote(const QString& host, const QString& user)
{
    const QString machine = host.isEmpty() ? QStringLiteral("SERVER") : host;
    const QString login = user.isEmpty() ? QStringLiteral("USER") : user;
    return QStringLiteral("The password is never stored by the program. Put it in the file .netrc in your home "
                          "folder, readable by you only, as the line:\n  machine %1 login %2 password YOUR-PASSWORD\n"
                          "The server's certificate is always checked.")
        .arg(machine, login);
}

bool changeMailSettings(QWidget* parent)
{
    const QString ini = platform::Paths::settingsFile();
    TMailSettingsForm form(mail::MailSettings::loadFromProgramSettings(ini), parent);
    if (ui::execModal(form) != QDialog::Accepted)
        return false;
    form.settings().saveToProgramSettings(ini);
    return true;
}

}  // namespace shell
