/*
 * Builds the widget tree of the playback page in code and answers small questions about its panes
 * and record rows. setupUi has to run first: it creates the control bar that the button lookup
 * searches, and fills that bar from a constant table whose names double as lookup keys. The pane
 * queries scan the list of panes by window index, and the record query asks the time line; setupUi
 * creates neither the panes nor the time line, so they must be in place before those queries are
 * used.
 */
#include "playback/playback_page_form.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback_video.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/ss_tool_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One entry of the control bar. A null name makes it a stretch, and its tip and sprite are then
// never read.
struct ButtonRow {
    // Becomes the button's object name, the key by which button() finds it again; renaming it here
    // means renaming it at the callers too.
    const char *name;
    Text::Id tip;
    // Relative picture name that setSprite turns into a full path with pngResourcePath.
    const char *sprite;
};

// The control bar under the grid, left to right; null names are the spacers.
constexpr ButtonRow kControlButtons[] = {
    {"m_pBtnDownload", Text::Download_73, "playback/Download"},
    {"m_pBtnClipVideo", Text::Clip, "playback/Cut"},
    {"m_pBtnPlay", Text::Play, "playback/Play"},
    {"m_pBtnStop", Text::Stop_269, "playback/Stop"},
    {"m_pBtnPlayControl", Text::PlaybackSpeed, "playback/faster_nor"},
    {"m_pBtnReverse", Text::Reverse, "playback/Backward"},
    {"m_pBtnSlower", Text::Slower_1131, "playback/slower"},
    {"m_pBtnFaster", Text::Faster_1130, "playback/Forward"},
    {"m_pBtnPlaySingle", Text::SingleFrame_1057, "playback/Single"},
    {"m_pBtnSound", Text::Sound_256, "playback/Mute"},
    {nullptr, Text::NoText, nullptr},
    {"m_pBtnSmartSearch", Text::SmartSearch, "faceID/attendance_detail"},
    {"m_pBtnPlayAll", Text::OpenAll, "preview/PlayAll"},
    {"m_pBtnStopAll", Text::StopAll, "preview/StopAll"},
    {"m_pBtnFisheye", Text::Fisheye, "fisheye/Fisheye"},
    {nullptr, Text::NoText, nullptr},
    {"m_pBtnLayoutMenu", Text::Layout_119, "playback/layoutMenu"},
    {"m_pBtnFullScreen", Text::FullScreen, "playback/Full"},
};

}  // namespace

