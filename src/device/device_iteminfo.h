// The runtime object of one configured device: its stored login parameters, the device object
// from login to logout, the login state the device layer's reports lead to, status polling, the
// channels and their states, the rights of the device account, the upgrade prompt and the push
// subscription. Everything runs on the GUI thread; results reach it as posted events.
#pragma once

#include "base/device_kind.h"
#include "device/dev_base.h"
#include "device/dev_channel_info.h"
#include "device/kx_dev_param_wrap.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QTimer>

#include <functional>

class httpObj;
class kxDev;
class DeviceIteminfo;

// A device item's channel list. A stored device's list may be left to be made on its first use
// (makeWhenUsed): its stored number of channels, each under the name the tree stored for it. A
// site's start-up lists thousands of devices whose channels no page shows before they log in, and
// the tree already holds every channel's name; the pages that list a device's channels make its
// list as they read it. Otherwise a plain list. GUI thread: a read, const too, may make the list
// (its members are mutable for that), so it is made only on the item's thread; a read from another
// thread finds it not made and empty (and says so in the log).
class DevChannelList {
public:
    explicit DevChannelList(const DeviceIteminfo *owner) : m_owner(owner) {}
    DevChannelList(const DevChannelList &) = delete;
    DevChannelList &operator=(const DevChannelList &) = delete;
    DevChannelList &operator=(const QVector<DevChannelInfo> &list)
    {
        m_deferred = false;
        m_list = list;
        return *this;
    }

    // The list is made from the stored channels when first used (an existing list stays).
    void makeWhenUsed() { m_deferred = m_list.isEmpty(); }
    // Whether the list is there, without making it.
    bool isMade() const { return !m_deferred; }

    QVector<DevChannelInfo> &list()
    {
        make();
        return m_list;
    }
    const QVector<DevChannelInfo> &list() const
    {
        make();
        return m_list;
    }
    operator QVector<DevChannelInfo> &() { return list(); }
    operator const QVector<DevChannelInfo> &() const { return list(); }

    int size() const { return list().size(); }
    int count() const { return list().size(); }
    bool isEmpty() const { return list().isEmpty(); }
    bool empty() const { return list().isEmpty(); }
    const DevChannelInfo &at(int i) const { return list().at(i); }
    DevChannelInfo &operator[](int i) { return list()[i]; }
    const DevChannelInfo &operator[](int i) const { return list()[i]; }
    DevChannelInfo &first() { return list().first(); }
    const DevChannelInfo &first() const { return list().first(); }
    DevChannelInfo &last() { return list().last(); }
    const DevChannelInfo &last() const { return list().last(); }
    QVector<DevChannelInfo>::iterator begin() { return list().begin(); }
    QVector<DevChannelInfo>::iterator end() { return list().end(); }
    QVector<DevChannelInfo>::const_iterator begin() const { return list().cbegin(); }
    QVector<DevChannelInfo>::const_iterator end() const { return list().cend(); }
    QVector<DevChannelInfo>::const_iterator cbegin() const { return list().cbegin(); }
    QVector<DevChannelInfo>::const_iterator cend() const { return list().cend(); }
    QVector<DevChannelInfo>::const_iterator constBegin() const { return list().cbegin(); }
    QVector<DevChannelInfo>::const_iterator constEnd() const { return list().cend(); }
    void reserve(int n) { list().reserve(n); }
    void resize(int n) { list().resize(n); }
    void removeLast() { list().removeLast(); }
    void append(const DevChannelInfo &c) { list().append(c); }
    DevChannelList &operator<<(const DevChannelInfo &c)
    {
        list().append(c);
        return *this;
    }
    void clear()
    {
        m_deferred = false;
        m_list.clear();
    }

private:
    void make() const;

    const DeviceIteminfo *m_owner;
    mutable QVector<DevChannelInfo> m_list;
    mutable bool m_deferred = false;
};

class DeviceIteminfo : public QObject {
    Q_OBJECT
public:
    // Login states.
    enum LoginState {
        Connecting = 0,
        Success = 1,
        Closed = 2,
        UnknownError = 3,
        UserLogined = 4,
        UserOrPasswordError = 5,
        UserNoRight = 6,
        IpFilter = 7,
        MaxUser = 8,
        UserDisabled = 9,
        ForceChangePassword = 10,
        ForceCloseBrowser = 11,
        ForbiddenIp = 12,
        P2pMode = 13,
        RelayMode = 14,
        // The device asked for the password in clear (Basic over plain HTTP or RTSP); it was not sent.
        ClearPasswordRefused = 15,
    };

