#include "kx_test.h"

#include "param_fixture.h"
#include "world_control.h"

using namespace paramtest;

namespace systemtest {

// One page of the round trip: the world's records, the get that reads them, and the records the
// set of the same answer must send back, page by page.
struct Page {
    int32_t code;
    int leadSize;
    int listSize;
    int listCount;
};

}  // namespace systemtest

Q_DECLARE_METATYPE(systemtest::Page)

using namespace systemtest;

class TstSystemPages : public ParamTestCase {
    Q_OBJECT
private:
    // Puts patterned records of the pages into dev1 and returns what a set must send per page.
    QVector<QByteArray> putPages(const QVector<Page> &pages, int seed)
    {
        QVector<QByteArray> expected;
        for (const Page &p : pages) {
            const QByteArray lead = p.leadSize ? patterned(p.leadSize, seed) : QByteArray();
            QVector<QByteArray> list;
            QByteArray all = lead;
            for (int i = 0; i < p.listCount; ++i) {
                list.append(patterned(p.listSize, seed + 3 * i, i));
                all += list.last();
            }
            setPage("dev1", p.code, lead, list);
            expected.append(all);
        }
        return expected;
    }

private slots:
    // Bytes from the device -> JSON -> set of that JSON -> the device receives the same bytes.
    void roundTrip_data()
    {
        QTest::addColumn<QVector<Page>>("pages");
        QTest::addColumn<int>("getType");
        QTest::addColumn<std::string>("getData");
        QTest::addColumn<QVector<int>>("sentPages");  // index into pages, per set sent
        QTest::addColumn<QVector<bool>>("leadOnly");
        QTest::newRow("device information with second record")
            << QVector<Page>{{502, 700, 0, 0}, {803, 208, 0, 0}} << 900
            << std::string(R"({"bQuerySecondParam": true})") << QVector<int>{0, 1}
            << QVector<bool>{true, true};
        QTest::newRow("system identifier") << QVector<Page>{{558, 24, 0, 0}} << 1000 << std::string()
                                           << QVector<int>{0} << QVector<bool>{true};
        QTest::newRow("vpn") << QVector<Page>{{872, 392, 0, 0}} << 1000 << std::string() << QVector<int>{0}
                             << QVector<bool>{true};
        QTest::newRow("date and time") << QVector<Page>{{524, 292, 0, 0}} << 1000 << std::string()
                                       << QVector<int>{0} << QVector<bool>{true};
        QTest::newRow("maintenance") << QVector<Page>{{525, 400, 0, 0}} << 1000 << std::string()
                                     << QVector<int>{0} << QVector<bool>{true};
        QTest::newRow("disks") << QVector<Page>{{503, 912, 48, 2}} << 1000 << std::string() << QVector<int>{0}
                               << QVector<bool>{true};
        QTest::newRow("ptz channels") << QVector<Page>{{510, 0, 1300, 4}} << 1000 << std::string()
                                      << QVector<int>{0} << QVector<bool>{false};
        QTest::newRow("serial port") << QVector<Page>{{504, 12, 0, 0}} << 1000 << std::string()
                                     << QVector<int>{0} << QVector<bool>{true};
        QTest::newRow("ptz schedule") << QVector<Page>{{868, 0, 1560, 4}} << 1000 << std::string()
                                      << QVector<int>{0} << QVector<bool>{false};
        QTest::newRow("ftp schedule") << QVector<Page>{{866, 0, 456, 4}} << 1000 << std::string()
                                      << QVector<int>{0} << QVector<bool>{false};
    }
    void roundTrip()
    {
        QFETCH(QVector<Page>, pages);
        QFETCH(int, getType);
        QFETCH(std::string, getData);
        QFETCH(QVector<int>, sentPages);
        QFETCH(QVector<bool>, leadOnly);
        QVector<QByteArray> expected = putPages(pages, 1);
        // The set-only byte of the clock page reads as 0 when the text leaves it out, and the set
        // writes the sizes of the two nested parts.
        if (pages[0].code == 524) {
            QByteArray r = patterned(292, 1);
            r[82] = 0;
            putU32(r, 4, 44);
            putU32(r, 48, 20);
            setPage("dev1", 524, r);
            expected[0] = r;
        }
        const Answer a = get(dev1(), pages[0].code, getType, getData);
        QCOMPARE(a.result, 0);
        QVERIFY(a.json.isObject() || a.json.isArray());
        QCOMPARE(set(dev1(), pages[0].code, 2000, a.text), 0);

        const QVector<SentSet> sent = sentSets();
        QCOMPARE(sent.size(), sentPages.size());
        for (int k = 0; k < sent.size(); ++k) {
            const Page &p = pages[sentPages[k]];
            QCOMPARE(sent[k].page, p.code);
            QCOMPARE(sent[k].device, QStringLiteral("dev1"));
            const QByteArray want = leadOnly[k] ? expected[sentPages[k]].left(p.leadSize)
                                                : expected[sentPages[k]].mid(p.leadSize);
            QCOMPARE(sent[k].data.toHex(), want.toHex());
        }
    }

