/*
 * Keeps a growing list of panes and lays a run of them into a grid, rebuilt when the grid changes,
 * a pane is maximised or the grid comes back. Alarms enter through showChannelAlarm, which fills
 * free panes; the close methods free panes without deleting them, so a pane keeps its index in
 * m_panes. Clicks arrive through an event filter on the panes and the widgets inside them. While
 * m_currentLayout is the single-pane layout, m_normalLayout remembers the grid to return to.
 */
#include "alarms/video/alarm_video_screen.h"

#include "alarms/video/kx_preview_video_for_emap.h"
#include "app/model_app_config.h"
#include "liveview/panes/grid_layout.h"

#include <QChildEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QPalette>

namespace {

// Four panes get twice the single size each way (2 x 352 by 2 x 288). Beyond that the window grows
// more slowly than the grid, so the panes shrink: 16 panes in 800 x 655 get about 200 x 163 each.
QSize screenSizeFor(unsigned paneCount)
{
    if (paneCount == 1)
        return {352, 288};
    if (paneCount == 4)
        return {704, 576};
    if (paneCount == 9)
        return {750, 614};
    return {800, 655};
}

// The leading dot matches this exact class only, so the labels and buttons inside a pane do not
// get the border too.
const char kPlainFrame[] = ".KXPreviewVideoForEmap { border: 1px solid rgb(0, 0, 0); }";
const char kYellowFrame[] = ".KXPreviewVideoForEmap { border:1px solid rgb(255,255,0); }";
const char kOrangeFrame[] = ".KXPreviewVideoForEmap { border:1px solid rgb(255,153,0); }";

}  // namespace

AlarmVideoScreen::AlarmVideoScreen(KXVideoScreenLayoutManager *layouts, bool orangeFrame, QWidget *parent)
    : Widget_DialogBase(parent), m_orangeFrame(orangeFrame)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(352, 288);
    // Without layouts the grid pointers stay null: no pane counts as shown, and an alarm finds
    // none to play in.
    if (layouts) {
        m_singleLayout = layouts->layoutAt(0);
        m_layout2x2 = layouts->layoutAt(1);
        m_layout3x3 = layouts->layoutAt(4);
        m_layout4x4 = layouts->layoutAt(10);
    }
}

int AlarmVideoScreen::shownPaneCount() const
{
    return m_currentLayout ? int(m_currentLayout->paneCount()) : 0;
}

// Looks at hidden panes too: while one pane is maximised, the others may still play.
bool AlarmVideoScreen::anyBusy() const
{
    for (const KXPreviewVideoForEmap *pane : m_panes) {
        if (pane->isBusy())
            return true;
    }
    return false;
}

void AlarmVideoScreen::setGridLayout(KXVideoScreenLayout *layout)
{
    if (!layout)
        return;
    setFixedSize(screenSizeFor(layout->paneCount()));
    m_currentLayout = m_normalLayout = layout;
    m_firstPane = 0;
    rebuildGrid(0);
    // A selection the new grid does not show moves to the first pane. isVisible() is also false
    // while the window itself is hidden, so the selection then starts over as well.
    if (!m_panes.isEmpty() && m_selectedPane && !m_selectedPane->isVisible())
        selectPane(m_panes.first());
}

void AlarmVideoScreen::rebuildGrid(int first)
{
    for (KXPreviewVideoForEmap *pane : qAsConst(m_panes))
        pane->hide();
    // Deleting a layout leaves its widgets alive, and setLayout() refuses a new layout while the
    // old one is still installed.
    delete m_grid;
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setHorizontalSpacing(1);
    m_grid->setVerticalSpacing(1);
    int k = first;
    const QList<GridPane> cells = m_currentLayout ? m_currentLayout->panes() : QList<GridPane>();
    for (const GridPane &cell : cells) {
        // Panes are made only when a cell first needs one: going from 2x2 to 3x3 adds panes 4 to 8
        // and leaves 0 to 3 playing.
        while (k >= m_panes.size()) {
            auto *pane = new KXPreviewVideoForEmap(nullptr, this, false, true);
            pane->hide();
            watchTree(pane);
            // The signal reaches each pane, but closeChannel acts only in one that holds that
            // channel.
            connect(this, &AlarmVideoScreen::longOutClosedChannel, pane,
                    &KXPreviewVideoForEmap::closeChannel);
            m_panes.append(pane);
        }
        m_grid->addWidget(m_panes.at(k), cell.row, cell.column, cell.rowSpan, cell.columnSpan);
        ++k;
    }
    setLayout(m_grid);
    for (int i = first; i < k; ++i)
        m_panes.at(i)->show();
}

bool AlarmVideoScreen::shownBusyWith(const kxChannelData *channel) const
{
    const int count = qMin(shownPaneCount(), m_panes.size());
    for (int i = 0; i < count; ++i) {
        if (m_panes.at(i)->channel() == channel)
            return true;
    }
    return false;
}

KXPreviewVideoForEmap *AlarmVideoScreen::freePane() const
{
    const int count = qMin(shownPaneCount(), m_panes.size());
    for (int i = 0; i < count; ++i) {
        if (!m_panes.at(i)->isBusy())
            return m_panes.at(i);
    }
    return nullptr;
}

