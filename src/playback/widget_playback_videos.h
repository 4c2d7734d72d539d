// The grid widget that holds the playback panes: the page lays the panes out in it by a layout of
// the layout manager. It offers the right-button menu for the current pane (play, stop, snapshot,
// record, fisheye, full screen) and can be detached from the page to fill a screen (Escape brings
// it back).
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class KXWidgetAction;
class QMenu;
class QStackedWidget;
class Widget_Playback_Video;

class Widget_Playback_Videos : public QWidget {
    Q_OBJECT
public:
    enum Entry { Play, Stop, Snapshot, Record, Fisheye, FullScreen, EntryCount };

    // The menu offers the fisheye entry only where the edition has the fisheye player.
    explicit Widget_Playback_Videos(bool fisheyeEnabled, QWidget *parent = nullptr);

    void updateMenuActions(bool playing);
    void toggleFullScreen();
    bool isFullScreen() const { return m_fullScreen; }
    void setSyncFlag(bool on) { m_sync = on; }
    void setSmartFlag(bool on) { m_smart = on; }
    void setCurrentPane(Widget_Playback_Video *pane) { m_current = pane; }
    Widget_Playback_Video *currentPane() const { return m_current; }
    QMenu *menu() const { return m_menu; }
    KXWidgetAction *action(Entry e) const { return m_actions.value(e); }
    // Fills the menu's states for the current pane as a right click does, without showing it.
    void prepareMenu();

signals:
    void exitFullscreen();
    void openFisheyeRequest();
    void openFullscreenRequest(bool on);
    void onVideoPlayStateChange(bool playing);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildMenu(bool fisheyeEnabled);
    void setRecordEntry(bool recording);

    bool m_fullScreen = false;
    bool m_sync = false;
    bool m_smart = false;
    QPointer<QStackedWidget> m_stack;
    QPointer<Widget_Playback_Video> m_current;
    QMenu *m_menu = nullptr;
    QList<KXWidgetAction *> m_actions;
};
