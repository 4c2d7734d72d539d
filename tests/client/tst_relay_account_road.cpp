// The e-mail relay account as a person sets it: on the General tab of the local settings, saved into the
// settings file as the file holds it, the password shown as dots only; a recorder's web page then
// sends its e-mail test through it, and the settings page shows it again after a restart.
#include "kx_test.h"
#include "client_run.h"
#include "devicemgmt_fixture.h"
#include "road_guard.h"
#include "whole_client_run.h"
#include "users_fixture.h"
#include "web_page_steps.h"

#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/widget_config.h"
#include "shell/widget_config_general.h"
#include "window_pixels.h"
#include "webconfig/kx_web_page.h"
#include "world_control.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace relayroad {

// Each of the two client runs gets its own guard with this bound. The waits with a stated time
// inside the first run's steps come to 130 s (10, 30, 60 and 30), so a longer wait added there has
// to leave room under 240 s.
constexpr int kRunBoundMs = 240000;
const QString kHost = QStringLiteral("relay.example.net");
const QString kUser = QStringLiteral("camera-mail");
const QString kPassword = QStringLiteral("Relay-Pw-77");
const QString kSender = QStringLiteral("cameras@example.net");

// What the General tab shows of the relay account, the password as its field shows it.
QStringList shownAccount(Widget_Config_General *general)
{
    // displayText() gives what a field paints, so a masked password comes back as mask characters
    // where text() would give the clear one. The order host, user, password, sender matters: the
    // test reads the list by index.
    return {general->relayHost()->displayText(), general->relayUser()->displayText(),
            general->relayPassword()->displayText(), general->relaySender()->displayText()};
}

// Whether the screen shows the widget's part of its window as the window draws it (the page shown
// last has been painted).
bool onTheScreen(QWidget *w)
{
    // Compares two pictures of the same window, cut to the widget's rectangle in window
    // coordinates. The grab is converted first because QImage counts images of different formats
    // as unequal. The rectangle must lie inside the picture, since copy() fills anything beyond
    // the edge with blank pixels.
    QWidget *window = w->window();
    const QImage seen = kxtest::windowPixels(window);
    const QImage drawn = window->grab().toImage().convertToFormat(seen.format());
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    return seen.size() == drawn.size() && seen.rect().contains(r) && seen.copy(r) == drawn.copy(r);
}

}  // namespace relayroad

