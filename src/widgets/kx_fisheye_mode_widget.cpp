/*
 * Builds the selector from constant tables, one per mounting, and turns button clicks into
 * setFisheyeModeReq. Each table row becomes a checkable button whose click emits the value of that
 * row. A click on a mounting button switches the stacked page and then clicks that page's checked
 * combination again, so both kinds of choice leave by the same path. The page index ties the
 * mounting buttons, the stacked pages and the button lists together, so all of them must keep one
 * order. The two resets differ in whether the clicks they make can emit.
 */
#include "widgets/kx_fisheye_mode_widget.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

// Defined here and only declared in the header, so other sources can pass pointers to it but not
// read its fields.
struct KXFisheyeModeWidget::Combination {
    const char *name;
    int row;
    int column;
    const char *sprite;
    Text::Id tip;
    FISHEYE_COMB_TYPE_E value;
};

namespace {

using C = FISHEYE_COMB_TYPE_E;

// Within a mounting the values do not follow the buttons' order.
const KXFisheyeModeWidget::Combination kCeil[] = {
    {"m_pBtnCeil1", 0, 0, "fisheye/Fisheye", Text::FisheyeCircle, C(0)},
    {"m_pBtnCeil2", 0, 1, "fisheye/VR", Text::VirtualReality, C(1)},
    {"m_pBtnCeil3", 0, 2, "fisheye/Cylinder", Text::Cylinder, C(2)},
    {"m_pBtnCeil4", 1, 0, "fisheye/2ptz", Text::TwoPTZViews, C(5)},
    {"m_pBtnCeil5", 1, 1, "fisheye/4ptz", Text::FourPTZViews, C(6)},
    {"m_pBtnCeil6", 1, 2, "fisheye/panorama180", Text::T180Panorama, C(4)},
    {"m_pBtnCeil7", 2, 0, "fisheye/panorama360", Text::T360Panorama, C(3)},
    {"m_pBtnCeil8", 2, 1, "fisheye/360_ptz", Text::T360PanoramaWithOnePTZView, C(7)},
    {"m_pBtnCeil9", 2, 2, "fisheye/360_3ptz", Text::T360PanoramaWithThreePTZViews, C(8)},
    {"m_pBtnCeil10", 3, 0, "fisheye/360_6ptz", Text::T360PanoramaWithSixPTZViews, C(9)},
    {"m_pBtnCeil11", 3, 1, "fisheye/360_8ptz", Text::T360PanoramaWithEightPTZViews, C(10)},
    {"m_pBtnCeil12", 3, 2, "fisheye/3ptz", Text::FisheyeCircleWithThreePTZViews, C(11)},
    {"m_pBtnCeil13", 4, 0, "fisheye/8ptz", Text::FisheyeCircleWithEightPTZViews, C(12)},
};
// The values from 13 up follow the enum, not the grid: buttons 4, 5 and 6 send 18, 17 and 16.
// There is no two-view entry as in the ceiling table, hence 12 rows instead of 13.
const KXFisheyeModeWidget::Combination kDesktop[] = {
    {"m_pBtnDesktop1", 0, 0, "fisheye/Fisheye", Text::FisheyeCircle, C(13)},
    {"m_pBtnDesktop2", 0, 1, "fisheye/VR", Text::VirtualReality, C(14)},
    {"m_pBtnDesktop3", 0, 2, "fisheye/Cylinder", Text::Cylinder, C(15)},
    {"m_pBtnDesktop4", 1, 0, "fisheye/4ptz", Text::FourPTZViews, C(18)},
    {"m_pBtnDesktop5", 1, 1, "fisheye/panorama180", Text::T180Panorama, C(17)},
    {"m_pBtnDesktop6", 1, 2, "fisheye/panorama360", Text::T360Panorama, C(16)},
    {"m_pBtnDesktop7", 2, 0, "fisheye/360_ptz", Text::T360PanoramaWithOnePTZView, C(19)},
    {"m_pBtnDesktop8", 2, 1, "fisheye/360_3ptz", Text::T360PanoramaWithThreePTZViews, C(20)},
    {"m_pBtnDesktop9", 2, 2, "fisheye/360_6ptz", Text::T360PanoramaWithSixPTZViews, C(21)},
    {"m_pBtnDesktop10", 3, 0, "fisheye/360_8ptz", Text::T360PanoramaWithEightPTZViews, C(22)},
    {"m_pBtnDesktop11", 3, 1, "fisheye/3ptz", Text::FisheyeCircleWithThreePTZViews, C(23)},
    {"m_pBtnDesktop12", 3, 2, "fisheye/8ptz", Text::FisheyeCircleWithEightPTZViews, C(24)},
};
// Here the values do run in button order, 25 to 32.
const KXFisheyeModeWidget::Combination kWall[] = {
    {"m_pBtnWall1", 0, 0, "fisheye/Fisheye", Text::FisheyeCircle, C(25)},
    {"m_pBtnWall2", 0, 1, "fisheye/VR", Text::VirtualReality, C(26)},
    {"m_pBtnWall3", 0, 2, "fisheye/panorama", Text::Panorama, C(27)},
    {"m_pBtnWall4", 1, 0, "fisheye/4ptz", Text::FourPTZViews, C(28)},
    {"m_pBtnWall5", 1, 1, "fisheye/panorama180_3ptz", Text::T180PanoramaWithThreePTZViews, C(29)},
    {"m_pBtnWall6", 1, 2, "fisheye/panorama180_8ptz", Text::T180PanoramaWithEightPTZViews, C(30)},
    {"m_pBtnWall7", 2, 0, "fisheye/3ptz", Text::FisheyeCircleWithThreePTZViews, C(31)},
    {"m_pBtnWall8", 2, 1, "fisheye/8ptz", Text::FisheyeCircleWithEightPTZViews, C(32)},
};
// The same eight layouts as for the wall, in the same places, with each value 8 higher: 4ptz is 28
// there and 36 here.
const KXFisheyeModeWidget::Combination kTilt[] = {
    {"m_pBtnTilt1", 0, 0, "fisheye/Fisheye", Text::FisheyeCircle, C(33)},
    {"m_pBtnTilt2", 0, 1, "fisheye/VR", Text::VirtualReality, C(34)},
    {"m_pBtnTilt3", 0, 2, "fisheye/panorama", Text::Panorama, C(35)},
    {"m_pBtnTilt4", 1, 0, "fisheye/4ptz", Text::FourPTZViews, C(36)},
    {"m_pBtnTilt5", 1, 1, "fisheye/panorama180_3ptz", Text::T180PanoramaWithThreePTZViews, C(37)},
    {"m_pBtnTilt6", 1, 2, "fisheye/panorama180_8ptz", Text::T180PanoramaWithEightPTZViews, C(38)},
    {"m_pBtnTilt7", 2, 0, "fisheye/3ptz", Text::FisheyeCircleWithThreePTZViews, C(39)},
    {"m_pBtnTilt8", 2, 1, "fisheye/8ptz", Text::FisheyeCircleWithEightPTZViews, C(40)},
};

// The image name serves twice: as it stands, and with "_on" appended for the second indicator
// image.
struct Mounting {
    const char *button;
    const char *page;
    const char *image;
    Text::Id tip;
};
// The position in this table is the page index. It differs from the order of the enum values:
// index 1 is the wall with 25 to 32, index 2 the desktop with 13 to 24. A reordering must be
// matched in the buildPage calls and in the lists of mountingClicked.
const Mounting kMountings[] = {
    {"m_pBtnCeil", "m_pCeilWidget", "fisheye/ceil", Text::CeilingMount},
    {"m_pBtnWall", "m_pWallWidget", "fisheye/wall", Text::WallMount},
    {"m_pBtnDesktop", "m_pDesktopWidget", "fisheye/desktop", Text::DesktopMount},
    {"m_pBtnTilt", "m_pTileWidget", "fisheye/tile", Text::TiltedMount},
};

// Clicks a button with its signals blocked: only its check mark changes.
void clickQuietly(QAbstractButton *button)
{
    // The previous state is put back rather than plain false, so a button that a caller had
    // already blocked stays blocked.
    const bool blocked = button->blockSignals(true);
    button->click();
    button->blockSignals(blocked);
}

}  // namespace

