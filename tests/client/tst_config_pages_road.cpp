/*
 * Drives one whole client session through its own windows and checks what three kinds of page
 * show: a recorder's log, the live window opened from an e-map, and the recorder's web
 * configuration. The steps are handed to whenReady before runSession starts, run while the session
 * is up, and store what they see in locals of the test method. The session then quits through the
 * title bar, and most of the comparisons follow once runSession has returned. Later steps lean on
 * earlier ones: the recorder has to be added and online before its log, channels or web page can
 * be read.
 */
#include "kx_test.h"
#include "log_page_widgets.h"
#include "client_run.h"
#include "devicemgmt_fixture.h"
#include "emap_drop.h"
#include "road_guard.h"
#include "users_fixture.h"
#include "web_page_steps.h"
#include "widget_test_support.h"

#include "alarms/video/kx_preview_video_for_emap.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_add_emap_widget.h"
#include "emap/page/kx_config_emap_widget.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "emap/page/kx_emap_page.h"
#include "emap/page/widget_emap_object.h"
#include "liveview/tools/cruise_task_widget.h"
#include "logs/kx_log_base_class.h"
#include "logs/page/kx_local_logs_model.h"
#include "logs/page/kx_log_page.h"
#include "shell/main_window.h"
#include "webconfig/kx_web_page.h"
#include "webconfig/kx_web_view.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/dialog_base.h"
#include "world_control.h"

#include <QListWidget>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace configroad {

using namespace roadtest;
using emapdrop::dropChannel;
using webpagesteps::runJs;
using webpagesteps::waitJs;

// A floor plan to put the camera on.
QString writePlan(const QTemporaryDir &dir)
{
    // The outline runs from 40 to 1160 across and 40 to 860 down, which leaves an even 40-pixel
    // margin in the 1200 by 900 image; the inner wall lies at half height.
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(QColor(0xee, 0xec, 0xe4));
    QPainter p(&image);
    p.setPen(QPen(QColor(0x44, 0x44, 0x48), 8));
    p.drawRect(40, 40, 1120, 820);
    p.drawLine(40, 450, 700, 450);
    // The painter has to let go of the image before it is saved, so that all drawing is finished.
    p.end();
    const QString path = dir.filePath(QStringLiteral("lobby.png"));
    // A failed save gives a null string, which the caller catches with isEmpty().
    return image.save(path) ? path : QString();
}

