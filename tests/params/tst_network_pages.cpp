/*
 * Checks the network pages: filters, mail, push, IP channels, channel information and the device
 * log. A table of trips proves that unchanged answers bring the same bytes back, and the other
 * tests edit answers or write requests by hand and inspect the last set in the journal. Several
 * also check that refused input gives a negative result; where they expect a set count of zero,
 * they rely on the journal having been cleared before the test.
 */
#include "kx_test.h"

#include "param_fixture.h"
#include "world_control.h"

using namespace paramtest;

namespace networktest {

const QVector<RoundTrip> &networkTrips()
{
    // The lambda runs once, on first use, so the trips can still be changed before the list
    // becomes const.
    static const QVector<RoundTrip> all = [] {
        // The base network row asks for page 511 but expects three sets in the order 548, 511,
        // 600. The first number of each pair is an index into that row's pages, not a page code.
        QVector<RoundTrip> t = {
            makeTrip("ip filter", {{547, 8, 16, 16}}, {{0, 'B'}}),
            makeTrip("ip filter lists", {{863, 5136, 0, 0}}, {{0, 'L'}}),
            makeTrip("base network with ipv6 and rtsp", {{511, 460, 0, 0}, {600, 136, 0, 0}, {548, 88, 0, 0}},
                     {{2, 'L'}, {0, 'L'}, {1, 'L'}}),
            makeTrip("ddns", {{512, 304, 0, 0}}, {{0, 'L'}}),
            makeTrip("e-mail", {{514, 264, 0, 0}}, {{0, 'L'}}),
            makeTrip("newer e-mail", {{813, 912, 0, 0}}, {{0, 'L'}}),
            makeTrip("cloud storage", {{563, 496, 0, 0}}, {{0, 'L'}}),
            makeTrip("cloud storage e-mail", {{564, 240, 0, 0}}, {{0, 'L'}}),
            makeTrip("cloud storage of one edition", {{805, 196, 164, 3}}, {{0, 'B'}}),
            makeTrip("rtsp", {{548, 88, 0, 0}}, {{0, 'L'}}),
            makeTrip("stream protocols", {{589, 0, 284, 3}}, {{0, 'R'}}),
            makeTrip("platform", {{529, 88, 0, 0}}, {{0, 'L'}}),
            makeTrip("poe switch", {{713, 48, 0, 0}}, {{0, 'L'}}),
            makeTrip("wifi region", {{717, 56, 0, 0}}, {{0, 'L'}}),
            makeTrip("row ip filter", {{809, 304, 0, 0}}, {{0, 'L'}}),
            makeTrip("platform account", {{709, 2400, 0, 0}}, {{0, 'L'}}),
            makeTrip("gb28181", {{722, 4348, 0, 0}}, {{0, 'L'}}),
            makeTrip("ftp", {{549, 8800, 12, 1}}, {{0, 'B'}}),
            makeTrip("http push", {{804, 1028, 0, 0}}, {{0, 'L'}}),
            makeTrip("802.1x", {{819, 104, 0, 0}}, {{0, 'L'}}),
            makeTrip("https", {{822, 16, 0, 0}}, {{0, 'L'}}),
            makeTrip("snmp", {{825, 296, 0, 0}}, {{0, 'L'}}),
            makeTrip("analog channels", {{597, 0, 96, 4}}, {{0, 'R'}}),
            makeTrip("automatic upgrade", {{556, 88, 0, 0}}, {{0, 'L'}}),
            makeTrip("report server", {{810, 160, 0, 0}}, {{0, 'L'}}),
        };
        // The row filter holds 16 rows; the set writes the count it sends.
        for (RoundTrip &trip : t) {
            // Without this, bytes 4 to 7 would be the letters F, G, H and I, a count the set would
            // replace, and the trip would report a difference at byte 4. Matching by code keeps
            // this independent of the row order.
            if (trip.pages[0].code == 809)
                trip.adjust = [](QByteArray &lead, QVector<QByteArray> &) { putU32(lead, 4, 16); };
        }
        return t;
    }();
    return all;
}

QByteArray filterEntry(int seed, uint8_t first)
{
    QByteArray e = patterned(16, seed);
    // Byte 8 is the first byte of the address, and zero there marks the entry as empty.
    e[8] = char(first);
    return e;
}

}  // namespace networktest