KXFisheyeModeWidget::KXFisheyeModeWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KXFisheyeModeWidget"));
    resize(237, 373);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_6"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("m_pFisheyeWidget"));
    outer->addWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout_5"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(16);
    column->addLayout(row);
    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setMinimumWidth(200);
    column->addWidget(m_stack);

    auto *mountingGroup = new QButtonGroup(this);
    for (const Mounting &m : kMountings) {
        auto *button = new SSRadioButton(body);
        button->setObjectName(QString::fromLatin1(m.button));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMinimumSize(32, 32);
        button->setIconSize(QSize(32, 32));
        const QString image = QString::fromLatin1(m.image);
        button->setIndicatorImages(pngResourcePath(image), QString(), pngResourcePath(image + "_on"),
                                   QString(), 32);
        button->setToolTip(textById(m.tip));
        row->addWidget(button);
        mountingGroup->addButton(button);
        m_mountingButtons << button;
    }
    // The count must equal the number of rows in the table, since buildPage gets a bare pointer: a
    // larger count reads past the end, a smaller one leaves buttons out. Each call also fills the
    // button list passed last, which the first clicks below index.
    m_stack->addWidget(buildPage(QString::fromLatin1(kMountings[0].page), 0, kCeil, 13, m_ceilButtons));
    m_stack->addWidget(buildPage(QString::fromLatin1(kMountings[1].page), 1, kWall, 8, m_wallButtons));
    m_stack->addWidget(buildPage(QString::fromLatin1(kMountings[2].page), 2, kDesktop, 12, m_desktopButtons));
    m_stack->addWidget(buildPage(QString::fromLatin1(kMountings[3].page), 3, kTilt, 8, m_tiltButtons));
    m_stack->setCurrentIndex(0);
    // Nothing is connected yet, so these clicks only set the first checks.
    for (QAbstractButton *b :
         {m_mountingButtons[0], m_ceilButtons[0], m_desktopButtons[0], m_tiltButtons[0], m_wallButtons[0]})
        b->click();
    // Connected after the first clicks, so construction never runs mountingClicked. The
    // combination buttons were already connected in buildPage, but what they emitted went out
    // before an owner could connect to this widget.
    for (int i = 0; i < m_mountingButtons.size(); ++i)
        connect(m_mountingButtons[i], &QAbstractButton::clicked, this, [this, i] { mountingClicked(i); });
}