// m_paths is handed to both prepareProcess and startAgainAsAdmin, which ties the second run to the
// set-up of the first.
class TstRelayAccountRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
        kxtest::useSoftwareWebEngine();
    }
    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void setInTheLocalSettingsAndUsedByTheWebPage()
    {
        using relayroad::kHost;
        using relayroad::kPassword;
        using relayroad::kRunBoundMs;
        using relayroad::kSender;
        using relayroad::kUser;
        using roadtest::RunGuard;
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QStringList shown;
        // These results live outside the run's lambda because they are checked after
        // runWholeClient has returned. webProblem starts non-empty so that a web page handler that
        // was never called fails the later isEmpty() check.
        QString typedPassword;
        QString webProblem = QStringLiteral("not reached");
        QByteArray testBlock;
        RunGuard guard(kRunBoundMs);
        const int first = roadpages::runWholeClient(guard, [&](MainWindow *window) {
            // A failed QVERIFY or QCOMPARE returns from the function around it. In this inner
            // lambda that ends just the steps below; the checks after the run are still carried
            // out.
            [&] {
                guard.step(QStringLiteral("the relay account on the General tab"));
                auto *settings = roadtest::openFromHome<Widget_Config>(window, 11);
                QVERIFY(settings);
                // The General tab has to be the current one, as isVisible() is false for widgets
                // on a hidden tab page.
                QCOMPARE(settings->tabWidget()->currentIndex(), 0);
                Widget_Config_General *general = settings->generalTab();
                QVERIFY(general->relayGroup()->isVisible());
                QCOMPARE(general->relayGroup()->title(), textById(Text::EMailRelayAccount));
                userstest::typeInto(general->relayHost(), kHost);
                userstest::typeInto(general->relayUser(), kUser);
                userstest::typeInto(general->relayPassword(), kPassword);
                userstest::typeInto(general->relaySender(), kSender);
                // Read while the field still exists; the restarted client's field is compared with
                // this same masked text.
                typedPassword = general->relayPassword()->displayText();
                QLabel *note = general->relayGroup()->findChild<QLabel *>(QStringLiteral("relayNote"));
                QVERIFY(note);
                QVERIFY(QTest::qWaitFor([note] { return relayroad::onTheScreen(note); }, 10000));
                userstest::saveShot(window, QStringLiteral("page-System_Config.png"));
                userstest::click(settings->saveButton());

                guard.step(QStringLiteral("the recorder's e-mail test through the relay"));
                QVERIFY(roadtest::addDeviceFromHome(window, QStringLiteral("Lobby NVR"),
                                                    QStringLiteral("192.168.1.64")));
                QVERIFY(QTest::qWaitFor([] { return roadtest::deviceOnline("Lobby NVR"); }, 30000));
                auto *table = roadtest::openFromHome<widget_device_table>(window, 6);
                QVERIFY(table);
                // Emptied before the page opens, so that a "remote test" entry found later can
                // only come from this page's test.
                kxsim::WorldControl::instance().clearJournal();
                // Set up ahead of the row button click at the end of these steps, because the
                // handler has to be waiting when the page appears.
                userstest::whenModal<kxWebPage>(
                    [&](kxWebPage *page) {
                        // From here an empty text means success, and a step that fails writes its
                        // reason into it.
                        webProblem.clear();
                        if (!QTest::qWaitFor([&] { return page->isPageLoaded(); }, 60000) ||
                            !webpagesteps::waitJs(
                                page, QStringLiteral("window.KXApp && KXApp.loggedIn === true"))) {
                            webProblem = QStringLiteral("the page did not log in");
                        } else {
                            webpagesteps::runJs(page, QStringLiteral("KXApp.openPage('email'); true"));
                            if (!webpagesteps::waitJs(
                                    page, QStringLiteral("!!document.getElementById('btnEmailTest')")))
                                webProblem = QStringLiteral("no e-mail test on the e-mail page");
                            // The relay is chosen before the test button is pressed, in one
                            // script, so the test starts with that choice already made.
                            webpagesteps::runJs(
                                page,
                                QStringLiteral("document.getElementById('useRelay').click();"
                                               " document.getElementById('btnEmailTest').click(); true"));
                            // The wait ends on a non-empty journal, which is what makes first()
                            // valid in the last branch.
                            if (!QTest::qWaitFor(
                                    [] {
                                        return !kxsim::WorldControl::instance()
                                                    .journal(QStringLiteral("remote test"))
                                                    .isEmpty();
                                    },
                                    30000))
                                webProblem = QStringLiteral("the recorder ran no e-mail test");
                            else
                                testBlock = kxsim::WorldControl::instance()
                                                .journal(QStringLiteral("remote test"))
                                                .first()
                                                .data;
                        }
                        // Sent on the failure paths too, so the page does not stay open and hold
                        // up the rest of the run.
                        QTest::keyClick(page->window(), Qt::Key_Escape);
                    },
                    120000);
                devtest::clickRowButton(*table, 0, 1);
            }();
        });
        QCOMPARE(first, 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));

        // On the screen the password is dots only.
        QCOMPARE(typedPassword.size(), kPassword.size());
        // Length alone would not show masking: 11 characters are typed and 11 shown either way.
        // The missing "Rel" rules out clear text.
        QVERIFY(!typedPassword.contains(kPassword.left(3)));
        // The settings file holds the account as the web page reads it.
        QSettings &file = Model_AppConfig::settings();
        // sync() writes out pending changes and reads in those made to the file elsewhere, so the
        // values compared below match the stored ones.
        file.sync();
        QCOMPARE(file.value(QStringLiteral("WebConfig/SmtpRelayHost")).toString(), kHost);
        QCOMPARE(file.value(QStringLiteral("WebConfig/SmtpRelayUser")).toString(), kUser);
        QCOMPARE(file.value(QStringLiteral("WebConfig/SmtpRelayPassword")).toString(), kPassword);
        QCOMPARE(file.value(QStringLiteral("WebConfig/SmtpRelaySender")).toString(), kSender);
        // The recorder's test went out with the relay's server and account.
        QVERIFY2(webProblem.isEmpty(), qPrintable(webProblem));
        QVERIFY(testBlock.contains(kHost.toUtf8()));
        QVERIFY(testBlock.contains(kUser.toUtf8()));

        // After a restart the General tab shows the account again, the password as dots.
        QVERIFY(roadtest::startAgainAsAdmin(m_paths));
        RunGuard again(kRunBoundMs);
        const int second = roadpages::runWholeClient(again, [&](MainWindow *window) {
            // Nothing is typed in this run, so the fields show what the client loaded. If the
            // settings page does not open, shown stays empty.
            if (auto *settings = roadtest::openFromHome<Widget_Config>(window, 11))
                shown = relayroad::shownAccount(settings->generalTab());
        });
        QCOMPARE(second, 0);
        QVERIFY2(!again.fired(), qPrintable(again.report()));
        // Stops the test on an empty list before at() would be called out of range.
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.at(0), kHost);
        QCOMPARE(shown.at(1), kUser);
        // Both sides are masked text, so this compares the dots and their number; the clear
        // password was compared in the settings file above.
        QCOMPARE(shown.at(2), typedPassword);
        QCOMPARE(shown.at(3), kSender);
    }
};

KX_TEST(TstRelayAccountRoad)
#include "tst_relay_account_road.moc"
