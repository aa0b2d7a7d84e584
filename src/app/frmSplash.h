#pragma once
// The splash screen shown while start-up makes the data modules and the long-lived
// windows: company lines, a status line, four lines about the machine and a progress bar.

#include <QDialog>

namespace Ui {
class TSplashForm;
}

class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    ~TSplashForm() override;

    // The status line: shown with its text, or hidden.
    void showStatus(const QString& text);
    void hideStatus();
    QString statusText() const;
    bool isStatusVisible() const;
    // One step of the progress bar, repainting the splash so the step is seen at once.
    void step();
    int progress() const;
    int progressMaximum() const;
    QStringList informationLines() const;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Ui::TSplashForm* ui;
    int m_steps = 0;
};
