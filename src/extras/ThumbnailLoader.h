#pragma once
// Loads pictures and scales them to thumbnails on a thread of its own, so a folder of
// large camera photos does not hold up the window. Results come back, one per request, on
// the thread the loader lives in; a picture that cannot be read comes back as a null
// image.

#include <QImage>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace extras {

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    // Stops the thread once the picture being read is done; the rest are dropped.
    ~ThumbnailLoader() override;

    // Asks for the picture at `path` scaled to fit `size` pixels square; `ticket` comes
    // back with it, so the caller can tell a stale answer from a fresh one.
    void request(const QString& path, int size, int ticket);
    // Drops every request not yet started; answers already sent still arrive.
    void cancelAll();
    // How many requests are being worked on or waiting.
    int pending() const { return m_pending; }

signals:
    void loaded(const QString& path, const QImage& image, int ticket);

private:
    QThread m_thread;
    QObject* m_worker;
    std::shared_ptr<std::atomic<quint64>> m_generation;
    int m_pending = 0;
};

}  // namespace extras
