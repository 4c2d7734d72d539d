#include "emap/page/widget_emap_move_panel.h"

#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kHoldRepeatMs = 150;
}

Widget_emap_movePanel::Widget_emap_movePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_emap_movePanel"));
    setFixedSize(90, 250);
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("layoutWidget"));
    holder->setGeometry(2, 2, 91, 247);
    auto *grid = new QGridLayout(holder);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    auto makeButton = [this](const char *name, const char *icon) {
        auto *button = new SSToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(25, 25);
        button->setIconSize(QSize(24, 24));
        button->setProperty("kxIcon", QString::fromLatin1(icon));
        return button;
    };
    m_up = makeButton("m_pButtonTop", "emap/emap-move-up");
    m_left = makeButton("m_pButtonLtft", "emap/emap-move-left");
    m_fit = makeButton("m_pButtonFull", "emap/emap-full-screen");
    m_right = makeButton("m_pButtonRight", "emap/emap-move-right");
    m_down = makeButton("m_pButtonBottom", "emap/emap-move-down");
    m_plus = makeButton("m_pSliderBarAdd", "emap/emap-scacle-add");
    m_minus = makeButton("m_pSliderbaReduce", "emap/emap-scacle-reduce");
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("verticalSlider"));
    m_slider->setFixedSize(25, 100);
    m_slider->setRange(33, 330);
    m_slider->setTracking(true);
    m_slider->setTickPosition(QSlider::TicksBothSides);
    m_slider->setTickInterval(10);
    m_slider->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_up, 0, 1);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_fit, 1, 1);
    grid->addWidget(m_right, 1, 2);
    grid->addWidget(m_down, 2, 1);
    auto *zoom = new QVBoxLayout;
    zoom->setObjectName(QStringLiteral("verticalLayout"));
    zoom->setSpacing(0);
    zoom->addWidget(m_plus, 0, Qt::AlignHCenter);
    zoom->addWidget(m_slider, 0, Qt::AlignHCenter);
    zoom->addWidget(m_minus, 0, Qt::AlignHCenter);
    grid->addLayout(zoom, 3, 1);

    // The style sheet addresses the buttons by one object name; tests find them by their form names,
    // kept as a property.
    m_slider->setObjectName(QStringLiteral("movePanelSlider"));
    for (SSToolButton *button : {m_up, m_left, m_fit, m_right, m_down, m_plus, m_minus}) {
        button->setProperty("kxFormName", button->objectName());
        button->setObjectName(QStringLiteral("emapmovepanelbutton"));
        button->setSpriteStyle(pngResourcePath(button->property("kxIcon").toString()), 3, 24, 6, 0);
    }

    connect(m_fit, &SSToolButton::clicked, this, &Widget_emap_movePanel::fullScreen);
    connect(m_slider, &QSlider::valueChanged, this, &Widget_emap_movePanel::valueChangedReq);
    m_holdTimer.setInterval(kHoldRepeatMs);
    connect(&m_holdTimer, &QTimer::timeout, this, &Widget_emap_movePanel::moveContinue);
    for (SSToolButton *button : {m_up, m_right, m_down, m_left, m_plus, m_minus})
        button->installEventFilter(this);
}

SSToolButton *Widget_emap_movePanel::button(const char *objectName) const
{
    for (SSToolButton *button : {m_up, m_left, m_fit, m_right, m_down, m_plus, m_minus}) {
        if (button->property("kxFormName").toString() == QLatin1String(objectName))
            return button;
    }
    return nullptr;
}

void Widget_emap_movePanel::emitFor(QObject *button)
{
    if (button == m_down)
        emit forwordToDown();
    else if (button == m_right)
        emit forwordToRight();
    else if (button == m_up)
        emit forwordToUp();
    else if (button == m_left)
        emit forwordToLeft();
    else if (button == m_plus)
        emit larger();
    else if (button == m_minus)
        emit smaller();
}

void Widget_emap_movePanel::moveContinue()
{
    if (m_held)
        emitFor(m_held);
    else
        m_holdTimer.stop();
}

bool Widget_emap_movePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        emitFor(watched);
        m_held = watched;
        m_holdTimer.start();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_held = nullptr;
        m_holdTimer.stop();
    }
    return QWidget::eventFilter(watched, event);
}
