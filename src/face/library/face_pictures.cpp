#include "face/library/face_pictures.h"

#include "app/language_text_table.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>

namespace facelib {

QByteArray readPicture(const QString &path, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0 || info.size() > kMaxPictureFileBytes)
        return fail(QStringLiteral("not a file of at most 8 MB"));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.width() > kMaxPictureSide ||
        size.height() > kMaxPictureSide)
        return fail(QStringLiteral("not a picture of at most %1 pixels a side").arg(kMaxPictureSide));
    QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    if (image.width() > kSentPictureSide || image.height() > kSentPictureSide)
        image =
            image.scaled(kSentPictureSide, kSentPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90))
        return fail(QStringLiteral("cannot be encoded"));
    return jpeg;
}

QStringList choosePictureFiles(QWidget *parent)
{
    KXFileDialog dialog(parent);
    dialog.fileMode = QFileDialog::ExistingFiles;
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dialog.nameFilter = QStringLiteral("*.jpg *.jpeg *.png");
    dialog.exec();
    return dialog.selectedFiles;
}

void notice(int textId)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(textById(textId));
}

QPixmap pixmapOf(const QString &base64)
{
    QPixmap pixmap;
    pixmap.loadFromData(QByteArray::fromBase64(base64.toLatin1()));
    return pixmap;
}

}  // namespace facelib
