#include "onvif_session.h"

#include "../net/net_records.h"

#include <algorithm>
#include <cstring>

namespace kxonvif {

namespace {

constexpr int kPollMs = 500;
constexpr int kSessionRetryMs = 1000;
constexpr int kMaxRetryMs = 30000;
constexpr int kFailuresToLose = 2;

std::string text(const char *s)
{
    return s ? std::string(s, strnlen(s, 256)) : std::string();
}

// The client of a start record: its address is a host (the device service at the usual path of
// host:port) or the whole address of a device service ("http://host:port/path"), which one of several
// devices behind one address and port has.
OnvifClient clientOf(const KXOnvifLoginInfo &info)
{
    const QString address = QString::fromStdString(text(info.address));
    const QString user = QString::fromStdString(text(info.user));
    const QString password = QString::fromStdString(text(info.password));
    HttpTarget target;
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) && parseHttpUrl(address, &target))
        return OnvifClient(target.host, target.port, user, password, target.path);
    return OnvifClient(address, info.mediaPort > 0 ? info.mediaPort : 80, user, password);
}

}  // namespace

NetSession::NetSession(const KXOnvifLoginInfo &info)
    : m_context(info.userPointer),
      m_messageCallback(info.messageCallback),
      m_statusCallback(info.statusCallback),
      m_worker("kxonvif-session"),
      m_client(clientOf(info))
{
    m_client.setCancel(&m_stopping);
}

NetSession::~NetSession()
{
    stop();
}

void NetSession::start()
{
    std::weak_ptr<NetSession> self = shared_from_this();
    m_worker.post([self] {
        if (auto s = self.lock())
            s->tick();
    });
}

void NetSession::stop()
{
    m_stopping = true;
    m_worker.stop();
    // A subscription left behind expires on the device by itself.
    std::vector<std::weak_ptr<kxnetimpl::Object>> children;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        children.swap(m_children);
    }
    for (auto &w : children)
        if (auto c = w.lock())
            c->stop();
}

void NetSession::addChild(const std::shared_ptr<kxnetimpl::Object> &child)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [](const std::weak_ptr<kxnetimpl::Object> &w) { return w.expired(); }),
                     m_children.end());
    m_children.push_back(child);
}

bool NetSession::loggedIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == State::LoggedIn;
}

OnvifClient NetSession::client() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_client;
}

kxsoap::DeviceInformation NetSession::deviceInformation() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info;
}

QVector<kxsoap::MediaProfile> NetSession::profiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_profiles;
}

QVector<QVector<int>> NetSession::channelsOf(const QVector<kxsoap::MediaProfile> &profiles)
{
    QVector<QString> sources;
    QVector<QVector<int>> channels;
    for (int i = 0; i < profiles.size(); ++i) {
        if (profiles[i].encoding == QLatin1String("JPEG"))
            continue;  // no stream for the player
        const int at = sources.indexOf(profiles[i].videoSource);
        if (at < 0) {
            sources << profiles[i].videoSource;
            channels.append(QVector<int>{i});
        } else {
            channels[at].append(i);
        }
    }
    return channels;
}

int NetSession::channelOfSource(const QVector<kxsoap::MediaProfile> &profiles, const QString &token)
{
    const QVector<QVector<int>> channels = channelsOf(profiles);
    for (int ch = 0; ch < channels.size(); ++ch)
        for (int i : channels[ch])
            if (profiles[i].videoSource == token || profiles[i].videoSourceConfiguration == token)
                return ch;
    return channels.size() == 1 ? 0 : -1;
}

QString NetSession::profileFor(int channel, int streamType) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QVector<QVector<int>> channels = channelsOf(m_profiles);
    if (channel < 0 || channel >= channels.size())
        return QString();
    const QVector<int> &list = channels[channel];
    return m_profiles[list[streamType == 0 ? 0 : qMin(1, list.size() - 1)]].token;
}

QString NetSession::ptzProfileFor(int channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QVector<QVector<int>> channels = channelsOf(m_profiles);
    if (channel < 0 || channel >= channels.size())
        return QString();
    for (int i : channels[channel])
        if (!m_profiles[i].ptzConfiguration.isEmpty())
            return m_profiles[i].token;
    return QString();
}

QString NetSession::videoSourceFor(int channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QVector<QVector<int>> channels = channelsOf(m_profiles);
    if (channel < 0 || channel >= channels.size())
        return QString();
    return m_profiles[channels[channel][0]].videoSource;
}

void NetSession::report(int32_t code)
{
    if (m_statusCallback && !m_stopping)
        m_statusCallback(code, m_context);
}

void NetSession::tick()
{
    if (m_stopping)
        return;
    State state;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        state = m_state;
    }
    int next = kPollMs;
    switch (state) {
        case State::Connecting:
            login();
            break;
        case State::LoggedIn:
            poll();
            break;
        case State::Offline:
            probeBack();
            next = m_retryMs;
            break;
        case State::Failed:
            return;
    }
    std::weak_ptr<NetSession> self = shared_from_this();
    m_worker.post(
        [self] {
            if (auto s = self.lock())
                s->tick();
        },
        next);
}

