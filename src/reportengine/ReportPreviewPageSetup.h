#pragma once
// The preview's page set-up: paper, orientation and margins for printing. The preview hands
// the chosen set-up to whoever prepared the report, which lays the report out again on it.

#include "reportengine/ReportPreparer.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace reportengine {

struct PaperSize {
    QString name;
    QSizeF portraitMm;
};

// The papers offered, in portrait.
const QList<PaperSize>& paperSizes();
// The offered paper of that size in either orientation, or -1.
int paperIndexOf(const QSizeF& paperMm);

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const PageSetup& setup, QWidget* parent);

    // What the boxes say now.
    PageSetup pageSetup() const;

    // Refuses a set-up that leaves no room for the report, saying why, and stays open.
    void accept() override;

private:
    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_bottom = nullptr;
    QLabel* m_problem = nullptr;
};

}  // namespace reportengine
