// One card of the live face-alarm list: the snapped face or object of one snapshot record, with the
// matched library face, similarity and group of a recognised face, the channel and time, and the
// attributes the device reported. Building a card raises the channel alarm on its device, so that the
// live pane of that channel shows its alarm overlay. GUI thread only.
#pragma once

#include "device/device_iteminfo.h"

#include <QFrame>
#include <QJsonObject>
#include <QPointer>

class QDateTime;
class QLabel;

class PreViewFaceListItem : public QFrame {
    Q_OBJECT
public:
    // 0 an unrecognised face (or anything not set otherwise), 1 a face matched in a face group,
    // 2 a snapped object (human or vehicle).
    enum Kind { UnmatchedFace = 0, MatchedFace = 1, SnappedObject = 2 };
    // Channel alarm types a card raises: a person object, every other card.
    static constexpr int kPersonAlarmType = 248;
    static constexpr int kFaceAlarmType = 249;

    PreViewFaceListItem(QJsonObject *json, QWidget *parent = nullptr);

    const QJsonObject &alarmJson() const { return m_json; }
    int kind() const { return m_kind; }
    DeviceIteminfo *device() const { return m_device.data(); }

    // Shows the matched group's name again from the device's face-group table (after it arrived).
    void refreshGroupName();

    // The device id in a record's "UniquelyId" (the part before the first "-"); -1 when it is none.
    static qint64 deviceIdOf(const QJsonObject &json);
    // The configured device of a record, or null.
    static DeviceIteminfo *deviceOf(const QJsonObject &json);

private:
    void buildForm();
    void fillAttributes();
    void fillFace();
    void fillObject();
    void setColours(const char *valueSheet, const char *titleSheet, const char *borderColour);
    void raiseChannelAlarm(const QDateTime &shownTime);
    QLabel *label(const char *name) const;

    QJsonObject m_json;
    int m_kind = UnmatchedFace;
    QPointer<DeviceIteminfo> m_device;
};
