/*
 * Builds a page of clickable picture tiles from one table and shows a line of description while
 * the mouse is over a tile. The constructor creates the widgets, then gives them names, texts,
 * pictures and colours, then connects their signals; the later steps take tiles out of m_tiles
 * without a null check, so this order has to stay. The page id ties the parts together, as map
 * key, index into the descriptions and argument of the rights check. Rights are applied once at
 * construction and again on each user change.
 */
#include "kx_homepage.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "shell/shell_hooks.h"
#include "widgets/home_tool_button.h"
#include "widgets/kx_style_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One tile. The page id has to be unique: m_tiles.insert replaces an entry with the same key, and
// the earlier widget would stay in its row where applyRights can no longer reach it.
struct TileRow {
    // True puts the tile in the upper group, false in the lower one.
    bool operation;
    const char *objectName;
    // The ids run from 0 to 18 without gaps, in step with the 19 entries of kDescriptions.
    int pageId;
    Text::Id labelText;  // Text::NoText: the literal "AI Search"
    // Base name under home/controlPanel. initTiles also asks for the same name with "_hover"
    // added, so "01_MainView" goes with "01_MainView_hover".
    const char *picture;
};

// In layout order within each group.
const TileRow kTiles[] = {
    {true, "m_pBtnPreview", 0, Text::LiveView_647, "01_MainView"},
    {true, "m_pBtnRemotePlayBack", 1, Text::RemotePlayback_648, "02_RemotePB"},
    {true, "m_pBtnLocalPlayBack", 2, Text::LocalPlayback_649, "03_LocalPB"},
    {true, "m_pBtnLocalLog", 3, Text::Log_744, "04_Log"},
    {true, "m_pBtnFaceID", 5, Text::FaceSearch, "06_Face"},
    {true, "m_pBtnCarID", 14, Text::HumanVehicle, "15_Car"},
    {true, "m_pBtnAISearch", 15, Text::NoText, "16_AISearch"},
    {true, "m_pFaceAttendance", 16, Text::Attendance, "17_Attendance"},
    {true, "m_pBtnRepeatVisitors", 17, Text::RepeatVisitors, "18_Repeat_Visitors"},
    {false, "m_pBtnDeviceManege", 6, Text::DeviceManagement_919, "07_Device"},
    {false, "m_pBtnAlarmConfig", 7, Text::AlarmConfig, "08_AlarmConfig"},
    {false, "m_pBtnCruiseSetting", 8, Text::TourSettings, "09_Cruise"},
    {false, "m_pBtnAccountManege", 9, Text::AccountManagement, "10_Account"},
    {false, "m_pBtnLocalRecord", 10, Text::LocalRecord, "11_Record"},
    {false, "m_pBtnFileManege", 4, Text::FileManagement, "05_File"},
    {false, "m_pBtnSystemConfig", 11, Text::LocalSettings_655, "12_Config"},
    {false, "m_pBtnIntelligentSearch", 12, Text::IntelligentSearch, "13_Intelligent"},
    {false, "m_pBtnEmap", 13, Text::EMap_1236, "14_Map"},
    {false, "m_pBtnFaceConfig", 18, Text::FaceConfig, "16_AISearch"},
};

// Description text by page id.
const Text::Id kDescriptions[19] = {Text::WatchLiveVideoOfTheCameras,
                                    Text::SearchAndPlayRecordingsStoredOn,
                                    Text::PlayRecordingsStoredOnThisComputer,
                                    Text::ViewTheLogsOfThisClient,
                                    Text::BrowseSnapshotsAndRecordingsSavedOn,
                                    Text::SearchCapturedFaces,
                                    Text::AddEditAndRemoveDevices,
                                    Text::SetUpAlarmLinkage,
                                    Text::SetUpViewTours,
                                    Text::ManageTheUsersOfThisClient,
                                    Text::SetUpRecordingToThisComputer,
                                    Text::ChangeTheSettingsOfThisComputer,
                                    Text::SearchEventsByIntelligentRules,
                                    Text::PlaceCamerasOnMaps,
                                    Text::SearchCapturedPeopleAndVehicles,
                                    Text::NoText,
                                    Text::FaceAttendanceRecords,
                                    Text::FindVisitorsWhoCameMoreThan,
                                    Text::SetUpFaceLibrariesAndFace};

