#pragma once
// "E-mail Settings" (job board, Change Defaults): the mail server, its security and port,
// the user, the time-out, the sender and the message new e-mails start from. The password
// is not asked for: the dialog says where libcurl finds it (~/.netrc). Choosing a security
// moves the port to the usual one for it while the port is the usual one of the last choice.

#include "mail/MailSettings.h"

#include <QDialog>

namespace Ui {
class TMailSettingsForm;
}

class TMailSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TMailSettingsForm(const mail::MailSettings& settings, QWidget* parent = nullptr);
    ~TMailSettingsForm() override;

    // The settings as the dialog shows them now.
    mail::MailSettings settings() const;

public slots:
    // OK: settings that can not work (a server that is no server name, a sender that is
    // not an address) are refused with the reason and the dialog stays open.
    void accept() override;

private:
    void securityChosen(int index);

    Ui::TMailSettingsForm* ui;
    mail::Security m_security = mail::Security::None;
};

namespace shell {

// The dialog over `parent` on the settings in the program's INI file; OK stores them.
// Answers whether they were stored.
bool changeMailSettings(QWidget* parent);

// The sentence the dialog shows about the password.
QString mailPasswordNote(const QString& host, const QString& user);

}  // namespace shell
