/*
 * Builds the row of speed buttons and turns a click into a speed code from 1 to 9. The code is
 * also the button's id in an exclusive group, so icons, tool tips, the checked state and the
 * emitted signal all find a button by the same number. Setting the speed from outside only moves
 * the check mark; updatePlaySpeed comes from clicks.
 */
#include "playback/widget_playback_play_control.h"

#include "app/resource_path.h"
#include "playback/playback_support.h"
#include "widgets/ss_tool_button.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Ordered by speed code: entry 0 belongs to code 1, so the order must match the ids given in the
// constructor.
constexpr const char *kButtonNames[] = {"m_pBtnSlower_16", "m_pBtnSlower_8", "m_pBtnSlower_4",
                                        "m_pBtnSlower_2",  "m_pBtnNormal",   "m_pBtnFaster_2",
                                        "m_pBtnFaster_4",  "m_pBtnFaster_8", "m_pBtnFaster_16"};

}  // namespace

// Qt::Popup makes the frame a pop-up window that closes on a click outside it.
Widget_Playback_PlayControl::Widget_Playback_PlayControl(QWidget *parent)
    : QFrame(parent, Qt::Popup), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("Widget_Playback_PlayControl"));
    setWindowTitle(tr("Frame"));
    resize(286, 38);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(2);
    outer->setContentsMargins(3, 3, 3, 3);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(1);
    outer->addLayout(row);
    m_group->setExclusive(true);
    for (int code = 1; code <= 9; ++code) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QString::fromLatin1(kButtonNames[code - 1]));
        b->setMinimumSize(30, 30);
        b->setIconSize(QSize(30, 30));
        b->setCheckable(true);
        row->addWidget(b);
        m_group->addButton(b, code);
    }
    applyIcons();
    for (QAbstractButton *b : m_group->buttons())
        connect(b, &QAbstractButton::clicked, this, &Widget_Playback_PlayControl::onBtnClicked);
}

void Widget_Playback_PlayControl::applyIcons()
{
    for (int code = 1; code <= 9; ++code) {
        auto *b = static_cast<SSToolButton *>(m_group->button(code));
        b->setSpriteStyle(pngResourcePath(pbpage::speedSprite(code)), 3, 48, 7, 0);
        b->setToolTip(code == pbpage::kSpeedNormal ? QStringLiteral("1x") : pbpage::speedLabel(code).mid(2));
    }
    // setChecked() does not emit clicked(), so this default is not reported as a choice.
    m_group->button(pbpage::kSpeedNormal)->setChecked(true);
}

void Widget_Playback_PlayControl::setCheckedSpeed(uchar code)
{
    QAbstractButton *b = m_group->button(code >= 1 && code <= 9 ? code : pbpage::kSpeedNormal);
    b->setChecked(true);
}

SSToolButton *Widget_Playback_PlayControl::buttonOf(int code) const
{
    return qobject_cast<SSToolButton *>(m_group->button(code));
}

int Widget_Playback_PlayControl::checkedSpeed() const
{
    return m_group->checkedId();
}

// Needs a signal as its caller, since sender() is null on a direct call. Clicking the button that
// is already checked reports its code again.
void Widget_Playback_PlayControl::onBtnClicked()
{
    auto *b = qobject_cast<SSToolButton *>(sender());
    if (!b)
        return;
    const int id = m_group->id(b);
    emit updatePlaySpeed(uchar(id >= 1 && id <= 9 ? id : pbpage::kSpeedNormal));
}
