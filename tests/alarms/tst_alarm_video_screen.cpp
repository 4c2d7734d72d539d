#include "kx_test.h"
#include "store_test_fixture.h"

#include "alarms/alarm_tablemodel.h"
#include "app/language_text_table.h"
#include "alarms/video/alarm_popup_dialog.h"
#include "alarms/video/alarm_video_screen.h"
#include "alarms/video/kx_preview_video_for_emap.h"
#include "liveview/panes/grid_layout.h"
#include "database/kx_user.h"
#include "tree/kx_item_data.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>
#include <vector>

// The alarm video screen as the pop-up uses it: panes filled in order, the grid growing one step per
// alarm up to 4x4, a repeated alarm only retitling its pane, maximise and restore, panes freed by time
// out or by a channel going away and given a channel again.
class TstAlarmVideoScreen : public QObject {
    Q_OBJECT

    // Owned here so the notice window goes before the application does.
    Model_MsgHelper m_notices;
    std::vector<std::unique_ptr<kxChannelData>> m_channels;
    std::unique_ptr<AlarmVideoScreen> m_screen;

    kxChannelData *channel(int i)
    {
        while (int(m_channels.size()) <= i) {
            auto c = std::make_unique<kxChannelData>();
            c->m_nId = quint64(1000 + m_channels.size());
            c->m_nChNo = qint64(m_channels.size());
            c->setName(QStringLiteral("Camera %1").arg(m_channels.size() + 1));
            m_channels.push_back(std::move(c));
        }
        return m_channels[size_t(i)].get();
    }
    KXVideoScreenLayout *layout(int index) { return KXVideoScreenLayoutManager::instance()->layoutAt(index); }
    // A person's double click on the pane's video: the press and release, then the double click.
    static void doubleClick(KXPreviewVideoForEmap *pane)
    {
        QWidget *video = pane->livePane();
        QTest::mouseClick(video, Qt::LeftButton);
        QTest::mouseDClick(video, Qt::LeftButton);
    }
    int busyCount() const
    {
        int n = 0;
        for (const KXPreviewVideoForEmap *pane : m_screen->panes())
            n += pane->isBusy() ? 1 : 0;
        return n;
    }

private slots:
    void init()
    {
        m_screen = std::make_unique<AlarmVideoScreen>(KXVideoScreenLayoutManager::instance(), false);
        m_screen->setGridLayout(layout(1));
        m_screen->show();
    }
    void cleanup()
    {
        m_screen.reset();
        m_channels.clear();
        KXCurUserRight::setCurrentUser(nullptr);
    }