// Meant to run once per page: it installs the page's top-level layout and creates new child
// widgets on each call. Captions of the radio buttons, labels and search buttons are not set here;
// of the texts, only the control bar's tooltips are.
void PlaybackPageForm::setupUi(QFrame *page)
{
    m_page = page;
    page->resize(1246, 572);
    auto *main = new QHBoxLayout(page);
    main->setObjectName(QStringLiteral("horizontalLayout"));
    main->setSpacing(2);
    main->setContentsMargins(3, 3, 3, 3);

    m_layoutLeft = new QFrame(page);
    m_layoutLeft->setObjectName(QStringLiteral("m_pLayoutLeft"));
    m_layoutLeft->setMinimumWidth(250);
    m_layoutLeft->setFrameShape(QFrame::StyledPanel);
    m_layoutLeft->setFrameShadow(QFrame::Raised);
    auto *left = new QVBoxLayout(m_layoutLeft);
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    left->setSpacing(3);
    left->setContentsMargins(3, 3, 3, 3);
    auto *radios = new QHBoxLayout;
    radios->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_radioVideo = new QRadioButton(m_layoutLeft);
    m_radioVideo->setObjectName(QStringLiteral("m_pRadioVideo"));
    m_radioImage = new QRadioButton(m_layoutLeft);
    m_radioImage->setObjectName(QStringLiteral("m_pRadioImage"));
    radios->addWidget(m_radioVideo);
    radios->addWidget(m_radioImage);
    left->addLayout(radios);
    m_treeStack = new QStackedWidget(m_layoutLeft);
    m_treeStack->setObjectName(QStringLiteral("m_ptreestackedwidget"));
    // Created without a parent because addWidget on the stack below reparents it, and the stack
    // then owns it.
    auto *videoBack = new QWidget;
    videoBack->setObjectName(QStringLiteral("m_pVideoBack"));
    auto *videoGrid = new QGridLayout(videoBack);
    videoGrid->setObjectName(QStringLiteral("gridLayout"));
    videoGrid->setSpacing(0);
    videoGrid->setContentsMargins(0, 0, 0, 0);
    m_filterChannel = new QLineEdit(videoBack);
    m_filterChannel->setObjectName(QStringLiteral("m_fiterChannel"));
    m_leftFrame = new QFrame(videoBack);
    m_leftFrame->setObjectName(QStringLiteral("m_pLeftFrame"));
    m_leftFrame->setMinimumSize(20, 50);
    // Left without widgets here; the layout is only the place to put them.
    auto *leftFrameLayout = new QVBoxLayout(m_leftFrame);
    leftFrameLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    leftFrameLayout->setContentsMargins(0, 0, 0, 0);
    videoGrid->addWidget(m_filterChannel, 0, 0);
    videoGrid->addWidget(m_leftFrame, 1, 0);
    m_treeStack->addWidget(videoBack);
    left->addWidget(m_treeStack, 1);
    auto *search = new QVBoxLayout;
    search->setObjectName(QStringLiteral("verticalLayout"));
    search->setSpacing(10);
    auto *config = new QHBoxLayout;
    config->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_searchConfigLabel = new QLabel(m_layoutLeft);
    m_searchConfigLabel->setObjectName(QStringLiteral("m_pSearchConfigLab"));
    m_btnSearchConfig = new QPushButton(m_layoutLeft);
    m_btnSearchConfig->setObjectName(QStringLiteral("m_pBtnSearchConfig"));
    config->addWidget(m_searchConfigLabel);
    config->addWidget(m_btnSearchConfig);
    search->addLayout(config);
    m_btnSearch = new QPushButton(m_layoutLeft);
    m_btnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    for (QPushButton *b : {m_btnSearchConfig, m_btnSearch}) {
        b->setMinimumHeight(25);
        b->setIconSize(QSize(20, 20));
    }
    search->addWidget(m_btnSearch);
    left->addLayout(search);
    // The left column and the right side share the width 1 to 4, but the column's minimum of 250
    // wins on small pages. At the initial width of 1246, about 1238 remain after margins and
    // spacing; a fifth is roughly 248, so the column gets 250 and the right side about 988.
    main->addWidget(m_layoutLeft, 1);

    m_showStack = new QStackedWidget(page);
    m_showStack->setObjectName(QStringLiteral("m_pshowstackedwidget"));
    auto *videoWidget = new QWidget;
    videoWidget->setObjectName(QStringLiteral("m_pVideoWidget"));
    auto *videoWidgetGrid = new QGridLayout(videoWidget);
    videoWidgetGrid->setObjectName(QStringLiteral("gridLayout_2"));
    videoWidgetGrid->setContentsMargins(0, 0, 0, 0);
    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("m_pLayoutRight"));
    right->setSpacing(0);
    m_videosStack = new QStackedWidget(videoWidget);
    m_videosStack->setObjectName(QStringLiteral("m_pVideosStackedWidget"));
    // The stretch gives the video stack all the height left over by the bar, which is fixed at 60.
    right->addWidget(m_videosStack, 1);
    m_controlBarFrame = new QFrame(videoWidget);
    m_controlBarFrame->setObjectName(QStringLiteral("m_pControlBar"));
    m_controlBarFrame->setFixedHeight(60);
    // A child widget does not paint its own background by default, so without this the window
    // colour set below would not show.
    m_controlBarFrame->setAutoFillBackground(true);
    // The skin's glyphs are light: the bar under the m_grid is dark like the panes' own bars.
    QPalette barPalette = m_controlBarFrame->palette();
    barPalette.setColor(QPalette::Window, QColor(0x2e, 0x31, 0x35));
    m_controlBarFrame->setPalette(barPalette);
    auto *bar = new QHBoxLayout(m_controlBarFrame);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    // Layout order is table order. The two null rows and the stretch after the loop have equal
    // weight, so they split the spare width into three equal gaps. The 16 buttons take 768 pixels
    // and the two small tool buttons 40; if the volume widget took 92, a bar 1200 wide would leave
    // 300, or 100 per gap.
    for (const ButtonRow &row : kControlButtons) {
        if (!row.name) {
            bar->addStretch(1);
            continue;
        }
        bar->addWidget(controlButton(row.name, row.tip, row.sprite));
        // The volume widget is created only when this row is met, directly to the right of the
        // sound button. Without a row of this name m_volume would not be set here. The names are
        // compared by content, since equal literals need not share an address.
        if (qstrcmp(row.name, "m_pBtnSound") == 0) {
            m_volume = new KxVolumeWidget(m_controlBarFrame);
            m_volume->setObjectName(QStringLiteral("m_volWid"));
            m_volume->setPlaybackStyle(true);
            bar->addWidget(m_volume);
        }
    }
    bar->addStretch(1);
    m_smartToolButton = new QToolButton(m_controlBarFrame);
    m_smartToolButton->setObjectName(QStringLiteral("smarttoolbtn"));
    m_clearToolButton = new QToolButton(m_controlBarFrame);
    m_clearToolButton->setObjectName(QStringLiteral("ClearToolbtn"));
    for (QToolButton *b : {m_smartToolButton, m_clearToolButton}) {
        b->setFixedSize(20, 20);
        bar->addWidget(b);
    }
    right->addWidget(m_controlBarFrame);
    videoWidgetGrid->addLayout(right, 0, 0);
    m_showStack->addWidget(videoWidget);
    main->addWidget(m_showStack, 4);
}

