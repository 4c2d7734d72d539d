// Synchronous play of the local playback page: the panes with files start together as one group, and
// a group that fails to start leaves no pane playing on its own, whichever pane's files fail.
#include "kx_test.h"
#include "local_playback_fixture.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "widgets/kx_calendar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

class tst_local_playback_sync : public QObject, protected lpbtest::PageFixture {
    Q_OBJECT

    // Gives pane i the channel 1000 + i as a drop from the page's tree does; false when its files
    // did not arrive.
    bool dropChannels(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!lpbtest::dropChannel(m_page.get(), i, 1000 + i))
                return false;
        }
        return true;
    }

private slots:
    void init() { QVERIFY(startPageWorld()); }
    void cleanup() { endPageWorld(); }

    void groupStartsAllOrNone_data()
    {
        QTest::addColumn<int>("unreadable");  // pane whose file no player reads, -1 none
        QTest::addColumn<bool>("plays");
        QTest::newRow("every file readable") << -1 << true;
        QTest::newRow("first pane's file unreadable") << 0 << false;
        QTest::newRow("last pane's file unreadable") << 2 << false;
    }
    void groupStartsAllOrNone()
    {
        QFETCH(int, unreadable);
        QFETCH(bool, plays);
        const QDateTime begin(QDate::currentDate(), QTime(0, 5));
        for (int i = 0; i < 3; ++i)
            QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1000 + i, begin, i == unreadable ? 0 : 4));
        QVERIFY(lpbtest::showPage(m_page));
        QVERIFY(dropChannels(3));

        QTest::mouseClick(m_page->button(QStringLiteral("mode")), Qt::LeftButton);
        QVERIFY(m_page->isSyncMode());
        // The group is played and stopped with Play and Stop; the panes' own Play All and Stop All rest.
        QVERIFY(!m_page->button(QStringLiteral("m_pBtnPlayAll"))->isEnabled());
        QVERIFY(!m_page->button(QStringLiteral("m_pBtnStopAll"))->isEnabled());
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
        QCOMPARE(m_page->syncGroupPlaying(), plays);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(m_page->pane(i)->isPlaying() == plays, qPrintable(QString::number(i)));
        if (plays) {
            QVERIFY(!m_page->button(QStringLiteral("m_pBtnStopAll"))->isEnabled());
            QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnStop")), Qt::LeftButton);
            for (int i = 0; i < 3; ++i)
                QVERIFY(!m_page->pane(i)->isPlaying());
        } else {
            // Stop is offered, as the panes hold files, and finds nothing to stop: the mode can be
            // left and the panes played again once fixed.
            QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnStop")), Qt::LeftButton);
            for (int i = 0; i < 3; ++i)
                QVERIFY(!m_page->pane(i)->isPlaying());
            QVERIFY(m_page->button(QStringLiteral("mode"))->isEnabled());
            QVERIFY(m_page->calendar()->isEnabled());
        }
    }

    // A member whose files end stops on its own while the others play on in the group; the group ends
    // with the last one.
    void memberStopsAtItsEnd()
    {
        const QDateTime begin(QDate::currentDate(), QTime(0, 5));
        QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1000, begin, 3));
        QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1001, begin, 12));
        QVERIFY(lpbtest::showPage(m_page));
        QVERIFY(dropChannels(2));
        QTest::mouseClick(m_page->button(QStringLiteral("mode")), Qt::LeftButton);
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
        QVERIFY(m_page->syncGroupPlaying());
        Widget_LocalPlayback_Video *shorter = m_page->pane(0);
        Widget_LocalPlayback_Video *longer = m_page->pane(1);
        QVERIFY(QTest::qWaitFor([shorter] { return !shorter->isPlaying(); }, 30000));
        QVERIFY(longer->isPlaying());
        QVERIFY(m_page->syncGroupPlaying());
        QCOMPARE(shorter->timeLabel()->text(), QString());
        QVERIFY(QTest::qWaitFor([this] { return !m_page->syncGroupPlaying(); }, 60000));
        QVERIFY(!longer->isPlaying());
    }
};

KX_TEST(tst_local_playback_sync)

#include "tst_local_playback_sync.moc"
