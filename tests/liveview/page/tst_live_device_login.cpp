// The live page when the client runs logged in to one device: the channel list in place of the
// tree, the stream buttons, open all, and what a person does with the list, against the simulated
// four-channel recorder.
#include "kx_test.h"
#include "device_login_fixture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "liveview/tools/layout_menu.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_dev_list.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "tree/tree_drag.h"
#include "users/device_login_items.h"

#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>

using namespace pagetest;

class TstLiveDeviceLogin : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    std::unique_ptr<KXPreview> m_page;
    DeviceIteminfo *m_device = nullptr;

    KXVideoScreen *grid() const { return m_page->grid(); }
    PreviewDevList *list() const { return m_page->channelList(); }
    PreviewVideoFrame *frame(int i) const { return grid()->frames().at(i); }
    QString channelName(int pane) const
    {
        LiveChannel *c = frame(pane)->channel();
        return c ? c->name() : QString();
    }
    QToolButton *barButton(const char *name) const { return m_page->findChild<QToolButton *>(name); }
    QPoint rowCentre(int row) const { return list()->visualItemRect(list()->item(row)).center(); }
    void doubleClickRow(int row)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(row));
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(row));
    }
    // Right-clicks a row as a person does; the menu, or null when none opened.
    QMenu *openRowMenu(int row)
    {
        const QPoint at = rowCentre(row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list()->viewport(), &event);
        return list()->streamMenu()->isVisible() ? list()->streamMenu() : nullptr;
    }
    static bool clickEntry(QMenu *menu, QAction *entry)
    {
        if (!menu || !entry->isVisible() || !entry->isEnabled())
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000);
    }
    // The stream codes of the previews opened since a journal position (0 main, 1 sub).
    static QList<int> previewsSince(int from)
    {
        QList<int> out;
        const auto journal = kxsim::WorldControl::instance().journal("preview");
        for (int i = from; i < journal.size(); ++i)
            out << journal.at(i).detail.value("stream").toInt();
        return out;
    }
    static int previewCount() { return kxsim::WorldControl::instance().journal("preview").size(); }
    void openPage()
    {
        m_page.reset(new KXPreview(panetest::context(), panetest::layouts()));
        m_page->resize(1280, 800);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    // The device item takes the channel names the device reports (as its name synchronisation
    // does) and tells its listeners.
    bool readChannelNames()
    {
        if (m_device->channels.at(0).name == "A")
            return true;
        const QStringList names{"A", "B", "C", "D"};
        for (int i = 0; i < names.size(); ++i)
            m_device->channels[i].name = names.at(i);
        emit m_device->channelNamesChanged(m_device);
        return true;
    }
    bool allPlaying(int panes) const
    {
        for (int i = 0; i < panes; ++i) {
            if (!frame(i)->pane()->isPlaying())
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        preparePageSettings(m_files);
        m_device = loginToWorldDevice("10.9.2.20", 4);
        QVERIFY(m_device);
    }

    void init()
    {
        // The first test watches the names arrive; the others start with them.
        if (QByteArray(QTest::currentTestFunction()) != "listShowsTheDevicesChannels")
            QVERIFY(readChannelNames());
        m_device->previewLimitFromDevice = false;
        m_device->previewLimit = 0;
        deviceLoginStreamType() = 1;
        openPage();
    }

    void cleanup() { m_page.reset(); }

    void cleanupTestCase()
    {
        m_page.reset();
        logoutWorldDevice(m_device);
    }

    // The list shows the device's channels in place of the tree, with the stream buttons (sub
    // stream chosen for a recorder) and open all; the layouts offered fit four channels. The rows
    // take the names the device reports later.
    void listShowsTheDevicesChannels()
    {
        QVERIFY(list()->isVisible());
        QVERIFY(!m_page->groupTree()->isVisible());
        QCOMPARE(list()->count(), 4);
        QVERIFY(readChannelNames());
        QStringList names;
        for (int i = 0; i < list()->count(); ++i)
            names << list()->item(i)->text();
        QCOMPARE(names, QStringList({"A", "B", "C", "D"}));
        QVERIFY(!list()->item(0)->icon().isNull());
        QVERIFY(m_page->streamButton(1)->isChecked());
        QVERIFY(!m_page->streamButton(0)->isChecked());
        QVERIFY(barButton("m_pBtnOpenAll")->isVisible());
        for (const char *hidden : {"m_pBtnSaveView", "m_pBtnAutoSwitchScreen"})
            QVERIFY2(!barButton(hidden)->isVisible(), hidden);
        QVERIFY(!m_page->findChild<QPushButton *>("m_pBtnView")->isVisible());
        QTest::mouseClick(barButton("m_pBtnLayout"), Qt::LeftButton);
        QVERIFY(m_page->layoutMenu()->buttonOf(1)->isVisible());   // four panes
        QVERIFY(!m_page->layoutMenu()->buttonOf(4)->isVisible());  // nine panes
    }

    // A double click on a channel opens its video in the first free pane on the chosen stream; a
    // second one enlarges that pane, a third restores the layout. No second pane takes the channel.
    void doubleClickOpensVideo()
    {
        const int before = previewCount();
        doubleClickRow(2);
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        QCOMPARE(channelName(0), QString("C"));
        QVERIFY(waitForMovingVideo(frame(0)));
        QCOMPARE(previewsSince(before), QList<int>({1}));
        doubleClickRow(2);
        QVERIFY(grid()->isEnlarged());
        doubleClickRow(2);
        QVERIFY(QTest::qWaitFor([&] { return !grid()->isEnlarged(); }, 5000));
        QCOMPARE(frame(1)->channel(), nullptr);
    }

    // A click on a channel selects the pane that plays it; selecting a pane makes its channel the
    // list's current row. A channel without a pane clears the selection.
    void listAndGridSelectionFollowEachOther()
    {
        doubleClickRow(1);
        doubleClickRow(3);
        QVERIFY(QTest::qWaitFor([&] { return frame(1)->pane()->isPlaying(); }, 10000));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(1));
        QCOMPARE(grid()->selectedFrame(), frame(0));
        grid()->setSelectedVideo(frame(1));
        QCOMPARE(list()->currentRow(), 3);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(0));
        QCOMPARE(grid()->selectedFrame(), nullptr);
    }

    // Open all fills the panes; the stream buttons switch the panes of the page and the stream that
    // later openings get.
    void streamButtonsSwitchThePanes()
    {
        QTest::mouseClick(barButton("m_pBtnOpenAll"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return allPlaying(4); }, 10000));
        int before = previewCount();
        QTest::mouseClick(m_page->streamButton(0), Qt::LeftButton);
        QVERIFY(m_page->streamButton(0)->isChecked());
        QVERIFY(!m_page->streamButton(1)->isChecked());
        QCOMPARE(deviceLoginStreamType(), 0);
        QVERIFY(QTest::qWaitFor([&] { return previewsSince(before).size() >= 4; }, 10000));
        QCOMPARE(previewsSince(before).mid(0, 4), QList<int>({0, 0, 0, 0}));
        QVERIFY(QTest::qWaitFor([&] { return allPlaying(4); }, 10000));
        QVERIFY(waitForMovingVideo(frame(3)));
        before = previewCount();
        QTest::mouseClick(m_page->streamButton(1), Qt::LeftButton);
        QCOMPARE(deviceLoginStreamType(), 1);
        QVERIFY(QTest::qWaitFor([&] { return previewsSince(before).size() >= 4; }, 10000));
        QCOMPARE(previewsSince(before).mid(0, 4), QList<int>({1, 1, 1, 1}));
    }

    // The row menu offers the streams the channel is not on; the choice switches its pane. With
    // the device's main streams used up, main stream is refused with a notice.
    void rowMenuChoosesTheStream()
    {
        doubleClickRow(0);
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        QMenu *menu = openRowMenu(0);
        QVERIFY(menu);
        QAction *main = list()->streamAction(PreviewDevList::MainStream);
        QAction *sub = list()->streamAction(PreviewDevList::SubStream);
        QVERIFY(main->isEnabled());
        QVERIFY(!sub->isEnabled());
        QVERIFY(!list()->streamAction(PreviewDevList::MobileStream)->isVisible());
        const int before = previewCount();
        QVERIFY(clickEntry(menu, main));
        QCOMPARE(list()->channelAt(0)->streamChoice(), 0);
        QVERIFY(QTest::qWaitFor([&] { return previewsSince(before).contains(0); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));

        // One main stream allowed and it is in use: another channel's main stream is refused.
        m_device->previewLimitFromDevice = true;
        m_device->previewLimit = 1;
        QCOMPARE(mainStreamNum(), 1);
        doubleClickRow(1);
        QVERIFY(QTest::qWaitFor([&] { return frame(1)->pane()->isPlaying(); }, 10000));
        menu = openRowMenu(1);
        QVERIFY(clickEntry(menu, main));
        QCOMPARE(lastNotice(), storetest::t(284));
        QCOMPARE(list()->channelAt(1)->streamChoice(), 1);
    }

    // A right click on empty space opens no menu; a channel dragged from the list lands in the
    // pane under the drop; data that did not come from one of our own views is refused.
    void dragAndEmptySpace()
    {
        const QPoint empty(10, list()->viewport()->height() - 5);
        QVERIFY(!list()->itemAt(empty));
        QContextMenuEvent event(QContextMenuEvent::Mouse, empty, list()->viewport()->mapToGlobal(empty));
        QApplication::sendEvent(list()->viewport(), &event);
        QVERIFY(!list()->streamMenu()->isVisible());
        treedrag::Payload payload;
        QVERIFY(!list()->dragPayloadAt(empty, &payload));

        QVERIFY(list()->dragPayloadAt(rowCentre(3), &payload));
        std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
        const QPoint target = frame(2)->mapTo(grid(), frame(2)->rect().center());
        QVERIFY(!grid()->takeTreeDrop(nullptr, mime.get(), target));
        QVERIFY(!frame(2)->channel());
        QVERIFY(grid()->takeTreeDrop(list(), mime.get(), target));
        QCOMPARE(channelName(2), QString("D"));
        QVERIFY(waitForMovingVideo(frame(2)));
    }

    // When the device reports all its channels the page opens every one, once per page.
    void deviceReportOpensAllOnce()
    {
        emit m_device->openPreviewForDevLogin(0);
        QVERIFY(grid()->isEmptyScreen());
        emit m_device->openPreviewForDevLogin(-1);
        QVERIFY(QTest::qWaitFor([&] { return allPlaying(4); }, 10000));
        QTest::mouseClick(barButton("m_pBtnStopAll"), Qt::LeftButton);
        QVERIFY(!frame(0)->pane()->isPlaying());
        const int before = previewCount();
        emit m_device->openPreviewForDevLogin(-1);
        QCOMPARE(previewCount(), before);
    }

    // A device that serves four main streams: a nine-pane layout turns the main-stream button off,
    // the four-pane layout on again; an enlarged pane offers the main stream.
    void mainStreamButtonFollowsTheLimit()
    {
        m_device->previewLimitFromDevice = true;
        m_device->previewLimit = 4;
        m_page->switchScreenLayout(4);
        QVERIFY(!m_page->streamButton(0)->isEnabled());
        m_page->switchScreenLayout(1);
        QVERIFY(m_page->streamButton(0)->isEnabled());
        m_page->switchScreenLayout(4);
        doubleClickRow(0);
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        doubleClickRow(0);
        QVERIFY(grid()->isEnlarged());
        QVERIFY(m_page->streamButton(0)->isEnabled());
        QVERIFY(m_page->streamButton(0)->isChecked());
        doubleClickRow(0);
        QVERIFY(QTest::qWaitFor([&] { return !grid()->isEnlarged(); }, 5000));
        QVERIFY(!m_page->streamButton(0)->isEnabled());
        QVERIFY(m_page->streamButton(1)->isChecked());
    }

    // A device reached through a relay serves no main stream: the main-stream button goes off and
    // every pane of the grid, also on pages not shown, turns to the sub stream; back direct, the
    // button comes back.
    void relayModeKeepsPanesOnSubStream()
    {
        QTest::mouseClick(m_page->streamButton(0), Qt::LeftButton);
        QTest::mouseClick(barButton("m_pBtnOpenAll"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return allPlaying(4); }, 10000));
        m_page->switchScreenLayout(0);
        QVERIFY(!frame(3)->isVisible());
        const int before = previewCount();
        emit m_device->setRelayModeStream(true);
        QVERIFY(!m_page->streamButton(0)->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return previewsSince(before).size() >= 4; }, 10000));
        QCOMPARE(previewsSince(before).mid(0, 4), QList<int>({1, 1, 1, 1}));
        emit m_device->setRelayModeStream(false);
        QVERIFY(m_page->streamButton(0)->isEnabled());
    }

    // The picture of docs/: run with KX_LIVE_SHOTS=<folder> to write it.
    void screenshot()
    {
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("KX_LIVE_SHOTS names no folder");
        openPage();
        QTest::mouseClick(barButton("m_pBtnOpenAll"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return allPlaying(4); }, 10000));
        for (int i = 0; i < 4; ++i)
            QVERIFY(waitForMovingVideo(frame(i)));
        list()->setCurrentRow(1);
        QVERIFY(m_page->grab().save(QDir(folder).filePath("live-channel-list.png")));
    }
};

KX_TEST(TstLiveDeviceLogin)
#include "tst_live_device_login.moc"
