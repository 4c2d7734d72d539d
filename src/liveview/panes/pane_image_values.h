// One channel's picture values read from and written to its device (parameter page 508) for the
// pane bar's picture panel. Every request is answered to this object only: a new channel gets a new
// object, so an answer for the channel before is dropped with its object. A device that does not
// answer within the time-out ends the wait with failed(); the requests it ended are withdrawn and
// their late answers dropped, so that none counts for a later request.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class LiveChannel;

class PaneImageValues : public QObject {
    Q_OBJECT
public:
    static constexpr int kImagePage = 508;
    static constexpr int kSendIntervalMs = 300;
    static constexpr int kAnswerTimeoutMs = 15000;
    // The keys of the device's answer, in the order of the panel's rows (colour, brightness,
    // contrast, saturation, sharpness).
    static const char *const kKeys[5];

    explicit PaneImageValues(LiveChannel *channel, QObject *parent = nullptr);

    // Asks the device for the channel's values; loaded() or failed() follows.
    bool query();
    // Writes the given values (keys of kKeys) after a short pause: each key's last value, of every
    // call since the last write.
    void send(const QJsonObject &values);
    // Asks the device to take its default values; the values are read again after its answer.
    void sendDefaults(const QJsonObject &values);
    bool isWaiting() const { return m_waiting > 0 || !m_pending.isEmpty(); }
    // The time-out in force (tests shorten it).
    void setAnswerTimeoutMs(int ms) { m_answerTimeoutMs = ms > 0 ? ms : kAnswerTimeoutMs; }

signals:
    void loaded(const QJsonObject &values);
    void failed(bool whileSaving);
    void saved();

protected:
    void customEvent(QEvent *event) override;

private:
    void sendPending();
    QString requestText() const;

    QPointer<LiveChannel> m_channel;
    QJsonObject m_pending;
    bool m_pendingDefaults = false;
    int m_waiting = 0;  // sets not answered yet
    bool m_queryOpen = false;
    // The relay's numbers of the requests out: only their answers count.
    QSet<quint64> m_query;
    QSet<quint64> m_sets;
    int m_answerTimeoutMs = kAnswerTimeoutMs;
    QTimer m_sendTimer;
    QTimer m_watchdog;
};
