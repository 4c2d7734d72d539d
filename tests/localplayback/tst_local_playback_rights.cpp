// The local playback right is asked wherever a channel reaches a pane: a channel the user may not
// play back locally is opened neither by the day search nor by a drop, and a pane takes drops only
// from its own page.
#include "kx_test.h"
#include "local_playback_fixture.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "tree/tree_drag.h"
#include "widgets/kx_calendar.h"

#include <QMimeData>
#include <QSignalSpy>

class tst_local_playback_rights : public QObject {
    Q_OBJECT
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<panetest::World> m_world;
    std::unique_ptr<Widget_LocalPlayback> m_page;
    Model_MsgHelper m_helper;
    kxtest::DeviceGrantsAll m_device;
    QStringList m_notices;

    // A record file of today for the channel (only its index row matters here).
    void recordToday(qint64 channel)
    {
        QVERIFY(lpbtest::recordFile(m_store->dir.path(), channel,
                                    QDateTime(QDate::currentDate(), QTime(0, 10)), 0));
    }

    QDropEvent treeDrop(QMimeData *mime, Widget_LocalPlayback_Video *pane)
    {
        return QDropEvent(QPointF(pane->width() / 2, pane->height() / 2), Qt::MoveAction, mime,
                          Qt::LeftButton, Qt::NoModifier);
    }

private slots:
    void init()
    {
        m_notices.clear();
        Widget_LocalPlayback::noticeHook() = [this](const QString &text) { m_notices << text; };
        QVERIFY(lpbtest::startRecorderWorld(m_store, m_world));
        recordToday(1000);
        recordToday(1001);
        // An operator who may play back channel 1001 locally but not channel 1000.
        lpbtest::useOperatorWithout(&m_device, {1000}, {1001});
        QVERIFY(lpbtest::showPage(m_page));
    }

    void cleanup()
    {
        m_page.reset();
        m_world.reset();
        m_store.reset();
        panetest::useAdministrator();
        Widget_LocalPlayback::noticeHook() = nullptr;
    }

    void searchOpensOnlyPermittedChannels()
    {
        kxTreeModel *tree = kxTreeModel::instance();
        for (quint64 id : {quint64(1000), quint64(1001)})
            QVERIFY(tree->setData(tree->indexOf(tree->channelById(id)), Qt::Checked,
                                  kxTreeModel::LocalPlaybackCheckRole));
        KxCalendar *calendar = m_page->calendar();
        QVERIFY(QTest::qWaitFor([calendar] { return calendar->selectedDateHasRecords(); }, 10000));
        QSignalSpy found(m_page.get(), &Widget_LocalPlayback::searchFinished);
        QTest::mouseClick(m_page->searchButton(), Qt::LeftButton);
        QVERIFY(found.wait(10000));
        QCOMPARE(found.first().at(0).toInt(), 1);
        QCOMPARE(m_page->pane(0)->channelId(), quint64(1001));
        for (Widget_LocalPlayback_Video *pane : m_page->panes())
            QVERIFY(pane->channelId() != 1000);
        QVERIFY(!m_notices.isEmpty());
        QVERIFY2(m_notices.first().contains(tree->channelById(1000)->name()) &&
                     m_notices.first().contains(textById(Text::YouDoNotHavePermissionFor)),
                 qPrintable(m_notices.first()));
    }

    void dropOpensOnlyPermittedChannels_data()
    {
        QTest::addColumn<quint64>("channel");
        QTest::addColumn<bool>("opened");
        QTest::newRow("without the right") << quint64(1000) << false;
        QTest::newRow("with the right") << quint64(1001) << true;
    }
    void dropOpensOnlyPermittedChannels()
    {
        QFETCH(quint64, channel);
        QFETCH(bool, opened);
        Widget_LocalPlayback_Video *pane = m_page->pane(2);
        // What the pane hands on once it took a drop from the page's tree.
        emit pane->treeDrop({channel}, 0, pane->windowIndex());
        QCOMPARE(pane->channelId() == channel, opened);
        QCOMPARE(m_notices.isEmpty(), opened);
    }

