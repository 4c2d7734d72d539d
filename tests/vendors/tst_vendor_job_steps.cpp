// The steps the Hikvision and Dahua jobs share: the sound switch, the snapshot request, the local
// recording, and the reports and found records of a record search.
#include "kx_test.h"

#include "vendors/vendor_job_steps.h"
#include "vendors/vendor_record_search.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstring>

namespace jobstepstest {

// The shape of both adapters' found records: the SDK's file record and the search's channel.
struct File {
    // Eight bytes, so the eight letters copied in by foundRecordsKeepTheirIndex fill the field and
    // leave no room for a terminator.
    char fileName[8];
    int32_t size;
};
struct Found {
    File file;
    int32_t channel;
};

// What a search reports, in order: "month:<item>", "day:<item>", "end month", "end day".
struct Reports {
    // Both callbacks append here, so the order between month and day reports can be checked as
    // well as their content.
    QStringList seen;
    static void onMonth(const char *text, void *user)
    {
        // The item without the writer's white space.
        static_cast<Reports *>(user)->seen
            << (text ? "month:" + QString::fromUtf8(text).remove(QRegularExpression(QStringLiteral("\\s")))
                     : QStringLiteral("end month"));
    }
    static void onDay(const char *text, void *user)
    {
        // Unlike the month text, the day text is kept exactly as it came, so an expected item must
        // carry the same spaces, as in {"file": 1}.
        static_cast<Reports *>(user)->seen
            << (text ? "day:" + QString::fromUtf8(text) : QStringLiteral("end day"));
    }
};

}  // namespace jobstepstest

