// The client locked from the title bar's user menu, as a person locks it, in the edition it ships:
// the strip in the title bar is the lock form (its picture, "Password", the field and Unlock); a
// wrong password is told by a tool tip at the field, which keeps what was typed; the right one
// unlocks. A session logged in to a device whose account has no password unlocks with the empty
// field, as it logged in.
#include "client_run.h"

#include "users/device_login_items.h"
#include "users/widget_account_lock.h"
#include "widgets/ss_tool_button.h"

#include <QScreen>
#include <QStackedWidget>
#include <QToolTip>

namespace lockroad {

// What the person saw of the lock strip.
struct Seen {
    QString failure;
    bool formShown = false;
    bool pictureOnScreen = false;
    QString caption;
    QString tip;
    QString keptText;
    bool lockedAfterWrong = false;
    bool unlocked = false;
};

// The lock entry of the title bar's user menu, clicked.
void lockFromMenu(MainWindow *window)
{
    userstest::click(window->titleBar()->userButton());
    QMenu *menu = window->titleBar()->userMenu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return;
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(window->titleBar()->lockAction()).center());
}

// Whether the X server shows more than one colour where the picture label lies.
bool drawnOnScreen(QWidget *label)
{
    const QPoint at = label->mapToGlobal(QPoint(0, 0));
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, at.x(), at.y(), label->width(), label->height())
                            .toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    return colours.size() > 1;
}

void useLock(MainWindow *window, const QString &right, const QString &wrong, Seen *seen)
{
    lockFromMenu(window);
    if (!QTest::qWaitFor([window] { return window->isLocked(); }, 10000)) {
        seen->failure = QStringLiteral("the client did not lock");
        return;
    }
    auto *strip = qobject_cast<AccountLockStrip *>(window->lockPage());
    seen->formShown = strip && window->titleStack()->currentWidget() == strip && strip->isVisible();
    if (!strip)
        return;
    Widget_Account_Lock *form = strip->form();
    auto *picture = form->findChild<QLabel *>(QStringLiteral("m_pLabPic"));
    auto *caption = form->findChild<QLabel *>(QStringLiteral("label_2"));
    QTest::qWait(100);
    seen->pictureOnScreen = picture && picture->isVisible() && drawnOnScreen(picture);
    seen->caption = caption && caption->isVisible() ? caption->text() : QString();
    QLineEdit *field = form->passwordEdit();
    if (!wrong.isNull()) {
        userstest::typeInto(field, wrong);
        userstest::click(form->loginButton());
        (void)QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000);
        seen->tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        seen->keptText = field->text();
        seen->lockedAfterWrong = window->isLocked();
        field->clear();
    }
    userstest::typeInto(field, right);
    QTest::keyClick(field, Qt::Key_Return);
    seen->unlocked = QTest::qWaitFor([window] { return !window->isLocked(); }, 10000);
}

}  // namespace lockroad

using namespace roadtest;

class TstLockRoad : public RoadTest {
    Q_OBJECT

private slots:
    void accountLockShowsTheLockForm()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        lockroad::Seen seen;
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("locking and unlocking"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            lockroad::useLock(window, kAdminPassword, QStringLiteral("not-the-password"), &seen);
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(seen.failure.isEmpty(), qPrintable(seen.failure));
        QVERIFY(seen.formShown);
        QVERIFY(seen.pictureOnScreen);
        QCOMPARE(seen.caption, textById(Text::Password));
        QCOMPARE(seen.tip, textById(Text::WrongPassword));
        QCOMPARE(seen.keptText, QStringLiteral("not-the-password"));
        QVERIFY(seen.lockedAfterWrong);
        QVERIFY(seen.unlocked);
    }

    void deviceWithoutPasswordUnlocks()
    {
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        QVERIFY(world.modifyDevice(QStringLiteral("nvr-lobby"), [](kxsim::Device &d) {
            kxsim::Account open;
            open.user = QStringLiteral("open");
            open.admin = false;
            d.accounts << open;
        }));
        QVERIFY(prepareProcess(m_paths, false));
        answerDeviceLogin(QStringLiteral("192.168.1.64"), QStringLiteral("open"), QString());
        lockroad::Seen seen;
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("device login: locking and unlocking"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            lockroad::useLock(window, QString(), QStringLiteral("x"), &seen);
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(seen.failure.isEmpty(), qPrintable(seen.failure));
        QVERIFY(seen.formShown);
        QCOMPARE(seen.tip, textById(Text::WrongPassword));
        QVERIFY(seen.lockedAfterWrong);
        QVERIFY2(seen.unlocked, "the empty password of the device did not unlock");
    }
};

KX_TEST(TstLockRoad)
#include "tst_lock_road.moc"
