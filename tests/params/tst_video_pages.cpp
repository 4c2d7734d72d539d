/*
 * Sends the bytes of many device pages through a get and an unchanged set, driven by one table.
 * Each row of videoTrips() is built by trip() from the pages involved, the parts expected to be
 * sent and, where needed, an adjust function. Adjust functions replace pattern bytes that a set
 * would not reproduce exactly, so that the comparison stays byte for byte. The test class walks
 * the table by index and leaves the comparison to roundTripProblem(). Two further pages are
 * checked for the opposite: they answer a get but refuse the set.
 */
#include "kx_test.h"

#include "param_fixture.h"

using namespace paramtest;

namespace videotest {

// Real fields answer rounded values, so the records carry values that survive the rounding.
std::function<void(QByteArray &, QVector<QByteArray> &)> exactReals(QVector<int> offsets)
{
    // The offsets are captured by value because the function is kept in a static table long after
    // this call has returned. The k-th offset gets 0.5 + 0.25 * k, so three offsets hold 0.5, 0.75
    // and 1.0, which a float stores exactly.
    return [offsets](QByteArray &, QVector<QByteArray> &list) {
        for (QByteArray &r : list)
            for (int k = 0; k < offsets.size(); ++k)
                putFloat(r, offsets[k], 0.5f + 0.25f * float(k));
    };
}

// Slot bytes a set writes whole: each byte becomes `on` or 0 by its bit 0.
void wholeSlots(QByteArray &r, int from, int count, char on)
{
    // With `on` as 0x3F, a byte 0x05 becomes 0x3F and 0x04 becomes 0. The end is exclusive: from
    // 16 with count 336 changes bytes 16 to 351.
    for (int b = from; b < from + count; ++b)
        r[b] = (r[b] & 1) ? on : char(0);
}

// In the table below the letter in `sent` follows the page's layout: 'R' where it has records
// only, 'L' where it has leading bytes only and 'B' where it has both. An offset used by `adjust`
// must lie inside the record size given in `pages`.
RoundTrip trip(const char *name, const QVector<PageRecords> &pages, const QVector<QPair<int, char>> &sent,
               std::function<void(QByteArray &, QVector<QByteArray> &)> adjust = nullptr, int32_t askCode = 0,
               const char *setFrom = nullptr)
{
    RoundTrip t = makeTrip(name, pages, sent, setFrom);
    t.adjust = std::move(adjust);
    t.askCode = askCode;
    return t;
}

const QVector<RoundTrip> &videoTrips()
{
    // Built once on the first call and constant afterwards, so an index taken in roundTrip_data()
    // still names the same row in roundTrip().
    static const QVector<RoundTrip> all = {
        trip("image", {{587, 0, 104, 4}}, {{0, 'R'}}),
        [] {
            // trip() has no parameters for the get's type and data, so a lambda called on the spot
            // fills them in and returns the finished row.
            RoundTrip t = trip("image modes", {{712, 0, 336, 4}}, {{0, 'R'}}, nullptr, 587);
            t.getType = 900;
            t.getData = "{}";
            return t;
        }(),
        trip("fisheye", {{711, 80, 0, 0}}, {{0, 'L'}}),
        trip("flood light", {{838, 0, 624, 4}}, {{0, 'R'}},
             [](QByteArray &, QVector<QByteArray> &list) {
                 for (QByteArray &r : list)
                     wholeSlots(r, 16, 336, 1);
             }),
        trip("alarm input names", {{818, 1056, 0, 0}}, {{0, 'L'}}),
        trip("human detection", {{705, 0, 440, 4}}, {{0, 'R'}}),
        trip("object left or lost", {{568, 0, 432, 4}}, {{0, 'R'}}),
        trip("intrusion", {{725, 0, 200, 4}}, {{0, 'R'}},
             [](QByteArray &lead, QVector<QByteArray> &list) {
                 // exactReals() only returns a function, so it is called here at once with the
                 // same arguments. The seventh offset, 184, gets 0.5 + 0.25 * 6 = 2.0. The number
                 // at offset 8 is then fixed at 16 in place of its pattern bytes.
                 exactReals({140, 144, 168, 172, 176, 180, 184})(lead, list);
                 for (QByteArray &r : list)
                     putU32(r, 8, 16);
             }),
        trip("snapshot detection", {{826, 0, 208, 4}}, {{0, 'R'}}),
        trip("analytics schedule", {{520, 0, 2268, 4}}, {{0, 'R'}}, nullptr, 522),
        trip("record schedule", {{520, 0, 2268, 4}}, {{0, 'R'}}),
        trip("smart record schedule", {{585, 0, 392, 4}}, {{0, 'R'}},
             [](QByteArray &, QVector<QByteArray> &list) {
                 for (QByteArray &r : list)
                     wholeSlots(r, 8, 336, 0x3F);
             }),
        trip("record settings", {{519, 8, 116, 4}}, {{0, 'B'}}),
        trip("line crossing", {{566, 0, 424, 4}}, {{0, 'R'}}),
        trip("zones", {{703, 0, 424, 4}}, {{0, 'R'}}),
        trip("people counting", {{707, 0, 440, 4}}, {{0, 'R'}}),
        trip("lens occlusion", {{592, 0, 88, 4}}, {{0, 'R'}}),
        trip("colour", {{508, 0, 96, 4}}, {{0, 'R'}}),
        trip("focus", {{714, 0, 32, 4}}, {{0, 'R'}}),
        trip("privacy masks", {{509, 0, 308, 4}}, {{0, 'R'}}),
        // The regions of interest are asked for the first three streams only.
        trip("regions of interest", {{591, 0, 208, 3}}, {{0, 'R'}},
             [](QByteArray &, QVector<QByteArray> &list) {
                 // Eight entries of 24 bytes start at offset 8, and the first byte of each must be
                 // its own index: entry 7 has it at 8 + 24 * 7 = 176.
                 for (QByteArray &r : list)
                     for (int j = 0; j < 8; ++j)
                         r[8 + 24 * j] = char(j);
             }),
        trip("monitor outputs", {{807, 1216, 0, 0}}, {{0, 'L'}}),
        trip("zero channel", {{601, 352, 0, 0}}, {{0, 'L'}}),
        trip("audio", {{581, 24, 0, 0}}, {{0, 'L'}}),
        trip("audio alarm", {{861, 0, 664, 4}}, {{0, 'R'}},
             [](QByteArray &, QVector<QByteArray> &list) {
                 for (QByteArray &r : list)
                     wholeSlots(r, 24, 336, 1);
             }),
        trip("red mantle", {{726, 0, 80, 4}}, {{0, 'R'}},
             exactReals({8, 12, 16, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68})),
        trip("pointer meter", {{724, 0, 48, 4}}, {{0, 'R'}}),
        trip("face detection tuning", {{817, 0, 96, 4}}, {{0, 'R'}}),
    };
    return all;
}

}  // namespace videotest

