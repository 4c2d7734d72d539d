// The remote playback page's form: its widgets (the left side with the channel tree or the
// device-login boxes, the calendar and the search buttons; the right side with the pane grid, the
// control bar and the time line), its panes and the modes the page's parts share (synchronous,
// smart search, device login). `setupUi` builds the fixed layout; the page creates the rest and
// hands them in by the setters. The widgets stay the form's own: the page holds the form by value
// and its parts (the searches, the play control) are handed a reference, and reach a widget by its
// accessor. The widgets belong to the page's widget tree (the page deletes those without a parent).
// GUI thread only.
#pragma once

#include "app/text_ids.h"

#include <QList>
#include <QVector>

class KXVideoScreenLayoutMenu;
class KxCalendar;
class KxTreeView;
class KxVolumeWidget;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QString;
class QTimer;
class QToolButton;
class QWidget;
class SSToolButton;
class Widget_Playback_Controlbar;
class Widget_Playback_Fisheye;
class Widget_Playback_Pictures;
class Widget_Playback_PlayControl;
class Widget_Playback_SearchConfig;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class Widget_Playback_Videos;
class kxChannelData;
class kxTreeModelProxy;

class PlaybackPageForm {
public:
    // The fixed widgets of the page (form "Widget_Playback", 1246 x 572) and the control bar's
    // buttons, laid out on the page.
    void setupUi(QFrame *page);

    // A control-bar button by its object name ("m_pBtnPlay", ...).
    SSToolButton *button(const char *objectName) const;
    // The three-state sprite of a control-bar button.
    static void setSprite(SSToolButton *b, const QString &sprite);
    Widget_Playback_Video *paneOfWindow(int window) const;
    kxChannelData *channelOfWindow(int window) const;
    // Whether the time line holds found records in the window's row.
    bool rowHasRecords(int window) const;
    bool anyPanePlays() const;

    // ---- modes and panes ----------------------------------------------------------------------
    int paneCount = 1;
    bool deviceLoginMode = false;
    bool syncMode = false;
    bool smartMode = false;
    int currentPaneIndex = -1;
    QList<Widget_Playback_Video *> panes;
    // Device-login mode: one channel item per channel of the login device (owned by the page), and
    // its check box.
    QList<kxChannelData *> loginChannels;
    QList<QCheckBox *> channelBoxes;

    // ---- widgets (those with a setter the page makes after setupUi) ----------------------------
    QWidget *page() const { return m_page; }
    QFrame *layoutLeft() const { return m_layoutLeft; }
    QRadioButton *radioVideo() const { return m_radioVideo; }
    QRadioButton *radioImage() const { return m_radioImage; }
    QStackedWidget *treeStack() const { return m_treeStack; }
    QLineEdit *filterChannel() const { return m_filterChannel; }
    QFrame *leftFrame() const { return m_leftFrame; }
    QLabel *searchConfigLabel() const { return m_searchConfigLabel; }
    QPushButton *btnSearchConfig() const { return m_btnSearchConfig; }
    QPushButton *btnSearch() const { return m_btnSearch; }
    QStackedWidget *showStack() const { return m_showStack; }
    QStackedWidget *videosStack() const { return m_videosStack; }
    QFrame *controlBarFrame() const { return m_controlBarFrame; }
    Widget_Playback_Fisheye *fisheye() const { return m_fisheye; }
    void setFisheye(Widget_Playback_Fisheye *fisheye) { m_fisheye = fisheye; }
    Widget_Playback_Pictures *pictures() const { return m_pictures; }
    void setPictures(Widget_Playback_Pictures *pictures) { m_pictures = pictures; }
    KxVolumeWidget *volume() const { return m_volume; }
    QToolButton *smartToolButton() const { return m_smartToolButton; }
    QToolButton *clearToolButton() const { return m_clearToolButton; }
    QAction *filterAction() const { return m_filterAction; }
    void setFilterAction(QAction *filterAction) { m_filterAction = filterAction; }
    KxTreeView *tree() const { return m_tree; }
    void setTree(KxTreeView *tree) { m_tree = tree; }
    kxTreeModelProxy *proxy() const { return m_proxy; }
    void setProxy(kxTreeModelProxy *proxy) { m_proxy = proxy; }
    KxCalendar *calendar() const { return m_calendar; }
    void setCalendar(KxCalendar *calendar) { m_calendar = calendar; }
    Widget_Playback_Videos *grid() const { return m_grid; }
    void setGrid(Widget_Playback_Videos *grid) { m_grid = grid; }
    Widget_Playback_TimeCtrl *timeLine() const { return m_timeLine; }
    void setTimeLine(Widget_Playback_TimeCtrl *timeLine) { m_timeLine = timeLine; }
    Widget_Playback_Controlbar *controlBar() const { return m_controlBar; }
    void setControlBar(Widget_Playback_Controlbar *controlBar) { m_controlBar = controlBar; }
    KXVideoScreenLayoutMenu *layoutMenu() const { return m_layoutMenu; }
    void setLayoutMenu(KXVideoScreenLayoutMenu *layoutMenu) { m_layoutMenu = layoutMenu; }
    QTimer *searchTimer() const { return m_searchTimer; }
    void setSearchTimer(QTimer *searchTimer) { m_searchTimer = searchTimer; }
    QTimer *syncTimer() const { return m_syncTimer; }
    void setSyncTimer(QTimer *syncTimer) { m_syncTimer = syncTimer; }
    Widget_Playback_SearchConfig *option() const { return m_option; }
    void setOption(Widget_Playback_SearchConfig *option) { m_option = option; }
    Widget_Playback_PlayControl *speedBar() const { return m_speedBar; }
    void setSpeedBar(Widget_Playback_PlayControl *speedBar) { m_speedBar = speedBar; }

private:
    SSToolButton *controlButton(const char *name, Text::Id tip, const char *sprite);

    QWidget *m_page = nullptr;
    QFrame *m_layoutLeft = nullptr;
    QRadioButton *m_radioVideo = nullptr;
    QRadioButton *m_radioImage = nullptr;
    QStackedWidget *m_treeStack = nullptr;
    QLineEdit *m_filterChannel = nullptr;
    QFrame *m_leftFrame = nullptr;
    QLabel *m_searchConfigLabel = nullptr;
    QPushButton *m_btnSearchConfig = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QStackedWidget *m_showStack = nullptr;
    QStackedWidget *m_videosStack = nullptr;
    QFrame *m_controlBarFrame = nullptr;
    Widget_Playback_Fisheye *m_fisheye = nullptr;
    Widget_Playback_Pictures *m_pictures = nullptr;
    KxVolumeWidget *m_volume = nullptr;
    QToolButton *m_smartToolButton = nullptr;
    QToolButton *m_clearToolButton = nullptr;
    QAction *m_filterAction = nullptr;
    KxTreeView *m_tree = nullptr;
    kxTreeModelProxy *m_proxy = nullptr;
    KxCalendar *m_calendar = nullptr;
    Widget_Playback_Videos *m_grid = nullptr;
    Widget_Playback_TimeCtrl *m_timeLine = nullptr;
    Widget_Playback_Controlbar *m_controlBar = nullptr;
    KXVideoScreenLayoutMenu *m_layoutMenu = nullptr;
    QTimer *m_searchTimer = nullptr;
    QTimer *m_syncTimer = nullptr;
    Widget_Playback_SearchConfig *m_option = nullptr;
    Widget_Playback_PlayControl *m_speedBar = nullptr;
};
