/*
 * Parses small JSON worlds with parseWorld() and checks what comes out: which texts are refused,
 * which defaults fill the gaps, and which recordings a channel reports for a time window. Each
 * test builds its own World and shares nothing with the others, so their order does not matter.
 * The recording queries take the current time or day as an argument, and the tests pass fixed UTC
 * values, so the results do not depend on the clock or time zone of the machine.
 */
#include "kx_test.h"

#include "sim_world.h"

#include <QDateTime>
#include <QFile>

using kxsim::Channel;
using kxsim::DeviceKind;
using kxsim::World;

class TstWorldFile : public QObject {
    Q_OBJECT
private slots:
    // A device needs an id and a way to reach it, either an address or a p2pId. Each row of a
    // refused world is meant to break one rule while the rest of its text is in order.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty world") << QByteArray(R"({"devices": []})") << true;
        QTest::newRow("minimal device")
            << QByteArray(R"({"devices": [{"id": "a", "address": "1.2.3.4"}]})") << true;
        QTest::newRow("p2p only device")
            << QByteArray(R"({"devices": [{"id": "a", "p2pId": "X1"}]})") << true;
        QTest::newRow("not json") << QByteArray("{devices") << false;
        QTest::newRow("array root") << QByteArray("[]") << false;
        QTest::newRow("no id") << QByteArray(R"({"devices": [{"address": "1.2.3.4"}]})") << false;
        QTest::newRow("no address") << QByteArray(R"({"devices": [{"id": "a"}]})") << false;
        QTest::newRow("span ends before it begins")
            << QByteArray(R"({"devices": [{"id": "a", "address": "1", "channels": [{"recordings": [
                {"date": "2026-01-01", "spans": [{"begin": "10:00:00", "end": "09:00:00"}]}]}]}]})")
            << false;
        // The end lies after the beginning, so the order of the two is right and the hour 25 is
        // what has to be refused.
        QTest::newRow("bad time")
            << QByteArray(R"({"devices": [{"id": "a", "address": "1", "channels": [{"recordings": [
                {"date": "2026-01-01", "spans": [{"begin": "25:00:00", "end": "26:00:00"}]}]}]}]})")
            << false;
        // The list of spans is empty, so month 13 is the one thing that can fail.
        QTest::newRow("bad date")
            << QByteArray(R"({"devices": [{"id": "a", "address": "1", "channels": [{"recordings": [
                {"date": "2026-13-01", "spans": []}]}]}]})")
            << false;
    }
    void parse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        World w;
        QString error;
        QCOMPARE(kxsim::parseWorld(json, &w, &error), ok);
        // The error text goes with the result: empty after a success, filled after a failure. A
        // caller can therefore show it without further checks.
        QCOMPARE(error.isEmpty(), ok);
    }

    // The device type word: the model class below the kind, the family in the low half, each given
    // as a number or as a text; a value out of its range keeps the default.
    void deviceTypeWord_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<quint64>("type");
        // Read from the top, 0x4B58 is fixed in these rows, 03 is the kind for "nvr", 00 the model
        // class and 00010100 the model family.
        QTest::newRow("defaults") << QByteArray() << quint64(0x4B58030000010100ULL);
        QTest::newRow("texts") << QByteArray(R"(, "modelClass": "0x05", "modelFamily": "0x07220100")")
                               << quint64(0x4B58030507220100ULL);
        // 10 is 0x0A and 119406848 is 0x071E0100, which land in the class byte and the low 32
        // bits.
        QTest::newRow("numbers") << QByteArray(R"(, "modelClass": 10, "modelFamily": 119406848)")
                                 << quint64(0x4B58030A071E0100ULL);
        // The class has eight bits, so 256 is one too many, and 0x1FFFFFFFF needs 33 bits where
        // the family has 32. Neither is cut down to fit: both fall back to the default.
        QTest::newRow("out of range") << QByteArray(R"(, "modelClass": 256, "modelFamily": "0x1FFFFFFFF")")
                                      << quint64(0x4B58030000010100ULL);
        QTest::newRow("not a number")
            << QByteArray(R"(, "modelClass": "five", "modelFamily": -1)") << quint64(0x4B58030000010100ULL);
    }
    void deviceTypeWord()
    {
        QFETCH(QByteArray, fields);
        QFETCH(quint64, type);
        World w;
        QString error;
        // The row's fields are pasted into the device object after "type", which is why each text
        // begins with a comma and the default row can be empty.
        QVERIFY2(
            kxsim::parseWorld(R"({"devices": [{"id": "a", "address": "1", "type": "nvr")" + fields + "}]}",
                              &w, &error),
            qPrintable(error));
        QCOMPARE(quint64(w.devices.at(0).deviceType()), type);
    }

    void deviceDefaultsAndKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dvr");
        QTest::newRow("nvr") << "nvr" << int(DeviceKind::Nvr) << false;
        QTest::newRow("ipc") << "ipc" << int(DeviceKind::Ipc) << false;
        // "dvr" and "hybrid" give the same kind, and the dvr flag is what keeps them apart.
        QTest::newRow("dvr") << "dvr" << int(DeviceKind::Hybrid) << true;
        QTest::newRow("hybrid") << "hybrid" << int(DeviceKind::Hybrid) << false;
    }
    void deviceDefaultsAndKinds()
    {
        QFETCH(QString, type);
        QFETCH(int, kind);
        QFETCH(bool, dvr);
        const QByteArray json = QStringLiteral(R"({"devices": [{"id": "a", "address": "1.2.3.4", "type": "%1",
            "channelCount": 4, "accounts": [{"user": "u", "password": "p", "preview": [1, 3], "ptz": []}]}]})")
                                    .arg(type)
                                    .toUtf8();
        World w;
        QVERIFY(kxsim::parseWorld(json, &w, nullptr));
        const kxsim::Device &d = w.devices.first();
        QCOMPARE(int(d.kind), kind);
        QCOMPARE(d.dvr, dvr);
        // The kind sits in bits 40 to 43 of the type word. For "nvr", 0x4B58030000010100 shifted
        // right by 40 is 0x4B5803, and its lowest four bits are 3.
        QCOMPARE(int((d.deviceType() >> 40) & 0xF), kind);
        // The text gives a count and no channel list, so the parser has to create the channels
        // itself.
        QCOMPARE(d.channels.size(), 4);
        // Channel names count from 1 with two digits, while the index counts from 0: index 3 is
        // "CH04".
        QCOMPARE(d.channels[3].name, QStringLiteral("CH04"));
        QCOMPARE(d.port, 9000);
        const kxsim::Account *a = d.account("u");
        QVERIFY(a);
        // Rights name channels by index from 0, so the list [1, 3] leaves channel 0 out.
        QVERIFY(!a->preview.has(0) && a->preview.has(1) && a->preview.has(3));
        QVERIFY(a->playback.has(200));  // absent rights are all channels
        // An empty list grants nothing, the opposite of a list that is absent.
        QVERIFY(!a->ptz.has(0));
        QVERIFY(!d.account("nobody"));
    }

    void spansOfADay()
    {
        // The first day's span ends at 24:00:00, which is the same moment as 00:00:00 of the next
        // day, where the second span begins. The two touch without a gap.
        World w;
        QVERIFY(kxsim::parseWorld(R"({"devices": [{"id": "a", "address": "1", "channels": [{"recordings": [
            {"date": "2026-02-01", "spans": [{"begin": "22:00:00", "end": "24:00:00", "type": "motion"}]},
            {"date": "2026-02-02", "spans": [{"begin": "00:00:00", "end": "01:00:00"}]}]}]}]})",
                                  &w, nullptr));
        const Channel &c = w.devices[0].channels[0];
        // Months after the recordings, so the clock cuts nothing off until the later queries pass
        // an earlier time.
        const qint64 now = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
        auto ms = [](int d, int h, int m) {
            return QDateTime(QDate(2026, 2, d), QTime(h, m), Qt::UTC).toMSecsSinceEpoch();
        };
        // A window across midnight joins both days, clipped to the window.
        const QVector<kxsim::RecordSpan> spans = c.spansBetween(ms(1, 23, 30), ms(2, 0, 30), now);
        // The window from 23:30 to 00:30 yields two spans of half an hour each. They touch at
        // midnight but are not merged, as each keeps its own type.
        QCOMPARE(spans.size(), 2);
        QCOMPARE(spans[0].beginMs, ms(1, 23, 30));
        QCOMPARE(spans[0].endMs, ms(2, 0, 0));
        QCOMPARE(spans[0].type, QStringLiteral("motion"));
        QCOMPARE(spans[1].beginMs, ms(2, 0, 0));
        QCOMPARE(spans[1].endMs, ms(2, 0, 30));
        QCOMPARE(spans[1].type, QStringLiteral("normal"));
        QVERIFY(c.spansBetween(ms(1, 10, 0), ms(1, 12, 0), now).isEmpty());
        // A window that ends where it begins is empty, even though it lies inside a recording.
        QVERIFY(c.spansBetween(ms(2, 0, 30), ms(2, 0, 30), now).isEmpty());
        // Asked at 22:30 of the first day, the device has recorded nothing later.
        const QVector<kxsim::RecordSpan> sofar = c.spansBetween(ms(1, 0, 0), ms(3, 0, 0), ms(1, 22, 30));
        // The span from 22:00 to 24:00 is cut at 22:30, and the one of the next day is left out
        // because it lies wholly in the future.
        QCOMPARE(sofar.size(), 1);
        QCOMPARE(sofar[0].beginMs, ms(1, 22, 0));
        QCOMPARE(sofar[0].endMs, ms(1, 22, 30));
        // The window starts at 23:00, half an hour after the device's clock, so cutting at the
        // clock must leave nothing and not a span that ends before it begins.
        QVERIFY(c.spansBetween(ms(1, 23, 0), ms(3, 0, 0), ms(1, 22, 30)).isEmpty());
    }

    // The spans repeated every day reach today only up to the device's clock.
    void dailySpansEndAtTheDevicesClock()
    {
        World w;
        QVERIFY(kxsim::parseWorld(R"({"devices": [{"id": "a", "address": "1", "channels": [{"recordings": [
            {"daily": true, "daysBack": 3, "spans": [{"begin": "00:00:00", "end": "24:00:00"}]}]}]}]})",
                                  &w, nullptr));
        // A reference into w, so the world has to stay alive and unchanged while the channel is
        // used.
        const Channel &c = w.devices[0].channels[0];
        const QDateTime now(QDate(2026, 6, 10), QTime(9, 15), Qt::UTC);
        const qint64 dayStart = QDateTime(now.date(), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        const QVector<kxsim::RecordSpan> spans =
            c.spansBetween(dayStart, dayStart + 86400000LL, now.toMSecsSinceEpoch());
        QCOMPARE(spans.size(), 1);
        // The rule covers the whole day, but at 09:15 the recording reaches just that far.
        QCOMPARE(spans[0].endMs, now.toMSecsSinceEpoch());
        // Yesterday is whole.
        const QVector<kxsim::RecordSpan> yesterday =
            c.spansBetween(dayStart - 86400000LL, dayStart, now.toMSecsSinceEpoch());
        QCOMPARE(yesterday.size(), 1);
        QCOMPARE(yesterday[0].endMs, dayStart);
    }

    // With daysBack 3 and today on June 10, the rule covers June 7 to June 10, both included. June
    // 6 is too old, and June 11 has not come yet.
    void dailySpansCoverRecentDays()
    {
        World w;
        QVERIFY(kxsim::parseWorld(R"({"devices": [{"id": "a", "address": "1", "channels": [{"recordings": [
            {"daily": true, "daysBack": 3, "spans": [{"begin": "08:00:00", "end": "09:00:00"}]}]}]}]})",
                                  &w, nullptr));
        const Channel &c = w.devices[0].channels[0];
        const QDate today(2026, 6, 10);
        QCOMPARE(c.spansOn(today, today).size(), 1);
        QCOMPARE(c.spansOn(today.addDays(-3), today).size(), 1);
        QCOMPARE(c.spansOn(today.addDays(-4), today).size(), 0);
        QCOMPARE(c.spansOn(today.addDays(1), today).size(), 0);
    }

    void shippedDefaultWorldParses()
    {
        // Read from the source tree, so the file itself is tested and not a copy built into a
        // program.
        QFile f(kxtest::sourceDir() + "/resources/world/default_world.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        World w;
        QString error;
        QVERIFY2(kxsim::parseWorld(f.readAll(), &w, &error), qPrintable(error));
        int onvif = 0, hik = 0, dahua = 0, p2pOnly = 0;
        for (const kxsim::Device &d : w.devices) {
            onvif += d.protocol == kxsim::Protocol::Onvif ? 1 : 0;
            hik += d.protocol == kxsim::Protocol::Hik ? 1 : 0;
            dahua += d.protocol == kxsim::Protocol::Dahua ? 1 : 0;
            // The parser demands an address or a p2pId, so a device without an address is one that
            // can be reached by its identifier alone.
            p2pOnly += d.address.isEmpty() ? 1 : 0;
            QVERIFY(!d.accounts.isEmpty());
        }
        // Lower bounds and not exact counts, so devices can be added to the default world without
        // touching this test, while a protocol that loses its last device is noticed.
        QVERIFY(onvif >= 1);
        QVERIFY(hik >= 1);
        QVERIFY(dahua >= 1);
        QVERIFY(p2pOnly >= 1);
        QVERIFY(!w.events.isEmpty());
    }
};

KX_TEST(TstWorldFile)
#include "tst_world_file.moc"