    // A get of one session never feeds another session's set, and a set needs a get of its own.
    void recordsBelongToTheSession()
    {
        setPage("dev1", 525, patterned(400, 1));
        setPage("dev2", 525, patterned(400, 7));
        Session fresh(kDev1);
        QVERIFY(fresh.ok());
        QCOMPARE(set(fresh.get(), 525, 2000, std::string("{}")), -1);
        QCOMPARE(setCount(), 0);

        const Answer one = get(dev1(), 525, 1000);
        const Answer two = get(session(kDev2), 525, 1000);
        QCOMPARE(one.result, 0);
        QCOMPARE(two.result, 0);
        Json::Value changed = one.json;
        changed["IRLed"] = 3;
        QCOMPARE(set(dev1(), 525, 2000, changed), 0);
        const SentSet s = lastSet();
        QCOMPARE(s.device, QStringLiteral("dev1"));
        QByteArray want = patterned(400, 1);
        want[272] = 3;
        QCOMPARE(s.data.toHex(), want.toHex());
        // Still refused for the session that never read the page.
        QCOMPARE(set(fresh.get(), 525, 2000, std::string("{}")), -1);
        QCOMPARE(setCount(), 1);
    }

    void deviceInformation()
    {
        QByteArray info = patterned(700, 2);
        putBytes(info, 601, QByteArray("\xC0\xA8\x01\x01", 4));
        info[291] = char(0xAA);
        putBytes(info, 340, QByteArray("AB_CD"));
        setPage("dev1", 502, info);
        const Answer a = get(dev1(), 502, 900, "{}");
        QCOMPARE(a.result, 0);
        QCOMPARE(a.json["GateWay"].asString(), std::string("192.168.001.001"));
        QCOMPARE(a.json["IsJYQDDNS"].asBool(), true);
        // Reported as read, but not sent back: the underscore is no identifier character.
        QVERIFY(a.json["P2pUID"].asString().rfind("AB_CD", 0) == 0);
        QCOMPARE(set(dev1(), 502, 2000,
                     std::string(R"({"DeviceName": "0123456789012345678901234567890123456789"})")),
                 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(sent.mid(4, 36), QByteArray("012345678901234567890123456789012345"));
        QCOMPARE(sent.mid(340, 40), QByteArray(40, '\0'));
        // Without the second record the switch cannot reach the device: a failure, nothing sent.
        const int before = setCount();
        QCOMPARE(set(dev1(), 502, 2000, std::string(R"({"P2PSwitch": 1})")), -1);
        QCOMPARE(setCount(), before);
    }

    void systemIdentifierHasNoDefaults()
    {
        QByteArray id = patterned(24, 0);
        putU32(id, 4, 4000000000u);
        setPage("dev1", 558, id);
        setDefaults("dev1", 558, patterned(24, 5));
        QCOMPARE(get(dev1(), 558, 1200).json["systemID"].asUInt(), 4000000000u);
    }

    void vpnPasswordStaysMasked()
    {
        QByteArray vpn = patterned(392, 0);
        putBytes(vpn, 80, QByteArray("tunnel-pw").leftJustified(32, '\0'));
        setPage("dev1", 872, vpn);
        Answer a = get(dev1(), 872, 1000);
        QCOMPARE(a.json["VpnPassword"].asString(), std::string("********"));
        QVERIFY(a.text.find("tunnel-pw") == std::string::npos);
        QCOMPARE(set(dev1(), 872, 2000, a.text), 0);
        QCOMPARE(lastSet().data.mid(80, 32), QByteArray("tunnel-pw").leftJustified(32, '\0'));
        a.json["VpnPassword"] = "new-pw";
        QCOMPARE(set(dev1(), 872, 2000, a.json), 0);
        QCOMPARE(lastSet().data.mid(80, 32), QByteArray("new-pw").leftJustified(32, '\0'));
    }

    void clockPage()
    {
        setPage("dev1", 524, patterned(292, 4));
        Answer a = get(dev1(), 524, 1000);
        QVERIFY(a.json["DSTSet"].isObject() && a.json["NtpSet"].isObject());
        QVERIFY(!a.json.isMember("bIEChangeTime"));
        a.json["DSTSet"]["StartDate"] = parse("[2024, 3, 10]");
        a.json["DSTSet"]["EndDate"] = parse("[24, 11, 3]");
        a.json.removeMember("SiteNumber");
        a.json["ServiceUrl"] = "changed";
        QCOMPARE(set(dev1(), 524, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(sent.mid(32, 3), QByteArray("\x18\x03\x0A", 3));
        QCOMPARE(sent.mid(40, 3), QByteArray("\x18\x0B\x03", 3));
        QCOMPARE(uint8_t(sent[82]), uint8_t(0));
        // Without "SiteNumber" the site and its address stay as read.
        QCOMPARE(sent.mid(160, 132), patterned(292, 4).mid(160, 132));
    }

    void diskSizesAndEmptyList()
    {
        setPage("dev1", 503, patterned(912, 0), {});
        QCOMPARE(get(dev1(), 503, 1000).text, std::string("[]\n"));
        QByteArray disk = patterned(48, 0);
        for (int k = 0; k < 8; ++k)
            disk[16 + k] = disk[24 + k] = 0;
        disk[16 + 5] = 0x01;  // 2^40 bytes
        disk[24 + 5] = 0x10;  // 2^44 bytes: 16 TiB does not wrap
        setPage("dev1", 503, patterned(912, 0), {disk});
        const Answer a = get(dev1(), 503, 1000);
        QCOMPARE(a.json[0]["HddTotalSize"].asUInt64(), quint64(1073741824));
        QCOMPARE(a.json[0]["HddFreeSize"].asUInt64(), quint64(1) << 34);
        QCOMPARE(a.json[0]["OverWriteList"].size(), 24u);
    }

    void schedules()
    {
        QVector<QByteArray> list;
        for (int ch = 0; ch < 2; ++ch)
            list.append(patterned(456, ch, ch));
        setPage("dev1", 866, QByteArray(), list);
        Answer a = get(dev1(), 866, 1000);
        QCOMPARE(a.json.size(), 2u);
        // Slot 40 of day 0 is bit 8 of the day's high half.
        Json::Value motion = parse("[]");
        for (int d = 0; d < 7; ++d)
            motion.append(
                parse(d == 0 ? R"({"MotionLo": 0, "MotionHi": 256})" : R"({"MotionLo": 0, "MotionHi": 0})"));
        a.json[0]["Motion"] = motion;
        a.json[1]["Normal"] = parse("[]");  // an empty schedule keeps the device's
        QCOMPARE(set(dev1(), 866, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        for (int slot = 0; slot < 48; ++slot) {
            const uint8_t before = uint8_t(list[0][8 + slot]);
            const uint8_t after = uint8_t(sent[8 + slot]);
            QCOMPARE(after & ~0x02, before & ~0x02);
            QCOMPARE(bool(after & 0x02), slot == 40);
        }
        QCOMPARE(sent.mid(456), list[1]);
    }

    void ptzAddressCheck_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("result");
        QTest::newRow("old interface refuses a shared address") << QString(kDev1) << -1;
        QTest::newRow("newer interface sends it") << QString(kDev2) << 0;
    }
    void ptzAddressCheck()
    {
        QFETCH(QString, address);
        QFETCH(int, result);
        Session s(address.toLatin1().constData());
        QVERIFY(s.ok());
        const char *device = address == kDev1 ? "dev1" : "dev2";
        QVector<QByteArray> list;
        for (int ch = 0; ch < 2; ++ch)
            list.append(patterned(1300, ch, ch));
        setPage(device, 510, QByteArray(), list);
        Answer a = get(s.get(), 510, 1000);
        for (int ch = 0; ch < 2; ++ch) {
            a.json[ch]["EnablePtzCruise"] = 1;
            a.json[ch]["Number"] = 1;
        }
        a.json[0]["SignalType"] = 2;
        a.json[0]["FocusMode"] = 1;
        const int before = setCount();
        QCOMPARE(set(s.get(), 510, 2000, a.json), result);
        QCOMPARE(setCount(), before + (result == 0 ? 1 : 0));
        if (result == 0)
            QCOMPARE(uint8_t(lastSet().data[15]), uint8_t(0xA0 | (uint8_t(list[0][15]) & 0x1F)));
    }

    void ptzToursOfOneChannel()
    {
        QVector<QByteArray> list;
        for (int ch = 0; ch < 3; ++ch)
            list.append(patterned(1300, ch, ch));
        setPage("dev1", 510, QByteArray(), list);
        // The tours are set on the record of the same channel's get only.
        QCOMPARE(set(dev1(), 510, 1, std::string("{}")), -1);
        Answer a = get(dev1(), 510, 1);
        QCOMPARE(a.json["Tour"].size(), 8u);
        QCOMPARE(a.json["ChnCruiseTime"].size(), 256u);
        QCOMPARE(set(dev1(), 510, 2, a.text), -1);
        a.json["Tour"][7][31]["delay"] = 99;
        QCOMPARE(set(dev1(), 510, 1, a.json), 0);
        QByteArray want = list[1];
        want[276 + 128 * 7 + 4 * 31 + 2] = 99;
        QCOMPARE(lastSet().data.toHex(), want.toHex());
    }
};

KX_TEST(TstSystemPages)
#include "tst_system_pages.moc"
