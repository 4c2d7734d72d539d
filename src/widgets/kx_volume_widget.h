#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSlider;
class SSToolButton;

// Mute button, volume slider 0..100 and the number; tells the owner when sound goes on or off and
// when the volume changes while sound is on.
class KxVolumeWidget : public QWidget {
    Q_OBJECT
public:
    explicit KxVolumeWidget(QWidget *parent = nullptr);

    void setSoundButtonOff();
    void setPlaybackStyle(bool playback);

    bool isSoundOn() const { return m_soundOn; }
    int volume() const { return m_volume; }
    SSToolButton *soundButton() const { return m_btnSound; }
    QSlider *slider() const { return m_sldVolume; }
    QLabel *valueLabel() const { return m_LabValue; }

signals:
    void SoundControlReq(bool on);
    void setVolumeReq(int volume);

public slots:
    void openOrCloseSound();
    void valueChangedResp(int value);

private:
    void showSoundPicture(bool on);

    SSToolButton *m_btnSound;
    QSlider *m_sldVolume;
    QLabel *m_LabValue;
    bool m_playbackStyle = false;
    bool m_soundOn = false;
    int m_volume = 25;
};
