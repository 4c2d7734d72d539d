// The column of face-alarm cards in the face-alarm strip: every snapshot record the shared face
// object hands over becomes a card on top (records of devices that are not configured, and face
// records without recognition data, are dropped); at most 200 cards, the oldest falls off the bottom.
// GUI thread only.
#pragma once

#include "device/device_iteminfo.h"
#include "face/strip/kx_face_playback_widget.h"

#include <QJsonObject>
#include <QListWidget>
#include <QPointer>

class PreViewFaceListItem;
class QAction;
class QMenu;

class PreViewFaceList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCards = 200;

    explicit PreViewFaceList(QWidget *parent = nullptr);

    PreViewFaceListItem *cardAt(int row) const;

    // The cards' menu: the recording around the alarm, and the snapshot's details. It works on a
    // copy of the card's record and its device, taken when the menu opens; delivery of new cards
    // pauses until the menu or its dialog closes.
    QMenu *cardMenu() const { return m_menu; }
    QAction *playbackAction() const { return m_playbackAction; }
    QAction *detailsAction() const { return m_detailsAction; }
    // Opens the menu for the card under a point of the list's viewport (tests open it this way).
    void openCardMenu(const QPoint &at, const QPoint &globalAt);
    // The player of the last playback opened from the menu while its dialog is open.
    KXFacePlaybackWidget *openPlayer() const { return m_player; }

signals:
    // Pause and resume the hand-over of snapshots while the list works on its cards.
    void mouseMoveinList();
    void mouseMoveoutList();

public slots:
    void receiveFaceAlarm(QJsonObject *json);
    void removeFaceListByDev(DeviceIteminfo *dev);

protected:
    // Mouse moves neither select nor drag in the list.
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void removeRow(int row);
    // A device item that is destroyed takes its cards along.
    void dropCardsOfGoneDevices();
    void playAroundAlarm();
    void showDetails();

    QMenu *m_menu = nullptr;
    QAction *m_playbackAction = nullptr;
    QAction *m_detailsAction = nullptr;
    QJsonObject m_subject;
    QPointer<DeviceIteminfo> m_subjectDevice;
    QPointer<KXFacePlaybackWidget> m_player;
};
