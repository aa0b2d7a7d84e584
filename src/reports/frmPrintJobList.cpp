/*
 * A dialog that picks a job list, marks the matching orders with this workstation's identifier and
 * hands the printing to the report host. The constructor reads the identifier and numbers the nine
 * choice buttons 0 to 8. Each non-spontaneous show resets the form. Print clears the workstation's
 * old marks, marks the orders for an ordinary list while a progress bar follows the count, and
 * filters the order header view to those marks. It then passes the kind, identifier, preview
 * choice and title to ReportsForm and clicks its report button.
 */
#include "reports/frmPrintJobList.h"

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/WorkstationFile.h"
#include "reports/DocumentData.h"
#include "reports/DocumentKinds.h"
#include "reports/JobListSelection.h"
#include "reports/ReportTexts.h"
#include "reports/frmReports.h"
#include "ui/PromptService.h"
#include "ui_frmPrintJobList.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QShowEvent>

namespace {

// The template is looked for in both reports folders, the server's and the local one,
// whichever the host reads from.
bool templateExists(const QString& file)
{
    // The working directory's Reports folder is checked first; the server's is tried only when a
    // server root is set.
    const QString local = QDir(platform::Paths::workingDir()).filePath(QStringLiteral("Reports/") + file);
    if (QFileInfo(local).isFile())
        return true;
    const QString root = platform::Paths::serverRoot();
    return !root.isEmpty() && QFileInfo(QDir(root).filePath(QStringLiteral("Reports/") + file)).isFile();
}

QString shortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

}  // namespace

