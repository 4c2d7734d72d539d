#include "playback/viewers/playback_snapshot_viewers.h"
#include "bounded_picture.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

KxPlayBackScreenShotPic::KxPlayBackScreenShotPic(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KxPlayBackScreenShotPic"));
    setWindowTitle(QStringLiteral("Form"));
    resize(318, 420);
    setMaximumWidth(318);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_pshotimage = new QLabel(this);
    m_pshotimage->setObjectName(QStringLiteral("m_pshotimage"));
    m_pshotimage->setMinimumSize(300, 300);
    layout->addWidget(m_pshotimage, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    m_btnSave = new QPushButton(tr("Save"), this);
    m_btnExit = new QPushButton(tr("Exit"), this);
    buttons->addWidget(m_btnSave);
    buttons->addStretch();
    buttons->addWidget(m_btnExit);
    layout->addLayout(buttons);
    m_btnSave->setObjectName(QStringLiteral("tablebtn"));
    m_btnExit->setObjectName(QStringLiteral("tablebtn"));
    connect(m_btnSave, &QPushButton::clicked, this, [this] { emit doneRequest(0, nullptr); });
    connect(m_btnExit, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

void KxPlayBackScreenShotPic::setPicture(const QPixmap &picture)
{
    const QSize size = m_pshotimage->size().expandedTo(m_pshotimage->minimumSize());
    m_pshotimage->setPixmap(
        picture.isNull() ? QPixmap() : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

kxOpenPlayBackPic::kxOpenPlayBackPic(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("kxOpenPlayBackPic"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_labImage = new QLabel(this);
    m_labImage->setObjectName(QStringLiteral("m_labImage"));
    layout->addWidget(m_labImage);
}

QSize kxOpenPlayBackPic::largestShownSize() const
{
    // The viewer's frame (title bar, borders) takes part of the screen; the rest is the picture's.
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize available = shownOn ? shownOn->availableSize() : QSize(1920, 1080);
    return (available - QSize(kFrameMargin, kFrameMargin)).expandedTo(QSize(64, 64));
}

void kxOpenPlayBackPic::setImage(const QByteArray &picture)
{
    // Decoded at the size it is shown at, never larger than the screen: a small file may name a
    // picture of the largest size the limits let through, whose every pixel would otherwise be
    // decoded here on the GUI thread.
    const QImage image = kxmedia::decodePicture(picture, kxmedia::PictureLimits::fitting(largestShownSize()));
    if (image.isNull()) {
        m_labImage->clear();
        return;
    }
    m_labImage->setPixmap(QPixmap::fromImage(image));
}