using namespace videotest;

// Every page of the picture, analytics, recording and audio settings gives a device its own bytes
// back when the answer of a get is set unchanged.
class TstVideoPages : public ParamTestCase {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < videoTrips().size(); ++i)
            QTest::newRow(videoTrips()[i].name) << i;
    }
    void roundTrip()
    {
        QFETCH(int, index);
        // The result is a description of what went wrong, empty on success, and becomes the
        // failure message.
        const QString problem = roundTripProblem(dev1(), "dev1", videoTrips()[index]);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Pages that only report refuse a set and send nothing.
    void reportOnlyPagesRefuseSets_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::newRow("analytics shown") << 708 << 288;
        QTest::newRow("record status") << 702 << 32;
    }
    void reportOnlyPagesRefuseSets()
    {
        QFETCH(int, code);
        QFETCH(int, size);
        // The page is filled and its get must succeed with two entries, so the refusal below
        // cannot be blamed on missing data.
        setPage("dev1", code, QByteArray(), {patterned(size, 1, 0), patterned(size, 2, 1)});
        const Answer a = get(dev1(), code, 1000);
        QCOMPARE(a.result, 0);
        QCOMPARE(a.json.size(), 2u);
        QVERIFY(set(dev1(), code, 2000, a.json) != 0);
        QCOMPARE(setCount(), 0);
    }
};

KX_TEST(TstVideoPages)
#include "tst_video_pages.moc"
