#pragma once
// The main window: the job board, hub of the program. Its creation identifies the
// workstation and makes sure a default lettering style exists; its timer closes the
// program in the first hour after midnight.

#include <QMainWindow>
#include <QTime>

class QTimer;

namespace Ui {
class TMainForm;
}

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Whether the nightly close applies at this time of day: strictly between
    // 00:01:01.001 and 01:00:00.000.
    static bool isNightlyCloseTime(const QTime& time);
    // The caption for a version, computer and workstation line.
    static QString captionFor(const QString& version, const QString& computer, const QString& workstation);

    int initialHeight() const { return m_initialHeight; }
    int initialWidth() const { return m_initialWidth; }
    bool hasBeenShown() const { return m_shown; }
    QTimer* nightlyTimer() const { return m_timer; }
    // Every tick of the timer: closes the window in the first hour after midnight.
    void NightlyTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void ensureWorkstationFile();
    void ensureDefaultLettering();
    void checkFontOnFirstShowing();

    Ui::TMainForm* ui;
    QTimer* m_timer;
    int m_initialHeight = 0;
    int m_initialWidth = 0;
    bool m_shown = false;
};

// The one main window of the run.
extern TMainForm* MainForm;
