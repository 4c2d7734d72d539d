/*
 * Builds the strip, a pin button above the card list, and decides when it should ask to be hidden.
 * The strip filters its own events: leaving it unpinned starts a single-shot timer, entering it
 * stops the timer, and the timeout is passed on as HideFaceReport. It does not hide or dock
 * itself; the owner acts on HideFaceReport and Adjustlayout.
 */
#include "face/strip/kx_face_alarm_report.h"

#include "face/strip/preview_face_list.h"

#include "app/resource_path.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon pinIcon(bool pinned)
{
    return QIcon(
        pngResourcePath(pinned ? QStringLiteral("Alarm/AutoHide") : QStringLiteral("Alarm/AutoHideDisable")));
}

}  // namespace

KXFaceAlarmReport::KXFaceAlarmReport(const AppContext &context, QWidget *parent) : QWidget(parent)
{
    m_pHideTimer = new QTimer(this);
    setObjectName(QStringLiteral("KXFaceAlarmReport"));
    resize(266, 190);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFixedWidth(266);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    m_pbtnFix = new QToolButton(this);
    m_pbtnFix->setObjectName(QStringLiteral("m_pbtnFix"));
    m_pbtnFix->setFixedSize(24, 24);
    row->addWidget(m_pbtnFix);
    row->addItem(new QSpacerItem(68, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    m_list = new PreViewFaceList(context, this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedWidth(262);
    m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_list);
    grid->addLayout(column, 0, 0);

    setAutoFillBackground(true);
    QPalette p = palette();
    p.setBrush(QPalette::All, QPalette::Window, QColor(213, 230, 239));
    setPalette(p);
    setMouseTracking(true);
    // The filter sees the strip's own Enter and Leave. Qt sends a parent no Leave when the mouse
    // moves onto one of its children, so pointing at the list or the button does not start the
    // countdown.
    installEventFilter(this);
    m_pHideTimer->setSingleShot(true);
    m_pbtnFix->setIcon(pinIcon(false));

    connect(m_pHideTimer, &QTimer::timeout, this, &KXFaceAlarmReport::HideFaceReport);
    connect(m_pbtnFix, &QToolButton::clicked, this, &KXFaceAlarmReport::SetSolidOrDynamic);
}

bool KXFaceAlarmReport::isHideTimerActive() const
{
    return m_pHideTimer->isActive();
}

void KXFaceAlarmReport::SetSolidOrDynamic()
{
    // Unpinning starts no countdown by itself; the next Leave does. The value is kept as 0 or 1
    // because Adjustlayout sends it as it is.
    m_bFixed = m_bFixed ? 0 : 1;
    m_pbtnFix->setIcon(pinIcon(m_bFixed != 0));
    // A pinned strip no longer hides itself.
    if (m_bFixed)
        m_pHideTimer->stop();
    emit Adjustlayout(m_bFixed);
}

bool KXFaceAlarmReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        // Starting a running timer begins it anew, so the full delay counts from the latest Leave.
        if (event->type() == QEvent::Leave && !m_bFixed)
            m_pHideTimer->start(kHideDelayMs);
        else if (event->type() == QEvent::Enter && m_pHideTimer->isActive())
            m_pHideTimer->stop();
    }
    return QWidget::eventFilter(watched, event);
}
