// The small record player of a face hit: it shows the hit's picture and, on Play, searches the
// device's recordings of the hit's channel over the hit's span (at least ten seconds) and plays
// them in its own surface, with pause, resume and stop. A channel the device does not have, a span
// without recordings and a refused start are said; a logout of the device stops it.
#pragma once

#include "device/device_iteminfo.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class Widget_Video;

class KXFacePlaybackWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSpanSecs = 10;

    explicit KXFacePlaybackWidget(QWidget *parent = nullptr);
    ~KXFacePlaybackWidget() override;

    // The hit to play: its device and channel number (none: null device), its span and picture.
    void setPlaybackParam(DeviceIteminfo *device, int channel, const QDateTime &begin, const QDateTime &end,
                          const QByteArray &picture);
    bool isPlaying() const { return m_playing; }
    bool isSearching() const { return m_searching; }
    quint64 session() const { return m_session; }
    QDateTime spanBegin() const { return m_begin; }
    QDateTime spanEnd() const { return m_end; }
    QToolButton *playButton() const { return m_play; }
    QToolButton *pauseButton() const { return m_pause; }
    QToolButton *stopButton() const { return m_stop; }
    Widget_Video *videoSurface() const { return m_video; }

public slots:
    void OnPlayBtnClick();
    void OnPauseBtnClick();
    void OnStopBtnClick();
    void stopPlayBackStream(qulonglong deviceId, int channel);

protected:
    void customEvent(QEvent *event) override;

private:
    void startPlayback();
    void updateButtons();

    QPointer<DeviceIteminfo> m_device;
    int m_channel = -1;
    QDateTime m_begin;
    QDateTime m_end;
    QByteArray m_pictureBytes;
    quint64 m_session = 0;
    bool m_searching = false;
    bool m_recordsFound = false;
    bool m_playing = false;
    bool m_paused = false;
    QLabel *m_picture = nullptr;
    Widget_Video *m_video = nullptr;
    QToolButton *m_play = nullptr;
    QToolButton *m_pause = nullptr;
    QToolButton *m_stop = nullptr;
};
