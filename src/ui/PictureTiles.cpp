#include "ui/PictureTiles.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>

namespace ui {

namespace {

constexpr int PictureLoadedRole = Qt::UserRole + 1;
constexpr int PicturePathRole = Qt::UserRole + 2;

// Lives on the reading thread; answers each request with the picture scaled down.
class PictureReader : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void read(const QString& path, int size, quint64 generation)
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // Scaling while decoding keeps a large photograph from filling the memory first.
        const QSize full = reader.size();
        if (full.isValid() && (full.width() > size || full.height() > size))
            reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (!image.isNull() && (image.width() > size || image.height() > size))
            image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        emit done(path, image, generation);
    }

signals:
    void done(const QString& path, const QImage& image, quint64 generation);
};

// A blank square the size of a thumbnail, so every tile keeps its place while it waits.
QIcon placeholder(int size)
{
    QPixmap blank(size, size);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

}  // namespace

PictureTiles::PictureTiles(QWidget* parent)
    : QListView(parent), m_model(new QStandardItemModel(this)), m_reader(new PictureReader)
{
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSpacing(8);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setThumbnailSize(m_thumbnailSize);

    m_reader->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_reader, &QObject::deleteLater);
    connect(static_cast<PictureReader*>(m_reader), &PictureReader::done, this, &PictureTiles::pictureReady,
            Qt::QueuedConnection);
    m_thread.start();

    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit tileDoubleClicked(index.data(Qt::DisplayRole).toString());
    });
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        emit tileToggled(item->text(), item->checkState() == Qt::Checked);
    });
}

PictureTiles::~PictureTiles()
{
    ++m_generation;
    m_thread.quit();
    m_thread.wait();
}

void PictureTiles::setThumbnailSize(int pixels)
{
    m_thumbnailSize = pixels;
    setIconSize(QSize(pixels, pixels));
    setGridSize(QSize(pixels + 24, pixels + fontMetrics().height() * 2 + 16));
}

void PictureTiles::clearTiles()
{
    ++m_generation;
    m_pending = 0;
    m_model->clear();
}

void PictureTiles::addTile(const QString& code, const QString& picture, bool ticked)
{
    auto* item = new QStandardItem(placeholder(m_thumbnailSize), code);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setTextAlignment(Qt::AlignHCenter);
    item->setToolTip(code);
    item->setData(false, PictureLoadedRole);
    item->setData(picture, PicturePathRole);
    {
        const QSignalBlocker quiet(m_model);
        m_model->appendRow(item);
    }
    ++m_pending;
    QMetaObject::invokeMethod(m_reader, "read", Qt::QueuedConnection, Q_ARG(QString, picture),
                              Q_ARG(int, m_thumbnailSize), Q_ARG(quint64, m_generation));
}

void PictureTiles::pictureReady(const QString& path, const QImage& image, quint64 generation)
{
    if (generation != m_generation)
        return;  // an answer for tiles that have since been dropped
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row);
        if (item->data(PictureLoadedRole).toBool() || item->data(PicturePathRole).toString() != path)
            continue;
        const QSignalBlocker quiet(m_model);
        item->setData(true, PictureLoadedRole);
        if (!image.isNull()) {
            // Centred on a square, so tiles of pictures of any shape line up.
            QPixmap square(m_thumbnailSize, m_thumbnailSize);
            square.fill(Qt::transparent);
            QPainter painter(&square);
            painter.drawImage((m_thumbnailSize - image.width()) / 2, (m_thumbnailSize - image.height()) / 2, image);
            painter.end();
            item->setIcon(QIcon(square));
        }
        if (--m_pending == 0)
            emit picturesLoaded();
    }
    viewport()->update();
}

QStandardItem* PictureTiles::itemOf(const QString& code) const
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->item(row)->text() == code)
            return m_model->item(row);
    return nullptr;
}

QStringList PictureTiles::codes() const
{
    QStringList result;
    for (int row = 0; row < m_model->rowCount(); ++row)
        result << m_model->item(row)->text();
    return result;
}

bool PictureTiles::isTicked(const QString& code) const
{
    const QStandardItem* item = itemOf(code);
    return item && item->checkState() == Qt::Checked;
}

void PictureTiles::setTicked(const QString& code, bool ticked)
{
    if (QStandardItem* item = itemOf(code))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool PictureTiles::pictureLoaded(const QString& code) const
{
    const QStandardItem* item = itemOf(code);
    return item && item->data(PictureLoadedRole).toBool();
}

}  // namespace ui

#include "PictureTiles.moc"
