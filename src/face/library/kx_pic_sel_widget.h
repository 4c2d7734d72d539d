// The person picture strip: the further face pictures of one person as cards with a delete
// button, followed by an add card. Bound to a stored face, it adds and deletes the pictures on the
// device at once ("AI_addExtraFaces", "AI_deleteExtraFaces") and changes a card only when the
// device accepted; for a face not stored yet it keeps the chosen pictures until the face is saved.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class DeviceIteminfo;
class QHBoxLayout;
class QToolButton;

class kxPicSelwidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPictures = 10;
    explicit kxPicSelwidget(QWidget *parent = nullptr);

    // The stored face's pictures ("ExtFaceInfo" records with "Id" and "Image1").
    void setEditablePersonPics(const QList<QJsonObject> &pictures, DeviceIteminfo *device, qint64 faceId);
    // Pictures chosen for a face not stored yet (JPEG bytes as Base64 texts).
    QStringList pendingPictures() const { return m_pending; }
    void clearPending();
    int pictureCount() const;
    QToolButton *addCard() const { return m_addCard; }
    // Adds pictures from files as the add card does (after the user chose them).
    void addPictureFiles(const QStringList &files);
    // Adds pictures (JPEG as Base64 texts) as the add card does.
    void addPictures(const QStringList &pictures);
    // The device whose pictures the add card offers while no stored face is bound.
    void setPickDevice(DeviceIteminfo *device);
    // Deletes the card of the picture with this id (or pending picture at this position).
    void deletePicture(int card);

signals:
    void AddPicFinish();
    void DelPicFinish();

private slots:
    void onAddClicked();
    void onAdded(const QJsonObject &data, QObject *requester);
    void onDeleted(const QJsonObject &data, QObject *requester);

private:
    void rebuild();
    QHBoxLayout *m_cards;
    QToolButton *m_addCard;
    QPointer<DeviceIteminfo> m_device;
    QPointer<DeviceIteminfo> m_pickDevice;
    qint64 m_faceId = -1;
    QList<QJsonObject> m_pictures;
    QStringList m_pending;
    QStringList m_sentPictures;
    qint64 m_deletingId = -1;
};
