#include "kx_test.h"
#include "client_run.h"
#include "road_run_steps.h"
#include "web_page_steps.h"

#include "webconfig/kx_web_conext.h"
#include "webconfig/kx_web_page.h"
#include "webconfig/kx_web_view.h"
#include "webconfig/web_config_install.h"
#include "window_pixels.h"

#include "app/opengl_on_demand.h"
#include "device/dialogs/kx_device_update_widget.h"
#include "widgets/kx_file_dialog.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSet>
#include <QWebEngineView>
#include <QWindow>

namespace websettingroad {

using webpagesteps::runJs;
using webpagesteps::waitJs;

// How many colours the widget's area of its window shows (a page drawn shows text and lines on
// its background; a view whose pictures never reach the window shows one grey).
int coloursShown(QWidget *w)
{
    const QImage image = kxtest::windowPixels(w);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The device's remote-setting page, brought to the front with a click on its tab; null without one.
kxwebconfig::WebSettingPage *showSettingTab(MainWindow *window)
{
    auto *tab =
        qobject_cast<kxwebconfig::WebSettingPage *>(window->findPage(QStringLiteral("Remote_Setting")));
    if (!tab)
        return nullptr;
    TitleBar *bar = window->titleBar();
    for (int i = 0; i < bar->tabCount(); ++i)
        if (bar->tabData(i).value<QObject *>() == tab)
            userstest::click(bar->tabAt(i));
    return tab;
}

// Clicks the page's menu entry, as a person does; false when the menu does not show it.
bool openWebPage(kxWebPage *page, const QString &id)
{
    return runJs(page,
                 QStringLiteral(
                     "(function () { var a = document.querySelector('#nav a[data-page=\"%1\"]');"
                     " if (!a || a.offsetParent === null) { return false; } a.click(); return true; })()")
                     .arg(id))
        .toBool();
}

// The device's web page, logged in, in the remote-setting tab of the window; null when it did not
// come.
kxWebPage *loggedInWebPage(MainWindow *window)
{
    kxwebconfig::WebSettingPage *tab = showSettingTab(window);
    kxWebPage *page = tab ? tab->webPage() : nullptr;
    if (!page || !QTest::qWaitFor([&] { return page->isPageLoaded() && page->isWebLoggedIn(); }, 60000) ||
        !waitJs(page, QStringLiteral("!!(window.KXApp && KXApp.loggedIn)")))
        return nullptr;
    return page;
}

// One run of the client logged in to a device (the login dialog answered before): once the main
// window shows, `road` takes its steps, naming them on the guard, and says what went wrong; then the
// quit through the title bar.
roadtest::RoadRun runLoggedIn(const std::function<QString(MainWindow *, roadtest::RunGuard &)> &road)
{
    roadtest::RoadRun run;
    run.failure = QStringLiteral("not reached");
    roadtest::RunGuard guard(roadtest::kRunBoundMs);
    roadtest::whenReady(
        [] { return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isVisible(); },
        [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            run.failure = road(window, guard);
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
    run.result = roadtest::runClient();
    run.stuck = guard.fired();
    run.stuckAt = guard.report();
    return run;
}

// The same run with the device's web page logged in in the remote-setting tab: `road` takes its
// steps on it and adds what went wrong to problems.
roadtest::RoadRun runOnWebPage(
    const std::function<void(MainWindow *, kxWebPage *, roadtest::RunGuard &, QStringList &)> &road)
{
    return runLoggedIn([&](MainWindow *window, roadtest::RunGuard &guard) {
        guard.step(QStringLiteral("the remote-setting tab"));
        kxWebPage *page = loggedInWebPage(window);
        if (!page)
            return QStringLiteral("the page did not log in");
        QStringList problems;
        road(window, page, guard, problems);
        return problems.join(QLatin1Char('\n'));
    });
}

}  // namespace websettingroad

using namespace roadtest;

// Device-login mode: the main window's remote-setting tab shows the recorder's web configuration,
// laid out for the window's page area, and follows the window's size as it changes.
class TstDeviceWebSettingRoad : public RoadTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RoadTest::initTestCase();
        kxtest::useSoftwareWebEngine();
    }

    void remoteSettingTabFollowsTheWindowsPageArea()
    {
        QVERIFY(prepareProcess(m_paths, false));
        answerDeviceLogin(QStringLiteral("192.168.1.64"));
        QSize pageArea;
        QSize knownAtFirst;
        QSize resizedArea;
        QSize knownAfterResize;
        QString shownUser;
        QString pageInfo;
        int windowSurface = -1;
        int pageSurface = -1;
        bool pageNative = false;
        int windowSurfaceAfter = -1;
        int colours = 0;
        const RoadRun run = websettingroad::runLoggedIn([&](MainWindow *window, RunGuard &guard) {
            guard.step(QStringLiteral("the remote-setting tab"));
            kxwebconfig::WebSettingPage *tab = websettingroad::showSettingTab(window);
            if (!tab)
                return QStringLiteral("the window has no remote-setting tab");
            windowSurface = int(window->windowHandle()->surfaceType());
            kxWebPage *page = tab->webPage();
            if (!page)
                return QStringLiteral("the remote-setting tab has no web page");
            if (!QTest::qWaitFor([&] { return page->isPageLoaded() && page->isWebLoggedIn(); }, 60000))
                return QStringLiteral("the page did not log in");
            // The page area the page's script was told last (by the page-load reply or a
            // size message).
            const auto known = [&] {
                const QJsonObject size =
                    QJsonDocument::fromJson(
                        websettingroad::runJs(page, QStringLiteral("JSON.stringify(KX.pageSize || {})"))
                            .toString()
                            .toUtf8())
                        .object();
                return QSize(size.value("width").toInt(-1), size.value("height").toInt(-1));
            };
            pageArea = window->webPageSize();
            (void)QTest::qWaitFor([&] { return (knownAtFirst = known()) == pageArea; }, 20000);
            (void)QTest::qWaitFor(
                [&] {
                    shownUser =
                        websettingroad::runJs(page, QStringLiteral("(document.getElementById("
                                                                   "'userName') || {}).textContent || ''"))
                            .toString();
                    return shownUser.contains(QLatin1String("admin"));
                },
                30000);
            pageInfo =
                websettingroad::runJs(page, QStringLiteral("JSON.stringify(KX.info || {})")).toString();
            guard.step(QStringLiteral("resizing the window"));
            window->resize(window->width() - 100, window->height() - 60);
            (void)QTest::qWaitFor([&] { return window->webPageSize() != pageArea; }, 10000);
            resizedArea = window->webPageSize();
            (void)QTest::qWaitFor([&] { return (knownAfterResize = known()) == resizedArea; }, 20000);
            // The page's picture once the browser has drawn the new size.
            websettingroad::runJs(
                page, QStringLiteral("window.__drawn = false; requestAnimationFrame(function () {"
                                     " requestAnimationFrame(function () { window.__drawn = true; "
                                     "}); }); true"));
            (void)QTest::qWaitFor(
                [&] {
                    return websettingroad::runJs(page, QStringLiteral("window.__drawn === true")).toBool();
                },
                20000);
            QTest::qWait(500);
            pageNative = page->internalWinId() != 0;
            pageSurface = page->windowHandle() ? int(page->windowHandle()->surfaceType()) : -1;
            windowSurfaceAfter = int(window->windowHandle()->surfaceType());
            colours = websettingroad::coloursShown(page->view());
            userstest::saveShot(window, QStringLiteral("road-device-web-setting.png"));
            return QString();
        });
        KX_VERIFY_ROAD_RUN(run);
        QVERIFY2(shownUser.contains(QLatin1String("admin")), qPrintable(shownUser));
        // The remote-setting tab is the window's first page: the page is made with the window,
        // which is then made able to show its view (no window of its own for the page).
        QCOMPARE(windowSurface, int(QSurface::RasterGLSurface));
        QCOMPARE(windowSurfaceAfter, int(QSurface::RasterGLSurface));
        QVERIFY(!pageNative);
        QCOMPARE(pageSurface, -1);
        QVERIFY(kxgl::openGLEnabled());
        // The view's pictures reach the window.
        QVERIFY2(colours > 8, qPrintable(QString::number(colours)));
        // The page knows the window's page area: its width less 2, its height less 88.
        QVERIFY(pageArea.width() > 0 && pageArea.height() > 0);
        QCOMPARE(knownAtFirst, pageArea);
        // The window's resize reaches the page with the new page area.
        QVERIFY(resizedArea != pageArea);
        QCOMPARE(knownAfterResize, resizedArea);
        // The page's script never holds the device password.
        QVERIFY(pageInfo.contains(QLatin1String("\"user\":\"admin\"")));
        QVERIFY(!pageInfo.contains(QLatin1String("admin123")));
    }

    // A device account with few rights (the recorder's guest, who may watch some channels but not
    // configure the recorder) logs in to the device: the remote-setting tab opens, each page of the
    // recorder's channels says that the account may not see it and offers nothing to save, and the
    // recorder is asked to change nothing. (The pages of one record, such as the network, cannot tell
    // such a refusal from a failure: the device answers them only with a failure.)
    void aGuestOfTheDeviceIsToldWhatHeMayNotSee()
    {
        QVERIFY(prepareProcess(m_paths, false));
        answerDeviceLogin(QStringLiteral("192.168.1.64"), QStringLiteral("guest"),
                          QStringLiteral("guest123"));
        kxsim::WorldControl::instance().clearJournal();
        const QString refusal = QStringLiteral("The user of the device has no right to see this.");
        QString shownUser;
        const RoadRun run = websettingroad::runOnWebPage([&](MainWindow *window, kxWebPage *page,
                                                             RunGuard &guard, QStringList &problems) {
            shownUser = websettingroad::runJs(page, QStringLiteral("document.getElementById("
                                                                   "'userName').textContent"))
                            .toString();
            for (const char *id : {"ipchannels", "chninfo", "imgctrl", "recconfig", "motion", "io"}) {
                guard.step(QStringLiteral("the %1 page").arg(QLatin1String(id)));
                websettingroad::runJs(
                    page, QStringLiteral("document.querySelector('#nav a[data-page=\"%1\"]').click(); true")
                              .arg(QLatin1String(id)));
                QString said;
                (void)QTest::qWaitFor(
                    [&] {
                        said = websettingroad::runJs(
                                   page, QStringLiteral("document.getElementById('pageMsg').textContent"))
                                   .toString();
                        return said == refusal;
                    },
                    20000);
                const QString kind = websettingroad::runJs(
                                         page, QStringLiteral("document.getElementById('pageMsg').className"))
                                         .toString();
                const bool saveOffered =
                    websettingroad::runJs(page,
                                          QStringLiteral("!!document.querySelector('#pageBody button')"))
                        .toBool();
                if (said != refusal || kind != QLatin1String("error") || saveOffered)
                    problems << QStringLiteral("%1: \"%2\" (%3)%4")
                                    .arg(QLatin1String(id), said, kind,
                                         saveOffered ? QStringLiteral(", buttons offered") : QString());
                if (QLatin1String(id) == QLatin1String("ipchannels"))
                    userstest::saveShot(window, QStringLiteral("road-device-web-setting-guest.png"));
            }
        });
        KX_VERIFY_ROAD_RUN(run);
        QVERIFY2(shownUser.contains(QLatin1String("guest")), qPrintable(shownUser));
        QVERIFY(kxsim::WorldControl::instance().journal(QStringLiteral("param set")).isEmpty());
    }

    // The recorder's web page offers what the recorder does beside its settings: its own log of a
    // day, exported as a workbook into a folder the person picks, and the check for newer firmware
    // on the maker's server, whose answer the client's upgrade prompt shows. It has no face library,
    // so no face groups.
    void recorderLogAndFirmwareCheckFromItsWebPage()
    {
        QVERIFY(prepareProcess(m_paths, false));
        answerDeviceLogin(QStringLiteral("192.168.1.64"));
        QTemporaryDir folder;
        QString exportedFile;
        QString prompt;
        bool facesOffered = true;
        int colours = 0;
        const RoadRun run = websettingroad::runOnWebPage([&](MainWindow *window, kxWebPage *page,
                                                             RunGuard &guard, QStringList &problems) {
            facesOffered =
                websettingroad::runJs(page, QStringLiteral("(function () { var a = document.querySelector("
                                                           "'#nav a[data-page=\"faceGroups\"]');"
                                                           " return !!a && a.offsetParent !== null; })()"))
                    .toBool();
            guard.step(QStringLiteral("the device log"));
            if (!websettingroad::openWebPage(page, QStringLiteral("devlog")) ||
                !websettingroad::waitJs(
                    page, QStringLiteral("document.querySelectorAll('#logTable tr').length > 1"))) {
                problems << QStringLiteral("the device log shows no entry of today");
                return;
            }
            const QString cells =
                websettingroad::runJs(page, QStringLiteral("document.getElementById('logTable').innerText"))
                    .toString();
            if (!cells.contains(QLatin1String("admin")) || !cells.contains(QLatin1String("192.168.1.10")))
                problems << QStringLiteral("the log does not say who did what: ") + cells;
            colours = websettingroad::coloursShown(page->view());
            userstest::saveShot(window, QStringLiteral("road-device-web-log.png"));
            KXFileDialog::answerHook() = [&folder](QFileDialog *dialog) {
                dialog->setDirectory(folder.path());
                dialog->selectFile(folder.path());
                static_cast<QDialog *>(dialog)->accept();
            };
            websettingroad::runJs(page,
                                  QStringLiteral("document.getElementById('btnExportLog').click(); true"));
            const bool told = websettingroad::waitJs(
                page, QStringLiteral("document.getElementById('pageMsg').textContent.indexOf('%1') === 0")
                          .arg(QStringLiteral("Exported to")));
            KXFileDialog::answerHook() = nullptr;
            exportedFile = websettingroad::runJs(page, QStringLiteral("document.getElementById('pageMsg')"
                                                                      ".textContent"))
                               .toString()
                               .mid(QStringLiteral("Exported to ").size());
            if (!told)
                problems << QStringLiteral("the export was not confirmed: ") + exportedFile;

            guard.step(QStringLiteral("the firmware check"));
            if (!websettingroad::openWebPage(page, QStringLiteral("upgrade")) ||
                !websettingroad::waitJs(page,
                                        QStringLiteral("!!document.getElementById('btnCheckFirmware')"))) {
                problems << QStringLiteral("the upgrade page offers no check for new firmware");
                return;
            }
            userstest::whenModal<KXDeviceUpdateWidget>([&prompt](KXDeviceUpdateWidget *shown) {
                for (QLabel *label : shown->findChildren<QLabel *>())
                    prompt += label->text() + QLatin1Char('\n');
                QTest::keyClick(shown->window(), Qt::Key_Escape);
            });
            websettingroad::runJs(
                page, QStringLiteral("document.getElementById('btnCheckFirmware').click(); true"));
            if (!QTest::qWaitFor([&] { return !prompt.isEmpty(); }, 30000))
                problems << QStringLiteral("no upgrade prompt came");
        });
        KX_VERIFY_ROAD_RUN(run);
        QVERIFY(!facesOffered);
        QVERIFY2(colours > 8, qPrintable(QString::number(colours)));
        // The workbook is in the folder picked, named after the day.
        QVERIFY2(exportedFile.startsWith(folder.path() + QStringLiteral("/devicelog-")) &&
                     exportedFile.endsWith(QLatin1String(".xlsx")),
                 qPrintable(exportedFile));
        QFile workbook(exportedFile);
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        QCOMPARE(workbook.read(2), QByteArray("PK"));
        QVERIFY2(prompt.contains(QLatin1String("V3.3.0")), qPrintable(prompt));
        // Nobody said yes: the recorder was not told to upgrade.
        for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("simple command"))
            QVERIFY(e.detail.value("main").toInt() != 361);
    }

