/*
 * Paints a button from three picture slices whose opacities are set by a state machine. Mouse
 * events move the machine between states, each state writes the properties o1, o2 and o3, and
 * paintEvent blends the slices with those values. Without a sprite only the plain QPushButton is
 * painted.
 */
#include "kx_push_button.h"

#include <QEventTransition>
#include <QPainter>
#include <QPixmap>
#include <QState>
#include <QStateMachine>

KxPushButton::KxPushButton(const QString &spritePath, const QSize &sliceSize, QWidget *parent)
    : QPushButton(parent), m_sprite(spritePath), m_slice(sliceSize)
{
    setFlat(true);
    setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    setFixedSize(sliceSize);
    setCursor(Qt::PointingHandCursor);
    initStateMachine();
}

KxPushButton::KxPushButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    initStateMachine();
}

void KxPushButton::setSprite(const QString &imagePath, const QSize &sliceSize, const QString &toolTip)
{
    setFixedSize(sliceSize);
    m_sprite = imagePath;
    m_slice = sliceSize;
    if (!toolTip.isEmpty())
        setToolTip(toolTip);
    update();
}

int KxPushButton::visibleSlice() const
{
    if (m_o3 > 0.5)
        return 2;
    return m_o2 > 0.5 ? 1 : 0;
}

void KxPushButton::onAnimationChanged(const QVariant &)
{
    update();
}

void KxPushButton::initStateMachine()
{
    auto *machine = new QStateMachine(this);
    auto *normal = new QState(machine);
    auto *hover = new QState(machine);
    auto *pressed = new QState(machine);
    const auto assign = [this](QState *state, double a, double b, double c) {
        state->assignProperty(this, "o1", a);
        state->assignProperty(this, "o2", b);
        state->assignProperty(this, "o3", c);
        // Writing the properties only stores numbers, so the repaint has to be asked for here.
        connect(state, &QState::entered, this, [this] { update(); });
    };
    assign(normal, 1, 0, 0);
    assign(hover, 0, 1, 0);
    assign(pressed, 0, 0, 1);
    const auto transition = [this](QState *from, QEvent::Type type, QState *to) {
        auto *t = new QEventTransition(this, type);
        t->setTargetState(to);
        from->addTransition(t);
    };
    transition(normal, QEvent::Enter, hover);
    transition(hover, QEvent::Leave, normal);
    transition(hover, QEvent::MouseButtonPress, pressed);
    // The pressed state reacts to nothing but a release, so the pressed slice stays while the
    // button is held.
    transition(pressed, QEvent::MouseButtonRelease, hover);
    machine->setInitialState(normal);
    // The machine enters its first state only once the event loop runs; until then the member
    // defaults 1, 0, 0 already show the normal slice.
    machine->start();
}

void KxPushButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap strip(m_sprite);
    if (!strip.isNull() && m_slice.isValid()) {
        const double opacities[3] = {m_o1, m_o2, m_o3};
        for (int i = 0; i < 3; ++i) {
            painter.setOpacity(opacities[i]);
            // With slices 16 wide, the pressed one (i = 2) starts at x = 32.
            painter.drawPixmap(rect(), strip,
                               QRect(i * m_slice.width(), 0, m_slice.width(), m_slice.height()));
        }
    }
    // The base class opens its own painter on this widget, and two may not be active at once.
    painter.end();
    QPushButton::paintEvent(event);
}
