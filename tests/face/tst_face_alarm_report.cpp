// The face-alarm strip as the operator uses it: unpinned it asks to be hidden 3000 ms after the mouse
// left it, unless the mouse came back; pinned it never does.
#include "kx_test.h"

#include "face/strip/kx_face_alarm_report.h"
#include "face/strip/preview_face_list.h"
#include "widgets/model_msg_helper.h"

#include <QCursor>
#include <QSignalSpy>
#include <QToolButton>

class TstFaceAlarmReport : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    std::unique_ptr<QWidget> m_window;
    KXFaceAlarmReport *m_strip = nullptr;

    // Moves the mouse over the strip or beside it, and waits until the strip has seen it.
    void moveMouse(bool over)
    {
        const QPoint inside = m_strip->rect().center();
        const QPoint outside(m_strip->width() + 60, m_strip->height() / 2);
        QTest::mouseMove(m_window.get(), m_strip->mapTo(m_window.get(), over ? inside : outside));
        QVERIFY(QTest::qWaitFor([&] { return m_strip->underMouse() == over; }, 5000));
    }

private slots:
    void init()
    {
        m_window.reset(new QWidget);
        m_window->resize(600, 400);
        m_strip = new KXFaceAlarmReport(m_window.get());
        m_strip->setGeometry(0, 0, 266, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCursor::setPos(m_window->mapToGlobal(QPoint(590, 390)));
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
