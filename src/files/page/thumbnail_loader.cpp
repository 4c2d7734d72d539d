#include "files/page/thumbnail_loader.h"

#include "files/media_file_names.h"
#include "frame_source.h"
#include "video_decoder.h"
#include "bounded_picture.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QRunnable>

#include <vector>

namespace {

// Thumbnails kept in memory: several pages of a large grid.
constexpr int kCacheLimit = 600;
// Frames read from a recording before it counts as giving no picture.
constexpr int kFramesToTry = 400;

QImage scaled(QImage image, const QSize &size)
{
    if (image.isNull())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage pictureThumbnail(const QString &path, const QSize &size)
{
    // Large pictures are decoded at a reduced size where the format allows it.
    return scaled(kxmedia::readPictureFile(path, kxmedia::PictureLimits::fitting(size * 2)), size);
}

QImage firstPicture(const QString &path, const QSize &size)
{
    kxmedia::OpenResult result = kxmedia::OpenResult::Ok;
    std::unique_ptr<kxmedia::FrameSource> source = kxmedia::FrameSource::open(path, &result);
    if (!source || result != kxmedia::OpenResult::Ok)
        return QImage();
    kxmedia::VideoDecoder decoder(source->videoCodec(), 1);
    if (!decoder.isValid())
        return QImage();
    kxmedia::PictureConverter converter;
    std::vector<uint8_t> frame;
    for (int i = 0; i < kFramesToTry && source->readNext(frame); ++i) {
        if (frame.size() < sizeof(kxmedia::KxFrameHeader))
            continue;
        kxmedia::KxFrameHeader header;
        __builtin_memcpy(&header, frame.data(), sizeof header);
        if (header.kind == kxmedia::FrameKind::Audio)
            continue;
        const uint8_t *payload = frame.data() + sizeof header;
        if (decoder.decode(payload, frame.size() - sizeof header, header.timestampMs) == 1)
            return converter.toImage(decoder.picture(), size);
    }
    return QImage();
}

}  // namespace

QImage makeThumbnail(const QString &path, bool video, const QSize &size)
{
    if (!video)
        return pictureThumbnail(path, size);
    const QString cover = replacePictureSuffix(path, false);
    if (cover != path && QFileInfo::exists(cover)) {
        QImage image = pictureThumbnail(cover, size);
        if (!image.isNull())
            return image;
    }
    return firstPicture(path, size);
}

ThumbnailLoader::ThumbnailLoader(const QSize &size, QObject *parent)
    : QObject(parent), m_size(size), m_generation(std::make_shared<std::atomic<int>>(0))
{
    m_pool.setMaxThreadCount(2);
}

ThumbnailLoader::~ThumbnailLoader()
{
    ++*m_generation;
    m_pool.clear();
    m_pool.waitForDone();
}

void ThumbnailLoader::request(const QStringList &paths, bool video)
{
    const int generation = ++*m_generation;
    m_pool.clear();
    m_pending.clear();
    const std::shared_ptr<std::atomic<int>> current = m_generation;
    const QSize size = m_size;
    for (const QString &path : paths) {
        if (m_cache.contains(path) || m_pending.contains(path))
            continue;
        m_pending.insert(path);
        m_pool.start(QRunnable::create([this, current, generation, path, video, size] {
            if (current->load() != generation)
                return;
            const QImage image = makeThumbnail(path, video, size);
            // The loader outlives every task (its destructor waits), so it may be named here; the
            // result is taken on the GUI thread.
            QMetaObject::invokeMethod(
                this, [this, generation, path, image] { deliver(generation, path, image); },
                Qt::QueuedConnection);
        }));
    }
}

void ThumbnailLoader::deliver(int generation, const QString &path, const QImage &image)
{
    if (generation != m_generation->load() && !m_pending.contains(path))
        return;
    m_pending.remove(path);
    if (!m_cache.contains(path)) {
        m_order << path;
        if (m_order.size() > kCacheLimit)
            m_cache.remove(m_order.takeFirst());
    }
    m_cache.insert(path, image);
    emit ready(path);
}

QImage ThumbnailLoader::cached(const QString &path, bool *known) const
{
    const auto it = m_cache.constFind(path);
    if (known)
        *known = it != m_cache.constEnd();
    return it != m_cache.constEnd() ? *it : QImage();
}

void ThumbnailLoader::clear()
{
    ++*m_generation;
    m_pool.clear();
    m_pending.clear();
    m_cache.clear();
    m_order.clear();
}

bool ThumbnailLoader::waitIdle(int timeoutMs)
{
    return m_pool.waitForDone(timeoutMs);
}
