/*
 * Turns the grid of video panes into a page with a context menu that can also leave its stack as a
 * frameless window. The constructor builds the menu from a table whose row numbers are the entry
 * numbers. prepareMenu sets texts and states for the current pane, so it runs before popupMenu,
 * which just shows the menu. A choice is reported by number through entryChosen; full screen is
 * also carried out here, through the toggleFullScreen that the key handler shares.
 */
#include "localplayback/local_playback_videos.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "widgets/kx_widget_action.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>

namespace {

struct EntryRow {
    Text::Id text;
    const char *icon;
};

// The rows follow the order of Entry, because one index picks the row, the action and the number
// emitted: Snapshot is 2, and row 2 holds Text::Capture.
constexpr EntryRow kEntries[] = {
    {Text::Play_827, "preview/action_play"},   {Text::Stop_828, "preview/action_stop"},
    {Text::Capture, "preview/action_snap"},    {Text::Record, "preview/action_record"},
    {Text::Fisheye, "preview/action_fisheye"}, {Text::FullScreen, "preview/action_fullscreen"}};

}  // namespace

Widget_LocalPlayback_Videos::Widget_LocalPlayback_Videos(bool fisheyeEnabled, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_Videos"));
    setFocusPolicy(Qt::StrongFocus);
    m_menu = new QMenu(this);
    for (int i = 0; i < EntryCount; ++i) {
        auto *a = new KXWidgetAction(m_menu);
        a->setItemSize(QSize(240, 40));
        a->setIcon(QIcon(pngResourcePath(QString::fromLatin1(kEntries[i].icon))));
        a->setText(textById(kEntries[i].text));
        m_actions << a;
        if (i == FullScreen)
            m_menu->addSeparator();
        m_menu->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            m_menu->hide();
            // The switch comes before the signal, so a directly connected slot already reads the
            // new isFullScreen().
            if (i == FullScreen)
                toggleFullScreen();
            emit entryChosen(i);
        });
    }
    m_actions[Fisheye]->setVisible(fisheyeEnabled);
}

void Widget_LocalPlayback_Videos::prepareMenu(bool hasFiles, bool playing, bool synchronous, bool mayCapture,
                                              bool mayRecord, bool recording)
{
    m_actions[Play]->setEnabled(hasFiles && !playing && !synchronous);
    m_actions[Stop]->setEnabled(hasFiles && playing && !synchronous);
    // Unlike play and stop, a snapshot stays possible while the page plays synchronously.
    m_actions[Snapshot]->setEnabled(hasFiles && playing && mayCapture);
    // Without the record right the entry rests; a running recording still ends with the pane's stop.
    m_actions[Record]->setEnabled(hasFiles && playing && mayRecord);
    m_actions[Record]->setText(textById(recording ? Text::StopRecording : Text::StartRecording));
    m_actions[Record]->setIcon(QIcon(pngResourcePath(recording ? QStringLiteral("preview/action_record_rec")
                                                               : QStringLiteral("preview/action_record"))));
    m_actions[Fisheye]->setEnabled(hasFiles && playing && !synchronous && !m_fullScreen);
    m_actions[FullScreen]->setText(textById(m_fullScreen ? Text::ExitFullScreen : Text::FullScreen));
}

void Widget_LocalPlayback_Videos::popupMenu(const QPoint &globalPos)
{
    m_menu->popup(globalPos + QPoint(2, 2));
}

void Widget_LocalPlayback_Videos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        toggleFullScreen();
    // Every key goes on, Escape too.
    QWidget::keyPressEvent(event);
}

void Widget_LocalPlayback_Videos::toggleFullScreen()
{
    // The stack is found while the grid is still its page and then remembered, since a detached
    // grid has no parent to ask. A grid outside a stack does nothing here.
    if (!m_stack)
        m_stack = qobject_cast<QStackedWidget *>(parentWidget());
    if (!m_stack)
        return;
    QWidget *top = m_stack->window();
    if (m_fullScreen) {
        setWindowFlags(Qt::SubWindow);
        // The grid comes back as page 0, and inserting it does not make it current, hence the next
        // call.
        m_stack->insertWidget(0, this);
        m_stack->setCurrentWidget(this);
        if (top)
            top->show();
        showNormal();
        m_fullScreen = false;
        emit exitFullscreen();
        return;
    }
    // The screen that shows the page; with one screen only its area free of panels.
    QRect area;
    if (QScreen *screen = m_stack->screen())
        area = QGuiApplication::screens().size() > 1 ? screen->geometry() : screen->availableGeometry();
    // removeWidget leaves the stack as parent, so the parent is cleared separately before the grid
    // can become a window.
    m_stack->removeWidget(this);
    setParent(nullptr);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The position decides which screen showFullScreen fills.
    if (area.isValid())
        setGeometry(area);
    if (top)
        top->hide();
    showFullScreen();
    activateWindow();
    raise();
    setFocus();
    m_fullScreen = true;
}
