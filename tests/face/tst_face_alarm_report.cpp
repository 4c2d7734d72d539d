// The face-alarm strip as the operator uses it: unpinned it asks to be hidden 3000 ms after the mouse
// left it, unless the mouse came back; pinned it never does.
#include "app_context_fixture.h"
#include "kx_test.h"
#include "real_input_blocker.h"

#include "face/strip/kx_face_alarm_report.h"
#include "face/strip/preview_face_list.h"
#include "tree/kx_tree_model.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QToolButton>

class TstFaceAlarmReport : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    std::unique_ptr<QWidget> m_window;
    KXFaceAlarmReport *m_strip = nullptr;

    // The mouse enters or leaves the strip. The events go to the strip itself: the pointer of the
    // shared X server is moved by other tests running at the same time.
    void moveMouse(bool over)
    {
        if (over) {
            const QPoint at = m_strip->rect().center();
            QEnterEvent enter(at, at, m_strip->mapToGlobal(at));
            QApplication::sendEvent(m_strip, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(m_strip, &leave);
        }
    }

private slots:
    void init()
    {
        m_window.reset(new QWidget);
        m_window->resize(600, 400);
        m_strip = new KXFaceAlarmReport(kxtest::appContext(nullptr, kxTreeModel::instance()), m_window.get());
        m_strip->setGeometry(0, 0, 266, 400);
        kxtest::RealInputBlocker::install(m_strip);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void formAsBuilt()
    {
        QCOMPARE(m_strip->width(), 266);
        QVERIFY(!m_strip->isFixed());
        QCOMPARE(m_strip->faceList()->objectName(), QString("listWidget"));
        QCOMPARE(m_strip->faceList()->width(), 262);
        QCOMPARE(m_strip->pinButton()->size(), QSize(24, 24));
        QCOMPARE(m_strip->palette().color(QPalette::Inactive, QPalette::Window), QColor(213, 230, 239));
    }

    void comingBackInTimeKeepsIt()
    {
        QSignalSpy hide(m_strip, &KXFaceAlarmReport::HideFaceReport);
        moveMouse(true);
        moveMouse(false);
        QVERIFY(m_strip->isHideTimerActive());
        moveMouse(true);
        QVERIFY(!m_strip->isHideTimerActive());
        QTest::qWait(KXFaceAlarmReport::kHideDelayMs + 300);
        QCOMPARE(hide.count(), 0);
    }

    void leavingForTheDelayHidesOnce()
    {
        QSignalSpy hide(m_strip, &KXFaceAlarmReport::HideFaceReport);
        moveMouse(true);
        moveMouse(false);
        QVERIFY(hide.wait(KXFaceAlarmReport::kHideDelayMs + 5000));
        QTest::qWait(500);
        QCOMPARE(hide.count(), 1);
    }

    void pinnedStartsNoTimer()
    {
        QSignalSpy adjust(m_strip, &KXFaceAlarmReport::Adjustlayout);
        moveMouse(true);
        QTest::mouseClick(m_strip->pinButton(), Qt::LeftButton);
        QVERIFY(m_strip->isFixed());
        moveMouse(false);
        QVERIFY(!m_strip->isHideTimerActive());
        QTest::mouseClick(m_strip->pinButton(), Qt::LeftButton);
        QVERIFY(!m_strip->isFixed());
        QCOMPARE(adjust.count(), 2);
        QCOMPARE(adjust.at(0).at(0).toInt(), 1);
        QCOMPARE(adjust.at(1).at(0).toInt(), 0);
    }
};

KX_TEST(TstFaceAlarmReport)
#include "tst_face_alarm_report.moc"
