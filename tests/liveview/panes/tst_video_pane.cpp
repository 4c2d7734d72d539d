#include "kx_test.h"
#include "edition_guard.h"
#include "pane_fixture.h"
#include "shown_picture.h"
#include "window_pixels.h"

#include "app/resource_path.h"
#include "app/state_icons.h"
#include "device/dev_push_decoder.h"
#include "device/kx_dev_param_wrap.h"

#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_pane_frame.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QHBoxLayout>
#include <QImageReader>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QMouseEvent>
#include <kxplay.h>

#include <cstring>

using namespace panetest;

class TstVideoPane : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    World m_world;
    QTemporaryDir m_files;
    std::unique_ptr<QWidget> m_window;
    QList<PreviewVideoFrame *> m_frames;

    LiveChannel *channelOf(const char *address, int number)
    {
        return m_world.channelsOf(m_world.device(address)).value(number);
    }

private slots:
    void initTestCase()
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        s.setValue("file/CaptureType", 2);
        s.setValue("file/RecordType", 2);
        deviceLoginMode() = 0;
        loadNumberedTexts(m_files.path());
        useAdministrator();
        QVERIFY(startWorld(m_world, {"10.9.1.10", "10.9.1.20", "10.9.1.60"}));
    }

    void init()
    {
        m_window.reset(new QWidget);
        auto *row = new QHBoxLayout(m_window.get());
        m_frames.clear();
        for (int i = 0; i < 2; ++i) {
            auto *f = new PreviewVideoFrame(panetest::context(), m_window.get());
            row->addWidget(f);
            m_frames << f;
        }
        m_window->resize(660, 260);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        kxsim::WorldControl::instance().clearFailures();
    }

    // Two channels put into two panes both show moving video, and not the same picture.
    void liveVideoShowsInEachPane()
    {
        m_frames[0]->setChannel(channelOf("10.9.1.20", 0), true);
        m_frames[1]->setChannel(channelOf("10.9.1.20", 1), true);
        QVERIFY(m_frames[0]->pane()->isPlaying());
        QCOMPARE(channelOf("10.9.1.20", 0)->previewStatus(), 2);
        QImage a1, a2, b1;
        QVERIFY(waitForMovingVideo(m_frames[0]->pane(), &a1));
        QVERIFY(waitForMovingVideo(m_frames[0]->pane(), &a2, a1));
        QVERIFY(waitForMovingVideo(m_frames[1]->pane(), &b1));
        QVERIFY(shot(m_frames[0]->pane()) != shot(m_frames[1]->pane()));
        QCOMPARE(previewPanesOfChannel(channelOf("10.9.1.20", 1)),
                 QList<PreviewVideo *>({m_frames[1]->pane()}));
        m_frames[0]->stopPreview(true);
        QVERIFY(!m_frames[0]->pane()->isPlaying());
        QCOMPARE(m_frames[0]->channel(), static_cast<LiveChannel *>(nullptr));
        QCOMPARE(channelOf("10.9.1.20", 0)->previewStatus(), 1);
        QVERIFY(previewPanesOfChannel(channelOf("10.9.1.20", 0)).isEmpty());
    }

    // A pane rebound to another channel follows only the new one.
    void rebindingListensToTheNewChannelOnly()
    {
        LiveChannel *first = channelOf("10.9.1.20", 2);
        LiveChannel *second = channelOf("10.9.1.20", 3);
        PreviewVideo *pane = m_frames[0]->pane();
        m_frames[0]->setChannel(first, true);
        m_frames[0]->setChannel(second, true);
        QVERIFY(pane->isPlaying());
        emit first->videoState(true);
        QVERIFY(pane->isPlaying());
        QCOMPARE(pane->channel(), second);
        emit second->videoState(true);
        QVERIFY(!pane->isPlaying());
        QCOMPARE(pane->channel(), second);
    }

    // A start that gives no stream (a channel number the device layer refuses) leaves the pane idle
    // with a notice and undoes the main-stream count of the device-login mode.
    void refusedStartRollsBack()
    {
        const std::unique_ptr<kxChannelData> record = makeRecord(2300, 300, m_world.device("10.9.1.20")->ID);
        LiveChannel &beyond = *LiveChannel::of(record.get(), m_world.device("10.9.1.20"));
        beyond.setStreamChoice(0);
        PreviewVideo *pane = m_frames[0]->pane();
        pane->setChannel(&beyond);
        deviceLoginMode() = 1;
        mainStreamNum() = 0;
        pane->startPreview();
        deviceLoginMode() = 0;
        QCOMPARE(mainStreamNum(), 0);
        QVERIFY(!pane->isPlaying());
        QCOMPARE(pane->streamHandle(), SessionId(0));
        QCOMPARE(beyond.previewStatus(), 3);
        QCOMPARE(lastNotice(), textById(Text::TheLiveVideoCouldNotBe));
        QVERIFY(!pane->surface()->isRendering());
        QCOMPARE(pane->channel(), &beyond);
        pane->stopPreview();
        QVERIFY(previewPanesOfChannel(&beyond).isEmpty());
    }

    void snapshotWritesAPicture()
    {
        m_frames[0]->setChannel(channelOf("10.9.1.10", 0), true);
        QImage seen;
        QVERIFY(waitForMovingVideo(m_frames[0]->pane(), &seen));
        m_frames[0]->capture();
        const QString file = lastNotice();
        QVERIFY2(file.startsWith(m_files.filePath("pictures")), qPrintable(file));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 8000));
        QImage picture;
        QVERIFY(QTest::qWaitFor([&] { return picture.load(file); }, 8000));
        // The pane plays the sub stream.
        QCOMPARE(picture.size(), QSize(160, 120));
    }

    // The clip is an MP4 that the player opens and ffprobe reads with its frames. The file size
    // chosen in the settings is the second of the list (2G): the player is given 2048 MB, not the
    // list's position (which it would take for 1 MB, ending the clip there).
    void clipRecordingReadsBack()
    {
        QSettings &settings = Model_AppConfig::settings();
        settings.setValue("file/MaxSize", 1);
        const auto restore = qScopeGuard([&] { settings.remove("file/MaxSize"); });
        m_frames[0]->setChannel(channelOf("10.9.1.10", 0), true);
        PreviewVideo *pane = m_frames[0]->pane();
        QImage seen;
        QVERIFY(waitForMovingVideo(pane, &seen));
        // 2G is 2048 MB for the player.
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression("^start local record:.*\"max single file size\":2048[,}]"));
        m_frames[0]->toggleRecord();
        QVERIFY(pane->isRecording());
        QCOMPARE(lastNotice(), textById(Text::RecordingStarted));
        const QString file = pane->recordFilePath();
        QVERIFY(file.endsWith(".mp4"));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(file); }, 15000));
        // A few seconds of video go into the clip.
        for (int i = 0; i < 12; ++i)
            QVERIFY(waitForMovingVideo(pane, &seen));
        m_frames[0]->toggleRecord();
        QVERIFY(!pane->isRecording());
        QCOMPARE(lastNotice(), file);

        std::vector<KXPlayFileEntry> entries(1);
        std::memset(entries.data(), 0, sizeof(KXPlayFileEntry));
        std::strncpy(entries[0].path, file.toUtf8().constData(), sizeof entries[0].path - 1);
        KXPlayFileList list{};
        list.entries = entries.data();
        list.count = 1;
        KXPlayHandle reader = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        QCOMPARE(KXPlayNewOpenPlayFileListExV1(reader, &list), KXPLAY_OK);
        KXPlayDestroyPlayInstance(reader);

        const QJsonObject probe = kxtest::ffprobe(file);
        if (probe.isEmpty())
            QSKIP("ffprobe is not installed");
        const QJsonObject video = probe.value("streams").toArray().first().toObject();
        QCOMPARE(video.value("codec_type").toString(), QString("video"));
        QVERIFY2(video.value("nb_read_frames").toString().toInt() > 5,
                 QJsonDocument(probe).toJson().constData());
    }

    // While a pane of our own device records, its player draws the program's shared recording
    // picture at the pane's top right (the pane shows no badge of its own); after the stop it goes.
    void recordingShowsTheSharedPicture()
    {
        m_frames[0]->setChannel(channelOf("10.9.1.10", 0), true);
        PreviewVideo *pane = m_frames[0]->pane();
        QImage seen;
        QVERIFY(waitForMovingVideo(pane, &seen));
        const QImage recording = stateicons::paneStatusImages().value(4);
        QVERIFY(!recording.isNull());
        // Where the player puts it: 5 pixels in from the top right, 32 pixels at most a side.
        const int side = qMin(32, pane->width() * 32 / 200);
        const QRect icon(pane->width() - 5 - side, 5, side, qMin(32, pane->height() * 32 / 146));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^start local record:"));
        m_frames[0]->toggleRecord();
        QVERIFY(pane->isRecording());
        double difference = 255;
        const bool shown = QTest::qWaitFor(
            [&] {
                difference = kxtest::pictureDifference(kxtest::windowPixels(pane), icon, recording);
                return difference < 24;
            },
            10000);
        QVERIFY2(shown, qPrintable(QStringLiteral("differs by %1").arg(difference)));
        QVERIFY(!pane->recordBadge() || pane->recordBadge()->isHidden());
        m_frames[0]->toggleRecord();
        QVERIFY(!pane->isRecording());
        QVERIFY(QTest::qWaitFor(
            [&] { return kxtest::pictureDifference(kxtest::windowPixels(pane), icon, recording) > 40; },
            10000));
    }

    // A channel the device itself records (a recorder's: its status code says so) shows the recording
    // picture on the screen without a local recording; a camera's (which reports none) does not.
    void deviceRecordingShowsTheMark_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("marked");
        QTest::newRow("recorder records") << QStringLiteral("10.9.1.20") << true;
        QTest::newRow("camera does not") << QStringLiteral("10.9.1.10") << false;
    }
    void deviceRecordingShowsTheMark()
    {
        QFETCH(QString, address);
        QFETCH(bool, marked);
        m_frames[0]->setChannel(channelOf(qPrintable(address), 0), true);
        PreviewVideo *pane = m_frames[0]->pane();
        QImage seen;
        QVERIFY(waitForMovingVideo(pane, &seen));
        QVERIFY(!pane->isRecording());
        const QImage recording = stateicons::paneStatusImages().value(4);
        const int side = qMin(32, pane->width() * 32 / 200);
        const QRect icon(pane->width() - 5 - side, 5, side, qMin(32, pane->height() * 32 / 146));
        double difference = 255;
        const bool shown = QTest::qWaitFor(
            [&] {
                difference = kxtest::pictureDifference(kxtest::windowPixels(pane), icon, recording);
                return difference < 24;
            },
            marked ? 10000 : 1500);
        QVERIFY2(shown == marked, qPrintable(QStringLiteral("differs by %1").arg(difference)));
        QVERIFY(!pane->recordBadge() || pane->recordBadge()->isHidden());
    }

    // A recorder whose states come per channel: the icon at the pane's top right is the one its
    // status report names (its record type while its disks are in order, else its alarm bits), the
    // recording mark stands left of it, and a report after the states ended keeps both (the icon
    // goes only a minute after the last report).
    void perChannelStatesChooseTheIcon_data()
    {
        QTest::addColumn<QList<int>>("alarms");
        QTest::addColumn<QString>("picture");
        using Kind = kxsim::AlarmKind;
        QTest::newRow("motion") << QList<int>{int(Kind::Motion)} << "model/motion";
        QTest::newRow("alarm input") << QList<int>{int(Kind::Io)} << "model/IO";
        QTest::newRow("motion and input") << QList<int>{int(Kind::Motion), int(Kind::Io)} << "model/IO";
        QTest::newRow("PIR over motion") << QList<int>{int(Kind::Motion), int(Kind::Pir)} << "model/PIR";
        QTest::newRow("person") << QList<int>{int(Kind::Smart)} << "model/intelligent";
        QTest::newRow("input with a disk fault") << QList<int>{int(Kind::Hdd), int(Kind::Io)} << "model/IO";
    }
    void perChannelStatesChooseTheIcon()
    {
        QFETCH(QList<int>, alarms);
        QFETCH(QString, picture);
        m_frames[0]->setChannel(channelOf("10.9.1.60", 0), true);
        PreviewVideo *pane = m_frames[0]->pane();
        QImage seen;
        QVERIFY(waitForMovingVideo(pane, &seen));
        const int side = qMin(32, pane->width() * 32 / 200);
        const int height = qMin(32, pane->height() * 32 / 146);
        const QRect first(pane->width() - 5 - side, 5, side, height);
        const QRect second = first.translated(-side - 2, 0);
        const QImage recording = stateicons::paneStatusImages().value(4);
        const QImage icon = QImage(pngResourcePath(picture)).convertToFormat(QImage::Format_ARGB32);
        const auto shows = [pane](const QRect &area, const QImage &wanted, int ms) {
            return QTest::qWaitFor(
                [&] { return kxtest::pictureDifference(kxtest::windowPixels(pane), area, wanted) < 24; }, ms);
        };
        QVERIFY2(shows(first, recording, 10000), "the recording mark is not at the top right");
        auto raise = [&](bool on) {
            for (int kind : alarms)
                kxsim::WorldControl::instance().raiseAlarm("nvr5", 0, kxsim::AlarmKind(kind), on);
        };
        auto lowered = qScopeGuard([&] { raise(false); });
        LiveChannel *channel = pane->channel();
        const KXDevParamWrap *states = channel->device()->capabilities();
        const int quiet = channel->statusCode();
        raise(true);
        QVERIFY2(shows(first, icon, 10000),
                 qPrintable(QStringLiteral("no %1 at the top right (%2 off)")
                                .arg(picture)
                                .arg(kxtest::pictureDifference(kxtest::windowPixels(pane), first, icon))));
        QVERIFY2(shows(second, recording, 3000), "the recording mark is not left of the state icon");
        raise(false);
        // The report that ends the states has come when the channel is as it was before them.
        const auto ended = [&] {
            if (channel->statusCode() != quiet)
                return false;
            for (int state : {DevAlarmCode::Motion, DevAlarmCode::AlarmInput, DevAlarmCode::Pir, 194})
                if (states->channelHasState(0, state))
                    return false;
            return true;
        };
        QVERIFY(QTest::qWaitFor(ended, 10000));
        // Pictures drawn after it still show the last state's icon, the recording mark left of it.
        QImage after = kxtest::windowPixels(pane);
        QVERIFY(waitForMovingVideo(pane, &seen, after));
        QVERIFY(waitForMovingVideo(pane, &after, seen));
        QVERIFY2(kxtest::pictureDifference(after, first, icon) < 24,
                 qPrintable(QStringLiteral("the %1 icon went when the states ended (%2 off)")
                                .arg(picture)
                                .arg(kxtest::pictureDifference(after, first, icon))));
        QVERIFY2(kxtest::pictureDifference(after, second, recording) < 24,
                 "the recording mark is not left of the kept icon");
    }

    // The relay edition's row at the bottom right, slot 0 at the corner: the channel's record type
    // and alarm states in the device's status report, and a disk fault on channel 0's pane.
    void relayRowFollowsTheStatusReport_data()
    {
        QTest::addColumn<QList<int>>("alarms");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("picture");
        using Kind = kxsim::AlarmKind;
        QTest::newRow("recording") << QList<int>{} << 3 << "model/Continous";
        QTest::newRow("motion") << QList<int>{int(Kind::Motion)} << 0 << "model/Green_Motion";
        QTest::newRow("person") << QList<int>{int(Kind::Smart)} << 0 << "model/Red_preson";
        QTest::newRow("alarm input") << QList<int>{int(Kind::Io)} << 1 << "model/Green_IO";
        QTest::newRow("PIR") << QList<int>{int(Kind::Pir)} << 2 << "model/Green_Pir";
        QTest::newRow("disk fault") << QList<int>{int(Kind::Hdd)} << 4 << "model/Red_Hdd";
    }
    void relayRowFollowsTheStatusReport()
    {
        QFETCH(QList<int>, alarms);
        QFETCH(int, slot);
        QFETCH(QString, picture);
        // The relay edition, as the client picks it at its start from the installation's company name.
        kxtest::EditionGuard edition;
        Model_AppConfig::instance().applyBrand(QStringLiteral("Velmora"), QStringLiteral("1.0.0"), false,
                                               true);
        QVERIFY(panetest::context().config().editionFlag(EditionFlag::Relay));
        m_frames[0]->setChannel(channelOf("10.9.1.60", 0), true);
        PreviewVideo *pane = m_frames[0]->pane();
        QImage seen;
        QVERIFY(waitForMovingVideo(pane, &seen));
        const int w = pane->width();
        const int h = pane->height();
        QVERIFY(w > 200 && h > 146);
        const QRect place(QPoint(w - 5 - 32 * (slot + 1), h - 37), QPoint(w - 5 - 32 * slot - 1, h - 6));
        const QImage icon = QImage(pngResourcePath(picture)).convertToFormat(QImage::Format_ARGB32);
        auto raise = [&](bool on) {
            for (int kind : alarms)
                kxsim::WorldControl::instance().raiseAlarm("nvr5", 0, kxsim::AlarmKind(kind), on);
        };
        auto lowered = qScopeGuard([&] { raise(false); });
        raise(true);
        double difference = 255;
        QVERIFY2(
            QTest::qWaitFor(
                [&] {
                    difference = kxtest::pictureDifference(kxtest::windowPixels(pane), place, icon);
                    return difference < 24;
                },
                10000),
            qPrintable(QStringLiteral("no %1 in slot %2 (%3 off)").arg(picture).arg(slot).arg(difference)));
    }

    // The stream a pane is switched to is awaited as a stream of its own: one that brings its first
    // picture plays on, one that brings nothing is told on the pane.
    void switchedStreamMustBringAPicture_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("brings pictures") << false;
        QTest::newRow("brings nothing") << true;
    }
    void switchedStreamMustBringAPicture()
    {
        QFETCH(bool, silent);
        m_frames[0]->setChannel(channelOf("10.9.1.20", 0), true);
        PreviewVideo *pane = m_frames[0]->pane();
        QImage seen;
        QVERIFY(waitForMovingVideo(pane, &seen));
        QVERIFY(pane->isFirstFrameShown());
        const auto speaks =
            qScopeGuard([] { kxsim::WorldControl::instance().setChannelSilent("nvr1", 0, false); });
        kxsim::WorldControl::instance().setChannelSilent("nvr1", 0, silent);
        const int other = pane->streamType() == 0 ? 1 : 0;
        pane->switchStream(other);
        QCOMPARE(pane->streamType(), other);
        QVERIFY(!pane->isFirstFrameShown());
        if (!silent) {
            QVERIFY(QTest::qWaitFor([&] { return pane->isFirstFrameShown(); }, 10000));
            QVERIFY(waitForMovingVideo(pane, &seen));
            QVERIFY(pane->isPlaying());
            return;
        }
        QTest::ignoreMessage(QtWarningMsg, "live stream brought no picture, ch: 0");
        const QString told = textById(Text::VideoLoss);
        QVERIFY2(QTest::qWaitFor([&] { return pane->surface()->idleText().contains(told); },
                                 PreviewVideo::kNoPictureMs + 10000),
                 qPrintable(pane->surface()->idleText()));
        QVERIFY(!pane->isPlaying());
        QCOMPARE(pane->channel()->streamChoice(), other);
    }

    // Offline in the world: the pane closes the stream, keeps the channel and says so; back online
    // it plays again.
    void channelOfflineAndBack()
    {
        LiveChannel *c = channelOf("10.9.1.20", 1);
        PreviewVideo *pane = m_frames[0]->pane();
        m_frames[0]->setChannel(c, true);
        QImage seen;
        QVERIFY(waitForMovingVideo(pane, &seen));
        kxsim::WorldControl::instance().setChannelOnline("nvr1", 1, false);
        QVERIFY(QTest::qWaitFor([&] { return !pane->isPlaying(); }, 15000));
        QCOMPARE(pane->channel(), c);
        QVERIFY(pane->isSuspended());
        QVERIFY(PreviewStatus::isOffline(c->previewStatus()));
        QVERIFY(QTest::qWaitFor(
            [&] { return pane->surface()->idleText().contains(textById(Text::Offline_5201)); }, 5000));
        QVERIFY(pane->surface()->idleText().startsWith(c->name()));
        kxsim::WorldControl::instance().setChannelOnline("nvr1", 1, true);
        QVERIFY(QTest::qWaitFor([&] { return pane->isPlaying(); }, 15000));
        QVERIFY(waitForMovingVideo(pane, &seen));
    }

    // A channel the recorder reports as a wireless camera is used on its main stream only: binding it
    // stores the main stream as its choice and opens it, and a switch to the sub stream keeps it.
    void mainStreamOnlyChannelStaysOnTheMainStream()
    {
        DeviceIteminfo *device = m_world.device("10.9.1.20");
        const auto report = [device](bool wireless) {
            QByteArray record(616, '\0');
            record[0] = 3;  // channel
            record[4] = 2;  // connected
            record[564] = char(wireless ? 1 : 0);
            device->capabilities()->inputStrcut(190, record.constData(), record.size());
        };
        report(true);
        QVERIFY(device->capabilities()->isWirelessChannel(3));
        LiveChannel *c = channelOf("10.9.1.20", 3);
        c->setStreamChoice(1);
        kxsim::WorldControl::instance().clearJournal();
        m_frames[0]->setChannel(c, true);
        PreviewVideo *pane = m_frames[0]->pane();
        QVERIFY(pane->isPlaying());
        QCOMPARE(c->streamChoice(), 0);
        const auto previews = kxsim::WorldControl::instance().journal(QStringLiteral("preview"));
        QVERIFY(!previews.isEmpty());
        QCOMPARE(previews.last().detail.value("stream").toInt(), 0);
        pane->switchStream(1);
        QCOMPARE(c->streamChoice(), 0);

        // Logged in to the device alone, whose limit is one main stream: asking the sub stream again
        // and again keeps the pane on its main stream, counted once, without the limit's notice.
        pane->closeStream(true);
        const int limit = device->previewLimit;
        deviceLoginMode() = 1;
        const auto restore = qScopeGuard([&] {
            deviceLoginMode() = 0;
            device->previewLimit = limit;
            mainStreamNum() = 0;
            report(false);
        });
        device->previewLimit = 1;
        mainStreamNum() = 0;
        pane->startPreview();
        QVERIFY(pane->isPlaying());
        QCOMPARE(mainStreamNum(), 1);
        const QString before = lastNotice();
        for (int i = 0; i < 3; ++i)
            pane->switchStream(1);
        QCOMPARE(mainStreamNum(), 1);
        QCOMPARE(pane->streamType(), 0);
        QCOMPARE(c->streamChoice(), 0);
        QCOMPARE(lastNotice(), before);
        QCOMPARE(kxsim::WorldControl::instance()
                     .journal(QStringLiteral("preview"))
                     .last()
                     .detail.value("stream")
                     .toInt(),
                 0);
        pane->closeStream(true);
        QCOMPARE(mainStreamNum(), 0);
    }

    // Dragging a rectangle zooms in; a click restores the whole picture.
    void digitalZoomByDrag()
    {
        m_frames[0]->setChannel(channelOf("10.9.1.20", 0), true);
        PreviewVideo *pane = m_frames[0]->pane();
        QImage seen;
        QVERIFY(waitForMovingVideo(pane, &seen));
        pane->switchDigitalZoom();
        QVERIFY(pane->isZoomMode());
        QWidget *s = pane->surface();
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(20, 20));
        QMouseEvent move(QEvent::MouseMove, QPoint(120, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s, &move);
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(120, 100));
        QCOMPARE(pane->lastZoomArea(), QRect(QPoint(20, 20), QSize(100, 80)));
        QTest::qWait(350);
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(pane->lastZoomArea().isNull());
        pane->switchDigitalZoom();
        QVERIFY(!pane->isZoomMode());
    }
};

KX_TEST(TstVideoPane)
#include "tst_video_pane.moc"
