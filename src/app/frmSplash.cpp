#include "app/frmSplash.h"

#include "platform/MachineFacts.h"
#include "ui_frmSplash.h"

#include <QMouseEvent>

TSplashForm::TSplashForm(QWidget* parent) : QDialog(parent), ui(new Ui::TSplashForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    ui->ProgressBar->setMaximum(10);
    ui->LoadingLabel->setVisible(false);
}

TSplashForm::~TSplashForm()
{
    delete ui;
}

void TSplashForm::showEvent(QShowEvent* event)
{
    const QStringList lines = platform::MachineFacts::informationLines();
    QLabel* labels[] = {ui->VersionLabel, ui->OSLabel, ui->PCNameLabel, ui->FoldersLabel};
    for (int i = 0; i < 4; ++i)
        labels[i]->setText(lines.value(i));
    QDialog::showEvent(event);
}

void TSplashForm::mousePressEvent(QMouseEvent* event)
{
    // A click on the panel closes the splash; start-up carries on without it.
    hide();
    QDialog::mousePressEvent(event);
}

void TSplashForm::showStatus(const QString& text)
{
    // A status is written as a button caption would be ("R&&R"); a plain label shows
    // every ampersand, so the doubled one is shown as one here.
    ui->LoadingLabel->setText(QString(text).replace(QLatin1String("&&"), QLatin1String("&")));
    ui->LoadingLabel->setVisible(true);
    repaint();
}

void TSplashForm::hideStatus()
{
    ui->LoadingLabel->setVisible(false);
}

QString TSplashForm::statusText() const
{
    return ui->LoadingLabel->text();
}

bool TSplashForm::isStatusVisible() const
{
    return ui->LoadingLabel->isVisibleTo(const_cast<TSplashForm*>(this));
}

void TSplashForm::step()
{
    // The bar is stepped more often than its maximum; the count is kept apart from what it shows.
    ++m_steps;
    ui->ProgressBar->setValue(qMin(m_steps, ui->ProgressBar->maximum()));
    repaint();
}

int TSplashForm::progress() const
{
    return m_steps;
}

int TSplashForm::progressMaximum() const
{
    return ui->ProgressBar->maximum();
}

QStringList TSplashForm::informationLines() const
{
    return {ui->VersionLabel->text(), ui->OSLabel->text(), ui->PCNameLabel->text(), ui->FoldersLabel->text()};
}
