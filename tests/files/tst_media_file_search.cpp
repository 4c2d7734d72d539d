/*
 * Builds a small tree of picture and recording files in a temporary folder and checks which of
 * them searchMediaFiles returns for a packed request. The tree is written once in initTestCase and
 * shared by the tests, so a file added there can change the expected names of several rows.
 * search() turns a row's numbers into a KXFileSearch and compares bare file names in sorted order.
 * The remaining tests cover the packed times, a missing kind folder, a missing root and the limit
 * of the channel list.
 */
#include "kx_test.h"

#include "files/media_file_search.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The range crosses midnight and a month end, so matches lie in two day folders, 20240131 and
// 20240201.
const QDateTime kBegin(QDate(2024, 1, 31), QTime(10, 0, 0));
const QDateTime kEnd(QDate(2024, 2, 1), QTime(9, 0, 0));

// QVERIFY in a helper returns from the helper only, so after a failed open the caller goes on with
// its next file.
void writeFile(const QString &path, int size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

// Sorting makes the comparison independent of the order in which the search visits folders.
// Duplicates stay, so a file found twice fails the test.
QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    out.sort();
    return out;
}

}  // namespace

class TstMediaFileSearch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    MediaRoots m_roots;

private slots:
    void initTestCase()
    {
        m_roots = {m_dir.filePath("pictures"), m_dir.filePath("videos")};
        const QString pics = m_roots.pictures;
        // Pictures: the range's edges to the second, other channels, a sequence stamp, other suffixes.
        writeFile(pics + "/Manual Capture/20240131/12_0_Door_20240131093000.jpg", 10);
        writeFile(pics + "/Manual Capture/20240131/12_0_Door_20240131100000.jpg", 10);
        // Exactly the end of the range, which still matches; the next file is one second later and
        // must not.
        writeFile(pics + "/Alarm Capture/20240201/12_7_Door_20240201090000.png", 10);
        writeFile(pics + "/Alarm Capture/20240201/12_7_Door_20240201090001.png", 10);
        writeFile(pics + "/Manual Capture/20240131/13_0_Gate_20240131120000.PNG", 10);
        writeFile(pics + "/Manual Capture/20240131/12_0_Door_20240131120000_001.bmp", 10);
        writeFile(pics + "/Manual Capture/20240131/12_0_Door_20240131120000.txt", 10);
        writeFile(pics + "/Manual Capture/20240130/12_0_Door_20240130120000.jpg", 10);
        // The stamp in the name is in range, but misc is no day folder, so no row expects this
        // file.
        writeFile(pics + "/Manual Capture/misc/12_0_Door_20240131120000.jpg", 10);
        // Recordings: the 20480-byte floor, a capital suffix.
        const QString vids = m_roots.videos;
        writeFile(vids + "/Manual Record/20240131/12_1_Door_20240131110000.rf", 20479);
        writeFile(vids + "/Manual Record/20240131/12_1_Door_20240131110001.rf", 20480);
        writeFile(vids + "/Download Record/20240131/12_8_Door_20240131110002.MP4", 30000);
        writeFile(vids + "/Download Record/20240131/99_8_Gone_20240131110003.avi", 30000);
    }

    void search_data()
    {
        QTest::addColumn<int>("mediaType");
        QTest::addColumn<int>("fileKind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<quint64>>("ids");
        QTest::addColumn<QStringList>("expected");
        const QList<quint64> twelve{12};
        QTest::newRow("range edges to the second, listed channel")
            << 0 << 0 << 0 << twelve
            << QStringList{"12_0_Door_20240131100000.jpg", "12_0_Door_20240131120000_001.bmp",
                           "12_7_Door_20240201090000.png"};
        QTest::newRow("one kind folder")
            << 0 << 3 << 0 << twelve << QStringList{"12_7_Door_20240201090000.png"};
        // Kind 1 is the Manual Capture folder alone, so the alarm picture of 09:00:00 is absent
        // here.
        QTest::newRow("mode 1 without ids passes every channel")
            << 0 << 1 << 1 << QList<quint64>()
            << QStringList{"12_0_Door_20240131100000.jpg", "12_0_Door_20240131120000_001.bmp",
                           "13_0_Gate_20240131120000.PNG"};
        // With ids, mode 1 turns the list round: 12 is listed, so only channel 13 is left.
        QTest::newRow("mode 1 finds channels not listed")
            << 0 << 1 << 1 << twelve << QStringList{"13_0_Gate_20240131120000.PNG"};
        QTest::newRow("recordings from 20480 bytes, capital suffix")
            << 1 << 0 << 0 << twelve
            << QStringList{"12_1_Door_20240131110001.rf", "12_8_Door_20240131110002.MP4"};
        // 12_8 lies in the same folder but is dropped because 12 is listed; 99 is not, so its file
        // stays.
        QTest::newRow("downloads of deleted channels")
            << 1 << 2 << 1 << QList<quint64>{12, 13} << QStringList{"99_8_Gone_20240131110003.avi"};
        QTest::newRow("media type 2 finds nothing") << 2 << 0 << 1 << QList<quint64>() << QStringList();
    }
    void search()
    {
        QFETCH(int, mediaType);
        QFETCH(int, fileKind);
        QFETCH(int, mode);
        QFETCH(QList<quint64>, ids);
        QFETCH(QStringList, expected);
        KXFileSearch request;
        request.mediaType = mediaType;
        request.fileKind = fileKind;
        request.searchMode = mode;
        request.setTimes(kBegin, kEnd);
        for (quint64 id : ids)
            QVERIFY(request.addChannel(id));
        QCOMPARE(names(searchMediaFiles(request, m_roots)), expected);
    }

    void packedTimesRoundTrip()
    {
        KXFileSearch request;
        request.setTimes(kBegin, kEnd);
        QCOMPARE(request.begin(), kBegin);
        QCOMPARE(request.end(), kEnd);
        // The year is stored low byte first: 232 + 7 * 256 = 2024.
        QCOMPARE(int(request.beginTime[0] | (request.beginTime[1] << 8)), 2024);
    }

    void missingKindFolderIsMadeAndGivesNothing()
    {
        KXFileSearch request;
        request.mediaType = 1;
        request.fileKind = 3;
        request.searchMode = 1;
        request.setTimes(kBegin, kEnd);
        // The folder must not exist yet, so no earlier test may create it.
        QVERIFY(!QDir(m_roots.videos + "/Alarm Record").exists());
        QVERIFY(searchMediaFiles(request, m_roots).isEmpty());
        QVERIFY(QDir(m_roots.videos + "/Alarm Record").exists());
    }

    void missingRootGivesNothing()
    {
        KXFileSearch request;
        request.searchMode = 1;
        request.setTimes(kBegin, kEnd);
        QVERIFY(searchMediaFiles(request, {m_dir.filePath("none"), QString()}).isEmpty());
        // Unlike a kind folder under an existing root, a missing root is not created by the
        // search.
        QVERIFY(!QDir(m_dir.filePath("none")).exists());
    }

    void theChannelListIsBounded()
    {
        KXFileSearch request;
        for (int i = 0; i < KXFileSearch::kMaxChannels; ++i)
            QVERIFY(request.addChannel(quint64(i)));
        QVERIFY(!request.addChannel(5000));
        QCOMPARE(int(request.channelCount), KXFileSearch::kMaxChannels);
    }
};

KX_TEST(TstMediaFileSearch)
#include "tst_media_file_search.moc"
