#include "kx_test.h"
#include "window_pixels.h"

#include "hik_test_support.h"

#include "files/media_file_names.h"
#include "vendors/hikvision/hik_jobs.h"

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <tuple>

using hiktest::json;
using hiktest::Probe;
using hiktest::Session;

namespace {

// Downloads a span of today's recording of the recorder's first channel into a file.
bool download(Session &s, const QString &path, const QString &begin, const QString &end)
{
    return vendortest::downloadToday(s, Json::Value(0), path, begin, end);
}

HikInstance startLocal(const QByteArray &request, uintptr_t window, Probe *probe)
{
    return vendortest::startLocal(hiktest::adapterCalls(), request, window, probe);
}

}  // namespace

class TstHikLocalPlayback : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_first;
    QString m_second;

    // The two downloaded files as a list with their spans.
    QByteArray fileListRequest() const
    {
        Json::Value list(Json::arrayValue);
        for (const auto &f : {std::make_tuple(m_first, "08:00:00", "08:00:02"),
                              std::make_tuple(m_second, "08:00:03", "08:00:05")}) {
            Json::Value e;
            e["path"] = std::get<0>(f).toStdString();
            e["begin time"] = Json::Int64(hiktest::todayMicroseconds(std::get<1>(f)));
            e["end time"] = Json::Int64(hiktest::todayMicroseconds(std::get<2>(f)));
            list.append(e);
        }
        Json::Value request;
        request["file list"] = list;
        return json(request);
    }

private slots:
    void initTestCase()
    {
        hiktest::loadWorld();
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        m_first = m_dir.filePath("first_hik.lf");
        m_second = m_dir.filePath("second_hik.lf");
        QVERIFY(download(s, m_first, "08:00:00", "08:00:02"));
        QVERIFY(download(s, m_second, "08:00:03", "08:00:05"));
    }

    void singleFilePlaysIntoAWindowAndEnds()
    {
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        Probe probe;
        Json::Value request;
        request["file name"] = m_first.toStdString();
        HikInstance play = startLocal(json(request), uintptr_t(pane.winId()), &probe);
        QVERIFY(play);
        const QImage blank = kxtest::windowPixels(&pane);
        QVERIFY(QTest::qWaitFor([&] { return kxtest::windowPixels(&pane) != blank; }, 10000));
        char played[32] = {};
        QVERIFY(
            QTest::qWaitFor([&] { return hikCurrentPlayTimeText(play, played, sizeof played) == 0; }, 5000));
        QVERIFY(QByteArray(played).toInt() <= 2);
        QCOMPARE(hikSeekToTime(play, "1"), 0);
        QVERIFY(probe.waitStream("file play end"));
        QCOMPARE(hikDestroyInstance(play), -5);
        QCOMPARE(hikDestroyPlayInstance(play), 0);
    }

    void missingFileIsRefused()
    {
        Probe probe;
        QVERIFY(!startLocal(R"({"file name": "/nonexistent/x_hik.lf"})", 0, &probe));
        QVERIFY(!startLocal("{bad", 0, &probe));
        QVERIFY(!hikStartLocalPlayback(nullptr));
    }

    // A list plays file after file: "file play next" at the end of the first, "file play end" at the
    // end of the last; the speed chosen stays through the change of file.
    void fileListMovesOnAndKeepsItsSpeed()
    {
        Probe probe;
        HikInstance play = startLocal(fileListRequest(), 0, &probe);
        QVERIFY(play);
        auto *job = static_cast<hik_local_playback *>(static_cast<hik_base_instance *>(play));
        QCOMPARE(hikPlayControl(play, R"({"operation type": "4 times faster"})"), 0);
        QCOMPARE(hikPlaySpeedStep(job->port()), 2);
        QCOMPARE(hikPlayControl(play, R"({"operation type": "normal"})"), 0);
        QCOMPARE(hikPlaySpeedStep(job->port()), 0);
        // The same word after "normal" applies again.
        QCOMPARE(hikPlayControl(play, R"({"operation type": "4 times faster"})"), 0);
        QCOMPARE(hikPlaySpeedStep(job->port()), 2);
        QCOMPARE(hikPlayControl(play, R"({"operation type": "2 times slower"})"), 0);
        QCOMPARE(hikPlaySpeedStep(job->port()), -1);
        QCOMPARE(hikPlayControl(play, R"({"operation type": "2 times faster"})"), 0);
        QVERIFY(probe.waitStream("file play next"));
        QVERIFY(!hikReopenLocalFile(play));
        QCOMPARE(hikPlaySpeedStep(job->port()), 1);
        QVERIFY(probe.waitStream("file play end"));
        QCOMPARE(hikSeekToTime(play, (hiktest::today() + " 09:00:00").toUtf8().constData()), -1);
        QCOMPARE(hikDestroyPlayInstance(play), 0);
    }

    void seekIntoAnotherFileOfTheList()
    {
        Probe probe;
        HikInstance play = startLocal(fileListRequest(), 0, &probe);
        QVERIFY(play);
        QCOMPARE(hikSeekToTime(play, (hiktest::today() + " 08:00:04").toUtf8().constData()), 0);
        char shown[32] = {};
        QVERIFY(QTest::qWaitFor(
            [&] {
                return hikCurrentPlayTimeText(play, shown, sizeof shown) == 0 &&
                       QByteArray(shown) >= (hiktest::today() + " 08:00:03").toUtf8();
            },
            5000));
        QCOMPARE(hikDestroyPlayInstance(play), 0);
    }
};

KX_TEST(TstHikLocalPlayback)
#include "tst_hik_local_playback.moc"
