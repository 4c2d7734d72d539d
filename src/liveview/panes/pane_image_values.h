// One channel's picture values read from and written to its device (parameter page 508) for the
// pane bar's picture panel. Every request is answered to this object only: a new channel gets a new
// object, so an answer for the channel before is dropped with its object. A device that does not
// answer within the time-out ends the wait with failed().
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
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
    // Writes the given values (keys of kKeys) after a short pause, the last ones only.
    void send(const QJsonObject &values);
    // Asks the device to take its default values; the values are read again after its answer.
    void sendDefaults(const QJsonObject &values);
    bool isWaiting() const { return m_waiting > 0 || !m_pending.isEmpty(); }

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
    QTimer m_sendTimer;
    QTimer m_watchdog;
};