// Each step gets a lambda in place of the SDK call. The lambda records that it ran, or with which
// name, and returns the row's answer, so the tests can tell a refusal by the SDK from a step that
// never reached it.
class TstVendorJobSteps : public QObject {
    Q_OBJECT

private slots:
    void soundSwitchCallsTheSdkOnlyForAChange_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("soundBefore");
        QTest::addColumn<bool>("on");
        // What the lambda returns if it is called; in the rows that expect no call it must not
        // influence the result.
        QTest::addColumn<bool>("sdkAnswer");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("soundAfter");
        QTest::addColumn<int>("sdkCalls");
        QTest::newRow("on") << true << false << true << true << int(kVendorOk) << true << 1;
        QTest::newRow("off") << true << true << false << true << int(kVendorOk) << false << 1;
        // The SDK would answer false here, so kVendorOk can only come from the path that sees no
        // change and skips the call.
        QTest::newRow("already on") << true << true << true << false << int(kVendorOk) << true << 0;
        QTest::newRow("already off") << true << false << false << false << int(kVendorOk) << false << 0;
        // A refused switch must leave the flag at its old value: sound stays false although true
        // was asked for.
        QTest::newRow("sdk refuses on") << true << false << true << false << int(kVendorFail) << false << 1;
        QTest::newRow("sdk refuses off") << true << true << false << false << int(kVendorFail) << true << 1;
        QTest::newRow("not open") << false << false << true << true << int(kVendorFail) << false << 0;
        // Going from true to false would be a real change, yet without a ready job the SDK is not
        // called and the flag must stay true.
        QTest::newRow("not open, sound kept")
            << false << true << false << true << int(kVendorFail) << true << 0;
    }
    void soundSwitchCallsTheSdkOnlyForAChange()
    {
        QFETCH(bool, ready);
        QFETCH(bool, soundBefore);
        QFETCH(bool, on);
        QFETCH(bool, sdkAnswer);
        QFETCH(int, expected);
        QFETCH(bool, soundAfter);
        QFETCH(int, sdkCalls);
        bool sound = soundBefore;
        int calls = 0;
        // The step changes sound through its argument and calls through the lambda's capture, so
        // both can only be compared after this line has run.
        QCOMPARE(vendors::switchSound(ready, sound, on,
                                      [&] {
                                          ++calls;
                                          return sdkAnswer;
                                      }),
                 expected);
        QCOMPARE(sound, soundAfter);
        QCOMPARE(calls, sdkCalls);
    }

    void snapshotReadsThePictureName_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("sdkAnswer");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("nameGiven");
        QTest::newRow("taken") << true << QByteArray(R"({"picture name": "/tmp/a.jpg"})") << int(kVendorOk)
                               << int(kVendorOk) << "/tmp/a.jpg";
        // The name reaches the SDK step before the failure is known, so it is recorded although
        // the result is kVendorFail.
        QTest::newRow("sdk fails") << true << QByteArray(R"({"picture name": "/tmp/b.bmp"})")
                                   << int(kVendorFail) << int(kVendorFail) << "/tmp/b.bmp";
        // A missing name is not a JSON error: the SDK step still runs, with an empty string, and
        // its answer becomes the result.
        QTest::newRow("no name") << true << QByteArray("{}") << int(kVendorFail) << int(kVendorFail) << "";
        QTest::newRow("bad json") << true << QByteArray("{bad") << int(kVendorOk) << int(kVendorBadJson)
                                  << "(not called)";
        // This is well-formed JSON, but a request has to be an object, so an array gives
        // kVendorBadJson before any SDK call.
        QTest::newRow("not an object")
            << true << QByteArray("[1]") << int(kVendorOk) << int(kVendorBadJson) << "(not called)";
        // The request and the SDK's answer are both good here, which leaves ready as the sole
        // reason for kVendorFail.
        QTest::newRow("nothing shown") << false << QByteArray(R"({"picture name": "/tmp/c.jpg"})")
                                       << int(kVendorOk) << int(kVendorFail) << "(not called)";
    }
    void snapshotReadsThePictureName()
    {
        QFETCH(bool, ready);
        QFETCH(QByteArray, request);
        QFETCH(int, sdkAnswer);
        QFETCH(int, expected);
        QFETCH(QString, nameGiven);
        // A marker that no row uses as a name: it separates "never called" from "called with an
        // empty name", which an empty start value would blur.
        QString given = QStringLiteral("(not called)");
        QCOMPARE(vendors::capturePicture(ready, request.constData(),
                                         [&](const std::string &name) {
                                             given = QString::fromStdString(name);
                                             return sdkAnswer;
                                         }),
                 expected);
        QCOMPARE(given, nameGiven);
    }

    void localRecordStartsOnlyWithAStreamAndAFileName_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("sdkAnswer");
        QTest::addColumn<int>("expected");
        // The flag expected after the call; it is true only in the row where the SDK accepts the
        // start.
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("nameGiven");
        QTest::newRow("started") << true << QByteArray(R"({"file name": "/tmp/a.lf"})") << true
                                 << int(kVendorOk) << true << "/tmp/a.lf";
        QTest::newRow("sdk refuses") << true << QByteArray(R"({"file name": "/tmp/b.lf"})") << false
                                     << int(kVendorFail) << false << "/tmp/b.lf";
        // The empty name is passed on, and the SDK's refusal gives kVendorFail. Rejecting it
        // earlier would leave the marker in place and fail this row.
        QTest::newRow("no name: the sdk decides")
            << true << QByteArray("{}") << false << int(kVendorFail) << false << "";
        QTest::newRow("bad json") << true << QByteArray("{bad") << true << int(kVendorBadJson) << false
                                  << "(not called)";
        // The request is a bare JSON string, valid by itself but no object, so it counts as bad
        // JSON even though its text looks like a file name.
        QTest::newRow("not an object")
            << true << QByteArray(R"("a.lf")") << true << int(kVendorBadJson) << false << "(not called)";
        // Name and SDK answer would both allow a start, so this row shows that a missing stream
        // alone prevents the call.
        QTest::newRow("no stream") << false << QByteArray(R"({"file name": "/tmp/c.lf"})") << true
                                   << int(kVendorFail) << false << "(not called)";
    }
    void localRecordStartsOnlyWithAStreamAndAFileName()
    {
        QFETCH(bool, ready);
        QFETCH(QByteArray, request);
        QFETCH(bool, sdkAnswer);
        QFETCH(int, expected);
        QFETCH(bool, recording);
        QFETCH(QString, nameGiven);
        // Starts false in each row, so a true afterwards can only have been set by
        // startLocalRecord.
        bool isRecording = false;
        QString given = QStringLiteral("(not called)");
        QCOMPARE(vendors::startLocalRecord(ready, request.constData(), isRecording,
                                           [&](const std::string &name) {
                                               given = QString::fromStdString(name);
                                               return sdkAnswer;
                                           }),
                 expected);
        QCOMPARE(isRecording, recording);
        QCOMPARE(given, nameGiven);
    }

    void localRecordStopsOnlyWhatRecords_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("sdkAnswer");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("sdkCalls");
        QTest::newRow("stopped") << true << true << true << int(kVendorOk) << 1;
        // The job records no more either way: the file is the SDK's to close.
        QTest::newRow("sdk refuses") << true << true << false << int(kVendorFail) << 1;
        // The SDK would answer true, but with nothing recording the step must fail without asking
        // it.
        QTest::newRow("nothing records") << true << false << true << int(kVendorFail) << 0;
        // Without a stream the step neither calls the SDK nor touches the flag, so recording stays
        // true here.
        QTest::newRow("no stream") << false << true << true << int(kVendorFail) << 0;
    }
    void localRecordStopsOnlyWhatRecords()
    {
        QFETCH(bool, ready);
        QFETCH(bool, recording);
        QFETCH(bool, sdkAnswer);
        QFETCH(int, expected);
        QFETCH(int, sdkCalls);
        bool isRecording = recording;
        int calls = 0;
        QCOMPARE(vendors::stopLocalRecord(ready, isRecording,
                                          [&] {
                                              ++calls;
                                              return sdkAnswer;
                                          }),
                 expected);
        QCOMPARE(calls, sdkCalls);
        // With a stream the flag ends false in each row: after a stop, after a refusal, and when
        // nothing was recording. Without one it keeps the row's value, which is true in "no
        // stream".
        QCOMPARE(isRecording, ready ? false : recording);
    }

    // Each found record gets a new index of the process; its file name ends inside its field even
    // when the device filled the field; a copy of an unknown index leaves the target alone.
    void foundRecordsKeepTheirIndex()
    {
        vendors::FoundRecords<jobstepstest::Found> found;
        jobstepstest::File full{};
        // Copies sizeof fileName, that is 8 bytes, and so drops the literal's ninth byte, the
        // zero.
        std::memcpy(full.fileName, "ABCDEFGH", sizeof full.fileName);  // no terminator
        full.size = 7;
        const int32_t first = found.add(full, 3);
        const int32_t second = found.add(jobstepstest::File{"b", 9}, 4);
        // Only the order is checked, not that the two numbers are neighbours, since the indexes
        // are shared by the whole process.
        QVERIFY(second > first);
        jobstepstest::Found out{};
        QVERIFY(found.copy(first, &out));
        // The eighth letter gives way to the terminator, so "ABCDEFGH" comes back as "ABCDEFG".
        // QByteArray reads up to the first zero, and without one in the field it would run on into
        // size.
        QCOMPARE(QByteArray(out.file.fileName), QByteArray("ABCDEFG"));
        QCOMPARE(out.file.size, 7);
        QCOMPARE(out.channel, 3);
        QVERIFY(found.copy(second, &out));
        QCOMPARE(QByteArray(out.file.fileName), QByteArray("b"));
        QCOMPARE(out.channel, 4);
        jobstepstest::Found untouched{};
        untouched.channel = 42;
        // second is the highest index handed out here, so adding 1000 gives one that this table
        // does not hold.
        QVERIFY(!found.copy(second + 1000, &untouched));
        QCOMPARE(untouched.channel, 42);
        // first is a known index, so the false result comes from the null target alone.
        QVERIFY(!found.copy(first, nullptr));
        QVERIFY(!found.find(second + 1000));
    }

    // A month search reports its days to the month callback, a day search its records to the day
    // callback; an end marker goes only where a callback was given.
    void searchReportsGoWhereTheyWereAskedFor()
    {
        // One list serves both searches, so a report sent to the wrong callback would show up in
        // the final comparison.
        jobstepstest::Reports r;
        vendors::SearchReports month{&jobstepstest::Reports::onMonth, nullptr, &r};
        month.monthDay(3);
        // No day callback was given, so this must vanish silently; the same holds for the day end
        // marker two lines down.
        month.found("not asked for");
        month.end(month.month);
        month.end(month.day);
        vendors::SearchReports day{nullptr, &jobstepstest::Reports::onDay, &r};
        day.monthDay(4);
        day.found(R"({"file": 1})");
        day.end(day.day);
        // Seven calls leave four entries. The month search drops its found record and its day end
        // marker, and the day search drops day 4.
        QCOMPARE(r.seen, (QStringList{R"(month:{"day":3})", "end month", R"(day:{"file": 1})", "end day"}));
    }
};

KX_TEST(TstVendorJobSteps)
#include "tst_vendor_job_steps.moc"