    explicit DeviceIteminfo(bool connect = true, QObject *parent = nullptr);
    ~DeviceIteminfo() override;

    // ---- stored fields (the device row) ------------------------------------------------------------
    qint64 ID = 0;
    QString Name;
    QString Address;
    // ONVIF: the path of the device service at Address and Port when the search found it there (a
    // device behind an address and port it shares has a path of its own); empty: the usual path.
    QString DeviceID;
    int IDType = 0;
    quint16 Port = 0;
    QString User;
    QString Password;
    int ChannelNum = 0;
    int AnalogNum = 0;
    bool IsVirtualDevice = false;
    DeviceKind FactoryType = DeviceKind::Own;
    bool encode = true;
    QString AgreementType;
    QString EquipmentType;
    int LoginType = 0;
    QString P2PID;
    qint64 GroupID = 0;
    bool SupportFaceOP = false;

    // ---- runtime fields ------------------------------------------------------------------------------
    int oemTypeIndex = 0;
    DeviceType deviceType = DeviceType::Dvr;
    int channelState = 0;
    int loginState = 0;
    // The camera's live video asks for the password in clear (Basic only), which is never sent: the
    // device's status says so while it is logged in, until a stream of it opens or it logs in again.
    bool streamPasswordRefused = false;
    int previewLimit = 0;
    // The item's row in the roster's list as the roster last counted it; checked on each use there
    // (DeviceRoster::rowOf), so a wrong one is only counted again.
    int rosterRow = -1;
    bool p2pIdKnown = false;
    bool loggedIn = false;
    bool queryInfoOnLogin = false;
    bool wasOnline = false;
    bool previewLimitFromDevice = false;
    bool failureReported = true;
    bool faceParamSupported = false;
    // The device talk a live page started on this device (0: none).
    quint64 talkSession = 0;
    quint16 WebPort = 80;
    // The local port of the tunnel to the device's web server (P2P devices; 0: none yet).
    quint16 TunnelPort = 0;
    QString ddnsServerAddress;
    QString lastLoginTime;
    QJsonObject loginInfo;
    SessionId faceAlarmSession = 0;
    SessionId faceParamSession = 0;
    int relayMode = 0;
    int closeCount = 0;
    QString loginLimitCount = "5";
    QString lockSecondsLeft = "30";
    // The device's push subscription as it last answered or accepted it (the "data" object).
    QJsonObject pushSubscription;
    // A subscription sent and not yet accepted: it becomes pushSubscription only when the device
    // answers success to this very request, so a refused change is sent again by the next save.
    QJsonObject pendingPushSubscription;
    QJsonObject lastFaceLinkStatus;
    bool webApiReachable = false;
    // Capabilities the device's web API reported in its device information (false until then).
    bool supportAiCc = false;
    bool supportHeatMap = false;
    bool supportFaceConfig = false;
    bool supportHumanVehicleSearch = false;
    bool supportFaceAttribute = false;
    bool supportAiPidLcd = false;
    bool supportFaceAttendance = false;
    // In one block (a list would hold each record in a node of its own: a site has 320,000); a stored
    // device's list is made when first used.
    DevChannelList channels{this};
    QJsonDocument channelParamAnswer;
    // What the next answer of the channel parameter page is for: writing the names of
    // channelsToRename to the device, reading the device's names into the channels, remembering the
    // device's names (before its own settings page opens), or reading only the names that changed on
    // the device since they were remembered. A second request before the answer overwrites it.
    enum class ChannelNameUse { Write, Read, Remember, ReadChanged };
    ChannelNameUse channelNameUse = ChannelNameUse::Read;
    // The device's own names when they were last remembered (empty: not remembered).
    QStringList rememberedDeviceNames;
    QList<int> channelsToRename;
    // Face groups of the device by their 64-bit identifier ("Name", "Id"), filled by the face requests.
    QMap<qint64, QJsonObject> faceGroups;
    bool faceGroupsLoaded = false;
    // Upgrade.
    SessionId upgradeSession = 0;
    int upgradeState = 0;
    QJsonObject pendingUpgradeInfo;
    bool upgradePendingCheck = false;
    bool upgradeByFtp = false;
    // Device-login mode: the firmware notice that came before the window's title bar listened
    // (FTP reply or HTTP answer); the title bar takes it when it starts listening.
    QJsonObject earlyLoginNotice;
    bool earlyLoginNoticeFtp = false;

