/*
 * Drives the added-devices page as a user would, with a simulated device world behind it, and
 * checks each outcome in the page's model, the channel tree and the stored tables. Every test
 * starts from a freshly wired page and tree and usually adds a recorder through the add dialog
 * first. It then writes or exports an XML file, imports it through the page's button and compares
 * the returned report text with the rows found afterwards. File dialogs are answered by a global
 * hook and modal dialogs by handlers registered before the click that opens them, so both must be
 * in place before a button is pressed.
 */
#include "device_dialog_widgets.h"
#include "devicemgmt_fixture.h"
#include "device_table_widgets.h"
#include "wired_devices.h"

#include "devicemgmt/device_list_file.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "devicemgmt/widget_list_passphrase.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/widget_confirm_box.h"
#include "world_control.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace listimporttest {

// The hand-written import files reuse the name and address of this entry to produce a device that
// is already added or a name already in use. Changing either value here means changing those files
// and the expected reports too.
const devtest::Entry kRecorder{"Lobby NVR", false, "192.168.1.64", "9000", "admin", "admin123"};
const devtest::Entry kShop{"Shop DVR", false, "192.168.1.70", "9000", "admin", "admin123"};

// The hook outlives this call, which is why the path is captured by value. It answers file dialogs
// until it is set back to nullptr, so callers clear it right after their click.
void chooseFile(const QString &path)
{
    KXFileDialog::answerHook() = [path](QFileDialog *d) {
        d->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still runs the file dialog's own version.
        static_cast<QDialog *>(d)->accept();
    };
}

}  // namespace listimporttest

using namespace listimporttest;

// The device list export and import of the added-devices page, with the channel tree joined as the
// start-up joins it: export with a passphrase, delete every device, import the file, and the same
// devices log in again with their channels; broken and hostile files change nothing or add exactly
// their good entries.
class TstDeviceListImport : public QObject {
    Q_OBJECT

    std::unique_ptr<devtest::Devices> m_devices;
    std::unique_ptr<kxTreeModel> m_tree;
    std::unique_ptr<widget_device_table> m_page;
    // One directory serves all tests of the class and is removed with the object. File names may
    // repeat between tests, as site.xml does, because writing opens the file truncated.
    QTemporaryDir m_dir;

    KXEquipmentModel &model() { return *m_devices->model; }
    DeviceRoster &roster() { return *m_devices->roster; }
    int stored(const QString &sql) { return sqltest::committedValue(m_devices->db.path, sql).toInt(); }

