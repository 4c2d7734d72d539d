/*
 * Builds a small frameless busy window in code, starts its animation at once and paints its own
 * translucent plate. m_stopped goes along with each start and stop of the movie, so startMovie and
 * stopMovie can be called repeatedly and in either order. A click on the close button announces
 * the cancellation, stops the movie and closes the window, which also ends the object's life.
 */
#include "waiting_dialog.h"

#include "app/resource_path.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

WaitingDialog::WaitingDialog(QWidget *parent, int mode) : QDialog(parent)
{
    m_stopped = true;
    setObjectName(QStringLiteral("WaitingDialog"));
    resize(130, 90);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMaximumSize(130, 95);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(4, 4, 4, 4);

    auto *row3 = new QHBoxLayout();
    row3->setObjectName(QStringLiteral("horizontalLayout_3"));
    row3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_closeBtn = new QToolButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    row3->addWidget(m_closeBtn);
    column->addLayout(row3);

    auto *row1 = new QHBoxLayout();
    row1->setObjectName(QStringLiteral("horizontalLayout"));
    row1->setContentsMargins(0, 0, 0, 0);
    row1->addStretch(1);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setPixmap(QPixmap(QStringLiteral(":/png/res/darkgreen/png/common/loading.gif")));
    row1->addWidget(m_image);
    row1->addStretch(1);
    column->addLayout(row1);

    auto *row2 = new QHBoxLayout();
    row2->setObjectName(QStringLiteral("horizontalLayout_2"));
    row2->setSpacing(0);
    row2->setContentsMargins(0, 0, row2->contentsMargins().right(), row2->contentsMargins().bottom());
    row2->addStretch(1);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(QStringLiteral("color: rgb(228, 228, 228);\nfont: 75 11pt \"微软雅黑 Light\";"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row2->addWidget(m_label);
    row2->addStretch(1);
    column->addLayout(row2);

    // Connected by hand rather than by name so a renamed button is a compile error, not silence.
    connect(m_closeBtn, &QToolButton::clicked, this, &WaitingDialog::on_closeBtn_clicked);

    // Closing deletes the dialog, so it must be created with new, and a pointer kept elsewhere
    // needs to notice the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without this attribute the partly transparent fill in paintEvent would not let the windows
    // behind show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                   Qt::WindowStaysOnTopHint);
    // With no close button the user has no control here to end the wait, so the code that opened
    // the dialog has to close it.
    if (mode == 1)
        m_closeBtn->hide();

    // The dialog is the movie's parent because setMovie does not take ownership.
    m_movie = new QMovie(gifResourcePath(QStringLiteral("common/CustomDialog/loading")), QByteArray(), this);
    m_image->setMovie(m_movie);

    QPainterPath path;
    // With Qt::RelativeSize the radii are percentages of half the width and height: 4 percent of
    // 65 is 2.6 pixels across, and 4 percent of 44.5 is about 1.8 down.
    path.addRoundedRect(QRectF(0, 0, 130, 89), 4, 4, Qt::RelativeSize);
    setMask(QRegion(path.toFillPolygon().toPolygon(), Qt::OddEvenFill));

    m_movie->start();
    m_stopped = false;
}

void WaitingDialog::startMovie()
{
    m_movie->start();
    m_stopped = false;
}

void WaitingDialog::stopMovie()
{
    if (!m_stopped)
        m_movie->stop();
    m_stopped = true;
}

void WaitingDialog::on_closeBtn_clicked()
{
    // Emitted before close(), so directly connected slots run while the dialog is still open and
    // its movie untouched.
    emit canselProcessReq();
    if (!m_stopped)
        m_movie->stop();
    m_stopped = true;
    close();
}

void WaitingDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Alpha 204 of 255 makes the plate 80 percent opaque; the mask set in the constructor cuts the
    // corners of this plain rectangle.
    painter.fillRect(rect(), QColor(85, 85, 85, 204));
}
