// The event service of the simulated ONVIF camera: its topics, pull-point subscriptions, and pulls
// that wait for an event up to the time the client allows (the server asks resumePull() again while
// a pull waits). Motion alarms of the world are the events.

#include "sim_onvif_events.h"

#include "sim_onvif_service.h"

#include "soap_xml.h"
#include "world_control.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QUrl>

#include <cstring>

namespace kxsim {

using kxsoap::xmlText;

namespace {

// Turns the motion alarms of one device into ONVIF notifications, which a client either pulls or
// has sent to its own address. Both kinds of subscription come from openSubscription() and share
// one id sequence and one limit. A subscription is a cursor: the sequence number of the last event
// it has passed. pullAnswer() and takeNotifications() hand that cursor to notificationsSince(),
// which writes the messages and moves it on, so an event is not told twice to the same
// subscription. Later requests find their subscription by the number at the end of the address
// they are sent to.
constexpr int kMaxSubscriptions = 16;
constexpr int kTerminationSecs = 120;

// Declared on the answers that carry topics: the prefix in tns1:RuleEngine and the xs: of the item
// types need a binding in scope wherever they appear.
const char kTopicNamespaces[] =
    " xmlns:tns1=\"http://www.onvif.org/ver10/topics\" xmlns:wstop=\"http://docs.oasis-open.org/wsn/t-1\""
    " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";

}  // namespace

QString OnvifEventService::eventCapabilities() const
{
    return QStringLiteral(
               "<tev:Capabilities WSSubscriptionPolicySupport=\"false\" WSPullPointSupport=\"true\" "
               "WSPausableSubscriptionManagerInterfaceSupport=\"false\" MaxNotificationProducers=\"%1\" "
               "MaxPullPoints=\"%1\" PersistentNotificationStorage=\"false\"/>")
        .arg(kMaxSubscriptions);
}

// The one topic announced here is the one notificationsSince() writes. The topic path and the item
// names (VideoSourceConfigurationToken, Rule, IsMotion) stand in both places and have to change
// together.
QString OnvifEventService::getEventProperties(const Call &)
{
    // TopicNamespaceLocation, FixedTopicSet, TopicSet, TopicExpressionDialect,
    // MessageContentFilterDialect, MessageContentSchemaLocation.
    return QStringLiteral("<tev:GetEventPropertiesResponse") + QLatin1String(kTopicNamespaces) +
           QStringLiteral(
               "><tev:TopicNamespaceLocation>http://www.onvif.org/onvif/ver10/topics/topicns.xml"
               "</tev:TopicNamespaceLocation><wsnt:FixedTopicSet>true</wsnt:FixedTopicSet><wstop:TopicSet>"
               "<tns1:RuleEngine><CellMotionDetector><Motion wstop:topic=\"true\"><tt:MessageDescription "
               "IsProperty=\"true\"><tt:Source><tt:SimpleItemDescription "
               "Name=\"VideoSourceConfigurationToken\" "
               "Type=\"tt:ReferenceToken\"/><tt:SimpleItemDescription Name=\"Rule\" Type=\"xs:string\"/>"
               "</tt:Source><tt:Data><tt:SimpleItemDescription Name=\"IsMotion\" "
               "Type=\"xs:boolean\"/></tt:Data>"
               "</tt:MessageDescription></Motion></CellMotionDetector></tns1:RuleEngine></wstop:TopicSet>"
               "<wsnt:TopicExpressionDialect>http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet"
               "</wsnt:TopicExpressionDialect><wsnt:TopicExpressionDialect>http://docs.oasis-open.org/wsn/"
               "t-1/"
               "TopicExpression/Concrete</wsnt:TopicExpressionDialect><tev:MessageContentFilterDialect>"
               "http://www.onvif.org/ver10/tev/messageContentFilter/ItemFilter</"
               "tev:MessageContentFilterDialect>"
               "<tev:MessageContentSchemaLocation>http://www.onvif.org/onvif/ver10/schema/onvif.xsd"
               "</tev:MessageContentSchemaLocation></tev:GetEventPropertiesResponse>");
}

QString OnvifEventService::createPullPoint(const Call &)
{
    const int id = openSubscription();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The address is base, path and id joined without a separator, and subscriptionOf() takes it
    // apart the same way. The first arg() fills %1 and %2, the next fills %3, the last the two
    // times, so the order of the calls matters.
    return QStringLiteral(
               "<tev:CreatePullPointSubscriptionResponse><tev:SubscriptionReference><wsa:Address>%1%2%3"
               "</wsa:Address></tev:SubscriptionReference><wsnt:CurrentTime>%4</wsnt:CurrentTime>"
               "<wsnt:TerminationTime>%5</wsnt:TerminationTime></tev:CreatePullPointSubscriptionResponse>")
        .arg(m_core.base(), QLatin1String(OnvifService::kSubscriptionPath))
        .arg(id)
        .arg(now.toString(Qt::ISODate), now.addSecs(kTerminationSecs).toString(Qt::ISODate));
}

int OnvifEventService::openSubscription()
{
    // Pull points and push subscriptions count together. With ids 1 to 16 open, the next request
    // drops id 1 and gets id 17; it is not refused.
    if (m_subscriptions.size() >= kMaxSubscriptions) {
        // Ids only grow and QMap sorts by key, so the first entry is the oldest. Its push address
        // goes first, while the key can still be read from m_subscriptions.
        m_pushConsumers.remove(m_subscriptions.firstKey());
        m_subscriptions.erase(m_subscriptions.begin());  // the oldest gives way
    }
    const int id = m_nextSubscription++;
    // Starting at the latest event keeps earlier alarms from being replayed to a new subscriber.
    m_subscriptions[id] = WorldControl::instance().lastEventSeq(m_core.m_deviceId);
    return id;
}

int OnvifEventService::subscriptionOf(const QByteArray &target) const
{
    if (!target.startsWith(OnvifService::kSubscriptionPath))
        return 0;
    // toInt() answers 0 for an empty or non-numeric rest. Ids start at 1, so 0 can stand for "no
    // subscription" throughout this class.
    const int id = target.mid(int(strlen(OnvifService::kSubscriptionPath))).toInt();
    return m_subscriptions.contains(id) ? id : 0;
}

// Checks the subscription only: the answer is made by handle() and resumePull(), which may wait.
QString OnvifEventService::pullMessages(const Call &c)
{
    // An empty answer means the subscription exists and the pull may go on; a fault ends it here.
    if (!subscriptionOf(c.target))
        return m_core.fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("no such subscription"));
    return QString();
}

