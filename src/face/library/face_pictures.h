// Pictures a user hands to a device: read with QImageReader from a file of bounded size and
// dimensions, scaled down when large and re-encoded as JPEG, so that only a clean picture of
// known size is ever sent. Also the common picker of local picture files.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QStringList>

class QWidget;

namespace facelib {

constexpr qint64 kMaxPictureFileBytes = 8 * 1024 * 1024;
constexpr int kMaxPictureSide = 4096;   // larger pictures are refused before decoding
constexpr int kSentPictureSide = 1024;  // pictures are scaled to fit this before sending

// The JPEG bytes of a picture file; empty (with the reason) when the file is not a readable
// picture within the limits.
QByteArray readPicture(const QString &path, QString *error = nullptr);
// Picture files chosen by the user (existing files; jpg, jpeg, png).
QStringList choosePictureFiles(QWidget *parent);
// Shows the text of a text id as a notice.
void notice(int textId);
// A pixmap of Base64 picture text (null when it does not decode).
QPixmap pixmapOf(const QString &base64);

}  // namespace facelib