QWidget *KXFisheyeModeWidget::buildPage(const QString &name, int index, const Combination *table, int count,
                                        QList<QAbstractButton *> &buttons)
{
    // Created without a parent; the stacked widget takes ownership when the constructor adds the
    // page.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    // Index 0 gets the plain name and index 3 the suffix _4, so these names stay clear of
    // verticalLayout_5 and verticalLayout_6 in the constructor.
    column->setObjectName(index == 0 ? QStringLiteral("verticalLayout")
                                     : QStringLiteral("verticalLayout_%1").arg(index + 1));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setObjectName(index == 0 ? QStringLiteral("gridLayout")
                                   : QStringLiteral("gridLayout_%1").arg(index + 1));
    grid->setSpacing(16);
    // Read first because setContentsMargins replaces all four margins and the bottom one is to
    // stay as it was.
    const int bottom = grid->contentsMargins().bottom();
    grid->setContentsMargins(24, 24, 24, bottom);
    column->addLayout(grid);
    auto *group = new QButtonGroup(page);
    group->setExclusive(true);
    int lastRow = 0;
    for (int i = 0; i < count; ++i) {
        const Combination &c = table[i];
        auto *button = new SSToolButton(page);
        button->setObjectName(QString::fromLatin1(c.name));
        button->setCheckable(true);
        button->setIconSize(QSize(40, 40));
        button->setSpriteStyle(pngResourcePath(QString::fromLatin1(c.sprite)), 3, 48, 7, 0);
        button->setToolTip(textById(c.tip));
        grid->addWidget(button, c.row, c.column);
        group->addButton(button);
        buttons << button;
        lastRow = qMax(lastRow, c.row);
        // The lambda holds its own copy of the value. It listens to clicked, not toggled:
        // setChecked then sends no request, and a click on an already checked button sends one
        // again, which mountingClicked depends on.
        const FISHEYE_COMB_TYPE_E value = c.value;
        connect(button, &QAbstractButton::clicked, this, [this, value] { emit setFisheyeModeReq(value); });
    }
    // The expanding spacer sits below the last used row and takes the spare height, so the buttons
    // stay at the top. The ceiling page uses rows 0 to 4 and has it in row 5.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), lastRow + 1, 0);
    return page;
}

// Shows the mounting's page and re-clicks its checked combination, so the selector always emits a
// value of the new mounting.
void KXFisheyeModeWidget::mountingClicked(int page)
{
    m_stack->setCurrentIndex(page);
    // Listed in page order, so page 2 means desktop. If m_pBtnDesktop4 is checked there, the click
    // emits 18. The exclusive group keeps a clicked button checked and allows one checked button
    // per page, so the loop emits once.
    const QList<QAbstractButton *> *lists[] = {&m_ceilButtons, &m_wallButtons, &m_desktopButtons,
                                               &m_tiltButtons};
    for (QAbstractButton *b : *lists[page]) {
        if (b->isChecked())
            b->click();
    }
}

void KXFisheyeModeWidget::resetMode()
{
    // setChecked emits no clicked signal, so nothing is requested yet. These checks must come
    // before the mounting click: that click runs mountingClicked(0), which would otherwise send
    // the ceiling combination that was checked before instead of 0.
    for (QAbstractButton *b : {m_ceilButtons[0], m_wallButtons[0], m_desktopButtons[0], m_tiltButtons[0]})
        b->setChecked(true);
    m_mountingButtons[0]->click();
}

void KXFisheyeModeWidget::resetModeSilently()
{
    // With their signals blocked, the clicks reach neither mountingClicked nor the lambdas from
    // buildPage, so no request leaves.
    for (QAbstractButton *b :
         {m_mountingButtons[0], m_ceilButtons[0], m_desktopButtons[0], m_tiltButtons[0], m_wallButtons[0]})
        clickQuietly(b);
}