TPrintJobListForm::TPrintJobListForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPrintJobListForm)
{
    ui->setupUi(this);
    // A missing or empty file gives an empty identifier, which FormShow warns about and
    // PrintButtonClick refuses. left(3) keeps at most three characters.
    WorkstationId = platform::WorkstationFile::readFirstLine().value_or(QString()).trimmed().left(3);
    m_items = new QButtonGroup(this);
    const QList<QRadioButton*> items = {ui->PrintWhat0, ui->PrintWhat1, ui->PrintWhat2, ui->PrintWhat3, ui->PrintWhat4,
                                        ui->PrintWhat5, ui->PrintWhat6, ui->PrintWhat7, ui->PrintWhat8};
    // Button ids are the indexes in this list, so printWhat() returns 0 to 8, or -1 while none is
    // checked.
    for (int i = 0; i < items.size(); ++i)
        m_items->addButton(items[i], i);
    // The pickers show dates as the job list's title and filter write them.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    ui->StartDatePicker->setDisplayFormat(format);
    ui->EndDatePicker->setDisplayFormat(format);
    // idClicked comes only from user clicks, so setPrintWhat calls PrintWhatClick itself after
    // setChecked.
    connect(m_items, &QButtonGroup::idClicked, this, &TPrintJobListForm::PrintWhatClick);
    connect(ui->PrintButton, &QPushButton::clicked, this, &TPrintJobListForm::PrintButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TPrintJobListForm::~TPrintJobListForm()
{
    delete ui;
}

int TPrintJobListForm::printWhat() const
{
    return m_items->checkedId();
}

void TPrintJobListForm::setPrintWhat(int item)
{
    // An id with no button is ignored.
    if (QAbstractButton* button = m_items->button(item)) {
        button->setChecked(true);
        PrintWhatClick(item);
    }
}

void TPrintJobListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, keep the user's choices; only a
    // show by the program resets them.
    if (!event->spontaneous())
        FormShow();
}

void TPrintJobListForm::FormShow()
{
    if (WorkstationId.isEmpty()) {
        ui::prompts().warning(windowTitle(), QStringLiteral("This workstation has no number: the file ")
                                                 + platform::WorkstationFile::path()
                                                 + QStringLiteral(" is missing or empty, so no job list can be made. "
                                                                  "Start the program again to number the workstation."));
        ui->PrintButton->setEnabled(false);
    } else if (engine::TableView* orders = reports::orderHeadView()) {
        reports::clearJobListMarks(*orders, WorkstationId);
    }
    // Checking PrintWhat0 here does not run PrintWhatClick, so the count and date controls are
    // hidden directly below.
    ui->PrintWhat0->setChecked(true);
    ui->ActiveCountSpin->setValue(10);
    ui->ActiveCountSpin->hide();
    for (QWidget* w : {static_cast<QWidget*>(ui->StartDateLabel), static_cast<QWidget*>(ui->StartDatePicker),
                       static_cast<QWidget*>(ui->EndDateLabel), static_cast<QWidget*>(ui->EndDatePicker)})
        w->hide();
    ui->ProgressBar->hide();
}

void TPrintJobListForm::PrintWhatClick(int item)
{
    const bool counted = item == int(reports::JobListItem::FirstActive) || item == int(reports::JobListItem::LastActive);
    ui->ActiveCountSpin->setVisible(counted);
    if (counted)
        ui->ActiveCountSpin->setFocus();
    const bool dated = item == int(reports::JobListItem::ActiveDueRange) || item == int(reports::JobListItem::AllDueRange);
    for (QWidget* w : {static_cast<QWidget*>(ui->StartDateLabel), static_cast<QWidget*>(ui->StartDatePicker),
                       static_cast<QWidget*>(ui->EndDateLabel), static_cast<QWidget*>(ui->EndDatePicker)})
        w->setVisible(dated);
    // The range is reset to seven days either side of today each time a dated choice is clicked.
    if (dated) {
        const QDate today = platform::Clock::today();
        ui->StartDatePicker->setDate(today.addDays(-7));
        ui->EndDatePicker->setDate(today.addDays(7));
        ui->StartDatePicker->setFocus();
    }
}

void TPrintJobListForm::PrintButtonClick()
{
    engine::TableView* orders = reports::orderHeadView();
    if (!orders || WorkstationId.isEmpty())
        return;
    const int item = printWhat();
    reports::clearJobListMarks(*orders, WorkstationId);

    QString title;
    if (!reports::isRnRList(item)) {
        const bool dated = item == int(reports::JobListItem::ActiveDueRange) || item == int(reports::JobListItem::AllDueRange);
        // A reversed range is swapped in the pickers, so a start of the 10th and an end of the 3rd
        // become the 3rd to the 10th.
        if (dated && ui->EndDatePicker->date() < ui->StartDatePicker->date()) {
            const QDate start = ui->StartDatePicker->date();
            ui->StartDatePicker->setDate(ui->EndDatePicker->date());
            ui->EndDatePicker->setDate(start);
        }
        const QString start = shortDate(ui->StartDatePicker->date());
        const QString end = shortDate(ui->EndDatePicker->date());
        ui->ProgressBar->setValue(0);
        ui->ProgressBar->show();
        // With total 0 the maximum stays 1, because a 0 to 0 range would turn the bar into a busy
        // indicator.
        const int marked = reports::markJobList(*orders, WorkstationId, item, ui->ActiveCountSpin->value(),
                                                reports::jobListFilter(item, start, end), [this](int done, int total) {
                                                    ui->ProgressBar->setMaximum(qMax(total, 1));
                                                    ui->ProgressBar->setValue(done);
                                                });
        title = reports::jobListTitle(item, marked, start, end);
    }
    // The filter is applied for R&R lists too, after their marks were cleared above.
    orders->setFilter(reports::selectedByFilter(WorkstationId));
    orders->setFiltered(true);
    ui->ProgressBar->hide();

    if (reports::isRnRList(item))
        runList(reports::RnRJobList, QStringLiteral("RnRJobList.fr3"));
    else if (item >= 0) {
        if (ReportsForm)
            ReportsForm->JobListTitle = title;
        runList(reports::JobList, QStringLiteral("JobList.fr3"));
    }
}

void TPrintJobListForm::runList(int kind, const QString& templateFile)
{
    if (!templateExists(templateFile)) {
        ui::prompts().showMessage(QStringLiteral("Please copy the report file ") + templateFile
                                  + QStringLiteral(" to the Reports folder"));
        return;
    }
    if (!ReportsForm)
        return;
    ReportsForm->DocumentKind = kind;
    ReportsForm->WorkstationId = WorkstationId;
    ReportsForm->NoPreview = ui->NoPrevCB->isChecked();
    // Only the R&R list needs the sub-kind, taken from the choice still checked.
    if (kind == reports::RnRJobList)
        ReportsForm->RnRListKind = reports::rnrListKindOf(printWhat());
    // Runs the host's report as if its button had been pressed.
    ReportsForm->DoReport()->click();
}

namespace reports {

int openJobListPrinting(QWidget* parent)
{
    // The dialog lives on the stack and is freed when this returns the modal result.
    TPrintJobListForm form(parent);
    return ui::execModal(form);
}

}  // namespace reports
