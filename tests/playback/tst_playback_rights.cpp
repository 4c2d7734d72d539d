// The user's channel rights are asked where the action runs: a pane takes no snapshot and starts no
// recording without the channel's right, whoever asks it, and a clip over several windows goes to the
// download only when every clipped channel may be downloaded.
#include "kx_test.h"
#include "menu_entry_look.h"
#include "playback_fixture.h"
#include "rights_source_fixture.h"

#include "database/kx_user.h"
#include "playback/playback_hooks.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "playback/widget_playback_videos.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_widget_action.h"

#include <QApplication>
#include <QDirIterator>
#include <QMenu>
#include <QScopeGuard>

using namespace pbtest;

class tst_playback_rights : public QObject, public PageFixture {
    Q_OBJECT
private:
    QList<QList<ClipRange>> m_clips;
    // The device account may do everything on every channel, downloads included.
    kxtest::DeviceGrantsAll m_device;

    // An operator who may play back both channels; the first lacks capture and record, the second
    // download.
    void useOperator(bool secondMayDownload)
    {
        KXCurUserRight *rights = kxtest::logInAs(&m_device, 1, QStringLiteral("operator"));
        KXChannelRight first;
        first.setFlag(KXChannelRight::Capture, false);
        first.setFlag(KXChannelRight::Record, false);
        rights->setChannelRight(1000, first);
        KXChannelRight second;
        second.setFlag(KXChannelRight::DownloadRecord, secondMayDownload);
        rights->setChannelRight(1001, second);
    }

    // An operator whose rows give or refuse the playback of the recorder's first two channels.
    void usePlayer(bool firstMayPlay, bool secondMayPlay)
    {
        KXCurUserRight *rights = kxtest::logInAs(&m_device, 1, QStringLiteral("player"));
        KXChannelRight first;
        first.setFlag(KXChannelRight::Playback, firstMayPlay);
        rights->setChannelRight(1000, first);
        KXChannelRight second;
        second.setFlag(KXChannelRight::Playback, secondMayPlay);
        rights->setChannelRight(1001, second);
    }

    void searchTwo()
    {
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 1)));
        searchToday();
        QCOMPARE(m_page->timeLine()->recordCount(1), 7);
    }

