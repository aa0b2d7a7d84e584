#pragma once
// "Stone Group Create/Edit Form": adds, renames and deletes the stone groups. A rename
// moves every stone of the old group to the new name with it (in one transaction); a group
// still used by a stone is not deleted. Made by the stock window and freed with it.

#include <QDialog>

#include <optional>

namespace Ui {
class TStoneGroupForm;
}

class TStoneGroupForm : public QDialog {
    Q_OBJECT
public:
    explicit TStoneGroupForm(QWidget* parent = nullptr);
    ~TStoneGroupForm() override;

    void AddButtonClick();
    void ReplaceButtonClick();
    void DeleteButtonClick();

    // Closing by any way stores what is still being edited.
    void done(int result) override;

private:
    // The name typed into the group input dialog; nothing on "&Cancel".
    std::optional<QString> askName(const QString& title, const QString& instruction, const QString& footer,
                                   const QString& text);
    void refused(const QString& instruction, const QString& content, const QString& footer = {});

    Ui::TStoneGroupForm* ui;
};
