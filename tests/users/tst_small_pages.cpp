/*
 * Drives the password strength meter, the lock bar, the change-password page and the clock panel
 * through simulated typing, clicks and events, and checks what they show or emit. Each test gets
 * its own database from init(), and cleanup() puts back process-wide settings that some tests
 * change. The strength and CPU checks are data driven: a _data slot fills the rows that the slot
 * of the same name fetches one at a time. Tests that need a session add the user first and then
 * log in through the shared account model.
 */
#include "users_fixture.h"
#include "throttle_clock.h"

#include "app/language_text_table.h"
#include "logs/kx_log.h"
#include "users/device_login_state.h"
#include "users/widget_account_lock.h"
#include "users/widget_change_pwd.h"
#include "users/widget_cipher_strength.h"
#include "widgets/kx_line_edit.h"
#include "widgets/widget_cpu.h"

using userstest::click;
using userstest::formChild;
using userstest::typeInto;

class TstSmallPages : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;

private slots:
    void init() { m_db.reset(new userstest::Database); }
    void cleanup()
    {
        // The login mode and the base lock time belong to the process, not to the test. Qt Test
        // runs cleanup() after a failed test too, so device mode or a 300 ms lock cannot leak into
        // the next one.
        deviceLoginMode() = 0;
        LoginThrottle::setBaseLockMs(LoginThrottle::kDefaultBaseLockMs);
        // Released here because init() constructs the new Database before its reset() destroys the
        // old one; without this line two would exist for a moment.
        m_db.reset();
    }

    void strengthMeter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("level");
        // From eight characters on, the expected level follows the number of character classes:
        // "abcdefg1" has two and gives 2, "Abcdefg1" has three and gives 3. Below eight it stays
        // at 1, even for the four classes of "aA1!".
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("seven lower") << "abcdefg" << 1;
        QTest::newRow("four classes, short") << "aA1!" << 1;
        QTest::newRow("eight lower") << "abcdefgh" << 1;
        QTest::newRow("lower and digit") << "abcdefg1" << 2;
        QTest::newRow("upper, lower, digit") << "Abcdefg1" << 3;
        QTest::newRow("other alphabet counts as other") << QString::fromUtf8("abcdefgж") << 2;
    }
    void strengthMeter()
    {
        QFETCH(QString, typed);
        QFETCH(int, level);
        QWidget form;
        auto *edit = new kxLineEdit(&form);
        auto *meter = new Widget_CipherStrength(&form);
        // The meter learns the text through this signal alone. In the "empty" row no key is
        // pressed, so that row checks the meter's initial state.
        connect(edit, &kxLineEdit::pwdChanged, meter, &Widget_CipherStrength::onPasswordEditTextChange);
        form.show();
        // The test keyboard types Latin-1 only; other letters arrive as an input method would put them.
        bool latin = true;
        for (const QChar ch : typed)
            latin = latin && ch.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(edit, typed);
        else
            edit->insert(typed);
        QCOMPARE(int(meter->level()), level);
        const QString sheet = meter->segment(0)->styleSheet();
        // Comparing against the condition tests both directions: the first segment has this colour
        // at level 0 and must lose it at any other, and the third has its colour at level 3 and at
        // no lower one.
        QCOMPARE(sheet.contains(QStringLiteral("231,233,234")), level == 0);
        QCOMPARE(meter->segment(2)->styleSheet().contains(QStringLiteral("80,198,100")), level == 3);
    }

    void lockBarUnlocksOnTheRightPasswordOnly()
    {
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"),
                                                        false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
        userstest::ThrottleClock clock;
        LoginThrottle::setBaseLockMs(300);
        Widget_Account_Lock bar(*KXLog::instance());
        bar.show();
        QSignalSpy unlocked(&bar, &Widget_Account_Lock::UnlockApp);
        // The empty field counts as the first failure. "admin-pw1", wrong in case alone, is the
        // second and "wrong" the third, which starts the lock.
        click(bar.loginButton());
        QCOMPARE(bar.lastMessage(), textById(Text::WrongPassword));
        typeInto(bar.passwordEdit(), QStringLiteral("admin-pw1"));
        QTest::keyClick(bar.passwordEdit(), Qt::Key_Return);
        QCOMPARE(unlocked.count(), 0);
        QCOMPARE(bar.passwordEdit()->text(), QStringLiteral("admin-pw1"));
        typeInto(bar.passwordEdit(), QStringLiteral("wrong"));
        click(bar.loginButton());
        // Three failures lock the bar for a while, the right password included.
        typeInto(bar.passwordEdit(), QStringLiteral("Admin-Pw1"));
        click(bar.loginButton());
        QCOMPARE(unlocked.count(), 0);
        // The message has a placeholder filled in at run time, so the comparison stops at the
        // first '%' of the template.
        QVERIFY(bar.lastMessage().startsWith(
            textById(Text::TooManyFailedAttemptsTryAgain).section(QLatin1Char('%'), 0, 0)));
        // Advancing by exactly the base lock time is enough: at 300 ms the lock has already ended.
        // The field still holds the right password from the refused attempt, so Return alone
        // submits it.
        clock.advance(300);
        QVERIFY(!LoginThrottle::unlock().isLocked(QStringLiteral("unlock")));
        QTest::keyClick(bar.passwordEdit(), Qt::Key_Return);
        QCOMPARE(unlocked.count(), 1);
        // The unlock leaves its record in the system log.
        const auto unlockRecords = [this] {
            return sqltest::committedValue(m_db->path, "SELECT COUNT(*) FROM TSystemLog WHERE LogType = 4")
                .toInt();
        };
        // The count reads committed data, so the waiting log batch has to be written first.
        m_db->wrap->runBatchNow();
        QCOMPARE(unlockRecords(), 1);
        bar.clearPassword();
        QVERIFY(bar.passwordEdit()->text().isEmpty());
        bar.hideLoginControls();
        QVERIFY(bar.passwordEdit()->isHidden());
    }

    void lockBarInDeviceModeComparesTheDevicePassword()
    {
        // This test adds no account and logs nobody in, so the session password is what the bar
        // can compare with.
        deviceLoginMode() = 1;
        devicelogin::setSessionPassword(QStringLiteral("Cam-Pw123"));
        Widget_Account_Lock bar(*KXLog::instance());
        bar.show();
        QSignalSpy unlocked(&bar, &Widget_Account_Lock::UnlockApp);
        click(bar.loginButton());
        QCOMPARE(unlocked.count(), 0);
        typeInto(bar.passwordEdit(), QStringLiteral("Cam-Pw123"));
        click(bar.loginButton());
        QCOMPARE(unlocked.count(), 1);
    }

    void changePasswordPage()
    {
        widget_ChangePwd page;
        page.show();
        QSignalSpy changed(&page, &widget_ChangePwd::changePwd);
        // The two entries differ in case alone, which must count as a mismatch. The later "a"
        // twice is accepted, so this page sets no minimum length.
        typeInto(formChild<QLineEdit>(&page, QStringLiteral("m_pEdtNewPwd")), QStringLiteral("a"));
        typeInto(formChild<QLineEdit>(&page, QStringLiteral("m_pEdtConPwd")), QStringLiteral("A"));
        click(formChild<QPushButton>(&page, QStringLiteral("m_pBtnOK")));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(formChild<QLabel>(&page, QStringLiteral("m_pLabTip"))->text(),
                 textById(Text::ThePasswordsAreEmptyOrDo_943));
        typeInto(formChild<QLineEdit>(&page, QStringLiteral("m_pEdtConPwd")), QStringLiteral("a"));
        click(formChild<QPushButton>(&page, QStringLiteral("m_pBtnOK")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("a"));
        // Cancel emits the same signal as OK, with an empty string; a receiver tells the two apart
        // by that text.
        click(formChild<QPushButton>(&page, QStringLiteral("m_pBtnCancel")));
        QCOMPARE(changed.at(1).at(0).toString(), QString());
    }

    void cpuLoadFromProcStat_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<int>("load");
        const QByteArray base = "cpu  100 0 100 800 0 0 0 0 0 0\ncpu0 1 2 3 4\n";
        // The totals go from 1000 to 1400 while idle goes from 800 to 1100: 100 of 400 ticks were
        // busy, so 25 percent. The cpu0 line must not enter the sums.
        QTest::newRow("a quarter busy") << base << QByteArray("cpu  150 0 150 1100 0 0 0 0\n") << true << 25;
        QTest::newRow("all busy") << base << QByteArray("cpu  200 0 200 800 0 0 0 0\n") << true << 100;
        QTest::newRow("io wait counts as idle")
            << base << QByteArray("cpu  100 0 100 850 50 0 0 0\n") << true << 0;
        // Equal samples give a total difference of zero, which must be reported as not measured
        // instead of being divided by.
        QTest::newRow("no time passed") << base << base << false << 0;
        QTest::newRow("unreadable") << base << QByteArray("intr 1 2 3\n") << false << 0;
    }
    void cpuLoadFromProcStat()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, measured);
        QFETCH(int, load);
        CpuTimes a, b;
        QVERIFY(CpuTimes::parse(before, &a));
        // The result is not checked because the "unreadable" row fails here on purpose;
        // loadBetween() then has to return false.
        CpuTimes::parse(after, &b);
        quint64 value = 0;
        QCOMPARE(Widget_Cpu::loadBetween(a, b, &value), measured);
        if (measured)
            QCOMPARE(int(value), load);
    }

    void clockPanelShowsTimeLoadAndWhoIsLoggedIn()
    {
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"),
                                                        false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
        Widget_Cpu panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.dateLabel()->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(panel.timeLabel()->text().size(), 8);
        // Real /proc/stat: within two ticks a figure is measured.
        QVERIFY(QTest::qWaitFor([&] { return panel.bar()->value >= 0 && panel.load() <= 100; }, 5000));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&panel, &enter);
        QVERIFY(panel.isToolTipShown());
        const auto shown = [&panel](const char *name) {
            const QLabel *label = panel.toolTipPanel()->findChild<QLabel *>(QLatin1String(name));
            return label ? label->text() : QStringLiteral("<none>");
        };
        QCOMPARE(shown("firstValue"), QStringLiteral("admin"));
        QCOMPARE(shown("firstCaption"), textById(Text::UserName) + QStringLiteral(":"));
        QCOMPARE(shown("secondValue"), textById(Text::Administrator));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&panel, &leave);
        QVERIFY(!panel.isToolTipShown());
        QCOMPARE(Widget_Cpu::deviceKindName(5), QStringLiteral("Unknow"));
    }
};

KX_TEST(TstSmallPages)
#include "tst_small_pages.moc"
