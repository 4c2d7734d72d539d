#include "kx_test.h"

#include "logs/log_query.h"

// The stored form of a log time: each call gives the text of its own date and second, whatever came
// before it on the thread (the last second's text is kept and shared).
class TstLogTimeText : public QObject {
    Q_OBJECT

private slots:
    void textOfEachSecond_data()
    {
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QDate day(2026, 3, 29);
        QTest::newRow("same second, later millisecond")
            << QDateTime(day, QTime(10, 0, 5, 1)) << QDateTime(day, QTime(10, 0, 5, 999))
            << QStringLiteral("2026-03-29 10:00:05");
        QTest::newRow("next second") << QDateTime(day, QTime(10, 0, 5, 999))
                                     << QDateTime(day, QTime(10, 0, 6))
                                     << QStringLiteral("2026-03-29 10:00:06");
        QTest::newRow("same time of another day")
            << QDateTime(day, QTime(10, 0, 5)) << QDateTime(day.addDays(1), QTime(10, 0, 5))
            << QStringLiteral("2026-03-30 10:00:05");
        QTest::newRow("earlier second") << QDateTime(day, QTime(10, 0, 5)) << QDateTime(day, QTime(9, 59, 59))
                                        << QStringLiteral("2026-03-29 09:59:59");
        QTest::newRow("same wall clock in UTC")
            << QDateTime(day, QTime(10, 0, 5)) << QDateTime(day, QTime(10, 0, 5), Qt::UTC)
            << QStringLiteral("2026-03-29 10:00:05");
        QTest::newRow("invalid after a valid one")
            << QDateTime(day, QTime(10, 0, 5)) << QDateTime() << QString();
        QTest::newRow("valid after an invalid one")
            << QDateTime() << QDateTime(day, QTime(0, 0)) << QStringLiteral("2026-03-29 00:00:00");
    }

    void textOfEachSecond()
    {
        QFETCH(QDateTime, before);
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        logTimeText(before);
        QCOMPARE(logTimeText(time), text);
        // Again, as a storm asks for the same second many times.
        QCOMPARE(logTimeText(time), text);
    }
};

KX_TEST(TstLogTimeText)
#include "tst_log_time_text.moc"
