// The editable picture of one saved view inside the view editor: frames laid out like a live grid,
// each holding at most one channel of the shared tree model. Channels arrive from the editor's tree
// (the tree's id payload, taken only from this process's own tree views); a frame dragged onto
// another moves or swaps their channels (the drag names the frame by its serial and is taken only
// from a frame of the same screen). The stream shown for a frame is the channel item's own stream
// choice. GUI thread only.
#pragma once

#include "app/app_context.h"
#include "database/kx_view.h"
#include "liveview/panes/grid_layout.h"
#include "tree/kx_item_data.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QMimeData;

class KXViewFrame : public QFrame {
    Q_OBJECT
public:
    // Frames a person drags onto each other carry this format.
    static const char kMimeType[];

    explicit KXViewFrame(QWidget *parent = nullptr);

    // Binds a channel (null empties the frame) and captions the frame with its name and stream.
    void setChannel(kxChannelData *channel);
    kxChannelData *channel() const { return m_channel; }
    QLabel *caption() const { return m_caption; }
    // Unique in the process; what a frame drag names.
    quint64 serial() const { return m_serial; }
    // What a drop with `mime` from `source` does: when it is a frame drag of a frame of the same
    // screen, switchViewFrame is emitted (not for the frame itself). False for anything else.
    bool takeFrameDrop(const QObject *source, const QMimeData *mime);

signals:
    void switchViewFrame(KXViewFrame *from, KXViewFrame *to);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    QPointer<kxChannelData> m_channel;
    QPoint m_pressPos;
    quint64 m_serial = 0;
};

class KXViewScreen : public QFrame {
    Q_OBJECT
public:
    // Frames a drop of a group may fill.
    static constexpr int kMaxFrames = 128;

    // Refusals go to the context's notices; tree drops name channels of its tree.
    explicit KXViewScreen(const AppContext &context, QWidget *parent = nullptr);

    // Arranges the frames for the layout: frames beyond its pane count are hidden and keep their
    // channels.
    void setScreenLayout(KXVideoScreenLayout *layout);
    KXVideoScreenLayout *screenLayout() const { return m_layout; }
    // Binds each channel to the frame of its pane index (indexes past the frames are ignored).
    void setChannelMap(const QMap<kxChannelData *, qint64> &map);
    // The panes of the shown layout that hold a channel: pane index -> channel id and stream.
    QMap<qint64, ViewChannelInfo> channelMap() const;
    // Binds the channels into free frames (skipping those already bound, at most kMaxFrames frames),
    // then asks for a layout with ChangeScreenLayoutRequest.
    void addChannels(const QList<kxChannelData *> &channels);
    // A dropped group: its channels the user may watch (one notice names the refused ones).
    void dropGroup(kxItemData *group);
    // A dropped channel goes into the current frame, else into the first free one.
    void dropChannel(kxChannelData *channel);
    void setCurrentFrame(KXViewFrame *frame);
    KXViewFrame *currentFrame() const { return m_current; }
    const QVector<KXViewFrame *> &frames() const { return m_frames; }
    QMenu *menu() const { return m_menu; }
    // Tree items dropped at pos (screen coordinates) from `source`: taken only when the source is a
    // registered tree view of this process and the data is the tree's id payload.
    bool takeTreeDrop(const QObject *source, const QMimeData *mime, const QPoint &pos);

    QAction *unbindAction = nullptr;
    QAction *unbindAllAction = nullptr;
    QAction *mainStreamAction = nullptr;
    QAction *subStreamAction = nullptr;
    QAction *mobileStreamAction = nullptr;

signals:
    void ChangeScreenLayoutRequest(int chCount);

public slots:
    void OnUnbindClick();
    void OnUnbindAllClick();
    void OnMainStreamClick();
    void OnSubStreamClick();
    void OnMobileStreamClick();
    void doSwitchViewFrame(KXViewFrame *from, KXViewFrame *to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    KXViewFrame *makeFrame();
    void setCurrentStream(int stream);
    void prepareMenu();
    KXViewFrame *frameHolding(const kxChannelData *channel) const;

    AppContext m_context;
    QMenu *m_menu = nullptr;
    QVector<KXViewFrame *> m_frames;
    QPointer<KXViewFrame> m_current;
    QPointer<KXVideoScreenLayout> m_layout;
};