    void gridGrowsOneStepPerAlarm_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("busy");
        QTest::newRow("four fit the 2x2 grid") << 4 << QSize(704, 576) << 4;
        QTest::newRow("the fifth grows it to 3x3") << 5 << QSize(750, 614) << 5;
        QTest::newRow("the tenth grows it to 4x4") << 10 << QSize(800, 655) << 10;
        QTest::newRow("the seventeenth finds no pane") << 17 << QSize(800, 655) << 16;
    }
    void gridGrowsOneStepPerAlarm()
    {
        QFETCH(int, channels);
        QFETCH(QSize, size);
        QFETCH(int, busy);
        for (int i = 0; i < channels; ++i)
            m_screen->showChannelAlarm(channel(i), nullptr);
        QCOMPARE(m_screen->size(), size);
        QCOMPARE(busyCount(), busy);
        QCOMPARE(m_screen->panes().at(qMin(channels, 16) - 1)->channel(), channel(qMin(channels, 16) - 1));
    }

    void repeatedAlarmRetitlesItsPane()
    {
        alarm_modelitem first(nullptr, AlarmCache());
        first.alarmType = 0;
        first.alarmTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        alarm_modelitem second(nullptr, AlarmCache());
        second.alarmType = 2;
        second.alarmTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 9));
        m_screen->showChannelAlarm(channel(0), &first);
        m_screen->showChannelAlarm(channel(1), &first);
        m_screen->showChannelAlarm(channel(0), &second);
        QCOMPARE(busyCount(), 2);
        QCOMPARE(m_screen->panes().at(0)->channel(), channel(0));
        QVERIFY(m_screen->panes().at(0)->toolTip().contains(QStringLiteral("2026-01-02 03:04:09")));
    }

    // The pane names the kinds a linkage pops up; video loss and the other kinds leave the kind empty.
    void toolTipNamesTheAlarmKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("kind");
        QTest::newRow("motion") << 0 << textById(Text::MotionDetection_148);
        QTest::newRow("alarm input") << 1 << textById(Text::AlarmInput_733);
        QTest::newRow("video loss") << 2 << QString();
        QTest::newRow("hard disk") << 3 << QString();
        QTest::newRow("line crossing") << 6 << textById(Text::IntelligentAlarm);
        QTest::newRow("cross counting") << 12 << textById(Text::IntelligentAlarm);
        QTest::newRow("PIR") << 8 << textById(Text::PIRAlarm);
        QTest::newRow("video hiding") << 9 << textById(Text::VideoHiding);
        QTest::newRow("sound") << 14 << QString();
    }
    void toolTipNamesTheAlarmKind()
    {
        QFETCH(int, type);
        QFETCH(QString, kind);
        alarm_modelitem alarm(nullptr, AlarmCache());
        alarm.alarmType = type;
        alarm.alarmTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        m_screen->showChannelAlarm(channel(0), &alarm);
        QCOMPARE(
            m_screen->panes().at(0)->toolTip(),
            QStringLiteral("%1:\n%2:%3\n%4:2026-03-04 05:06:07")
                .arg(textById(Text::Description), textById(Text::AlarmType), kind, textById(Text::Time_11)));
    }

    void maximiseAndRestore()
    {
        for (int i = 0; i < 7; ++i)
            m_screen->showChannelAlarm(channel(i), nullptr);
        KXPreviewVideoForEmap *sixth = m_screen->panes().at(6);
        doubleClick(sixth);
        QVERIFY(m_screen->isMaximised());
        QCOMPARE(m_screen->firstPane(), 6);
        QCOMPARE(m_screen->size(), QSize(750, 614));
        QVERIFY(sixth->isVisible() && !m_screen->panes().at(0)->isVisible());
        auto *title = sixth->findChild<QLabel *>(QStringLiteral("alarmVideoLab"));
        QVERIFY(title);
        QVERIFY(
            QTest::qWaitFor([&] { return sixth->width() > 700 && title->width() == sixth->width() - 3; }));
        doubleClick(sixth);
        QVERIFY(!m_screen->isMaximised());
        QCOMPARE(m_screen->firstPane(), 0);
        QVERIFY(m_screen->panes().at(0)->isVisible());
        // Back in its cell of the 3x3 grid, title and all.
        QVERIFY(
            QTest::qWaitFor([&] { return sixth->width() < 260 && title->width() == sixth->width() - 3; }));
        QCOMPARE(title->height(), 25);
        // A free pane does not fill the window.
        doubleClick(m_screen->panes().at(8));
        QVERIFY(!m_screen->isMaximised());
    }

    void lastTimeOutStopsAllAndRestores()
    {
        QSignalSpy stopped(m_screen.get(), &AlarmVideoScreen::allPreviewStop);
        m_screen->showChannelAlarm(channel(0), nullptr);
        m_screen->showChannelAlarm(channel(1), nullptr);
        doubleClick(m_screen->panes().at(1));
        QVERIFY(m_screen->isMaximised());
        m_screen->closeChannelPanes(channel(0));
        QCOMPARE(stopped.count(), 0);
        QVERIFY(!m_screen->isMaximised());
        m_screen->closeChannelPanes(channel(1));
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(busyCount(), 0);
    }

    // The pop-up time of a channel that already left the tree ends (the linkage knows it by id
    // only): no pane is cleared, but the maximised pane of another channel returns to the grid, and
    // the window stays while that channel plays.
    void timeOutOfAChannelGoneFromTheTreeRestoresTheGrid()
    {
        m_screen->showChannelAlarm(channel(0), nullptr);
        m_screen->showChannelAlarm(channel(1), nullptr);
        doubleClick(m_screen->panes().at(1));
        QVERIFY(m_screen->isMaximised());
        QSignalSpy stopped(m_screen.get(), &AlarmVideoScreen::allPreviewStop);
        m_screen->closeChannelPanes(nullptr);
        QVERIFY(!m_screen->isMaximised());
        QCOMPARE(busyCount(), 2);
        QCOMPARE(stopped.count(), 0);
        m_screen->closeAllPanes();
        m_screen->closeChannelPanes(nullptr);
        QCOMPARE(stopped.count(), 1);
    }

    // A channel's pop-up time ends: the window hides (allPreviewStop) once no pane plays, also when
    // that channel had no pane left, so an empty window never stays on the screen.
    void timeOutOfTheLastChannelStopsTheWindow_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("stops");
        QTest::newRow("its pane was the last playing") << "" << 1;
        QTest::newRow("its pane went with the channel") << "gone" << 1;
        QTest::newRow("its pane went by id") << "gone by id" << 1;
        QTest::newRow("it never found a pane") << "never shown" << 1;
        QTest::newRow("another channel still plays") << "other plays" << 0;
    }
    void timeOutOfTheLastChannelStopsTheWindow()
    {
        QFETCH(QString, before);
        QFETCH(int, stops);
        if (before != QLatin1String("never shown"))
            m_screen->showChannelAlarm(channel(0), nullptr);
        if (before == QLatin1String("gone"))
            emit m_screen->longOutClosedChannel(channel(0));
        else if (before == QLatin1String("gone by id"))
            m_screen->closeChannelPanesById(channel(0)->m_nId);
        else if (before == QLatin1String("other plays"))
            m_screen->showChannelAlarm(channel(1), nullptr);
        QSignalSpy stopped(m_screen.get(), &AlarmVideoScreen::allPreviewStop);
        m_screen->closeChannelPanes(channel(0));
        QCOMPARE(stopped.count(), stops);
        QCOMPARE(busyCount(), stops ? 0 : 1);
    }

    // A pane whose channel went away is free, shows no title, and plays the next alarming channel
    // under that channel's name.
    void paneOfRemovedChannelServesAgain()
    {
        m_screen->showChannelAlarm(channel(0), nullptr);
        KXPreviewVideoForEmap *pane = m_screen->panes().at(0);
        auto *title = pane->findChild<QLabel *>(QStringLiteral("alarmVideoLab"));
        QVERIFY(title);
        QVERIFY(title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Camera 1"));
        emit m_screen->longOutClosedChannel(channel(0));
        QVERIFY(!pane->isBusy());
        QVERIFY(!title->isVisible());
        QVERIFY(pane->toolTip().isEmpty());
        m_screen->showChannelAlarm(channel(1), nullptr);
        QCOMPARE(pane->channel(), channel(1));
        QVERIFY(pane->livePane());
        QVERIFY(title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Camera 2"));
    }

    // A pane that goes while it plays (the e-map's camera window closed) writes the end of that live
    // view to the operation log; a pane that no longer plays writes nothing.
    void paneGoingWhilePlayingLogsTheEnd_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("rows");
        QTest::newRow("still playing") << true << 1;
        QTest::newRow("already free") << false << 0;
    }
    void paneGoingWhilePlayingLogsTheEnd()
    {
        QFETCH(bool, playing);
        QFETCH(int, rows);
        deviceLoginMode() = 0;
        storetest::TempStore store;
        QVERIFY(store.ok);
        auto *pane = new KXPreviewVideoForEmap(channel(0), nullptr, true, false);
        pane->show();
        QVERIFY(pane->livePane()->channel());
        if (!playing)
            pane->clearChannel();
        delete pane;
        store.flush();
        // Object 5 is the live view, operation 4 its end.
        QCOMPARE(
            store
                .value(QStringLiteral("SELECT COUNT(*) FROM TOperationLog WHERE LogType = 5 AND Content = 4 "
                                      "AND GroupChannelID = %1 AND ChannelName = 'Camera 1'")
                           .arg(channel(0)->m_nId))
                .toInt(),
            rows);
    }

    // The hover bar over a pane's foot: shown on entering a busy pane, hidden on leaving it; a free
    // pane keeps it hidden. The pane lets the events go on to its parent.
    void hoverBarOverBusyPanesOnly_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("busy pane") << true;
        QTest::newRow("free pane") << false;
    }
    void hoverBarOverBusyPanesOnly()
    {
        QFETCH(bool, busy);
        if (busy)
            m_screen->showChannelAlarm(channel(0), nullptr);
        KXPreviewVideoForEmap *pane = m_screen->panes().at(0);
        QCOMPARE(pane->isBusy(), busy);
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(pane, &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(pane->controlBar()->isVisible(), busy);
        QCOMPARE(pane->controlBar()->geometry(), QRect(1, pane->height() - 32, pane->width() - 3, 30));
        // The bar's buttons name their actions.
        QCOMPARE(pane->controlBar()->snapshotButton()->toolTip(), textById(Text::Capture));
        QCOMPARE(pane->controlBar()->recordButton()->toolTip(), textById(Text::Record));
        QCOMPARE(pane->controlBar()->zoomButton()->toolTip(), textById(Text::DigitalZoom));
        if (busy) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(pane, &leave);
            QVERIFY(!leave.isAccepted());
            QVERIFY(!pane->controlBar()->isVisible());
            // A pane freed under the mouse takes its bar away with the channel.
            QApplication::sendEvent(pane, &enter);
            QVERIFY(pane->controlBar()->isVisible());
            m_screen->closeAllPanes();
            QVERIFY(!pane->controlBar()->isVisible());
        }
    }

    // An ordinary user in the pop-up: the panes are made without a channel, so snapshot and record
    // are off until a pane is given a channel; then they follow his rights on that channel. The
    // actions check the right themselves: without it they only say why not.
    void controlBarFollowsTheUsersRights_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::addColumn<bool>("record");
        QTest::newRow("neither right") << false << false;
        QTest::newRow("snapshot only") << true << false;
        QTest::newRow("record only") << false << true;
        QTest::newRow("both rights") << true << true;
    }
    void controlBarFollowsTheUsersRights()
    {
        QFETCH(bool, capture);
        QFETCH(bool, record);
        deviceLoginMode() = 0;
        storetest::TempStore store;
        QVERIFY(store.ok);
        auto *user = new KXUser;
        user->ID = 7;
        user->Type = 1;
        KXCurUserRight *rights = KXCurUserRight::setCurrentUser(user);
        QVERIFY(rights);
        KXChannelRight row;
        row.reset(user->ID, qint64(channel(0)->m_nId));
        row.setFlag(KXChannelRight::Capture, capture);
        row.setFlag(KXChannelRight::Record, record);
        rights->setChannelRight(qint64(channel(0)->m_nId), row);

        KXPreviewVideoForEmap *pane = m_screen->panes().at(0);
        KXVideoControlBar *bar = pane->controlBar();
        QVERIFY(!bar->snapshotButton()->isEnabled());
        QVERIFY(!bar->recordButton()->isEnabled());
        m_screen->showChannelAlarm(channel(0), nullptr);
        QCOMPARE(pane->channel(), channel(0));
        QCOMPARE(bar->snapshotButton()->isEnabled(), capture);
        QCOMPARE(bar->recordButton()->isEnabled(), record);

        const auto notice = [] {
            Widget_Popup *popup = Model_MsgHelper::instance()->popup();
            return popup ? popup->contentText() : QString();
        };
        if (!capture) {
            bar->doStartCapture();
            QCOMPARE(notice(), textById(Text::YouDoNotHavePermissionFor));
        }
        if (!record) {
            if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
                popup->setContent(QString(), 0);
            bar->doStartOrStopRecord();
            QCOMPARE(notice(), textById(Text::YouDoNotHavePermissionFor));
            QVERIFY(!pane->livePane()->isRecording());
        }
        // The next channel of a pane is judged afresh: one the user has no row for allows nothing.
        m_screen->closeAllPanes();
        m_screen->showChannelAlarm(channel(1), nullptr);
        QCOMPARE(pane->channel(), channel(1));
        QVERIFY(!bar->snapshotButton()->isEnabled());
        QVERIFY(!bar->recordButton()->isEnabled());
    }

    // The e-map's stand-alone panes keep their size: 352 x 288 small, 400 x 300 otherwise.
    void standAlonePaneSize_data()
    {
        QTest::addColumn<bool>("smallFixed");
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << true << QSize(352, 288);
        QTest::newRow("plain") << false << QSize(400, 300);
    }
    void standAlonePaneSize()
    {
        QFETCH(bool, smallFixed);
        QFETCH(QSize, size);
        KXPreviewVideoForEmap pane(nullptr, nullptr, smallFixed, false);
        QCOMPARE(pane.minimumSize(), size);
        QCOMPARE(pane.maximumSize(), size);
        QVERIFY(pane.findChild<QLabel *>(QStringLiteral("alarmVideoLab"))->isHidden());
    }

    void selectionFrames()
    {
        m_screen->showChannelAlarm(channel(0), nullptr);
        QTest::mouseClick(m_screen->panes().at(0)->livePane(), Qt::LeftButton);
        QTest::mouseClick(m_screen->panes().at(1)->livePane(), Qt::LeftButton);
        QVERIFY(m_screen->panes().at(0)->styleSheet().contains(QStringLiteral("rgb(0, 0, 0)")));
        QVERIFY(m_screen->panes().at(1)->styleSheet().contains(QStringLiteral("rgb(255,255,0)")));
        QCOMPARE(m_screen->selectedPane(), m_screen->panes().at(1));
    }
    // The pop-up window as a person puts it away: Escape (on the window or on a pane clicked last)
    // only hides it and every pane keeps its channel and stream until its time ends; the close
    // button ends every pane. The linkage ends the panes on the window's close request.
    void escapeHidesCloseButtonEndsPanes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("busyAfter");
        QTest::addColumn<int>("closeRequests");
        QTest::newRow("Escape on the window") << "escape" << 2 << 0;
        QTest::newRow("Escape on a clicked pane") << "escape on pane" << 2 << 0;
        QTest::newRow("close button") << "close" << 0 << 1;
    }
    void escapeHidesCloseButtonEndsPanes()
    {
        QFETCH(QString, how);
        QFETCH(int, busyAfter);
        QFETCH(int, closeRequests);
        AlarmVideoScreen *screen = m_screen.release();
        AlarmPopupDialog dialog(screen, QStringLiteral("Alarm video"));
        QObject::connect(&dialog, &Dialog_Base::sendCloseReq, screen, &AlarmVideoScreen::closeAllPanes);
        QSignalSpy closeRequested(&dialog, &Dialog_Base::sendCloseReq);
        screen->showChannelAlarm(channel(0), nullptr);
        screen->showChannelAlarm(channel(1), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QWidget *target = &dialog;
        if (how == QLatin1String("escape on pane")) {
            QTest::mouseClick(screen->panes().at(1)->livePane(), Qt::LeftButton);
            QCOMPARE(screen->selectedPane(), screen->panes().at(1));
            target = screen->panes().at(1);
        }
        if (how == QLatin1String("close"))
            QTest::mouseClick(dialog.titleBar()->closeButton(), Qt::LeftButton);
        else
            QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
        QCOMPARE(closeRequested.count(), closeRequests);
        int busy = 0;
        for (const KXPreviewVideoForEmap *pane : screen->panes())
            busy += pane->isBusy() ? 1 : 0;
        QCOMPARE(busy, busyAfter);
        if (busyAfter) {
            QCOMPARE(screen->panes().at(0)->channel(), channel(0));
            QCOMPARE(screen->panes().at(1)->channel(), channel(1));
        }
    }
};

KX_TEST(TstAlarmVideoScreen)
#include "tst_alarm_video_screen.moc"