// The rows the log page's table shows: channel, type, time and details, joined by " | ".
QStringList shownRows(KXLogPage *page)
{
    QStringList rows;
    // Reads the model set on the table view, so the result follows what the view is given rather
    // than the page's own record list.
    QAbstractItemModel *m = logpage::table(page)->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        // The first two columns are left out. An entry without a channel keeps its empty first
        // cell, so its row begins with the separator, as in " | Network | ...".
        for (int c = 2; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

}  // namespace configroad

using namespace configroad;

// The pages a person configures the recorder and reads its records on, reached through the client's
// own start: the recorder's device log, the e-map's live window and the recorder's web configuration.
class TstConfigPagesRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(useClientNamesAndDefaultWorld(&error), qPrintable(error));
        kxtest::useSoftwareWebEngine();
    }
    void cleanupTestCase() { deleteMessageHelpers(); }

    // One session serves all three parts, because each needs the recorder added at the start.
    // Values are collected inside the session and compared after it, so a wrong log row does not
    // keep the map and the web page from being visited.
    void recorderLogEmapVideoAndWebPage()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        // Declared here because the directory is deleted with this object, and the add-map dialog
        // takes the plan's path in the middle of the session.
        QTemporaryDir pictures;
        const QString plan = writePlan(pictures);
        QVERIFY(!plan.isEmpty());
        QStringList localBeforeSearch;
        QStringList deviceRows;
        QStringList deviceTypes;
        bool emapVideoMoves = false;
        // Stays at this text unless the web page handler runs, so a page that never opened fails
        // the final check instead of passing as an empty problem.
        QString webProblem = QStringLiteral("not reached");
        QStringList webShown;
        // Covers the whole session, which has three parts, hence the tripled bound; each step()
        // names the part under way.
        RunGuard guard(kRunBoundMs * 3);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // QVERIFY returns from the function it stands in. Inside this inner lambda a failure
            // leaves only the steps, and control still reaches the quitting below, so runSession
            // can return.
            [&] {
                guard.step(QStringLiteral("adding the recorder"));
                QVERIFY(
                    addDeviceFromHome(window, QStringLiteral("Lobby NVR"), QStringLiteral("192.168.1.64")));
                QVERIFY(QTest::qWaitFor([] { return deviceOnline("Lobby NVR"); }, 30000));

                // The device log of today, read on the log page's device tab.
                guard.step(QStringLiteral("the recorder's own log"));
                auto *logs = openFromHome<KXLogPage>(window, 3);
                QVERIFY(logs);
                QTabBar *bar = logpage::tabs(logs)->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
                // Taken after the switch to the device tab but before any search, to be compared
                // with an empty list at the end.
                localBeforeSearch = shownRows(logs);
                QVERIFY(QTest::qWaitFor([&] { return logpage::deviceList(logs)->count() > 0; }, 15000));
                // Item views take mouse input on their viewport, and visualItemRect() is in
                // viewport coordinates, so the click goes there and not to the list itself.
                QTest::mouseClick(
                    logpage::deviceList(logs)->viewport(), Qt::LeftButton, Qt::NoModifier,
                    logpage::deviceList(logs)->visualItemRect(logpage::deviceList(logs)->item(0)).center());
                // The range spans today from 00:00:00 to 23:59:59, so entries at any hour are
                // found whatever time the test runs.
                logpage::startEdit(logs)->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
                logpage::endEdit(logs)->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
                userstest::click(logpage::searchButton(logs));
                // Waiting for rows alone could read the table while the search is still busy; the
                // wait dialog must be gone as well.
                QVERIFY(QTest::qWaitFor([&] { return logs->model()->rowTotal() > 0 && !logs->waitDialog(); },
                                        30000));
                deviceRows = shownRows(logs);
                userstest::saveShot(window, QStringLiteral("log-device-tab.png"));

                // A camera on a map, its live window opened from the map in preview mode.
                guard.step(QStringLiteral("the e-map's live window"));
                auto *emap = openFromHome<KXEmapPage>(window, 13);
                QVERIFY(emap);
                // Set up before the click on the add tile, since the dialog is modal and has to be
                // answered while it is open.
                userstest::whenModal<KXAddEmapWidget>([&](KXAddEmapWidget *dialog) {
                    dialog->setChosenFiles({plan});
                    userstest::typeInto(dialog->nameEdit(), QStringLiteral("Lobby"));
                    userstest::click(dialog->okButton());
                });
                userstest::click(emap->mapList()->addTile());
                KXCruiseTaskWidget *tile = nullptr;
                // The tile is looked up by title on each poll, because it appears only after the
                // dialog has been accepted.
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        for (KXCruiseTaskWidget *t : emap->mapList()->tiles())
                            if (t->title() == QLatin1String("Lobby"))
                                tile = t;
                        return tile != nullptr;
                    },
                    15000));
                QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(60, 60));
                KXConfigEmapWidget *map = nullptr;
                // The assignment inside the condition keeps the page found by the successful poll
                // for the lines below.
                QVERIFY(QTest::qWaitFor([&] { return (map = emap->currentMapPage()) != nullptr; }, 15000));
                KXEditEmapWidget *canvas = map->canvas();
                // The recorder's channels join the tree once its login reported them.
                QList<kxChannelData *> channels;
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        // Cleared on each poll so that the emptiness test speaks of this lookup
                        // alone.
                        channels.clear();
                        kxTreeModel::instance()->findDeviceChannels(quint64(deviceNamed("Lobby NVR")->ID),
                                                                    channels, 0);
                        return !channels.isEmpty();
                    },
                    30000));
                QVERIFY(dropChannel(canvas, emap->tree(), qint64(channels.first()->m_nId),
                                    canvas->mapRect().center().toPoint()));
                // Exactly one object is expected, which makes first() below the camera just
                // dropped.
                QVERIFY(QTest::qWaitFor([&] { return canvas->objectWidgets().size() == 1; }, 15000));
                // Preview mode has to be on before the double-click, which is then expected to
                // open the live window.
                userstest::click(map->previewButton());
                QWidget *icon = canvas->objectWidgets().first()->iconArea();
                QTest::mouseDClick(icon, Qt::LeftButton, {}, icon->rect().center());
                QVERIFY(QTest::qWaitFor([&] { return canvas->liveDialogs().size() == 1; }, 15000));
                Dialog_Base *dialog = canvas->liveDialogs().first();
                auto *pane = qobject_cast<KXPreviewVideoForEmap *>(dialog->contentWidget());
                QVERIFY(pane);
                // The motion check reads pixels from the screen, so the window must really be
                // shown first.
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                QImage seen;
                // What the X server shows in the pane's window: the camera's moving picture.
                emapVideoMoves = panetest::waitForMovingVideo(pane->livePane(), &seen, QImage(), 30000,
                                                              &panetest::screenShot);
                userstest::saveShot(dialog, QStringLiteral("emap-live-window.png"));
                QTest::keyClick(dialog, Qt::Key_Escape);

                // The recorder's web configuration, from its row in device management.
                guard.step(QStringLiteral("the recorder's web configuration"));
                auto *table = openFromHome<widget_device_table>(window, 6);
                QVERIFY(table);
                // Registered before the row button is clicked. Failures in the handler are kept in
                // webProblem rather than asserted, so the page still gets its Escape key.
                userstest::whenModal<kxWebPage>(
                    [&](kxWebPage *page) {
                        webProblem.clear();
                        if (!QTest::qWaitFor([&] { return page->isPageLoaded(); }, 60000) ||
                            !waitJs(page, QStringLiteral("window.KXApp && KXApp.loggedIn === true"))) {
                            webProblem = QStringLiteral("the page did not log in");
                        } else {
                            // Opens a configuration page, waits for the element and returns its
                            // label and value, such as "Frame rate: 25". A select gives the text
                            // of its chosen option, not the option's value. A single arg() call
                            // fills both %1 places in the script. An element that never appears
                            // gives "<f_Fps missing>", so the final comparison names the field.
                            const auto field = [&](const QString &pageId, const QString &id) {
                                runJs(page, QStringLiteral("KXApp.openPage('%1'); true").arg(pageId));
                                if (!waitJs(page, QStringLiteral("!!document.getElementById('%1')").arg(id)))
                                    return QStringLiteral("<%1 missing>").arg(id);
                                return runJs(
                                           page,
                                           QStringLiteral(
                                               "(function(){var e=document.getElementById('%1');"
                                               "var l=document.querySelector('label[for=\"%1\"] span.name');"
                                               "return (l ? l.textContent : '?') + ': ' + "
                                               "(e.tagName==='SELECT'"
                                               " ? e.options[e.selectedIndex].text : e.value);})()")
                                               .arg(id))
                                    .toString();
                            };
                            webShown << field(QStringLiteral("netbase"), QStringLiteral("f_IPAddr"))
                                     << field(QStringLiteral("mainStream"), QStringLiteral("f_Fps"))
                                     << field(QStringLiteral("mainStream"), QStringLiteral("f_Bitrate"))
                                     << field(QStringLiteral("videoset"), QStringLiteral("f_Brightness"));
                            // The last field read left another page open, so the network page is
                            // opened again for the picture.
                            runJs(page, QStringLiteral("KXApp.openPage('netbase'); true"));
                            waitJs(page, QStringLiteral("!!document.getElementById('f_IPAddr')"));
                            QTest::qWait(300);
                            userstest::saveShot(page->window(),
                                                QStringLiteral("road-web-config-network.png"));
                        }
                        // Stands outside both branches, so the window gets the key after a failed
                        // login too.
                        QTest::keyClick(page->window(), Qt::Key_Escape);
                    },
                    120000);
                devtest::clickRowButton(*table, 0, 1);
            }();
            // Reached whether the steps finished or stopped at a failed check.
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = kxRegisterFeaturePages;
        // The steps above run during this call, and they hold references to the locals of this
        // method, which stay alive until it returns.
        const int result = kxstartup::runSession(session);
        // Checked before the exit code, because the report of the step that hung says more than a
        // bare number.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);

        // The device tab starts empty: the local tab's rows are not shown under the device's columns.
        QCOMPARE(localBeforeSearch, QStringList());
        // Every entry of the recorder's log today, newest first, its type with a detail of that type.
        const QStringList expected{
            "CH3 | Person and vehicle detection | %1 11:03:27 | Person (11:03:27-11:03:35)",
            " | Network | %1 11:30:00 | Network disconnected",
            "CH2 | Face recognition | %1 10:44:52 | Stranger (10:44:52-10:44:55)",
            "CH2 | Face recognition | %1 10:20:18 | Anna Berg [Staff] (10:20:18-10:20:21)",
            " | Storage | %1 10:05:31 | Disk full",
            " | Record | %1 09:40:00 | Recording started",
            " | Account | %1 09:12:09 | Remote logout",
            "CH4 | Alarm | %1 08:31:44 | Alarm input",
            "CH1 | Alarm | %1 08:15:05 | Motion detection",
            " | Configuration | %1 08:02:40 | Recording settings changed",
            " | System | %1 07:58:12 | Power on"};
        // Fills today's date into each %1, giving the time column its "yyyy-MM-dd hh:mm:ss" form.
        QStringList rowsWithDay;
        for (const QString &row : expected)
            rowsWithDay << row.arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // Both lists are sorted, so the comparison covers the text and number of rows, duplicates
        // included, but not their order on screen.
        QStringList sortedShown = deviceRows;
        std::sort(sortedShown.begin(), sortedShown.end());
        std::sort(rowsWithDay.begin(), rowsWithDay.end());
        QCOMPARE(sortedShown, rowsWithDay);

        QVERIFY2(emapVideoMoves, "the e-map's live window does not show moving video");
        QVERIFY2(webProblem.isEmpty(), qPrintable(webProblem));
        // The values stand in the order in which the handler read the fields.
        QCOMPARE(webShown, (QStringList{"IP address: 192.168.1.64", "Frame rate: 25", "Bit rate: 2048 kbit/s",
                                        "Brightness: 128"}));
    }
};

KX_TEST(TstConfigPagesRoad)
#include "tst_config_pages_road.moc"
