// The remote playback page's form: its widgets (the left side with the channel tree or the
// device-login boxes, the calendar and the search buttons; the right side with the pane grid, the
// control bar and the time line), its panes and the modes the page's parts share (synchronous,
// smart search, device login). `setupUi` builds the fixed layout; the page creates the rest and
// fills the pointers in. The page holds the form by value; its parts (the searches, the play
// control) are handed a reference. The widgets belong to the page's widget tree (the page deletes
// those without a parent). GUI thread only.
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

    // ---- widgets --------------------------------------------------------------------------------
    QWidget *page = nullptr;
    QFrame *layoutLeft = nullptr;
    QRadioButton *radioVideo = nullptr;
    QRadioButton *radioImage = nullptr;
    QStackedWidget *treeStack = nullptr;
    QLineEdit *filterChannel = nullptr;
    QFrame *leftFrame = nullptr;
    QLabel *searchConfigLabel = nullptr;
    QPushButton *btnSearchConfig = nullptr;
    QPushButton *btnSearch = nullptr;
    QStackedWidget *showStack = nullptr;
    QStackedWidget *videosStack = nullptr;
    QFrame *controlBarFrame = nullptr;
    Widget_Playback_Fisheye *fisheye = nullptr;
    Widget_Playback_Pictures *pictures = nullptr;
    KxVolumeWidget *volume = nullptr;
    QToolButton *smartToolButton = nullptr;
    QToolButton *clearToolButton = nullptr;
    QAction *filterAction = nullptr;
    KxTreeView *tree = nullptr;
    kxTreeModelProxy *proxy = nullptr;
    KxCalendar *calendar = nullptr;
    Widget_Playback_Videos *grid = nullptr;
    Widget_Playback_TimeCtrl *timeLine = nullptr;
    Widget_Playback_Controlbar *controlBar = nullptr;
    KXVideoScreenLayoutMenu *layoutMenu = nullptr;
    QTimer *searchTimer = nullptr;
    QTimer *syncTimer = nullptr;
    Widget_Playback_SearchConfig *option = nullptr;
    Widget_Playback_PlayControl *speedBar = nullptr;

private:
    SSToolButton *controlButton(const char *name, Text::Id tip, const char *sprite);
};
