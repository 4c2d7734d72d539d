// The configuration web page of a device that is not an ONVIF camera: our own web interface from the
// resources in a web view, joined to the program by the bridge object. It answers the page's
// parameter requests through the message relay, runs the page's remote tests, upgrades and file
// tools, and passes device reports, face replies and a live picture to the page.
#pragma once

#include "base/device_kind.h"
#include "webconfig/web_page_requests.h"

#include <json/json.h>

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class DeviceIteminfo;
class Model_AppConfig;
class Model_MsgHelper;
class QDevDataEvent;
class QGridLayout;
class QShowEvent;
class QTimer;
class QWebChannel;
class QWebEngineView;
class WaitingDialog;
class kxWebPictureFeed;
class kxWebServer;
class kxWebView;
class webWriteFile;

class kxWebPage : public QWidget {
    Q_OBJECT
public:
    // The configuration gives the edition; the notices say when the device did not answer the login.
    kxWebPage(Model_AppConfig &config, Model_MsgHelper &notices, QWidget *owner = nullptr);
    ~kxWebPage() override;

    void setDevice(DeviceIteminfo *item);
    // The device whose configuration the page shows, or null.
    DeviceIteminfo *device() const;
    // Opens the entry page once and waits (in a waiting dialog) for the login answer or the
    // login time-out. kind: the device kind whose library the relay's status and command requests
    // go through (the bound device's own).
    void openLoginPage(int kind, const QString &vendor, const QString &language);
    void setStreamSuspended(bool suspended);
    void releaseDeviceSessions();
    void stopDirectQuery();

    // Builds an event message and hands it to the page (nothing for an unknown main type).
    void sendMsgToWeb(int mainType, int subType, const Json::Value &data, int page);

    kxWebView *webView() const { return m_view; }
    QWebEngineView *view() const { return m_webView; }
    bool isPageLoaded() const { return m_pageLoaded; }
    bool isWebLoggedIn() const { return m_webLoggedIn; }
    // Login waiting time (120 s); tests shorten it.
    void setLoginTimeoutMs(int ms);
    // The e-mail relay account of the remote tests (from the settings unless set).
    void setRelayAccount(const webrequests::RelayAccount &relay)
    {
        m_relay = relay;
        m_relaySet = true;
    }
    quint64 upgradeHandle() const { return m_upgradeId; }
    // The local picture server the page's live picture comes from, and its feed while it streams.
    kxWebServer *pictureServer() const { return m_server; }
    quint64 streamSession() const;

    // The entry page address of a device interface generation.
    static QString entryUrl(int uiType);

signals:
    void sendSyncJson(QDevDataEvent *e);

public slots:
    void pageLoadStart();
    void pageLoadFinished(bool ok);
    void recvFromWeb(QString msg);
    void connectStatus(int type);
    void startStream(int channel, int type);
    void stopStream();
    void remoteTest(QJsonObject val);
    void faceWebReq(QJsonObject val);
    void LoginRspToWeb(bool bweb);
    void AlarmRpt(quint16 type, const char *data, int size);
    void faceLinkStatusRsp(QJsonObject val);
    void faceWebParamRsp(QEvent *e);
    void sendSyncJsonRsp(QDevDataEvent *e);
    void upgradeWebRsp();
    void SendChangeSize(int width, int height);
    void writeFileSlot(int type, const Json::Value &root);

protected:
    void customEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool deviceUsable() const;
    bool loadDeviceInfo();
    void closeWaitingDialog();
    void onLoginTimeout();
    void sendParamError(int message);
    bool saveFileRequest(int message, Json::Value &request, QString &text);
    void sendEnvelope(int msgId, const QJsonObject &data);

    // Command messages.
    void runRemoteTest(const QJsonObject &msg, int subType);
    void remoteUpgradeMsg(Json::Value &reply, const Json::Value &msg, int subType);
    int selectUpgradeFile(QString &path, const QString &hint);
    void backupChooser(int subType);
    void exportExcel(const Json::Value &data, int subType);
    void queryDirectJson(const Json::Value &data);
    void channelParamFiles(const Json::Value &data, int subType);
    static void directQueryReply(const char *data, int32_t length, void *user);

    void sendImageTick();
    void sendPictureTime(qint64 timestamp);

    QGridLayout *m_grid = nullptr;
    kxWebView *m_view = nullptr;
    QWebEngineView *m_webView = nullptr;
    QWebChannel *m_channel = nullptr;
    quint64 m_streamId = 0;
    quint64 m_remoteTestId = 0;
    quint64 m_upgradeId = 0;
    quint32 m_directQueryId = 0;
    Json::Value m_deviceInfo;
    QTimer *m_loginTimer = nullptr;
    QTimer *m_streamTimer = nullptr;
    bool m_webLoggedIn = false;
    bool m_loginPageOpened = false;
    bool m_pageLoaded = false;
    int m_channelCount = 0;
    DeviceType m_deviceType = DeviceType::Dvr;
    int m_relayKind = 0;
    int m_clientType = 0;
    QString m_language;
    bool m_alarmChannels = false;
    QElapsedTimer m_created;
    QElapsedTimer m_lastPicture;
    QElapsedTimer m_directQueryTime;
    QPointer<WaitingDialog> m_waiting;
    QPointer<DeviceIteminfo> m_item;
    int m_streamChannel = 0;
    int m_streamType = 0;
    QPixmap m_idlePicture;
    kxWebServer *m_server = nullptr;
    kxWebPictureFeed *m_feed = nullptr;
    webWriteFile *m_files = nullptr;
    QPointer<QWidget> m_owner;
    Model_AppConfig &m_config;
    Model_MsgHelper &m_notices;
    webrequests::ChosenPaths m_chosen;
    webrequests::RelayAccount m_relay;
    bool m_relaySet = false;
};
