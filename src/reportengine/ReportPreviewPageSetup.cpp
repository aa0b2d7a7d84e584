/*
 * Builds the page set-up dialog: a paper list, portrait and landscape choices, and four margin
 * boxes in millimetres. Each list entry carries its paper's portrait size as item data. The
 * constructor picks the entry matching the incoming paper in either orientation, or adds an extra
 * entry for a paper not on the list. It takes the orientation from whether the width exceeds the
 * height. pageSetup() rebuilds a set-up from the widgets, turning the size round for landscape.
 * accept() checks that set-up with pageSetupProblem and keeps the dialog open while a problem is
 * reported.
 */
#include "reportengine/ReportPreviewPageSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reportengine {

namespace {

// Paper sizes are compared to a tenth of a millimetre: inch papers do not come out whole.
bool sameSize(const QSizeF& a, const QSizeF& b) {
    // Example: a Letter page stored as 215.89 x 279.4 differs from 215.9 x 279.4 by 0.01 and
    // counts as the same paper.
    return qAbs(a.width() - b.width()) < 0.1 && qAbs(a.height() - b.height()) < 0.1;
}

QDoubleSpinBox* marginBox(const QString& name, double value, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // The range is set before the value because QDoubleSpinBox clamps setValue to its current
    // range, whose default stops below 100. Margins outside 0..200 mm are clamped to these limits.
    box->setRange(0, 200);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

}  // namespace

const QList<PaperSize>& paperSizes() {
    static const QList<PaperSize> sizes{
        {QStringLiteral("A4"), QSizeF(210, 297)},       {QStringLiteral("A5"), QSizeF(148, 210)},
        {QStringLiteral("A3"), QSizeF(297, 420)},       {QStringLiteral("Letter"), QSizeF(215.9, 279.4)},
        {QStringLiteral("Legal"), QSizeF(215.9, 355.6)},
    };
    return sizes;
}

int paperIndexOf(const QSizeF& paperMm) {
    const QList<PaperSize>& sizes = paperSizes();
    for (int i = 0; i < sizes.size(); ++i) {
        // Trying the transposed size as well finds landscape papers. Example: 297 x 210 matches A4
        // at index 0.
        if (sameSize(sizes.at(i).portraitMm, paperMm) || sameSize(sizes.at(i).portraitMm, paperMm.transposed()))
            return i;
    }
    // -1 makes the constructor add the incoming paper as an extra list entry.
    return -1;
}

PageSetupDialog::PageSetupDialog(const PageSetup& setup, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Page Setup"));

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("PaperCombo"));
    for (const PaperSize& paper : paperSizes())
        m_paper->addItem(QStringLiteral("%1 (%2 x %3 mm)").arg(paper.name).arg(paper.portraitMm.width()).arg(paper.portraitMm.height()),
                         paper.portraitMm);
    // A square paper counts as portrait. Example: 420 x 297 gives landscape, index 2 (A3) and the
    // Landscape choice checked.
    const bool landscape = setup.paperMm.width() > setup.paperMm.height();
    const int known = paperIndexOf(setup.paperMm);
    if (known >= 0) {
        m_paper->setCurrentIndex(known);
    } else {
        // The template's own paper stays on offer, so OK without a change keeps it.
        const QSizeF portrait = landscape ? setup.paperMm.transposed() : setup.paperMm;
        // The extra entry stores the portrait size, like the fixed entries, so pageSetup() can
        // treat every entry the same way. Example: 100 x 150 mm becomes entry 5, after the five
        // fixed papers.
        m_paper->addItem(QStringLiteral("Template's paper (%1 x %2 mm)").arg(portrait.width()).arg(portrait.height()), portrait);
        m_paper->setCurrentIndex(m_paper->count() - 1);
    }
    auto* paperLabel = new QLabel(QStringLiteral("&Paper:"), this);
    // The buddy lets the label's Alt shortcut move focus to the paper list; the margin labels
    // below use the same scheme.
    paperLabel->setBuddy(m_paper);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    m_portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
    m_portrait->setObjectName(QStringLiteral("PortraitRadio"));
    m_landscape = new QRadioButton(QStringLiteral("&Landscape"), orientation);
    m_landscape->setObjectName(QStringLiteral("LandscapeRadio"));
    (landscape ? m_landscape : m_portrait)->setChecked(true);
    auto* orientationRow = new QHBoxLayout(orientation);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);

    auto* margins = new QGroupBox(QStringLiteral("Margins"), this);
    m_left = marginBox(QStringLiteral("LeftMarginEdit"), setup.marginsMm.left(), margins);
    m_top = marginBox(QStringLiteral("TopMarginEdit"), setup.marginsMm.top(), margins);
    m_right = marginBox(QStringLiteral("RightMarginEdit"), setup.marginsMm.right(), margins);
    m_bottom = marginBox(QStringLiteral("BottomMarginEdit"), setup.marginsMm.bottom(), margins);
    auto* grid = new QGridLayout(margins);
    const struct {
        const char* caption;
        QDoubleSpinBox* box;
        int row, column;
    } boxes[] = {{"L&eft:", m_left, 0, 0}, {"&Top:", m_top, 0, 2}, {"&Right:", m_right, 1, 0}, {"&Bottom:", m_bottom, 1, 2}};
    for (const auto& b : boxes) {
        auto* label = new QLabel(QString::fromLatin1(b.caption), margins);
        label->setBuddy(b.box);
        grid->addWidget(label, b.row, b.column);
        grid->addWidget(b.box, b.row, b.column + 1);
    }

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("PageSetupProblem"));
    m_problem->setStyleSheet(QStringLiteral("color: #a00000"));
    m_problem->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    // Accepted goes to this class's accept(), which refuses a set-up with a problem. Cancel closes
    // the dialog without that check.
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(paperLabel);
    paperRow->addWidget(m_paper, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(paperRow);
    layout->addWidget(orientation);
    layout->addWidget(margins);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

PageSetup PageSetupDialog::pageSetup() const {
    // The item data always holds the portrait size, whether it came from the fixed list or from
    // the extra entry.
    const QSizeF portrait = m_paper->currentData().toSizeF();
    return PageSetup{m_landscape->isChecked() ? portrait.transposed() : portrait,
                     QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value())};
}

void PageSetupDialog::accept() {
    // An empty string from pageSetupProblem means the set-up is acceptable. Otherwise the message
    // stays shown in red and the user can correct the boxes.
    const QString problem = pageSetupProblem(pageSetup());
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->show();
        return;
    }
    QDialog::accept();
}

}  // namespace reportengine
