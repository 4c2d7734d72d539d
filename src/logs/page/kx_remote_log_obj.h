#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

class DeviceIteminfo;
class KXLogBaseClass;
class RemoteLogSession;

// Reads the log a recorder or camera keeps itself, for a time range and a main type (255: all),
// and hands the entries to the receiver (the parent given at construction) as one QlogEvent (1040),
// delivered at once on the GUI thread, the entry received last first. A device that answers log
// queries on its JSON channel (capability bit 23) is asked there and answers in parts until one says
// "SendOver"; any other is asked for its log parameter page (160608) and answers once.
//
// Each query runs in its own session: a new query, and the object's end, stop the one before, whose
// late answers are then dropped. The device's answers are turned into records on the GUI thread.
class KXRemoteLogObj : public QObject {
    Q_OBJECT
public:
    static constexpr int kAllMainTypes = 255;
    static constexpr int kLogPage = 160608;

    explicit KXRemoteLogObj(QObject *parent = nullptr);
    ~KXRemoteLogObj() override;

    // Starts a query; false when it could not be started (no device, or the JSON channel refused
    // it): no rows arrive for it then.
    bool query(const QDateTime &start, const QDateTime &end, int mainType, DeviceIteminfo *device);
    // Ends the query under way: its late answers are dropped.
    void stop() { stopSession(); }
    // Whether a query waits for its answer.
    bool isRunning() const;
    // "Total" of the last JSON-channel answer.
    int total() const { return m_total; }

    // The request texts of the two ways.
    static QByteArray jsonRequest(const QDateTime &start, const QDateTime &end, int mainType);
    static QString paramRequest(const QDateTime &start, const QDateTime &end, int mainType);
    // A record of one entry of a JSON-channel answer or of a parameter-page answer; null for an
    // entry of a main type without a name.
    static KXLogBaseClass *recordFromJsonEntry(const QJsonObject &entry, const QString &deviceName);
    static KXLogBaseClass *recordFromParamEntry(const QJsonObject &entry, const QString &deviceName);

private:
    friend class RemoteLogSession;
    void stopSession();
    // The session's rows are complete: stop it and hand them to the receiver.
    void finish(RemoteLogSession *session, const QList<KXLogBaseClass *> &rows);
    void setTotal(int total) { m_total = total; }

    QPointer<QObject> m_receiver;
    QPointer<DeviceIteminfo> m_device;
    RemoteLogSession *m_session = nullptr;
    int m_total = 0;
};
