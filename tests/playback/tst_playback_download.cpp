// Downloads from the playback page against the simulated recorder, as a person makes them: record
// files of a pane's day checked in the file dialog and downloaded one after another, a clip marked on
// the zoomed time line and downloaded by time as .mp4, and a device that goes offline mid-way.
// ffprobe reads every file.
#include "download_steps.h"
#include "kx_test.h"
#include "playback_fixture.h"
#include "window_pixels.h"

#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "playback/download/kxpb_download_file_model.h"
#include "playback/download/widget_playback_download_cut.h"
#include "playback/download/widget_playback_download_file.h"
#include "widgets/dialog_base.h"
#include "world_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace pbtest;

class tst_playback_download : public QObject, public PageFixture {
    Q_OBJECT

    void openRecorderDay()
    {
        QVERIFY(QDir().mkpath(m_files.filePath("videos")));
        openPage();
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        QCOMPARE(m_page->timeLine()->recordCount(0), 7);
        QTest::mouseClick(m_page->panes().first(), Qt::LeftButton, {}, QPoint(10, 5));
    }

private slots:
    void init()
    {
        QVERIFY(start({recorder()}));
        Model_AppConfig::settings().setValue("file/RecordType", 0);
    }

    void cleanup()
    {
        stop();
        kxsim::WorldControl::instance().setDeviceOnline(QStringLiteral("nvr1"), true);
        kxsim::WorldControl::instance().setDeviceOnline(QStringLiteral("hik1"), true);
        Model_AppConfig::settings().setValue("file/RecordType", 0);
        Widget_Playback_DownloadRecord_File::stallTimeoutMs() = 30000;
    }

