// The event service of the simulated ONVIF camera: its topics, pull-point subscriptions, and pulls
// that wait for an event up to the time the client allows (the server asks resumePull() again while
// a pull waits). Motion alarms of the world are the events.

#include "sim_onvif_service.h"

#include "soap_xml.h"
#include "world_control.h"

#include <cstring>

namespace kxsim {

using kxsoap::xmlText;

namespace {

constexpr int kMaxSubscriptions = 16;
constexpr int kTerminationSecs = 120;

const char kTopicNamespaces[] =
    " xmlns:tns1=\"http://www.onvif.org/ver10/topics\" xmlns:wstop=\"http://docs.oasis-open.org/wsn/t-1\""
    " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";

}  // namespace

QString OnvifService::eventCapabilities() const
{
    return QStringLiteral(
               "<tev:Capabilities WSSubscriptionPolicySupport=\"false\" WSPullPointSupport=\"true\" "
               "WSPausableSubscriptionManagerInterfaceSupport=\"false\" MaxNotificationProducers=\"0\" "
               "MaxPullPoints=\"%1\" PersistentNotificationStorage=\"false\"/>")
        .arg(kMaxSubscriptions);
}

QString OnvifService::getEventProperties(const Call &)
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

QString OnvifService::createPullPoint(const Call &)
{
    if (m_subscriptions.size() >= kMaxSubscriptions)
        m_subscriptions.erase(m_subscriptions.begin());  // the oldest gives way
    const int id = m_nextSubscription++;
    m_subscriptions[id] = WorldControl::instance().lastEventSeq(m_deviceId);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QStringLiteral(
               "<tev:CreatePullPointSubscriptionResponse><tev:SubscriptionReference><wsa:Address>%1%2%3"
               "</wsa:Address></tev:SubscriptionReference><wsnt:CurrentTime>%4</wsnt:CurrentTime>"
               "<wsnt:TerminationTime>%5</wsnt:TerminationTime></tev:CreatePullPointSubscriptionResponse>")
        .arg(base(), QLatin1String(kSubscriptionPath))
        .arg(id)
        .arg(now.toString(Qt::ISODate), now.addSecs(kTerminationSecs).toString(Qt::ISODate));
}

int OnvifService::subscriptionOf(const QByteArray &target) const
{
    if (!target.startsWith(kSubscriptionPath))
        return 0;
    const int id = target.mid(int(strlen(kSubscriptionPath))).toInt();
    return m_subscriptions.contains(id) ? id : 0;
}

// Checks the subscription only: the answer is made by handle() and resumePull(), which may wait.
QString OnvifService::pullMessages(const Call &c)
{
    if (!subscriptionOf(c.target))
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("no such subscription"));
    return QString();
}

QString OnvifService::pullAnswer(int subscription, int limit, bool *found)
{
    *found = false;
    auto it = m_subscriptions.find(subscription);
    if (it == m_subscriptions.end())
        return QString();
    const QVector<DeviceEvent> events = WorldControl::instance().eventsSince(m_deviceId, it.value());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // CurrentTime, TerminationTime, NotificationMessage*.
    QString xml =
        QStringLiteral("<tev:PullMessagesResponse") + QLatin1String(kTopicNamespaces) +
        QStringLiteral("><tev:CurrentTime>%1</tev:CurrentTime><tev:TerminationTime>%2</tev:TerminationTime>")
            .arg(now.toString(Qt::ISODate), now.addSecs(kTerminationSecs).toString(Qt::ISODate));
    int n = 0;
    for (const DeviceEvent &e : events) {
        if (n >= limit)
            break;
        it.value() = e.seq;
        if (e.kind != DeviceEvent::Alarm || e.alarm != AlarmKind::Motion)
            continue;
        ++n;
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
    *found = n > 0;
    return xml + QStringLiteral("</tev:PullMessagesResponse>");
}

QString OnvifService::renew(const Call &c)
{
    if (!subscriptionOf(c.target))
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("no such subscription"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QStringLiteral(
               "<wsnt:RenewResponse><wsnt:TerminationTime>%1</wsnt:TerminationTime><wsnt:CurrentTime>%2"
               "</wsnt:CurrentTime></wsnt:RenewResponse>")
        .arg(now.addSecs(kTerminationSecs).toString(Qt::ISODate), now.toString(Qt::ISODate));
}

QString OnvifService::unsubscribe(const Call &c)
{
    m_subscriptions.remove(subscriptionOf(c.target));
    return QStringLiteral("<wsnt:UnsubscribeResponse/>");
}

}  // namespace kxsim
