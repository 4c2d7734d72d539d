#pragma once

// A session with a real ONVIF device: logs in (clock, services, device information with the
// account, media profiles), then keeps a pull-point subscription whose motion events become the
// library's motion messages. Lost contact reports "connection lost" and is retried until the
// device answers again. All of this runs on the session's worker; stop() is synchronous.

#include "kxonvif.h"
#include "onvif_client.h"

#include "../net/net_engine.h"

#include <QVector>

#include <atomic>
#include <mutex>

namespace kxonvif {

class NetSession : public kxnetimpl::Object, public std::enable_shared_from_this<NetSession> {
public:
    explicit NetSession(const KXOnvifLoginInfo &info);
    ~NetSession() override;
    void start();
    void stop() override;
    bool onOwnThread() const override { return m_worker.isCurrentThread(); }

    bool loggedIn() const;
    // A copy of the client for a call on the caller's thread (cancelled by stop()).
    OnvifClient client() const;
    kxsoap::DeviceInformation deviceInformation() const;
    // The profile of a channel's stream (0 main, other sub), empty when there is none.
    QString profileFor(int channel, int streamType) const;
    // The channel's profile that has PTZ, empty when none.
    QString ptzProfileFor(int channel) const;
    // The video source token of a channel (its picture settings), empty when there is none.
    QString videoSourceFor(int channel) const;
    QVector<kxsoap::MediaProfile> profiles() const;
    // Previews of the session; stopped with it.
    void addChild(const std::shared_ptr<kxnetimpl::Object> &child);

    // Channels are the device's video sources in the order of its profiles.
    static QVector<QVector<int>> channelsOf(const QVector<kxsoap::MediaProfile> &profiles);
    static int channelOfSource(const QVector<kxsoap::MediaProfile> &profiles, const QString &token);

private:
    enum class State { Connecting, LoggedIn, Offline, Failed };
    void tick();
    void login();
    void poll();
    void probeBack();
    void report(int32_t code);
    void deliverEvents(const QVector<kxsoap::EventMessage> &events);
    void lost();

    void *m_context;
    KXOnvifMessageCallback m_messageCallback;
    KXOnvifStatusCallback m_statusCallback;
    kxsim::Worker m_worker;
    std::atomic<bool> m_stopping{false};

    mutable std::mutex m_mutex;
    OnvifClient m_client;
    State m_state = State::Connecting;
    kxsoap::DeviceInformation m_info;
    QVector<kxsoap::MediaProfile> m_profiles;
    std::vector<std::weak_ptr<kxnetimpl::Object>> m_children;

    // Worker only.
    bool m_everReached = false;
    QString m_subscription;
    int m_failures = 0;
    int m_ticks = 0;
    int m_loginFailures = 0;  // failed logins in a row: the wait before the next grows
    int m_retryMs = 1000;
    bool m_reportedDown = false;  // a failure was told and the device not seen since
};

// The session behind a handle, when it is a network session.
std::shared_ptr<NetSession> netSessionOf(KXOnvifHandle handle);

}  // namespace kxonvif