// Makes the button a child of the control bar, which must already exist, so that button() can find
// it. The tooltip text is looked up once, at creation.
SSToolButton *PlaybackPageForm::controlButton(const char *name, Text::Id tip, const char *sprite)
{
    auto *b = new SSToolButton(m_controlBarFrame);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(48, 48);
    b->setIconSize(QSize(48, 48));
    b->setToolTip(textById(tip));
    setSprite(b, QString::fromLatin1(sprite));
    return b;
}

void PlaybackPageForm::setSprite(SSToolButton *b, const QString &sprite)
{
    // Accepts null, so the result of button() can be passed straight in even when no button has
    // that name.
    if (b)
        b->setSpriteStyle(pngResourcePath(sprite), 3, 48, 6, 0);
}

SSToolButton *PlaybackPageForm::button(const char *objectName) const
{
    // Searches all descendants of the bar and matches both name and type, giving null when nothing
    // fits. Callers that use the result directly need a name from the table.
    return m_controlBarFrame->findChild<SSToolButton *>(QString::fromLatin1(objectName));
}

Widget_Playback_Video *PlaybackPageForm::paneOfWindow(int window) const
{
    // Matches the index each pane reports, not its position in the list, so the two may differ. If
    // two panes reported the same index, the first in the list would win.
    for (Widget_Playback_Video *pane : panes) {
        if (pane->windowIndex() == window)
            return pane;
    }
    return nullptr;
}

// Null can mean either that no pane has this window index or that the pane itself returned no
// channel; callers cannot tell the two apart.
kxChannelData *PlaybackPageForm::channelOfWindow(int window) const
{
    Widget_Playback_Video *pane = paneOfWindow(window);
    return pane ? pane->channel() : nullptr;
}

bool PlaybackPageForm::rowHasRecords(int window) const
{
    // Uses the time line without a null check, so it must be set before the first call.
    return m_timeLine->recordCount(window) > 0;
}

bool PlaybackPageForm::anyPanePlays() const
{
    // Stops at the first playing pane; an empty list gives false.
    for (const Widget_Playback_Video *pane : panes) {
        if (pane->isPlaying())
            return true;
    }
    return false;
}
