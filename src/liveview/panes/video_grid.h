// The grid of live panes: an ordered list of pane frames of which one page is laid out by the
// current layout. It pages, keeps one selected pane, decides which pane receives a channel, takes
// tree items dropped on it, enlarges one pane and restores the layout, goes full screen and back,
// stops panes, and saves and restores its state. GUI thread only.
//
// Dropped tree items (the tree's drag payload, tree_drag.h) and restored streams are named by ids,
// which a channel lookup turns into channel items: by default the records of the context's tree; a
// page with channels of its own (device-login lists, tests) sets its own (setChannelLookup).
#pragma once

#include "app/app_context.h"
#include "shell/window_status.h"
#include "tree/tree_drag.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class KXFaceAlarmReport;
class KXVideoScreenLayout;
class KXVideoScreenLayoutManager;
class KXWidgetAction;
class QMimeData;
class LiveChannel;
class PreviewVideoFrame;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class VideoControlBarManager;

class KXVideoScreen : public QWidget {
    Q_OBJECT
public:
    // Item kinds of the lookup (as the tree drags them): 1 root (every channel), 2 a group or
    // device node, 3 one channel. Returns the channels in tree order.
    using ChannelLookup = std::function<QList<LiveChannel *>(int kind, qint64 id)>;
    enum LookupKind { kRootItem = 1, kGroupItem = 2, kChannelItem = 3 };

    // The context goes on to the cells and the control bar; the default lookup reads its tree. The
    // layouts are the table the grid's layout indexes name.
    KXVideoScreen(const AppContext &context, KXVideoScreenLayoutManager &layouts, QWidget *parent = nullptr);
    ~KXVideoScreen() override;

    void setChannelLookup(ChannelLookup lookup) { m_lookup = std::move(lookup); }
    KXVideoScreenLayoutManager &layouts() const { return *m_layouts; }

    void setScreenLayout(KXVideoScreenLayout *layout);
    KXVideoScreenLayout *screenLayout() const { return m_userLayout; }
    KXVideoScreenLayout *currentLayout() const { return m_currentLayout; }
    int showScreenPage(int begin);
    void gotoScreenPage(int page);
    void updatePageInfo();
    int pageOfFrame(PreviewVideoFrame *frame) const;
    int lastOpenedIndex() const;
    int pageStart() const { return m_pageStart; }
    int setPageStreamType(int streamType);
    void saveScreenStatus(MainviewStatus &status) const;
    void restoreScreenStatus(const MainviewStatus &status);
    int openChannelInVideo(const StreamStatus &stream);
    // Pane index -> (group-channel id, stream choice) of the current layout's first panes.
    QMap<int, QPair<qint64, qint64>> getViewChannels() const;
    void openViewChannels(const QMap<LiveChannel *, int> &channels);
    void setTourRunning(bool running);
    bool hasInstantPlayback() const;
    bool isEmptyScreen() const;
    void setStatusOverlaysHidden(bool hidden);
    bool isFullScreen() const { return m_fullScreen; }
    bool isEnlarged() const { return m_currentLayout != m_userLayout; }
    void stopRestore();
    // Whether saved panes are still being brought back (a saved channel is not on line yet).
    bool isRestoring() const { return m_restoreTimer.isActive(); }

    // The face-alarm strip: floating over the right edge of the panes, or docked beside them while
    // pinned. Shown by the page's button, and in full screen by the mouse at the right edge.
    KXFaceAlarmReport *faceStrip() const { return m_faceStrip; }
    void showFaceStrip(bool show);
    void placeFaceStrip();
    // While the strip is visible, the global x of its position; else 0.
    int faceStripLeft() const;
    static constexpr int kFaceStripWidth = 256;
    static constexpr int kFaceStripTrigger = 10;

