// The face hit player as a person uses it on a recorder of the simulated world: Play searches the
// hit's span (at least ten seconds) and plays it; a span without recordings and a refused start are
// said and leave the player ready; pause, speeds and single-frame step follow the speed table; the
// relay limit of short "KXV" identifiers ends a playback after five minutes but never a later one;
// a logout of the device stops it.
#include "app_context_fixture.h"
#include "face_fixture.h"
#include "face_rights.h"
#include "kx_test.h"

#include "app/language_text_table.h"
#include "face/strip/kx_face_playback_widget.h"
#include "device/dev_base.h"
#include "device/events/q_dev_data_event.h"
#include "tree/kx_tree_model.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_video.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace facetest;

namespace {

// Channel 0 has recordings for the last three days only, which lets a test choose a day with or
// without them. Channel 1 exists as a second, different channel without any. Address, port and
// account appear again in initTestCase and must be changed in both places, or the login there
// never succeeds.
QByteArray playerWorld()
{
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-play", "type": "nvr", "address": "10.9.7.21", "port": 9000, "name": "Gate recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Gate", "sub": {"width": 160, "height": 120, "fps": 5},
                   "main": {"width": 320, "height": 240, "fps": 10},
                   "recordings": [{"daily": true, "daysBack": 3,
                                   "spans": [{"begin": "00:00:00", "end": "23:59:59", "type": "normal"}]}]},
                  {"name": "Yard", "sub": {"width": 160, "height": 120, "fps": 5}}]}
  ]
})");
}

// Yesterday at ten in the morning, in the recorder's own digits.
QDateTime recordedMoment()
{
    // Ten o'clock lies well inside the recorded day, so even the longest span used here, 45
    // seconds, stays within one recording. UTC keeps the digits at 10:00 whatever time zone the
    // test machine has.
    return QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0), Qt::UTC);
}

}  // namespace

