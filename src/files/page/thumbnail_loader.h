// Thumbnails of saved files, made off the GUI thread: a picture scaled from the file itself, a
// recording's from its cover picture beside it or else from its first decoded picture.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>

// The thumbnail of one file at `size` (aspect ratio ignored); null when the file gives none.
// Safe on any thread.
QImage makeThumbnail(const QString &path, bool video, const QSize &size);

// Loads the thumbnails asked for on its own threads and hands each to the GUI thread as `ready`.
// A newer request drops what an older one has not started; the destructor waits for the threads.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(const QSize &size, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // Loads the files not cached yet, in order; an earlier request's queue is dropped.
    void request(const QStringList &paths, bool video);
    // The cached thumbnail, or null. `known` tells whether the file was tried (a null then means none).
    QImage cached(const QString &path, bool *known = nullptr) const;
    // Forgets every cached thumbnail (the files may have changed).
    void clear();
    // Waits until the queue is empty (tests, benchmarks).
    bool waitIdle(int timeoutMs);

signals:
    void ready(const QString &path);

private:
    void deliver(int generation, const QString &path, const QImage &image);

    QSize m_size;
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<int>> m_generation;
    QHash<QString, QImage> m_cache;
    QStringList m_order;
    QSet<QString> m_pending;
};
