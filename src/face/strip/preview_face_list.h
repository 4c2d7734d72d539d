// The column of face-alarm cards in the face-alarm strip: every snapshot record the shared face
// object hands over becomes a card on top (records of devices that are not configured, and face
// records without recognition data, are dropped); at most 200 cards, the oldest falls off the bottom.
// GUI thread only.
#pragma once

#include <QListWidget>

class DeviceIteminfo;
class PreViewFaceListItem;
class QJsonObject;

class PreViewFaceList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCards = 200;

    explicit PreViewFaceList(QWidget *parent = nullptr);

    PreViewFaceListItem *cardAt(int row) const;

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

private:
    void removeRow(int row);
    // A device item that is destroyed takes its cards along.
    void dropCardsOfGoneDevices();
};
