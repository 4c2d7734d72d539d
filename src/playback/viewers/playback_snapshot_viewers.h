// The confirmation viewer of an area capture taken from a playback pane: Save ends the frame with 0,
// Exit with -1, and only Save keeps the picture; and the full-size viewer of a device picture of
// picture playback. Bodies of a Dialog_Base frame. GUI thread only.
#pragma once

#include "widgets/widget_dialog_base.h"

class QLabel;
class QPushButton;

class KxPlayBackScreenShotPic : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit KxPlayBackScreenShotPic(QWidget *parent = nullptr);

    // Shown stretched to the picture label's present size.
    void setPicture(const QPixmap &picture);

    QLabel *pictureLabel() const { return m_pshotimage; }
    QPushButton *saveButton() const { return m_btnSave; }
    QPushButton *exitButton() const { return m_btnExit; }

private:
    QLabel *m_pshotimage;
    QPushButton *m_btnSave;
    QPushButton *m_btnExit;
};

class kxOpenPlayBackPic : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit kxOpenPlayBackPic(QWidget *parent = nullptr);

    // A picture file's bytes (JPEG, PNG, BMP or GIF within the picture limits); a picture that does
    // not decode, or is too large, leaves it empty. A picture larger than the screen is decoded
    // scaled down to fit it (largestShownSize).
    void setImage(const QByteArray &picture);
    // The largest picture the viewer shows: the screen's available size less the dialog's frame.
    QSize largestShownSize() const;

    QLabel *imageLabel() const { return m_labImage; }

private:
    static constexpr int kFrameMargin = 120;
    QLabel *m_labImage;
};
