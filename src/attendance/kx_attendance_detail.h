// The detail dialog of one person's attendance, on two pages switched by tab buttons: the person's
// face picture and face library fields, and one day's duty: the arrival (time, scene picture, state),
// the departure, and every appearance of the day in a table with a tick box and a play button.
// The day is stepped through the search's dates by the previous and next buttons or chosen in the
// date field. It sends nothing to the device: it shows what the page hands it.
#pragma once

#include "app/text_ids.h"
#include "attendance/kx_attendance_table_model.h"
#include "widgets/widget_dialog_base.h"

#include <QJsonObject>
#include <QList>
#include <QMap>

class KXFaceDevBtn;
class Model_MsgHelper;
class KXFacePicWidget;
class KxDateTimeEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QToolButton;

class KXAttendanceDetail : public Widget_DialogBase {
    Q_OBJECT
public:
    enum Column { TickColumn = 0, ChannelColumn, StartColumn, EndColumn, PlayColumn, ColumnCount };

    // person: the face library record of the person ("Id", "Name", "Image1", "Age", "Sex", ...);
    // channelNames: the names of the device's channels by number. A refused date is told by the notices.
    KXAttendanceDetail(Model_MsgHelper &notices, const KXAttendanceObj &person, const QJsonObject &record,
                       const QList<QDate> &dates, const QList<int> &restDays, const QTime &onDuty,
                       const QTime &offDuty, const QList<QJsonObject> &snapshots,
                       const QMap<int, QString> &channelNames, QWidget *parent = nullptr);

    // Shows the date at the index on both pages.
    void showDay(int index);
    int dayIndex() const { return m_dayIndex; }
    QDate shownDate() const;

    KXFaceDevBtn *infoTab() const { return m_pWidInfo; }
    KXFaceDevBtn *dutyTab() const { return m_pWidDuty; }
    QStackedWidget *pages() const { return m_stack; }
    KxDateTimeEdit *dateEdit() const { return m_pDateTime; }
    QToolButton *prevDayButton() const { return m_pBtnPrevDay; }
    QToolButton *nextDayButton() const { return m_pBtnNextDay; }
    QTableWidget *table() const { return m_table; }
    QCheckBox *headerCheckBox() const { return m_headerCheckBox; }
    QLineEdit *field(const QString &objectName) const;
    QLineEdit *onTimeField() const { return m_pLineTimeOn; }
    QLineEdit *offTimeField() const { return m_pLineTimeOff; }
    QLineEdit *onStateField() const { return m_pLineStateOn; }
    QLineEdit *offStateField() const { return m_pLineStateOff; }
    QLabel *onStateIcon() const { return m_pStateOn; }
    QLabel *offStateIcon() const { return m_pStateOff; }
    KXFacePicWidget *facePicture() const { return m_pFacePic; }
    KXFacePicWidget *onPicture() const { return m_pFacePicOn; }
    KXFacePicWidget *offPicture() const { return m_pFacePicOff; }
    // The rows ticked in the table.
    QList<int> tickedRows() const;
    // The state an icon shows (AttendanceStatus), 0 for none.
    static int iconState(const QLabel *icon);

signals:
    void playRequest(int channel, const QDateTime &start, const QDateTime &end);

private:
    Model_MsgHelper &m_notices;
    void buildInfoPage(QWidget *page);
    void buildDutyPage(QWidget *page);
    void showPerson();
    void showDayWithoutRecords(const QDate &date);
    void setState(QLabel *icon, QLineEdit *field, int state);
    void onDateChanged(const QDate &date);
    void onHeaderClicked();
    void updateHeaderBox();
    QJsonObject snapshotOf(const QVariant &uuid) const;

    KXAttendanceObj m_person;
    QJsonObject m_record;
    QList<QDate> m_dates;
    QList<int> m_restDays;
    QTime m_onDuty;
    QTime m_offDuty;
    QList<QJsonObject> m_snapshots;
    QMap<int, QString> m_channelNames;
    QList<KXAttendanceObj::HumanType> m_rows;
    int m_dayIndex = 0;

    KXFaceDevBtn *m_pWidInfo = nullptr;
    KXFaceDevBtn *m_pWidDuty = nullptr;
    QStackedWidget *m_stack = nullptr;
    KXFacePicWidget *m_pFacePic = nullptr;
    QMap<QString, QLineEdit *> m_fields;
    QLabel *m_pStateOn = nullptr;
    QLabel *m_pStateOff = nullptr;
    QLineEdit *m_pLineStateOn = nullptr;
    QLineEdit *m_pLineStateOff = nullptr;
    QLineEdit *m_pLineTimeOn = nullptr;
    QLineEdit *m_pLineTimeOff = nullptr;
    KXFacePicWidget *m_pFacePicOn = nullptr;
    KXFacePicWidget *m_pFacePicOff = nullptr;
    KxDateTimeEdit *m_pDateTime = nullptr;
    QToolButton *m_pBtnPrevDay = nullptr;
    QToolButton *m_pBtnNextDay = nullptr;
    QTableWidget *m_table = nullptr;
    QCheckBox *m_headerCheckBox = nullptr;
};
