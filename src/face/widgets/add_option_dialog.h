// Where face pictures come from: a local image file or a picture the device captured. The chooser
// runs in a frame titled "Add Picture"; choosePictures then runs the chosen source.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QJsonObject>
#include <QList>

class DeviceIteminfo;
class QPushButton;

class AddOptionDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    enum Option { None = -1, LocalImage = 0, CapturedImage = 1 };
    explicit AddOptionDialog(QWidget *parent = nullptr);
    // -1 until a button is pressed, then 0 local image, 1 captured image.
    int option = None;
    QPushButton *localButton() const { return m_pBtnLocal; }
    QPushButton *capturedButton() const { return m_pBtnCaptrue; }

private:
    QPushButton *m_pBtnLocal;
    QPushButton *m_pBtnCaptrue;
};

namespace facewidgets {

// Runs the chooser, then the chosen source: local files (each checked and re-encoded) or the
// device face picture picker for the device. The picked records are appended; false when nothing
// was picked (closed, cancelled, or a refused file).
bool choosePictures(QWidget *parent, DeviceIteminfo *device, QList<QJsonObject> &pictures);

// The same for a person of the face library: the captured source is the snapped-face picker, which
// searches the device's snapshots of that person. Mode 1 picks the one face that replaces the head
// picture, mode 2 further faces. The picked records are appended as {"Image1": Base64}; false when
// the chooser or the picker was cancelled or a file was refused.
bool choosePersonPictures(QWidget *parent, DeviceIteminfo *device, const QJsonObject &person, int mode,
                          QList<QJsonObject> &pictures);

}  // namespace facewidgets
