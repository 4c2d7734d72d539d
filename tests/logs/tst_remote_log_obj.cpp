/*
 * Checks how log entries read from network recorders become table rows, and how a query to a
 * device starts, is replaced, ends and delivers. The conversion tests call static functions on
 * literal JSON and compare one flattened string per record. The query tests send real queries to
 * the devices of a shared world, which must be started first, and let a small receiver object
 * collect the result as a custom event. Since results arrive through the event loop, those tests
 * wait on the receiver's delivery count before they look at its rows.
 */
#include "kx_test.h"
#include "log_page_fixture.h"

#include "device/events/kx_result_event.h"
#include "logs/kx_log_base_class.h"
#include "logs/page/kx_remote_log_obj.h"
#include "logs/q_log_event.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace remotetest {

// Takes the rows handed over to it, as the log page does.
class Receiver : public QObject {
public:
    // The receiver owns the rows it took, so the last delivery is freed here; a test must not keep
    // row pointers beyond it.
    ~Receiver() override { qDeleteAll(rows); }
    int deliveries = 0;
    QList<KXLogBaseClass *> rows;

protected:
    void customEvent(QEvent *event) override
    {
        // This check has to come before the static_cast below, which is unchecked and would
        // misread an event of another type.
        if (int(event->type()) != KxEventType::LogQuery)
            return;
        // Each delivery replaces the one before. Without this the earlier rows would leak once the
        // list is overwritten.
        qDeleteAll(rows);
        rows = static_cast<QlogEvent *>(event)->takeLogs();
        // An empty list counts as a delivery too, so a test can tell "answered with nothing" from
        // "not answered".
        ++deliveries;
    }
};

// Text that does not parse gives an empty object here, not an error.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Flattens a record to device|channel|type|time|content so that one comparison covers all five
// fields. An empty field leaves its bars side by side, as in "NVR||", and a null record becomes a
// text of its own, so dropped entries fit in the same table.
QString describe(const KXLogBaseClass *r)
{
    if (!r)
        return QStringLiteral("(dropped)");
    return QStringList{r->deviceName, r->channelName, r->typeName, r->happenTime, r->content}.join(
        QLatin1Char('|'));
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the content.
QStringList times(const QList<KXLogBaseClass *> &rows)
{
    QStringList list;
    for (const KXLogBaseClass *r : rows)
        list << r->happenTime;
    return list;
}

}  // namespace remotetest

using remotetest::describe;
using remotetest::json;

