/*
 * Checks the conversions around kxbase::CivilTime: from and to text, seconds since 1970 and the
 * packed 8-byte form, plus the month lengths. Tables of rows drive the first three tests, with
 * QDateTime as the reference for the seconds, while the packed form is checked on one fixed
 * record. Times are compared through formatDateTime(), so an error there shows up in several
 * tests.
 */
#include "kx_test.h"

#include "base/date_time.h"

#include <QDateTime>

#include <cstring>

class TstDateTime : public QObject {
    Q_OBJECT
private slots:
    void parseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("plain") << "2024-02-20 08:00:00" << true << "2024-02-20 08:00:00";
        QTest::newRow("short numbers") << "2024-2-3 4:5:6" << true << "2024-02-03 04:05:06";
        QTest::newRow("last second of a day") << "1999-12-31 23:59:59" << true << "1999-12-31 23:59:59";
        // The parser holds the day to 1..31 without looking at the month, so February 31 passes;
        // daysInMonth() is what knows a month's real length.
        QTest::newRow("day 31 of any month") << "2024-02-31 00:00:00" << true << "2024-02-31 00:00:00";
        QTest::newRow("month 13") << "2024-13-01 00:00:00" << false << "";
        QTest::newRow("month 0") << "2024-00-01 00:00:00" << false << "";
        QTest::newRow("day 0") << "2024-01-00 00:00:00" << false << "";
        QTest::newRow("day 32") << "2024-01-32 00:00:00" << false << "";
        QTest::newRow("hour 24") << "2024-01-01 24:00:00" << false << "";
        QTest::newRow("minute 60") << "2024-01-01 00:60:00" << false << "";
        QTest::newRow("second 60") << "2024-01-01 00:00:60" << false << "";
        QTest::newRow("negative year") << "-1-01-01 00:00:00" << false << "";
        // One more than 65535, the largest year the two bytes of the packed form can hold.
        QTest::newRow("year above 16 bits") << "65536-01-01 00:00:00" << false << "";
        QTest::newRow("no seconds") << "2024-01-01 00:00" << false << "";
        QTest::newRow("letters") << "x-y-z a:b:c" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void parseText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, formatted);
        kxbase::CivilTime t;
        // A marker value: a refused text must leave the caller's time alone, so year has to be 7
        // still.
        t.year = 7;
        QCOMPARE(kxbase::parseDateTimeText(text.toStdString(), t), ok);
        if (ok)
            QCOMPARE(QString::fromStdString(kxbase::formatDateTime(t)), formatted);
        else
            QCOMPARE(t.year, 7);  // left as it was
        QVERIFY(!kxbase::parseDateTimeText(static_cast<const char *>(nullptr), t));
    }

    void secondsBothWays_data()
    {
        QTest::addColumn<QDateTime>("time");
        // Qt::UTC keeps the machine's time zone out of both the fields and the reference seconds.
        QTest::newRow("epoch") << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0), Qt::UTC);
        // This is -1 second: the day must round down to -1 with 86399 seconds left, where plain
        // division would give day 0.
        QTest::newRow("before the epoch") << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC);
        QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0), Qt::UTC);
        // 1900 divides by 100 but not by 400, so March 1 follows February 28.
        QTest::newRow("century without leap day") << QDateTime(QDate(1900, 3, 1), QTime(0, 0, 0), Qt::UTC);
        QTest::newRow("400 years") << QDateTime(QDate(2000, 2, 29), QTime(1, 2, 3), Qt::UTC);
        // Past 2147483647 seconds, the end of a signed 32-bit count.
        QTest::newRow("after 2038") << QDateTime(QDate(2040, 6, 15), QTime(8, 30, 0), Qt::UTC);
        QTest::newRow("year 2100") << QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59), Qt::UTC);
    }
    void secondsBothWays()
    {
        QFETCH(QDateTime, time);
        const QDate d = time.date();
        const QTime c = time.time();
        const int64_t seconds =
            kxbase::secondsSinceEpoch(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second());
        QCOMPARE(seconds, int64_t(time.toSecsSinceEpoch()));
        const kxbase::CivilTime back = kxbase::civilFromSeconds(seconds);
        QCOMPARE(QString::fromStdString(kxbase::formatDateTime(back)),
                 time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }

    void daysInMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("leap February") << 2024 << 2 << 29;
        QTest::newRow("century February") << 1900 << 2 << 28;
        QTest::newRow("400 years February") << 2000 << 2 << 29;
        QTest::newRow("April") << 2023 << 4 << 30;
        QTest::newRow("month 13") << 2023 << 13 << 0;
        QTest::newRow("month 0") << 2023 << 0 << 0;
    }
    void daysInMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QCOMPARE(kxbase::daysInMonth(year, month), days);
    }

    // The packed form of the device records: year little-endian, then one byte a field, one zero.
    void packedTime()
    {
        // 0xE8 0x07 is 0x07E8, the year 2024. The last byte is not zero here, and the reading must
        // not depend on it.
        const uint8_t bytes[8] = {0xE8, 0x07, 2, 20, 8, 10, 59, 0xAA};
        const kxbase::CivilTime t = kxbase::readPackedTime(bytes);
        QCOMPARE(QString::fromStdString(kxbase::formatDateTime(t, '-', '-')),
                 QStringLiteral("2024-02-20-08-10-59"));
        uint8_t out[8];
        // Filled with a non-zero pattern so that the zero checked in out[7] must come from
        // writePackedTime().
        std::memset(out, 0x55, sizeof out);
        kxbase::writePackedTime(out, t);
        // Only seven bytes are compared, since the eighth was 0xAA in the source and is written as
        // 0.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 7),
                 QByteArray(reinterpret_cast<const char *>(bytes), 7));
        QCOMPARE(out[7], uint8_t(0));
    }
};

KX_TEST(TstDateTime)
#include "tst_date_time.moc"
