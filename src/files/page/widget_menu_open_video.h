// The record-file player: a list of record files of the PC (our own .rf/.lf, .mp4, .avi and the
// vendor players' files), one played at a time into the video area through the device layer's local
// play functions, with pause, stop, nine speeds, single frames, a seek slider, a snapshot, sound and
// volume, a zoom into a drawn rectangle and fisheye dewarping. The main window makes one for the
// whole run and shows it in a dialog frame.
#pragma once

#include "base/device_kind.h"
#include "device/dev_base.h"
#include "widgets/kx_fisheye_mode_widget.h"
#include "widgets/widget_dialog_base.h"

#include <QPoint>
#include <QRect>
#include <QStringList>

#include <mutex>

class KxVolumeWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QTimer;
class QToolButton;
class SSToolButton;
class Widget_Video;

class Widget_Menu_OpenVideo : public Widget_DialogBase {
    Q_OBJECT
public:
    // Control states.
    enum { Playing = 0, Stopped = 1, Paused = 2, ChangedSpeed = 3 };
    static constexpr int kNormalSpeed = 5;
    // The fisheye mode that shows the plain picture again.
    static constexpr int kFisheyeOff = 41;

    explicit Widget_Menu_OpenVideo(QWidget *parent = nullptr);
    ~Widget_Menu_OpenVideo() override;

    // Adds the file (or selects it when listed) and plays it.
    void addFiles(const QString &path);

    // The player a file needs by its first bytes: ours or a vendor's; DeviceKind::None when unreadable.
    static DeviceKind fileFamily(const QString &path);
    // "operation type" text and label of a speed index (1..9; others count as 5).
    static QString speedOperation(int index);
    static QString speedLabel(int index);
    // "hh:mm:ss" of a number of seconds, as the time label writes it (a time of day).
    static QString clockText(qint64 seconds);

    SessionId playId() const { return m_playID; }
    DeviceKind deviceKind() const { return m_deviceKind; }
    int controlState() const { return m_controlState; }
    int speedIndex() const { return m_speedIndex; }
    bool zoomMode() const { return m_zoomMode; }
    QRect zoomRect() const { return m_zoomRect; }
    QRect selection() const { return m_selection; }
    bool fisheyeOn() const { return m_fisheyeOn; }
    const QStringList &paths() const { return m_paths; }
    QString beginTime() const { return m_beginTime; }
    QString endTime() const { return m_endTime; }
    QString playedTime() const { return m_playedTime; }
    // The last JSON sent to the fisheye mouse control, and the last fisheye mode (tests).
    QByteArray lastFisheyeMouse() const { return m_lastFisheyeMouse; }
    int lastFisheyeMode() const { return m_lastFisheyeMode; }

    Widget_Video *videoArea() const { return m_video; }
    QListWidget *fileList() const { return m_list; }
    QSlider *slider() const { return m_slider; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *speedText() const { return m_speedLabel; }
    KXFisheyeModeWidget *fisheyePanel() const { return m_fisheyePanel; }
    KxVolumeWidget *volumeWidget() const { return m_volume; }
    SSToolButton *button(const QString &objectName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The playback statuses the device layer posts from its player thread.
    void customEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void videoSliderPressed() {}
    void videoSliderReleased();
    void hideListWidget();
    void itemDoubleClicked();
    void stop();
    void play();
    void pause();
    void slow();
    void fast();
    void single_step();
    void sound();
    void capture();
    void OnTimer();
    void deleteOneItem();
    void clearAllItems();
    void zoom();
    void addNewFile();
    void hideOrShowFishDlg();
    void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);

public slots:
    void closeRsp();
    void setVolumeResp(int value);
    void setSoundResp(bool bOpen);

private:
    void stepSpeed(int step);
    static void onLocalPlayDraw(void *player, void *user);
    void drawSelection();
    bool startPlayback();
    int sendPlayControl(const QString &operation);
    int applySpeed(int index);
    void setControlState(int state);
    void resetZoom();
    void setZoomCursor();
    void trackZoomMouse(QEvent *event);
    void forwardFisheyeMouse(QEvent *event);
    void applyZoom(const QRect &rect);
    void syncDrawState();
    void showTimes(qint64 played, qint64 total);
    QString acceptedDropFile(const QDropEvent *event) const;

    // Video area and panels.
    KXFisheyeModeWidget *m_fisheyePanel;
    Widget_Video *m_video;
    QListWidget *m_list;
    QSlider *m_slider;
    QLabel *m_speedLabel;
    QLabel *m_timeLabel;
    KxVolumeWidget *m_volume;
    QList<SSToolButton *> m_buttons;
    QTimer *m_timer;

    QStringList m_paths;
    DeviceKind m_deviceKind = DeviceKind::Own;
    SessionId m_playID = 0;
    QListWidgetItem *m_playingRow = nullptr;
    int m_speedIndex = kNormalSpeed;
    int m_controlState = Stopped;
    QString m_beginTime;
    QString m_endTime;
    quint64 m_fileLength = 0;
    QString m_playedTime;
    int m_sliderPosition = 0;
    bool m_listHidden = true;
    bool m_soundOn = false;
    bool m_paused = false;
    bool m_singleStepped = false;

    bool m_zoomMode = false;
    bool m_dragging = false;
    QRect m_selection;
    QRect m_zoomRect;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    bool m_fisheyeOn = false;
    QByteArray m_lastFisheyeMouse;
    int m_lastFisheyeMode = -1;

    // What the draw callback reads on the player's thread: a copy made on the GUI thread.
    struct DrawState {
        bool zoomMode = false;
        QRect selection;
        QSize area;
        SessionId playId = 0;
        DeviceKind kind = DeviceKind::Own;
    };
    mutable std::mutex m_drawMutex;
    DrawState m_draw;
};
