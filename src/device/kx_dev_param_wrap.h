// The capability object of one device: it keeps the login result of the last login, answers what
// the device can do, keeps one status record per channel and turns the device's pushed messages
// into signals. Lives on the GUI thread with its device item.
#pragma once

#include "base/device_kind.h"
#include "device/dev_push_decoder.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>

Q_DECLARE_METATYPE(DateTime)

// A vendor alarm in progress on one channel.
struct VendorAlarmEntry {
    int code = 0;
    int state = 0;
    QDateTime alarmTime;
    QDateTime lastSeen;
};

class KXDevParamWrap : public QObject, private DevPushListener {
    Q_OBJECT
public:
    explicit KXDevParamWrap(QObject *parent = nullptr);
    ~KXDevParamWrap() override;

    void init(DeviceType deviceType, const QJsonObject &loginResult, DeviceKind deviceKind);

    // ---- device-wide queries ------------------------------------------------------------------------
    int uiType() const { return m_uiType; }
    const QString &productName() const { return m_productName; }
    const QJsonObject &loginResult() const { return m_loginResult; }
    DeviceType deviceType() const { return m_push.deviceType; }
    bool isIPC() const { return m_push.deviceType == DeviceType::Ipc; }
    bool controlBitBit2() const;
    bool controlBitBit28() const;
    bool supportsHttpUpgrade() const;
    bool supportsFtpUpgrade() const;
    bool controlBit2Bit1() const;
    bool controlBit2Bit7() const;
    bool pageControl2Bit3() const;
    bool pageControl2Flag() const;
    bool controlBitArrayBit6() const { return firstControlWordBit(6); }
    bool controlBitArrayBit7() const { return firstControlWordBit(7); }
    bool controlBitArrayBit11() const { return firstControlWordBit(11); }
    bool controlBitArrayBit23() const { return bitOf(4, 23); }
    bool controlBitArrayBit41() const { return bitOf(4, 41); }
    bool controlBitArrayBit139() const { return bitOf(4, 139); }
    bool userSetRightBit9() const;
    bool remoteLogSearchAllowed() const;
    bool dualtalkShowTag() const;
    bool isPtzShown() const;
    int supportsAutoFocus() const;
    bool anyChannelHasAlarmIn() const;
    bool modelFlag() const { return m_push.modelFlag; }
    bool modelFlag2() const { return m_modelFlag2; }
    // The live view marks a device once it has shown a 4K picture of it.
    void setModelFlag2(bool on) { m_modelFlag2 = on; }
    bool modelFlag3() const { return m_modelFlag3; }
    bool modelFlag4() const { return m_modelFlag4; }
    // Record-type choices of a device-login search: alarm inputs present (1 to 16), and two model
    // classes with fewer types.
    bool hasAlarmInputs() const { return m_hasAlarmInputs; }
    bool modelFlag5() const { return m_modelFlag5; }
    bool modelFlag6() const { return m_modelFlag6; }
    void setModelFlag5(bool on) { m_modelFlag5 = on; }
    void setModelFlag6(bool on) { m_modelFlag6 = on; }
    int modelType() const;
    bool previewChannelCount(int *count) const;
    bool bitOf(int kind, int bit) const;
    bool searchModeFlag() const { return m_searchModeFlag; }

    // ---- per-channel queries -------------------------------------------------------------------------
    int channelCount() const { return int(m_push.channels.size()); }
    const ChannelStatusRecord *channelRecord(int ch) const;
    int channelOnlineState(int ch) const;
    int channelStatus(int ch) const;
    bool channelHasState(int ch, int code) const;
    bool isWirelessChannel(int ch) const;
    bool channelHasAlarmIn(int ch) const;
    bool channelAlarmBit16(int ch) const;
    bool isDigitalChannel(int ch) const;
    bool channelAutoConnect(int ch) const;
    bool channelSupportsTalk(int ch) const;
    QString talkModeName(int ch, int *mode) const;
    bool isFishEyeChannel(int ch) const;
    bool channelPtzAllowed(int ch) const;
    bool channelPtzShown(int ch) const;
    bool channelStateFlag(int ch) const;
    bool channelFlagBit1(int ch) const;
    bool pageControl2ChannelBit26(int ch) const;
    bool pageControl2ChannelBit27(int ch) const;
    bool channelIsKind31(int ch) const;

    // ---- pushed messages -----------------------------------------------------------------------------
    void inputStrcut(int code, const char *data, int length);
    void inputChannelStatus(const char *jsonText);
    void inputVendorAlarm(const QString &name, const char *jsonText);
    void expireVendorAlarms();

    // Reads of the login result: a missing key or a value of another kind reads as 0.
    int loginInt(const char *key) const;
    quint32 loginWord(const char *key) const;

signals:
    void updateChState(int chNo, int type);
    void updateChAlaram(qulonglong chNo, int type, int state, DateTime AlarmTime);
    void updatePreviewAlarmPic(qulonglong chNo, int type, int state, DateTime AlarmTime);
    void updateFloodLight(QJsonObject val);
    void updatePTZIpcStat(QJsonObject val);
    void updateLoginForbidIP(QJsonObject val);
    void updateFishEyeIpcStatus(QJsonObject val);
    void updateDevLastRecord(QJsonObject val);
    void updateHddStatus(QJsonObject val);
    void updateClientAutoLogoutTime(QJsonObject val);
    void httpUgradeInfo(QJsonObject &val);
    void updateHddAlarm(int type, int state, DateTime AlarmTime);
    void updateJsonAlarmData(char *pbuf, int size);
    void videoLossReq(bool bLost, int chNo);
    void updateUpgradeStatus(QJsonObject val);
    void FtpNewVersFlagSig(quint8 b);
    void queryDevStatus();
    void hddAlaramSig(int);
    void GroupParamChanged(QJsonObject val);
    void updateHeatMap();

private:
    bool firstControlWordBit(int bit) const;
    bool digital(int ch) const;
    void emitVendorAlarm(int channel, const VendorAlarmEntry &entry);
    void inputAlarmStates(const QJsonArray &channels);

    // DevPushListener
    void channelStateChanged(int channel, int type) override;
    void channelAlarm(uint64_t channel, int type, int state, const DateTime &time, bool preview) override;
    void recordJson(int code, const Json::Value &value) override;
    void hddAlarm(int type, int state, const DateTime &time) override;
    void jsonAlarm(const char *data, int length) override;
    void videoLoss(bool lost, int channel) override;
    void queryDeviceStatus() override;
    void hddSignal(int state) override;

    DeviceKind m_deviceKind = DeviceKind::Own;
    int m_uiType = 3;
    QString m_productName;
    QJsonObject m_loginResult;
    DevPushState m_push;
    bool m_modelFlag2 = false;
    bool m_modelFlag3 = false;
    bool m_modelFlag4 = false;
    bool m_hasAlarmInputs = true;
    bool m_modelFlag5 = false;
    bool m_modelFlag6 = false;
    bool m_pirBitModel = false;
    bool m_searchModeFlag = true;
    QMap<int, VendorAlarmEntry> m_vendorAlarms;
    // The alarm states a device reports whole ("KXSDKAlarmStatus"): channel -> alarm code -> 0 or 1.
    QHash<int, QHash<int, int>> m_alarmStates;
    QTimer m_vendorAlarmTimer;
};