    static const QStringList &p2pTypeNames();
    static const QStringList &oemTypeNames();
    // Account mode: the other configured device that already has this P2P identifier, or null. The
    // added-device model installs it; until then no identifier clashes.
    static std::function<DeviceIteminfo *(const DeviceIteminfo *self, const QString &p2pId)> &p2pIdHolder();
    // Takes a P2P identifier the device reported, unless another configured device has it (account
    // mode): then a device logged in through P2P logs out, p2pIdClash is emitted and false answered.
    bool adoptP2pId(const QString &uid, bool &changed);
    // Plays the device-exception sound of a disk alarm; tests replace it.
    static std::function<void(const QString &file)> &deviceExceptionSound();
    // Account mode: names a stored device's channels with the names the tree stored for them (a
    // channel the tree does not hold keeps its made-up name). The start-up installs it; until then
    // a list made on first use carries made-up names only.
    static std::function<void(const DeviceIteminfo &device, QVector<DevChannelInfo> &channels)>
        &storedChannelNames();
    // The stored channel list: ChannelNum channels under the names the tree stored, made-up names
    // where it holds none.
    QVector<DevChannelInfo> storedChannelList() const;

    // Makes the item's capability record, its wait timer and their connections. An item made with
    // connect = true makes them on first use (its first login or the first call of capabilities()),
    // so that a roster of thousands of stored devices costs no connections until each is used.
    void CreateConnection();
    // Runs link(capabilities) once the capability record exists (at once if it does); nothing runs
    // once context is gone. Links to the record's signals are made this way, not at listing time.
    void whenCapabilitiesMade(QObject *context, std::function<void(KXDevParamWrap *)> link);
    // Drops what whenCapabilitiesMade() keeps waiting for context.
    void dropCapabilityLinks(QObject *context);
    void login(bool queryInfo = true, const QString &overrideId = QString());
    void logout();
    // Whether a live view or a playback of the device is open, or a page holds one of its channels
    // to open again (the panes of a hidden live page).
    bool isInUse() const;
    // Tells every page to close what it shows of the channel (-1: of every channel) when announce
    // is set, then ends the device's stream sessions.
    void releaseSessions(int channel, const bool &announce);
    void resetConnection();
    QString loginStateText() const;
    void setStreamPasswordRefused(bool refused);
    void startDevLockTimedown();
    void stopDevLockTimedown();

    // The login text sent to the device (sorted keys, compact, a newline at the end).
    QByteArray loginJson(const QString &overrideId = QString()) const;

    bool isIPC() const { return deviceType == DeviceType::Ipc; }
    // An ONVIF device's service path at Address and Port (the usual one unless DeviceID names another).
    QString onvifServicePath() const;
    bool isP2PConnection() const { return LoginType >= 2 && LoginType <= 5; }
    bool usesOwnPlayer() const { return vendorCapabilities(FactoryType).ownPlayer; }
    bool searchModeFlag() const { return m_capabilities && m_capabilities->searchModeFlag(); }
    kxDev *device() const { return m_device; }
    // The client of the device's web API, made at the first successful login (null before).
    httpObj *webApi() const { return m_webApi; }
    // The capability record, made on first use for an item made with connect = true.
    KXDevParamWrap *capabilities() const;
    // The record if it was made, without making it.
    KXDevParamWrap *madeCapabilities() const { return m_capabilities; }

    // Channels.
    void rebuildChannels(int count, int analogCount);
    int channelConnectState(int channel) const;
    void updateChannelStates(int channel, bool keepConnectState, bool loggedIn);
    void queryChannelLiveParam(bool readFromDevice);
    // Around the device's own settings page: the names the device holds as the page opens, and
    // afterwards only the channels renamed on the device meanwhile take the device's name. A name the
    // person did not change keeps what the client showed from the first paint on.
    void rememberDeviceChannelNames();
    void readChannelNamesChangedOnDevice();
    DevUserRights userRights() const { return userRightsOf(loginInfo); }

