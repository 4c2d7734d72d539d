// What the playback page reads from search answers and how it keeps them: clipping to the searched
// range, the answer kinds, the channels refused for lack of authority, the synchronous-playback
// device check and the speed words.
#include "kx_test.h"

#include "playback/playback_support.h"

#include <QTest>

// Feeds fixed texts, times and codes to the playback page's helper functions and compares what
// they return, so the tests build no page and log in to no device. Qt Test calls a slot that has a
// `_data` partner once per row, and QFETCH reads the row's columns by name and type. The test
// class holds no members, so each slot builds its own input and the slots can run in any order.
// The metatype declared first lets a list of device kinds travel through such a column.
Q_DECLARE_METATYPE(DeviceKind)

using namespace pbpage;

namespace {

// The text must match the format exactly, seconds included; otherwise QDateTime::fromString gives
// an invalid time. It goes through Qt alone, so the expected times don't depend on the page's own
// dateTimeFromText.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

class tst_playback_support : public QObject {
    Q_OBJECT
private slots:
    // Rows with `kept` false leave the clipped columns empty, because the test returns before it
    // fetches them.
    void clipsToTheSearchedRange_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("clippedBegin");
        QTest::addColumn<QString>("clippedEnd");
        // The day is 2026-03-10, the range 00:00:00 to 23:59:59; searched two days later unless the
        // row says otherwise.
        const QString later = QStringLiteral("2026-03-12 09:00:00");
        // Only the begin moves, from 23:30:00 to the range's 00:00:00; the end at 00:20:00 lies
        // inside and stays.
        QTest::newRow("crosses midnight into the day")
            << "2026-03-09 23:30:00"
            << "2026-03-10 00:20:00" << later << true << "2026-03-10 00:00:00"
            << "2026-03-10 00:20:00";
        // The end becomes the last second of the range, 23:59:59, and not midnight of the next
        // day.
        QTest::newRow("runs into the next day")
            << "2026-03-10 23:50:00"
            << "2026-03-11 00:10:37" << later << true << "2026-03-10 23:50:00"
            << "2026-03-10 23:59:59";
        QTest::newRow("inside") << "2026-03-10 08:00:00"
                                << "2026-03-10 08:30:00" << later << true << "2026-03-10 08:00:00"
                                << "2026-03-10 08:30:00";
        QTest::newRow("the day before") << "2026-03-09 10:00:00"
                                        << "2026-03-09 11:00:00" << later << false << ""
                                        << "";
        QTest::newRow("the day after") << "2026-03-11 00:00:01"
                                       << "2026-03-11 01:00:00" << later << false << ""
                                       << "";
        // Both times lie inside the range, so only their order can make this record drop out.
        QTest::newRow("end before begin") << "2026-03-10 09:00:00"
                                          << "2026-03-10 08:00:00" << later << false << ""
                                          << "";
        // Searched on the day itself: nothing later than now is drawn.
        QTest::newRow("runs past now") << "2026-03-10 14:00:00"
                                       << "2026-03-11 00:00:00"
                                       << "2026-03-10 14:30:00" << true << "2026-03-10 14:00:00"
                                       << "2026-03-10 14:30:00";
        // One second past now is enough to drop a record, even though the searched range still
        // covers it.
        QTest::newRow("begins after now") << "2026-03-10 14:30:01"
                                          << "2026-03-10 16:00:00"
                                          << "2026-03-10 14:30:00" << false << ""
                                          << "";
    }
    void clipsToTheSearchedRange()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(bool, kept);
        QDateTime b = dateTimeFromText(begin);
        QDateTime e = dateTimeFromText(end);
        QFETCH(QString, now);
        // The call changes `b` and `e` in place, and its result says whether any of the record is
        // left. After a false result the two times are not checked.
        QCOMPARE(clipRecordToRange(b, e, QDate(2026, 3, 10), QTime(0, 0), QTime(23, 59, 59),
                                   dateTimeFromText(now)),
                 kept);
        if (!kept)
            return;
        QFETCH(QString, clippedBegin);
        QFETCH(QString, clippedEnd);
        QCOMPARE(dateTimeText(b), clippedBegin);
        QCOMPARE(dateTimeText(e), clippedEnd);
    }

    // A range end inside a record cuts it there, whatever its minutes and seconds.
    void cutsAtTheRangeEnd()
    {
        // The begin's minute 10 is larger than the range end's minute 0, yet 11:10:00 is earlier
        // than 12:00:00 and has to stay. Only the end, 12:45:33, is cut, which comparing whole
        // times gives and comparing minutes alone would not.
        QDateTime b = at("2026-03-10 11:10:00");
        QDateTime e = at("2026-03-10 12:45:33");
        QVERIFY(clipRecordToRange(b, e, QDate(2026, 3, 10), QTime(9, 0), QTime(12, 0, 0),
                                  at("2026-03-12 09:00:00")));
        QCOMPARE(e, at("2026-03-10 12:00:00"));
        QCOMPARE(b, at("2026-03-10 11:10:00"));
    }

    void readsDayAnswers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("no text ends the search") << QByteArray() << int(DayAnswer::EndMarker);
        QTest::newRow("unreadable text ends the search")
            << QByteArray("{broken") << int(DayAnswer::EndMarker);
        // This is readable JSON without an object in it, so the search goes on, whereas unreadable
        // text ends it.
        QTest::newRow("null is ignored") << QByteArray("null") << int(DayAnswer::Ignored);
        QTest::newRow("no authority")
            << QByteArray(R"({"status":"no authority"})") << int(DayAnswer::NoAuthority);
        QTest::newRow("other status is ignored")
            << QByteArray(R"({"status":"busy"})") << int(DayAnswer::Ignored);
        QTest::newRow("record")
            << QByteArray(
                   R"({"index":12,"time":"2026-03-10 08:00:00 - 2026-03-10 08:30:00","size":4096,"type":4})")
            << int(DayAnswer::Record);
        // The begin lacks its seconds and the end is a word; the record is skipped without ending
        // the search.
        QTest::newRow("record with a bad time is ignored")
            << QByteArray(R"({"index":12,"time":"2026-03-10 08:00 - later","size":1,"type":4})")
            << int(DayAnswer::Ignored);
    }
    void readsDayAnswers()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, kind);
        // constData() of a null QByteArray points to an empty string, so the null pointer has to
        // be passed explicitly to cover that case.
        const DayAnswer a = readDayAnswer(text.isNull() ? nullptr : text.constData(), text.size());
        QCOMPARE(int(a.kind), kind);
        // These values belong to the single row that yields a record; another record row with
        // different values would need columns of its own.
        if (a.kind == DayAnswer::Record) {
            QCOMPARE(a.index, 12U);
            QCOMPARE(a.type, 4U);
            QCOMPARE(a.size, 4096U);
            QCOMPARE(a.begin, at("2026-03-10 08:00:00"));
            QCOMPARE(a.end, at("2026-03-10 08:30:00"));
        }
    }

    void readsMonthAnswers()
    {
        QCOMPARE(int(readMonthAnswer(nullptr, 0).kind), int(MonthAnswer::EndMarker));
        // An object with neither a day nor a status ends the month's search. The lengths passed
        // here and below count the literal's characters without the closing zero, so they must
        // change with the text.
        QCOMPARE(int(readMonthAnswer("{}", 2).kind), int(MonthAnswer::EndMarker));
        QCOMPARE(int(readMonthAnswer(R"({"status":"no authority"})", 25).kind),
                 int(MonthAnswer::NoAuthority));
        const MonthAnswer day = readMonthAnswer(R"({"day":17})", 10);
        QCOMPARE(int(day.kind), int(MonthAnswer::Day));
        QCOMPARE(day.day, 17);
    }

    // Channel numbers of any size a device names have a place; the list is ascending and counts from 1.
    void listsRefusedChannels()
    {
        NoAuthoritySet set;
        QVERIFY(!set.any());
        // Channels go in counted from 0 and are listed one higher: 0, 3 and 300 become CH1, CH4
        // and CH301. The second 3 adds nothing, and -2 leaves no entry.
        set.add(300);
        set.add(3);
        set.add(3);
        set.add(0);
        set.add(-2);
        QVERIFY(set.any());
        QCOMPARE(set.channelList(), QStringLiteral("CH1, CH4, CH301"));
        set.clear();
        QVERIFY(!set.any());
        QCOMPARE(set.channelList(), QString());
    }

    // Synchronous playback is for our own devices; every channel is looked at, the first included.
    void refusesVendorChannelsInSync_data()
    {
        using K = DeviceKind;
        QTest::addColumn<QList<DeviceKind>>("kinds");
        QTest::addColumn<bool>("refused");
        QTest::newRow("own, vendor") << QList<K>{K::Own, K::Dahua} << true;
        QTest::newRow("vendor, own") << QList<K>{K::Hikvision, K::Own} << true;
        QTest::newRow("own, ONVIF") << QList<K>{K::Own, K::Onvif} << true;
        QTest::newRow("own, own, own") << QList<K>{K::Own, K::Own, K::Own} << false;
        // A single channel has nothing to be synchronous with, so its vendor doesn't matter.
        QTest::newRow("one vendor channel alone") << QList<K>{K::Dahua} << false;
        // A channel without a device does not count as a vendor channel.
        QTest::newRow("a channel without device") << QList<K>{K::None, K::Own} << false;
    }
    void refusesVendorChannelsInSync()
    {
        QFETCH(QList<DeviceKind>, kinds);
        QFETCH(bool, refused);
        QCOMPARE(syncListRefused(kinds), refused);
    }

    // In these rows two codes make a factor of four around 5, the normal speed: 7 is 4x and 9 is
    // 16x, while 3 is 1/4 and 1 is 1/16. Normal speed has a word but an empty label.
    void speedWordsAndLabels_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("label");
        QTest::newRow("1/16") << 1 << "16 times slower"
                              << ">>1/16";
        QTest::newRow("1/4") << 3 << "4 times slower"
                             << ">>1/4";
        QTest::newRow("normal") << 5 << "normal"
                                << "";
        QTest::newRow("4x") << 7 << "4 times faster"
                            << ">>4x";
        QTest::newRow("16x") << 9 << "16 times faster"
                             << ">>16x";
        // Codes above 9 fall back to the normal word and an empty label, here for 10 and in the
        // next row for 11.
        QTest::newRow("single frame code") << 10 << "normal"
                                           << "";
        QTest::newRow("unknown") << 11 << "normal"
                                 << "";
    }
    void speedWordsAndLabels()
    {
        QFETCH(int, code);
        QFETCH(QString, word);
        QFETCH(QString, label);
        QCOMPARE(QString::fromLatin1(speedWord(code)), word);
        QCOMPARE(speedLabel(code), label);
        // The JSON is compared as text, so an added space or a changed key fails the test even if
        // the meaning is the same.
        QCOMPARE(QString::fromUtf8(playModeJson(speedWord(code))),
                 QStringLiteral("{\"operation type\":\"%1\"}").arg(word));
    }

    void recordColours()
    {
        QCOMPARE(recordTypeColor(0xFFFFFFFFU, false), QColor(16, 170, 16));
        QCOMPARE(recordTypeColor(2, false), QColor(255, 0, 0));
        // The same type 2 is red without the flag and blue with it, so a type alone does not
        // settle the colour.
        QCOMPARE(recordTypeColor(2, true), QColor(0, 129, 199));
        QCOMPARE(recordTypeColor(291440, false), QColor(0, 102, 178));
        QCOMPARE(recordTypeColor(12345, false), QColor(0, 255, 0));
    }

    // A smart-search playback in a gap goes on at the next record; inside a record or after the last
    // one it stays.
    void jumpsOverGaps()
    {
        PlaybackRecordList records;
        for (auto span :
             {std::make_pair(QTime(8, 0), QTime(8, 10)), std::make_pair(QTime(9, 0), QTime(9, 5))}) {
            PlaybackRecordItem r;
            r.begin = packedFromDateTime(QDateTime(QDate(2026, 3, 10), span.first));
            r.end = packedFromDateTime(QDateTime(QDate(2026, 3, 10), span.second));
            records << r;
        }
        QTime target;
        // A time before the first record counts as a gap too: 07:00 goes on at 08:00.
        QVERIFY(smartJumpTarget(records, QTime(7, 0), &target));
        QCOMPARE(target, QTime(8, 0));
        QVERIFY(!smartJumpTarget(records, QTime(8, 5), &target));
        // One second after the first record's end is already in the gap, so the target is the next
        // begin, 09:00.
        QVERIFY(smartJumpTarget(records, QTime(8, 10, 1), &target));
        QCOMPARE(target, QTime(9, 0));
        QVERIFY(!smartJumpTarget(records, QTime(9, 6), &target));
        // 08:30 lies in no record and is still reached, while a second before the first begin is
        // not, nor is any time in an empty list.
        QVERIFY(recordsReach(records, QTime(8, 30)));
        QVERIFY(!recordsReach(records, QTime(7, 59, 59)));
        QVERIFY(!recordsReach(PlaybackRecordList(), QTime(8, 30)));
    }

    void packedTimesRoundTrip()
    {
        const QDateTime t = at("2026-12-31 23:59:58");
        const PackedTime p = packedFromDateTime(t);
        // The year is stored low byte first: 2026 is 234 + 7 * 256, so p[0] is 234 and p[1] is 7.
        // The month in p[2] counts from 1.
        QCOMPARE(int(p[0]) | int(p[1]) << 8, 2026);
        QCOMPARE(int(p[2]), 12);
        QCOMPARE(packedToDateTime(p), t);
        // An empty packed time turns into an invalid QDateTime rather than some early date, so
        // isValid() can tell it apart.
        QVERIFY(!packedToDateTime(PackedTime{}).isValid());
    }
};

// The class is defined in a .cpp file, so the moc output has to be included below, after the class
// definition.
KX_TEST(tst_playback_support)
#include "tst_playback_support.moc"
