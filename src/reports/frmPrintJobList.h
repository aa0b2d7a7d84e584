#pragma once
// "Print Jobs": the job lists of the job board. For the ordinary lists the dialog marks the
// chosen orders with this workstation's identifier and has the report host print the marked
// orders under the list's title; the R&R lists are chosen inside their own template by the
// host. While the dialog is open the order header view is filtered to this workstation's
// marks; the job board puts its own filter back when the dialog closes. The dialog stays
// open for another list until "Done".

#include <QDialog>

namespace Ui {
class TPrintJobListForm;
}

class TPrintJobListForm : public QDialog {
    Q_OBJECT
public:
    // Reads the workstation's identifier from the workstation file of the working directory.
    explicit TPrintJobListForm(QWidget* parent = nullptr);
    ~TPrintJobListForm() override;

    // At most three characters; empty when the workstation file is missing or empty, and
    // then nothing can be marked or printed.
    QString WorkstationId;

    int printWhat() const;
    void setPrintWhat(int item);

    void PrintButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void PrintWhatClick(int item);
    // Runs the report host for the list; false when its template is in neither reports
    // folder (the user is told).
    void runList(int kind, const QString& templateFile);

    Ui::TPrintJobListForm* ui;
    class QButtonGroup* m_items = nullptr;
};

namespace reports {

// The job board's "Print": the job list printing, shown modally over `parent` and freed.
int openJobListPrinting(QWidget* parent);

}  // namespace reports
