// The small floating bar over the bottom edge of the playing pane under the mouse (snapshot, local
// recording, digital zoom, area capture). It watches the panes as their event filter, follows the
// pane on resize, hides when the mouse leaves (checked every 500 ms) and passes each click to the
// hovered pane. The bar itself is the live view's per-pane bar.
#pragma once

#include "app/text_ids.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class SSToolButton;
class Widget_Playback_Video;
class Widget_Playback_Videos;
class Widget_Video_Controlbar;

class Widget_Playback_Controlbar : public QObject {
    Q_OBJECT
public:
    explicit Widget_Playback_Controlbar(QWidget *parent);
    ~Widget_Playback_Controlbar() override;

    void setGrid(Widget_Playback_Videos *grid) { m_grid = grid; }
    void setSyncMode(bool on) { m_synchronous = on; }
    void hideHoverBar();
    void hideHoverBarIfShown();
    void setRecordState(bool recording);

    Widget_Video_Controlbar *hoverBar() const { return m_bar; }
    Widget_Playback_Video *hoveredPane() const { return m_hovered; }
    SSToolButton *snapshotButton() const { return m_snapshot; }
    SSToolButton *recordButton() const { return m_record; }
    SSToolButton *zoomButton() const { return m_zoom; }
    SSToolButton *areaCaptureButton() const { return m_capture; }
    // Place the bar over the pane; false when there is no pane or the main window keeps the place.
    bool placeHoverBar(Widget_Playback_Video *pane);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SSToolButton *makeButton(Text::Id tip, const char *sprite, bool checkable, int stateSet);
    void createButtons();
    void connectButtons();
    bool cursorInPane(const Widget_Playback_Video *pane, int left, int right, int bottom) const;
    void checkHover();
    void updateZoomButton();
    void updateForPane(Widget_Playback_Video *pane);
    void setSprite(SSToolButton *b, const char *sprite, int stateSet = 6);

    QWidget *m_parent;
    QPointer<Widget_Playback_Videos> m_grid;
    QPointer<Widget_Playback_Video> m_hovered;
    Widget_Video_Controlbar *m_bar = nullptr;
    QTimer m_check;
    bool m_busy = false;
    bool m_synchronous = false;
    bool m_playState = false;
    SSToolButton *m_snapshot = nullptr;
    SSToolButton *m_capture = nullptr;
    SSToolButton *m_sound = nullptr;
    SSToolButton *m_record = nullptr;
    SSToolButton *m_zoom = nullptr;
    SSToolButton *m_play = nullptr;
    SSToolButton *m_stop = nullptr;
    SSToolButton *m_single = nullptr;
    SSToolButton *m_faster = nullptr;
    SSToolButton *m_slower = nullptr;
};
