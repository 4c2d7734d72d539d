// The file list of the local-file playbacks: which file a time falls in, what a file end reports.
#include "kx_test.h"

#include "vendor_test_probe.h"
#include "vendors/vendor_local_files.h"

using vendors::LocalFileList;

// Playback is not involved here: the tests drive LocalFileList directly, by parsing entries,
// adding them and then seeking or stepping through them. A Probe listens where the reports at a
// file's end matter.
class TstVendorLocalFiles : public QObject {
    Q_OBJECT

    // Three files: [100, 200], [200, 300] (sharing an edge with the first), a gap, [500, 600] (us).
    static Json::Value listJson()
    {
        Json::Value list(Json::arrayValue);
        // Begin and end in microseconds, while seek gives its offset in milliseconds: 200000 in
        // the first file is (200000 - 100000) / 1000 = 100.
        const int64_t spans[][2] = {{100000, 200000}, {200000, 300000}, {500000, 600000}};
        int n = 0;
        for (const auto &span : spans) {
            Json::Value e;
            e["begin time"] = Json::Int64(span[0]);
            e["end time"] = Json::Int64(span[1]);
            // The number in the path is the file's place in this list, so the tests can recognise
            // a file by its path after its index has shifted.
            e["path"] = "f" + std::to_string(n++);
            list.append(e);
        }
        return list;
    }

private slots:
    // Every element of the array keeps its index: one that is no object becomes an entry that never
    // opens and that no seek finds, so the files after it keep their places.
    void parseKeepsThePlaceOfEveryElement_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("element");
        QTest::newRow("text first") << 0 << "text";
        QTest::newRow("number between") << 1 << "number";
        QTest::newRow("array between") << 2 << "array";
        QTest::newRow("null last") << 3 << "null";
    }
    void parseKeepsThePlaceOfEveryElement()
    {
        QFETCH(int, at);
        QFETCH(QString, element);
        // Stays a JSON null for the "null" row, which none of the branches below matches.
        Json::Value odd;
        if (element == "text")
            odd = "not an object";
        else if (element == "number")
            odd = 7;
        else if (element == "array")
            odd.append(1);
        const Json::Value three = listJson();
        Json::Value list(Json::arrayValue);
        // Runs one step past the last file so that at = 3 can still append the odd element at the
        // end; the second check keeps that extra step from reading a fourth file.
        for (Json::ArrayIndex i = 0; i <= three.size(); ++i) {
            if (int(i) == at)
                list.append(odd);
            if (i < three.size())
                list.append(three[i]);
        }
        const std::vector<LocalFileList::Entry> entries = LocalFileList::parse(list);
        QCOMPARE(entries.size(), size_t(4));
        QVERIFY(entries[size_t(at)].path.empty());
        LocalFileList files;
        for (const LocalFileList::Entry &e : entries)
            files.add(e, false);
        for (int n = 0; n < 3; ++n) {
            // Files before the odd element keep their index and the later ones move up by one:
            // with at = 1, f0 stays at 0 while f1 and f2 are at 2 and 3.
            const int index = n < at ? n : n + 1;
            QCOMPARE(QString::fromStdString(entries[size_t(index)].path), QString("f%1").arg(n));
            int64_t offset = -1;
            bool current = false;
            // Seeks 1000 us past the beginning, which makes the offset 1 ms and avoids the edge at
            // 200000, where f0 would be found instead of f1.
            QCOMPARE(files.seek(entries[size_t(index)].begin + 1000, offset, current), index);
            QCOMPARE(offset, int64_t(1));
        }
        // No time lies in the odd entry, not even the epoch.
        int64_t offset = 0;
        bool current = false;
        QCOMPARE(files.seek(0, offset, current), -1);
        // A value that is no array yields no entries at all, rather than one odd entry.
        QVERIFY(LocalFileList::parse(Json::Value("f")).empty());
    }

    void seekFindsTheFile_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<bool>("wasCurrent");
        QTest::newRow("first begin") << qint64(100000) << 0 << qint64(0) << true;
        // 200000 lies in both f0 and f1; the earlier file must win, at its very end, and as it was
        // already playing wasCurrent is true.
        QTest::newRow("shared edge goes to the first") << qint64(200000) << 0 << qint64(100) << true;
        QTest::newRow("inside the second") << qint64(250000) << 1 << qint64(50) << false;
        QTest::newRow("gap") << qint64(400000) << -1 << qint64(0) << false;
        QTest::newRow("before all") << qint64(0) << -1 << qint64(0) << false;
        QTest::newRow("last end") << qint64(600000) << 2 << qint64(100) << false;
    }
    void seekFindsTheFile()
    {
        QFETCH(qint64, time);
        QFETCH(int, index);
        QFETCH(qint64, offsetMs);
        QFETCH(bool, wasCurrent);
        LocalFileList files;
        for (const LocalFileList::Entry &e : LocalFileList::parse(listJson()))
            files.add(e, false);
        int64_t offset = 0;
        // Starts as the opposite of the expected value, so seek has to write it in each row, also
        // when it finds no file.
        bool current = !wasCurrent;
        QCOMPARE(files.seek(time, offset, current), index);
        QCOMPARE(current, wasCurrent);
        LocalFileList::Entry now;
        // Holds after a miss too, because the first file added is the current one until a seek or
        // advance moves on.
        QVERIFY(files.current(now));
        if (index >= 0) {
            QCOMPARE(offset, int64_t(offsetMs));
            QCOMPARE(QString::fromStdString(now.path), QString("f%1").arg(index));
        } else {
            QCOMPARE(QString::fromStdString(now.path), QString("f0"));  // a miss moves nothing
        }
    }

    void fileEndsReportNextThenEnd()
    {
        vendortest::Probe probe;
        LocalFileList files;
        // Has to come before the files are added, since reset also empties the list.
        files.reset(&vendortest::Probe::onStream, &probe);
        for (const LocalFileList::Entry &e : LocalFileList::parse(listJson()))
            files.add(e, false);
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            // Returns the index of the file that ended without moving on; advance does the moving,
            // so report and advance must alternate in this order.
            QCOMPARE(files.reportFileEnd(), i);
            files.advance();
        }
        for (const Json::Value &v : probe.stream())
            seen << QString::fromStdString(v["status"].asString());
        // The message depends on whether another file follows: the ends of files 0 and 1 announce
        // the next one, and the end of file 2 closes the list.
        QCOMPARE(seen, QStringList({"file play next", "file play next", "file play end"}));
        // Past the end and after a reset nothing plays and nobody hears of it.
        LocalFileList::Entry none;
        QVERIFY(!files.current(none));
        files.reset();
        QVERIFY(files.empty());
        QCOMPARE(files.reportFileEnd(), -1);
        QCOMPARE(probe.stream().size(), 3);
    }
};

KX_TEST(TstVendorLocalFiles)
#include "tst_vendor_local_files.moc"
