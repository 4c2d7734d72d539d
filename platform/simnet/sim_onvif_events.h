#pragma once

// The event service of one simulated ONVIF camera (sim_onvif_events.cpp): its topics, pull-point
// and base-notification subscriptions, and the pulls that wait for an event. Handed the camera's
// shared part; used on the server thread only.

#include "sim_onvif_core.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVector>

#include <cstdint>

namespace kxsim {

class OnvifEventService {
public:
    using Call = OnvifCall;
    explicit OnvifEventService(OnvifCore &core) : m_core(core) {}

    QString getEventProperties(const Call &);
    QString createPullPoint(const Call &);
    QString subscribe(const Call &);
    QString pullMessages(const Call &);
    QString renew(const Call &);
    QString unsubscribe(const Call &);
    // A pull point's synchronization: answered for the subscription (its motion events are
    // changes; no state waits to be told again).
    QString setSynchronizationPoint(const Call &);
    QString eventCapabilities() const;
    int subscriptionOf(const QByteArray &target) const;
    // The answer of a pull with the events since the subscription's last one (at most `limit`);
    // `found` tells whether it holds any.
    QString pullAnswer(int subscription, int limit, bool *found);
    // One Notify message per base-notification subscription with news, taken once.
    QVector<OnvifNotification> takeNotifications();

private:
    // The notification messages of the events after `seq` (at most `limit`), moving `seq` on.
    QString notificationsSince(uint64_t *seq, int limit) const;
    // A new subscription from the latest event on (the oldest gives way when there are too many).
    int openSubscription();

    OnvifCore &m_core;
    QMap<int, uint64_t> m_subscriptions;  // id -> last event sequence seen
    QMap<int, QUrl> m_pushConsumers;      // id -> where its events go (base notification)
    int m_nextSubscription = 1;
};

}  // namespace kxsim