    void add(const devtest::Entry &entry)
    {
        // The row count is taken before the dialog opens, so the wait below sees exactly one new
        // row however many devices are already listed.
        const int before = model().rowCount();
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            devtest::fill(dialog, entry);
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
        });
        userstest::click(devicetable::addButton(m_page.get()));
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == before + 1; }, 15000));
    }

    // Polls for up to 40 seconds until as many listed devices are logged in as there are names.
    // Devices outside the list are not counted: with two names and one of them logged in, the sum
    // is 1 of 2 and the wait goes on.
    bool allOnline(const QStringList &names)
    {
        return QTest::qWaitFor(
            [&] {
                int online = 0;
                // The conditional covers the whole && expression, so a device adds 1 only when it
                // is both named and logged in.
                for (DeviceIteminfo *item : roster().devices())
                    online += names.contains(item->Name) && item->loggedIn ? 1 : 0;
                return online == names.size();
            },
            40000);
    }

    // Imports through the page's button; the passphrase (when asked) is typed as given.
    QString importFile(const QString &path, const QStringList &passphrases = {})
    {
        // The spy exists before the click so that an import finishing during the click itself is
        // still recorded.
        QSignalSpy finished(m_page.get(), &widget_device_table::importFinished);
        if (!passphrases.isEmpty()) {
            userstest::whenModal<Widget_ListPassphrase>([&](Widget_ListPassphrase *dialog) {
                // All passphrases go into the same dialog, one after another. For {"site key",
                // "site key 7"} the first round must leave the dialog open with a reason, and the
                // second is typed over it and ends the handler.
                for (int i = 0; i < passphrases.size(); ++i) {
                    userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPassphrase"),
                                        passphrases.at(i));
                    // The picture is taken only when an earlier passphrase was refused, just
                    // before the last click, while the dialog is still open.
                    if (i + 1 == passphrases.size() && passphrases.size() > 1)
                        userstest::saveShot(dialog->window(), QStringLiteral("device-import.png"));
                    userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnOk"));
                    // Every passphrase but the last is wrong: the dialog stays with its reason.
                    if (i + 1 < passphrases.size()) {
                        QVERIFY(dialog->isVisible());
                        QCOMPARE(devicedialog::find<QLabel>(dialog, "m_pNote")->text(),
                                 dialog->lastRefusal());
                        QVERIFY(!dialog->lastRefusal().isEmpty());
                    }
                }
            });
        }
        chooseFile(path);
        userstest::click(devicetable::importButton(m_page.get()));
        KXFileDialog::answerHook() = nullptr;
        // wait() looks only for a further signal, so a signal that has already arrived must be
        // checked first or the call would sit out its 30 seconds. On a timeout the null string
        // makes the callers' contains() checks fail.
        if (finished.isEmpty() && !finished.wait(30000))
            return QString();
        return finished.first().first().toString();
    }

    // Returns a null path when the file can't be opened or is written short. The local QFile
    // closes on return, which flushes the data to disk before the import reads it.
    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The style sheet is set on the whole application once, before the first test, and
        // cleanupTestCase() clears it again.
        QFile qss(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }
    // Runs before every test and before every data row, so rows stored by one case are not counted
    // in the next. The world is loaded first because the devices are wired against it.
    void init()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        QVERIFY(startuptest::wireDevicesAndTree(m_devices, m_tree, m_page));
    }
    // Runs after a failed test as well, so a hook left behind by an early return can't answer a
    // dialog of the next test. The page goes first, while the model and tree it was wired with
    // still exist. The devices are then dropped before the tree; plain member destruction would do
    // these two the other way round.
    void cleanup()
    {
        KXFileDialog::answerHook() = nullptr;
        m_page.reset();
        m_devices.reset();
        m_tree.reset();
    }

    // The full round trip: two devices with 12 channels are exported, deleted and brought back
    // from the file, then the same file is imported a second time.
    void exportDeleteEverythingAndImportAgain()
    {
        add(kRecorder);
        add(kShop);
        QVERIFY(allOnline({"Lobby NVR", "Shop DVR"}));
        // The channels the devices report after their login are stored before the export.
        const int channelsBefore = 8 + 4;
        QVERIFY(QTest::qWaitFor(
            [&] { return stored("SELECT COUNT(*) FROM TGroupChannel") == channelsBefore; }, 30000));

        // Export under a name typed with another extension: the file is written as .xml.
        userstest::whenModal<Widget_ListPassphrase>([](Widget_ListPassphrase *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPassphrase"),
                                QStringLiteral("site key 7"));
            // The repeated passphrase lacks the final " 7", so the first click must leave the
            // dialog open; only the corrected repeat lets the export go on.
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pRepeat"),
                                QStringLiteral("site key"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnOk"));
            QVERIFY(dialog->isVisible());
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pRepeat"),
                                QStringLiteral("site key 7"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnOk"));
        });
        // The expected name drops everything after the first dot: site.list.txt becomes site.xml,
        // not site.list.xml.
        chooseFile(m_dir.filePath(QStringLiteral("site.list.txt")));
        userstest::click(devicetable::exportButton(m_page.get()));
        KXFileDialog::answerHook() = nullptr;
        const QString path = m_dir.filePath(QStringLiteral("site.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("DeviceName=\"Lobby NVR\""));
        // Device names stay readable in the exported file, while the login password, which both
        // devices share, must not appear in it as plain text.
        QVERIFY(!text.contains("admin123"));

        // Delete every device through the check-all header.
        KXEquipmentHeadView *header = devicetable::header(m_page.get());
        // The rectangle is in viewport coordinates, so the click goes to the header's viewport
        // rather than to the header itself.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->checkBoxRect().center());
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        userstest::click(devicetable::deleteButton(m_page.get()));
        QVERIFY(QTest::qWaitFor([&] { return m_devices->storedDevices() == 0; }, 20000));
        // The channel rows must go along with their devices; any left over would spoil the count
        // compared after the import.
        QVERIFY(QTest::qWaitFor([&] { return stored("SELECT COUNT(*) FROM TGroupChannel") == 0; }, 20000));
        QCOMPARE(model().rowCount(), 0);

        // Import: a wrong passphrase is told in the dialog, the right one brings the devices back.
        const QString report = importFile(path, {QStringLiteral("site key"), QStringLiteral("site key 7")});
        QVERIFY2(report.contains(QStringLiteral("Devices imported: 2.")), qPrintable(report));
        QCOMPARE(m_devices->storedDevices(), 2);
        // Compared without waiting: all 12 channels have to be stored by the time importFinished
        // arrives, not only after the devices have logged in again.
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroupChannel"), channelsBefore);
        // Counts channels whose DeviceID matches no stored device. The LEFT JOIN keeps such
        // channels with a null d.ID, so zero means each channel points at an existing device.
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroupChannel c LEFT JOIN TDevice d ON d.ID = c.DeviceID "
                        "WHERE d.ID IS NULL"),
                 0);
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 2; }, 15000));
        QVERIFY(allOnline({"Lobby NVR", "Shop DVR"}));
        for (DeviceIteminfo *item : roster().devices())
            QVERIFY2(!m_tree->channelsOfDevice(quint64(item->ID)).isEmpty(), qPrintable(item->Name));

        // The same file again: every device is already there, nothing is added.
        const QString again = importFile(path, {QStringLiteral("site key 7")});
        QVERIFY2(again.contains(QStringLiteral("Already added, skipped: Lobby NVR, Shop DVR")),
                 qPrintable(again));
        QCOMPARE(m_devices->storedDevices(), 2);
    }

    // Entries with unusable names, repeated addresses or names in use: exactly the good ones are added
    // and the refused ones are named; names are stored and shown as they are written.
    void hostileEntriesAreNamedAndTheRestAdded()
    {
        add(kRecorder);
        const QByteArray file =
            "<tree>\n"
            "<Devices DeviceName=\"Yard &quot;cam&quot; &lt;b&gt;1&lt;/b&gt;\" "
            "IP=\"192.168.1.80\" MediaPort=\"9000\" nID=\"2\" GroupID=\"3\" ChannelNum=\"1\"/>\n"
            "<Devices DeviceName=\"x'); DELETE FROM TDevice;--\" IP=\"10.0.0.5\" "
            "MediaPort=\"9000\" nID=\"4\" GroupID=\"5\"/>\n"
            "<Devices DeviceName=\"Lobby NVR\" IP=\"192.168.1.66\" MediaPort=\"9000\" nID=\"6\" "
            "GroupID=\"7\"/>\n"
            "<Devices DeviceName=\"Twin\" IP=\"192.168.1.66\" MediaPort=\"9000\" nID=\"8\" "
            "GroupID=\"9\"/>\n"
            "<Devices DeviceName=\"Nowhere\" IP=\"999.1.1.1\" MediaPort=\"9000\" nID=\"10\"/>\n"
            "<Groups GroupName=\"Yard\" ID=\"3\" ParentID=\"1\"/>\n"
            "<Groups GroupName=\"Lobby NVR\" ID=\"7\" ParentID=\"1\"/>\n"
            "<Channels ID=\"40\" GroupID=\"3\" DeviceID=\"2\" ChannelName=\"&lt;i&gt;c1\" "
            "number=\"0\"/>\n"
            "</tree>\n";
        const QString report = importFile(writeFile(QStringLiteral("mixed.xml"), file));
        QVERIFY2(report.contains(QStringLiteral("Devices imported: 2.")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("x'); DELETE FROM TDevice;--")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Twin")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Nowhere")), qPrintable(report));
        QCOMPARE(m_devices->storedDevices(), 3);
        QCOMPARE(stored("SELECT COUNT(*) FROM TDevice WHERE Name = 'Yard \"cam\" <b>1</b>'"), 1);
        QCOMPARE(stored("SELECT COUNT(*) FROM TDevice WHERE Name = 'Lobby NVR(1)'"), 1);
        // The device's own group, ID 7 in the file, takes the numbered name together with the
        // device.
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroup WHERE Name = 'Lobby NVR(1)'"), 1);
        // The name is unescaped once from the XML and then kept as plain text, so the angle
        // brackets are stored literally.
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroupChannel WHERE Name = '<i>c1'"), 1);
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 3; }, 15000));
        QVERIFY(m_devices->names().contains(QStringLiteral("Yard \"cam\" <b>1</b>")));
    }

    // A site of thousands of devices of one name, imported through the page: every device is stored
    // once with a name of its own ("cam", "cam(1)", ...) and its own group of that name, listed on the
    // page and placed in the tree under the top group in name order; they log in through the queue.
    void aLargeImportLandsEveryDevice()
    {
        // The recorder is there before the import, which is why the totals below are kCount + 1.
        add(kRecorder);
        constexpr int kCount = 3000;
        DeviceList list;
        for (int i = 0; i < kCount; ++i) {
            DeviceListDevice device;
            device.name = QStringLiteral("cam");
            device.address = QStringLiteral("10.200.%1.%2").arg(i / 250).arg(i % 250 + 1);
            device.port = 9000;
            device.id = i + 2;
            list.devices << device;
        }
        const QString report =
            importFile(writeFile(QStringLiteral("site.xml"), devicelist::write(list, QString())));
        QVERIFY2(report.contains(QStringLiteral("Devices imported: %1.").arg(kCount)), qPrintable(report));
        QCOMPARE(m_devices->storedDevices(), kCount + 1);
        // In LIKE only the % is a wildcard and the parentheses are literal. The plain name and
        // cam(1) to cam(2999) make 3000 distinct names.
        QCOMPARE(stored("SELECT COUNT(DISTINCT Name) FROM TDevice WHERE Name = 'cam' OR Name LIKE 'cam(%)'"),
                 kCount);
        // The first device keeps the plain name, so the highest number is one below the count,
        // cam(2999).
        QCOMPARE(
            stored(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE Name = 'cam(%1)'").arg(kCount - 1)), 1);
        // Each device in a group of its own, named as the device, under the top group.
        QCOMPARE(stored("SELECT COUNT(*) FROM TDevice d JOIN TGroup g ON g.ID = d.GroupID "
                        "WHERE g.Name = d.Name AND g.parentID = 1"),
                 kCount + 1);
        // As many distinct groups as devices means that no two devices share one.
        QCOMPARE(stored("SELECT COUNT(DISTINCT GroupID) FROM TDevice"), kCount + 1);
        QCOMPARE(model().rowCount(), kCount + 1);
        kxGroupData *top = m_tree->topGroup();
        QVERIFY(top);
        QCOMPARE(top->childCount(), kCount + 1);
        QStringList shown;
        for (int row = 0; row < top->childCount(); ++row)
            shown << top->child(row)->name();
        QStringList sorted = shown;
        // The expected order is QString's own comparison, by character code and case-sensitive:
        // Lobby NVR comes before cam, and cam(10) before cam(2).
        std::stable_sort(sorted.begin(), sorted.end());
        QCOMPARE(shown, sorted);
        // The tables were checked above; this checks that the tree in memory agrees, with each
        // device's group found by ID, named alike and directly under the top group.
        for (DeviceIteminfo *item : roster().devices()) {
            kxGroupData *group = m_tree->groupById(quint64(item->GroupID));
            QVERIFY2(group && group->name() == item->Name && group->parentItem() == top,
                     qPrintable(item->Name));
        }
        QSet<QString> names;
        for (DeviceIteminfo *item : roster().devices())
            names.insert(item->Name);
        QCOMPARE(names.size(), kCount + 1);
        // The logins run through the queue, a few at a time, while the window stays responsive.
        QVERIFY(roster().loginQueueRunning());
        // Only progress is checked, not the end of 3000 logins: some must still be queued once the
        // import has finished, and the number must fall within 10 seconds while the wait processes
        // events.
        const int waiting = roster().loginsQueued();
        QVERIFY(waiting > 0);
        QVERIFY(QTest::qWaitFor([&] { return roster().loginsQueued() < waiting; }, 10000));
    }

    // Groups come in on their own: from a file whose every device is here already (its user groups
    // again, a name in use numbered; the groups of the skipped device stay out) and from a file of
    // groups only. What the tree shows: "<name><<parent's name>".
    void groupsComeWithoutNewDevices_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("told");
        // The device matches the recorder by address and is skipped, and its group 3 goes with it,
        // as does "Under lobby", which hangs below that group. Group 4 has the same name but
        // belongs to no device, so it comes in as Lobby NVR(1). With Entrance and Door that makes
        // three groups.
        QTest::newRow("every device already added")
            << QByteArray(
                   "<tree>\n"
                   "<Devices DeviceName=\"Lobby NVR\" IP=\"192.168.1.64\" MediaPort=\"9000\" nID=\"2\" "
                   "GroupID=\"3\"/>\n"
                   "<Groups GroupName=\"Lobby NVR\" ID=\"3\" ParentID=\"1\"/>\n"
                   "<Groups GroupName=\"Lobby NVR\" ID=\"4\" ParentID=\"1\"/>\n"
                   "<Groups GroupName=\"Entrance\" ID=\"5\" ParentID=\"1\"/>\n"
                   "<Groups GroupName=\"Door\" ID=\"6\" ParentID=\"5\"/>\n"
                   "<Groups GroupName=\"Under lobby\" ID=\"7\" ParentID=\"3\"/>\n"
                   "<Channels ID=\"40\" GroupID=\"3\" DeviceID=\"2\" ChannelName=\"c1\" number=\"0\"/>\n"
                   "</tree>\n")
            << QStringList{"Lobby NVR(1)<", "Entrance<", "Door<Entrance"}
            << "Already added, skipped: Lobby NVR";
        QTest::newRow("groups only") << QByteArray(
                                            "<tree>\n"
                                            "<Groups GroupName=\"Entrance\" ID=\"5\" ParentID=\"1\"/>\n"
                                            "<Groups GroupName=\"Door\" ID=\"6\" ParentID=\"5\"/>\n"
                                            "</tree>\n")
                                     << QStringList{"Entrance<", "Door<Entrance"} << "Devices imported: 0.";
    }
    void groupsComeWithoutNewDevices()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, added);
        QFETCH(QString, told);
        add(kRecorder);
        // The recorder's channels are stored after its login, before the import.
        const int channelsBefore = 8;
        QVERIFY(QTest::qWaitFor(
            [&] { return stored("SELECT COUNT(*) FROM TGroupChannel") == channelsBefore; }, 30000));
        // Counted after the recorder is stored, so its own group is part of the base and the
        // difference is what the import added.
        const int groupsBefore = stored("SELECT COUNT(*) FROM TGroup");
        const QString report = importFile(writeFile(QStringLiteral("groups.xml"), data));
        QVERIFY2(report.contains(told), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Groups imported: %1.").arg(added.size())),
                 qPrintable(report));
        QCOMPARE(m_devices->storedDevices(), 1);
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroup"), groupsBefore + added.size());
        // The skipped device's channel c1 must not be stored either, so the recorder still has its
        // 8 channels.
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroupChannel"), channelsBefore);
        QVERIFY(!m_page->importRunning());
        kxGroupData *top = m_tree->topGroup();
        QVERIFY(top);
        QStringList shown;
        for (const kxGroupData *group : m_tree->allGroups()) {
            // Gives null when the parent item is not a group. Such a parent, like the top group,
            // is written as nothing after the "<", so "Entrance<" is a group at the top level.
            const auto *parent = dynamic_cast<const kxGroupData *>(group->parentItem());
            if (group != top && group->parentItem())
                shown << group->name() + QLatin1Char('<') +
                             (parent && parent != top ? parent->name() : QString());
        }
        for (const QString &group : added)
            QVERIFY2(shown.contains(group), qPrintable(shown.join(QStringLiteral(", "))));
        QVERIFY(!shown.contains(QStringLiteral("Under lobby<Lobby NVR")));
        // Exactly one plain Lobby NVR may stand at the top level, the recorder's own group; a
        // second would mean that the skipped device's group came in or that the user group was not
        // numbered.
        QCOMPARE(shown.count(QStringLiteral("Lobby NVR<")), 1);
    }

    // The protocol text of an entry is kept as the file has it; an entry without one takes its
    // protocol's.
    void protocolTextComesFromTheFile()
    {
        // Both entries have the same Protocol value and only Yard has an AgreementType, so any
        // difference in the text shown comes from that attribute.
        const QByteArray file =
            "<tree>\n"
            "<Devices DeviceName=\"Yard\" IP=\"10.0.0.9\" MediaPort=\"80\" Protocol=\"3\" "
            "AgreementType=\"ONVIF (site 2)\" nID=\"2\" GroupID=\"3\"/>\n"
            "<Devices DeviceName=\"Gate\" IP=\"10.0.0.10\" MediaPort=\"80\" Protocol=\"3\" nID=\"4\" "
            "GroupID=\"5\"/>\n"
            "<Groups GroupName=\"Yard\" ID=\"3\" ParentID=\"1\"/>\n"
            "<Groups GroupName=\"Gate\" ID=\"5\" ParentID=\"1\"/>\n"
            "</tree>\n";
        const QString report = importFile(writeFile(QStringLiteral("protocol.xml"), file));
        QVERIFY2(report.contains(QStringLiteral("Devices imported: 2.")), qPrintable(report));
        QCOMPARE(
            stored("SELECT COUNT(*) FROM TDevice WHERE Name = 'Yard' AND AgreementType = 'ONVIF (site 2)'"),
            1);
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 2; }, 15000));
        QStringList shown;
        // Each row is joined as name=protocol, which ties the text to its device whatever order
        // the rows are in.
        for (int row = 0; row < model().rowCount(); ++row)
            shown << model().index(row, KXEquipmentModel::NameColumn).data().toString() + QLatin1Char('=') +
                         model().index(row, KXEquipmentModel::ProtocolColumn).data().toString();
        QVERIFY2(shown.contains(QStringLiteral("Yard=ONVIF (site 2)")), qPrintable(shown.join(", ")));
        QVERIFY2(shown.contains(QStringLiteral("Gate=") + KXEquipmentTable::protocolName(DeviceKind::Onvif)),
                 qPrintable(shown.join(", ")));
    }

    void brokenFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("told");
        QTest::newRow("not XML") << QByteArray("<tree><Devices") << "not a well-formed XML file";
        // The file must be refused for its document type alone. With the entities expanded, &b;
        // would be four times "aaaa", a usable name of 16 letters, and the entry could pass as a
        // device.
        QTest::newRow("entity expansion")
            << QByteArray(
                   "<!DOCTYPE t [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><tree><Devices "
                   "DeviceName=\"&b;\" IP=\"10.0.0.1\" MediaPort=\"1\"/></tree>")
            << "declares a document type";
        // Well-formed, but with neither devices nor groups. A file of groups only is accepted, as
        // groupsComeWithoutNewDevices() shows.
        QTest::newRow("no devices") << QByteArray("<tree/>") << "holds no devices";
    }
    void brokenFilesChangeNothing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, told);
        // With a device and its group already stored, the counts below would show a loss as well
        // as an addition.
        add(kRecorder);
        const int groupsBefore = stored("SELECT COUNT(*) FROM TGroup");
        const QString report = importFile(writeFile(QStringLiteral("broken.xml"), data));
        QVERIFY2(report.contains(told), qPrintable(report));
        QCOMPARE(m_devices->storedDevices(), 1);
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroup"), groupsBefore);
        // A refused file must also end the import, so the page is not left in its running state.
        QVERIFY(!m_page->importRunning());
    }
};

KX_TEST(TstDeviceListImport)
#include "tst_device_list_import.moc"
