#pragma once
// One group of the kerb price list in the kerb catalogue: the current item's description
// and prices (read only), a navigator over the group's view, and the buttons "Add", "Edit",
// "&Find" and, where the group lets items go, "Delete". The box only shows and asks; the
// catalogue window does the work when a button is pressed.

#include <QGroupBox>

namespace Ui {
class KerbGroupBox;
}
namespace engine {
class TableView;
}

namespace catalogue {

class KerbGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit KerbGroupBox(QWidget* parent = nullptr);
    ~KerbGroupBox() override;

    // The group's view and its name as the price list stores it.
    void bind(engine::TableView* view, const QString& group);
    engine::TableView* view() const { return m_view; }
    QString group() const { return m_group; }
    // Shows the "Delete" button.
    void setDeletable(bool deletable);

    bool hasItems() const;
    // The description shown, which names the current item.
    QString description() const;
    // Reads the current item again and enables what can act on it.
    void showCurrent();

signals:
    void addClicked();
    void editClicked();
    void findClicked();
    void deleteClicked();

private:
    Ui::KerbGroupBox* ui;
    engine::TableView* m_view = nullptr;
    QString m_group;
};

}  // namespace catalogue
