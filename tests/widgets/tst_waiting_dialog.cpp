/*
 * Checks the waiting dialog's animation, its close button, its end and its rounded outline. The
 * dialog deletes itself when closed, so the tests that keep it on the stack neither show nor close
 * it, and the one that closes it creates it with new.
 */
#include "kx_test.h"

#include "widgets/waiting_dialog.h"

#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

class TstWaitingDialog : public QObject {
    Q_OBJECT

private slots:
    void animationIsLoaded()
    {
        WaitingDialog dialog(nullptr, 1);
        QVERIFY(dialog.movie()->isValid());
        QVERIFY(dialog.movie()->frameCount() > 1);
        QCOMPARE(dialog.movie()->state(), QMovie::Running);
        QVERIFY(!dialog.isStopped());
    }

    void stopTwiceStopsOnce()
    {
        WaitingDialog dialog(nullptr, 1);
        // The spy counts real state changes: the first stop goes from Running to NotRunning, and
        // the second must add nothing.
        QSignalSpy states(dialog.movie(), &QMovie::stateChanged);
        dialog.stopMovie();
        dialog.stopMovie();
        QCOMPARE(states.count(), 1);
        QVERIFY(dialog.isStopped());
        dialog.startMovie();
        QCOMPARE(dialog.movie()->state(), QMovie::Running);
        dialog.stopMovie();
        QCOMPARE(dialog.movie()->state(), QMovie::NotRunning);
    }

    void closeButtonByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("visible");
        QTest::newRow("mode 1 hides it") << 1 << false;
        QTest::newRow("mode 0 shows it") << 0 << true;
        QTest::newRow("mode 2 shows it") << 2 << true;
    }
    void closeButtonByMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, visible);
        WaitingDialog dialog(nullptr, mode);
        // The dialog is never shown here, so isVisible() would be false in every mode; isHidden()
        // tells whether the button itself was hidden.
        QCOMPARE(!dialog.closeButton()->isHidden(), visible);
    }

    // The cancel signal comes first, then the dialog deletes itself.
    void closeButtonEndsTheWait()
    {
        QPointer<WaitingDialog> dialog = new WaitingDialog(nullptr, 0);
        dialog->show();
        bool aliveAtSignal = false;
        connect(dialog.data(), &WaitingDialog::canselProcessReq, this,
                [&] { aliveAtSignal = !dialog.isNull(); });
        dialog->closeButton()->click();
        QVERIFY(aliveAtSignal);
        // Deletion on close is deferred to the event loop, so the check keeps processing events
        // until the QPointer turns null.
        QTRY_VERIFY(dialog.isNull());
    }

    void roundedMask()
    {
        WaitingDialog dialog(nullptr, 1);
        const QRegion mask = dialog.mask();
        QVERIFY(mask.contains(QPoint(65, 45)));
        QVERIFY(!mask.contains(QPoint(0, 0)));    // rounded corner
        QVERIFY(!mask.contains(QPoint(65, 89)));  // the form is 90 high, the plate 89
        QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
    }
};

KX_TEST(TstWaitingDialog)
#include "tst_waiting_dialog.moc"
