// Pictures a user hands to a device and the common picker of local picture files: the face
// library uses the helpers the face widgets share (bounded reading, scaling and re-encoding as JPEG,
// so that only a clean picture of known size is ever sent).
#pragma once

#include "face/widgets/face_widget_util.h"

namespace facelib {

using facewidgets::kMaxPictureFileBytes;
using facewidgets::kMaxPictureSide;
using facewidgets::kSentPictureSide;
using facewidgets::notice;
using facewidgets::pixmapOf;
using facewidgets::readPicture;

// Picture files chosen by the user (existing files; jpg, jpeg, png).
inline QStringList choosePictureFiles(QWidget *parent)
{
    return facewidgets::chooseLocalPictureFiles(parent);
}

}  // namespace facelib
