// Hikvision and Dahua recorders play back through the same page as our own devices: their days are
// searched, their panes play the recording and show its time.
#include "kx_test.h"
#include "playback_fixture.h"

using namespace pbtest;

class tst_playback_vendors : public QObject, public PageFixture {
    Q_OBJECT
private slots:
    void cleanup() { stop(); }

    void vendorRecordersPlayBack_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("kind");
        QTest::newRow("Hikvision") << "10.9.5.30" << 8000 << 1;
        QTest::newRow("Dahua") << "10.9.5.40" << 37777 << 2;
    }
    void vendorRecordersPlayBack()
    {
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(int, kind);
        QVERIFY(start({Login{address, port, kind, QStringLiteral("admin"), QStringLiteral("s3cret-Pw!")}}));
        openPage();
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        QVERIFY(m_page->timeLine()->recordCount(0) >= 1);
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        click(button("m_pBtnPlay"));
        QVERIFY(waitPlaying({pane}));
        QVERIFY(waitForMovingPane(pane));
        QVERIFY(QTest::qWaitFor([&] { return playedDuring(pane, 1500) > 0; }, 15000));
        click(button("m_pBtnStop"));
        QVERIFY(!pane->isPlaying());
    }
};

KX_TEST(tst_playback_vendors)
#include "tst_playback_vendors.moc"
