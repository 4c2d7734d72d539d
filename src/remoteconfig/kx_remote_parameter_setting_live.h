#pragma once

// The live OSD page of the remote parameter dialog: the camera's live picture with its channel
// name and date-time texts drawn over it; the person edits the name, the date order and the clock,
// switches each text on or off and drags both on the picture.

#include "device/dev_base.h"
#include "remoteconfig/remote_param_records.h"

#include <QImage>
#include <QWidget>

#include <memory>

class DeviceIteminfo;
class KXDevParamWrap;
class Model_MsgHelper;
class OsdPicturePreview;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

class kxRemoteParameterSettingLive : public QWidget {
    Q_OBJECT
public:
    explicit kxRemoteParameterSettingLive(Model_MsgHelper &notices, QWidget *parent = nullptr);
    ~kxRemoteParameterSettingLive() override;

    // Binds the device and starts the stream of its first channel (null does nothing).
    void setDevice(DeviceIteminfo *item);
    void startStream(int channel);
    // The stream the page previews: the sub stream, unless the device's capability record says the
    // channel has none (capabilities may be null: not read yet).
    static QString streamTypeFor(const KXDevParamWrap *capabilities, int channel);
    void stopStream();
    // Takes the record (null re-applies the kept one) and shows it.
    void setLiveParam(RemoteLiveParam *param);
    // The kept record refreshed from the controls and the label positions; null before any answer.
    RemoteLiveParam *liveParam();
    SessionId session() const { return m_session; }

public slots:
    void logoutStreamstop(qulonglong id, int channel);
    void modifyDataFormat(int index);
    void modifyTimeFormat(int index);

protected:
    void customEvent(QEvent *event) override;

private:
    void showMode(QComboBox *box, int mode);
    void loadBlackPicture();
    void repaintTick();

    QLineEdit *m_pLineName;
    QComboBox *m_pComHourSys, *m_pComDateMode, *m_pComChannel;
    QCheckBox *m_pChkShowName, *m_pChkShowTime;
    OsdPicturePreview *m_pPicture;
    QLabel *m_pLabInformation;
    Model_MsgHelper &m_notices;
    SessionId m_session = 0;
    DeviceIteminfo *m_item = nullptr;
    std::unique_ptr<RemoteLiveParam> m_param;
    QTimer *m_repaintTimer;
    QImage m_lastPicture;
};
