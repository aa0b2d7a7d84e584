#pragma once
// A list of picture tiles, one per code: the code, a thumbnail of its picture and a tick
// box. The pictures are read and scaled on a thread of their own, so a folder of large
// photographs never holds up the window; each tile shows its code at once and its picture
// as soon as it is ready. The user ticks and unticks tiles; tiles cannot be removed or
// renamed from the list.

#include <QListView>
#include <QStringList>
#include <QThread>

class QStandardItem;
class QStandardItemModel;

namespace ui {

class PictureTiles : public QListView {
    Q_OBJECT
public:
    explicit PictureTiles(QWidget* parent = nullptr);
    // Stops the reading thread once the picture being read is done.
    ~PictureTiles() override;

    // Side of the square a thumbnail is scaled to fit, in pixels.
    void setThumbnailSize(int pixels);
    int thumbnailSize() const { return m_thumbnailSize; }

    // Drops every tile; answers still on their way for the old tiles are ignored.
    void clearTiles();
    // Adds a tile at the end; `picture` is the file shown, read on the other thread.
    void addTile(const QString& code, const QString& picture, bool ticked = false);

    QStringList codes() const;
    bool isTicked(const QString& code) const;
    void setTicked(const QString& code, bool ticked);
    // True once the tile's picture has been read (or found unreadable).
    bool pictureLoaded(const QString& code) const;
    // How many pictures are still being read.
    int pendingPictures() const { return m_pending; }

signals:
    void tileDoubleClicked(const QString& code);
    void tileToggled(const QString& code, bool ticked);
    // Every picture asked for so far has been read.
    void picturesLoaded();

private:
    void pictureReady(const QString& path, const QImage& image, quint64 generation);
    QStandardItem* itemOf(const QString& code) const;

    QStandardItemModel* m_model;
    QThread m_thread;
    QObject* m_reader;
    quint64 m_generation = 0;
    int m_pending = 0;
    int m_thumbnailSize = 128;
};

}  // namespace ui
