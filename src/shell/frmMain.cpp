#include "shell/frmMain.h"

#include "data/dmOrder.h"
#include "extras/frmNoLetterDefault.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/MachineFacts.h"
#include "platform/WorkstationFile.h"
#include "ui/PromptService.h"
#include "ui_frmMain.h"

#include <QApplication>
#include <QTimer>

TMainForm* MainForm = nullptr;

namespace {

const QTime kCloseFrom(0, 1, 1, 1);
const QTime kCloseUntil(1, 0, 0, 0);
constexpr int kTimerInterval = 5000;

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui(new Ui::TMainForm)
{
    ui->setupUi(this);
    MainForm = this;
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("NightlyTimer"));
    m_timer->setInterval(kTimerInterval);
    connect(m_timer, &QTimer::timeout, this, &TMainForm::NightlyTimerTimer);
    m_timer->start();
    FormCreate();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
    delete ui;
}

bool TMainForm::isNightlyCloseTime(const QTime& time)
{
    return time > kCloseFrom && time < kCloseUntil;
}

QString TMainForm::captionFor(const QString& version, const QString& computer, const QString& workstation)
{
    return QStringLiteral("Ostrevan Company Ltd - Beta v ") + version + QStringLiteral(" Runnig on ") + computer
        + QStringLiteral(" (") + workstation + QLatin1Char(')');
}

void TMainForm::FormCreate()
{
    m_initialHeight = height();
    m_initialWidth = width();
    m_shown = false;
    ensureWorkstationFile();
    ensureDefaultLettering();
    setWindowTitle(captionFor(platform::MachineFacts::version(), platform::MachineFacts::computerName(),
                              platform::WorkstationFile::readFirstLine().value_or(QString())));
}

void TMainForm::ensureWorkstationFile()
{
    if (platform::WorkstationFile::exists())
        return;
    QString name;
    while (name.isEmpty())
        name = ui::prompts()
                   .inputQuery(QStringLiteral("User Name"), QStringLiteral("Please Enter a three charcater ID for this computer"),
                               QString())
                   .value_or(QString());
    engine::TableView& terminals = *data::OrderDM->TerminalTable;
    terminals.append();
    terminals.fieldByName(QStringLiteral("Name")).setAsString(name);
    terminals.post();
    const int tid = terminals.fieldByName(QStringLiteral("TID")).asInteger();
    QString error;
    if (!platform::WorkstationFile::write(tid, {}, &error))
        ui::prompts().error(QApplication::applicationDisplayName(), error);
}

void TMainForm::ensureDefaultLettering()
{
    engine::TableView& letters = *data::OrderDM->LetteringTable;
    letters.setFilter(QStringLiteral("(isDefault)"));
    letters.setFiltered(true);
    const bool none = letters.isEmpty();
    letters.setFiltered(false);
    if (!none)
        return;
    TNoLetterDefaultForm dialog(this);
    ui::execModal(dialog);
    letters.refresh();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // After the window is on screen, so the question appears above it.
        QTimer::singleShot(0, this, &TMainForm::checkFontOnFirstShowing);
    }
}

void TMainForm::checkFontOnFirstShowing()
{
    if (platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic")))
        return;
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Font Missing"),
         .instruction = QStringLiteral("Zurich Calligraphic Missing"),
         .content = QStringLiteral("A font required by the program is missing, some screens and reports may not "
                                   "function correctly as a result of this."),
         .footer = QStringLiteral("Install the 'ZurichCalligraphic' font"),
         .icon = ui::Icon::Warning,
         .commands = {QStringLiteral("Ok, let me continue I'll fix it later"),
                      QStringLiteral("Cancel, Exit the program so I can fix it")}});
    if (answer != ui::FirstCommand)
        QApplication::exit(0);
}

void TMainForm::NightlyTimerTimer()
{
    if (isNightlyCloseTime(platform::Clock::time()))
        close();
}
