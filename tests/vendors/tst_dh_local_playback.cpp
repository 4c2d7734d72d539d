#include "kx_test.h"
#include "window_pixels.h"

#include "dh_test_support.h"

#include "files/media_file_names.h"
#include "vendors/dahua/dh_jobs.h"

#include <QDateTime>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

#include <tuple>
#include <utility>

namespace dhtest {
namespace localtests {

namespace {

// Downloads a span of today's recording of the recorder's first channel into a file.
bool download(Session &s, const QString &path, const QString &begin, const QString &end)
{
    return vendortest::downloadToday(s, Json::Value("0"), path, begin, end);
}

DhInstance startLocal(const QByteArray &request, uintptr_t window, Probe *probe)
{
    return vendortest::startLocal(dhtest::adapterCalls(), request, window, probe);
}

int speedOf(DhInstance play)
{
    return dhPlaySpeedStep(static_cast<dh_local_playback *>(static_cast<dh_base_instance *>(play))->port());
}

}  // namespace

class TstDhLocalPlayback : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_files;

    // The three downloaded files as a list with their spans.
    QByteArray fileListRequest() const
    {
        const std::tuple<QString, const char *, const char *> spans[] = {
            {m_files[0], "08:00:00", "08:00:01"},
            {m_files[1], "08:00:02", "08:00:03"},
            {m_files[2], "08:00:04", "08:00:05"},
        };
        Json::Value list(Json::arrayValue);
        for (const auto &f : spans) {
            Json::Value e;
            e["path"] = std::get<0>(f).toStdString();
            e["begin time"] = Json::Int64(todayMicroseconds(std::get<1>(f)));
            e["end time"] = Json::Int64(todayMicroseconds(std::get<2>(f)));
            list.append(e);
        }
        Json::Value request;
        request["file list"] = list;
        return json(request);
    }

private slots:
    void initTestCase()
    {
        dhtest::loadWorld();
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        const char *spans[][2] = {
            {"08:00:00", "08:00:01"}, {"08:00:02", "08:00:03"}, {"08:00:04", "08:00:05"}};
        for (int i = 0; i < 3; ++i) {
            m_files << m_dir.filePath(QString("part%1_dh.dav").arg(i));
            QVERIFY(download(s, m_files.last(), spans[i][0], spans[i][1]));
        }
    }

    void singleFilePlaysIntoAWindowAndEnds()
    {
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        Probe probe;
        Json::Value request;
        request["file name"] = m_files[0].toStdString();
        DhInstance play = startLocal(json(request), uintptr_t(pane.winId()), &probe);
        QVERIFY(play);
        const QImage blank = kxtest::windowPixels(&pane);
        QVERIFY(QTest::qWaitFor([&] { return kxtest::windowPixels(&pane) != blank; }, 10000));
        char played[32] = {};
        QVERIFY(
            QTest::qWaitFor([&] { return dhCurrentPlayTimeText(play, played, sizeof played) == 0; }, 5000));
        // A single file's played time is a number of seconds.
        bool number = false;
        QVERIFY(QByteArray(played).toInt(&number) <= 1 && number);
        QVERIFY(probe.waitStream("file play end"));
        QCOMPARE(probe.stream().size(), 1);
        QCOMPARE(dhDestroyInstance(play), -5);
        QCOMPARE(dhDestroyPlayInstance(play), 0);
    }

    void missingFileIsRefused()
    {
        Probe probe;
        QVERIFY(!startLocal(R"({"file name": "/nonexistent/x_dh.dav"})", 0, &probe));
        QVERIFY(!startLocal(R"({"file list": []})", 0, &probe));
        QVERIFY(!startLocal("{bad", 0, &probe));
        QVERIFY(!dhStartLocalPlayback(nullptr));
    }