void AlarmVideoScreen::showChannelAlarm(kxChannelData *channel, const alarm_modelitem *alarm)
{
    if (!channel)
        return;
    for (KXPreviewVideoForEmap *pane : qAsConst(m_panes)) {
        if (pane->channel() == channel) {
            pane->setAlarmToolTip(alarm);
            return;
        }
    }
    if (KXPreviewVideoForEmap *pane = freePane()) {
        pane->setChannel(channel);
        pane->setAlarmToolTip(alarm);
        return;
    }
    if (shownBusyWith(channel) || isMaximised())
        return;
    // With four busy panes in 2x2, a fifth channel brings 3x3 and takes pane 4. In a full 4x4
    // neither branch applies, the second search finds nothing and the alarm gets no pane.
    if (m_currentLayout == m_layout2x2)
        setGridLayout(m_layout3x3);
    else if (m_currentLayout == m_layout3x3)
        setGridLayout(m_layout4x4);
    if (KXPreviewVideoForEmap *pane = freePane()) {
        pane->setChannel(channel);
        pane->setAlarmToolTip(alarm);
    }
}

void AlarmVideoScreen::closeChannelPanes(kxChannelData *channel)
{
    for (KXPreviewVideoForEmap *pane : qAsConst(m_panes)) {
        if (channel && pane->channel() == channel)
            pane->clearChannel();
    }
    // Also when the channel had no pane (it found none free, or lost it when it left the tree): an
    // empty window must not stay open.
    if (!anyBusy())
        emit allPreviewStop();
    if (isMaximised())
        maxmizeOrRestoreVideo();
}

void AlarmVideoScreen::closeChannelPanesById(quint64 channelId)
{
    bool cleared = false;
    for (KXPreviewVideoForEmap *pane : qAsConst(m_panes)) {
        // A free pane has the id 0, so 0 must not count as a match.
        if (channelId != 0 && pane->channelId() == channelId) {
            pane->closeChannelId(channelId);
            cleared = true;
        }
    }
    if (cleared && isMaximised())
        maxmizeOrRestoreVideo();
}

void AlarmVideoScreen::closeAllPanes()
{
    for (KXPreviewVideoForEmap *pane : qAsConst(m_panes))
        pane->clearChannel();
}

void AlarmVideoScreen::selectPane(KXPreviewVideoForEmap *pane)
{
    if (!pane || pane == m_selectedPane)
        return;
    if (m_selectedPane)
        m_selectedPane->setStyleSheet(QString::fromLatin1(kPlainFrame));
    m_selectedPane = pane;
    pane->setStyleSheet(QString::fromLatin1(m_orangeFrame ? kOrangeFrame : kYellowFrame));
}

void AlarmVideoScreen::maxmizeOrRestoreVideo()
{
    if (!m_selectedPane || !m_currentLayout)
        return;
    const int index = m_panes.indexOf(m_selectedPane);
    if (index < 0)
        return;
    if (m_currentLayout == m_normalLayout) {
        if (!m_selectedPane->isBusy())
            return;
        // The window keeps its fixed size, so the single pane fills the area of the whole grid.
        m_currentLayout = m_singleLayout;
        m_firstPane = index;
        rebuildGrid(m_firstPane);
        return;
    }
    m_currentLayout = m_normalLayout;
    const int n = qMax(1, int(m_normalLayout->paneCount()));
    // Goes back to the page of the grid that holds the pane: with n = 4, pane 3 gives first pane 0
    // and pane 5 gives 4.
    m_firstPane = (index / n) * n;
    rebuildGrid(m_firstPane);
}

// The pane and everything inside it (the video, the title, children made later) report their clicks:
// the video covers the pane, so a person never clicks the pane itself.
void AlarmVideoScreen::watchTree(QObject *object)
{
    // Qt keeps one entry per filter object, so watching the same widget again does not report its
    // events twice.
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watchTree(child);
    }
}

KXPreviewVideoForEmap *AlarmVideoScreen::paneOf(QObject *object) const
{
    for (QObject *o = object; o && o != this; o = o->parent()) {
        auto *pane = qobject_cast<KXPreviewVideoForEmap *>(o);
        if (pane && m_panes.contains(pane))
            return pane;
    }
    return nullptr;
}

bool AlarmVideoScreen::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child && child->isWidgetType())
            watchTree(child);
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A click that a child leaves to its parents passes here once per widget: it counts once.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        KXPreviewVideoForEmap *pane = paneOf(watched);
        // Without this check a double click passed up from the video to the pane would toggle
        // twice and undo itself.
        const bool seen =
            mouse->timestamp() == m_lastClickTime && type == m_lastClickType && pane == m_lastClickPane;
        if (pane && !seen) {
            m_lastClickTime = mouse->timestamp();
            m_lastClickType = type;
            m_lastClickPane = pane;
            if (type == QEvent::MouseButtonPress) {
                selectPane(pane);
                pane->setFocus(Qt::OtherFocusReason);
            } else {
                // Acts on the selected pane, which is this one: the press that begins a double
                // click has already selected it.
                maxmizeOrRestoreVideo();
            }
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}