    // Three files checked in the order 20:00, 10:00, 14:00 come down in that order, each row
    // reaching 100 % and then "downloaded" with its file shown as a link.
    void threeFilesByFile()
    {
        openRecorderDay();
        const PlaybackRecordList records = *m_page->timeLine()->rowRecords(0);
        const QList<int> rows{pbtest::rowBeginningAt(records, QTime(20, 0)),
                              pbtest::rowBeginningAt(records, QTime(10, 0)),
                              pbtest::rowBeginningAt(records, QTime(14, 0))};
        QVERIFY(!rows.contains(-1));
        QString failure = QStringLiteral("no dialog");
        QList<int> order;
        QStringList files;
        int highestProgress = 0;
        QTimer::singleShot(0, this, [&] {
            Dialog_Base *frame = nullptr;
            auto *dialog = pbtest::waitForDialog<Widget_Playback_DownloadRecord_File>(&frame);
            if (!dialog)
                return;
            dialog->raise();
            // The folder is shown from its start: a long path keeps its leading "/" in view.
            if (dialog->folderEdit()->cursorPosition() != 0 ||
                !dialog->folderEdit()->text().startsWith(QLatin1Char('/'))) {
                failure = QStringLiteral("the folder is not shown from its start");
                frame->reject();
                return;
            }
            for (int row : rows)
                downloadsteps::tickRow(dialog, row);
            if (dialog->model()->checkedRows() != rows) {
                failure = QStringLiteral("the rows were not checked");
                frame->reject();
                return;
            }
            QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
            bool shot = false;
            const bool done = QTest::qWaitFor(
                [&] {
                    const PlaybackRecordList &list = *dialog->model()->recordList();
                    for (int row : rows) {
                        if (list.at(row).downloadState == KXPBDownloadFileModel::Downloading) {
                            if (order.isEmpty() || order.last() != row)
                                order << row;
                            highestProgress = qMax(highestProgress, int(list.at(row).progress));
                            const QString folder = qEnvironmentVariable("KX_SHOTS_OUT");
                            if (!shot && !folder.isEmpty() && order.size() == 2 &&
                                list.at(row).progress >= 20) {
                                shot = frame->grab().save(folder + QStringLiteral("/playback-download.png"));
                            }
                        }
                    }
                    for (int row : rows) {
                        if (list.at(row).downloadState != KXPBDownloadFileModel::Downloaded)
                            return false;
                    }
                    return !dialog->isRunning();
                },
                120000);
            for (int row : rows)
                files << dialog->model()->rowFileName(row);
            failure = done ? QString() : QStringLiteral("the downloads did not end");
            if (done && !dialog->downloadButton()->isEnabled())
                failure = QStringLiteral("the dialog did not return to idle");
            frame->reject();
        });
        click(button("m_pBtnDownload"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(order, rows);
        QVERIFY(highestProgress > 0);
        const QList<int> seconds{120, 300, 600};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(QFileInfo(files.at(i)).isFile(), qPrintable(files.at(i)));
            QVERIFY2(files.at(i).contains(QStringLiteral("Download Record")), qPrintable(files.at(i)));
            const double probed = pbtest::probedSeconds(files.at(i));
            QVERIFY2(qAbs(probed - seconds.at(i)) <= 1.0, qPrintable(QString::number(probed)));
        }
        // The dialog gone, the time line's records carry no download marks.
        for (const PlaybackRecordItem &r : *m_page->timeLine()->rowRecords(0))
            QCOMPARE(r.downloadState, 0U);
    }

    // The recorder goes offline while the long morning file comes down: that row fails, the queue
    // goes on with the next row, which fails or waits for a session until the operator stops.
    void offlineMidWay()
    {
        openRecorderDay();
        const PlaybackRecordList records = *m_page->timeLine()->rowRecords(0);
        const int morning = pbtest::rowBeginningAt(records, QTime(0, 0));
        const int evening = pbtest::rowBeginningAt(records, QTime(20, 0));
        QString failure = QStringLiteral("no dialog");
        QList<quint32> states;
        Widget_Playback_DownloadRecord_File::stallTimeoutMs() = 10000;
        QTimer::singleShot(0, this, [&] {
            Dialog_Base *frame = nullptr;
            auto *dialog = pbtest::waitForDialog<Widget_Playback_DownloadRecord_File>(&frame);
            if (!dialog)
                return;
            failure = downloadsteps::offlineMidDownload(dialog, frame, morning, evening,
                                                        QStringLiteral("nvr1"), &states);
        });
        click(button("m_pBtnDownload"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(states.at(0), quint32(KXPBDownloadFileModel::Failed));
        QVERIFY(states.at(1) == KXPBDownloadFileModel::Failed ||
                states.at(1) == KXPBDownloadFileModel::Downloaded ||
                states.at(1) == KXPBDownloadFileModel::Pending);
    }

    // A Hikvision recorder that goes offline mid-file ends its transfer with "net error" and no
    // close: the row fails at once (long before the silence limit) and the dialog is ready again; a
    // second run of the same row, the recorder still away, ends the same way instead of waiting.
    void vendorNetErrorEndsTheRow()
    {
        stop();
        QVERIFY(start({Login{QStringLiteral("10.9.5.30"), 8000, 1, QStringLiteral("admin"),
                             QStringLiteral("s3cret-Pw!")}}));
        QVERIFY(QDir().mkpath(m_files.filePath("videos")));
        openPage();
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        QVERIFY(m_page->timeLine()->recordCount(0) >= 1);
        QTest::mouseClick(m_page->panes().first(), Qt::LeftButton, {}, QPoint(10, 5));
        QString failure = QStringLiteral("no dialog");
        QList<quint32> runs;
        QTimer::singleShot(0, this, [&] {
            Dialog_Base *frame = nullptr;
            auto *dialog = pbtest::waitForDialog<Widget_Playback_DownloadRecord_File>(&frame);
            if (!dialog)
                return;
            downloadsteps::tickRow(dialog, 0);
            QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
            const PlaybackRecordList &list = *dialog->model()->recordList();
            if (!QTest::qWaitFor([&] { return list.at(0).progress > 0; }, 30000)) {
                failure = QStringLiteral("the file did not start");
                frame->reject();
                return;
            }
            kxsim::WorldControl::instance().setDeviceOnline(QStringLiteral("hik1"), false);
            for (int run = 0; run < 2; ++run) {
                if (run == 1)
                    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
                // Well inside the 30 s the dialog waits for a silent transfer.
                const bool ended = QTest::qWaitFor([&] { return !dialog->isRunning(); }, 20000);
                runs << list.at(0).downloadState;
                if (!ended || !dialog->downloadButton()->isEnabled()) {
                    failure = QStringLiteral("run %1 waits after the network error").arg(run + 1);
                    frame->reject();
                    return;
                }
            }
            failure.clear();
            frame->reject();
        });
        click(button("m_pBtnDownload"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(runs, (QList<quint32>{KXPBDownloadFileModel::Failed, KXPBDownloadFileModel::Failed}));
    }

    // "download ok" moves no bar and ends no window: the window ends with its session's close, and
    // only then does its bar stand at 100 and its open button offer the file.
    void clipEndsWithTheClose()
    {
        openRecorderDay();
        PlaybackRecordList *records = m_page->timeLine()->rowRecords(0);
        ClipRange range;
        range.windowIndex = 0;
        range.begin = packedFromDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        range.end = packedFromDateTime(QDateTime(QDate::currentDate(), QTime(0, 5)));
        range.channel = record(1, 0);
        range.records = records;
        range.streamIndex = QStringLiteral("0");
        Widget_Playback_DownloadRecord_Cut dialog(Model_AppConfig::instance());
        dialog.addClip(range);
        dialog.prepareClips();
        dialog.show();
        QTest::mouseClick(dialog.downloadButton(), Qt::LeftButton);
        QVERIFY(dialog.isRunning());
        // An early "download ok" for window 0 (the context names window + 1).
        QDevDataEvent ok(DevRequestType::DownloadByTime, "{\"status\": \"download ok\", \"percent\": 100}",
                         reinterpret_cast<void *>(quintptr(1)));
        QCoreApplication::sendEvent(&dialog, &ok);
        QVERIFY(dialog.isRunning());
        QVERIFY(dialog.progressBar(0)->value() < 100);
        QVERIFY(!dialog.openButton(0)->isEnabled());
        QVERIFY(dialog.stopButton()->isEnabled());
        // The real transfer goes on to its close.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.isRunning(); }, 120000));
        QCOMPARE(dialog.progressBar(0)->value(), 100);
        QVERIFY(dialog.openButton(0)->isEnabled());
        QVERIFY(QFileInfo(dialog.filePath(0)).isFile());
    }

    // How the statuses of a window's session end it: only a close after "download ok" is a whole
    // clip; a close without it (the device went away) and an error status fail the window with a
    // notice; "device playback" and "download ok" alone end nothing. The statuses are delivered
    // before the real transfer's own messages can be, so they decide the window.
    void clipStatuses_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("end");
        QTest::newRow("ok, then close") << QStringList{"download ok", "download close"} << 100 << "whole";
        QTest::newRow("close at 100 without ok") << QStringList{"download close"} << 100 << "failed";
        QTest::newRow("close part-way")
            << QStringList{"download percent", "download close"} << 40 << "failed";
        QTest::newRow("no file") << QStringList{"no file"} << 0 << "failed";
        QTest::newRow("storage error") << QStringList{"storage record file err"} << 0 << "failed";
        QTest::newRow("device playback, then ok and close")
            << QStringList{"device playback", "download ok", "download close"} << 100 << "whole";
        QTest::newRow("ok alone") << QStringList{"download ok"} << 100 << "running";
    }

    void clipStatuses()
    {
        QFETCH(QStringList, statuses);
        QFETCH(int, percent);
        QFETCH(QString, end);
        openRecorderDay();
        ClipRange range;
        range.windowIndex = 0;
        range.begin = packedFromDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        range.end = packedFromDateTime(QDateTime(QDate::currentDate(), QTime(0, 5)));
        range.channel = record(1, 0);
        range.records = m_page->timeLine()->rowRecords(0);
        range.streamIndex = QStringLiteral("0");
        Widget_Playback_DownloadRecord_Cut dialog(Model_AppConfig::instance());
        dialog.addClip(range);
        dialog.prepareClips();
        dialog.show();
        m_notices.showMessage(QStringLiteral("none"));
        QTest::mouseClick(dialog.downloadButton(), Qt::LeftButton);
        QVERIFY(dialog.isRunning());
        for (const QString &status : statuses) {
            const QByteArray json =
                QStringLiteral("{\"status\": \"%1\", \"percent\": %2}").arg(status).arg(percent).toUtf8();
            QDevDataEvent event(DevRequestType::DownloadByTime, json.constData(),
                                reinterpret_cast<void *>(quintptr(1)));
            QCoreApplication::sendEvent(&dialog, &event);
        }
        if (end == QLatin1String("running")) {
            QVERIFY(dialog.isRunning());
            QVERIFY(dialog.stopButton()->isEnabled());
            QVERIFY(!dialog.openButton(0)->isEnabled());
            QCOMPARE(panetest::lastNotice(), QStringLiteral("none"));
            return;
        }
        QVERIFY(!dialog.isRunning());
        QVERIFY(dialog.downloadButton()->isEnabled());
        QVERIFY(!dialog.stopButton()->isEnabled());
        const bool whole = end == QLatin1String("whole");
        QCOMPARE(dialog.progressBar(0)->value(), whole ? 100 : 0);
        QCOMPARE(dialog.openButton(0)->isEnabled(), whole);
        QCOMPARE(dialog.filePath(0).isEmpty(), !whole);
        QCOMPARE(panetest::lastNotice(),
                 whole ? QStringLiteral("none") : textById(Text::TheDownloadFailedTheDeviceDid));
    }

    // A clip marked on the zoomed time line and downloaded by time, converted to .mp4.
    void clipByTimeAsMp4()
    {
        Model_AppConfig::settings().setValue("file/RecordType", 2);
        openRecorderDay();
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        SSToolButton *zoomIn = line->findChild<SSToolButton *>(QStringLiteral("m_pBtnZoomPlus"));
        QVERIFY(zoomIn && zoomIn->isVisible());
        click(zoomIn);
        click(zoomIn);
        QCOMPARE(line->viewStart(), QTime(0, 0));
        QCOMPARE(line->timeAtX(line->xOfTime(QTime(6, 0)) - 1) < QTime(6, 0), true);
        SSToolButton *clip = button("m_pBtnClipVideo");
        QVERIFY(clip->isVisible());
        click(clip);
        QVERIFY(line->isClipMode());
        // The end mark dragged from 00:30 back to about 00:20.
        const QPoint from(line->clipEndPoint().x(), Widget_Playback_TimeCtrl::kScaleHeight + 8);
        const QPoint to(line->xOfTime(QTime(0, 20)), Widget_Playback_TimeCtrl::kScaleHeight + 8);
        QTest::mousePress(line, Qt::LeftButton, {}, from);
        for (int x = from.x(); x >= to.x(); x -= 3) {
            QMouseEvent move(QEvent::MouseMove, QPoint(x, from.y()), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(line, &move);
        }
        QTest::mouseRelease(line, Qt::LeftButton, {}, to);
        const QTime begin = line->clipBeginTime();
        const QTime end = line->clipEndTime();
        QCOMPARE(begin, QTime(0, 0));
        QVERIFY2(end > QTime(0, 15) && end < QTime(0, 25), qPrintable(end.toString()));
        const QString folder = qEnvironmentVariable("KX_SHOTS_OUT");
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(kxtest::windowPixels(m_page.get())
                        .save(folder + QStringLiteral("/playback-timeline.png"), "PNG"));
        }
        QString failure = QStringLiteral("no dialog");
        QString file;
        QTimer::singleShot(0, this, [&] {
            Dialog_Base *frame = nullptr;
            auto *dialog = pbtest::waitForDialog<Widget_Playback_DownloadRecord_Cut>(&frame);
            if (!dialog)
                return;
            if (dialog->groupBox(0)->isHidden() || !dialog->groupBox(1)->isHidden()) {
                failure = QStringLiteral("the window boxes are wrong");
                frame->reject();
                return;
            }
            QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
            const bool done = QTest::qWaitFor(
                [&] { return !dialog->isRunning() && dialog->progressBar(0)->value() == 100; }, 120000);
            file = dialog->filePath(0);
            failure = done ? QString() : QStringLiteral("the clip did not come down");
            if (done && !dialog->openButton(0)->isEnabled())
                failure = QStringLiteral("the open button stays disabled");
            frame->reject();
        });
        click(clip);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(!line->isClipMode());
        QVERIFY2(file.endsWith(QLatin1String(".mp4")) && QFileInfo(file).isFile(), qPrintable(file));
        // The record file the conversion read is gone.
        QVERIFY(!QFileInfo::exists(file.left(file.size() - 4) + QStringLiteral(".rf")));
        const QJsonObject probe = kxtest::ffprobe(file);
        QCOMPARE(probe["format"].toObject()["format_name"].toString().contains(QLatin1String("mp4")), true);
        const double duration = probe["format"].toObject()["duration"].toString().toDouble();
        QVERIFY2(qAbs(duration - begin.secsTo(end)) <= 1.0, qPrintable(QString::number(duration)));
    }
};

KX_TEST(tst_playback_download)
#include "tst_playback_download.moc"