// Returns a frame that has no parent yet; the caller gives it an owner by adding it to a layout.
// The title label and the tile row come back through the two pointers. The row holds only its left
// spacer, so the caller adds the tiles and then the right one.
QFrame *makeGroup(const QString &name, QLabel **title, QHBoxLayout **tiles)
{
    auto *frame = new QFrame;
    frame->setObjectName(name);
    frame->setMinimumHeight(200);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addSpacerItem(new QSpacerItem(40, 20));
    *title = new QLabel(frame);
    head->addWidget(*title);
    head->addSpacerItem(new QSpacerItem(418, 20, QSizePolicy::Expanding));
    column->addLayout(head, 1);
    *tiles = new QHBoxLayout;
    (*tiles)->setSpacing(16);
    (*tiles)->setContentsMargins(0, 15, 0, 25);
    (*tiles)->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding));
    column->addLayout(*tiles, 5);
    return frame;
}

}  // namespace

// The configuration is kept by reference and read again on every user change, so it has to outlive
// the page.
KXHomepage::KXHomepage(const Model_AppConfig &config, QWidget *parent) : QWidget(parent), m_config(config)
{
    buildForm();
    initTiles();
    connectTiles();
}

void KXHomepage::buildForm()
{
    resize(1233, 592);
    setMinimumSize(1000, 0);
    auto *page = new QVBoxLayout(this);
    page->setSpacing(20);
    page->setContentsMargins(10, 10, 10, 10);
    page->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QHBoxLayout *operationRow = nullptr;
    QHBoxLayout *configRow = nullptr;
    QFrame *operation = makeGroup(QStringLiteral("m_pFrameOperation"), &m_operationTitle, &operationRow);
    QFrame *config = makeGroup(QStringLiteral("m_pFrameConfig"), &m_configTitle, &configRow);
    // The table order sets the place of a tile in its row. Loops over m_tiles, in contrast, run by
    // ascending page id.
    for (const TileRow &row : kTiles) {
        auto *tile = new HomeToolButton(this);
        tile->setObjectName(QString::fromLatin1(row.objectName));
        tile->setMinimumSize(112, 136);
        // Minimum and maximum height are both 136, so only the width can vary, from 112 to 116,
        // and page 13 stays at 112. A later resizeBtnsRsp replaces these limits.
        tile->setMaximumSize(row.pageId == 13 ? QSize(112, 136) : QSize(116, 136));
        (row.operation ? operationRow : configRow)->addWidget(tile);
        m_tiles.insert(row.pageId, tile);
    }
    // Matches the expanding spacer that makeGroup put on the left, which keeps the tiles centred.
    // It has to follow the loop, or it would end up between tiles.
    operationRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding));
    configRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding));
    page->addWidget(operation);
    page->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page->addWidget(config);
    page->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("m_pInfoBottom"));
    bottom->setMinimumSize(740, 52);
    auto *bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setSpacing(2);
    bottomColumn->setContentsMargins(3, 3, 3, 3);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(10);
    bottomRow->setContentsMargins(3, 3, 3, 3);
    m_infoButton = new QToolButton(bottom);
    m_infoButton->setFixedSize(27, 27);
    m_infoLabel = new QLabel(bottom);
    bottomRow->addWidget(m_infoButton);
    bottomRow->addWidget(m_infoLabel, 1);
    bottomColumn->addLayout(bottomRow);
    page->addWidget(bottom);
    page->addSpacerItem(new QSpacerItem(20, 1));
    // Only the contents of the bar are hidden. The frame keeps its minimum height of 52, so the
    // tiles need not shift when a description appears.
    m_infoButton->hide();
    m_infoLabel->hide();
}

