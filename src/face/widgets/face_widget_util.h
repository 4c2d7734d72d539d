// Helpers the face widgets share: pictures a user hands to a device (read by the bounded picture
// decoding from a file of bounded size and dimensions, scaled down when large and re-encoded as JPEG, so that
// only a clean picture of known size is ever sent), the picture text of a face record, notices, and a small
// picture view.
#pragma once

#include "app/text_ids.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QStringList>

class QWidget;

namespace facewidgets {

constexpr qint64 kMaxPictureFileBytes = 8 * 1024 * 1024;
constexpr int kMaxPictureSide = 4096;   // larger pictures are refused before decoding
constexpr int kSentPictureSide = 1024;  // pictures are scaled to fit this before sending
constexpr int kMaxLocalPictures = 30;

// The JPEG bytes of a picture file; empty (with the reason) when the file is not a readable
// picture within the limits.
QByteArray readPicture(const QString &path, QString *error = nullptr);
// Picture files chosen by the user in a file dialog (existing files; jpg, jpeg, png).
QStringList chooseLocalPictureFiles(QWidget *parent);
// Turns chosen files into local picture records {"Id": -1, "Image1": JPEG as Base64}, appended to
// the list. None, more than 30, or one that is not a readable picture: a notice and nothing appended.
bool loadPictureFiles(const QStringList &files, QList<QJsonObject> &pictures);
// The Base64 picture of a picked record: "Image1" of a local picture or a library face (marked
// "bFaceImage" false), else the snapshot's "FaceImage".
QString pictureOf(const QJsonObject &record);
// The text of a snapshot's kind ("Type": 0 face, 1 person, 2 vehicle, 3 to 6 the vehicle and
// person classes); empty for any other value.
QString objectKindText(int type);
// Shows the text of a text id as a notice.
void notice(Text::Id textId);
// A pixmap of Base64 picture text (null when it does not decode or is beyond the picture limits).
QPixmap pixmapOf(const QString &base64);

}  // namespace facewidgets

// A framed picture of a face or a background, scaled to fit and centred.
class FacePicView : public QLabel {
    Q_OBJECT
public:
    explicit FacePicView(QWidget *parent = nullptr);
    // Base64 picture text; an empty or broken one clears the view.
    void setPicture(const QString &base64);
    bool hasPicture() const { return !m_pixmap.isNull(); }
    QString pictureText() const { return m_base64; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();
    QString m_base64;
    QPixmap m_pixmap;
};