    // Files found under an earlier user stay in the pane, but nothing plays them for a user without
    // the right, whichever way playing is asked for.
    void playingAsksTheRight_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("play button") << "m_pBtnPlay";
        QTest::newRow("play all") << "m_pBtnPlayAll";
        QTest::newRow("group") << "mode";
    }
    void playingAsksTheRight()
    {
        QFETCH(QString, how);
        // Channel 1000 given to the pane while an administrator was logged in.
        panetest::useAdministrator();
        QVERIFY(lpbtest::dropChannel(m_page.get(), 0, 1000));
        lpbtest::useOperatorWithout(&m_device, {1000}, {1001});
        m_notices.clear();
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(40, 60));
        if (how == QLatin1String("mode"))
            QTest::mouseClick(m_page->button(how), Qt::LeftButton);
        const QString press = how == QLatin1String("mode") ? QStringLiteral("m_pBtnPlay") : how;
        QTest::mouseClick(m_page->button(press), Qt::LeftButton);
        QVERIFY(!pane->isPlaying());
        QVERIFY(!m_page->syncGroupPlaying());
        QVERIFY(!m_page->fisheyeShown());
        // The group leaves the channel out and names it.
        const QString refusal = textById(Text::YouDoNotHavePermissionFor);
        const QString expected =
            how == QLatin1String("mode") ? pane->channelName() + QLatin1Char(' ') + refusal : refusal;
        QVERIFY2(m_notices.contains(expected), qPrintable(m_notices.join(QLatin1Char('|'))));
        // The files stay in the pane.
        QVERIFY(!pane->fileList()->isEmpty());
        QCOMPARE(pane->channelId(), quint64(1000));
    }

    // A group of a channel the user may play and one he may no longer play: the permitted one plays,
    // the other stays out, named.
    void groupLeavesOutAChannelWithoutTheRight()
    {
        // Real video in the day's files, so that the group can play.
        const QDateTime begin(QDate::currentDate(), QTime(0, 10));
        for (qint64 channel : {1000, 1001}) {
            const QString path = m_store->dir.path() + QStringLiteral("/rec/") +
                                 begin.date().toString(QStringLiteral("yyyyMMdd")) +
                                 QStringLiteral("/%1_cam_001000.rf").arg(channel);
            QVERIFY(QFile::remove(path));
            QVERIFY(filestest::writeRecordFile(path, begin, 60, QStringLiteral("ch %1").arg(channel)));
        }
        panetest::useAdministrator();
        QVERIFY(lpbtest::dropChannel(m_page.get(), 0, 1000));
        QVERIFY(lpbtest::dropChannel(m_page.get(), 1, 1001));
        lpbtest::useOperatorWithout(&m_device, {1000}, {1001});
        m_notices.clear();
        QTest::mouseClick(m_page->button(QStringLiteral("mode")), Qt::LeftButton);
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
        QVERIFY(m_page->syncGroupPlaying());
        QVERIFY(!m_page->pane(0)->isPlaying());
        QVERIFY(m_page->pane(1)->isPlaying());
        const QString expected =
            m_page->pane(0)->channelName() + QLatin1Char(' ') + textById(Text::YouDoNotHavePermissionFor);
        QVERIFY2(m_notices.contains(expected), qPrintable(m_notices.join(QLatin1Char('|'))));
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnStop")), Qt::LeftButton);
        QVERIFY(!m_page->pane(1)->isPlaying());
    }

    void dropsFromElsewhereAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("channel from another program") << "tree";
        QTest::newRow("pane index from another program") << "pane";
    }
    void dropsFromElsewhereAreRefused()
    {
        QFETCH(QString, kind);
        Widget_LocalPlayback_Video *pane = m_page->pane(1);
        QSignalSpy swaps(pane, &Widget_LocalPlayback_Video::swapRequest);
        QSignalSpy drops(pane, &Widget_LocalPlayback_Video::treeDrop);
        QMimeData *mime = nullptr;
        if (kind == "tree") {
            treedrag::Payload payload;
            payload.itemType = kxItemData::Channel;
            payload.itemId = 1001;
            payload.channelIds << 1001;
            mime = treedrag::makeMimeData(payload);
        } else {
            mime = new QMimeData;
            mime->setData(QString::fromLatin1(Widget_LocalPlayback_Video::kDragMime), "0");
        }
        // No drag of this process is running: the event has no source.
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop = treeDrop(mime, pane);
        QApplication::sendEvent(pane, &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(swaps.count(), 0);
        QCOMPARE(drops.count(), 0);
        QCOMPARE(pane->channelId(), quint64(0));
        delete mime;
    }
};

KX_TEST(tst_local_playback_rights)

#include "tst_local_playback_rights.moc"