void KXHomepage::initTiles()
{
    setObjectName(QStringLiteral("KXHomepage"));
    // Lets Qt fill the page with the palette's Window brush, the one set below when no edition
    // colour applies.
    setAutoFillBackground(true);
    // The skin's style sheet may give the page its own ground.
    setAttribute(Qt::WA_StyledBackground, true);
    const Model_AppConfig &config = m_config;
    // The editions with a ground of their own show it over the skin's; the others take the skin's.
    QColor colour;
    // The first matching flag wins, so DarkRed together with LightTheme gives the 119 grey. With
    // no match the colour stays default-constructed, which isValid() reports as false.
    if (config.editionFlag(EditionFlag::DarkRed))
        colour = QColor(119, 119, 119);
    else if (config.editionFlag(EditionFlag::LightTheme))
        colour = QColor(185, 185, 185);
    else if (config.editionFlag(EditionFlag::GreenSchemeA))
        colour = QColor(236, 236, 236);
    if (colour.isValid()) {
        KXStyleSheet::showEditionGround(this, colour);
    } else {
        QPalette pal = palette();
        pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(245, 247, 248)));
        setPalette(pal);
    }
    m_operationTitle->setObjectName(QStringLiteral("HomepageTitleLabe"));
    m_configTitle->setObjectName(QStringLiteral("HomepageTitleLabe"));
    // Replaces the object name given in makeGroup. Both frames now share one name, as do both
    // titles, so a style rule by name matches the pair, while a search by name cannot tell them
    // apart. parentWidget() is the group frame because makeGroup creates the label inside it.
    m_operationTitle->parentWidget()->setObjectName(QStringLiteral("HomepageOperationFrame"));
    m_configTitle->parentWidget()->setObjectName(QStringLiteral("HomepageOperationFrame"));
    m_infoButton->setObjectName(QStringLiteral("HomepageMenuInfo"));
    m_infoLabel->setObjectName(QStringLiteral("HomepageBottomLabe"));
    m_operationTitle->setText(textById(Text::Operation));
    m_configTitle->setText(textById(Text::Config));
    m_infoButton->setIconSize(QSize(27, 27));
    m_infoButton->setIcon(QIcon(pngResourcePath(QStringLiteral("home/controlPanel/MenuInfo"), true, "svg")));
    for (const TileRow &row : kTiles) {
        HomeToolButton *tile = m_tiles.value(row.pageId);
        tile->setText(row.labelText == Text::NoText ? QStringLiteral("AI Search") : textById(row.labelText),
                      row.pageId);
        const QString base = QStringLiteral("home/controlPanel/") + QString::fromLatin1(row.picture);
        tile->setImages(pngResourcePath(base, true, "svg"), pngResourcePath(base + "_hover", true, "svg"),
                        QString(), QString());
    }
    applyRights();
}

// Meant to run once: a second call would double the connections, and one click would then emit
// openPageRequest twice.
void KXHomepage::connectTiles()
{
    for (HomeToolButton *tile : qAsConst(m_tiles)) {
        connect(tile, &HomeToolButton::mouseEnter, this, &KXHomepage::showInfo);
        connect(tile, &HomeToolButton::mouseLeave, this, &KXHomepage::clearInfo);
        connect(tile, &HomeToolButton::mouseClicked, this, &KXHomepage::openPage);
    }
}

// Tiles by the current user's rights (a page he may not open has no tile) and the edition.
void KXHomepage::applyRights()
{
    const Model_AppConfig &config = m_config;
    // Each tile is set afresh from the rights, so a new user gets back a tile that the previous
    // one lacked. The exclusions below have to follow this loop, which could otherwise show their
    // tiles again.
    for (auto it = m_tiles.constBegin(); it != m_tiles.constEnd(); ++it)
        it.value()->setVisible(kxshell::pageAllowed(it.key()));
    // Pages 12 and 15 stay hidden whatever the rights say. The lookups here and below are not
    // checked for null, so rows 5, 12, 14 and 15 have to remain in kTiles.
    m_tiles.value(12)->setVisible(false);
    m_tiles.value(15)->setVisible(false);
    // This can only take tiles away: with faceEnabled set, pages 5 and 14 keep the answer of
    // pageAllowed.
    if (!config.faceEnabled) {
        m_tiles.value(5)->setVisible(false);
        m_tiles.value(14)->setVisible(false);
    }
}

void KXHomepage::showInfo(int id)
{
    // An id outside 0..18 would read past the array, so it falls back to Text::NoText, the entry
    // that page 15 has as well.
    m_infoLabel->setText(textById(id >= 0 && id < 19 ? kDescriptions[id] : Text::NoText));
    m_infoButton->show();
    m_infoLabel->show();
}

// The id is ignored, as there is one bar for all tiles. The old text stays in the hidden label
// until showInfo replaces it.
void KXHomepage::clearInfo(int)
{
    m_infoButton->hide();
    m_infoLabel->hide();
}

// Makes the tiles square, in proportion to the given height. Hidden tiles are resized too, so they
// fit if a user change shows them later.
void KXHomepage::resizeBtnsRsp(int height)
{
    // Multiplying first matters in integer arithmetic, since 140 / 768 alone would be 0. A height
    // of 768 gives 140; 1080 gives 151200 / 768 = 196, rounded down.
    const int side = height * 140 / 768;
    for (HomeToolButton *tile : qAsConst(m_tiles))
        tile->setFixedSize(side, side);
}

void KXHomepage::setTilesInactive(bool inactive)
{
    for (auto it = m_tiles.constBegin(); it != m_tiles.constEnd(); ++it) {
        // Pages 14 and 15 are passed over in both directions, so they keep whatever state they
        // had.
        if (it.key() != 14 && it.key() != 15)
            it.value()->setInactive(inactive);
    }
}
