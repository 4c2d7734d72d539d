/*
 * Plays recordings written for the tests in the playback window and checks its state through its
 * accessors, its labels and the pixels on the screen. initTestCase starts the play library and
 * writes the ten-second recording that most tests open. Buttons are found by object name and
 * clicked, so their enabled state is tested along the way. A play id of 0 stands for no playback,
 * both after a failed open and after a stop. The tests wait on conditions with long limits, since
 * decoding runs at its own pace.
 */
#include "kx_test.h"
#include "edition_guard.h"
#include "base/device_kind.h"
#include "files_fixture.h"
#include "widget_test_support.h"
#include "shown_picture.h"
#include "window_pixels.h"

#include "app/model_app_config.h"
#include "audio_output.h"
#include "device/sound_off_notice.h"
#include "files/page/widget_menu_open_video.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_video.h"
#include "kxplay.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSlider>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

// What reaches the window (the player draws into the video area itself).
QImage onScreen(QWidget *w)
{
    return kxtest::windowPixels(w);
}

// Fixed to UTC, so the times the player shows can be compared as text on a machine in another time
// zone.
QDateTime utc(int h, int m, int s)
{
    return QDateTime(QDate(2024, 1, 31), QTime(h, m, s), Qt::UTC);
}

}  // namespace

class TstRecordFilePlayer : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    QTemporaryDir m_dir;
    // Path of the ten-second recording that starts at 10:00:00; it is written once and then only
    // read.
    QString m_ten;

    // Fails on a missing or disabled button, where a plain click would pass unnoticed. The failure
    // ends this helper only; the calling test goes on.
    void click(Widget_Menu_OpenVideo &player, const char *name)
    {
        SSToolButton *b = player.button(QLatin1String(name));
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        widgettest::loadEnglishTexts();
        // The library is started before the first player is made, as the players in the tests
        // below rely on it.
        KXPlayInitPlayLib(2, 0, 0);
        m_ten = m_dir.filePath("12_1_Door_20240131100000.rf");
        QVERIFY(
            filestest::writeRecordFile(m_ten, utc(10, 0, 0), 10, QStringLiteral("ten seconds"), 640, 480));
        // Points the picture folder into the temporary directory, so that the tests keep away from
        // the user's own folder.
        Model_AppConfig::settings().setValue("file/picture", m_dir.filePath("pictures"));
    }

    void theFamilyComesFromTheFirstBytes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("family");
        // The content decides, not the name: the header wins over the suffix avi here, as a
        // vendor's header wins over rf in the next row.
        QTest::newRow("own file named avi") << QByteArray("VOVIRevu0000") << "a.avi" << int(DeviceKind::Own);
        QTest::newRow("first vendor in an rf")
            << QByteArray("IMKHxxxxyyyy") << "b.rf" << int(DeviceKind::Hikvision);
        QTest::newRow("second vendor") << QByteArray("DHAVxxxxyyyy") << "c.rf" << int(DeviceKind::Dahua);
        // The first four bytes are a vendor's mark, but five bytes in all are too few to count, so
        // the file falls back to the own family.
        QTest::newRow("five bytes") << QByteArray("IMKHx") << "d.rf" << int(DeviceKind::Own);
        QTest::newRow("anything else") << QByteArray("RIFF0000AVI ") << "e.avi" << int(DeviceKind::Own);
    }
    void theFamilyComesFromTheFirstBytes()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, name);
        QFETCH(int, family);
        const QString path = m_dir.filePath("family/" + name);
        // QFile::open creates the file but not its folder.
        QDir().mkpath(m_dir.filePath("family"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(head);
        f.close();
        QCOMPARE(int(Widget_Menu_OpenVideo::fileFamily(path)), family);
        // A file that does not exist has no family at all, which differs from the own family given
        // to unknown content.
        QVERIFY(Widget_Menu_OpenVideo::fileFamily(m_dir.filePath("family/none.rf")) == DeviceKind::None);
    }

    void aFileThatCannotBeOpenedOrPlayedSaysSo()
    {
        Widget_Menu_OpenVideo player;
        // This file fails at opening and the next one at playing. Both leave the play id at 0, so
        // only the text of the notice tells the two cases apart.
        player.addFiles(m_dir.filePath("missing.rf"));
        QCOMPARE(player.playId(), SessionId(0));
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::TheFileCannotBeOpened));
        const QString junk = m_dir.filePath("junk.avi");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
        f.close();
        player.addFiles(junk);
        QCOMPARE(player.playId(), SessionId(0));
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::TheAVIFileCannotBePlayed));
        QCOMPARE(player.controlState(), int(Widget_Menu_OpenVideo::Stopped));
        // The play button stays usable after a failure, so the user can try again.
        QVERIFY(player.button(QStringLiteral("playBtn"))->isEnabled());
    }

    void playsSpeedsStepsAndSeeks()
    {
        auto *player = new Widget_Menu_OpenVideo;
        Dialog_Base frame(player, QString(), nullptr, false, 0);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        player->addFiles(m_ten);
        QVERIFY(player->playId() != 0);
        QCOMPARE(player->controlState(), int(Widget_Menu_OpenVideo::Playing));
        QCOMPARE(player->beginTime(), QStringLiteral("2024-01-31 10:00:00"));
        // The end is the start from the recording plus its length of 10 seconds.
        QCOMPARE(player->endTime(), QStringLiteral("2024-01-31 10:00:10"));
        QCOMPARE(player->timeLabel()->text(), QStringLiteral("00:00:00/00:00:10"));
        // The picture moves on the screen and the time display follows it.
        QVERIFY(QTest::qWaitFor([&] { return kxtest::distinctColours(onScreen(player->videoArea())) > 20; },
                                20000));
        // The times can be compared as text because their fields have fixed widths and run from
        // the year down to the second.
        QVERIFY(QTest::qWaitFor([&] { return player->playedTime() >= QStringLiteral("2024-01-31 10:00:01"); },
                                20000));

        // Faster up to x16 and no further; the speed label follows.
        for (int i = 0; i < 5; ++i)
            player->button(QStringLiteral("fastBtn"))->click();
        // Index 5 is normal speed and a step up doubles it: 6 is x2, 7 is x4, 8 is x8 and 9 is
        // x16. The fifth click finds the limit and changes nothing. The loop uses click() of the
        // button itself, which does nothing on a disabled button, where the helper would fail.
        QCOMPARE(player->speedIndex(), 9);
        QCOMPARE(player->speedText()->text(), QStringLiteral("x16"));
        QCOMPARE(player->controlState(), int(Widget_Menu_OpenVideo::ChangedSpeed));
        // Paused at a changed speed, play brings that speed back.
        click(*player, "pauseBtn");
        click(*player, "playBtn");
        // Pausing must not lose the speed: play after a pause resumes at 9. Only a second play,
        // with the file already running, goes back to 5.
        QCOMPARE(player->speedIndex(), 9);
        QCOMPARE(player->controlState(), int(Widget_Menu_OpenVideo::ChangedSpeed));
        // Play while playing at a changed speed returns to normal.
        click(*player, "playBtn");
        QCOMPARE(player->speedIndex(), 5);
        QCOMPARE(player->controlState(), int(Widget_Menu_OpenVideo::Playing));
        // After a single frame, slower is one step from normal.
        click(*player, "single_stepBtn");
        QCOMPARE(player->speedText()->text(), textById(Text::SingleFrame));
        // After a single frame the picture already stands still, so there is nothing to pause.
        QVERIFY(!player->button(QStringLiteral("pauseBtn"))->isEnabled());
        click(*player, "slowBtn");
        // The step is counted from normal speed, 5 - 1 = 4, and not from the x16 used earlier.
        QCOMPARE(player->speedIndex(), 4);
        QCOMPARE(player->speedText()->text(), QStringLiteral("1/2"));
        // Returns to normal speed, so that the rest of the file does not run at half speed.
        click(*player, "playBtn");

        // A release of the slider at 80 seeks to 10:00:08.
        QSlider *slider = player->slider();
        // Acts out a drag by hand: the slider goes down, moves and comes up. Qt sends
        // sliderReleased on the last step, and that is what starts the seek.
        slider->setSliderDown(true);
        slider->setSliderPosition(80);
        emit slider->sliderMoved(80);
        slider->setSliderDown(false);
        // 80 of 100 on ten seconds is second 8. One second less is accepted, as a seek need not
        // land exactly on its target.
        QVERIFY(QTest::qWaitFor([&] { return player->playedTime() >= QStringLiteral("2024-01-31 10:00:07"); },
                                20000));
        // The file plays to its end and the window returns to the stopped state.
        QVERIFY(
            QTest::qWaitFor([&] { return player->controlState() == Widget_Menu_OpenVideo::Stopped; }, 30000));
        // Reaching the end has to clean up like a stop: no play id, a zeroed time label and a
        // disabled stop button.
        QCOMPARE(player->playId(), SessionId(0));
        QCOMPARE(player->timeLabel()->text(), textById(Text::T000000000000));
        QVERIFY(!player->button(QStringLiteral("stopBtn"))->isEnabled());
    }

    void theListKeepsOneRowPerFile()
    {
        const QString second = m_dir.filePath("12_1_Door_20240131100100.rf");
        QVERIFY(filestest::writeRecordFile(second, utc(10, 1, 0), 3));
        Widget_Menu_OpenVideo player;
        player.addFiles(m_ten);
        player.addFiles(second);
        // Adding a known file again makes no third row; it selects the existing one and plays it.
        player.addFiles(m_ten);
        QCOMPARE(player.fileList()->count(), 2);
        QCOMPARE(player.fileList()->currentRow(), 0);
        QVERIFY(player.playId() != 0);
        // Deleting a row that does not play leaves playback alone, rows and paths aligned.
        player.fileList()->setCurrentRow(1);
        // The slot is called by its name, so renaming it still compiles and shows up only when
        // this test runs.
        QMetaObject::invokeMethod(&player, "deleteOneItem");
        QVERIFY(player.playId() != 0);
        // Rows and paths are two lists that must shrink together. If only one of them did, a later
        // click on a row would open another file.
        QCOMPARE(player.paths(), QStringList{m_ten});
        QCOMPARE(player.fileList()->item(0)->toolTip(), m_ten);
        // Deleting the playing row stops first.
        player.fileList()->setCurrentRow(0);
        QMetaObject::invokeMethod(&player, "deleteOneItem");
        QCOMPARE(player.playId(), SessionId(0));
        // With the last row gone the list of paths is empty as well, so no entry of the stopped
        // file remains.
        QVERIFY(player.paths().isEmpty());
    }

    void dropsTakeTheFirstKnownFileOverTheVideo()
    {
        Widget_Menu_OpenVideo player;
        player.resize(1058, 580);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        QMimeData data;
        // The text file is skipped for its suffix, and the search ends at the first match, so
        // c.MP4 must not be added although its suffix is known.
        data.setUrls({QUrl::fromLocalFile(m_dir.filePath("a.txt")), QUrl::fromLocalFile(m_ten),
                      QUrl::fromLocalFile(m_dir.filePath("c.MP4"))});
        // As a drag does: it enters the window, then drops.
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&player, &enter);
        QVERIFY(enter.isAccepted());
        // Five pixels past the lower right corner of the video area, so the drop misses it.
        const QPoint outside = player.videoArea()->geometry().bottomRight() + QPoint(5, 5);
        QDropEvent away(outside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&player, &away);
        QCOMPARE(player.fileList()->count(), 0);
        // Qt passes a drop to the widget that accepted the last drag enter and forgets that widget
        // afterwards, so a second drop needs an enter of its own.
        QDragEnterEvent again(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&player, &again);
        QDropEvent over(player.videoArea()->geometry().center(), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&player, &over);
        // One path only: a drop takes a single file, and the drop beside the video has left
        // nothing behind.
        QCOMPARE(player.paths(), QStringList{m_ten});
        QVERIFY(player.playId() != 0);
    }

    // Zoom into a drawn rectangle, then into a part of it; a click restores the whole picture.
    void zoomNestsAndAClickRestores()
    {
        auto *player = new Widget_Menu_OpenVideo;
        Dialog_Base frame(player, QString(), nullptr, false, 0);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        player->addFiles(m_ten);
        QWidget *video = player->videoArea();
        // A fixed size makes the expected rectangles below simple to work out, as they are given
        // in pixels of this area.
        video->resize(800, 600);
        click(*player, "zoomBtn");
        QVERIFY(player->zoomMode());
        // Zoom and fisheye exclude each other; the fisheye button comes back when zoom mode ends.
        QVERIFY(!player->button(QStringLiteral("fishBtn"))->isEnabled());
        // The move is built by hand so that it carries the left button as held. Without a move
        // between press and release there would be no rectangle to draw.
        const auto drag = [video](const QPoint &from, const QPoint &to) {
            QTest::mousePress(video, Qt::LeftButton, {}, from);
            QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(video, &move);
            QTest::mouseRelease(video, Qt::LeftButton, {}, to);
        };
        drag(QPoint(100, 100), QPoint(500, 400));
        // With the whole picture shown, the drawn rectangle is taken as it is: 500 - 100 = 400
        // wide and 400 - 100 = 300 high.
        QCOMPARE(player->zoomRect(), QRect(100, 100, 400, 300));
        // Half of the area, from its middle: a quarter of the first rectangle.
        drag(QPoint(400, 300), QPoint(800 - 1, 600 - 1));
        // The area now shows 400 x 300 on 800 x 600, a scale of one half. The left edge is 100 +
        // 400 / 2 = 300 and the top 100 + 300 / 2 = 250. The drag is 399 x 299, and half of that,
        // cut to whole pixels, is 199 x 149.
        QCOMPARE(player->zoomRect(), QRect(300, 250, 199, 149));
        // Under 10 pixels: nothing changes.
        drag(QPoint(10, 10), QPoint(20, 20));
        // The drag is 10 pixels on the screen, but at the present scale it covers fewer of the
        // picture's, and the zoom must stay as it was.
        QCOMPARE(player->zoomRect(), QRect(300, 250, 199, 149));
        // A 3-pixel drag draws nothing; a click restores the whole picture.
        drag(QPoint(50, 50), QPoint(53, 53));
        QVERIFY(player->selection().isEmpty());
        QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(60, 60));
        // An empty rectangle stands for the whole picture.
        QVERIFY(player->zoomRect().isEmpty());
        click(*player, "zoomBtn");
        QVERIFY(!player->zoomMode());
        QVERIFY(player->button(QStringLiteral("fishBtn"))->isEnabled());
    }

    // The fisheye button is there only in the editions with the fisheye player: the edition is the
    // one the company name gives at the client's start.
    void fisheyeButtonFollowsTheEdition_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("fisheye");
        QTest::newRow("fisheye edition") << "Tarrow" << true;
        QTest::newRow("edition that takes it out") << "Isenwald" << false;
        QTest::newRow("the maker's own edition") << "quorvane" << false;
    }
    void fisheyeButtonFollowsTheEdition()
    {
        QFETCH(QString, company);
        QFETCH(bool, fisheye);
        kxtest::EditionGuard edition;
        // The brand is set on the one shared configuration object, so it has to be in place before
        // the player is made and shown.
        Model_AppConfig::instance().applyBrand(company, QStringLiteral("1.0.0"), false, true);
        Widget_Menu_OpenVideo player;
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        // isVisible() is true only when the window itself is shown. Without show() the button
        // would count as invisible in the fisheye edition too.
        QCOMPARE(player.button(QStringLiteral("fishBtn"))->isVisible(), fisheye);
    }

    void fisheyeTakesTheMouseAndLeavesWithMode41()
    {
        kxtest::EditionGuard edition;
        Model_AppConfig::instance().applyBrand(QStringLiteral("Tarrow"), QStringLiteral("1.0.0"), false,
                                               true);
        auto *player = new Widget_Menu_OpenVideo;
        Dialog_Base frame(player, QString(), nullptr, false, 0);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        player->addFiles(m_ten);
        QVERIFY(player->button(QStringLiteral("fishBtn"))->isVisible());
        // The button works as a switch: this click turns fisheye on, and the same button turns it
        // off at the end of the test.
        click(*player, "fishBtn");
        QVERIFY(player->fisheyeOn());
        QVERIFY(player->fisheyePanel()->isVisible());
        QVERIFY(!player->button(QStringLiteral("zoomBtn"))->isEnabled());
        QWidget *video = player->videoArea();
        // Half the width and a quarter of the height, so that a mix-up of x and y would show.
        QTest::mousePress(video, Qt::LeftButton, {}, QPoint(video->width() / 2, video->height() / 4));
        QTest::mouseRelease(video, Qt::LeftButton, {}, QPoint(video->width() / 2, video->height() / 4));
        QJsonObject sent = QJsonDocument::fromJson(player->lastFisheyeMouse()).object();
        // Only the last message is kept, so after press and release it is the release.
        QCOMPARE(sent.value("mouse flag").toString(), QStringLiteral("mouse lbutton up"));
        // Positions are sent as a fraction of the area's size and not in pixels, so half the width
        // becomes 0.5.
        QCOMPARE(sent.value("mouse x").toDouble(), 0.5);
        QWheelEvent wheel(QPointF(10, 10), QPointF(video->mapToGlobal(QPoint(10, 10))), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(video, &wheel);
        sent = QJsonDocument::fromJson(player->lastFisheyeMouse()).object();
        QCOMPARE(sent.value("mouse flag").toString(), QStringLiteral("mouse wheel"));
        // The wheel's delta is passed on unchanged, with its sign.
        QCOMPARE(sent.value("mouse delta").toInt(), -120);
        // A combination chosen while paused is not sent.
        click(*player, "pauseBtn");
        // The mode is noted before the click, as the test needs to know only whether it changes,
        // not its value.
        const int before = player->lastFisheyeMode();
        player->fisheyePanel()->ceilButtons().at(2)->click();
        QCOMPARE(player->lastFisheyeMode(), before);
        click(*player, "playBtn");
        // The same button is clicked again: the choice made during the pause was not sent later by
        // itself, and it must not block this one.
        player->fisheyePanel()->ceilButtons().at(2)->click();
        QVERIFY(player->lastFisheyeMode() != before);
        click(*player, "fishBtn");
        // Leaving fisheye sends a mode of its own, so the library stops its correction as well and
        // the window does not merely hide the panel.
        QCOMPARE(player->lastFisheyeMode(), Widget_Menu_OpenVideo::kFisheyeOff);
        QVERIFY(player->fisheyePanel()->isHidden());
        QVERIFY(player->button(QStringLiteral("zoomBtn"))->isEnabled());
    }

    // Without an audio server the player's sound switch says once that sound is off, and the file
    // plays on; asking again says nothing more.
    void withoutAudioServerSoundIsOffOnce()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        // The address names a socket in a folder that does not exist, so connecting fails on a
        // machine with a running audio server too.
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(m_dir.filePath("no-server/native")));
        // The result of looking for a server is remembered, so it must be dropped after the
        // variable changes. The same goes for the notice, which is given once and may have been
        // given by an earlier test.
        kxplay::AudioOutput::forgetAvailability();
        soundoff::forget();
        auto *player = new Widget_Menu_OpenVideo;
        Dialog_Base frame(player, QString(), nullptr, false, 0);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        player->addFiles(m_ten);
        QVERIFY(player->playId() != 0);
        // This button only opens the volume panel; the sound itself is switched by the button
        // inside it.
        click(*player, "soundBtn");
        KxVolumeWidget *volume = player->volumeWidget();
        QVERIFY(QTest::qWaitFor([volume] { return volume->isVisible(); }, 5000));
        QTest::mouseClick(volume->soundButton(), Qt::LeftButton);
        // The switch stays on although nothing can be heard: it shows the user's wish, not whether
        // a server was found.
        QVERIFY(volume->isSoundOn());
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::NoSoundOutputIsAvailableOn));
        // Emptied and hidden, so that a second notice would be seen below.
        m_notices.popup()->setContent(QString(), 0);
        m_notices.popup()->hide();
        // The first click turns sound off and the second asks for it again, which is the moment
        // when a repeated notice would appear.
        QTest::mouseClick(volume->soundButton(), Qt::LeftButton);
        QTest::mouseClick(volume->soundButton(), Qt::LeftButton);
        QVERIFY(volume->isSoundOn());
        QVERIFY(!m_notices.popup()->isVisible());
        const QString before = player->playedTime();
        // The played time still grows, so the missing sound does not hold up the picture.
        QVERIFY(QTest::qWaitFor([&] { return player->playedTime() > before; }, 20000));
        qputenv("PULSE_SERVER", server);
        // qgetenv gives an empty value for a variable that is not set, so an empty one is removed
        // rather than left behind as an empty setting.
        if (server.isEmpty())
            qunsetenv("PULSE_SERVER");
        // Forgotten once more, so that code running later looks for the restored server and can
        // give its own notice.
        kxplay::AudioOutput::forgetAvailability();
        soundoff::forget();
    }
};

KX_TEST(TstRecordFilePlayer)
#include "tst_record_file_player.moc"
