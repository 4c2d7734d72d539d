// The one-channel player: one large playback pane with its own control bar, a one-row time line and
// the fisheye mode selector beside it. Embedded (mode 0) it stands in the playback page's grid place
// and takes over the current pane's channel, records and play position until its fisheye button
// hands back; full-screen (mode 1) it searches a channel's recordings of a span by itself and plays
// them (the face pages show a snapshot's recording this way). GUI thread only.
#pragma once

#include "app/app_context.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "widgets/widget_dialog_base.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

class KXFisheyeModeWidget;
class KxVolumeWidget;
class QFrame;
class QTimer;
class SSToolButton;
class Widget_Playback_Video;
class kxChannelData;
class KxIndexObject;

class Widget_Playback_Fisheye : public Widget_DialogBase {
    Q_OBJECT
public:
    enum Mode { Embedded = 0, FullScreen = 1 };

    // The context goes to the window's pane (notices, log, tree).
    Widget_Playback_Fisheye(const AppContext &context, QWidget *parent, int mode);
    ~Widget_Playback_Fisheye() override;

    // Full screen: searches the channel's recordings of the span (at least 10 s) and plays them;
    // getRecSuccess tells whether anything was found. A window without a parent (to be framed in a
    // dialog on getRecSuccess) plays once it is shown there: the native windows its player draws
    // into would go away with the move.
    void playChannelRecord(kxChannelData *channel, int windowIndex, const QDateTime &begin,
                           const QDateTime &end);
    // Full screen: a search that finds nothing only answers getRecSuccess(false), without a notice
    // (for callers that then discard the window unseen).
    void setQuietSearch(bool quiet) { m_quietSearch = quiet; }
    // A time of day in milliseconds; -1 (invalid) does nothing. Before the window plays, where it
    // starts.
    void seekTo(int timeOfDay);
    void hideSidePanel();
    // Embedded: the page's pane hands over.
    void setChannel(kxChannelData *channel, int windowIndex);
    void setRecordSegments(const Widget_Playback_TimeCtrl::Row &row);
    void startPanePlayback(const QString &begin, const QString &end, const QString &streamType,
                           quint64 recordType);
    // Where the window's pointer stood when it handed back (invalid before).
    QTime resumeTime() const { return m_resumeTime; }
    int fisheyeMode() const { return m_fisheyeMode; }

    static QColor recordTypeColor(qint64 type);
    // Cuts a found record to the span; false when it is dropped.
    static bool clipSegmentToSpan(QDateTime &begin, QDateTime &end, const QDateTime &spanBegin,
                                  const QDateTime &spanEnd);

    Widget_Playback_Video *pane() const { return m_pane; }
    Widget_Playback_TimeCtrl *timeLine() const { return m_timeLine; }
    KXFisheyeModeWidget *modeWidget() const { return m_modeWidget; }
    SSToolButton *button(const char *name) const;
    bool isSideVisible() const;
    int pendingSearches() const { return m_pending.size(); }
    // Ends a search the device never finishes: "nothing found" after 90 s.
    QTimer *searchTimer() const { return m_searchTimer; }

signals:
    void restoreRequest();
    void getRecSuccess(bool found);
    void openOrCloseSoundSig();

public slots:
    void setVolumeResp(int volume);
    void setSoundResp(bool open);
    void openFisheye();
    void StopWaitForDialg();
    void searchTimeOut();
    void playOrPause();

protected:
    // The day search answers, posted by the device layer's search thread.
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct SearchContext {
        int windowIndex;
        // The channel is one of our own cameras, whose record types have bits of their own.
        bool ownCamera = false;
    };
    // Plays what was found, now or once the window is shown in its own.
    void playFound();
    void showSpeedIcon(int code);
    void setPlayButtonState(bool playing);
    void toggleRecord();
    void closeFisheye();
    void stopClicked();
    void soundClicked();

    int m_mode;
    KxIndexObject *m_holder;
    Widget_Playback_Video *m_pane;
    Widget_Playback_TimeCtrl *m_timeLine;
    KXFisheyeModeWidget *m_modeWidget;
    QWidget *m_side;
    QFrame *m_controlBar;
    KxVolumeWidget *m_volume;
    QTimer *m_searchTimer;
    QList<SearchContext *> m_pending;
    int m_finishedSearches = 0;
    QDateTime m_spanBegin;
    QDateTime m_spanEnd;
    QPointer<kxChannelData> m_channel;
    int m_fisheyeMode = 0;
    QTime m_resumeTime;
    bool m_volumeShown = false;
    bool m_quietSearch = false;
    bool m_playPending = false;  // found, played once shown
    int m_pendingSeek = -1;      // where that play starts (a time of day in ms)
};
