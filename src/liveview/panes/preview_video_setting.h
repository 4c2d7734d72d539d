// The channel settings dialog of the live view: the device's on-screen display of the channel (name,
// date and time, their formats and places), its picture colours and its light and siren, beside a
// live still picture of the channel on which the OSD labels are dragged. Requests go through the
// device's parameter pages (573 OSD of all channels, 508 colours, 715 light) and come back as
// events; every wait ends after a time-out. GUI thread only, but for the picture callback.
#pragma once

#include "app/app_context.h"
#include "widgets/widget_dialog_base.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

class DeviceIteminfo;
class KXXPComboBox;
class LiveChannel;
class PreviewPicStream;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class kxDev;

// Cuts UTF-8 text to at most maxBytes bytes without splitting a character.
QByteArray cutUtf8(const QString &text, int maxBytes);

class PreviewVideoSetting : public Widget_DialogBase {
    Q_OBJECT
public:
    static constexpr int kOsdPage = 573;
    static constexpr int kImagePage = 508;
    static constexpr int kLightPage = 715;
    static constexpr int kSendIntervalMs = 300;
    // How long the dialog waits for the device before it gives up on an answer.
    static constexpr int kAnswerTimeoutMs = 15000;

    // The edition (stream of the picture), the notices and the log of a change come from the context.
    explicit PreviewVideoSetting(const AppContext &context, QWidget *parent = nullptr);
    ~PreviewVideoSetting() override;

    // Binds the channel (its device item comes with it) and starts the requests and the live picture.
    void setChannel(LiveChannel *channel);

    QTabWidget *tabs() const { return m_tabs; }
    PreviewPicStream *picture() const { return m_picture; }
    QLabel *infoLabel() const { return m_info; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *applyButton() const { return m_apply; }
    // "Sync to the channel list": the name typed for the device's picture becomes the channel's.
    QPushButton *syncNameButton() const { return m_sync; }
    QPushButton *defaultButton() const { return m_default; }
    QSlider *brightnessSlider() const { return m_sliders[1]; }
    QSlider *colourSlider(int row) const { return m_sliders[row]; }
    QComboBox *lightControl() const;
    QSlider *lightSlider() const { return m_lightValue; }
    QGroupBox *osdGroup() const { return m_osdGroup; }
    QGroupBox *imageGroup() const { return m_imageGroup; }
    QGroupBox *lightGroup() const { return m_lightGroup; }
    bool closeAllowed() const { return m_closeAllowed; }
    quint64 liveSession() const { return m_session; }
    // The wait for answers (kAnswerTimeoutMs unless changed).
    void setAnswerTimeoutMs(int ms) { m_answerTimeoutMs = ms; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Parameter answers and live pictures, posted from the device layer's threads.
    void customEvent(QEvent *event) override;

private:
    void setupForm();
    void buildLightTab();
    void connectLightControls();
    void applyCapabilities();
    void queryLightParams();
    void queryOsdParams();
    void queryImageParams();
    void onGetAnswer(int page, const QByteArray &text);
    void onSetAnswer(int page, int result);
    void finishFirstLoad();
    void showImageParams();
    void showLightParams();
    void buildImageParams(int key);
    void buildLightParams();
    void setAllInfo();
    void setLiveInfo();
    void collectOsd();
    void modifyChannelName(const QString &name);
    void startLivePicture();
    void refreshLivePicture();
    void onRelayTimeLimit();
    void onAnswerTimeout();
    void setCloseAllowed(bool allowed);
    void showInfo(const QString &text, bool problem = false);
    void armWatchdog();
    kxDev *device() const;

    AppContext m_context;
    QPointer<LiveChannel> m_channel;
    QPointer<DeviceIteminfo> m_item;
    bool m_ipc = false;
    bool m_closeAllowed = true;
    int m_answerTimeoutMs = kAnswerTimeoutMs;

    // Image record: Chroma, Brightness, contrast, saturation.
    int m_image[4] = {0, 0, 0, 0};
    bool m_imageValid = false;
    QJsonObject m_light;
    int m_operBtn = 0;
    // The channel's OSD values; positions in picture pixels.
    QJsonArray m_osdArray;
    QJsonObject m_osdObject;
    QPoint m_namePos;
    QPoint m_timePos;
    QByteArray m_osdName;
    int m_nameFlag = 0;
    int m_previewTimeFlag = 0;
    int m_recTimeFlag = 0;
    int m_newNameFlag = 0;
    int m_timeMode = 0;
    int m_dateMode = 0;

    // Requests out (the relay's numbers): only their answers count; a time-out ends them all, so a
    // late answer never counts against a later Apply nor overwrites what the person edited.
    QSet<quint64> m_awaited;
    void await(quint64 request);

    QString m_pendingImage;
    QString m_pendingLight;
    int m_setsInFlight = 0;
    QString m_lastNameSent;
    bool m_osdSetAnswered = true;
    bool m_lightLoaded = true;
    bool m_imageLoaded = true;
    bool m_osdLoaded = true;
    bool m_firstLoadDone = false;
    bool m_allSetsOk = true;
    bool m_allLoadsOk = true;
    bool m_defaultsPending = false;

    QTimer *m_sendTimer;
    QTimer *m_watchdog;
    QTimer *m_refreshTimer;
    QTimer *m_relayTimer;
    quint64 m_session = 0;
    QImage m_lastPicture;
    QDateTime m_lastPictureTime;

    QTabWidget *m_tabs;
    PreviewPicStream *m_picture;
    QLabel *m_info;
    QGroupBox *m_osdGroup;
    QGroupBox *m_imageGroup;
    QGroupBox *m_lightGroup;
    QWidget *m_lightTab;
    QLineEdit *m_nameEdit;
    QPushButton *m_sync;
    KXXPComboBox *m_dateFormat;
    KXXPComboBox *m_timeFormat;
    QLabel *m_dateLabel;
    QLabel *m_timeLabel;
    QCheckBox *m_showName;
    QCheckBox *m_showTime;
    QPushButton *m_apply;
    QLineEdit *m_localName;
    QSlider *m_sliders[4];
    QSpinBox *m_spins[4];
    QPushButton *m_default;
    KXXPComboBox *m_lightControl;
    QSlider *m_lightValue;
    QLabel *m_lightValueLabel;
    KXXPComboBox *m_lightLevel;
    KXXPComboBox *m_lightMode;
    KXXPComboBox *m_strobe;
    KXXPComboBox *m_sirenControl;
    QSlider *m_sirenValue;
    QLabel *m_sirenValueLabel;
    QList<QWidget *> m_ipcOnlyRows;
    QList<QWidget *> m_otherOnlyRows;
};