// Clock, services, device information (the first call that needs the account), profiles.
void NetSession::login()
{
    OnvifClient c = client();
    kxsoap::DateTimeSettings clock;
    kxsoap::DeviceInformation info;
    QVector<kxsoap::MediaProfile> profiles;
    CallResult r = c.readClock(&clock);
    if (r.ok())
        r = c.readServices();
    if (r.ok())
        r = c.deviceInformation(&info);
    if (r.ok())
        r = c.profiles(&profiles);
    if (m_stopping)
        return;
    if (!r.ok()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only a refused account ends the session (trying on would lock the account on many
        // devices). A device that does not answer, answers with something else than SOAP (still
        // starting, a web page) or refuses a step is tried again, less often each time.
        m_state = r.status == CallStatus::NotAuthorized ? State::Failed : State::Offline;
        m_retryMs = m_loginFailures == 0 ? kSessionRetryMs : qMin(kMaxRetryMs, m_retryMs * 2);
        ++m_loginFailures;
    }
    if (r.status == CallStatus::NotAuthorized) {
        if (r.clearPasswordAsked)
            qWarning("onvif login refused: %s", qPrintable(r.error));
        report(r.clearPasswordAsked ? int32_t(KXONVIF_STATUS_CLEAR_PASSWORD_REFUSED)
                                    : int32_t(KXNET_STATUS_PASSWORD_ERROR));
        return;
    }
    if (!r.ok()) {
        // Told once until the device is seen again.
        if (!m_reportedDown)
            report(r.status == CallStatus::Unreachable
                       ? (m_everReached ? KXNET_STATUS_CLOSE : KXNET_STATUS_CLOSE_TIMEOUT)
                       : KXNET_STATUS_CLOSE_BY_DEVICE);
        m_reportedDown = true;
        return;
    }
    m_loginFailures = 0;
    m_retryMs = kSessionRetryMs;
    m_reportedDown = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_client = c;
        m_client.setCancel(&m_stopping);
        m_info = info;
        m_profiles = profiles;
        m_state = State::LoggedIn;
    }
    m_everReached = true;
    m_failures = 0;
    m_subscription.clear();
    if (!c.services().events.isEmpty())
        c.subscribe(&m_subscription);
    report(KXNET_STATUS_LOGIN_SUCCESS);
}

void NetSession::lost()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = State::Offline;
    }
    m_retryMs = kSessionRetryMs;
    m_loginFailures = 0;
    m_reportedDown = true;
    m_subscription.clear();
    report(KXNET_STATUS_CLOSE);
}

// Pulls events; without a subscription the clock call tells whether the device is still there.
void NetSession::poll()
{
    OnvifClient c = client();
    ++m_ticks;
    CallResult r;
    if (!m_subscription.isEmpty()) {
        QVector<kxsoap::EventMessage> events;
        r = c.pull(m_subscription, &events);
        if (r.ok())
            deliverEvents(events);
        else if (r.status == CallStatus::Refused)
            m_subscription.clear();  // expired or refused: subscribe again below
    } else {
        kxsoap::DateTimeSettings clock;
        r = c.readClock(&clock);
        if (r.ok() && !c.services().events.isEmpty() && m_ticks % 10 == 0)
            c.subscribe(&m_subscription);
    }
    if (m_stopping)
        return;
    m_failures = r.status == CallStatus::Unreachable ? m_failures + 1 : 0;
    if (m_failures >= kFailuresToLose)
        lost();
}

void NetSession::probeBack()
{
    OnvifClient c = client();
    kxsoap::DateTimeSettings clock;
    if (c.readClock(&clock).ok() && !m_stopping) {
        report(KXNET_STATUS_CONNECTING);
        m_reportedDown = false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = State::Connecting;
    }
}

void NetSession::deliverEvents(const QVector<kxsoap::EventMessage> &events)
{
    QVector<kxsoap::MediaProfile> profiles = this->profiles();
    for (const kxsoap::EventMessage &ev : events) {
        if (!ev.topic.contains(QLatin1String("Motion"), Qt::CaseInsensitive))
            continue;
        QString state = ev.value(QStringLiteral("IsMotion"));
        if (state.isEmpty())
            state = ev.value(QStringLiteral("State"));
        if (state.isEmpty() || ev.operation == QLatin1String("Initialized"))
            continue;
        QString source = ev.value(QStringLiteral("VideoSourceConfigurationToken"));
        if (source.isEmpty())
            source = ev.value(QStringLiteral("VideoSourceToken"));
        if (source.isEmpty())
            source = ev.value(QStringLiteral("Source"));
        const int channel = channelOfSource(profiles, source);
        if (channel < 0)
            continue;
        kxsim::Device longForm;
        longForm.getAlarmChannels = true;
        const kxnetimpl::DeviceMessage m =
            kxnetimpl::alarmMessage(longForm, channel, kxsim::AlarmKind::Motion,
                                    state == QLatin1String("true") || state == QLatin1String("1"));
        if (m_messageCallback && !m_stopping)
            m_messageCallback(KXONVIF_MSG_MOTION_ALARM, m.payload.constData(), m.payload.size(), m_context);
    }
}

std::shared_ptr<NetSession> netSessionOf(KXOnvifHandle handle)
{
    return kxnetimpl::Handles::instance().get<NetSession>(handle);
}

}  // namespace kxonvif