private slots:
    void init()
    {
        m_clips.clear();
        pbhooks::setTimeDownloadDialog(
            [this](const QList<ClipRange> &clips, QWidget *) { m_clips << clips; });
        QVERIFY(start({recorder()}));
    }

    void cleanup()
    {
        stop();
        pbhooks::setTimeDownloadDialog(nullptr);
        panetest::useAdministrator();
    }

    void snapshotAndRecordNeedTheirRights()
    {
        openPage();
        searchTwo();
        useOperator(true);
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        click(button("m_pBtnPlay"));
        QVERIFY(waitPlaying({pane}));
        // The pane's own operations refuse, as a menu entry or a key would reach them.
        m_notices.showMessage(QStringLiteral("none"));
        pane->captureSnapshot();
        QCOMPARE(panetest::lastNotice(), QStringLiteral("t183"));
        pane->toggleLocalRecord();
        QVERIFY(!pane->isRecording());
        QDirIterator files(m_files.path(),
                           {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.rf")},
                           QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!files.hasNext());
        // The pane's menu, opened with a right click of the mouse, shows both entries greyed on the
        // screen beside the stop entry of the playing pane.
        {
            QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
            const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
            QTest::mouseClick(pane, Qt::RightButton, {}, pane->rect().center());
            QMenu *menu = m_page->grid()->menu();
            QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            KXWidgetAction *snapshot = m_page->grid()->action(Widget_Playback_Videos::Snapshot);
            KXWidgetAction *record = m_page->grid()->action(Widget_Playback_Videos::Record);
            KXWidgetAction *stop = m_page->grid()->action(Widget_Playback_Videos::Stop);
            QVERIFY(!snapshot->isEnabled());
            QVERIFY(!record->isEnabled());
            QVERIFY(stop->isEnabled());
            QVERIFY(kxtest::showsGreyedBeside(snapshot, stop));
            QVERIFY(kxtest::showsGreyedBeside(record, stop));
            menu->hide();
        }
        click(button("m_pBtnStop"));
    }

    // A channel whose recordings may not be played back shows none of them: ticking its box marks
    // no day on the calendar, and the search (a day of the calendar, or Search) draws nothing on the
    // time line; each is refused with the notice its play gets. The channels allowed beside it are
    // searched as before.
    void searchNeedsThePlaybackRight_data()
    {
        QTest::addColumn<bool>("firstMayPlay");
        QTest::addColumn<bool>("secondMayPlay");
        QTest::addColumn<bool>("viaButton");
        QTest::addColumn<int>("rowsWithRecords");
        QTest::newRow("both may, the calendar's day") << true << true << false << 2;
        QTest::newRow("both may, Search") << true << true << true << 2;
        QTest::newRow("the first may not, the calendar's day") << false << true << false << 1;
        QTest::newRow("the first may not, Search") << false << true << true << 1;
        QTest::newRow("neither may, the calendar's day") << false << false << false << 0;
        QTest::newRow("neither may, Search") << false << false << true << 0;
    }
    void searchNeedsThePlaybackRight()
    {
        QFETCH(bool, firstMayPlay);
        QFETCH(bool, secondMayPlay);
        QFETCH(bool, viaButton);
        QFETCH(int, rowsWithRecords);
        usePlayer(firstMayPlay, secondMayPlay);
        openPage();
        m_notices.showMessage(QStringLiteral("none"));
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 1)));
        const bool refused = !firstMayPlay || !secondMayPlay;
        QCOMPARE(panetest::lastNotice(), QString(refused ? QStringLiteral("t255") : QStringLiteral("none")));
        // The days of the channels allowed are marked once the recorder answers.
        if (rowsWithRecords > 0)
            QVERIFY(QTest::qWaitFor([this] { return m_page->calendar()->hasRecordMarks(); }, 30000));
        m_notices.showMessage(QStringLiteral("none"));
        if (viaButton && rowsWithRecords > 0) {
            QTest::mouseClick(m_page->searchButton(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([this] { return !m_page->waitingDialog(); }, 30000));
        } else if (viaButton) {
            QTest::mouseClick(m_page->searchButton(), Qt::LeftButton);
        } else {
            searchToday();
        }
        int rows = 0;
        for (int window = 0; window < 4; ++window)
            rows += m_page->timeLine()->recordCount(window) > 0 ? 1 : 0;
        QCOMPARE(rows, rowsWithRecords);
        QCOMPARE(m_page->calendar()->hasRecordMarks(), rowsWithRecords > 0);
        if (refused) {
            QCOMPARE(panetest::lastNotice(), QStringLiteral("t255"));
            QCOMPARE(Model_MsgHelper::instance()->popup()->noticeKind(), NoticeKind::Warning);
        }
        // The search button is there for the next search.
        QVERIFY(m_page->searchButton()->isEnabled());
    }

    void clipNeedsTheDownloadRightOfEveryWindow_data()
    {
        QTest::addColumn<bool>("secondMayDownload");
        QTest::addColumn<int>("clips");
        QTest::newRow("both may") << true << 2;
        QTest::newRow("the second may not") << false << 0;
    }
    void clipNeedsTheDownloadRightOfEveryWindow()
    {
        QFETCH(bool, secondMayDownload);
        QFETCH(int, clips);
        openPage();
        searchTwo();
        useOperator(secondMayDownload);
        QTest::mouseClick(m_page->panes().first(), Qt::LeftButton, {}, QPoint(10, 5));
        SSToolButton *clip = button("m_pBtnClipVideo");
        QVERIFY(clip->isVisible());
        m_notices.showMessage(QStringLiteral("none"));
        click(clip);
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        QVERIFY(line->isClipMode());
        // The end mark dragged down over the second row clips both windows.
        const QPoint end(line->clipEndPoint().x(), Widget_Playback_TimeCtrl::kScaleHeight + 10);
        QTest::mousePress(line, Qt::LeftButton, {}, end);
        for (int y = end.y(); y <= Widget_Playback_TimeCtrl::kScaleHeight + 30; y += 5) {
            QMouseEvent move(QEvent::MouseMove, QPoint(end.x(), y), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(line, &move);
        }
        QTest::mouseRelease(line, Qt::LeftButton, {},
                            QPoint(end.x(), Widget_Playback_TimeCtrl::kScaleHeight + 30));
        QCOMPARE(line->clipRowMask(), quint8(0x3));
        click(clip);
        if (clips == 0) {
            QVERIFY(m_clips.isEmpty());
            QCOMPARE(panetest::lastNotice(), QStringLiteral("t183"));
            return;
        }
        QCOMPARE(m_clips.size(), 1);
        QCOMPARE(m_clips.first().size(), clips);
        QCOMPARE(m_clips.first().at(1).channel, record(1, 1));
        QCOMPARE(m_clips.first().at(1).streamIndex, QStringLiteral("0"));
        // Half an hour, to the time of the pixel the end mark was dragged on.
        const qint64 length =
            packedToDateTime(m_clips.first().at(0).begin).secsTo(packedToDateTime(m_clips.first().at(0).end));
        QVERIFY2(qAbs(length - 30 * 60) <= 2 * 24 * 3600 / (12 * line->divisionWidth()),
                 qPrintable(QString::number(length)));
        QVERIFY(!m_page->timeLine()->isClipMode());
    }
};

KX_TEST(tst_playback_rights)
#include "tst_playback_rights.moc"
