/*
 * Answers two questions from the kernel's DRM class folder: whether an adapter has large dedicated
 * memory, and whether one has a render node this user may open. Both paths list the cards through
 * cardNames and read small files per card; the first compares the sizes with a threshold, the
 * second builds Adapter records and picks the first usable one. The root folders and the fallback
 * answer are process-wide. Set the roots before probing, as only the fallback is atomic.
 */
#include "display_adapter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

#include <atomic>

namespace displayadapter {

namespace {
std::atomic<bool> g_fallback{true};

QString &drmRoot()
{
    static QString root = QStringLiteral("/sys/class/drm");
    return root;
}

QString &devRoot()
{
    static QString root = QStringLiteral("/dev/dri");
    return root;
}

// A short text file of the kernel's (at most 4 KiB read).
QString readSmallText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.read(4096)).trimmed();
}

// "DRIVER=i915" of the device's uevent file.
QString driverOf(const QString &cardDir)
{
    const QStringList lines =
        readSmallText(cardDir + QStringLiteral("/device/uevent")).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("DRIVER=")))
            return line.mid(7).trimmed();
    }
    return QString();
}

// The render node of a card: the "renderD<n>" entry of the DRM class that shares the card's device.
QString renderNodeOf(const QDir &drm, const QString &card)
{
    static const QRegularExpression renderName(QStringLiteral("^renderD(\\d+)$"));
    const QString device = QFileInfo(drm.filePath(card) + QStringLiteral("/device")).canonicalFilePath();
    // Without this check two missing device links would both give an empty path and match.
    if (device.isEmpty())
        return QString();
    for (const QString &name : drm.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!renderName.match(name).hasMatch())
            continue;
        if (QFileInfo(drm.filePath(name) + QStringLiteral("/device")).canonicalFilePath() == device)
            return name;
    }
    return QString();
}

// The amdgpu and similar drivers publish the size of the card's own memory here.
quint64 readVram(const QString &cardDir)
{
    QFile f(cardDir + QStringLiteral("/device/mem_info_vram_total"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const quint64 bytes = f.read(64).trimmed().toULongLong(&ok);
    // Content that is not a number counts as 0, the same as a driver that publishes no size.
    return ok ? bytes : 0;
}
// The adapters' folders under a DRM root in card order: cards only ("card0"), not their connectors
// ("card0-HDMI-A-1").
QStringList cardNames(const QDir &dir)
{
    static const QRegularExpression cardName(QStringLiteral("^card(\\d+)$"));
    QStringList cards;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (cardName.match(name).hasMatch())
            cards << name;
    }
    // Sorts by number, since by name card10 would come before card2; midRef(4) skips the word
    // card.
    std::sort(cards.begin(), cards.end(),
              [](const QString &a, const QString &b) { return a.midRef(4).toInt() < b.midRef(4).toInt(); });
    return cards;
}

}  // namespace

// The result has one entry per card, with 0 for an unknown size. A readable root without cards
// still sets ok to true, which keeps "no adapter" apart from "cannot ask".
QVector<quint64> dedicatedVideoMemory(const QString &root, bool *ok)
{
    QVector<quint64> result;
    QDir dir(root);
    if (!dir.exists() || !dir.isReadable()) {
        if (ok)
            *ok = false;
        return result;
    }
    if (ok)
        *ok = true;
    const QStringList cards = cardNames(dir);
    for (const QString &card : cards)
        result << readVram(dir.filePath(card));
    return result;
}

bool anyLargeAdapter(const QVector<quint64> &bytesPerAdapter)
{
    constexpr quint64 kThreshold = quint64(6001) << 20;
    for (quint64 bytes : bytesPerAdapter) {
        // The shifts drop the part below a whole MiB: 6001 MiB less one byte counts as 6000 and
        // fails, 6001 MiB exactly passes.
        if ((bytes >> 20) << 20 >= kThreshold)
            return true;
    }
    return false;
}

void setFallbackAnswer(bool answer)
{
    g_fallback = answer;
}

bool fallbackAnswer()
{
    return g_fallback;
}

void setDrmRoot(const QString &root)
{
    drmRoot() = root;
}

void setDevRoot(const QString &root)
{
    devRoot() = root;
}

QVector<Adapter> adapters(const QString &drmRootPath, const QString &devRootPath)
{
    QVector<Adapter> result;
    QDir dir(drmRootPath);
    if (!dir.exists() || !dir.isReadable())
        return result;
    const QStringList cards = cardNames(dir);
    for (const QString &card : cards) {
        const QString cardDir = dir.filePath(card);
        Adapter a;
        a.card = card;
        a.driver = driverOf(cardDir);
        a.vendorId = readSmallText(cardDir + QStringLiteral("/device/vendor"));
        a.deviceId = readSmallText(cardDir + QStringLiteral("/device/device"));
        a.videoMemory = readVram(cardDir);
        const QString render = renderNodeOf(dir, card);
        if (!render.isEmpty()) {
            // The DRM class gives only the node's name; the device file itself is looked for under
            // the other root.
            a.renderNode = QDir(devRootPath).filePath(render);
            const QByteArray node = QFile::encodeName(a.renderNode);
            // access checks with the real user and group ids, here for reading and writing
            // together.
            a.renderNodeUsable =
                QFileInfo::exists(a.renderNode) && ::access(node.constData(), R_OK | W_OK) == 0;
        }
        result << a;
    }
    return result;
}

// The pointer refers into list, so it is valid only while the caller's vector lives unchanged.
const Adapter *decodingAdapter(const QVector<Adapter> &list)
{
    for (const Adapter &a : list) {
        if (a.renderNodeUsable)
            return &a;
    }
    return nullptr;
}

bool hardwareDecodingPossible(QString *which)
{
    const QVector<Adapter> list = adapters(drmRoot(), devRoot());
    const Adapter *a = decodingAdapter(list);
    // Filled in on failure too, to tell a machine without adapters from one whose render nodes are
    // absent or closed to this user.
    if (which) {
        *which = a ? QStringLiteral("%1 (driver %2, vendor %3, device %4) at %5")
                         .arg(a->card, a->driver.isEmpty() ? QStringLiteral("unknown") : a->driver,
                              a->vendorId, a->deviceId, a->renderNode)
                 : list.isEmpty()
                     ? QStringLiteral("no display adapter")
                     : QStringLiteral("%1 adapter(s), no render node this user may open").arg(list.size());
    }
    return a != nullptr;
}

}  // namespace displayadapter

bool hasLargeVideoMemoryAdapter()
{
    bool ok = false;
    const QVector<quint64> adapters = displayadapter::dedicatedVideoMemory(displayadapter::drmRoot(), &ok);
    // The fallback is for a root that cannot be read; a readable one with no cards answers false.
    if (!ok)
        return displayadapter::fallbackAnswer();
    return displayadapter::anyLargeAdapter(adapters);
}
