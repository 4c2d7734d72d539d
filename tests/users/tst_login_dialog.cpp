/*
 * Drives the login dialog, the first-run administrator wizard and the password reset window with
 * simulated keys and clicks, then checks the texts they show and what they leave in the account
 * tables and settings. Where a call opens a dialog modally, the test first registers a handler
 * with whenModal and makes the call afterwards; the handler works the dialog and passes results
 * out through captured locals. Other tests build the widget themselves and watch its labels or its
 * doneRequest signal. Tests share process-wide objects such as the account model, the message
 * popup and the login throttles, so init and cleanup set up the database, edition flag and lock
 * time around every run.
 */
#include "users_fixture.h"
#include "app_context_fixture.h"
#include "throttle_clock.h"
#include "readability_check.h"
#include "window_pixels.h"

#include "app/language_text_table.h"
#include "logs/kx_log.h"
#include "shell/shell_hooks.h"
#include "shell/title_bar.h"
#include "widgets/ss_tool_button.h"
#include "users/rights_guard.h"
#include "users/kx_user_pwd_table.h"
#include "users/widget_cipher_strength.h"
#include "users/widget_account_lock.h"
#include "users/widget_reset_pwd.h"
#include "users/widget_super_user_register.h"
#include "users/widget_user_login.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/kx_combo_box.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"

#include <QCheckBox>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>

using userstest::click;
using userstest::formChild;
using userstest::typeInto;

// Qt Test runs the private slots as tests in the order they are declared. initTestCase runs once
// before them, init and cleanup run around each test and each data row, and a slot ending in _data
// supplies the rows for the test whose name it carries.
class TstLoginDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;

    // Reads the dialog's message label at the moment of the call. The tests compare it with
    // textById rather than with literal words, so they follow the language table.
    static QString tip(QWidget *dialog)
    {
        return formChild<QLabel>(dialog, QStringLiteral("m_pLabTips"))->text();
    }

    // Types name and password and presses Return, as a person logs in.
    static void loginWith(Widget_UserLogin *dialog, const QString &name, const QString &password)
    {
        // The name goes into the combo box's inner line edit, since that is the widget that takes
        // the keys. Return is sent to the password field and no button is pressed, so this covers
        // the keyboard way of logging in.
        auto *names = formChild<KXComboBox>(dialog, QStringLiteral("m_EdtAccountName"));
        typeInto(names->lineEdit(), name);
        auto *pwd = formChild<QLineEdit>(dialog, QStringLiteral("m_EdtAccountPwd"));
        typeInto(pwd, password);
        QTest::keyClick(pwd, Qt::Key_Return);
    }

