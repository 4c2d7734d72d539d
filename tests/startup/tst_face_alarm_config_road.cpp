#include "client_run.h"

#include "alarms/config/widget_alarm_config.h"
#include "face/widgets/kx_face_alarm_config_model.h"
#include "tree/kx_tree_model.h"

#include <QJsonArray>
#include <QTabWidget>
#include <QTableView>

void kx_shell_page_register_7();

namespace facealarmroad {

using namespace roadtest;

const QString kRecorder = QStringLiteral("Reception AI NVR");
const QString kWorldRecorder = QStringLiteral("nvr-ai");

// The last push subscription the world's recorder was sent, or an empty object.
QJsonObject subscriptionSent()
{
    QJsonObject sent;
    for (const kxsim::JournalEntry &entry :
         kxsim::WorldControl::instance().journal(QStringLiteral("json set"))) {
        if (entry.device == kWorldRecorder &&
            entry.detail.value("msgType").toString() == QLatin1String("setPushSubscribe"))
            sent = entry.detail.value("data").toObject();
    }
    return sent;
}

// The face alarm channel bytes of each group of a subscription, by group name.
QMap<QString, QJsonArray> faceFlags(const QJsonObject &subscription)
{
    QMap<QString, QJsonArray> flags;
    for (const QJsonValue &g : subscription.value("FaceAlarm").toObject().value("Group").toArray())
        flags.insert(g.toObject().value("Name").toString(), g.toObject().value("ChnFlags").toArray());
    return flags;
}

// Clicks a channel of the recorder in the page's tree.
bool pickChannel(Widget_AlarmConfig *page, qint64 number)
{
    DeviceIteminfo *device = deviceNamed(kRecorder);
    kxTreeModel *tree = kxTreeModel::instance();
    QList<kxChannelData *> channels;
    if (!device || !tree)
        return false;
    tree->findDeviceChannels(quint64(device->ID), channels, number);
    auto *proxy = qobject_cast<QAbstractProxyModel *>(page->treeView()->model());
    if (channels.isEmpty() || !proxy)
        return false;
    const QModelIndex row = proxy->mapFromSource(tree->indexOf(channels.first()));
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        page->treeView()->expand(up);
    page->treeView()->scrollTo(row);
    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                      page->treeView()->visualRect(row).center());
    return page->currentChannel() == channels.first();
}

// Clicks the switch of a group, as a person does.
bool clickGroupSwitch(Widget_AlarmConfig *page, const QString &group)
{
    QTableView *table = page->faceAlarmTable();
    QAbstractItemModel *model = table->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() != group)
            continue;
        const QRect cell = table->visualRect(model->index(r, kxFaceAlarmConfigmodel::SwitchColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          kxFaceAlarmDelegate::switchRect(cell).center());
        return true;
    }
    return false;
}

// The face alarms of an AI recorder set up through the client's own start-up: the recorder added on
// the device management page, its face tab on the alarm configuration page offers the recorder's
// face alarm groups; one group switched on for channel 1 and another for channel 2, saved once, and
// the recorder receives both in its push subscription.
class TstFaceAlarmConfigRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        kxsim::WorldControl::instance().clearJournal();
    }

    void cleanupTestCase()
    {
        const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(helpers);
    }

    void faceAlarmsForTwoChannels()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QStringList groupsShown;
        bool tabEnabled = false;
        bool secondChannelFresh = false;
        QMap<QString, QJsonArray> sent;
        RunGuard guard(kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            [&] {
                guard.step(QStringLiteral("adding the AI recorder"));
                userstest::click(window->homePage()->tile(6));
                auto *devices = findIn<widget_device_table>(window);
                QVERIFY(devices);
                addDevice(devices, kRecorder, false, QStringLiteral("192.168.1.80"));
                QVERIFY(QTest::qWaitFor([] { return deviceOnline(kRecorder); }, 60000));
                DeviceIteminfo *device = deviceNamed(kRecorder);
                QVERIFY(QTest::qWaitFor([&] { return device->SupportFaceOP; }, 30000));

                guard.step(QStringLiteral("the alarm configuration page"));
                userstest::click(window->homePage()->tile(7));
                auto *page = findIn<Widget_AlarmConfig>(window);
                QVERIFY(page);
                QVERIFY(QTest::qWaitFor(
                    [&] { return page->isVisible() && !device->pushSubscription.isEmpty(); }, 15000));
                QVERIFY(QTest::qWaitFor([&] { return pickChannel(page, 0); }, 15000));
                // The channel's linkage rows are stored after the channel itself: picked again until
                // the page can save.
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        if (!page->saveButton()->isEnabled())
                            pickChannel(page, 0);
                        return page->saveButton()->isEnabled();
                    },
                    15000));
                tabEnabled = page->tabs()->isTabEnabled(Widget_AlarmConfig::kFaceTab);
                page->tabs()->setCurrentIndex(Widget_AlarmConfig::kFaceTab);
                QAbstractItemModel *model = page->faceAlarmTable()->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    groupsShown << model->index(r, 0).data().toString();

                guard.step(QStringLiteral("Visitors on channel 1, Staff on channel 2"));
                QVERIFY(clickGroupSwitch(page, QStringLiteral("Visitors")));
                userstest::saveShot(window, QStringLiteral("alarm-face-config.png"));
                QVERIFY(pickChannel(page, 1));
                // The other channel shows its own bits; the edit of channel 1 is kept for Save.
                secondChannelFresh =
                    model->index(1, 1).data(kxFaceAlarmConfigmodel::SwitchRole).toInt() == 0 &&
                    model->index(2, 1).data(kxFaceAlarmConfigmodel::SwitchRole).toInt() == 1;
                QVERIFY(clickGroupSwitch(page, QStringLiteral("Staff")));
                userstest::click(page->saveButton());
                QVERIFY(QTest::qWaitFor([&] { return !page->waitingDialog(); }, 15000));
                (void)QTest::qWaitFor([] { return !faceFlags(subscriptionSent()).isEmpty(); }, 15000);
                sent = faceFlags(subscriptionSent());
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = [] {
            kx_shell_page_register_0();
            kx_shell_page_register_7();
            kxshell::registerPageFactory(6, createDeviceManagementPage);
        };
        QCOMPARE(kxstartup::runSession(session), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY(tabEnabled);
        QCOMPARE(groupsShown, (QStringList{"Staff", "Visitors", "Blocklist"}));
        QVERIFY(secondChannelFresh);
        QCOMPARE(sent.value("Visitors"), QJsonArray{1});
        QCOMPARE(sent.value("Staff"), QJsonArray{2});
        QCOMPARE(sent.value("Blocklist"), QJsonArray{15});
    }
};

}  // namespace facealarmroad

using facealarmroad::TstFaceAlarmConfigRoad;
KX_TEST(TstFaceAlarmConfigRoad)
#include "tst_face_alarm_config_road.moc"