    bool sendFaceParamJson(const char *data, int length);
    void queryPushSubscribe();
    // Sends the subscription; false when there is no device to send it to.
    bool setPushSubscribe(const QJsonObject &subscription);
    // Switches the device's USB (mobile device) function on or off ("setMobileDevInfo"); the answer
    // of this request comes as SetUsbJsonData. A switch still waiting for its answer is ended: its
    // answer, should it come late, is dropped. The request's number, 0 when nothing was sent.
    uint32_t switchMobileDev(bool on);
    static void UsbQueryCallBack(const char *answer, int32_t length, void *user);
    static void UsbSetCallBack(uint32_t request, const char *answer, int32_t length, void *user);
    // Sends a JSON message over the asynchronous channel (sets when set is true); the answer comes
    // back through the callbacks above as a posted event. The request's number, 0 when nothing was
    // sent.
    uint32_t sendAsyncJson(const QJsonObject &message, bool set);

    // Upgrade.
    void checkUpgradeOnLogin();
    void startFtpUpgrade();
    bool runPendingUpgrade();
    void postUpgradeCommand(bool ftp);
    void showHttpUpgradePrompt(QJsonObject info);

public slots:
    void queryDevStatusReq();
    void queryDevInfo(bool &changed);
    void updateDevLoginStatus(QJsonObject obj);
    void updateGroupParamReq(QJsonObject obj);
    void recHttpResp(int index, QJsonObject obj);
    void addChAlaram(qulonglong ChNo, int msg, int state, DateTime AlarmTime);
    void addHddAlarm(QJsonObject Data);
    // A disk state without details (types above 1 are faults): an urgent alarm and a log row.
    void showHddNotice(int type);
    // The waiting dialog of the upgrade query, closed by its answer or after 30 s.
    void startWaitForDialg();
    void stopWaitForDialg();
    void recvFtpUpgradeInfo(QJsonObject info);

signals:
    void sendConnectStatus(int status, bool secondLogin, int type);
    void webConnectstatus(int status);
    void DevLogout(qulonglong id, int channel);
    void devLoginCancel(void *device);
    void setRelayModeStream(bool bRelayMode);
    void updateChannelNumAndDevType(DeviceIteminfo *item, bool update);
    void supportFaceAlarm();
    void openPreviewForDevLogin(int chNo);
    void AlarmRptSgl(quint16 code, const char *data, int length);
    void sendHttpObjsig(int index, QJsonObject obj);
    void updateFloodLightBtnStatus(QJsonObject obj);
    void updateProcessBar(QJsonObject obj);
    void FtpUpgradeData(QJsonObject obj);
    void upgradeByDevLogin(QJsonObject obj);
    void ParseUsbJsonData(bool bStatus);
    // The answer of the USB switch (switchMobileDev) that waited: whether the device did it, and
    // the state that switch asked for.
    void SetUsbJsonData(bool bSuccess, bool switchedOn);
    // A face reply with the top-level "status" "fail", whole.
    void AttendanceSearchFail(const QJsonObject &reply);
    void faceLinkStatus(QJsonObject obj);
    // Replies of the face parameter session, by their kind: the device's web page takes what no
    // other reader does; the picture search its "PicPlayBack" replies (the event lives during the
    // call only).
    void faceWebParam(QEvent *event);
    void facePictureReply(QEvent *event);
    // The device's face groups are to be read again (the face session came up on a device that
    // reports face alarms, or the device says they changed).
    void faceGroupsOutdated(DeviceIteminfo *item);
    // For the tree, the device list and the alarm panel, which follow the item through these.
    void channelStatesChanged(DeviceIteminfo *item, int channel, bool loggedIn);
    void channelNamesChanged(DeviceIteminfo *item);
    void channelAlarm(DeviceIteminfo *item, qulonglong channel, int type, int state, DateTime time);
    void hddAlarmText(DeviceIteminfo *item, QString time, QString text);
    // A JSON alarm of the device itself (the connection was lost while logged in).
    void deviceJsonAlarm(DeviceIteminfo *item, QByteArray text);
    // The device reported a P2P identifier that the configured device holderName already has.
    void p2pIdClash(DeviceIteminfo *item, QString holderName);

protected:
    // The SDK's callback threads post the device's login states, alarms and parameter answers.
    void customEvent(QEvent *event) override;

private:
    void handleStatus(const QByteArray &text);
    void handleSuccess();
    void handleFailure(const QString &status);
    // request: the relay number the answer carries; the channel page's use is the one its own
    // query was sent for (channelNameUse for an answer of no known query).
    void handleParamAnswer(int page, const QByteArray &text, quint64 request = 0);
    QHash<quint64, ChannelNameUse> m_channelPageUses;
    void handleFaceReply(QEvent *event, const QByteArray &text);
    void queryChannelParamPage(ChannelNameUse use);
    void readChannelNames(bool onlyChanged);
    void writeChannelNames();
    void lockTick();
    void scheduleReconnect();
    void reconnect();
    void cancelReconnect();
    void sendStatusQuery();
    int newChannelStreamType(int channel) const;
    void showUpgradePrompt(bool ftpAnswer, const QJsonObject &info);
    void reportFtpUpgradeData(const QJsonObject &reply);
    void reportP2pClash(const QString &holderName);

