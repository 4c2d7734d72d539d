#include "device_dialog_widgets.h"
#include "devicemgmt_fixture.h"
#include "device_table_widgets.h"

#include "app/model_app_config.h"
#include "edition_guard.h"
#include "devicemgmt/device_editions.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/p2p_id_classifier.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "widgets/kxxp_combo_box.h"

#include <QTableView>

namespace editiontest {

QList<int> offeredProtocols(Widget_Device_Add &dialog)
{
    QList<int> kinds;
    for (int i = 0; i < devicedialog::find<KXXPComboBox>(&dialog, "m_pAgreementType")->count(); ++i)
        kinds << devicedialog::find<KXXPComboBox>(&dialog, "m_pAgreementType")->itemData(i).toInt();
    return kinds;
}

}  // namespace editiontest

using namespace editiontest;

// What the customer editions change on the device pages. The process-wide edition is set once per
// run, so this executable's run goes from the default edition to one that restricts the pages.
class TstDeviceEditions : public QObject {
    Q_OBJECT
    std::unique_ptr<kxtest::EditionGuard> m_edition;

private slots:
    void init() { m_edition.reset(new kxtest::EditionGuard); }
    void cleanup() { m_edition.reset(); }
    void initTestCase()
    {
        // The names the settings file is found by, before the first settings access.
        userstest::Database names;
    }

    void editionsChooseTheirBehaviour_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("vendors");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<int>("fallback");
        QTest::newRow("default edition") << "quorvane" << true << true << 2;
        QTest::newRow("unknown company") << "Someone" << true << true << 2;
        QTest::newRow("first vendor flag") << "Ulvenor" << false << true << 2;
        QTest::newRow("second vendor flag, no modify") << "Varnholt" << false << false << 2;
        QTest::newRow("first P2P fallback") << "Wexmoor" << true << true << 8;
        QTest::newRow("second P2P fallback") << "Yarden" << true << true << 4;
    }
    void editionsChooseTheirBehaviour()
    {
        QFETCH(QString, company);
        QFETCH(bool, vendors);
        QFETCH(bool, modify);
        QFETCH(int, fallback);
        Model_AppConfig config;
        config.applyBrand(company, QStringLiteral("1.0"), false, true);
        QCOMPARE(editionOffersVendorProtocols(config), vendors);
        QCOMPARE(editionAllowsDeviceModify(config), modify);
        QCOMPARE(editionP2pFallbackType(config), fallback);
    }

    // The pages read the process-wide edition: first the default one, then one without the vendor
    // protocols and the modify button.
    void pagesFollowTheProcessEdition()
    {
        devtest::Devices devices;
        QVERIFY(devices.load({"'a', '10.0.0.1', 1, 1, '', '', ''"}));
        {
            Widget_Device_Add dialog(devtest::context(), nullptr);
            QCOMPARE(offeredProtocols(dialog), (QList<int>{0, 1, 2, 3}));
            KXEquipmentDelegate delegate(Model_AppConfig::instance());
            QVERIFY(delegate.isButtonActive(devices.model->index(0, KXEquipmentModel::ButtonsColumn), 0));
            bool isAddress = true;
            int type = -1;
            int port = 9000;
            classifyP2pId(isAddress, type, port, QString(), QStringLiteral("KX8REMOTE0003"));
            QCOMPARE(type, 2);
        }
        Model_AppConfig::instance().applyBrand(QStringLiteral("Varnholt"), QStringLiteral("1.0"), false,
                                               true);
        Widget_Device_Add dialog(devtest::context(), nullptr);
        QCOMPARE(offeredProtocols(dialog), (QList<int>{0, 3}));
        // The page's rows: the modify button is neither active nor opens the dialog.
        widget_device_table page(devtest::context());
        page.resize(1000, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QModelIndex index = devices.model->index(0, KXEquipmentModel::ButtonsColumn);
        QVERIFY(!devicetable::delegate(&page)->isButtonActive(index, 0));
        QVERIFY(devicetable::delegate(&page)->isButtonActive(index, 2));
        bool opened = false;
        userstest::whenModal<Widget_Device_Add>(
            [&](Widget_Device_Add *shown) {
                opened = true;
                userstest::click(devicedialog::find<QPushButton>(shown, "m_pCancel"));
            },
            1000);
        QTableView *table = devicetable::tableView(&page);
        const QRect button = KXEquipmentDelegate::buttonRect(table->visualRect(index), 0,
                                                             KXEquipmentDelegate::buttonCount(index));
        // An active button would run the dialog inside the click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
        QVERIFY(!opened);
    }
};

KX_TEST(TstDeviceEditions)
#include "tst_device_editions.moc"
