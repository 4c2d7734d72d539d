// Hikvision and Dahua recorders play back through the same page as our own devices: their days are
// searched, their panes play the recording and show its time.
#include "kx_test.h"
#include "playback_fixture.h"

using namespace pbtest;

// Drives the playback page against recorders of different makes, with each data row logging in to
// one device by address, port and kind. The first test follows a recording through the page: tick
// a channel, search today, play in the first pane, stop. The second builds its own world, in which
// four devices hold the same day of typed spans, and compares the colour of each bar on the time
// line with the one expected for its type. Both go through start(), openPage(), tickChannel() and
// searchToday() in that order, since each step works on what the one before put on the page.
class tst_playback_vendors : public QObject, public PageFixture {
    Q_OBJECT
private slots:
    // Qt Test runs this after every data row, also when a QVERIFY or QSKIP has left the row early,
    // so the next row's start() follows a stop().
    void cleanup() { stop(); }

    void vendorRecordersPlayBack_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("kind");
        QTest::newRow("Hikvision") << "10.9.5.30" << 8000 << 1;
        QTest::newRow("Dahua") << "10.9.5.40" << 37777 << 2;
    }
    void vendorRecordersPlayBack()
    {
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(int, kind);
        QVERIFY(start({Login{address, port, kind, QStringLiteral("admin"), QStringLiteral("s3cret-Pw!")}}));
        openPage();
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        QVERIFY(m_page->timeLine()->recordCount(0) >= 1);
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        click(button("m_pBtnPlay"));
        QVERIFY(waitPlaying({pane}));
        QVERIFY(waitForMovingPane(pane));
        // Retried for up to 15 seconds, so a single 1500 ms sample without progress does not fail
        // the row.
        QVERIFY(QTest::qWaitFor([&] { return playedDuring(pane, 1500) > 0; }, 15000));
        click(button("m_pBtnStop"));
        // Checked without waiting: the pane must have stopped by the time the click returns.
        QVERIFY(!pane->isPlaying());
    }

    // The bars of a day take the colours of the legend's record types, whoever recorded them: a
    // Dahua recorder's kinds and our own camera's type bits (which differ from a recorder's) too.
    void recordBarsTakeTheirTypesColours_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<QColor>>("colours");
        const QColor normal(0, 255, 0), alarm(255, 0, 0), motion(255, 255, 0), io(0, 129, 199);
        QTest::newRow("our own camera")
            << "10.9.5.60" << 9000 << 0 << QStringList{"normal", "motion", "io", "alarm"}
            << QList<QColor>{normal, motion, io, alarm};
        QTest::newRow("our own recorder")
            << "10.9.5.70" << 9000 << 0 << QStringList{"normal", "motion", "io", "alarm"}
            << QList<QColor>{normal, motion, io, alarm};
        // Three types instead of four, so this row needs one hour less of the day to have passed.
        QTest::newRow("Dahua recorder")
            << "10.9.5.40" << 37777 << 2 << QStringList{"normal", "motion", "alarm"}
            << QList<QColor>{normal, motion, alarm};
        QTest::newRow("Hikvision recorder")
            << "10.9.5.30" << 8000 << 1 << QStringList{"normal", "motion", "alarm"}
            << QList<QColor>{normal, motion, alarm};
    }
    void recordBarsTakeTheirTypesColours()
    {
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(int, kind);
        QFETCH(QStringList, types);
        QFETCH(QList<QColor>, colours);
        // One span of each type, an hour apart from midnight on: today's, searched today. Only hours
        // this zone's clock has today: a device here records nothing in the hour its clock skips
        // when summer time starts.
        const QDate today = QDate::currentDate();
        // Holds the start hour of each type, index for index with types and colours. On an
        // ordinary day four types give 0, 1, 2, 3; if the clock skips 02:00 to 03:00 they give 0,
        // 1, 3, 4.
        QList<int> hours;
        for (int h = 0; h < 24 && hours.size() < types.size(); ++h) {
            if (QDateTime(today, QTime(h, 0)).isValid() && QDateTime(today, QTime(h, 30)).isValid())
                hours << h;
        }
        // Must come before hours.last() and hours.at(i) below, which need a filled list.
        QCOMPARE(hours.size(), types.size());
        // With hours 0 to 3 the last span ends at 03:30 and the row runs from 04:05 on; with three
        // types it runs from 03:05.
        if (QTime::currentTime() < QTime(hours.last() + 1, 5))
            QSKIP("today's spans lie ahead of the clock until shortly after their last hour");
        QByteArray spans;
        // The second span, for example, becomes ,{"begin": "01:00:00", "end": "01:30:00", "type":
        // "motion"}. The comma goes before every span but the first, and one arg() fills both
        // places of %2. The half hour left free keeps neighbouring spans from touching.
        for (int i = 0; i < types.size(); ++i)
            spans += QStringLiteral(R"(%1{"begin": "%2:00:00", "end": "%2:30:00", "type": "%3"})")
                         .arg(i ? "," : "")
                         .arg(hours.at(i), 2, 10, QLatin1Char('0'))
                         .arg(types.at(i))
                         .toUtf8();
        const QByteArray channel = R"({"main": {"width": 320, "height": 240, "fps": 10},
            "sub": {"width": 160, "height": 120, "fps": 10},
            "recordings": [{"daily": true, "daysBack": 2, "spans": [)" +
                                   spans + "]}]}";
        // User and password must equal those in the Login given to start() below.
        const QByteArray account =
            R"("accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}])";
        // Addresses and ports here must match the data rows, as a row finds its device only
        // through them.
        const QByteArray world = R"({"connectTimeoutMs": 200, "devices": [
            {"id": "cam1", "type": "ipc", "address": "10.9.5.60", "port": 9000, )" +
                                 account + R"(, "channels": [)" + channel + R"(]},
            {"id": "nvr1", "type": "nvr", "address": "10.9.5.70", "port": 9000, )" +
                                 account + R"(, "channels": [)" + channel + R"(]},
            {"id": "hik1", "protocol": "hik", "type": "nvr", "address": "10.9.5.30", "port": 8000, )" +
                                 account + R"(, "channels": [)" + channel + R"(]},
            {"id": "dh1", "protocol": "dahua", "type": "nvr", "address": "10.9.5.40", "port": 37777, )" +
                                 account + R"(, "channels": [)" + channel + R"(]}]})";
        QVERIFY(start({Login{address, port, kind, QStringLiteral("admin"), QStringLiteral("s3cret-Pw!")}},
                      world));
        openPage();
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        const PlaybackRecordList *bars = m_page->timeLine()->rowRecords(0);
        QVERIFY(bars);
        for (int i = 0; i < types.size(); ++i) {
            const PlaybackRecordItem *bar = nullptr;
            for (const PlaybackRecordItem &item : *bars) {
                // The begin time alone ties a bar to its type, so a wrong colour is reported
                // against the right type.
                if (item.beginTime().time() == QTime(hours.at(i), 0))
                    bar = &item;
            }
            QVERIFY2(bar, qPrintable(types.at(i)));
            QVERIFY2(bar->colour == colours.at(i),
                     qPrintable(QStringLiteral("%1: %2, %3 expected")
                                    .arg(types.at(i), bar->colour.name(), colours.at(i).name())));
        }
    }
};

KX_TEST(tst_playback_vendors)
#include "tst_playback_vendors.moc"