class TstRemoteLogObj : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // One world serves all the tests. If its devices do not start, the QVERIFY below fails and
        // Qt Test skips the test functions.
        m_world.reset(new logtest::LogWorld);
        QVERIFY(m_world->startDevices());
    }
    void cleanupTestCase() { m_world.reset(); }

    // An entry of a JSON-channel answer as a row of the table.
    void jsonEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("row");
        // Expected names are looked up with the same functions the program has, not spelled out,
        // so the rows do not depend on their wording.
        const QString motion = alarmTypeNameById(54);
        // Channels are numbered from 0 in the answer and from 1 in the table: ChnID 0 is shown as
        // CH1. Single-digit time parts are padded to two digits.
        QTest::newRow("alarm, channel 0")
            << R"({"MainType": 2, "Operation": 54, "SubInfo": {"ChnID": 0},
            "time": {"time": {"year": 2026, "month": 3, "day": 2, "hour": 8, "minute": 5, "second": 9}}})"
            << "NVR|CH1|" + textById(Text::Alarm_472) + "|2026-03-02 08:05:09|" + motion;
        // For these entries the year is taken literally, so 24 becomes 0024. An entry without
        // SubInfo has an empty channel.
        QTest::newRow("year as sent")
            << R"({"MainType": 0, "Operation": 0,
            "time": {"time": {"year": 24, "month": 1, "day": 2, "hour": 3, "minute": 4, "second": 5}}})"
            << "NVR||" + textById(Text::System) + "|0024-01-02 03:04:05|" + alarmTypeNameById(0);
        // Operation 128 has no name, yet the entry is kept with empty content. Time parts that are
        // absent count as 0.
        QTest::newRow("operation past the names")
            << R"({"MainType": 1, "Operation": 128, "time": {"time": {}}})"
            << "NVR||" + textById(Text::Configuration) + "|0000-00-00 00:00:00|";
        QTest::newRow("negative operation")
            << R"({"MainType": 1, "Operation": -1, "time": {"time": {}}})"
            << "NVR||" + textById(Text::Configuration) + "|0000-00-00 00:00:00|";
        // Entries of main type 7 take their time from StartTime, and here 2000 is added to the
        // year: 24 becomes 2024. The content ends with the start and end times of day.
        QTest::newRow("face with group") << R"({"MainType": 7, "SubInfo": {"ChnID": 3, "IntelligentType": 0,
            "IntelligentInfo": {"StartTime": {"year": 24, "month": 5, "day": 6, "hour": 7, "minute": 8, "second": 9},
            "EndTime": {"year": 24, "month": 5, "day": 6, "hour": 7, "minute": 8, "second": 12},
            "bStranger": 0, "FaceName": "Anna", "GroupName": "Staff"}}})"
                                         << "NVR|CH4|" + textById(Text::FaceRecognition) +
                                                "|2024-05-06 07:08:09|Anna [Staff] (07:08:09-07:08:12)";
        // Without a GroupName the square brackets are left out altogether.
        QTest::newRow("face without group")
            << R"({"MainType": 7, "SubInfo": {"ChnID": 0, "IntelligentType": 0,
            "IntelligentInfo": {"StartTime": {"year": 26}, "EndTime": {}, "bStranger": 0, "FaceName": "Bo"}}})"
            << "NVR|CH1|" + textById(Text::FaceRecognition) + "|2026-00-00 00:00:00|Bo (00:00:00-00:00:00)";
        // With bStranger set, the stranger text takes the place of FaceName, so "x" must not show
        // up.
        QTest::newRow("stranger") << R"({"MainType": 7, "SubInfo": {"ChnID": 0, "IntelligentType": 0,
            "IntelligentInfo": {"StartTime": {"year": 26}, "EndTime": {}, "bStranger": 1, "FaceName": "x"}}})"
                                  << "NVR|CH1|" + textById(Text::FaceRecognition) + "|2026-00-00 00:00:00|" +
                                         textById(Text::Stranger) + " (00:00:00-00:00:00)";
        // For IntelligentType 1 the number in "type" picks the content: 1 gives the person text, 2
        // the vehicle text in the next row.
        QTest::newRow("person") << R"({"MainType": 7, "SubInfo": {"ChnID": 1, "IntelligentType": 1,
            "IntelligentInfo": {"StartTime": {"year": 26}, "EndTime": {}, "type": 1}}})"
                                << "NVR|CH2|" + textById(Text::PersonAndVehicleDetection) +
                                       "|2026-00-00 00:00:00|" + textById(Text::Person) +
                                       " (00:00:00-00:00:00)";
        QTest::newRow("vehicle") << R"({"MainType": 7, "SubInfo": {"ChnID": 1, "IntelligentType": 1,
            "IntelligentInfo": {"StartTime": {"year": 26}, "EndTime": {}, "type": 2}}})"
                                 << "NVR|CH2|" + textById(Text::PersonAndVehicleDetection) +
                                        "|2026-00-00 00:00:00|" + textById(Text::Vehicle) +
                                        " (00:00:00-00:00:00)";
        QTest::newRow("unknown main type") << R"({"MainType": 8, "Operation": 1, "time": {"time": {}}})"
                                           << "(dropped)";
        QTest::newRow("unknown intelligent type") << R"({"MainType": 7, "SubInfo": {"IntelligentType": 2}})"
                                                  << "(dropped)";
    }
    void jsonEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, row);
        // The caller owns the returned record; for a dropped entry the pointer is null, which
        // describe() accepts.
        std::unique_ptr<KXLogBaseClass> record(
            KXRemoteLogObj::recordFromJsonEntry(json(entry.toUtf8().constData()), QStringLiteral("NVR")));
        QCOMPARE(describe(record.get()), row);
    }

    void paramEntries()
    {
        // This form carries its time as finished text, which is passed on unchanged, and its
        // channel under LogInfo instead of SubInfo.
        std::unique_ptr<KXLogBaseClass> alarm(KXRemoteLogObj::recordFromParamEntry(
            json(
                R"({"time": "2026-03-02 09:00:00", "Operation": 56, "MainType": 2, "LogInfo": {"ChnID": 1}})"),
            QStringLiteral("NVR")));
        QCOMPARE(describe(alarm.get()),
                 "NVR|CH2|" + textById(Text::Alarm_472) + "|2026-03-02 09:00:00|" + alarmTypeNameById(56));
        std::unique_ptr<KXLogBaseClass> none(KXRemoteLogObj::recordFromParamEntry(
            json(R"({"time": "x", "MainType": 9})"), QStringLiteral("NVR")));
        QVERIFY(!none);
    }

    // A JSON-channel answer in three parts is delivered once, every entry of every part, the entry
    // received last first.
    void aJsonAnswerInPartsIsDeliveredOnce()
    {
        remotetest::Receiver receiver;
        auto *query = new KXRemoteLogObj(&receiver);
        const QDateTime begin(logtest::kDay, QTime(0, 0)), end(logtest::kDay, QTime(23, 59, 59));
        QVERIFY(query->query(begin, end, KXRemoteLogObj::kAllMainTypes,
                             m_world->device(QStringLiteral("Json NVR"))));
        QVERIFY(query->isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(receiver.deliveries, 1, 20000);
        QVERIFY(!query->isRunning());
        // total() is not the number of rows: it is 11 here while 9 rows are delivered.
        QCOMPARE(query->total(), 11);
        QCOMPARE(receiver.rows.size(), 9);
        QCOMPARE(receiver.rows.first()->content,
                 textById(Text::Person) + QStringLiteral(" (08:00:12-08:00:13)"));
        QCOMPARE(receiver.rows.last()->happenTime, QStringLiteral("2026-03-02 08:00:01"));
        // With 9 rows this is index 6, the third from the end and so the third entry received.
        QCOMPARE(receiver.rows.at(receiver.rows.size() - 3)->channelName, QStringLiteral("CH1"));
        // Nothing more arrives for it.
        QTest::qWait(300);
        QCOMPARE(receiver.deliveries, 1);
    }

    // A query started while another runs stops it: only the later one delivers.
    void aNewQueryReplacesTheRunningOne()
    {
        remotetest::Receiver receiver;
        // Declared after the receiver, so it is destroyed first and never outlives the object it
        // reports to.
        KXRemoteLogObj query(&receiver);
        DeviceIteminfo *device = m_world->device(QStringLiteral("Json NVR"));
        const QDateTime begin(logtest::kDay, QTime(0, 0)), end(logtest::kDay, QTime(23, 59, 59));
        for (int i = 0; i < 5; ++i)
            QVERIFY(query.query(begin, end, KXRemoteLogObj::kAllMainTypes, device));
        // The last query asks for main type 2 only, so its single row tells its answer apart from
        // that of the five before it, which ask for all types.
        QVERIFY(query.query(begin, end, 2, device));
        QTRY_COMPARE_WITH_TIMEOUT(receiver.deliveries, 1, 20000);
        // Gives answers to the replaced queries time to turn up, which would raise the count above
        // 1.
        QTest::qWait(500);
        QCOMPARE(receiver.deliveries, 1);
        QCOMPARE(remotetest::times(receiver.rows), QStringList{QStringLiteral("2026-03-02 08:00:03")});
    }

    // The log page of a device that does not answer on its JSON channel: its rows, or at once an
    // empty list when nothing lies in the range.
    void aLogPageAnswer_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("two entries") << logtest::kDay
                                     << QStringList{"2026-03-02 09:30:00", "2026-03-02 09:00:00"};
        // The devices' entries lie on kDay, so the day before must still bring one delivery, with
        // no rows in it.
        QTest::newRow("nothing that day") << logtest::kDay.addDays(-1) << QStringList();
    }
    void aLogPageAnswer()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, rows);
        remotetest::Receiver receiver;
        KXRemoteLogObj query(&receiver);
        QVERIFY(query.query(QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)),
                            KXRemoteLogObj::kAllMainTypes, m_world->device(QStringLiteral("Page NVR"))));
        QTRY_COMPARE_WITH_TIMEOUT(receiver.deliveries, 1, 20000);
        QCOMPARE(remotetest::times(receiver.rows), rows);
    }

    // Without a device nothing starts; an object that goes away mid-query delivers nothing.
    void nothingWithoutADeviceOrAfterTheEnd()
    {
        remotetest::Receiver receiver;
        auto *query = new KXRemoteLogObj(&receiver);
        QVERIFY(!query->query(QDateTime::currentDateTime().addSecs(-60), QDateTime::currentDateTime(), 255,
                              nullptr));
        QVERIFY(query->query(QDateTime(logtest::kDay, QTime(0, 0)), QDateTime(logtest::kDay, QTime(23, 59)),
                             255, m_world->device(QStringLiteral("Json NVR"))));
        // No events are processed between the start and this delete, so the query is still under
        // way when its object goes.
        delete query;
        QTest::qWait(500);
        QCOMPARE(receiver.deliveries, 0);
    }

    // The two request texts carry the range and the main type the devices read.
    void requestTexts()
    {
        // The parts of the two times differ from each other, so a swapped field or a mix-up of
        // begin and end shows in the values below.
        const QDateTime begin(QDate(2026, 3, 2), QTime(1, 2, 3)), end(QDate(2026, 3, 4), QTime(22, 23, 24));
        const QJsonObject message =
            QJsonDocument::fromJson(KXRemoteLogObj::jsonRequest(begin, end, 7)).object();
        QCOMPARE(message.value("msgType").toString(), QStringLiteral("LOG_getlogInfo"));
        const QJsonObject data = message.value("data").toObject();
        QCOMPARE(data.value("MainType").toInt(), 7);
        QCOMPARE(data.value("SubType").toInt(), 0);
        const QJsonObject start = data.value("StartTime").toObject().value("time").toObject();
        QCOMPARE(start.value("year").toInt(), 2026);
        QCOMPARE(start.value("second").toInt(), 3);
        QCOMPARE(data.value("EndTime").toObject().value("time").toObject().value("day").toInt(), 4);

        const QJsonObject envelope =
            QJsonDocument::fromJson(KXRemoteLogObj::paramRequest(begin, end, 2).toUtf8()).object();
        QCOMPARE(envelope.value("message").toInt(), 160608);
        QCOMPARE(envelope.value("type").toInt(), 900);
        // The "data" member is a string that itself holds JSON, so it needs a second parse.
        const QJsonObject inner =
            QJsonDocument::fromJson(envelope.value("data").toString().toUtf8()).object();
        // The range is flat in this form: names ending in 1 belong to the begin, those ending in 2
        // to the end, so hour2 is 22.
        QCOMPARE(inner.value("year1").toInt(), 2026);
        QCOMPARE(inner.value("hour2").toInt(), 22);
        QCOMPARE(inner.value("MainType").toInt(), 2);
    }

private:
    // Lives from initTestCase to cleanupTestCase; the query tests take their devices from it.
    std::unique_ptr<logtest::LogWorld> m_world;
};

KX_TEST(TstRemoteLogObj)
#include "tst_remote_log_obj.moc"
