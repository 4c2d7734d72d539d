#include "display_adapter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>

namespace displayadapter {

namespace {
std::atomic<bool> g_fallback{true};

QString &drmRoot()
{
    static QString root = QStringLiteral("/sys/class/drm");
    return root;
}

// The amdgpu and similar drivers publish the size of the card's own memory here.
quint64 readVram(const QString &cardDir)
{
    QFile f(cardDir + QStringLiteral("/device/mem_info_vram_total"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const quint64 bytes = f.read(64).trimmed().toULongLong(&ok);
    return ok ? bytes : 0;
}
}  // namespace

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
    // Cards only ("card0"), not their connectors ("card0-HDMI-A-1").
    static const QRegularExpression cardName(QStringLiteral("^card(\\d+)$"));
    QStringList cards;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (cardName.match(name).hasMatch())
            cards << name;
    }
    std::sort(cards.begin(), cards.end(),
              [](const QString &a, const QString &b) { return a.midRef(4).toInt() < b.midRef(4).toInt(); });
    for (const QString &card : cards)
        result << readVram(dir.filePath(card));
    return result;
}

bool anyLargeAdapter(const QVector<quint64> &bytesPerAdapter)
{
    constexpr quint64 kThreshold = quint64(6001) << 20;
    for (quint64 bytes : bytesPerAdapter) {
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

}  // namespace displayadapter

bool hasLargeVideoMemoryAdapter()
{
    bool ok = false;
    const QVector<quint64> adapters = displayadapter::dedicatedVideoMemory(displayadapter::drmRoot(), &ok);
    if (!ok)
        return displayadapter::fallbackAnswer();
    return displayadapter::anyLargeAdapter(adapters);
}