private slots:
    // As main does: the skin's style sheet, so the dialogs are seen as a person sees them.
    void initTestCase() { QVERIFY(KXStyleSheet::applyApplicationStyleSheet()); }
    void init()
    {
        // cleanup has already emptied m_db by now. Were it still set, reset would destroy the old
        // database only after the new one had been built, and the two would exist side by side for
        // a moment.
        m_db.reset(new userstest::Database);
        // Set before every test because deviceOnlyEditionOffersNoAccountPage turns it off and does
        // not turn it back on.
        Model_ServiceLocator::appConfig()->completeVersion = true;
    }
    void cleanup()
    {
        // Two tests change the lock time, one to 400 ms and one to 60000 ms. It is put back here
        // because a failed check returns from the test at once and would skip a reset placed at
        // the test's end.
        LoginThrottle::setBaseLockMs(LoginThrottle::kDefaultBaseLockMs);
        m_db.reset();
    }

    // Adds no account beforehand, so the start-up login has to go through the wizard first and
    // then the login dialog, in a single call to runStartupLogin.
    void firstRunCreatesTheAdministratorThenLogsIn()
    {
        bool sawWizard = false;
        // Both handlers are registered before runStartupLogin, which opens the dialogs they work.
        // A failed check inside a handler returns from the lambda alone and the test function
        // carries on, so the state is checked again after the call.
        userstest::whenModal<Widget_SuperUser_register>([&](Widget_SuperUser_register *w) {
            sawWizard = true;
            userstest::saveShot(w->window(), QStringLiteral("first-run-wizard.png"));
            // The first pair differs in its last character, so Next must complain and stay.
            // Mending the second field alone is then enough to reach page 1, where the two answers
            // are asked for.
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwd")), QStringLiteral("Admin-Pw1"));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm")),
                     QStringLiteral("Admin-Pw2"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
            QCOMPARE(formChild<QLabel>(w, QStringLiteral("m_pLabSta1"))->text(),
                     textById(Text::ThePasswordsAreEmptyOrDo));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm")),
                     QStringLiteral("Admin-Pw1"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
            QCOMPARE(w->stack()->currentIndex(), 1);
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), QStringLiteral("Blue"));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer2")), QStringLiteral("Rex"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnFinish")));
        });
        userstest::whenModal<Widget_UserLogin>([&](Widget_UserLogin *w) {
            userstest::saveShot(w->window(), QStringLiteral("login-dialog.png"));
            // One close button, the body's own: the frame's title bar is hidden.
            auto *frame = qobject_cast<Dialog_Base *>(w->window());
            QVERIFY(frame && !frame->titleBar()->isVisible());
            // Equal heights show that the hidden title bar leaves no empty strip above the body.
            QCOMPARE(frame->height(), w->height());
            // The reset link reads on the dialog's ground.
            auto *link = formChild<QLabel>(w, QStringLiteral("m_LabForgotPwd"));
            // The link's colour is written inside the label's rich text, so it is taken from the
            // markup. With color:#3366ff in the text, captured(1) is #3366ff.
            const QRegularExpression colour(QStringLiteral("color:(#[0-9a-fA-F]{6})"));
            const QColor linkColour(colour.match(link->text()).captured(1));
            // Samples the painted background two pixels in from the label's left edge at half its
            // height, so the contrast is measured against what is really drawn.
            const QColor ground = widgettest::shownColour(link, QPoint(2, link->height() / 2));
            QVERIFY2(widgettest::contrastRatio(linkColour, ground) >= 4.5, qPrintable(linkColour.name()));
            // The failing attempts come first and the right pair last, because the successful
            // login is what lets runStartupLogin return true.
            loginWith(w, QStringLiteral("admin"), QStringLiteral("wrong-pw1"));
            QCOMPARE(tip(w), textById(Text::WrongUserNameOrPassword_978));
            loginWith(w, QStringLiteral("nobody"), QStringLiteral("Admin-Pw1"));
            QCOMPARE(tip(w), textById(Text::ThisUserDoesNotExist));
            // The quote and the two dashes are SQL syntax. The name has to be looked up as plain
            // text, so the reply is the one for an unknown account, even with no password typed.
            loginWith(w, QStringLiteral("admin'--"), QString());
            QCOMPARE(tip(w), textById(Text::ThisUserDoesNotExist));
            loginWith(w, QStringLiteral("admin"), QStringLiteral("Admin-Pw1"));
        });
        QVERIFY(
            usersservices::runStartupLogin(*kxAccountTableModel::instance(), *Model_MsgHelper::instance()));
        // Without this check, a wizard that never opened would go unnoticed, as its handler and
        // all the checks in it would simply not run.
        QVERIFY(sawWizard);
        KXUser *current = Model_ServiceLocator::currentUser();
        QVERIFY(current);
        QCOMPARE(current->Name, QStringLiteral("admin"));
        QCOMPARE(int(current->Type), 0);
        // The stored password must be a hash and not the text typed into the wizard.
        QVERIFY(usersecret::isHashForm(current->Password));
        KXUserPwdTable questions;
        const QList<KXUserPwdSecurity> rows = questions.questions();
        QCOMPARE(rows.size(), 2);
        // The handler never touches the choice of questions, so 0 and 5 are the IDs the wizard
        // saves when the person leaves its own choice alone.
        QCOMPARE(rows.at(0).QuestionID, 0);
        QCOMPARE(rows.at(1).QuestionID, 5);
        // The answer is stored hashed and cannot be compared as text, so the typed word is
        // verified against the hash. Rex went into the second answer field and therefore belongs
        // to row 1.
        QVERIFY(usersecret::verifySecret(QStringLiteral("Rex"), rows.at(1).Answer));
        KXUserForCMSLoginTable names;
        QVERIFY(names.selectNames().contains(QStringLiteral("admin")));
        QCOMPARE(Model_AppConfig::instance().readIntSetting(AppSetting::LastLoginType), 0);
    }

    // The login at start-up and the switch-user dialog, taken from the title bar's user menu with the
    // mouse, take typing at once: the keyboard is in the account name field when they come up, and
    // what the person types lands there. Both stay on top of the program's other windows.
    void loginDialogsTakeTypingAtOnce_data()
    {
        // Both rows share the same handler and the same final checks; they differ only in how the
        // dialog is opened.
        QTest::addColumn<bool>("switchUser");
        QTest::newRow("start-up") << false;
        QTest::newRow("switch user") << true;
    }
    void loginDialogsTakeTypingAtOnce()
    {
        QFETCH(bool, switchUser);
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        // The handler records its findings here and asserts nothing itself. A failed assertion
        // would return from the lambda before close(), and the modal dialog would stay open with
        // the test waiting behind it.
        QString typedName;
        bool focusInName = false;
        bool onTop = false;
        userstest::whenModal<Widget_UserLogin>([&](Widget_UserLogin *w) {
            onTop = w->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && w->window()->isVisible();
            auto *names = formChild<KXComboBox>(w, QStringLiteral("m_EdtAccountName"));
            QWidget *focused = nullptr;
            // Focus arrives through the event loop once the window is active, so it is polled for
            // up to five seconds. The combo box itself or a widget inside it, such as its line
            // edit, counts as the name field.
            focusInName = QTest::qWaitFor(
                [&] {
                    focused = QApplication::focusWidget();
                    return focused && (focused == names || names->isAncestorOf(focused));
                },
                5000);
            if (focusInName) {
                // A name may already be filled in, so the field is emptied first. The keys then go
                // to whichever widget holds the focus, while the text is read from the line edit,
                // which shows that the typing really lands there.
                names->lineEdit()->clear();
                QTest::keyClicks(focused, QStringLiteral("bob"));
                typedName = names->lineEdit()->text();
            }
            w->window()->close();
        });
        if (switchUser) {
            // The guard ends the session however this block is left, including an early return
            // from one of the checks below, so no active session reaches the next row or test.
            const auto noSession = qScopeGuard([] { userrights::setSessionActive(false); });
            usersservices::installShellHooks();
            TitleBar bar(kxtest::appContext());
            bar.resize(1280, 60);
            bar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&bar));
            QTest::mouseClick(bar.userButton(), Qt::LeftButton);
            QMenu *menu = bar.userMenu();
            QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QVERIFY(menu->actions().contains(bar.switchUserAction()));
            // The click goes to the middle of the entry's rectangle and does not trigger the
            // action directly, which is why the menu must be visible and exposed first. The checks
            // after the branches do not wait, so they count on the dialog having opened and closed
            // before this call returns.
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(bar.switchUserAction()).center());
        } else {
            // The result is ignored, because the handler closes the dialog without logging in.
            usersservices::runStartupLogin(*kxAccountTableModel::instance(), *Model_MsgHelper::instance());
        }
        QVERIFY(focusInName);
        QCOMPARE(typedName, QStringLiteral("bob"));
        QVERIFY(onTop);
    }

    // Passwords that do not match are told in the error colour under the fields, and the complaint
    // goes as soon as the person mends a field.
    void mismatchedPasswordsAreAnErrorUntilMended()
    {
        Widget_SuperUser_register w(*Model_MsgHelper::instance());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeInto(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtPwd")), QStringLiteral("Admin-Pw1"));
        typeInto(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtPwdConfirm")), QStringLiteral("Admin-Pw2"));
        click(formChild<QPushButton>(&w, QStringLiteral("m_pBtnNext")));
        auto *complaint = formChild<QLabel>(&w, QStringLiteral("m_pLabSta1"));
        QCOMPARE(complaint->text(), textById(Text::ThePasswordsAreEmptyOrDo));
        // Painting follows the change of text, so the pixels are polled. One clearly red pixel is
        // enough: (200, 40, 40) counts since 200 is more than 40 + 80, while grey (200, 200, 200)
        // and orange (230, 160, 40) do not, as 230 is less than 160 + 80.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage seen = kxtest::windowPixels(complaint);
                for (int y = 0; y < seen.height(); ++y)
                    for (int x = 0; x < seen.width(); ++x) {
                        const QColor c = seen.pixelColor(x, y);
                        if (c.red() > c.green() + 80 && c.red() > c.blue() + 80)
                            return true;
                    }
                return false;
            },
            5000));
        // Next is not clicked again: the edit by itself must empty the complaint.
        typeInto(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtPwdConfirm")), QStringLiteral("Admin-Pw1"));
        QCOMPARE(complaint->text(), QString());
    }

    void wizardRefusesAShortPasswordAndAMissingAnswer()
    {
        Widget_SuperUser_register w(*Model_MsgHelper::instance());
        w.show();
        // The two fields match, so it is the length of this six-character password that is
        // refused. The refusal comes in the shared message popup and not in the label that reports
        // a mismatch.
        typeInto(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtPwd")), QStringLiteral("Short1"));
        typeInto(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtPwdConfirm")), QStringLiteral("Short1"));
        click(formChild<QPushButton>(&w, QStringLiteral("m_pBtnNext")));
        QCOMPARE(w.stack()->currentIndex(), 0);
        QCOMPARE(Model_MsgHelper::instance()->popup()->contentText(),
                 textById(Text::ThePasswordMustHaveAtLeast));
        typeInto(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtPwd")), QStringLiteral("Long-Pw12"));
        typeInto(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtPwdConfirm")), QStringLiteral("Long-Pw12"));
        click(formChild<QPushButton>(&w, QStringLiteral("m_pBtnNext")));
        QCOMPARE(w.stack()->currentIndex(), 1);
        // Letters and digits only: the validator drops the rest.
        QTest::keyClicks(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtAnswer1")), QStringLiteral("a-b c"));
        QCOMPARE(formChild<QLineEdit>(&w, QStringLiteral("m_pEdtAnswer1"))->text(), QStringLiteral("abc"));
        // The second answer is still empty, so Finish must refuse even though the first is filled.
        click(formChild<QPushButton>(&w, QStringLiteral("m_pBtnFinish")));
        QCOMPARE(formChild<QLabel>(&w, QStringLiteral("m_pLabSta2"))->text(),
                 textById(Text::BothAnswersAreNeededEachOf));
        KXUserPwdTable questions;
        // A refused Finish must leave nothing behind, not even the answer that was given.
        QVERIFY(questions.questions().isEmpty());
    }

    void lockedAccountOpensAgainAfterItsTime()
    {
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        // The lock is timed by this clock, so the test moves the time on with advance() and does
        // not have to sleep through the lock.
        userstest::ThrottleClock clock;
        LoginThrottle::setBaseLockMs(400);
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        // Every free attempt still gets the ordinary wrong-password message. The lock shows on the
        // attempt after them, and it is made with the right password to prove that a locked
        // account refuses that too.
        for (int i = 0; i < LoginThrottle::kFreeAttempts; ++i) {
            loginWith(&dialog, QStringLiteral("admin"), QStringLiteral("guess-%1").arg(i));
            QCOMPARE(tip(&dialog), textById(Text::WrongUserNameOrPassword_978));
        }
        loginWith(&dialog, QStringLiteral("admin"), QStringLiteral("Admin-Pw1"));
        // The message carries a value that changes, so only its fixed beginning is compared.
        // section with these arguments keeps what stands before the first percent sign: a text
        // like "Wait %1 s" would give "Wait ".
        QVERIFY2(tip(&dialog).startsWith(
                     textById(Text::TooManyFailedAttemptsTryAgain).section(QLatin1Char('%'), 0, 0)),
                 qPrintable(tip(&dialog)));
        QCOMPARE(done.count(), 0);
        // Moving on by exactly the base lock time must already end the first lock, leaving 0 ms
        // and not one more tick.
        clock.advance(400);
        QCOMPARE(kxAccountTableModel::instance()->lockRemainingMs(QStringLiteral("admin")), 0);
        loginWith(&dialog, QStringLiteral("admin"), QStringLiteral("Admin-Pw1"));
        QCOMPARE(done.count(), 1);
        // doneRequest has to be emitted once, with 1 as its first argument.
        QCOMPARE(done.at(0).at(0).toInt(), 1);
    }

    void rememberedPasswordFillsAStandInAndLogsIn()
    {
        m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        {
            // The first dialog lives in a block of its own, so it is destroyed before the second
            // is built and the second can know the login only from what was stored.
            Widget_UserLogin first(nullptr, false);
            first.show();
            typeInto(formChild<KXComboBox>(&first, QStringLiteral("m_EdtAccountName"))->lineEdit(),
                     QStringLiteral("bob"));
            typeInto(formChild<QLineEdit>(&first, QStringLiteral("m_EdtAccountPwd")),
                     QStringLiteral("Bob-Pw123"));
            click(formChild<QCheckBox>(&first, QStringLiteral("m_pChkAutoLogin")));
            // Automatic login also remembers the password.
            QVERIFY(formChild<QCheckBox>(&first, QStringLiteral("m_pChkRememberPwd"))->isChecked());
            click(formChild<QPushButton>(&first, QStringLiteral("m_pBtnAccountLogin")));
            // Read straight after the click with no waiting, so the login must be complete when
            // the button's handler returns.
            QCOMPARE(Model_ServiceLocator::currentUser()->Name, QStringLiteral("bob"));
        }
        Widget_UserLogin second(nullptr, false);
        second.show();
        QSignalSpy done(&second, &Widget_UserLogin::doneRequest);
        auto *pwd = formChild<QLineEdit>(&second, QStringLiteral("m_EdtAccountPwd"));
        QCOMPARE(formChild<KXComboBox>(&second, QStringLiteral("m_EdtAccountName"))->currentText(),
                 QStringLiteral("bob"));
        // The field must show something, so the person sees that a password is remembered, but
        // never the password itself. Return on this untouched text must still log in.
        QVERIFY(!pwd->text().isEmpty());
        QVERIFY(pwd->text() != QStringLiteral("Bob-Pw123"));
        QTest::keyClick(pwd, Qt::Key_Return);
        QCOMPARE(done.count(), 1);
    }

    // Windows no road reaches as a whole: the account lock bar (a locked window shows the shell's lock
    // strip instead; only the bar's password rule is used) and the waiting plate, which long device work
    // shows only for the moment the work lasts. Both read on the skin as they would show.
    void unreachedWindowsAreReadable()
    {
        // Faults from both windows are collected and reported together at the end, so trouble in
        // the first does not hide trouble in the second.
        QList<readability::Fault> faults;
        {
            Widget_Account_Lock lock(*KXLog::instance());
            lock.show();
            QVERIFY(QTest::qWaitForWindowExposed(&lock));
            // Some text is typed first so that the check sees the field filled, as it is in use.
            typeInto(formChild<QLineEdit>(&lock, QStringLiteral("lineedit")), QStringLiteral("Admin-Pw1"));
            faults << readability::check(&lock, QStringLiteral("Account_Lock"));
        }
        {
            QWidget behind;
            behind.resize(400, 300);
            behind.show();
            // Created with new because WA_DeleteOnClose makes Qt delete the dialog when it closes,
            // which must not happen to an object on the stack.
            auto *wait = new WaitingDialog(&behind, 1);
            wait->setAttribute(Qt::WA_DeleteOnClose);
            wait->startMovie();
            wait->show();
            QVERIFY(QTest::qWaitForWindowExposed(wait));
            // Mode 1, as every caller passes it: the animation only, no close mark.
            QVERIFY(!wait->closeButton()->isVisible());
            faults << readability::check(wait, QStringLiteral("Waiting"));
            wait->stopMovie();
        }
        QStringList unreadable;
        // qAsConst keeps the loop from detaching the list, which a range-for over a non-const Qt
        // container may do.
        for (const readability::Fault &fault : qAsConst(faults))
            unreadable << fault.line();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
    }

    void forgotPasswordResetsTheAdministrator()
    {
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        KXUserPwdTable questions;
        // The numbers are question IDs. ID 2 must come up as the city question in the first row
        // and ID 7 as the name question in the second, which the handler checks below. The answers
        // are stored hashed.
        QVERIFY(questions.replaceQuestions({{2, usersecret::hashSecret(QStringLiteral("Paris"))},
                                            {7, usersecret::hashSecret(QStringLiteral("Ann"))}}));
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        typeInto(formChild<KXComboBox>(&dialog, QStringLiteral("m_EdtAccountName"))->lineEdit(),
                 QStringLiteral("admin"));
        // The labels a person reads on the current page of the dialog.
        const auto shownLabels = [](Widget_ResetPwd *w) {
            // Looks only at the page now on top of the stack and leaves out labels that are hidden
            // or empty, so a text sitting on the other page cannot satisfy the checks.
            QStringList texts;
            for (QLabel *label : w->stack()->currentWidget()->findChildren<QLabel *>()) {
                if (label->isVisible() && !label->text().isEmpty())
                    texts << label->text();
            }
            return texts;
        };
        // Both pages read on the skin as a person sees them, the refusal of a wrong answer in sight.
        QList<readability::Fault> faults;
        // faults is captured by reference, which holds because this function is still running,
        // inside the openUrl call, while the handler works.
        userstest::whenModal<Widget_ResetPwd>([shownLabels, &faults](Widget_ResetPwd *w) {
            const QStringList questionLabels = shownLabels(w);
            for (const QString &label :
                 {textById(Text::AnswerTheSecurityQuestionsToReset),
                  textById(Text::Question) + QStringLiteral(" 1"),
                  textById(Text::Question) + QStringLiteral(" 2"), textById(Text::Answer)})
                QVERIFY2(questionLabels.contains(label), qPrintable(label));
            // Each label stands beside its own field.
            const QList<QPair<QString, QString>> questionRows = {
                {QStringLiteral("m_pLabSecurity"), textById(Text::AnswerTheSecurityQuestionsToReset)},
                {QStringLiteral("m_pLabQuestion1"), textById(Text::Question) + QStringLiteral(" 1")},
                {QStringLiteral("m_pLabAnswer1"), textById(Text::Answer)},
                {QStringLiteral("m_pLabQuestion2"), textById(Text::Question) + QStringLiteral(" 2")},
                {QStringLiteral("m_pLabAnswer2"), textById(Text::Answer)},
                {QStringLiteral("label_12"), QString()}};
            // The earlier check shows that the texts are visible somewhere on the page; this one
            // ties each text to its own label, so two swapped labels would be caught. label_12 has
            // to stay empty.
            for (const auto &row : questionRows)
                QCOMPARE(formChild<QLabel>(w, row.first)->text(), row.second);
            QCOMPARE(formChild<QLineEdit>(w, QStringLiteral("m_pEdtQ2"))->text(),
                     textById(Text::WhatIsTheNameOfYour));
            // The questions sit in line edits but are there to be read, so they must be disabled.
            QVERIFY(!formChild<QLineEdit>(w, QStringLiteral("m_pEdtQ1"))->isEnabled());
            QVERIFY(!formChild<QLineEdit>(w, QStringLiteral("m_pEdtQ2"))->isEnabled());
            userstest::saveShot(w->window(), QStringLiteral("dialog-Reset_Password.png"));
            faults << readability::check(w->window(), QStringLiteral("Reset_Password"));
            QCOMPARE(formChild<QLineEdit>(w, QStringLiteral("m_pEdtQ1"))->text(),
                     textById(Text::InWhichCityWereYouBorn));
            // The answer differs from the stored Paris only in its first letter, so upper and
            // lower case count. The second answer is right, which shows that one wrong answer is
            // enough to refuse both.
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), QStringLiteral("paris"));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer2")), QStringLiteral("Ann"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
            QCOMPARE(formChild<QLabel>(w, QStringLiteral("m_Labsta1"))->text(),
                     textById(Text::AnAnswerIsWrong));
            faults << readability::check(w->window(), QStringLiteral("Reset_Password refused"));
            // Only the first answer is typed again. The second field must have kept Ann through
            // the refusal, or Next could not reach page 1.
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), QStringLiteral("Paris"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
            QCOMPARE(w->stack()->currentIndex(), 1);
            const QStringList passwordLabels = shownLabels(w);
            for (const QString &label : {textById(Text::SetANewPasswordForThe), textById(Text::Password_952),
                                         textById(Text::Strength), textById(Text::ConfirmPassword)})
                QVERIFY2(passwordLabels.contains(label), qPrintable(label));
            const QList<QPair<QString, QString>> passwordRows = {
                {QStringLiteral("m_pLabResetPwd"), textById(Text::SetANewPasswordForThe)},
                {QStringLiteral("m_pLabPwd"), textById(Text::Password_952)},
                {QStringLiteral("m_pLabPwdStrength"), textById(Text::Strength)},
                {QStringLiteral("m_pLabConfirm"), textById(Text::ConfirmPassword)},
                {QStringLiteral("label_13"), QString()}};
            for (const auto &row : passwordRows)
                QCOMPARE(formChild<QLabel>(w, row.first)->text(), row.second);
            QCOMPARE(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwd"))->echoMode(), QLineEdit::Password);
            QCOMPARE(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm"))->echoMode(),
                     QLineEdit::Password);
            // The meter rates the new password while it is typed.
            auto *meter = formChild<Widget_CipherStrength>(w, QStringLiteral("m_pStrengthwidget"));
            // Checked before the first key, to show that the level below comes from the typing.
            QCOMPARE(meter->level(), Widget_CipherStrength::None);
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwd")), QStringLiteral("Fresh-Pw9"));
            QVERIFY(meter->isVisible());
            // The expected level comes from the same rate function, so the test does not fix a
            // particular grade. The check after it rules out both sides being None.
            QCOMPARE(meter->level(), Widget_CipherStrength::rate(QStringLiteral("Fresh-Pw9")));
            QVERIFY(meter->level() != Widget_CipherStrength::None);
            userstest::saveShot(w->window(), QStringLiteral("dialog-Reset_Password-new.png"));
            faults << readability::check(w->window(), QStringLiteral("Reset_Password new"));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm")),
                     QStringLiteral("Fresh-Pw9"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnFinish")));
        });
        // Calls the slot by name through the meta-object. Dialog and test share a thread, so the
        // call is direct and returns once the reset window has been worked and closed; the popup
        // can be read right after it.
        QMetaObject::invokeMethod(&dialog, "openUrl", Q_ARG(QString, QString()));
        QCOMPARE(Model_MsgHelper::instance()->popup()->contentText(), textById(Text::ThePasswordWasReset));
        QStringList unreadable;
        for (const readability::Fault &fault : qAsConst(faults))
            unreadable << fault.line();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
        kxAccountTableModel *model = kxAccountTableModel::instance();
        // The model is asked directly, without a dialog: the old password must have stopped
        // working as well as the new one having started.
        QCOMPARE(model->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), false, false, false),
                 kxAccountTableModel::LoginResult::Failed);
        QCOMPARE(model->login(QStringLiteral("admin"), QStringLiteral("Fresh-Pw9"), false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
    }

    // The answers reset the administrator's password: a restart must not give the guesses back.
    void answerLockOutOutlivesARestart()
    {
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        KXUserPwdTable questions;
        QVERIFY(questions.replaceQuestions({{2, usersecret::hashSecret(QStringLiteral("Paris"))},
                                            {7, usersecret::hashSecret(QStringLiteral("Ann"))}}));
        // No test clock is used here, so real time runs. A lock of a minute is long enough not to
        // expire while the test is still checking it.
        LoginThrottle::setBaseLockMs(60000);
        const QString lockedPrefix =
            textById(Text::TooManyFailedAttemptsTryAgain).section(QLatin1Char('%'), 0, 0);
        // The second answer is right every time, so the first alone decides whether an attempt
        // fails.
        auto answer = [](Widget_ResetPwd *w, const QString &first) {
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), first);
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer2")), QStringLiteral("Ann"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
        };
        {
            Widget_ResetPwd page;
            page.show();
            // The wrong answers use up the free attempts and must never leave page 0. The right
            // answer after them is refused as well, with the lock message.
            for (int i = 0; i < LoginThrottle::kFreeAttempts; ++i) {
                answer(&page, QStringLiteral("guess%1").arg(i));
                QCOMPARE(page.stack()->currentIndex(), 0);
            }
            answer(&page, QStringLiteral("Paris"));
            QVERIFY(formChild<QLabel>(&page, QStringLiteral("m_Labsta1"))->text().startsWith(lockedPrefix));
        }
        // A new start reads the counts from the settings file, not from memory.
        LoginThrottle::answers().reload();
        Widget_ResetPwd page;
        page.show();
        answer(&page, QStringLiteral("Paris"));
        QCOMPARE(page.stack()->currentIndex(), 0);
        QVERIFY(formChild<QLabel>(&page, QStringLiteral("m_Labsta1"))->text().startsWith(lockedPrefix));
        // The file names no answer in clear.
        Model_AppConfig::sync();
        // The file is read from disk directly, so sync() has to come before this for the latest
        // counts to be in it.
        QFile file(Model_AppConfig::settingsFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        // Finding the lock-out entry first gives the next check its meaning: the words are absent
        // from a file that does hold the record of these attempts.
        QVERIFY(stored.contains("answerLockout"));
        QVERIFY(!stored.contains("Paris") && !stored.contains("guess"));
        // This throttle outlives the test and cleanup does not touch it, so the lock is lifted
        // here before later tests run.
        LoginThrottle::answers().clear();
    }
    // The reset link asks for a known account, and only the administrator's password is reset there.
    void resetLinkNeedsTheAdministrator_data()
    {
        QTest::addColumn<QString>("name");
        // The text ID travels as a plain int, a type Qt Test columns take as it is, and is turned
        // back into Text::Id where the tip is compared.
        QTest::addColumn<int>("tipId");
        QTest::newRow("no such account") << "nobody" << int(Text::TypeTheUserNameFirst);
        QTest::newRow("ordinary user") << "bob" << int(Text::OnlyTheAdministratorsPasswordCanBe);
    }
    void resetLinkNeedsTheAdministrator()
    {
        QFETCH(QString, name);
        QFETCH(int, tipId);
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        typeInto(formChild<KXComboBox>(&dialog, QStringLiteral("m_EdtAccountName"))->lineEdit(), name);
        // Emits the label's own signal in place of a click on the link text. No whenModal handler
        // is registered, because both names must be refused before any reset window opens.
        emit formChild<QLabel>(&dialog, QStringLiteral("m_LabForgotPwd"))
            ->linkActivated(QStringLiteral("#reset"));
        QCOMPARE(tip(&dialog), textById(Text::Id(tipId)));
    }

    // A remembered login whose password was changed since is refused before any password check;
    // a password typed over the stand-in (all of it selected) is taken as typed, first key included.
    void rememberedLoginAfterAPasswordChange()
    {
        m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        {
            Widget_UserLogin first(nullptr, false);
            first.show();
            typeInto(formChild<KXComboBox>(&first, QStringLiteral("m_EdtAccountName"))->lineEdit(),
                     QStringLiteral("bob"));
            typeInto(formChild<QLineEdit>(&first, QStringLiteral("m_EdtAccountPwd")),
                     QStringLiteral("Bob-Pw123"));
            auto *remember = formChild<QCheckBox>(&first, QStringLiteral("m_pChkRememberPwd"));
            // The box may already be ticked, and a click would then untick it.
            if (!remember->isChecked())
                click(remember);
            click(formChild<QPushButton>(&first, QStringLiteral("m_pBtnAccountLogin")));
            QCOMPARE(Model_ServiceLocator::currentUser()->Name, QStringLiteral("bob"));
        }
        KXUserTable table;
        // The unique_ptr takes over the KXUser that userByName returns and frees it at the end of
        // the test. The new hash is written straight to the table, so what the first dialog
        // remembered is now out of date.
        std::unique_ptr<KXUser> bob(table.userByName(QStringLiteral("bob")));
        bob->Password = usersecret::hashSecret(QStringLiteral("Bob-New-Pw1"));
        QVERIFY(table.updateUser(bob.get()));

        Widget_UserLogin second(nullptr, false);
        second.show();
        QSignalSpy done(&second, &Widget_UserLogin::doneRequest);
        // Taken before the refused login, to show that a stale remembered password does not count
        // as a failed attempt and cannot bring the account nearer to a lock.
        const int failedBefore = kxAccountTableModel::instance()->failedLogins(QStringLiteral("bob"));
        auto *pwd = formChild<QLineEdit>(&second, QStringLiteral("m_EdtAccountPwd"));
        QVERIFY(!pwd->text().isEmpty());
        QTest::keyClick(pwd, Qt::Key_Return);
        QCOMPARE(tip(&second), textById(Text::TheRememberedPasswordIsNoLonger));
        QCOMPARE(done.count(), 0);
        QCOMPARE(kxAccountTableModel::instance()->failedLogins(QStringLiteral("bob")), failedBefore);
        // Keys are sent by hand here and not through typeInto, since the point is that the first
        // key replaces the selected text and is itself kept.
        pwd->setFocus();
        pwd->selectAll();
        QTest::keyClicks(pwd, QStringLiteral("Bob-New-Pw1"));
        QCOMPARE(pwd->text(), QStringLiteral("Bob-New-Pw1"));
        QTest::keyClick(pwd, Qt::Key_Return);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), 1);
    }

    // Editions without the account login open on the device page with no way to the account page.
    void deviceOnlyEditionOffersNoAccountPage()
    {
        // Must be set before the dialog is built, so that the dialog is created for this edition.
        Model_ServiceLocator::appConfig()->completeVersion = false;
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QCOMPARE(dialog.stack()->currentIndex(), 1);
        // isVisible() is false for any child of a hidden window too, so these two checks mean
        // something only because the dialog has been shown first.
        QVERIFY(!formChild<QPushButton>(&dialog, QStringLiteral("m_LBtnAcountLogin"))->isVisible());
        QVERIFY(!formChild<QPushButton>(&dialog, QStringLiteral("m_LBtnDeviceLogin"))->isVisible());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated meta-object code has to be
// included below, after the class; the .moc name follows the name of this source file.
KX_TEST(TstLoginDialog)
#include "tst_login_dialog.moc"