QString OnvifEventService::pullAnswer(int subscription, int limit, bool *found)
{
    *found = false;
    auto it = m_subscriptions.find(subscription);
    // The subscription can be gone by the time a waiting pull is resumed, through unsubscribe() or
    // by giving way to a newer one. The answer is then empty, unlike a pull without events, which
    // still gets a complete response with `found` false.
    if (it == m_subscriptions.end())
        return QString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // CurrentTime, TerminationTime, NotificationMessage*.
    QString xml =
        QStringLiteral("<tev:PullMessagesResponse") + QLatin1String(kTopicNamespaces) +
        QStringLiteral("><tev:CurrentTime>%1</tev:CurrentTime><tev:TerminationTime>%2</tev:TerminationTime>")
            .arg(now.toString(Qt::ISODate), now.addSecs(kTerminationSecs).toString(Qt::ISODate));
    // The pointer leads to the stored cursor itself, so the events written here are used up for
    // this subscription even if the caller drops the answer.
    const QString messages = notificationsSince(&it.value(), limit);
    *found = !messages.isEmpty();
    return xml + messages + QStringLiteral("</tev:PullMessagesResponse>");
}

QString OnvifEventService::notificationsSince(uint64_t *seq, int limit) const
{
    QString xml;
    int n = 0;
    // The limit is tested before the cursor moves, so the first event beyond it stays for the next
    // call. Other events move the cursor without counting: with limit 1 and a non-motion event 5,
    // then motion events 6 and 7, the call writes 6 and leaves the cursor at 6.
    for (const DeviceEvent &e : WorldControl::instance().eventsSince(m_core.m_deviceId, *seq)) {
        if (n >= limit)
            break;
        *seq = e.seq;
        if (e.kind != DeviceEvent::Alarm || e.alarm != AlarmKind::Motion)
            continue;
        ++n;
        // The source token is "vs" and the channel number, the same token the media service gives
        // the channel's video source configuration.
        xml += QStringLiteral(
                   "<wsnt:NotificationMessage><wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/"
                   "topicExpression/ConcreteSet\">tns1:RuleEngine/CellMotionDetector/Motion</wsnt:Topic>"
                   "<wsnt:Message><tt:Message UtcTime=\"%1\" PropertyOperation=\"Changed\"><tt:Source>"
                   "<tt:SimpleItem Name=\"VideoSourceConfigurationToken\" Value=\"vs%2\"/>"
                   "<tt:SimpleItem Name=\"Rule\" Value=\"MotionRule\"/></tt:Source><tt:Data>"
                   "<tt:SimpleItem Name=\"IsMotion\" Value=\"%3\"/></tt:Data></tt:Message></wsnt:Message>"
                   "</wsnt:NotificationMessage>")
                   .arg(QDateTime::fromMSecsSinceEpoch(e.timeMs, Qt::UTC).toString(Qt::ISODate))
                   .arg(e.channel)
                   .arg(e.on ? "true" : "false");
    }
    return xml;
}

