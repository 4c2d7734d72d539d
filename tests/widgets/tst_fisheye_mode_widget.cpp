/*
 * Drives a fisheye mode selector with simulated mouse clicks and checks the mode values it emits,
 * its checked buttons and its current page. init builds and shows a new selector before each test
 * and data row, and cleanup destroys it, so no choice carries over. clickAll finds buttons by
 * object name and turns the signals they cause into a list of integers; a test that compares the
 * whole list also catches a missing, extra or reordered signal. The two reset tests expect
 * different results: one signal and page 0, or no signal and an unchanged page.
 */
#include "kx_test.h"
#include "widget_test_support.h"

#include "widgets/kx_fisheye_mode_widget.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QStackedWidget>

class TstFisheyeModeWidget : public QObject {
    Q_OBJECT

    std::unique_ptr<KXFisheyeModeWidget> m_selector;

    QAbstractButton *button(const QString &name) const
    {
        return m_selector->findChild<QAbstractButton *>(name);
    }
    // Clicks the named buttons in turn as the operator does; the values emitted.
    QList<int> clickAll(const QStringList &names)
    {
        QSignalSpy spy(m_selector.get(), &KXFisheyeModeWidget::setFisheyeModeReq);
        for (const QString &name : names) {
            // An unknown name ends the run with -1, a value in none of the expected lists, so a
            // comparison fails instead of a null pointer being used.
            QAbstractButton *b = button(name);
            if (!b)
                return {-1};
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        }
        QList<int> values;
        for (const QList<QVariant> &args : spy)
            values << args.at(0).value<FISHEYE_COMB_TYPE_E>();
        return values;
    }

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void init()
    {
        m_selector.reset(new KXFisheyeModeWidget);
        m_selector->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_selector.get()));
    }

    void cleanup() { m_selector.reset(); }

    // What a series of clicks emits: each combination its value, each mounting the value last chosen
    // on its page.
    void clicksEmitTheirValues_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("first wall click") << QStringList{"m_pBtnWall"} << QList<int>{25};
        // The fourth click repeats the first but gives 29 instead of 25, because m_pBtnWall5 was
        // chosen in between; the visit to the ceiling page must not clear that.
        QTest::newRow("wall page remembered")
            << QStringList{"m_pBtnWall", "m_pBtnWall5", "m_pBtnCeil", "m_pBtnWall"}
            << QList<int>{25, 29, 0, 29};
        QTest::newRow("checked combination again")
            << QStringList{"m_pBtnCeil2", "m_pBtnCeil2"} << QList<int>{1, 1};
        // Subtracting one from the number in the name works for m_pBtnCeil2 (1) and m_pBtnCeil13
        // (12) but not for 6 (4) or 7 (3), so the value cannot be computed from the name.
        QTest::newRow("ceiling out of order")
            << QStringList{"m_pBtnCeil6", "m_pBtnCeil7", "m_pBtnCeil13"} << QList<int>{4, 3, 12};
        QTest::newRow("desktop out of order")
            << QStringList{"m_pBtnDesktop", "m_pBtnDesktop4", "m_pBtnDesktop6", "m_pBtnDesktop12"}
            << QList<int>{13, 18, 16, 24};
        QTest::newRow("tilted") << QStringList{"m_pBtnTilt", "m_pBtnTilt8"} << QList<int>{33, 40};
    }
    void clicksEmitTheirValues()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, values);
        QCOMPARE(clickAll(clicks), values);
    }

    void buildsQuietlyWithTheDefaultsChecked()
    {
        QSignalSpy spy(m_selector.get(), &KXFisheyeModeWidget::setFisheyeModeReq);
        KXFisheyeModeWidget fresh;
        QCOMPARE(spy.count(), 0);
        QCOMPARE(fresh.pages()->currentIndex(), 0);
        QCOMPARE(fresh.mountingButtons().size(), 4);
        QCOMPARE(fresh.ceilButtons().size() + fresh.wallButtons().size() + fresh.desktopButtons().size() +
                     fresh.tiltButtons().size(),
                 41);
        for (const QList<QAbstractButton *> *page :
             {&fresh.ceilButtons(), &fresh.wallButtons(), &fresh.desktopButtons(), &fresh.tiltButtons()})
            QVERIFY(page->first()->isChecked());
        QVERIFY(fresh.mountingButtons().first()->isChecked());
    }

    void resetModeEmitsZeroOnce()
    {
        clickAll({"m_pBtnTilt", "m_pBtnTilt3", "m_pBtnCeil", "m_pBtnCeil9", "m_pBtnTilt"});
        // Created after the clicks, so that only the signal of the reset itself is counted.
        QSignalSpy spy(m_selector.get(), &KXFisheyeModeWidget::setFisheyeModeReq);
        m_selector->resetMode();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<FISHEYE_COMB_TYPE_E>(), FISHEYE_CEIL_CIRCLE);
        QCOMPARE(m_selector->pages()->currentIndex(), 0);
        QVERIFY(button("m_pBtnTilt1")->isChecked());
    }

    void resetModeSilentlyKeepsThePage()
    {
        clickAll({"m_pBtnWall", "m_pBtnWall4", "m_pBtnCeil", "m_pBtnCeil5", "m_pBtnWall"});
        QSignalSpy spy(m_selector.get(), &KXFisheyeModeWidget::setFisheyeModeReq);
        m_selector->resetModeSilently();
        QCOMPARE(spy.count(), 0);
        // The wall button was clicked last, so page 1 stays current even though the ceiling button
        // becomes the checked mounting.
        QCOMPARE(m_selector->pages()->currentIndex(), 1);
        for (const char *name : {"m_pBtnCeil", "m_pBtnCeil1", "m_pBtnWall1", "m_pBtnDesktop1", "m_pBtnTilt1"})
            QVERIFY2(button(name)->isChecked(), name);
    }
};

KX_TEST(TstFisheyeModeWidget)
#include "tst_fisheye_mode_widget.moc"
