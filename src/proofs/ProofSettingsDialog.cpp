/*
 * Builds the proof settings window: a margin box, then one font box for each lettering style read
 * from the styles table, each seeded from the stored settings through letteringLook. The style and
 * box pairs are kept in m_fonts, so fontBox can find a box by style name and accept can write each
 * family back. accept checks every family's length before it writes anything, so a refused name
 * stores none of the settings. On success it writes the margin and every font to the options table
 * and then closes the dialog as accepted.
 */
#include "proofs/ProofSettingsDialog.h"

#include "data/Options.h"
#include "engine/TableView.h"
#include "proofs/ProofDrawing.h"
#include "ui/PromptService.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Option values hold twenty characters; a longer family name would be cut and not found.
constexpr int MaxStoredText = 20;

}  // namespace

ProofSettingsDialog::ProofSettingsDialog(engine::TableView& options, engine::TableView& styles, QWidget* parent)
    : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("ProofSettingsDialog"));
    setWindowTitle(QStringLiteral("Proof Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_margin = new QDoubleSpinBox(this);
    m_margin->setObjectName(QStringLiteral("MarginEdit"));
    m_margin->setRange(0, 200);
    m_margin->setDecimals(0);
    m_margin->setSuffix(QStringLiteral(" mm"));
    // The margin is one setting shared by every style, so it is read with an empty style name.
    m_margin->setValue(proofs::letteringLook(options, QString()).marginMm);
    form->addRow(QStringLiteral("&Margin round the wording:"), m_margin);

    auto* heading = new QLabel(QStringLiteral("The typeface each lettering style is drawn in:"), this);
    form->addRow(heading);
    // Walks the styles table from its first row and leaves its cursor at the end. A style whose
    // description is blank gets no row and no entry in m_fonts.
    for (styles.first(); !styles.eof(); styles.next()) {
        const QString style = styles.fieldByName(QStringLiteral("Description")).asString();
        if (style.trimmed().isEmpty())
            continue;
        auto* box = new QFontComboBox(this);
        box->setObjectName(QStringLiteral("Font ") + style);
        box->setCurrentFont(QFont(proofs::letteringLook(options, style).fontFamily));
        form->addRow(style + QLatin1Char(':'), box);
        m_fonts << qMakePair(style, box);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ProofSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Linear search by style name. Answers nullptr for a style that got no row, such as a blank one or
// one missing from the table.
QFontComboBox* ProofSettingsDialog::fontBox(const QString& style) const
{
    for (const auto& [name, box] : m_fonts)
        if (name == style)
            return box;
    return nullptr;
}

void ProofSettingsDialog::accept()
{
    // All boxes are checked before the first write, so one name that is too long leaves every
    // setting as it was. The focus moves to that box and the dialog stays open.
    for (const auto& [style, box] : m_fonts) {
        const QString family = box->currentFont().family();
        if (family.size() > MaxStoredText) {
            ui::prompts().showMessage(QStringLiteral("The font name \"%1\" is longer than the %2 characters a setting "
                                                     "holds. Choose another font for %3.")
                                          .arg(family)
                                          .arg(MaxStoredText)
                                          .arg(style));
            box->setFocus();
            return;
        }
    }
    // With no decimals shown, the margin is stored as whole-number text: a value of 15 is written
    // as "15".
    data::Options::write(m_options, data::Options::ProofMarginKey, QString::number(m_margin->value()));
    for (const auto& [style, box] : m_fonts)
        data::Options::write(m_options, data::Options::letteringFontKey(style), box->currentFont().family());
    QDialog::accept();
}