// Base notification: the camera sends each event to the client's own address. The address must
// be on this machine (the simulated world reaches nothing else).
QString OnvifEventService::subscribe(const Call &c)
{
    const QString consumer = kxsoap::textAt(c.payload, {"ConsumerReference", "Address"});
    const QUrl url(consumer);
    // The port has to be written out, as QUrl answers -1 for a missing one. QHostAddress parses
    // numeric addresses and resolves no names, so a host name is refused even if it would lead to
    // this machine. An empty address fails on its scheme.
    if (url.scheme() != QLatin1String("http") || url.port() <= 0 || !QHostAddress(url.host()).isLoopback() ||
        consumer.size() > 1024)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal"),
                            QStringLiteral("the consumer address must be http on this machine"));
    const int id = openSubscription();
    // The address is filed under the subscription's id; takeNotifications() needs the entry in
    // both maps.
    m_pushConsumers[id] = url;
    m_core.journal(QStringLiteral("onvif subscribe"), QJsonObject{{"consumer", consumer}});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // SubscriptionReference, CurrentTime, TerminationTime.
    return QStringLiteral(
               "<wsnt:SubscribeResponse><wsnt:SubscriptionReference><wsa:Address>%1%2%3</wsa:Address>"
               "</wsnt:SubscriptionReference><wsnt:CurrentTime>%4</wsnt:CurrentTime><wsnt:TerminationTime>%5"
               "</wsnt:TerminationTime></wsnt:SubscribeResponse>")
        .arg(m_core.base(), QLatin1String(OnvifService::kSubscriptionPath))
        .arg(id)
        .arg(now.toString(Qt::ISODate), now.addSecs(kTerminationSecs).toString(Qt::ISODate));
}

QVector<OnvifNotification> OnvifEventService::takeNotifications()
{
    QVector<OnvifNotification> out;
    for (auto it = m_pushConsumers.begin(); it != m_pushConsumers.end(); ++it) {
        auto seq = m_subscriptions.find(it.key());
        if (seq == m_subscriptions.end())
            continue;
        // At most ten events go into one message; the rest wait for the next call. The cursor
        // moves as the message is built, so the caller holds the sole copy and a failed delivery
        // is not repeated from here.
        const QString messages = notificationsSince(&seq.value(), 10);
        if (messages.isEmpty())
            continue;
        out.append(OnvifNotification{
            it.value(), kxsoap::envelope(QStringLiteral("<wsnt:Notify") + QLatin1String(kTopicNamespaces) +
                                         QLatin1Char('>') + messages + QStringLiteral("</wsnt:Notify>"))});
    }
    return out;
}

QString OnvifEventService::setSynchronizationPoint(const Call &c)
{
    if (!subscriptionOf(c.target))
        return m_core.fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("no such subscription"));
    return QStringLiteral("<tev:SetSynchronizationPointResponse/>");
}

QString OnvifEventService::renew(const Call &c)
{
    if (!subscriptionOf(c.target))
        return m_core.fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("no such subscription"));
    // The new term is the fixed one, whatever the request asks for: a renewal at 10:00:00 is
    // answered with 10:02:00.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QStringLiteral(
               "<wsnt:RenewResponse><wsnt:TerminationTime>%1</wsnt:TerminationTime><wsnt:CurrentTime>%2"
               "</wsnt:CurrentTime></wsnt:RenewResponse>")
        .arg(now.addSecs(kTerminationSecs).toString(Qt::ISODate), now.toString(Qt::ISODate));
}

QString OnvifEventService::unsubscribe(const Call &c)
{
    // The push address has to go first: subscriptionOf() answers 0 once the id has left
    // m_subscriptions, and the address would then stay behind. For an unknown id both lines remove
    // key 0, which no subscription has, and the answer is the same.
    m_pushConsumers.remove(subscriptionOf(c.target));
    m_subscriptions.remove(subscriptionOf(c.target));
    return QStringLiteral("<wsnt:UnsubscribeResponse/>");
}

}  // namespace kxsim
