// The person picture strip: the further face pictures of one person as cards in one scrolling row
// between two arrow buttons. Editable, each card has a delete button and an add card follows; view
// only, the pictures are shown alone. Bound to a stored face, it asks before it adds or deletes a
// picture on the device ("AI_addExtraFaces", "AI_deleteExtraFaces"), changes a card only when the
// device accepted and says how each ended; a reply that never comes gives up after a minute, so a
// later add or delete can go out. For a face not stored yet it keeps the chosen pictures until the
// face is saved.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/text_ids.h"
#include "face/library/face_wait.h"

class DeviceIteminfo;
class QHBoxLayout;
class QScrollArea;
class QToolButton;

class kxPicSelwidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPictures = 10;
    static constexpr int kReplyTimeoutMs = 60000;
    // Pictures only, or with delete buttons and the add card.
    enum Mode { ViewOnly = 1, Editable = 2 };
    explicit kxPicSelwidget(QWidget *parent = nullptr);

    // The stored face's pictures ("ExtFaceInfo" records with "Id" and "Image1").
    void setPersonPics(const QList<QJsonObject> &pictures, int mode, DeviceIteminfo *device, qint64 faceId);
    void setEditablePersonPics(const QList<QJsonObject> &pictures, DeviceIteminfo *device, qint64 faceId);
    int mode() const { return m_mode; }
    QToolButton *forwardButton() const { return m_forward; }
    QToolButton *backwardButton() const { return m_backward; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The delete button of a card (null in view-only mode or past the end).
    QToolButton *deleteButton(int card) const;
    // A request is out and its reply awaited.
    bool isWaiting() const { return m_replyTimer.isActive(); }
    // How long a reply is awaited (tests shorten it).
    void setReplyTimeoutMs(int ms) { m_replyTimer.setInterval(ms); }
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
    // The library person whose snapshots the add card offers (the snapped-face picker); none: the
    // device picture picker.
    void setSnapshotPerson(const QJsonObject &person) { m_snapshotPerson = person; }
    // Deletes the card of the picture with this id (or pending picture at this position).
    void deletePicture(int card);

signals:
    void AddPicFinish();
    void DelPicFinish();

private slots:
    void onAddClicked();
    void onReplyTimeout();
    void onAdded(const QJsonObject &data, QObject *requester);
    void onDeleted(const QJsonObject &data, QObject *requester);

private:
    void rebuild();
    bool confirm(Text::Id text);
    void scrollBy(int cards);
    void endWait();
    QHBoxLayout *m_cards;
    QScrollArea *m_scroll;
    QToolButton *m_forward;
    QToolButton *m_backward;
    QToolButton *m_addCard;
    QList<QToolButton *> m_deleteButtons;
    QTimer m_replyTimer;
    FaceWait m_wait;
    int m_mode = Editable;
    QPointer<DeviceIteminfo> m_device;
    QPointer<DeviceIteminfo> m_pickDevice;
    qint64 m_faceId = -1;
    QList<QJsonObject> m_pictures;
    QStringList m_pending;
    QStringList m_sentPictures;
    qint64 m_deletingId = -1;
    QJsonObject m_snapshotPerson;
};