    // A list plays file after file: "file play next" at the end of the first and second, "file play
    // end" at the end of the third; the speed chosen stays through each change of file.
    void fileListMovesOnAndKeepsItsSpeed()
    {
        Probe probe;
        DhInstance play = startLocal(fileListRequest(), 0, &probe);
        QVERIFY(play);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "8 times slower"})"), 0);
        QCOMPARE(speedOf(play), -3);
        // The same speed word after "pause" does nothing.
        QCOMPARE(dhPlayControl(play, R"({"operation type": "pause"})"), 0);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "8 times slower"})"), 0);
        QCOMPARE(speedOf(play), -3);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "sideways"})"), -1);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "2 times faster"})"), 0);
        for (int file = 1; file < 3; ++file) {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    int next = 0;
                    for (const Json::Value &v : probe.stream())
                        next += v["status"].asString() == "file play next" ? 1 : 0;
                    return next == file;
                },
                10000));
            QVERIFY(!dhReopenLocalFile(play));
            QCOMPARE(speedOf(play), 1);
        }
        QVERIFY(probe.waitStream("file play end"));
        QCOMPARE(probe.stream().size(), 3);
        QCOMPARE(dhSeekToTime(play, (dhtest::today() + " 09:00:00").toUtf8().constData()), -1);
        QCOMPARE(dhDestroyPlayInstance(play), 0);
    }

    // What the next file of a list plays at: the last speed chosen, unless "normal" came after it;
    // a pause or a single frame does not take the speed away.
    void speedGoesOnToTheNextFile_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("step");
        QTest::newRow("faster") << QStringList{"4 times faster"} << 2;
        QTest::newRow("faster, pause") << QStringList{"4 times faster", "pause"} << 2;
        QTest::newRow("slower, single frame") << QStringList{"2 times slower", "single frame"} << -1;
        QTest::newRow("faster, normal") << QStringList{"4 times faster", "normal"} << 0;
        QTest::newRow("pause only") << QStringList{"pause"} << 0;
        QTest::newRow("refused word keeps the speed") << QStringList{"8 times faster", "sideways"} << 3;
    }

    void speedGoesOnToTheNextFile()
    {
        QFETCH(QStringList, words);
        QFETCH(int, step);
        Probe probe;
        DhInstance play = startLocal(fileListRequest(), 0, &probe);
        QVERIFY(play);
        for (const QString &word : words)
            dhPlayControl(play, QByteArray(R"({"operation type": ")") + word.toUtf8() + "\"}");
        QVERIFY(!dhReopenLocalFile(play));
        QCOMPARE(speedOf(play), step);
        QCOMPARE(dhDestroyPlayInstance(play), 0);
    }

    // Only speed words are remembered: the same speed word again answers 0 and does nothing, also
    // after a pause (the playback stays paused); a different speed, or the speed after "normal",
    // applies. The slow speeds let the one-second file play on for the whole test.
    void repeatedSpeedWordDoesNothing_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("paused");
        QTest::newRow("slower, pause, slower")
            << QStringList{"8 times slower", "pause", "8 times slower"} << -3 << true;
        QTest::newRow("slower twice") << QStringList{"2 times slower", "2 times slower"} << -1 << false;
        QTest::newRow("slower, other slower, slower")
            << QStringList{"8 times slower", "2 times slower", "8 times slower"} << -3 << false;
        QTest::newRow("slower, normal, slower")
            << QStringList{"8 times slower", "normal", "8 times slower"} << -3 << false;
        QTest::newRow("pause, normal") << QStringList{"pause", "normal"} << 0 << false;
    }

    void repeatedSpeedWordDoesNothing()
    {
        QFETCH(QStringList, words);
        QFETCH(int, step);
        QFETCH(bool, paused);
        Probe probe;
        Json::Value request;
        request["file name"] = m_files[0].toStdString();
        DhInstance play = startLocal(json(request), 0, &probe);
        QVERIFY(play);
        const int32_t port = static_cast<dh_local_playback *>(static_cast<dh_base_instance *>(play))->port();
        for (const QString &word : words)
            QCOMPARE(dhPlayControl(play, QByteArray(R"({"operation type": ")") + word.toUtf8() + "\"}"), 0);
        QCOMPARE(speedOf(play), step);
        const uint32_t played = DhPlayGetPlayedTime(port);
        if (paused) {
            QTest::qWait(1200);
            QCOMPARE(DhPlayGetPlayedTime(port), played);
        } else {
            QVERIFY(QTest::qWaitFor([&] { return DhPlayGetPlayedTime(port) != played; }, 10000));
        }
        QCOMPARE(dhDestroyPlayInstance(play), 0);
    }

    // A stop ends the sound of its own port only: another playback's sound plays on. A change of file
    // switches the sound off and on again on the new port.
    void stopLeavesOtherSoundsOn()
    {
        Probe probe;
        DhInstance first = startLocal(fileListRequest(), 0, &probe);
        DhInstance second = startLocal(fileListRequest(), 0, &probe);
        QVERIFY(first && second);
        auto *a = static_cast<dh_local_playback *>(static_cast<dh_base_instance *>(first));
        auto *b = static_cast<dh_local_playback *>(static_cast<dh_base_instance *>(second));
        // Nothing of a failed check may outlive the probe.
        const auto cleanup = qScopeGuard([&] {
            if (first)
                dhDestroyPlayInstance(first);
            if (second)
                dhDestroyPlayInstance(second);
        });
        QCOMPARE(a->openSound(), 0);
        QCOMPARE(b->openSound(), 0);
        QCOMPARE(dhPlaySoundOpen(a->port()), 1);
        QCOMPARE(dhPlaySoundOpen(b->port()), 1);
        const int32_t stopped = b->port();
        QCOMPARE(dhDestroyPlayInstance(std::exchange(second, nullptr)), 0);
        QCOMPARE(dhPlaySoundOpen(stopped), 0);
        QCOMPARE(dhPlaySoundOpen(a->port()), 1);
        QVERIFY(!dhReopenLocalFile(first));
        QCOMPARE(dhPlaySoundOpen(a->port()), 1);
        QCOMPARE(dhDestroyPlayInstance(std::exchange(first, nullptr)), 0);
    }

    // A stopped job keeps its files: the caller may still go on with the next file, which then plays
    // on a port of its own that the destruction releases; nobody hears of its end any more.
    void stoppedJobKeepsItsFiles()
    {
        Probe probe;
        DhInstance play = startLocal(fileListRequest(), 0, &probe);
        QVERIFY(play);
        auto *job = static_cast<dh_local_playback *>(static_cast<dh_base_instance *>(play));
        QCOMPARE(job->stop(), 0);
        QCOMPARE(job->port(), -1);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "normal"})"), -1);
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; });
        QVERIFY(!dhReopenLocalFile(play));
        QVERIFY(job->port() >= 0);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "2 times faster"})"), 0);
        QCOMPARE(speedOf(play), 1);
        // The second file (one second) plays to its end unheard: no status, no "file end:" line.
        QVERIFY(QTest::qWaitFor([&] { return DhPlayGetPlayedTime(job->port()) >= 900; }, 10000));
        QTest::qWait(1500);
        qInstallMessageHandler(previous);
        QCOMPARE(probe.stream().size(), 0);
        QVERIFY2(lines.filter("file end:").isEmpty(), qPrintable(lines.join('\n')));
        QCOMPARE(dhDestroyPlayInstance(play), 0);
    }

    void seekIntoAnotherFileOfTheList()
    {
        Probe probe;
        DhInstance play = startLocal(fileListRequest(), 0, &probe);
        QVERIFY(play);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "16 times faster"})"), 0);
        QCOMPARE(speedOf(play), 4);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "4 times faster"})"), 0);
        QCOMPARE(dhSeekToTime(play, (dhtest::today() + " 08:00:02").toUtf8().constData()), 0);
        QCOMPARE(speedOf(play), 2);
        char shown[32] = {};
        QVERIFY(QTest::qWaitFor(
            [&] {
                return dhCurrentPlayTimeText(play, shown, sizeof shown) == 0 &&
                       QByteArray(shown) >= (dhtest::today() + " 08:00:02").toUtf8();
            },
            5000));
        QCOMPARE(dhStopLocalRecord(play), -1);
        auto *job = static_cast<dh_base_instance *>(play);
        QCOMPARE(job->stop(), 0);
        QCOMPARE(job->stop(), -1);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "normal"})"), -1);
        QCOMPARE(dhDestroyPlayInstance(play), -1);
    }
};

KX_TEST(TstDhLocalPlayback)
}  // namespace localtests
}  // namespace dhtest

#include "tst_dh_local_playback.moc"
