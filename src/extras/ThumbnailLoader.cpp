#include "extras/ThumbnailLoader.h"

#include <QImageReader>

namespace extras {

namespace {

QImage readThumbnail(const QString& path, int size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Large photos are decoded at a reduced size where the format allows it.
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > size * 2 || full.height() > size * 2))
        reader.setScaledSize(full.scaled(size * 2, size * 2, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull())
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), m_generation(std::make_shared<std::atomic<quint64>>(0))
{
    // The worker is only a place on the thread for the reads to run.
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("ThumbnailLoader"));
    m_thread.start(QThread::LowPriority);
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancelAll();
    m_thread.quit();
    m_thread.wait();
}

void ThumbnailLoader::request(const QString& path, int size, int ticket)
{
    ++m_pending;
    const quint64 asked = m_generation->load();
    QMetaObject::invokeMethod(
        m_worker,
        [this, generation = m_generation, path, size, ticket, asked] {
            // Requests dropped since are answered without reading the picture.
            const QImage image = asked == generation->load() ? readThumbnail(path, size) : QImage();
            // The loader waits for this thread before it goes, so it is still there.
            QMetaObject::invokeMethod(
                this,
                [this, path, image, ticket] {
                    --m_pending;
                    emit loaded(path, image, ticket);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void ThumbnailLoader::cancelAll()
{
    ++*m_generation;
}

}  // namespace extras

