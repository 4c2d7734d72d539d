/*
 * Paints a picture tile and reports the pointer entering, leaving and pressing it. setImages takes
 * the tile's size from the normal picture and lays out the caption, while an event filter that the
 * tile installs on itself keeps m_hovered, which paintEvent reads to choose the picture. Call
 * setText before setImages: the caption's place depends on its height, and setText does not lay it
 * out again.
 */
#include "home_tool_button.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

HomeToolButton::HomeToolButton(QWidget *parent) : QWidget(parent), m_caption(new QLabel(this))
{
    m_caption->setWordWrap(true);
    m_caption->setAlignment(Qt::AlignHCenter);
    installEventFilter(this);
}

void HomeToolButton::setImages(QString normal, QString hover, QString third, QString fourth)
{
    m_normalImage = normal;
    m_hoverImage = hover;
    m_thirdImage = third;
    m_fourthImage = fourth;
    if (m_normalImage.contains(QLatin1String(".svg")) && !m_svg)
        m_svg = new QSvgRenderer(this);
    // The size has to be fixed first, since placeCaption reads height().
    setFixedSize(QPixmap(m_normalImage).size());
    placeCaption();
}

void HomeToolButton::placeCaption()
{
    // A widget refuses a second layout, so the old one goes first; deleting it leaves the caption
    // widget alive.
    delete layout();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    const int captionHeight = m_caption->sizeHint().height();
    // A 100 pixel tile with a 20 pixel caption leaves 80, so the caption starts 60 down; an 80
    // pixel tile leaves exactly 60 and takes the other branch.
    if (height() - captionHeight > 60) {
        box->addSpacing(60);
        box->addWidget(m_caption);
        box->addStretch(1);
    } else {
        // Not enough room below the picture: the caption sits on the tile's bottom edge.
        box->addStretch(1);
        box->addWidget(m_caption);
        box->addSpacing(5);
    }
}

void HomeToolButton::setText(const QString &text, int id)
{
    m_id = id;
    m_caption->setText(text);
}

void HomeToolButton::setInactive(bool inactive)
{
    m_inactive = inactive;
}

bool HomeToolButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && !m_inactive) {
        switch (event->type()) {
            case QEvent::Enter:
                m_hovered = 1;
                emit mouseEnter(m_id);
                update();
                break;
            case QEvent::Leave:
                m_hovered = 0;
                emit mouseLeave(m_id);
                update();
                break;
            case QEvent::MouseButtonPress:
                emit mouseClicked(m_id);
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HomeToolButton::paintEvent(QPaintEvent *)
{
    const QString &path = m_hovered == 1 ? m_hoverImage : m_normalImage;
    QPainter painter(this);
    if (m_svg) {
        // One renderer serves both pictures, so the file for the current hover state is loaded at
        // each paint.
        m_svg->load(path);
        m_svg->render(&painter, QRectF(rect()));
    } else {
        painter.drawPixmap(rect(), QPixmap(path));
    }
}
