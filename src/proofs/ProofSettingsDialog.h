#pragma once
// "Proof Settings": the margin kept clear round the wording on a proof, and the installed
// font family each lettering style is drawn in. Kept in the settings (Options.h); "OK"
// stores them, "Cancel" leaves them as they were. The rows follow the lettering styles, so
// the window is put together in code rather than in Designer.

#include <QDialog>
#include <QList>

class QDoubleSpinBox;
class QFontComboBox;

namespace engine {
class TableView;
}

class ProofSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ProofSettingsDialog(engine::TableView& options, engine::TableView& styles, QWidget* parent = nullptr);

    void accept() override;

    QDoubleSpinBox* marginBox() const { return m_margin; }
    QFontComboBox* fontBox(const QString& style) const;

private:
    engine::TableView& m_options;
    QDoubleSpinBox* m_margin = nullptr;
    QList<QPair<QString, QFontComboBox*>> m_fonts;
};
