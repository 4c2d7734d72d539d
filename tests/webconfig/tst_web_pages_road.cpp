/*
 * Opens the web configuration of simulated devices by clicking the settings button in the device
 * table, then checks what the pages show and what a device holds after a save. The set-up loads
 * the world, logs the devices in and installs the web configuration, and the tests share that one
 * set of logged-in items. The page opens as a modal dialog that holds the click, so a test
 * registers its page work with whenModal first, clicks the row afterwards, and checks the captured
 * results once the click returns. The last test checks the names and menus gathered by the form
 * test, so it needs that test to have run for its devices.
 */
#include "kx_test.h"
#include "devicemgmt_fixture.h"
#include "users_fixture.h"
#include "web_page_checks.h"

#include "app/model_app_config.h"
#include "users/users_services.h"
#include "webconfig/kx_web_page.h"
#include "webconfig/web_config_install.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWebEngineView>

// Every page of the web configuration of each kind of device of the world, reached as a person does:
// the device's settings from its row in device management, then each entry of the page's menu. Each
// page reads as a form of words: no device key, mask number or comma list, nothing cut, every text
// readable on its ground.
namespace {
// The pages of a device the second-item road walks, split into this many rows.
constexpr int kSecondItemParts = 3;
// Values of the menu's data-page attribute for which the form test saves a picture, on the Lobby
// NVR only. An id that the menu does not show simply gives no picture.
const QStringList kPictured{"maintain", "imgctrl",  "output", "cover", "voice",
                            "io",       "abnormal", "line",   "zone",  "human"};
}  // namespace

// Qt Test runs the slots in the order they are declared, and the members carry results from one to
// the next. The face test expects the AI recorder's starting values; the second-item test before
// it saves only on the Lobby NVR and the Shop DVR, so those values are still in place.
class TstWebPagesRoad : public QObject {
    Q_OBJECT
    QObject m_services;
    // Owns the device model. The DeviceIteminfo pointers the tests take from deviceAt() are
    // borrowed from it and are not to be deleted or used after the reset in cleanupTestCase.
    std::unique_ptr<devtest::Devices> m_devices;
    // Devices whose page named itself as expected. A page of another device goes to that test's
    // problems instead, so its name is absent here and everyKindWasOpened fails as well.
    QStringList m_opened;
    // Visible menu entries by the device's name in the table. A device whose page did not log in
    // has no entry, and value() then gives an empty list, which fails the checks for entries that
    // must be present.
    QMap<QString, QStringList> m_menus;
    // What each third of a device's pages changed in the second-item road, by device and third.
    QMap<QString, QMap<int, int>> m_secondItemChanges;

private slots:
    // The order counts: the software web engine is chosen before a page exists, the world is
    // loaded before its service starts, and the extra rows are in the database before the fixture
    // loads its devices. The web configuration is installed last, when the logins are done.
    void initTestCase()
    {
        kxtest::useSoftwareWebEngine();
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        usersservices::startWorldWebService(&m_services);
        m_devices.reset(new devtest::Devices);
        // The other makers' devices are stored with their kind, as the add dialog stores them.
        QVERIFY(sqltest::execOnOwnConnection(
            m_devices->db.path,
            {QStringLiteral("INSERT INTO TDevice (Name, Address, Port, EquipmentType, FactoryType, User)"
                            " VALUES ('Hikvision DVR', '192.168.1.64', 8000, 'HYDVR', 1, 'admin')"),
             QStringLiteral("INSERT INTO TDevice (Name, Address, Port, EquipmentType, FactoryType, User)"
                            " VALUES ('Dahua NVR', '192.168.1.108', 37777, 'NVR', 2, 'admin')"),
             // The camera reached only through the remote service, by its P2P identifier.
             QStringLiteral("INSERT INTO TDevice (Name, Port, EquipmentType, LoginType, P2PID, User)"
                            " VALUES ('Warehouse camera', 9000, 'IPC', 2, 'KX8REMOTE0003', 'admin')")}));
        QVERIFY(m_devices->load({"'Lobby NVR', '192.168.1.64', 9000, 0, 'NVR', 'KX', ''",
                                 "'AI NVR', '192.168.1.80', 9000, 0, 'NVR', 'KX', ''",
                                 "'Shop DVR', '192.168.1.70', 9000, 0, 'DVR', 'KX', ''",
                                 "'Gate camera', '192.168.1.65', 9000, 0, 'IPC', 'KX', ''",
                                 "'Hall fisheye', '192.168.1.66', 9000, 0, 'IPC', 'KX', ''"}));
        // Logs in the rows one after another, waiting up to 30 seconds for each while events are
        // handled. The result is read from loginState, not from the call. The first row that does
        // not succeed ends the set-up with its name, and Qt Test then runs none of the test
        // functions.
        for (int row = 0; row < m_devices->model->rowCount(); ++row) {
            DeviceIteminfo *item = m_devices->model->deviceAt(row);
            item->User = QStringLiteral("admin");
            item->Password = item->FactoryType == DeviceKind::Own ? QStringLiteral("admin123")
                                                                  : QStringLiteral("admin12345");
            item->login(true);
            QVERIFY2(QTest::qWaitFor([&] { return item->loginState == DeviceIteminfo::Success; }, 30000),
                     qPrintable(item->Name));
        }
        kxwebconfig::install(Model_ServiceLocator::service<DeviceRoster>(), Model_AppConfig::instance(),
                             *Model_MsgHelper::instance());
    }

