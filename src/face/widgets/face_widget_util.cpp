#include "face/widgets/face_widget_util.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"

#include "bounded_picture.h"

#include <QBuffer>
#include <QImage>
#include <QStandardPaths>

namespace facewidgets {

QByteArray readPicture(const QString &path, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    kxmedia::PictureLimits limits =
        kxmedia::PictureLimits::fitting(QSize(kSentPictureSide, kSentPictureSide));
    limits.maxBytes = kMaxPictureFileBytes;
    limits.maxSide = kMaxPictureSide;
    kxmedia::PictureRefusal why = kxmedia::PictureRefusal::None;
    const QImage image = kxmedia::readPictureFile(path, limits, &why);
    if (why == kxmedia::PictureRefusal::Empty || why == kxmedia::PictureRefusal::TooManyBytes)
        return fail(QStringLiteral("not a file of at most 8 MB"));
    if (why == kxmedia::PictureRefusal::NotAPicture || why == kxmedia::PictureRefusal::TooLarge)
        return fail(QStringLiteral("not a picture of at most %1 pixels a side").arg(kMaxPictureSide));
    if (image.isNull())
        return fail(QString::fromLatin1(kxmedia::refusalText(why)));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90))
        return fail(QStringLiteral("cannot be encoded"));
    return jpeg;
}

QStringList chooseLocalPictureFiles(QWidget *parent)
{
    KXFileDialog dialog(parent);
    dialog.fileMode = QFileDialog::ExistingFiles;
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dialog.nameFilter = QStringLiteral("*.jpg *.jpeg *.png ");
    dialog.exec();
    return dialog.selectedFiles;
}

bool loadPictureFiles(const QStringList &files, QList<QJsonObject> &pictures)
{
    if (files.isEmpty() || files.size() > kMaxLocalPictures) {
        notice(Text::PleaseChooseBetween1And30);
        return false;
    }
    QList<QJsonObject> loaded;
    for (const QString &file : files) {
        const QByteArray jpeg = readPicture(file);
        // An unreadable file is refused as a whole: nothing empty ever reaches the device.
        if (jpeg.isEmpty()) {
            notice(Text::PleaseChooseOneReadablePictureOf);
            return false;
        }
        loaded << QJsonObject{{"Id", -1}, {"Image1", QString::fromLatin1(jpeg.toBase64())}};
    }
    pictures += loaded;
    return true;
}

QString pictureOf(const QJsonObject &record)
{
    const QJsonValue image1 = record.value(QStringLiteral("Image1"));
    if ((!image1.isUndefined() && !image1.isNull()) || (record.contains(QStringLiteral("bFaceImage")) &&
                                                        !record.value(QStringLiteral("bFaceImage")).toBool()))
        return image1.toString();
    return record.value(QStringLiteral("FaceImage")).toString();
}

QString objectKindText(int type)
{
    static const Text::Id kinds[] = {Text::Face_1431,    Text::Person,          Text::Vehicle,
                                     Text::MotorVehicle, Text::NonMotorVehicle, Text::Motorcycle,
                                     Text::Bicycle};
    if (type < 0 || type >= int(sizeof kinds / sizeof kinds[0]))
        return QString();
    return textById(kinds[type]);
}

void notice(Text::Id textId)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showNoticeOf(textId);
}

QPixmap pixmapOf(const QString &base64)
{
    return QPixmap::fromImage(kxmedia::decodeBase64Picture(base64));
}

}  // namespace facewidgets

FacePicView::FacePicView(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("border: 1px solid #9fc3d6;"));
}

void FacePicView::setPicture(const QString &base64)
{
    m_base64 = base64;
    m_pixmap = facewidgets::pixmapOf(base64);
    rescale();
}

void FacePicView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rescale();
}

void FacePicView::rescale()
{
    if (m_pixmap.isNull()) {
        clear();
        return;
    }
    setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
