#include "kx_test.h"

#include "device/alarm_cache.h"

#include <QByteArray>

#include <cstdlib>
#include <ctime>

namespace {

// Sets the process's time zone for the test and puts the old one back at the end.
class ZoneForTest {
public:
    explicit ZoneForTest(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        set(zone);
    }
    ~ZoneForTest()
    {
        if (m_had)
            set(m_old.constData());
        else
            set(nullptr);
    }
    static void set(const char *zone)
    {
        if (zone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

DateTime fields(int year, int month, int day, int hour, int minute, int second)
{
    DateTime t;
    t.year = uint16_t(year);
    t.month = uint8_t(month);
    t.day = uint8_t(day);
    t.hour = uint8_t(hour);
    t.minute = uint8_t(minute);
    t.second = uint8_t(second);
    return t;
}

}  // namespace

class TstAlarmTime : public QObject {
    Q_OBJECT

private slots:
    // Alarm times are the device's local wall clock: each becomes the instant that clock showed in the
    // client's zone, around both changes of daylight saving time (Berlin, 2026: 29 March 02:00 ->
    // 03:00, 25 October 03:00 -> 02:00), converted once and again (the second time the same second
    // comes at once).
    void localTimeAroundDaylightSavingChanges_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<qint64>("utcSeconds");  // -1: no such local time (it is the same as Qt makes it)
        const auto at = [](int mo, int d, int h, int mi, int s) {
            return QDateTime(QDate(2026, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
        };
        QTest::newRow("winter") << "Europe/Berlin" << QDateTime(QDate(2026, 1, 15), QTime(12, 0, 0))
                                << at(1, 15, 11, 0, 0);
        QTest::newRow("last second before spring change")
            << "Europe/Berlin" << QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59)) << at(3, 29, 0, 59, 59);
        QTest::newRow("in the spring gap")
            << "Europe/Berlin" << QDateTime(QDate(2026, 3, 29), QTime(2, 30, 0)) << qint64(-1);
        QTest::newRow("first summer second")
            << "Europe/Berlin" << QDateTime(QDate(2026, 3, 29), QTime(3, 0, 0)) << at(3, 29, 1, 0, 0);
        QTest::newRow("summer") << "Europe/Berlin" << QDateTime(QDate(2026, 7, 1), QTime(12, 0, 0))
                                << at(7, 1, 10, 0, 0);
        QTest::newRow("the repeated hour in autumn")
            << "Europe/Berlin" << QDateTime(QDate(2026, 10, 25), QTime(2, 30, 0)) << qint64(-1);
        QTest::newRow("first winter hour after autumn change")
            << "Europe/Berlin" << QDateTime(QDate(2026, 10, 25), QTime(3, 0, 0)) << at(10, 25, 2, 0, 0);
        // The same wall second just converted in Berlin, now in another zone: its own instant.
        QTest::newRow("same second, other zone")
            << "America/New_York" << QDateTime(QDate(2026, 10, 25), QTime(3, 0, 0)) << at(10, 25, 7, 0, 0);
        QTest::newRow("same second, UTC")
            << "UTC" << QDateTime(QDate(2026, 10, 25), QTime(3, 0, 0)) << at(10, 25, 3, 0, 0);
        QTest::newRow("impossible fields")
            << "Europe/Berlin" << QDateTime(QDate(2026, 2, 30), QTime(12, 0, 0)) << qint64(-1);
    }
    void localTimeAroundDaylightSavingChanges()
    {
        QFETCH(QString, zone);
        QFETCH(QDateTime, local);
        QFETCH(qint64, utcSeconds);
        const ZoneForTest inZone(zone.toLatin1().constData());
        const DateTime packed = fields(local.date().isValid() ? local.date().year() : 2026,
                                       local.date().isValid() ? local.date().month() : 2,
                                       local.date().isValid() ? local.date().day() : 30, local.time().hour(),
                                       local.time().minute(), local.time().second());
        // What the date-time made from the same fields in this zone is (the gap and the repeated
        // hour are Qt's choice; the conversion must not change it).
        const QDateTime expected(QDate(packed.year, packed.month, packed.day),
                                 QTime(packed.hour, packed.minute, packed.second));
        for (int pass = 0; pass < 2; ++pass) {
            const QDateTime time = unpackAlarmTime(packed);
            QCOMPARE(time.isValid(), expected.isValid());
            if (!expected.isValid())
                continue;
            QCOMPARE(time.timeSpec(), Qt::LocalTime);
            QCOMPARE(time.toString(Qt::ISODate), expected.toString(Qt::ISODate));
            QCOMPARE(time.toSecsSinceEpoch(), expected.toSecsSinceEpoch());
            QCOMPARE(time.offsetFromUtc(), expected.offsetFromUtc());
            if (utcSeconds >= 0)
                QCOMPARE(time.toSecsSinceEpoch(), utcSeconds);
        }
    }

    // Packed and unpacked again, a time keeps its fields; seconds that follow one another each get
    // their own value (none is taken for the one before it).
    void consecutiveSecondsEachTheirOwn()
    {
        const ZoneForTest inZone("Europe/Berlin");
        const QDateTime start(QDate(2026, 3, 29), QTime(1, 59, 58));
        qint64 last = 0;
        for (int i = 0; i < 4; ++i) {
            const QDateTime wall = start.addSecs(i);
            const QDateTime time = unpackAlarmTime(packAlarmTime(wall));
            QCOMPARE(time, wall);
            QVERIFY(time.toSecsSinceEpoch() > last);
            last = time.toSecsSinceEpoch();
        }
    }
};

KX_TEST(TstAlarmTime)
#include "tst_alarm_time.moc"