    kxDev *m_device = nullptr;
    httpObj *m_webApi = nullptr;
    KXDevParamWrap *m_capabilities = nullptr;
    bool m_connectWanted = false;
    QList<QPair<QPointer<QObject>, std::function<void(KXDevParamWrap *)>>> m_capabilityLinks;
    QTimer *m_statusTimer = nullptr;
    QTimer *m_lockTimer = nullptr;
    QTimer *m_waitTimer = nullptr;
    QTimer *m_reconnectTimer = nullptr;  // off the GUI thread only, where the pacer does not serve
    bool m_connectionLost = false;
    // Retries of a lost connection made since the device last answered; each waits twice the one
    // before, up to a minute.
    int m_reconnectTries = 0;
    bool m_reconnecting = false;
    bool m_waiting = false;  // the waiting dialog is shown
    // Asynchronous JSON requests still running, stopped at logout.
    QList<uint32_t> m_asyncRequests;
    // The subscription set whose answer decides pendingPushSubscription (0: none waits).
    uint32_t m_pushSubscribeRequest = 0;
    // The USB switch whose answer is awaited (0: none waits) and the state it asked for.
    uint32_t m_mobileDevRequest = 0;
    bool m_mobileDevRequestOn = false;
};

// The signals every device item gives for the tree and the alarm panel, from one object: a follower
// of thousands of items connects once and picks the items it follows by the item argument, instead
// of making connections of its own to each item. Each is given after the item's own signal of the
// same name. GUI thread.
class DeviceItemSignals : public QObject {
    Q_OBJECT
public:
    static DeviceItemSignals *instance();

signals:
    void channelStatesChanged(DeviceIteminfo *item, int channel, bool loggedIn);
    void channelNamesChanged(DeviceIteminfo *item);
    void channelAlarm(DeviceIteminfo *item, qulonglong channel, int type, int state, DateTime time);
    void deviceJsonAlarm(DeviceIteminfo *item, QByteArray text);
    // The item made its capability record (see DeviceIteminfo::CreateConnection()).
    void capabilitiesMade(DeviceIteminfo *item, KXDevParamWrap *capabilities);
    // The item is being destroyed (its own members are still there).
    void itemDestroyed(DeviceIteminfo *item);
    // The item's streamPasswordRefused changed (one signal for every item: a site's roster listens
    // to it once instead of to each of its thousands of items).
    void streamStatusChanged(DeviceIteminfo *item);
};

// The name a channel gets before the device names it: analogue channels (numbers below analogCount)
// text 1161, the others text 1162, each followed by its 1-based number within its kind.
QString defaultChannelName(int number, int analogCount);

// Orders of the device list by a column (2 to 6).
int &deviceSortColumn();
bool deviceItemLessThan(const DeviceIteminfo *a, const DeviceIteminfo *b);
bool deviceItemGreaterThan(const DeviceIteminfo *a, const DeviceIteminfo *b);
bool compareIpAddresses(const QString &a, const QString &b, bool ascending, int depth = 0);