// One logged-in recorder serves all tests, while each test and each data row gets its own player.
// Whatever a test changes on the recorder or the logged-in user therefore has to be put back by
// that test or by init.
class TstFacePlaybackWidget : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    // Owns the recorder item; the tests and the player only borrow the pointer.
    FaceHooks m_hooks;
    std::unique_ptr<KXFacePlaybackWidget> m_player;

    // Null until initTestCase has moved the item into the hooks.
    DeviceIteminfo *recorder() const { return m_hooks.recorder.get(); }
    // Reads the text whether or not the popup is visible, so a notice from an earlier test can
    // still be there. Tests that expect no notice first set or remember a known text.
    QString notice() const { return m_notices.popup() ? m_notices.popup()->contentText() : QString(); }
    // Search and start finish through the event loop, so a plain check after the click would come
    // too early. Returns as soon as playback runs, or false after 15 seconds.
    bool waitForPlaying()
    {
        return QTest::qWaitFor([this] { return m_player->isPlaying(); }, 15000);
    }
    // Only sets the span and clicks; the caller has to wait for playback. The 30 seconds are above
    // the minimum, so the span is used as given.
    void playRecorded()
    {
        m_player->setPlaybackParam(recorder(), 0, recordedMoment(), recordedMoment().addSecs(30),
                                   QByteArray());
        // A disabled button ignores mouse clicks, so the span must be set first to make Play
        // available.
        QTest::mouseClick(m_player->playButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QByteArray xml("<root>");
        // Entry n of the table reads "t" followed by n, so a notice shows by itself which text
        // number the player chose.
        for (int id = 0; id < 2000; ++id)
            xml += "<string>t" + QByteArray::number(id) + "</string>";
        QFile file(m_files.filePath("numbered.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml + "</root>");
        // Closing writes out what is still buffered; the table is read back by file name right
        // after.
        file.close();
        loadLanguageTable(file.fileName());
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(playerWorld(), &error), qPrintable(error));
        auto item = std::make_unique<DeviceIteminfo>(true);
        item->ID = kRecorderId;
        item->Name = QStringLiteral("Gate recorder");
        item->Address = QStringLiteral("10.9.7.21");
        item->Port = 9000;
        item->User = QStringLiteral("admin");
        item->Password = QStringLiteral("s3cret-Pw!");
        item->login(true);
        // Has to happen before the wait below, because its condition reaches the item through
        // recorder(). Moving the pointer does not move the item, so the login already started
        // carries on.
        m_hooks.recorder = std::move(item);
        QVERIFY(QTest::qWaitFor([this] { return recorder()->loginState == DeviceIteminfo::Success; }, 15000));
        // The recordings are played for the administrator unless a test says otherwise.
        logInAs(0);
    }

    void init()
    {
        // Drops a failure that an earlier test armed but did not use up, which would otherwise hit
        // the next playback.
        kxsim::WorldControl::instance().clearFailures();
        recorder()->relayMode = 0;
        m_player.reset(new KXFacePlaybackWidget(kxtest::appContext(nullptr, kxTreeModel::instance())));
        m_player->resize(480, 320);
        // Child widgets report isVisible() only while their parent window is shown, and several
        // tests rely on that.
        m_player->show();
    }

    // Runs after each data row, failed ones included, so a player that is still playing never
    // reaches the next row.
    void cleanup() { m_player.reset(); }

    // The player plays only for a user who may play back the channel; anyone else is told, nothing is
    // searched, and an owner waiting for the search hears that it ended without recordings.
    void playNeedsThePlaybackRight_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<bool>("plays");
        QTest::newRow("the administrator") << 0 << true;
        QTest::newRow("an operator without the right") << 1 << false;
    }
    void playNeedsThePlaybackRight()
    {
        QFETCH(int, userType);
        QFETCH(bool, plays);
        logInAs(userType);
        // A failing check returns from the function at once; the guard still brings the
        // administrator back for the tests that follow.
        auto restore = qScopeGuard([] { logInAs(0); });
        // Puts a known text in the popup, so finding it unchanged later proves that the player
        // said nothing.
        m_notices.showMessage(QStringLiteral("none"));
        // Connected before the click, because a refusal is announced while the click is still
        // being handled.
        QSignalSpy finished(m_player.get(), &KXFacePlaybackWidget::searchFinished);
        playRecorded();
        if (plays) {
            QVERIFY(waitForPlaying());
            QCOMPARE(finished.count(), 1);
            QCOMPARE(notice(), QStringLiteral("none"));
            QTest::mouseClick(m_player->stopButton(), Qt::LeftButton);
            return;
        }
        // There is deliberately no wait here: the refusal has to be complete when the click
        // returns.
        QVERIFY(!m_player->isSearching() && !m_player->isPlaying());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(notice(), QStringLiteral("t255"));
        QCOMPARE(m_notices.popup()->noticeKind(), NoticeKind::Warning);
        // Play stays offered: the right may be given later.
        QVERIFY(m_player->playButton()->isEnabled());
    }

    void shortSpansPlayTenSeconds_data()
    {
        QTest::addColumn<int>("spanSecs");
        QTest::addColumn<int>("playedSecs");
        QTest::newRow("3 s") << 3 << 10;
        QTest::newRow("10 s") << 10 << 10;
        QTest::newRow("45 s") << 45 << 45;
        // An end at 09:59:55 for a begin at 10:00:00 is treated like a span that is too short and
        // gives 10:00:10.
        QTest::newRow("end before begin") << -5 << 10;
    }

    void shortSpansPlayTenSeconds()
    {
        QFETCH(int, spanSecs);
        QFETCH(int, playedSecs);
        const QDateTime begin = recordedMoment();
        m_player->setPlaybackParam(recorder(), 0, begin, begin.addSecs(spanSecs), QByteArray());
        // The begin stays fixed and only the end moves: 10:00:00 to 10:00:03 becomes 10:00:00 to
        // 10:00:10, while 45 seconds stay 45.
        QCOMPARE(m_player->spanBegin(), begin);
        QCOMPARE(m_player->spanEnd(), begin.addSecs(playedSecs));
        QVERIFY(m_player->playButton()->isEnabled());
        QVERIFY(m_player->fullScreenButton()->isEnabled());
        // Without a channel there is nothing to play.
        m_player->setPlaybackParam(nullptr, -1, begin, begin, QByteArray());
        QVERIFY(!m_player->playButton()->isEnabled());
        QVERIFY(!m_player->fullScreenButton()->isEnabled());
    }

    void playShowsTheRecordingAndStopReturnsToThePicture()
    {
        QSignalSpy searched(m_player.get(), &KXFacePlaybackWidget::searchFinished);
        playRecorded();
        QVERIFY(waitForPlaying());
        QCOMPARE(searched.count(), 1);
        QCOMPARE(searched.at(0).at(0).toBool(), true);
        // The session is nonzero only during a playback; the check after Stop expects it back at
        // zero.
        QVERIFY(m_player->session() != 0);
        QVERIFY(m_player->videoSurface()->isVisible());
        QVERIFY(!m_player->stillPicture()->isVisible());
        QVERIFY(!m_player->playButton()->isEnabled());
        for (QToolButton *b : {m_player->pauseButton(), m_player->stopButton(), m_player->singleButton(),
                               m_player->soundButton(), m_player->fullScreenButton()})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));

        QTest::mouseClick(m_player->pauseButton(), Qt::LeftButton);
        QVERIFY(m_player->isPaused());
        // While paused, Play becomes the resume button and Pause goes off, the reverse of normal
        // playback.
        QVERIFY(m_player->playButton()->isEnabled());
        QVERIFY(!m_player->pauseButton()->isEnabled());
        QTest::mouseClick(m_player->playButton(), Qt::LeftButton);
        QVERIFY(!m_player->isPaused());
        // Checked without waiting, so resuming has to take effect within the click.
        QVERIFY(m_player->isPlaying());

        QTest::mouseClick(m_player->stopButton(), Qt::LeftButton);
        QVERIFY(!m_player->isPlaying());
        QCOMPARE(m_player->session(), quint64(0));
        QVERIFY(m_player->stillPicture()->isVisible());
        QVERIFY(m_player->playButton()->isEnabled());
        QVERIFY(!m_player->stopButton()->isEnabled());
    }

    void failuresAreSaidAndLeaveThePlayerReady_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("refuseStart");
        QTest::addColumn<int>("text");
        // Forty days ago is far outside the three recorded days, so the search itself comes back
        // empty.
        QTest::newRow("no recordings that day") << 40 << false << int(Text::NoRecordingWasFoundForThis);
        // Yesterday has recordings, so the search succeeds and only the start of the playback
        // fails.
        QTest::newRow("start refused") << 1 << true << int(Text::TheOperationFailed);
    }

    void failuresAreSaidAndLeaveThePlayerReady()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, refuseStart);
        QFETCH(int, text);
        if (refuseStart)
            kxsim::WorldControl::instance().failNext(kxsim::Call::RecordPlay, 0);
        const QDateTime begin(QDate::currentDate().addDays(-daysAgo), QTime(10, 0), Qt::UTC);
        m_player->setPlaybackParam(recorder(), 0, begin, begin.addSecs(20), QByteArray());
        QSignalSpy searched(m_player.get(), &KXFacePlaybackWidget::searchFinished);
        QTest::mouseClick(m_player->playButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return notice() == textById(Text::Id(text)); }, 15000));
        QVERIFY(!m_player->isPlaying());
        QVERIFY(!m_player->isSearching());
        QCOMPARE(m_player->session(), quint64(0));
        QVERIFY(m_player->stillPicture()->isVisible());
        QVERIFY(m_player->playButton()->isEnabled());
        QVERIFY(!m_player->pauseButton()->isEnabled());
        QVERIFY(!m_player->stopButton()->isEnabled());
        // Both failures report the search exactly once, so an owner waiting for it is not left
        // hanging or told twice.
        QCOMPARE(searched.count(), 1);
    }

    // Index 5 is normal speed. Indexes 6 to 9 are 2, 4, 8 and 16 times, and the slow side goes
    // down from 4, which is 1/2, to 1, which is 1/16.
    void speedsFollowTheTable()
    {
        playRecorded();
        QVERIFY(waitForPlaying());
        // Faster walks up to 16 times and no further.
        const QStringList labels{"2", "4", "8", "16", "16"};
        for (int i = 0; i < labels.size(); ++i) {
            m_player->OnFastBtnClick();
            // The first click gives 6 and the fourth gives 9; the fifth would give 10 but is held
            // at 9, which is why "16" is listed twice.
            QCOMPARE(m_player->speedIndex(), qMin(6 + i, 9));
            QCOMPARE(m_player->speedLabel()->text(), labels.at(i));
        }
        // Back down to normal: Play is off again and the label is empty.
        for (int i = 0; i < 4; ++i)
            m_player->OnSlowBtnClick();
        // Four steps down from 9.
        QCOMPARE(m_player->speedIndex(), 5);
        QVERIFY(m_player->speedLabel()->text().isEmpty());
        QVERIFY(!m_player->playButton()->isEnabled());
        // A "normal" speed is no resume: the paused state stays as it was.
        QVERIFY(!m_player->isPaused());
        m_player->OnSlowBtnClick();
        QCOMPARE(m_player->speedLabel()->text(), QStringLiteral("1/2"));
        m_player->OnFastBtnClick();
        QCOMPARE(m_player->speedIndex(), 5);
        QVERIFY(!m_player->isPaused());

        // From a single-frame step faster selects 4 times faster, slower 4 times slower.
        QTest::mouseClick(m_player->singleButton(), Qt::LeftButton);
        QCOMPARE(m_player->speedLabel()->text(), textById(Text::SingleFrame));
        m_player->OnFastBtnClick();
        QCOMPARE(m_player->speedIndex(), 7);
        QTest::mouseClick(m_player->singleButton(), Qt::LeftButton);
        m_player->OnSlowBtnClick();
        // The step was entered from index 7, yet slower lands on 3. The choice is thus counted
        // from normal speed, 5 - 2, and not from the speed before the step.
        QCOMPARE(m_player->speedIndex(), 3);
        for (int i = 0; i < 4; ++i)
            m_player->OnSlowBtnClick();
        // From 3 the clicks give 2 and 1, and the other two change nothing because 1 is the lowest
        // index.
        QCOMPARE(m_player->speedIndex(), 1);
        QCOMPARE(m_player->speedLabel()->text(), QStringLiteral("1/16"));
    }

    void relayLimitEndsOnlyItsOwnPlayback_data()
    {
        QTest::addColumn<int>("relay");
        QTest::addColumn<QString>("p2pId");
        QTest::addColumn<bool>("limited");
        // The lower-case prefix shows that letter case does not matter; with 13 characters the
        // identifier counts as short.
        QTest::newRow("relay, short kxv id") << 1 << "kxv1234567890" << true;
        QTest::newRow("relay, 20 characters") << 1 << "KXV12345678901234567" << false;
        QTest::newRow("relay, other maker") << 1 << "ABC1234567890" << false;
        // The identifier alone would qualify, so this row shows that the limit also needs the
        // relay.
        QTest::newRow("no relay") << 0 << "KXV1234567890" << false;
    }

    void relayLimitEndsOnlyItsOwnPlayback()
    {
        QFETCH(int, relay);
        QFETCH(QString, p2pId);
        QFETCH(bool, limited);
        const QString kept = recorder()->P2PID;
        recorder()->relayMode = relay;
        recorder()->P2PID = p2pId;
        playRecorded();
        // Results are collected first and checked only after the recorder is restored. A check
        // failing in between would return early and leave the changed identifier to later tests.
        const bool playing = waitForPlaying();
        const bool timer = m_player->isLimitTimerActive();
        // Stop ends the limit with its playback: a later playback has its own five minutes.
        QTest::mouseClick(m_player->stopButton(), Qt::LeftButton);
        const bool timerAfterStop = m_player->isLimitTimerActive();
        recorder()->P2PID = kept;
        recorder()->relayMode = 0;
        QVERIFY(playing);
        QCOMPARE(timer, limited);
        QVERIFY(!timerAfterStop);
    }

    void logoutStopsThePlayersOfItsChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("stops");
        QTest::newRow("whole device") << -1 << true;
        QTest::newRow("this channel") << 0 << true;
        QTest::newRow("another channel") << 1 << false;
    }

    void logoutStopsThePlayersOfItsChannel()
    {
        QFETCH(int, channel);
        QFETCH(bool, stops);
        playRecorded();
        QVERIFY(waitForPlaying());
        // Channel -1 means all channels of the device. The player uses channel 0, so a logout of
        // channel 1 must leave it running.
        m_player->stopPlayBackStream(qulonglong(kRecorderId), channel);
        QCOMPARE(m_player->isPlaying(), !stops);
    }

    void attendanceStopLeavesPlayToThePage()
    {
        m_player->m_attendStartTime = recordedMoment();
        m_player->m_attendEndTime = recordedMoment().addSecs(3);
        m_player->setAttendancePlaybackParam(recorder(), 0, recordedMoment(), recordedMoment(), true);
        // Called directly instead of by a mouse click, so the start does not depend on the state
        // of the Play button.
        m_player->OnPlayBtnClick();
        QVERIFY(waitForPlaying());
        // The ten-second minimum is written back to the member: 10:00:03 has become 10:00:10.
        QCOMPARE(m_player->m_attendEndTime, recordedMoment().addSecs(10));
        QTest::mouseClick(m_player->stopButton(), Qt::LeftButton);
        // After an ordinary playback Stop enables Play again; in attendance mode it stays off.
        QVERIFY(!m_player->playButton()->isEnabled());
        QVERIFY(!m_player->fullScreenButton()->isEnabled());
    }

    void playbackStatusesAsTheDeviceSendsThem_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<int>("text");
        // A text of -1 means that no notice is expected.
        QTest::newRow("end of the file") << QByteArray(R"({"status":"file play end"})") << true << -1;
        // The status is compared with exact letter case, so this spelling does not end the
        // playback.
        QTest::newRow("end in other letters") << QByteArray(R"({"status":"File Play End"})") << false << -1;
        QTest::newRow("another client plays it") << QByteArray(R"({"status":"device playback"})") << false
                                                 << int(Text::TheDeviceIsPlayingBackThis);
        // Data that cannot be parsed brings a notice but leaves the playback running.
        QTest::newRow("unreadable") << QByteArray("{status") << false
                                    << int(Text::NoRecordingWasFoundForThis);
        QTest::newRow("other status") << QByteArray(R"({"status":"buffering"})") << false << -1;
    }

    void playbackStatusesAsTheDeviceSendsThem()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, stops);
        QFETCH(int, text);
        playRecorded();
        QVERIFY(waitForPlaying());
        if (m_notices.popup())
            m_notices.popup()->hide();
        // Taken after hiding the popup, as hiding does not matter to notice(); rows without a text
        // compare against this value.
        const QString before = notice();
        QDevDataEvent event(DevRequestType::Playback, status.constData(), status.size(), m_player.get());
        // Delivery is synchronous, so the outcome can be checked on the next line. sendEvent does
        // not take ownership, which allows the event to live on the stack.
        QCoreApplication::sendEvent(m_player.get(), &event);
        QCOMPARE(m_player->isPlaying(), !stops);
        if (text >= 0)
            QCOMPARE(notice(), textById(Text::Id(text)));
        else
            QCOMPARE(notice(), before);
    }

    void soundGoesOnThroughThePopAndOffWithStop()
    {
        playRecorded();
        QVERIFY(waitForPlaying());
        // This click only opens the volume pop; the sound itself is switched on by the button
        // inside it.
        QTest::mouseClick(m_player->soundButton(), Qt::LeftButton);
        QVERIFY(m_player->volumePop()->isVisible());
        QTest::mouseClick(m_player->volumePop()->soundButton(), Qt::LeftButton);
        QVERIFY(m_player->volumePop()->isSoundOn());
        QVERIFY(
            static_cast<SSToolButton *>(m_player->soundButton())->spritePath().contains("Controlbar_volume"));
        QTest::mouseClick(m_player->stopButton(), Qt::LeftButton);
        // Stop both mutes and closes the pop, and the toolbar icon has to follow back to mute.
        QVERIFY(!m_player->volumePop()->isSoundOn());
        QVERIFY(!m_player->volumePop()->isVisible());
        QVERIFY(
            static_cast<SSToolButton *>(m_player->soundButton())->spritePath().contains("Controlbar_mute"));
        // Not playing: the sound button opens nothing.
        QTest::mouseClick(m_player->soundButton(), Qt::LeftButton);
        QVERIFY(!m_player->volumePop()->isVisible());
    }

    void pressOnThePictureAsksForFullScreen()
    {
        QSignalSpy full(m_player.get(), &KXFacePlaybackWidget::OnFullScreenReq);
        QTest::mouseClick(m_player->stillPicture(), Qt::LeftButton);
        // A player that was given no picture must ignore the press.
        QCOMPARE(full.count(), 0);
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Begin and end are equal and nothing is played: the picture alone makes the press count.
        m_player->setPlaybackParam(recorder(), 0, recordedMoment(), recordedMoment(), png);
        QTest::mouseClick(m_player->stillPicture(), Qt::LeftButton);
        QCOMPARE(full.count(), 1);
    }
};

KX_TEST(TstFacePlaybackWidget)
#include "tst_face_playback_widget.moc"
