#pragma once

#include "app/text_ids.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_pane.h"
#include "tree/kx_item_data.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

class SSToolButton;
class alarm_modelitem;

// The hover bar of a pop-up live pane: snapshot, record and digital zoom.
class KXVideoControlBar : public QFrame {
    Q_OBJECT
public:
    explicit KXVideoControlBar(PreviewVideo *livePane, QWidget *parent = nullptr);
    ~KXVideoControlBar() override;

    void refreshButtons();
    SSToolButton *snapshotButton() const { return m_snapshot; }
    SSToolButton *recordButton() const { return m_record; }
    SSToolButton *zoomButton() const { return m_zoom; }

public slots:
    void doStartCapture();
    void doStartOrStopRecord();
    void doSwitchMagnifierMode();
    void doOpenOrCloseSound();

private:
    void refreshRecordSprite();

    QPointer<PreviewVideo> m_livePane;
    SSToolButton *m_snapshot;
    SSToolButton *m_record;
    SSToolButton *m_zoom;
};

// One live pane that plays a channel's sub stream, with its hover bar: a pane of the alarm video
// screen, or a stand-alone camera window of fixed size (the e-map's).
class KXPreviewVideoForEmap : public QFrame {
    Q_OBJECT
public:
    KXPreviewVideoForEmap(kxChannelData *channel, QWidget *parent, bool smallFixed, bool alarmMode);
    ~KXPreviewVideoForEmap() override;

    void setChannel(kxChannelData *channel);
    void clearChannel();
    void setAlarmToolTip(const alarm_modelitem *alarm);
    // The alarm kind the tool tip names for an alarm type (Text::NoText: none).
    static Text::Id alarmKindText(int alarmType);
    kxChannelData *channel() const { return m_channel; }
    // The id of the channel the pane plays (0: none); kept while the channel's item goes away, so
    // the pane still knows which stream to stop.
    quint64 channelId() const { return m_channelId; }
    PreviewVideo *livePane() const { return m_livePane; }
    KXVideoControlBar *controlBar() const { return m_controlBar; }
    bool isBusy() const { return m_channelId != 0; }

public slots:
    void closeChannel(kxChannelData *channel);
    void closeChannelId(quint64 channelId);

protected:
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBar();
    void watchChannel(kxChannelData *channel);
    void startStream();

    QPointer<PreviewVideo> m_livePane;
    QPointer<kxChannelData> m_channel;
    quint64 m_channelId = 0;
    // The stream waits for the pane's first showing: its window is then the one of its final
    // parent, which the player draws into.
    bool m_streamPending = false;
    QLabel *m_titleLabel;
    KXVideoControlBar *m_controlBar = nullptr;
    bool m_destroyed = false;
    bool m_alarmMode;
    bool m_smallFixed;
};
