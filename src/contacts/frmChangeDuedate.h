#pragma once
// The due-date form: moves the due date of the order that is current on the job board
// without opening the order editor, either to a fixed number of weeks after the order date
// or to any date picked. Made once and shown again for each order.

#include <QDate>
#include <QDialog>

class QButtonGroup;

namespace Ui {
class TChangeDueDateForm;
}

class TChangeDueDateForm : public QDialog {
    Q_OBJECT
public:
    // The items of "Weeks", in order.
    enum WeeksItem { SixWeeks, EightWeeks, TenWeeks, Special };

    explicit TChangeDueDateForm(QWidget* parent = nullptr);
    ~TChangeDueDateForm() override;

    // Set by the caller before showing it: "Order No. " and the order's number.
    void setOrderLabel(const QString& text);
    QString orderLabel() const;
    // The weeks item selected (-1 for none).
    int weeksItem() const;

    // The item that stands for an order's DateOffSet: 0, 1 and 2 are the six, eight and ten
    // weeks; every other offset (twelve and sixteen weeks among them) is a special date.
    static WeeksItem itemForOffset(double dateOffSet);
    // Days after the order date for an item; 0 for Special.
    static int daysFor(WeeksItem item);
    // Whether the due date is six, eight or ten weeks after the order date; any other due
    // date was chosen on purpose and is not overwritten without asking.
    static bool isWeeksDate(const QDate& orderDate, const QDate& dueDate);

    // Closing by any way stores what was changed and brings the job board up to date.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void WeeksRGClick(int item);
    bool confirmOverwrite();

    Ui::TChangeDueDateForm* ui;
    QButtonGroup* m_weeks;
};

// The due-date form of the run, when start-up has made it.
extern TChangeDueDateForm* ChangeDueDateForm;
