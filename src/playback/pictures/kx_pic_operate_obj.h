// Picture playback's search: the picture query of an AI device ("PIC_getPicture") for one page of
// 30 pictures on the device's face parameter channel, and its reply turned into the page's picture
// records and the total count. Each query's tag goes out with the query's own serial
// ("PicPlayBack#<serial>"), which the device hands back: only the reply of the query awaited is taken,
// so a late reply of an earlier page or search (one the page gave up on) never shows as the page
// asked for. One object serves the whole process (shared()). GUI thread only.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class DeviceIteminfo;

class KXPicOperateObj : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;

    explicit KXPicOperateObj(QObject *parent = nullptr);
    ~KXPicOperateObj() override;

    // The process-wide search object (made on first use, a child of the application).
    static KXPicOperateObj *shared();

    // The span as "yyyy-MM-dd hh:mm:ss" texts, the channel numbers (0 for the first), the picture
    // type mask and the device to ask (not owned; the object forgets a device that goes away).
    void setSearchParams(const QString &begin, const QString &end, const QJsonArray &channels,
                         quint64 typeBits, DeviceIteminfo *device);
    // Sends the query of one page (0 for the first); false when the device cannot be asked (no
    // device, not logged in or without its face parameter channel): nothing is sent then.
    bool requestPage(int page);
    // The query of a page as it goes out, tagged with a new serial; from now on only its reply is
    // taken (the one awaited before is dropped when it comes).
    QByteArray nextRequest(int page);
    // Gives up on the query awaited (the page's time-out): its reply is dropped when it comes.
    void endRequest() { m_awaited = 0; }
    bool isAwaiting() const { return m_awaited != 0; }

    // One reply of the face parameter channel as its JSON text; other messages, and replies of
    // queries no longer awaited, are ignored.
    void takeReply(const QByteArray &text);

    int total() const { return m_total; }
    const QList<QJsonObject> &pictures() const { return m_pictures; }
    // The query of a page as it is sent.
    QJsonObject pageQuery(int page) const;

signals:
    void updatePlayBackPicForPageReq();
    void updatePicPageCountReq(int total);

private:
    QList<QJsonObject> m_pictures;
    int m_total = 0;
    QString m_begin;
    QString m_end;
    QJsonArray m_channels;
    quint64 m_typeBits = 0;
    QPointer<DeviceIteminfo> m_device;
    QMetaObject::Connection m_replies;
    QMetaObject::Connection m_logout;
    quint64 m_awaited = 0;
    static quint64 s_serial;
};