    // The AI recorder's web page lists its face groups, read through the client's face session with
    // the recorder.
    void aiRecorderFaceGroupsOnItsWebPage()
    {
        QVERIFY(prepareProcess(m_paths, false));
        answerDeviceLogin(QStringLiteral("192.168.1.80"));
        QString groups;
        const RoadRun run = websettingroad::runOnWebPage([&](MainWindow *window, kxWebPage *page,
                                                             RunGuard &guard, QStringList &problems) {
            guard.step(QStringLiteral("the face groups"));
            if (!websettingroad::openWebPage(page, QStringLiteral("faceGroups"))) {
                problems << QStringLiteral("the menu offers no face groups");
                return;
            }
            if (!websettingroad::waitJs(
                    page, QStringLiteral("document.querySelectorAll('#faceGroupTable td').length > 0")))
                problems << QStringLiteral("no face group came");
            groups = websettingroad::runJs(page, QStringLiteral("document.getElementById('faceGroupTable')"
                                                                ".innerText"))
                         .toString();
            userstest::saveShot(window, QStringLiteral("road-device-web-face-groups.png"));
        });
        KX_VERIFY_ROAD_RUN(run);
        for (const char *name : {"Staff", "Visitors", "Blocklist", "Stranger"})
            QVERIFY2(groups.contains(QLatin1String(name)), qPrintable(groups));
    }
};

KX_TEST(TstDeviceWebSettingRoad)
#include "tst_device_web_setting_road.moc"
