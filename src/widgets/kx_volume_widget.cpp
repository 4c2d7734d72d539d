/*
 * Couples a mute button, a slider and a number label, and reports changes to the owner through
 * signals. The button and the slider both drive m_soundOn: a click flips it, while the slider
 * turns sound on when it leaves zero and off when it reaches zero. The picture is redrawn by
 * showSoundPicture in whichever of the two icon styles is selected.
 */
#include "kx_volume_widget.h"

#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

KxVolumeWidget::KxVolumeWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KxVolumeWidget"));
    resize(180, 22);
    setMinimumWidth(180);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.7);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins m = row->contentsMargins();
    row->setContentsMargins(m.left(), 0, m.right(), 0);
    m_btnSound = new SSToolButton(this);
    m_btnSound->setObjectName(QStringLiteral("m_btnSound"));
    m_btnSound->setStyleSheet(QStringLiteral("border-style: flat;"));
    m_sldVolume = new QSlider(Qt::Horizontal, this);
    m_sldVolume->setObjectName(QStringLiteral("m_sldVolume"));
    m_LabValue = new QLabel(this);
    m_LabValue->setObjectName(QStringLiteral("m_LabValue"));
    m_LabValue->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_LabValue->setMinimumWidth(25);
    row->addWidget(m_btnSound);
    row->addWidget(m_sldVolume);
    row->addWidget(m_LabValue);

    m_btnSound->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/soundOff"))));
    m_sldVolume->setRange(0, 100);
    // Set before the connections below, so the starting value of 25 does not run valueChangedResp
    // and turn the sound on.
    m_sldVolume->setValue(25);
    m_sldVolume->setPageStep(1);
    m_LabValue->setText(QStringLiteral("25"));
    connect(m_btnSound, &QToolButton::clicked, this, &KxVolumeWidget::openOrCloseSound);
    connect(m_sldVolume, &QSlider::valueChanged, this, &KxVolumeWidget::valueChangedResp);
}

void KxVolumeWidget::showSoundPicture(bool on)
{
    if (m_playbackStyle) {
        const QString sprite =
            on ? QStringLiteral("playback/Controlbar_volume") : QStringLiteral("playback/Controlbar_mute");
        m_btnSound->setSpriteStyle(pngResourcePath(sprite), 3, 32, 6, 0);
    } else {
        m_btnSound->setIcon(QIcon(
            pngResourcePath(on ? QStringLiteral("preview/soundOn") : QStringLiteral("preview/soundOff"))));
    }
}

// The slider keeps its position; the owner receives only the new on or off state, without a volume
// request.
void KxVolumeWidget::openOrCloseSound()
{
    showSoundPicture(!m_soundOn);
    m_soundOn = !m_soundOn;
    emit SoundControlReq(m_soundOn);
}

void KxVolumeWidget::valueChangedResp(int value)
{
    m_LabValue->setText(QString::number(value));
    // Crossing zero switches the sound before any volume is sent. From 0 to 30 with sound off, the
    // owner gets SoundControlReq(true) and then setVolumeReq(30); going down to 0 sends
    // SoundControlReq(false) and no volume.
    if (value != 0 && !m_soundOn) {
        m_soundOn = true;
        showSoundPicture(true);
        emit SoundControlReq(true);
    } else if (value == 0 && m_soundOn) {
        m_soundOn = false;
        showSoundPicture(false);
        emit SoundControlReq(false);
    }
    m_volume = value;
    if (m_soundOn)
        emit setVolumeReq(value);
}

void KxVolumeWidget::setSoundButtonOff()
{
    m_soundOn = false;
    showSoundPicture(false);
    {
        // Unblocked, moving the slider to 25 would reach valueChangedResp with the sound off and
        // switch it straight back on. The label is therefore set by hand below.
        const QSignalBlocker blocker(m_sldVolume);
        m_sldVolume->setValue(25);
    }
    m_LabValue->setText(QStringLiteral("25"));
}

void KxVolumeWidget::setPlaybackStyle(bool playback)
{
    m_playbackStyle = playback;
    if (playback) {
        m_btnSound->setIcon(QIcon());
        m_btnSound->setSpriteStyle(pngResourcePath(QStringLiteral("playback/Controlbar_mute")), 3, 32, 6, 0);
    }
}