    const QList<PreviewVideoFrame *> &frames() const { return m_frames; }
    PreviewVideoFrame *selectedFrame() const { return m_selected; }
    VideoControlBarManager *controlBarManager() const { return m_bar; }
    QMenu *contextMenu() const { return m_menu; }
    // Opens the channels of a group, device or the device-login device: refused channels (offline
    // or without the live-view right) give one notice; the rest go to free panes.
    void openGroupChannels(const QList<LiveChannel *> &channels);
    // Opens what a drop of tree items names (the drop's source is checked before): a channel into
    // the visible pane at pos (grid coordinates), a group's channels, or, for the root, every channel
    // after stopping all panes.
    void openDroppedItems(int kind, const QList<qint64> &ids, const QPoint &pos);
    // What a drop does with tree items from `source` (the drop event's source): taken only when the
    // source is a registered tree view of this process and the data is the tree's payload.
    bool takeTreeDrop(const QObject *source, const QMimeData *mime, const QPoint &pos);
    // The context's tree model's channels by kind and id (the default lookup).
    QList<LiveChannel *> sharedTreeLookup(int kind, qint64 id) const;

signals:
    void curVideoStatusChanged(PreviewVideoFrame *frame);
    void updatePageInfoRequest(int page, int pageCount);
    void syncGroupTreeRequest(qint64 channelId);
    void syncChannelReq(int channelNo);
    void ChangeScreenLayoutRequest(int chCount);
    void updateStreamBtnStatusReq(bool bLayoutOne);
    void UpdataStrip(bool bIcon);
    void updateDevStalkStatus();
    void sendHideFinished();
    void updata4kStreamType();
    void stopAllPreviewClicked();
    void changeCurLayoutIndex(int index);
    void RestoreSwitchScaleScreen();

public slots:
    void setSelectedVideo(PreviewVideoFrame *vf);
    void dofullOrRestoreScreen();
    void maxmizeOrRestoreVideo(bool bIgnoreZeroChn = false);
    void stopAllPreview();
    void stopCurPreview();
    void startCapture();
    void startOrStopRecord();
    void OpenOrCloseTalk();
    void OpenFisheyeMode();
    void lightAndRGBSetting();
    void lastScreenPage();
    void nextScreenPage();
    void doSwitchVideoFrame(PreviewVideoFrame *a, PreviewVideoFrame *b);
    void openChannel(LiveChannel *ch);
    void openChannels(const QList<LiveChannel *> &chs, int widgetNum = -1, bool bSend = true);
    void syncGroupTree();
    void doPreviewStoped(PreviewVideoFrame *frame);
    void OnSwitchVideoScale(int index);
    void doRestorePreview();
    // Docks the face strip beside the panes (non-zero) or lets it float over them (0).
    void AdjustFaceLayout(int Status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Full screen, a pointer at the grid's right edge slides the face strip in.
    void slideInFaceStripAt(const QPoint &globalPos);
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    PreviewVideoFrame *createVideoFrame(bool forBuild);
    void buildMenu();
    void prepareMenu(const QPoint &pos);
    void markSelected(PreviewVideoFrame *frame, bool selected, const char *sheet = nullptr);
    bool canLiveView(const LiveChannel *channel) const;
    void chooseStreamForAccountMode(LiveChannel *channel) const;
    PreviewVideoFrame *visibleFrameAt(const QPoint &pos) const;
    int paneCount() const;
    bool acceptsDrop(const QDropEvent *event) const;
    QList<LiveChannel *> lookup(int kind, qint64 id) const;
    void openDroppedPayload(const treedrag::Payload &payload, const QPoint &pos);

    AppContext m_context;
    KXVideoScreenLayoutManager *m_layouts;
    QList<PreviewVideoFrame *> m_frames;
    QPointer<QStackedWidget> m_parentStack;
    QPointer<PreviewVideoFrame> m_selected;
    KXVideoScreenLayout *m_userLayout = nullptr;
    KXVideoScreenLayout *m_currentLayout = nullptr;
    KXVideoScreenLayout *m_singleLayout = nullptr;
    VideoControlBarManager *m_bar = nullptr;
    int m_pageStart = 0;
    bool m_fullScreen = false;
    QMenu *m_menu = nullptr;
    QList<KXWidgetAction *> m_actions;
    QTimer m_restoreTimer;
    MainviewStatus m_saved;
    // The rights of the user logged in when the restore began: the saved panes are his, and the
    // restore ends when another user logs in.
    QPointer<QObject> m_restoreUser;
    QTimer m_overlayTimer;
    int m_overlayCounter = 0;
    ChannelLookup m_lookup;
    QHBoxLayout *m_outer = nullptr;
    KXFaceAlarmReport *m_faceStrip = nullptr;
};
