#pragma once
// The comments dialog of the job pictures: the order's stored pictures, a preview and a
// rich-text comment for the picture chosen. Closing it stores what was typed.

#include <QDialog>

class QListWidgetItem;

namespace extras {
class ThumbnailLoader;
}
namespace Ui {
class TAddCommentsForm;
}

class TAddCommentsForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddCommentsForm(QWidget* parent = nullptr);
    ~TAddCommentsForm() override;

    // How many thumbnails are still being loaded.
    int loading() const;
    // Makes a picture (by its stored name) the current one.
    void choose(const QString& fileName);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void AttachedListClick(QListWidgetItem* item);

    Ui::TAddCommentsForm* ui;
    extras::ThumbnailLoader* m_loader;
    int m_ticket = 0;  // thumbnails asked for since the list was last filled
};
