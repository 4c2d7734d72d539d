/*
 * Builds a menu entry from an icon button and a label and makes a click on the button trigger the
 * menu action. Pointer and enabled-state events feed one "hover" property through setHover, which
 * the style sheet reads. The action creates the entry widget, forwards its setters to it and
 * connects its signal to QAction::trigger.
 */
#include "kx_widget_action.h"
#include "widgets/style_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

KXWidgetActionWidget::KXWidgetActionWidget(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KXWidgetActionWidget"));
    resize(240, 40);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(16);
    row->setContentsMargins(0, 0, 0, 0);
    m_pBtnIcon = new QPushButton(this);
    m_pBtnIcon->setObjectName(QStringLiteral("m_pBtnIcon"));
    m_pBtnIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnIcon->setIconSize(QSize(40, 40));
    m_pLabText = new QLabel(this);
    m_pLabText->setObjectName(QStringLiteral("m_pLabText"));
    row->addWidget(m_pBtnIcon);
    row->addWidget(m_pLabText);
    // Gives the property a defined value before the first pointer event, so style sheet selectors
    // on it have something to match.
    setProperty("hover", false);
    connect(m_pBtnIcon, &QPushButton::clicked, this, &KXWidgetActionWidget::triggered);
}

void KXWidgetActionWidget::setItemSize(const QSize &size)
{
    const int side = size.height();
    m_pBtnIcon->setIconSize(QSize(side, side));
    // The button's size is fixed before the label reads its width. For 240 by 40 the button
    // becomes 40 by 40 and the label 200 by 40.
    m_pBtnIcon->setFixedSize(side, side);
    m_pLabText->setFixedSize(size.width() - m_pBtnIcon->width(), size.height());
}

void KXWidgetActionWidget::setIcon(const QIcon &icon)
{
    m_pBtnIcon->setIcon(icon);
}

void KXWidgetActionWidget::setText(const QString &text)
{
    m_pLabText->setText(text);
}

bool KXWidgetActionWidget::setHover(bool hover)
{
    return stylelook::set(this, "hover", hover);
}

void KXWidgetActionWidget::enterEvent(QEvent *event)
{
    // A disabled entry does not light up under the pointer: it cannot be chosen.
    if (setHover(isEnabled()))
        QFrame::enterEvent(event);
}

void KXWidgetActionWidget::changeEvent(QEvent *event)
{
    // An entry disabled while the pointer rests on it gets no leave event at that moment, so its
    // highlight is removed here.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHover(false);
    QFrame::changeEvent(event);
}

void KXWidgetActionWidget::leaveEvent(QEvent *event)
{
    if (setHover(false))
        QFrame::leaveEvent(event);
}

KXWidgetAction::KXWidgetAction(QObject *parent)
    : QWidgetAction(parent), m_widget(new KXWidgetActionWidget(nullptr))
{
    // QWidgetAction takes ownership of the default widget, which is why it is created without a
    // parent.
    setDefaultWidget(m_widget);
    connect(m_widget, &KXWidgetActionWidget::triggered, this, &QAction::trigger);
}
