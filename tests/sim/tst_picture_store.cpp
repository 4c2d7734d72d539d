/*
 * Checks how a picture store answers playback queries, by building request JSON, passing it to
 * answer() with a channel count and a fixed current day, and inspecting the JSON that comes back.
 * Most cases are table rows run against an hourly store reaching one day back; the page limit test
 * builds its own denser store. No state is shared between cases, since each builds a new store, so
 * their order does not matter.
 */
#include "kx_test.h"

#include "picture_store.h"

#include <QImage>
#include <QJsonArray>

using kxsim::PictureStore;

namespace {

// Times are passed as text so that rows can also send malformed ones. TypeBits is written as a
// double because 4294967295 does not fit a 32-bit int.
QJsonObject query(const QString &begin, const QString &end, const QJsonArray &channels, int first, int last)
{
    return QJsonObject{{"msgType", "PIC_getPicture"},
                       {"data", QJsonObject{{"MsgId", "PicPlayBack"},
                                            {"StartTime", begin},
                                            {"EndTime", end},
                                            {"Channel", channels},
                                            {"TypeBits", 4294967295.0},
                                            {"PicStartIndex", first},
                                            {"PicEndIndex", last}}}};
}

// With daysBack 1, both the current day and the day before hold pictures, 24 per channel each.
PictureStore store()
{
    PictureStore s;
    kxsim::parsePictureStore(QJsonObject{{"everyMinutes", 60}, {"daysBack", 1}}, &s);
    return s;
}

// Passed as the current day in place of the system clock, so the expected counts stay the same
// whenever the tests run.
const QDate kToday(2026, 12, 15);

}  // namespace

// Qt Test runs the private slots and feeds each one the rows of its _data partner. Q_OBJECT in a
// .cpp file is why the .moc include at the end is needed.
class TstPictureStore : public QObject {
    Q_OBJECT
private slots:
    // Counts and pages of a span: one picture per channel each hour, channels of the device only.
    void pages_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QJsonArray>("channels");
        QTest::addColumn<int>("first");
        // Count is the total matching the span and channels, while shown is the size of the
        // returned page. For two channels, 2 * 24 = 48 match, and the page from index 30 holds the
        // remaining 18.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::newRow("whole day, two channels")
            << "2026-12-15 00:00:00"
            << "2026-12-15 23:59:59" << QJsonArray{0, 1} << 0 << 48 << 30;
        QTest::newRow("second page") << "2026-12-15 00:00:00"
                                     << "2026-12-15 23:59:59" << QJsonArray{0, 1} << 30 << 48 << 18;
        // Starting beyond the last picture is still a success: Count stays 48 and the page is
        // empty.
        QTest::newRow("past the end") << "2026-12-15 00:00:00"
                                      << "2026-12-15 23:59:59" << QJsonArray{0, 1} << 60 << 48 << 0;
        QTest::newRow("morning, one channel") << "2026-12-15 06:00:00"
                                              << "2026-12-15 11:59:59" << QJsonArray{1} << 0 << 6 << 6;
        // Only channel 1 counts, and only once: 7 and -1 are outside the two-channel device, which
        // leaves 24.
        QTest::newRow("unknown and repeated channels")
            << "2026-12-15 00:00:00"
            << "2026-12-15 23:59:59" << QJsonArray{1, 1, 7, -1} << 0 << 24 << 24;
        QTest::newRow("two days") << "2026-12-14 00:00:00"
                                  << "2026-12-15 23:59:59" << QJsonArray{0} << 0 << 48 << 30;
        QTest::newRow("before the kept days") << "2026-12-10 00:00:00"
                                              << "2026-12-13 23:59:59" << QJsonArray{0} << 0 << 0 << 0;
    }
    void pages()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QJsonArray, channels);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, shown);
        // The end index is exclusive: 0 to 30 yields 30 pictures, not 31.
        const QJsonObject reply = store().answer(query(begin, end, channels, first, first + 30), 2, kToday);
        QCOMPARE(reply["msgType"].toString(), QStringLiteral("PIC_getPicture"));
        const QJsonObject data = reply["data"].toObject();
        QCOMPARE(data["MsgId"].toString(), QStringLiteral("PicPlayBack"));
        // The -1 default makes a missing Result fail, where a plain toInt() would give 0 and pass
        // as success.
        QCOMPARE(data["Result"].toInt(-1), 0);
        QCOMPARE(data["Count"].toInt(), count);
        const QJsonArray pictures = data["Picture"].toArray();
        QCOMPARE(pictures.size(), shown);
        QDateTime previous;
        for (const QJsonValue &v : pictures) {
            const QJsonObject p = v.toObject();
            const QJsonArray t = p["Time"].toArray();
            QCOMPARE(t.size(), 6);
            // The year is sent as an offset from 2000, so 26 means 2026.
            const QDateTime at(QDate(t[0].toInt() + 2000, t[1].toInt(), t[2].toInt()),
                               QTime(t[3].toInt(), t[4].toInt(), t[5].toInt()));
            // Equal times are allowed because two channels can have a picture at the same moment.
            // The first pass compares with a null QDateTime, which sorts before these dates.
            QVERIFY(at >= previous);
            previous = at;
            QVERIFY(channels.contains(p["Channel"].toInt()));
            QVERIFY(!QImage::fromData(QByteArray::fromBase64(p["Image"].toString().toLatin1())).isNull());
        }
    }

    // A query that cannot be answered says so; a message that is no picture query is left alone.
    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("result");
        const QJsonArray one{0};
        QTest::newRow("no pictures kept")
            << query("2026-12-15 00:00:00", "2026-12-15 23:59:59", one, 0, 30) << false << 1;
        QTest::newRow("bad begin") << query("yesterday", "2026-12-15 23:59:59", one, 0, 30) << true << 1;
        QTest::newRow("end before begin")
            << query("2026-12-15 10:00:00", "2026-12-15 09:00:00", one, 0, 30) << true << 1;
        QTest::newRow("negative index")
            << query("2026-12-15 00:00:00", "2026-12-15 23:59:59", one, -30, 0) << true << 1;
        // Here -1 is a marker for an expected empty reply, not a Result code.
        QTest::newRow("face request") << QJsonObject{{"msgType", "AI_getGroupConfig"}} << true << -1;
    }
    void refusals()
    {
        QFETCH(QJsonObject, request);
        QFETCH(bool, enabled);
        QFETCH(int, result);
        PictureStore s = store();
        // Set after parsing, so the first row differs from an answerable query only by this flag.
        s.enabled = enabled;
        const QJsonObject reply = s.answer(request, 2, kToday);
        if (result < 0) {
            QVERIFY(reply.isEmpty());
            return;
        }
        QCOMPARE(reply["data"].toObject()["Result"].toInt(-1), result);
        QVERIFY(reply["data"].toObject()["Picture"].toArray().isEmpty());
    }

    // A reply holds at most a bounded number of pictures, whatever range is asked.
    void boundedPage()
    {
        PictureStore s;
        kxsim::parsePictureStore(QJsonObject{{"everyMinutes", 1}}, &s);
        const QJsonObject reply = s.answer(
            query("2026-12-15 00:00:00", "2026-12-15 23:59:59", QJsonArray{0}, 0, 1000000), 1, kToday);
        // Count still reports all 1440 matches; only the Picture array is cut to the limit.
        QCOMPARE(reply["data"].toObject()["Count"].toInt(), 24 * 60);
        QCOMPARE(reply["data"].toObject()["Picture"].toArray().size(), PictureStore::kMaxPage);
    }
};

KX_TEST(TstPictureStore)
#include "tst_picture_store.moc"
