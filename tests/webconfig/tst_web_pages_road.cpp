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

#include <QWebEngineView>

// Every page of the web configuration of each kind of device of the world, reached as a person does:
// the device's settings from its row in device management, then each entry of the page's menu. Each
// page reads as a form of words: no device key, mask number or comma list, nothing cut, every text
// readable on its ground.
namespace {
const QStringList kPictured{"maintain", "imgctrl",  "output", "cover", "voice",
                            "io",       "abnormal", "line",   "zone",  "human"};
}  // namespace

class TstWebPagesRoad : public QObject {
    Q_OBJECT
    QObject m_services;
    std::unique_ptr<devtest::Devices> m_devices;
    QStringList m_opened;
    QMap<QString, QStringList> m_menus;

private slots:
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

    void cleanupTestCase() { m_devices.reset(); }

    // One device of each kind of our own make, found by its name in the device table.
    void everyPageReadsAsAForm_data()
    {
        QTest::addColumn<QString>("device");
        for (const char *name :
             {"Lobby NVR", "AI NVR", "Shop DVR", "Gate camera", "Hall fisheye", "Warehouse camera"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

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
                loggedIn = QTest::qWaitFor([&] { return page->isPageLoaded(); }, 60000) &&
                           webchecks::waitJs(view, QStringLiteral("window.KXApp && KXApp.loggedIn === true"));
                if (loggedIn) {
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
                    const QMap<QString, QString> kOwnNames{{"AI NVR", "Reception AI NVR"},
                                                           {"Warehouse camera", "Warehouse remote camera"}};
                    if (named == kOwnNames.value(device, device))
                        m_opened << device;
                    else
                        problems << QStringLiteral("%1: the page is of %2").arg(device, named);
                    const QStringList pages =
                        webchecks::runJs(
                            view, QStringLiteral("Array.prototype.map.call("
                                                 "document.querySelectorAll('#nav a[data-page]'),"
                                                 " function (a) { return a; }).filter(function (a) {"
                                                 " return a.offsetParent !== null; }).map("
                                                 " function (a) { return a.getAttribute('data-page'); })"))
                            .toStringList();
                    m_menus[device] = pages;
                    for (const QString &id : pages) {
                        // As a person: the menu entry is clicked and the page is read once it is drawn.
                        webchecks::runJs(
                            view,
                            QStringLiteral("document.querySelector('#nav a[data-page=\"%1\"]').click(); true")
                                .arg(id));
                        const bool drawn = webchecks::waitJs(
                            view,
                            QStringLiteral("KXApp.current && KXApp.current.id === '%1' &&"
                                           " document.getElementById('pageMsg').textContent !== '%2' &&"
                                           " (document.getElementById('pageBody').children.length > 0 ||"
                                           " document.getElementById('pageMsg').className === 'error')")
                                .arg(id, QStringLiteral("Loading...")));
                        visited << id;
                        if (!drawn) {
                            problems << QStringLiteral("%1 %2: not drawn").arg(device, id);
                            continue;
                        }
                        QTest::qWait(100);
                        const QString failed =
                            webchecks::runJs(view,
                                             QStringLiteral("document.getElementById('pageMsg').className ==="
                                                            " 'error' ? document.getElementById('pageMsg')"
                                                            ".textContent : ''"))
                                .toString();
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
                QTest::keyClick(page->window(), Qt::Key_Escape);
            },
            600000);
        // The table may list the devices in another order than the fixture's model.
        const int shownRow = devicetable::rowShowing(devicetable::tableView(&table), device);
        QVERIFY2(shownRow >= 0, qPrintable(device));
        devtest::clickRowButton(table, shownRow, 1);
        QVERIFY2(loggedIn, "the device's settings did not open logged in");
        QVERIFY2(visited.size() >= 20, qPrintable(visited.join(' ')));
        problems.removeDuplicates();
        for (const QString &p : qAsConst(problems))
            qWarning().noquote() << p;
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, first: %2")
                                                    .arg(problems.size())
                                                    .arg(problems.mid(0, 12).join('\n'))));
    }

    // The other makers' devices have no configuration pages in the client: their rows' settings
    // button is drawn inactive and a click on it opens nothing.
    void otherMakersOpenNoSettings_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("Hikvision") << QStringLiteral("Hikvision DVR");
        QTest::newRow("Dahua") << QStringLiteral("Dahua NVR");
    }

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
        QVERIFY(buttons.data(KXEquipmentModel::OnlineRole).toBool());
        auto *delegate = qobject_cast<KXEquipmentDelegate *>(view->itemDelegateForColumn(buttons.column()));
        if (!delegate)
            delegate = qobject_cast<KXEquipmentDelegate *>(view->itemDelegate());
        QVERIFY(delegate);
        QVERIFY(!delegate->isButtonActive(buttons, 1));
        // A page that opened anyway would hold the click until it is closed.
        bool opened = false;
        userstest::whenModal<QWidget>(
            [&](QWidget *body) {
                opened = true;
                QTest::keyClick(body->window(), Qt::Key_Escape);
            },
            20000);
        devtest::clickRowButton(table, row, 1);
        QVERIFY(!opened);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Every row opened its device: recorders, a DVR and cameras (one through the remote service). A camera's
    // menu has no IP channels and no monitor output; a recorder's has both.
    void everyKindWasOpened()
    {
        QStringList opened = m_opened;
        opened.sort();
        QCOMPARE(opened, (QStringList{"AI NVR", "Gate camera", "Hall fisheye", "Lobby NVR", "Shop DVR",
                                      "Warehouse camera"}));
        for (const QString &device : qAsConst(opened)) {
            const bool camera =
                device.contains(QLatin1String("camera")) || device.contains(QLatin1String("fisheye"));
            QCOMPARE(m_menus.value(device).contains("ipchannels"), !camera);
            QCOMPARE(m_menus.value(device).contains("output"), !camera);
            QVERIFY(m_menus.value(device).contains("io"));
        }
    }
};
KX_TEST(TstWebPagesRoad)
#include "tst_web_pages_road.moc"