using namespace networktest;

class TstNetworkPages : public ParamTestCase {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        // Rows carry the index and take the trip's name, so a failure is reported under that name.
        QTest::addColumn<int>("index");
        for (int i = 0; i < networkTrips().size(); ++i)
            QTest::newRow(networkTrips()[i].name) << i;
    }
    void roundTrip()
    {
        QFETCH(int, index);
        const QString problem = roundTripProblem(dev1(), "dev1", networkTrips()[index]);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // An empty entry in the middle of the device's list hides nothing after it, and a set of the
    // answer keeps every address.
    void filterKeepsEntriesAfterAGap()
    {
        QVector<QByteArray> list;
        // Entry i has 10 + i as its first address byte, so a value tells which entry it came from.
        // Entry 3 is the gap.
        for (int i = 0; i < 16; ++i)
            list.append(filterEntry(i, i == 3 ? 0 : uint8_t(10 + i)));
        setPage("dev1", 547, patterned(8, 0), list);
        const Answer a = get(dev1(), 547, 1000);
        QCOMPARE(a.json["Count"].asInt(), 15);
        // The answer closes the gap: row 3 comes from entry 4, whose first byte is 10 + 4.
        QCOMPARE(a.json["IpInfo"][3]["IPAddr_0"].asInt(), 14);
        QCOMPARE(set(dev1(), 547, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        // The 8-byte lead comes first, then 16-byte entries with the address at byte 8 of each.
        // Rows from 3 on have moved up by one, hence the added 1.
        for (int i = 0; i < 15; ++i)
            QCOMPARE(uint8_t(sent[8 + 16 * i + 8]), uint8_t(10 + i + (i >= 3 ? 1 : 0)));
        // The sixteenth slot, left over once the gap is closed, must be sent empty.
        QCOMPARE(uint8_t(sent[8 + 16 * 15 + 8]), uint8_t(0));
        // More rows than the device's list is refused.
        Json::Value many = a.json;
        // The answer has 15 rows and the list holds 16, so it takes two more rows to go over the
        // limit.
        many["IpInfo"].append(a.json["IpInfo"][0]);
        many["IpInfo"].append(a.json["IpInfo"][0]);
        QCOMPARE(set(dev1(), 547, 2000, many), -1);
    }

    void filterRequestChooseChannels()
    {
        setPage("dev1", 547, patterned(8, 0), {});
        const Answer a = get(dev1(), 547, 900, R"({"ch": 0})");
        QCOMPARE(a.json["Count"].asInt(), 0);
        // An empty list leaves the member out instead of giving an empty array.
        QVERIFY(!a.json.isMember("IpInfo"));
    }

    void rangeListsAndCounts()
    {
        QByteArray rec = patterned(5136, 0);
        // The largest 32-bit count shows that the number passes through as unsigned and is not
        // limited to the 64 rows.
        putU32(rec, 8, 4294967295u);
        setPage("dev1", 863, rec);
        Answer a = get(dev1(), 863, 1000);
        QCOMPARE(a.json["Blacklist"].size(), 64u);
        QCOMPARE(a.json["BlacklistCount"].asUInt(), 4294967295u);
        Json::Value three(Json::arrayValue);
        for (int i = 0; i < 3; ++i)
            three.append(a.json["Blacklist"][i]);
        a.json["Blacklist"] = three;
        a.json.removeMember("Whitelist");
        QCOMPARE(set(dev1(), 863, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(sent.mid(8, 4), QByteArray("\xFF\xFF\xFF\xFF", 4));
        // Rows are 40 bytes from byte 16. The three rows sent keep bytes 16 to 135, and the fourth
        // must be cleared although the device had one.
        QCOMPARE(sent.mid(16, 120), rec.mid(16, 120));
        QCOMPARE(sent.mid(16 + 40 * 3, 33), QByteArray(33, '\0'));
        // The second list starts at 16 + 64 * 40 = 2576. Leaving "Whitelist" out clears it instead
        // of keeping the device's rows.
        QCOMPARE(sent.mid(2576, 33), QByteArray(33, '\0'));
    }

    void pushRegistrationAndSubscription()
    {
        Json::Value push(Json::objectValue);
        // These are all the identity texts but "phone name", so the first set must fail on that
        // one alone.
        for (const char *key :
             {"device token", "channel id", "api key", "secret key", "deviece name", "phone type"})
            push[key] = "x";
        push["time out"] = 30;
        // Every identity text is needed.
        QCOMPARE(set(dev1(), 596, 2000, push), -1);
        QCOMPARE(setCount(), 0);
        push["phone name"] = std::string(300, 'p');
        QCOMPARE(set(dev1(), 596, 2000, push), 0);
        // The field holds 256 bytes, so 300 letters are cut to fill it completely, with no
        // terminator inside.
        QCOMPARE(lastSet().data.mid(1312, 256), QByteArray(256, 'p'));
        QCOMPARE(get(dev1(), 596, 1000).result, -1);
        // A refusal for lack of rights is no success.
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 2);
        QCOMPARE(set(dev1(), 596, 2000, push), -18);

        // Starts from zeros instead of a pattern, so the set's answer can be compared as a whole
        // record: just the size, one alarm word and byte 20 are filled.
        QByteArray sub(620, '\0');
        putU32(sub, 0, 620);
        putU32(sub, 76, 0xFFFFFFFFu);
        sub[20] = 'r';
        setPage("dev1", 728, sub);
        Answer a = get(dev1(), 728, 1000);
        // A word with all bits set is reported as the signed number -1, and the set has to turn it
        // back into FF FF FF FF.
        QCOMPARE(a.json["motionAlarm"][0].asInt(), -1);
        a.json.removeMember("pirAlarm");
        QCOMPARE(set(dev1(), 728, 2000, a.json), 0);
        QByteArray want = sub;
        want[20] = 0;  // a subscription set describes everything; reserved bytes go as zero
        // Hexadecimal text makes a mismatch readable in the test output.
        QCOMPARE(lastSet().data.toHex(), want.toHex());
    }

    // Every channel index of a request must name a held record; nothing is written otherwise.
    void ipChannelRequestsAreBounded()
    {
        QVector<QByteArray> list;
        for (int ch = 0; ch < 2; ++ch)
            list.append(patterned(528, ch, ch));
        setPage("dev1", 530, QByteArray(), list);
        const Answer a = get(dev1(), 530, 1000);
        QCOMPARE(a.json.size(), 2u);
        // The stored password must not appear in the answer; a fixed mask stands in its place.
        QCOMPARE(a.json[0]["UserPW"].asString(), std::string("********"));
        QCOMPARE(get(dev1(), 530, 1300).text, a.text);
        const auto request = [](int type, const char *data) {
            // '0' + type makes one digit, so this helper works for types 0 to 9.
            return std::string(R"({"type": )") + char('0' + type) + R"(, "data": )" + data + "}";
        };
        // With two records the valid indexes are 0 and 1. The cases try an index equal to the
        // count, a negative one, more entries than records, a delete index out of range, an empty
        // delete list and a type that is not handled.
        for (const std::string &bad :
             {request(0, R"([{"boundchannel": 2, "ip": "10.0.0.9"}])"),
              request(0, R"([{"boundchannel": -1}])"),
              request(0, R"([{"boundchannel": 0}, {"boundchannel": 1}, {"boundchannel": 1}])"),
              request(1, R"({"boundchannel": 2})"), request(2, R"([{"deleteindex": 7}])"), request(2, "[]"),
              request(4, "{}")})
            QCOMPARE(set(dev1(), 530, 2000, bad), -1);
        QCOMPARE(setCount(), 0);
        // An add without "Enable" enables the channel; the masked password keeps the camera's.
        QCOMPARE(set(dev1(), 530, 2000,
                     request(0, R"([{"boundchannel": 1, "ip": "10.0.0.9", "password": "********"}])")),
                 0);
        QByteArray sent = lastSet().data;
        // One record goes out, not the whole list, so the offsets below count from the start of
        // the data.
        QCOMPARE(sent.size(), 528);
        QCOMPARE(int(sent[90]), 1);
        QCOMPARE(sent.mid(52, 36), list[1].mid(52, 36));
        // The length is given so that the comparison includes the terminating zero after the eight
        // characters.
        QCOMPARE(sent.mid(328, 9), QByteArray("10.0.0.9\0", 9));
        QCOMPARE(set(dev1(), 530, 2000, request(2, R"([{"deleteindex": 1}])")), 0);
        // Deleting sends the record with its enable byte, 90, set to zero.
        QCOMPARE(int(lastSet().data[90]), 0);
    }

    void channelInformationDefaultsAndLog()
    {
        QByteArray info = patterned(160, 0, 0);
        info[10] = 1;
        for (const auto &v : {std::make_pair(48, 1920), std::make_pair(56, 1080)}) {
            // Low byte first: 1920 is 0x0780 and becomes 80 07, 1080 is 0x0438 and becomes 38 04.
            info[v.first] = char(v.second & 0xFF);
            info[v.first + 1] = char(v.second >> 8);
        }
        info[80] = 25;
        putU32(info, 64, 4096);
        QByteArray none = patterned(160, 1);
        // A zero channel word names no channel, and the entry for such a record must shrink to a
        // single member.
        putU32(none, 4, 0);
        setPage("dev1", 701, QByteArray(), {info, none});
        const Answer a = get(dev1(), 701, 1200);
        QCOMPARE(a.json[0]["Mainstream"].asString(), std::string("1920 x 1080,25Fps,4096Kbps"));
        QCOMPARE(a.json[0]["Substream"].asInt(), 0);
        QCOMPARE(a.json[1].size(), 1u);

        QCOMPARE(set(dev1(), 521, 2000, std::string(R"({"RecordSet_flag": 1})")), 0);
        QByteArray want(24, '\0');
        // The size fits in one byte, so the remaining bytes of the size word stay zero.
        want[0] = 24;
        want[5] = 1;
        QCOMPARE(lastSet().data, want);
        // This page can be set but not read: a get must answer -1.
        QCOMPARE(get(dev1(), 521, 1000).result, -1);

        kxsim::WorldControl::instance().modifyDevice("dev1", [](kxsim::Device &d) {
            kxsim::DeviceLogEntry e;
            // The time is given in UTC and lies on January 2, inside the request's range from
            // January 1 to 3, and the main type matches the one asked for.
            e.timeMs = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC).toMSecsSinceEpoch();
            e.mainType = 2;
            e.channel = 3;
            d.log = {e};
        });
        const Answer log =
            get(dev1(), 160608, 900,
                R"({"year1": 2024, "month1": 1, "day1": 1, "year2": 2024, "month2": 1, "day2": 3,
                                   "MainType": 2})");
        QCOMPARE(log.json["logArr"].size(), 1u);
        QCOMPARE(log.json["logArr"][0]["LogInfo"]["ChnID"].asInt(), 3);
        QCOMPARE(log.json["logArr"][0]["LogInfo"]["Record"].asInt(), 1);
    }
};

KX_TEST(TstNetworkPages)
#include "tst_network_pages.moc"
