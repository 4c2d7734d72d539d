#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class KXWidgetAction;
class QMenu;
class QStackedWidget;

// The grid that holds the local playback panes, one page of the page's video stack. A right click on
// a pane offers play, stop, snapshot, recording, the fisheye window and full screen for the current pane;
// full screen takes the grid out of the stack into a frameless window over the screen that showed it, and
// Escape (or the menu) brings it back. The page lays the panes out in it.
class Widget_LocalPlayback_Videos : public QWidget {
    Q_OBJECT
public:
    enum Entry { Play, Stop, Snapshot, Record, Fisheye, FullScreen, EntryCount };

    // The fisheye entry shows where the edition has the fisheye view.
    explicit Widget_LocalPlayback_Videos(bool fisheyeEnabled, QWidget *parent = nullptr);

    bool isFullScreen() const { return m_fullScreen; }
    void toggleFullScreen();
    QMenu *menu() const { return m_menu; }
    KXWidgetAction *action(Entry entry) const { return m_actions.value(entry); }
    // The states of the entries for the current pane: whether it has files and plays, whether the
    // page plays synchronously, whether the user may take pictures of its channel and record it, and
    // whether the pane records what it plays.
    void prepareMenu(bool hasFiles, bool playing, bool synchronous, bool mayCapture, bool mayRecord,
                     bool recording);
    // Shows the menu prepared at a global position.
    void popupMenu(const QPoint &globalPos);

signals:
    void entryChosen(int entry);
    void exitFullscreen();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_fullScreen = false;
    QPointer<QStackedWidget> m_stack;
    QMenu *m_menu = nullptr;
    QList<KXWidgetAction *> m_actions;
};
