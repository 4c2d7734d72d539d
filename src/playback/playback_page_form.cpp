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

struct ButtonRow {
    const char *name;
    Text::Id tip;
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

void PlaybackPageForm::setupUi(QFrame *page)
{
    this->page = page;
    page->resize(1246, 572);
    auto *main = new QHBoxLayout(page);
    main->setObjectName(QStringLiteral("horizontalLayout"));
    main->setSpacing(2);
    main->setContentsMargins(3, 3, 3, 3);

    layoutLeft = new QFrame(page);
    layoutLeft->setObjectName(QStringLiteral("m_pLayoutLeft"));
    layoutLeft->setMinimumWidth(250);
    layoutLeft->setFrameShape(QFrame::StyledPanel);
    layoutLeft->setFrameShadow(QFrame::Raised);
    auto *left = new QVBoxLayout(layoutLeft);
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    left->setSpacing(3);
    left->setContentsMargins(3, 3, 3, 3);
    auto *radios = new QHBoxLayout;
    radios->setObjectName(QStringLiteral("horizontalLayout_4"));
    radioVideo = new QRadioButton(layoutLeft);
    radioVideo->setObjectName(QStringLiteral("m_pRadioVideo"));
    radioImage = new QRadioButton(layoutLeft);
    radioImage->setObjectName(QStringLiteral("m_pRadioImage"));
    radios->addWidget(radioVideo);
    radios->addWidget(radioImage);
    left->addLayout(radios);
    treeStack = new QStackedWidget(layoutLeft);
    treeStack->setObjectName(QStringLiteral("m_ptreestackedwidget"));
    auto *videoBack = new QWidget;
    videoBack->setObjectName(QStringLiteral("m_pVideoBack"));
    auto *videoGrid = new QGridLayout(videoBack);
    videoGrid->setObjectName(QStringLiteral("gridLayout"));
    videoGrid->setSpacing(0);
    videoGrid->setContentsMargins(0, 0, 0, 0);
    filterChannel = new QLineEdit(videoBack);
    filterChannel->setObjectName(QStringLiteral("m_fiterChannel"));
    leftFrame = new QFrame(videoBack);
    leftFrame->setObjectName(QStringLiteral("m_pLeftFrame"));
    leftFrame->setMinimumSize(20, 50);
    auto *leftFrameLayout = new QVBoxLayout(leftFrame);
    leftFrameLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    leftFrameLayout->setContentsMargins(0, 0, 0, 0);
    videoGrid->addWidget(filterChannel, 0, 0);
    videoGrid->addWidget(leftFrame, 1, 0);
    treeStack->addWidget(videoBack);
    left->addWidget(treeStack, 1);
    auto *search = new QVBoxLayout;
    search->setObjectName(QStringLiteral("verticalLayout"));
    search->setSpacing(10);
    auto *config = new QHBoxLayout;
    config->setObjectName(QStringLiteral("horizontalLayout_3"));
    searchConfigLabel = new QLabel(layoutLeft);
    searchConfigLabel->setObjectName(QStringLiteral("m_pSearchConfigLab"));
    btnSearchConfig = new QPushButton(layoutLeft);
    btnSearchConfig->setObjectName(QStringLiteral("m_pBtnSearchConfig"));
    config->addWidget(searchConfigLabel);
    config->addWidget(btnSearchConfig);
    search->addLayout(config);
    btnSearch = new QPushButton(layoutLeft);
    btnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    for (QPushButton *b : {btnSearchConfig, btnSearch}) {
        b->setMinimumHeight(25);
        b->setIconSize(QSize(20, 20));
    }
    search->addWidget(btnSearch);
    left->addLayout(search);
    main->addWidget(layoutLeft, 1);

    showStack = new QStackedWidget(page);
    showStack->setObjectName(QStringLiteral("m_pshowstackedwidget"));
    auto *videoWidget = new QWidget;
    videoWidget->setObjectName(QStringLiteral("m_pVideoWidget"));
    auto *videoWidgetGrid = new QGridLayout(videoWidget);
    videoWidgetGrid->setObjectName(QStringLiteral("gridLayout_2"));
    videoWidgetGrid->setContentsMargins(0, 0, 0, 0);
    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("m_pLayoutRight"));
    right->setSpacing(0);
    videosStack = new QStackedWidget(videoWidget);
    videosStack->setObjectName(QStringLiteral("m_pVideosStackedWidget"));
    right->addWidget(videosStack, 1);
    controlBarFrame = new QFrame(videoWidget);
    controlBarFrame->setObjectName(QStringLiteral("m_pControlBar"));
    controlBarFrame->setFixedHeight(60);
    controlBarFrame->setAutoFillBackground(true);
    // The skin's glyphs are light: the bar under the grid is dark like the panes' own bars.
    QPalette barPalette = controlBarFrame->palette();
    barPalette.setColor(QPalette::Window, QColor(0x2e, 0x31, 0x35));
    controlBarFrame->setPalette(barPalette);
    auto *bar = new QHBoxLayout(controlBarFrame);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    for (const ButtonRow &row : kControlButtons) {
        if (!row.name) {
            bar->addStretch(1);
            continue;
        }
        bar->addWidget(controlButton(row.name, row.tip, row.sprite));
        if (qstrcmp(row.name, "m_pBtnSound") == 0) {
            volume = new KxVolumeWidget(controlBarFrame);
            volume->setObjectName(QStringLiteral("m_volWid"));
            volume->setPlaybackStyle(true);
            bar->addWidget(volume);
        }
    }
    bar->addStretch(1);
    smartToolButton = new QToolButton(controlBarFrame);
    smartToolButton->setObjectName(QStringLiteral("smarttoolbtn"));
    clearToolButton = new QToolButton(controlBarFrame);
    clearToolButton->setObjectName(QStringLiteral("ClearToolbtn"));
    for (QToolButton *b : {smartToolButton, clearToolButton}) {
        b->setFixedSize(20, 20);
        bar->addWidget(b);
    }
    right->addWidget(controlBarFrame);
    videoWidgetGrid->addLayout(right, 0, 0);
    showStack->addWidget(videoWidget);
    main->addWidget(showStack, 4);
}

SSToolButton *PlaybackPageForm::controlButton(const char *name, Text::Id tip, const char *sprite)
{
    auto *b = new SSToolButton(controlBarFrame);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(48, 48);
    b->setIconSize(QSize(48, 48));
    b->setToolTip(textById(tip));
    setSprite(b, QString::fromLatin1(sprite));
    return b;
}

void PlaybackPageForm::setSprite(SSToolButton *b, const QString &sprite)
{
    if (b)
        b->setSpriteStyle(pngResourcePath(sprite), 3, 48, 6, 0);
}

SSToolButton *PlaybackPageForm::button(const char *objectName) const
{
    return controlBarFrame->findChild<SSToolButton *>(QString::fromLatin1(objectName));
}

Widget_Playback_Video *PlaybackPageForm::paneOfWindow(int window) const
{
    for (Widget_Playback_Video *pane : panes) {
        if (pane->windowIndex() == window)
            return pane;
    }
    return nullptr;
}

kxChannelData *PlaybackPageForm::channelOfWindow(int window) const
{
    Widget_Playback_Video *pane = paneOfWindow(window);
    return pane ? pane->channel() : nullptr;
}

bool PlaybackPageForm::rowHasRecords(int window) const
{
    return timeLine->recordCount(window) > 0;
}

bool PlaybackPageForm::anyPanePlays() const
{
    for (const Widget_Playback_Video *pane : panes) {
        if (pane->isPlaying())
            return true;
    }
    return false;
}
