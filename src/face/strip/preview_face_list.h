// The column of face-alarm cards in the face-alarm strip: every snapshot record the shared face
// object hands over becomes a card on top (records of devices that are not configured, and face
// records without recognition data, are dropped); at most 200 cards, the oldest falls off the bottom.
// Each card has a menu: play back the recording around the alarm, edit the matched face, add an
// unrecognised face to a face group, show the snapshot's details. GUI thread only.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/strip/kx_face_playback_widget.h"
#include "widgets/dialog_base.h"

#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QSet>

#include <memory>

class PreViewFaceListItem;
class QAction;
class QMenu;

class PreViewFaceList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCards = 200;

    // The context's tree tells of devices taken out and finds an alarm's channel; its notices tell
    // what a card's action could not do.
    explicit PreViewFaceList(const AppContext &context, QWidget *parent = nullptr);
    ~PreViewFaceList() override;

    PreViewFaceListItem *cardAt(int row) const;
    // The card of the last mouse press on a card; null once that card is gone.
    PreViewFaceListItem *currentCard() const { return m_current.data(); }
    // The record the menu works on: a copy of the card's record, taken at the last right press.
    const QJsonObject &menuSubject() const { return m_subject; }

    // The cards' menu, in menu order: playback, modify, add, show info. Delivery of new cards pauses
    // while it is open and while the dialog of the chosen action runs.
    QMenu *cardMenu() const { return m_menu.get(); }
    QAction *playbackAction() const { return m_playbackAction; }
    QAction *modifyAction() const { return m_modifyAction; }
    QAction *addAction() const { return m_addAction; }
    QAction *showInfoAction() const { return m_showInfoAction; }
    QAction *detailsAction() const { return m_showInfoAction; }
    // Presses the right button on a point of the viewport and asks for the menu there, as a person
    // does (tests open the menu this way).
    void openCardMenu(const QPoint &at, const QPoint &globalAt);
    // The player of the last playback opened from the menu while it exists.
    KXFacePlaybackWidget *openPlayer() const { return m_player; }
    // Its frame, shown once the recording was found.
    Dialog_Base *openPlayerFrame() const { return m_playerFrame; }

signals:
    // Pause and resume the hand-over of snapshots while the list works on its cards.
    void mouseMoveinList();
    void mouseMoveoutList();

public slots:
    void receiveFaceAlarm(QJsonObject *json);
    void removeFaceListByDev(DeviceIteminfo *dev);
    void slotAdd();
    void slotModifyInfo();
    void slotShowInfo();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Mouse moves neither select nor drag in the list.
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void removeRow(int row);
    void askForGroups(DeviceIteminfo *device);
    // A device item that is destroyed takes its cards along.
    void dropCardsOfGoneDevices();
    void playAroundAlarm();
    // Whether the current user holds the live view right on the device's channel.
    bool mayWatchChannel(DeviceIteminfo *device, int channel) const;
    void notice(Text::Id text) const;

    QPointer<PreViewFaceListItem> m_current;
    AppContext m_context;
    QJsonObject m_subject;
    QPointer<DeviceIteminfo> m_subjectDevice;
    int m_subjectKind = 0;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_playbackAction = nullptr;
    QAction *m_modifyAction = nullptr;
    QAction *m_addAction = nullptr;
    QAction *m_showInfoAction = nullptr;
    QPointer<KXFacePlaybackWidget> m_player;
    QPointer<Dialog_Base> m_playerFrame;
    QSet<qint64> m_groupsAsked;
};
