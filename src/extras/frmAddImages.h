#pragma once
// The images dialog of a job: JPEG files of a source folder on the left, the order's
// pictures below them, a preview and the comment of the picture chosen. Pictures added
// are copied into the shared store when the dialog saves (on "Done" and before the
// comments dialog), each under a name of its own (see JobPictures.h). Opened by the order
// editor's "Pictures" button once the store can be reached.

#include <QDialog>

class QListWidgetItem;
class TImageProgressForm;

namespace extras {
class ThumbnailLoader;
}
namespace Ui {
class TAddImagesForm;
}

class TAddImagesForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddImagesForm(QWidget* parent = nullptr);
    ~TAddImagesForm() override;

    // The folder pictures are picked from now.
    const QString& sourceFolder() const { return m_source; }
    // Lists the JPEG files of a folder, loading their thumbnails on a thread of their own.
    void loadFolder(const QString& folder);
    // How many thumbnails are still being loaded.
    int loading() const;

    // A file of the new source folder, picked in the file dialog; a cancel keeps the
    // folder there was.
    void FileSourceButtonClick();
    // Puts the chosen available picture on the order's list (stored when saved).
    void AddImageButtonClick();
    // Takes the chosen attached picture off the order (asking first when it has comments).
    void RemoveImageButtonClick();
    void AddCommentsButtonClick();
    void DoneButtonClick();
    // Copies the pictures added into the store and records them for the order.
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void AvailableListClick(QListWidgetItem* item);
    void AttachedListClick(QListWidgetItem* item);
    void AttachedListDblClick(QListWidgetItem* item);
    void thumbnailLoaded(const QString& path, const QImage& image, int ticket);
    void showPreview(const QString& path);
    bool alreadyAttached(const QString& name, const QString& path) const;
    void showComments();
    QString orderNo() const;

    Ui::TAddImagesForm* ui;
    extras::ThumbnailLoader* m_loader;
    TImageProgressForm* m_progress = nullptr;
    QString m_source;
    int m_ticket = 0;  // thumbnails asked for since the available list was last filled
    bool m_shown = false;
};

namespace extras {

// Makes the order editor's "Pictures" button open the images dialog.
void installPictures();

}  // namespace extras
