/*
 * Turns edits of picture values into asynchronous device requests and their answers into signals.
 * send() merges edits into m_pending until the send timer calls sendPending(), while
 * sendDefaults() skips that pause. The request numbers in m_query and m_sets let customEvent()
 * tell current answers from stale ones. Reads and writes share one watchdog, which each new
 * request restarts and which an answer stops only when neither kind is still outstanding.
 */
#include "liveview/panes/pane_image_values.h"

#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "liveview/panes/live_channel.h"

#include <QJsonDocument>

const char *const PaneImageValues::kKeys[5] = {"Chroma", "Brightness", "contrast", "saturation", "Sharpness"};

PaneImageValues::PaneImageValues(LiveChannel *channel, QObject *parent) : QObject(parent), m_channel(channel)
{
    m_sendTimer.setSingleShot(true);
    m_sendTimer.setInterval(kSendIntervalMs);
    connect(&m_sendTimer, &QTimer::timeout, this, &PaneImageValues::sendPending);
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        // What was asked is given up on: requests still queued are withdrawn, late answers dropped.
        const bool saving = m_waiting > 0;
        if (kxDevWrap *relay = kxDevWrap::existing())
            for (quint64 request : m_query + m_sets)
                relay->withdraw(request);
        m_query.clear();
        m_sets.clear();
        m_waiting = 0;
        m_queryOpen = false;
        // Emitted last, so that a slot which calls query() again does not have its new request
        // cleared here.
        emit failed(saving);
    });
}

// Needs a live m_channel: both callers make sure of it by first getting the device through it.
QString PaneImageValues::requestText() const
{
    const QJsonObject request{{"message", kImagePage}, {"type", m_channel->channelNo()}, {"data", ""}};
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

bool PaneImageValues::query()
{
    kxDev *dev = m_channel && m_channel->device() ? m_channel->device()->device() : nullptr;
    if (!dev) {
        emit failed(false);
        return false;
    }
    // A new query replaces one still out: only the latest answer shows.
    if (kxDevWrap *relay = kxDevWrap::existing())
        for (quint64 request : qAsConst(m_query))
            relay->withdraw(request);
    // Assigning a new set forgets the replaced number, so a late answer to it fails the remove()
    // in customEvent().
    m_query = {dev->queryParamAsync(requestText(), kImagePage, this)};
    m_queryOpen = true;
    m_watchdog.start(m_answerTimeoutMs);
    return true;
}

void PaneImageValues::send(const QJsonObject &values)
{
    // Values changed one after another within the pause go out together.
    for (auto it = values.begin(); it != values.end(); ++it)
        m_pending.insert(it.key(), it.value());
    m_pendingDefaults = false;
    // A running timer is not restarted: edits at 0, 100 and 200 ms leave together at about 300 ms,
    // and a long series of edits still sends at that pace instead of waiting for its end.
    if (!m_sendTimer.isActive())
        m_sendTimer.start();
}

void PaneImageValues::sendDefaults(const QJsonObject &values)
{
    // Replaces edits still waiting to be sent; they would otherwise go out mixed with the
    // defaults.
    m_pending = values;
    m_pending.insert(QStringLiteral("key"), 6);
    m_pendingDefaults = true;
    m_sendTimer.stop();
    sendPending();
}

void PaneImageValues::sendPending()
{
    kxDev *dev = m_channel && m_channel->device() ? m_channel->device()->device() : nullptr;
    if (m_pending.isEmpty())
        return;
    if (!dev) {
        m_pending = QJsonObject();
        emit failed(true);
        return;
    }
    const QString data = QString::fromUtf8(QJsonDocument(m_pending).toJson(QJsonDocument::Compact));
    m_pending = QJsonObject();
    m_sets.insert(dev->setParamAsync(requestText(), data, kImagePage, this));
    ++m_waiting;
    m_watchdog.start(m_answerTimeoutMs);
}

void PaneImageValues::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != KxEventType::ParameterGet && type != KxEventType::ParameterSet)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    if (e->value != kImagePage)
        return;
    if (type == KxEventType::ParameterGet) {
        if (!m_queryOpen || !m_query.remove(e->request))
            return;
        m_queryOpen = false;
        if (m_waiting == 0)
            m_watchdog.stop();
        const QJsonObject values =
            e->result == 0 && e->data ? QJsonDocument::fromJson(QByteArray(e->data)).object() : QJsonObject();
        if (values.isEmpty())
            emit failed(false);
        else
            emit loaded(values);
        return;
    }
    if (m_waiting == 0 || !m_sets.remove(e->request))
        return;  // given up on after the time-out
    // A query may still be out when the last write is answered; the watchdog then has to keep
    // running for it.
    if (--m_waiting == 0 && !m_queryOpen)
        m_watchdog.stop();
    if (e->result != 0) {
        emit failed(true);
        return;
    }
    emit saved();
    if (m_pendingDefaults) {
        m_pendingDefaults = false;
        query();
    }
}