    // Destroys the model once the last test is over. The services' parent object stays alive until
    // the test object itself goes, so the devices go before the services.
    void cleanupTestCase() { m_devices.reset(); }

    // One device of each kind of our own make, found by its name in the device table.
    void everyPageReadsAsAForm_data()
    {
        // The one column serves as the text looked up in the table, the base of the expected
        // DeviceName and the key of m_menus. everyKindWasOpened lists the same six names, so a row
        // added or removed here has to be changed there too.
        QTest::addColumn<QString>("device");
        for (const char *name :
             {"Lobby NVR", "AI NVR", "Shop DVR", "Gate camera", "Hall fisheye", "Warehouse camera"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Findings are collected in lists and asserted at the end. A QVERIFY inside the page callback
    // would return from the callback alone, before the Escape that closes the dialog.
    void everyPageReadsAsAForm()
    {
        QFETCH(QString, device);
        widget_device_table table(devtest::context());
        table.resize(1000, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QStringList problems;
        QStringList visited;
        bool loggedIn = false;
        userstest::whenModal<kxWebPage>(
            [&](kxWebPage *page) {
                QWebEngineView *view = page->view();
                // Two stages: the page is loaded, then its script reports the login. Testing
                // window.KXApp first keeps the expression valid while the script object does not
                // exist yet, and a page that does not load skips the second wait.
                loggedIn = QTest::qWaitFor([&] { return page->isPageLoaded(); }, 60000) &&
                           webchecks::waitJs(view, QStringLiteral("window.KXApp && KXApp.loggedIn === true"));
                if (loggedIn) {
                    // Taken before the resize, so that the wait below can tell when the page has
                    // the new width. If the window already has it, the width does not change, the
                    // wait runs its full three seconds and its result is ignored on purpose.
                    const int before = webchecks::runJs(view, QStringLiteral("window.innerWidth")).toInt();
                    page->window()->resize(1280, 860);
                    // The page takes the new size (a window already at that size keeps its own).
                    (void)QTest::qWaitFor(
                        [&] {
                            return webchecks::runJs(view, QStringLiteral("window.innerWidth")).toInt() !=
                                   before;
                        },
                        3000);
                    // The page is the device of the row: it names itself as the world does.
                    const QString named =
                        webchecks::runJs(view, QStringLiteral("KX.device.DeviceName")).toString();
                    // Only the devices whose own name differs from their name in the table. The
                    // lookup falls back to the table name: Lobby NVR must call itself Lobby NVR,
                    // while AI NVR must call itself Reception AI NVR.
                    const QMap<QString, QString> kOwnNames{{"AI NVR", "Reception AI NVR"},
                                                           {"Warehouse camera", "Warehouse remote camera"}};
                    if (named == kOwnNames.value(device, device))
                        m_opened << device;
                    else
                        problems << QStringLiteral("%1: the page is of %2").arg(device, named);
                    // An element that is not displayed has no offsetParent, so hidden menu entries
                    // are left out and only what a person could click is walked. The first map
                    // merely turns the node list into an array, which can then be filtered.
                    const QStringList pages =
                        webchecks::runJs(
                            view, QStringLiteral("Array.prototype.map.call("
                                                 "document.querySelectorAll('#nav a[data-page]'),"
                                                 " function (a) { return a; }).filter(function (a) {"
                                                 " return a.offsetParent !== null; }).map("
                                                 " function (a) { return a.getAttribute('data-page'); })"))
                            .toStringList();
                    m_menus[device] = pages;
                    // Pages are visited in the order of the menu within one dialog, so each page
                    // is drawn over the one before it.
                    for (const QString &id : pages) {
                        // As a person: the menu entry is clicked and the page is read once it is drawn.
                        webchecks::runJs(
                            view,
                            QStringLiteral("document.querySelector('#nav a[data-page=\"%1\"]').click(); true")
                                .arg(id));
                        // The id must match, or the page still standing from the previous click
                        // would pass as drawn. A page that ends in an error counts as drawn too:
                        // its message is then reported below as the reason, instead of a bare
                        // timeout.
                        const bool drawn = webchecks::waitJs(
                            view,
                            QStringLiteral("KXApp.current && KXApp.current.id === '%1' &&"
                                           " document.getElementById('pageMsg').textContent !== '%2' &&"
                                           " (document.getElementById('pageBody').children.length > 0 ||"
                                           " document.getElementById('pageMsg').className === 'error')")
                                .arg(id, QStringLiteral("Loading...")));
                        // Counted before the check for being drawn, so the minimum further down
                        // measures how many entries the menu offered and not how many pages
                        // succeeded.
                        visited << id;
                        // An undrawn page gives one problem and is left at once; reading its texts
                        // would only report leftovers of another page.
                        if (!drawn) {
                            problems << QStringLiteral("%1 %2: not drawn").arg(device, id);
                            continue;
                        }
                        // The condition above speaks of the document's elements, not of what is
                        // painted. A short turn of the event loop lets the view catch up before
                        // its texts and contrast are examined.
                        QTest::qWait(100);
                        const QString failed =
                            webchecks::runJs(view,
                                             QStringLiteral("document.getElementById('pageMsg').className ==="
                                                            " 'error' ? document.getElementById('pageMsg')"
                                                            ".textContent : ''"))
                                .toString();
                        // An empty text means that the page shows no error. With an error the
                        // other checks still run, since the message itself must be readable as
                        // well.
                        if (!failed.isEmpty())
                            problems << QStringLiteral("%1 %2: %3").arg(device, id, failed);
                        for (const QString &raw : webchecks::rawTexts(view))
                            problems << QStringLiteral("%1 %2: %3").arg(device, id, raw);
                        for (const QString &cut : webchecks::cutTexts(view))
                            problems << QStringLiteral("%1 %2: cut %3").arg(device, id, cut);
                        for (const readability::Fault &f : webchecks::contrastFaults(page, view, id))
                            problems << QStringLiteral("%1 %2: \"%3\" %4").arg(device, id, f.text, f.problem);
                        // Pictures of the recorder's settings pages.
                        if (device == QLatin1String("Lobby NVR") && kPictured.contains(id))
                            userstest::saveShot(page, QStringLiteral("web-config-%1.png").arg(id));
                        // A device name longer than the fields' usual width, as the DDNS host name.
                        if (device == QLatin1String("Warehouse camera") && id == QLatin1String("dns"))
                            userstest::saveShot(page, QStringLiteral("web-config-dns-long-name.png"));
                    }
                }
                // Sent whether or not the login succeeded. The click that opened the dialog does
                // not return until it is closed, so leaving it open would hang the test.
                QTest::keyClick(page->window(), Qt::Key_Escape);
            },
            600000);
        // The table may list the devices in another order than the fixture's model.
        const int shownRow = devicetable::rowShowing(devicetable::tableView(&table), device);
        // Checked before the click, since a device that the table does not show has no row to
        // click.
        QVERIFY2(shownRow >= 0, qPrintable(device));
        // Button 1 of the row is the settings button. The callback registered above runs during
        // this call, so the lists it fills are complete only from here on.
        devtest::clickRowButton(table, shownRow, 1);
        // Asserted first, so that a failed login is reported as such and not as a menu with too
        // few pages.
        QVERIFY2(loggedIn, "the device's settings did not open logged in");
        // Guards against an empty success: with a short or empty menu there would be few pages to
        // find problems on, and the check of the problems could pass without having looked at
        // much.
        QVERIFY2(visited.size() >= 20, qPrintable(visited.join(' ')));
        // Each entry starts with the device and nearly always the page, so this drops a text found
        // several times on one page but keeps the same text found on two pages.
        problems.removeDuplicates();
        // The log receives the whole list, while the failure message below carries the total and
        // only the first twelve.
        for (const QString &p : qAsConst(problems))
            qWarning().noquote() << p;
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, first: %2")
                                                    .arg(problems.size())
                                                    .arg(problems.mid(0, 12).join('\n'))));
    }

    // Every page with a selector of channels, disks, users, inputs or events, on the devices that list
    // more than one: the first switch of the second item flipped and saved is what the device holds
    // for that item afterwards, and the first item keeps its own.
    void secondItemKeepsWhatIsSaved_data()
    {
        // One device under two names: the first finds its row and its item, the second finds it in
        // the simulated world. They have to be kept in step, as Lobby NVR with nvr-lobby.
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("worldId");
        // Each row walks one third of the device's pages (by their place in its menu), so that no row
        // runs near a test function's time limit on a busy machine.
        QTest::addColumn<int>("part");
        // Two devices in three parts make six rows. The parts run in rising order, which the sum
        // over a device's parts relies on.
        for (int part = 0; part < kSecondItemParts; ++part) {
            // The row's name counts from one for the reader, the column from zero: the row called
            // part 1 carries 0 and starts at the first page.
            QTest::addRow("Lobby NVR, part %d", part + 1)
                << QStringLiteral("Lobby NVR") << QStringLiteral("nvr-lobby") << part;
            QTest::addRow("Shop DVR, part %d", part + 1)
                << QStringLiteral("Shop DVR") << QStringLiteral("dvr-shop") << part;
        }
    }

    // Works in two steps: with the dialog open it changes and saves one setting of the second item
    // on each suitable page and notes what it did; with the dialog closed it reads those pages'
    // settings from the device and compares both items with the notes.
    void secondItemKeepsWhatIsSaved()
    {
        QFETCH(QString, device);
        QFETCH(QString, worldId);
        QFETCH(int, part);
        // A recorder with a second disk lists its disks.
        QVERIFY(kxsim::WorldControl::instance().modifyDevice(worldId, [](kxsim::Device &d) { d.disks = 2; }));
        // Kept for reading the device after the dialog has closed. It is found by name in the
        // fixture's model, because the table may order its rows differently.
        DeviceIteminfo *item = nullptr;
        for (int row = 0; row < m_devices->model->rowCount(); ++row)
            if (m_devices->model->deviceAt(row)->Name == device)
                item = m_devices->model->deviceAt(row);
        QVERIFY(item);
        widget_device_table table(devtest::context());
        table.resize(1000, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // One saved change: where it was made, what the second item should now hold, what the
        // first item should still hold, and what the page answered. Switches are noted as 0 or 1,
        // choices as the number of the chosen option.
        struct Change {
            QString page;
            int code = 0;
            // Path of the setting inside one item, its keys joined by dots: a.b is the member b of
            // the member a. Both the page script and valueAt split it in this way.
            QString path;
            bool isSwitch = false;
            int value = 0;
            int firstValue = 0;
            // The text the page showed after the save. It goes into the comparison as it is, so a
            // refused save appears there in the page's own words.
            QString saved;
        };
        QList<Change> changes;
        QStringList problems;
        userstest::whenModal<kxWebPage>(
            [&](kxWebPage *page) {
                QWebEngineView *view = page->view();
                // The only failure noted from inside the dialog. Escape comes before the return,
                // because the click outside is waiting for the dialog to close.
                if (!QTest::qWaitFor([&] { return page->isPageLoaded(); }, 60000) ||
                    !webchecks::waitJs(view, QStringLiteral("window.KXApp && KXApp.loggedIn === true"))) {
                    problems << QStringLiteral("not logged in");
                    QTest::keyClick(page->window(), Qt::Key_Escape);
                    return;
                }
                // The device's parameter pages its menu shows, with their codes.
                const QStringList pages =
                    webchecks::runJs(
                        view, QStringLiteral("[].concat.apply([], KXApp.sections.map(function (s) {"
                                             " return s.pages; })).filter(function (p) {"
                                             " var a = document.querySelector('#nav a[data-page=\"' + p.id +"
                                             " '\"]'); return p.code && a && a.offsetParent !== null; }).map("
                                             " function (p) { return p.id + ':' + p.code; })"))
                        .toStringList();
                // Steps by the number of parts from the part's own offset: with eight pages, part
                // 1 takes the indexes 1, 4 and 7. The three parts together cover each page once,
                // provided the menu lists the same pages in each run.
                for (int index = part; index < pages.size(); index += kSecondItemParts) {
                    const QString &entry = pages.at(index);
                    const QString id = entry.section(QLatin1Char(':'), 0, 0);
                    webchecks::runJs(
                        view,
                        QStringLiteral("document.querySelector('#nav a[data-page=\"%1\"]').click(); true")
                            .arg(id));
                    // The page once drawn: a page with a selector of items shows it with its form of the
                    // first item. Pages of another kind (a schedule, a tool) have no form to change.
                    const bool drawn = webchecks::waitJs(
                        view,
                        QStringLiteral("KXApp.current && KXApp.current.id === '%1' &&"
                                       " document.getElementById('pageMsg').textContent !== '%2' &&"
                                       " (document.getElementById('pageBody').children.length > 0 ||"
                                       " document.getElementById('pageMsg').className === 'error')")
                            .arg(id, QStringLiteral("Loading...")),
                        15000);
                    // Pages without a form, or with fewer than two items to choose from, are
                    // passed over without a problem. The minimum of changed pages after the last
                    // part keeps that from hiding a menu where nothing could be tested.
                    if (!drawn || !webchecks::runJs(
                                       view, QStringLiteral("(function(){var s ="
                                                            " document.getElementById('channelSelect');"
                                                            " return !!s && s.options.length > 1 &&"
                                                            " !!document.getElementById('paramForm');})()"))
                                       .toBool())
                        continue;
                    // Appended to the list only after the save, so a page left early through one
                    // of the continues below leaves no half-filled record to be compared.
                    Change change;
                    change.page = id;
                    change.code = entry.section(QLatin1Char(':'), 1, 1).toInt();
                    // The selector counts from zero, so 1 is the second item, the same index that
                    // is read from the device later. Setting a value by script raises no change
                    // event, so it is sent by hand to make the page react.
                    webchecks::runJs(
                        view, QStringLiteral("(function(){var s = document.getElementById("
                                             "'channelSelect'); s.value = '1';"
                                             " s.dispatchEvent(new Event('change')); return true;})()"));
                    if (!webchecks::waitJs(
                            view,
                            QStringLiteral("document.getElementById('channelSelect').value"
                                           " === '1' && !!document.getElementById('paramForm')"),
                            10000))
                        continue;
                    // The first switch of the form of the second item, flipped; without one, the first
                    // choice of more than one option set to the next option.
                    const QVariantList changed =
                        webchecks::runJs(
                            view, QStringLiteral(
                                      "(function(){var f = '#paramForm [data-path]:not([disabled])';"
                                      " var b = document.querySelector(f.replace('[data-path]',"
                                      " 'input[type=checkbox][data-path]'));"
                                      " if (b) { b.click(); return [b.getAttribute('data-path'), true,"
                                      " b.checked ? 1 : 0]; }"
                                      " var s = Array.prototype.filter.call(document.querySelectorAll("
                                      " f.replace('[data-path]', 'select[data-path]')), function (e) {"
                                      " return e.options.length > 1 && !isNaN(Number(e.value)); })[0];"
                                      " if (!s) return [];"
                                      " s.selectedIndex = (s.selectedIndex + 1) % s.options.length;"
                                      " s.dispatchEvent(new Event('change'));"
                                      " return [s.getAttribute('data-path'), false, Number(s.value)];})()"))
                            .toList();
                    // The script answers with path, kind and new value, or with an empty list when
                    // the form has neither a usable switch nor a usable choice. Nothing was
                    // changed then, so there is nothing to save. A choice wraps at its end: from
                    // the last of three options, (2 + 1) % 3 leads back to the first.
                    if (changed.size() != 3)
                        continue;
                    change.path = changed.at(0).toString();
                    change.isSwitch = changed.at(1).toBool();
                    change.value = changed.at(2).toInt();
                    // What the first item held, as the page read it; a setting the device keeps once
                    // for all items is what the first one holds too.
                    change.firstValue =
                        webchecks::runJs(view,
                                         QStringLiteral("(function(){var v = KXApp.answer[0];"
                                                        " '%1'.split('.').forEach(function (k) {"
                                                        " v = v === undefined || v === null ? v : v[k]; });"
                                                        " return typeof v === 'boolean' ? (v ? 1 : 0) :"
                                                        " (%2 ? (Number(v) ? 1 : 0) : Number(v));})()")
                                             .arg(change.path, change.isSwitch ? "true" : "false"))
                            .toInt();
                    // For a path the page lists as shared, a save through the second item is a
                    // save for the first as well: a switch turned from 0 to 1 must read 1 on both.
                    if (webchecks::runJs(view,
                                         QStringLiteral("(KXForms.page('%1').shared || []).indexOf('%2')"
                                                        " >= 0")
                                             .arg(id, change.path))
                            .toBool())
                        change.firstValue = change.value;
                    webchecks::runJs(view,
                                     QStringLiteral("document.getElementById('btnSave').click(); true"));
                    (void)webchecks::waitJs(view,
                                            QStringLiteral("['Saving...', ''].indexOf("
                                                           "document.getElementById('saveMsg').textContent)"
                                                           " < 0"),
                                            20000);
                    // Read even if the wait ran out. An empty or unfinished message then stands in
                    // the place of the expected one and fails the comparison, so the ignored
                    // result of the wait is not lost.
                    change.saved = webchecks::runJs(
                                       view, QStringLiteral("document.getElementById('saveMsg').textContent"))
                                       .toString();
                    changes << change;
                }
                QTest::keyClick(page->window(), Qt::Key_Escape);
            },
            600000);
        devtest::clickRowButton(table, devicetable::rowShowing(devicetable::tableView(&table), device), 1);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        // The device's thirds together change at least five pages (a third alone may hold none).
        m_secondItemChanges[device].insert(part, changes.size());
        // Summed only in the last part and only if all three have left a count, so running a
        // single row by itself does not fail here. Counts of 3, 0 and 2 give 5 and pass.
        if (part == kSecondItemParts - 1 && m_secondItemChanges[device].size() == kSecondItemParts) {
            int all = 0;
            for (int count : qAsConst(m_secondItemChanges[device]))
                all += count;
            QVERIFY2(all >= 5, qPrintable(QString::number(all)));
        }
        // Follows the path through one item's object. The value is a copy, so it can be replaced
        // at each step; a key that is not there ends as 0.
        const auto valueAt = [](QJsonValue v, const Change &change) {
            for (const QString &key : change.path.split(QLatin1Char('.')))
                v = v.toObject().value(key);
            if (v.isBool())
                return int(v.toBool());
            // A switch that the device keeps as a number is on for anything but zero, so 4 reads
            // as 1 and matches what the page's tick was noted as. A choice is compared by its
            // exact number.
            return change.isSwitch ? int(v.toInt() != 0) : v.toInt();
        };
        // Asks the device after the dialog has closed, so the comparison is with what the device
        // holds and not with what the page remembers.
        webchecks::PageReader reader;
        QStringList kept;
        QStringList wanted;
        for (const Change &change : qAsConst(changes)) {
            const QJsonArray held = reader.read(item, change.code).toArray();
            // Built in the same shape as the line from the device below: page, path, message,
            // second item's value, first item's value. A switch turned on for the second item
            // alone ends in 1 0.
            wanted << QStringLiteral("%1 %2: Saved. %3 %4")
                          .arg(change.page, change.path)
                          .arg(change.value)
                          .arg(change.firstValue);
            // An answer that is no array, or has only one item, gives -1 for both values instead
            // of reading past its end.
            kept << QStringLiteral("%1 %2: %3 %4 %5")
                        .arg(change.page, change.path, change.saved)
                        .arg(held.size() > 1 ? valueAt(held.at(1), change) : -1)
                        .arg(held.size() > 1 ? valueAt(held.at(0), change) : -1);
        }
        // A part that found no page to change compares two empty lists and passes; the sum above
        // covers that case.
        QCOMPARE(kept, wanted);
    }

    // Face detection of the AI recorder and the zero-channel stream of the recorder, each reached from the
    // device's row and its entry of the menu: the page shows what the device holds, as words and ticks,
    // and what the person changes and saves is what the device keeps afterwards.
    void faceDetectionAndZeroChannelKeepWhatIsSaved()
    {
        // Gives a field as a person sees it: a tick as a word, a selection by the text of its
        // option, otherwise the typed value. The panes therefore read 8 panes here, while the
        // device is asked for a number. A field that is not there gives a marker text, which fails
        // the comparison.
        auto field = [](QWebEngineView *view, const QString &id) {
            return webchecks::runJs(view, QStringLiteral("(function(){var e=document.getElementById('%1');"
                                                         " if(!e) return '<none>'; if(e.type==='checkbox')"
                                                         " return e.checked ? 'ticked' : 'clear';"
                                                         " return e.tagName==='SELECT' ?"
                                                         " e.options[e.selectedIndex].text : e.value;})()")
                                              .arg(id))
                .toString();
        };
        // Finds the caption by the id of its field, through either for or data-for, so that each
        // value is checked together with the words beside it.
        auto label = [](QWebEngineView *view, const QString &id) {
            return webchecks::runJs(view,
                                    QStringLiteral("(function(){var e=document.querySelector("
                                                   "'[for=\"%1\"] span.name, [data-for=\"%1\"] span.name');"
                                                   " return e ? e.textContent : '<none>';})()")
                                        .arg(id))
                .toString();
        };
        // Needs the field to be on the page and a value without single quotes, as it is put into
        // the script unchanged. For a selection, pass the option's value and not its text. The
        // change event is sent by hand because assigning a value raises none.
        auto set = [](QWebEngineView *view, const QString &id, const QString &value) {
            webchecks::runJs(view,
                             QStringLiteral("(function(){var e=document.getElementById('%1'); e.value='%2';"
                                            " e.dispatchEvent(new Event('change')); return true;})()")
                                 .arg(id, value));
        };
        // The ready argument is script text joined on with a logical and, so an alternative in it
        // needs its own brackets. The check of the id keeps the page shown before from being taken
        // for the new one.
        auto open = [](QWebEngineView *view, const QString &id, const QString &ready) {
            webchecks::runJs(
                view,
                QStringLiteral("document.querySelector('#nav a[data-page=\"%1\"]').click(); true").arg(id));
            return webchecks::waitJs(
                view, QStringLiteral("KXApp.current && KXApp.current.id === '%1' && %2").arg(id, ready));
        };
        // True only for the exact success message. Any other answer lets the wait run out and
        // gives false.
        auto save = [](QWebEngineView *view) {
            webchecks::runJs(view, QStringLiteral("document.getElementById('btnSave').click(); true"));
            return webchecks::waitJs(
                view, QStringLiteral("document.getElementById('saveMsg').textContent === 'Saved.'"));
        };
        widget_device_table table(devtest::context());
        table.resize(1000, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // A device's row in the table, and its item.
        const auto rowOf = [&table](const QString &name) {
            return devicetable::rowShowing(devicetable::tableView(&table), name);
        };
        // Gives null for a name the model does not hold; both names used below are checked right
        // after, before any dialog opens.
        const auto itemOf = [this](const QString &name) -> DeviceIteminfo * {
            for (int row = 0; row < m_devices->model->rowCount(); ++row)
                if (m_devices->model->deviceAt(row)->Name == name)
                    return m_devices->model->deviceAt(row);
            return nullptr;
        };
        QVERIFY(rowOf("AI NVR") >= 0 && rowOf("Lobby NVR") >= 0);
        QVERIFY(itemOf("AI NVR") && itemOf("Lobby NVR"));

        // The AI recorder: its second channel sees faces.
        QStringList seen;
        QStringList problems;
        // Stays false unless the whole chain of waits in the callback succeeds and the save is
        // confirmed, so a step that was skipped cannot pass for a success.
        bool saved = false;
        userstest::whenModal<kxWebPage>(
            [&](kxWebPage *page) {
                QWebEngineView *view = page->view();
                // Each wait runs only if the one before it succeeded. If one fails, little or
                // nothing is noted and the comparison after the click fails, but Escape is still
                // sent.
                if (QTest::qWaitFor([&] { return page->isPageLoaded(); }, 60000) &&
                    webchecks::waitJs(view, QStringLiteral("window.KXApp && KXApp.loggedIn === true")) &&
                    open(view, "face", "!!document.getElementById('f_MinPixel')")) {
                    page->window()->resize(1280, 860);
                    seen << webchecks::runJs(view, QStringLiteral("KX.device.DeviceName")).toString();
                    set(view, "channelSelect", "1");
                    if (webchecks::waitJs(view,
                                          "document.getElementById('channelSelect').value === '1' &&"
                                          " !!document.getElementById('f_MinPixel')")) {
                        // The order matters: the expected list after the click has the device's
                        // name first and then these fields in the same sequence.
                        for (const char *id :
                             {"f_ChnSwitch", "f_RuleSwitch", "f_Sensitive", "f_SnapInterval", "f_SnapNum",
                              "f_MinPixel", "f_FaceEnhance", "f_RecordDelayTime"})
                            seen << label(view, id) + ": " + field(view, id);
                        // Examined before anything is changed, so the texts are those of the
                        // settings as the device delivered them.
                        problems << webchecks::rawTexts(view) << webchecks::cutTexts(view);
                        userstest::saveShot(page, QStringLiteral("web-config-face.png"));
                        set(view, "f_Sensitive", "70");
                        set(view, "f_MinPixel", "60");
                        // The field was ticked, as the expected list states, so one click clears
                        // it and the device must then hold 0.
                        webchecks::runJs(view, "document.getElementById('f_FaceEnhance').click(); true");
                        saved = save(view);
                    }
                }
                QTest::keyClick(page->window(), Qt::Key_Escape);
            },
            600000);
        devtest::clickRowButton(table, rowOf("AI NVR"), 1);
        QCOMPARE(seen,
                 (QStringList{"Reception AI NVR", "Analysis on for this channel: ticked", "Rule on: ticked",
                              "Sensitivity: 50", "Snapshot every: 2", "Snapshots of each face: 1",
                              "Smallest face: 40", "Enhance the faces: ticked", "Keep recording for: 30"}));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QVERIFY(saved);
        webchecks::PageReader reader;
        // Read from the device, one object for each of the four channels. Index 1 is the second
        // channel, the one chosen in the page's selector.
        const QJsonArray faces = reader.read(itemOf("AI NVR"), 706).toArray();
        QCOMPARE(faces.size(), 4);
        QCOMPARE(faces.at(1).toObject().value("Sensitive").toInt(), 70);
        QCOMPARE(faces.at(1).toObject().value("MinPixel").toInt(), 60);
        QCOMPARE(faces.at(1).toObject().value("FaceEnhance").toInt(), 0);
        // Not touched in the page: it must still be 2, which shows that saving three fields leaves
        // the rest of the same channel alone.
        QCOMPARE(faces.at(1).toObject().value("SnapInterval").toInt(), 2);
        // The other channels keep theirs.
        QCOMPARE(faces.at(0).toObject().value("Sensitive").toInt(), 50);
        QCOMPARE(faces.at(0).toObject().value("MinPixel").toInt(), 40);

        // The recorder's zero-channel stream: its eight channels in one picture of eight panes.
        seen.clear();
        // Reset together with the list, or the result of the face page's save would stand for this
        // one.
        saved = false;
        QString ticked;
        userstest::whenModal<kxWebPage>(
            [&](kxWebPage *page) {
                QWebEngineView *view = page->view();
                if (QTest::qWaitFor([&] { return page->isPageLoaded(); }, 60000) &&
                    webchecks::waitJs(view, QStringLiteral("window.KXApp && KXApp.loggedIn === true")) &&
                    open(view, "zeroChannel", "!!document.getElementById('f_ChnList')")) {
                    page->window()->resize(1280, 860);
                    seen << webchecks::runJs(view, QStringLiteral("KX.device.DeviceName")).toString();
                    for (const char *id : {"f_zeroChnSwitch", "f_ChnName", "f_resolution", "f_fps",
                                           "f_bitrate", "f_SplitMode", "f_DwellTime"})
                        seen << label(view, id) + ": " + field(view, id);
                    // Kept as a text because it is run twice, before and after one channel is
                    // cleared. It joins the captions of the ticked boxes, so eight ticked channels
                    // read 1 2 3 4 5 6 7 8.
                    const QString ticks = QStringLiteral(
                        "Array.prototype.filter.call(document.querySelectorAll('#f_ChnList input'),"
                        " function (b) { return b.checked; }).map(function (b) {"
                        " return b.nextSibling.textContent; }).join(' ')");
                    seen << label(view, "f_ChnList") + ": " + webchecks::runJs(view, ticks).toString();
                    problems << webchecks::rawTexts(view) << webchecks::cutTexts(view);
                    userstest::saveShot(page, QStringLiteral("web-config-zero-channel.png"));
                    set(view, "f_ChnName", "Lobby overview");
                    set(view, "f_SplitMode", "3");
                    // The boxes count from zero, so bit 7 is channel 8, and the ticked list must
                    // then end at 7.
                    webchecks::runJs(
                        view, "document.querySelector('#f_ChnList input[data-bit=\"7\"]').click(); true");
                    ticked = webchecks::runJs(view, ticks).toString();
                    saved = save(view);
                }
                QTest::keyClick(page->window(), Qt::Key_Escape);
            },
            600000);
        devtest::clickRowButton(table, rowOf("Lobby NVR"), 1);
        QCOMPARE(seen,
                 (QStringList{"Lobby NVR", "Zero-channel stream on: ticked", "Name shown: All channels",
                              "Resolution: 1280 x 720", "Frame rate: 25", "Bit rate: 1024 kbit/s",
                              "Panes: 8 panes", "Turn pages every: 5", "Channels shown: 1 2 3 4 5 6 7 8"}));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(ticked, QStringLiteral("1 2 3 4 5 6 7"));
        QVERIFY(saved);
        const QJsonObject zero = reader.read(itemOf("Lobby NVR"), 601).toObject();
        QCOMPARE(zero.value("ChnName").toString(), QStringLiteral("Lobby overview"));
        QCOMPARE(zero.value("SplitMode").toInt(), 3);
        // Left as it was in the page, so it shows that the save did not disturb the other
        // settings.
        QCOMPARE(zero.value("fps").toInt(), 25);
        const QJsonArray list = zero.value("ChnList").toArray();
        // The device keeps 256 entries however few channels it has, and entry n belongs to channel
        // n + 1. Entry 6 is channel 7, still shown, and entry 7 is channel 8, just cleared.
        QCOMPARE(list.size(), 256);
        QCOMPARE(list.at(0).toInt(), 1);
        QCOMPARE(list.at(6).toInt(), 1);
        QCOMPARE(list.at(7).toInt(), 0);
    }

    // The other makers' devices have no configuration pages in the client: their rows' settings
    // button is drawn inactive and a click on it opens nothing.
    void otherMakersOpenNoSettings_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("Hikvision") << QStringLiteral("Hikvision DVR");
        QTest::newRow("Dahua") << QStringLiteral("Dahua NVR");
    }

    // Checks both sides of the rule: what the delegate says of the button, and what a real click
    // does.
    void otherMakersOpenNoSettings()
    {
        QFETCH(QString, device);
        widget_device_table table(devtest::context());
        table.resize(1000, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QTableView *view = devicetable::tableView(&table);
        const int row = devicetable::rowShowing(view, device);
        QVERIFY2(row >= 0, qPrintable(device));
        const QModelIndex buttons = view->model()->index(row, KXEquipmentModel::ButtonsColumn);
        // The device must be online, otherwise the inactive button could be explained by a device
        // that is not logged in.
        QVERIFY(buttons.data(KXEquipmentModel::OnlineRole).toBool());
        // A view gives no delegate for a column that has none of its own; the delegate of the
        // whole view is tried then.
        auto *delegate = qobject_cast<KXEquipmentDelegate *>(view->itemDelegateForColumn(buttons.column()));
        if (!delegate)
            delegate = qobject_cast<KXEquipmentDelegate *>(view->itemDelegate());
        QVERIFY(delegate);
        QVERIFY(!delegate->isButtonActive(buttons, 1));
        // A page that opened anyway would hold the click until it is closed.
        bool opened = false;
        // Asks for any widget and not just the configuration page, so that a message box counts as
        // something opened too. Its Escape frees the click, and the test can fail instead of
        // hanging.
        userstest::whenModal<QWidget>(
            [&](QWidget *body) {
                opened = true;
                QTest::keyClick(body->window(), Qt::Key_Escape);
            },
            20000);
        devtest::clickRowButton(table, row, 1);
        QVERIFY(!opened);
        // Also catches a dialog that is still open without having held the click.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Every row opened its device: recorders, a DVR and cameras (one through the remote service). A camera's
    // menu has no IP channels, no monitor output and no zero-channel stream; a recorder's has them all.
    // Every device offers face detection.
    void everyKindWasOpened()
    {
        // A sorted copy, because the names were gathered in the order of the data rows. The exact
        // comparison fails on a missing name as well as on one that was noted twice.
        QStringList opened = m_opened;
        opened.sort();
        QCOMPARE(opened, (QStringList{"AI NVR", "Gate camera", "Hall fisheye", "Lobby NVR", "Shop DVR",
                                      "Warehouse camera"}));
        for (const QString &device : qAsConst(opened)) {
            // The kind is judged from the name in the table, and the fisheye needs its own word
            // because its name does not contain camera. Lobby NVR matches neither, so it must have
            // the three recorder pages.
            const bool camera =
                device.contains(QLatin1String("camera")) || device.contains(QLatin1String("fisheye"));
            QCOMPARE(m_menus.value(device).contains("ipchannels"), !camera);
            QCOMPARE(m_menus.value(device).contains("output"), !camera);
            QCOMPARE(m_menus.value(device).contains("zeroChannel"), !camera);
            QVERIFY(m_menus.value(device).contains("face"));
            QVERIFY(m_menus.value(device).contains("io"));
        }
    }
};
// The class is declared in a source file, so the moc output has to be included below for its
// signals and slots to be built.
KX_TEST(TstWebPagesRoad)
#include "tst_web_pages_road.moc"
