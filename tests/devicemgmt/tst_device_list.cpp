/*
 * Checks how a device list travels between installations: written to and read from XML text,
 * turned into a plan of what an import adds, and given an export path. Small builders make
 * devices, channels and a sample list with fixed IDs; tests alter that list and pass it to
 * devicelist::write, devicelist::read or planDeviceListImport. The planner takes stored devices
 * and group names as arguments, so the import tests work on values in memory. Plans are flattened
 * to string lists for comparison. A slot ending in _data fills the rows that the slot of the same
 * name then fetches.
 */
#include "kx_test.h"

#include "base/device_kind.h"
#include "database/password_cipher.h"
#include "devicemgmt/device_list_file.h"
#include "devicemgmt/device_list_import.h"
#include "devicemgmt/widget_device_table.h"

using devicelist::ReadError;

// The hostile file rows hold a ReadError column, and QtTest keeps row values in QVariant, which
// has to know the type. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(devicelist::ReadError)

namespace listtest {

// The fixed credentials matter to callers: the sealing test searches the written text for
// "admin123", and the round trip expects the user "admin". Fields not set here, such as the
// protocol and the service path, keep the struct's defaults.
DeviceListDevice device(const QString &name, const QString &address, int port, qint64 id, qint64 groupId)
{
    DeviceListDevice d;
    d.name = name;
    d.address = address;
    d.port = port;
    d.id = id;
    d.groupId = groupId;
    d.channelCount = 2;
    d.user = QStringLiteral("admin");
    d.password = QStringLiteral("admin123");
    return d;
}

// The stream type is set to 1 so that the round trip has a value to find again after reading.
DeviceListChannel channel(qint64 id, qint64 groupId, qint64 deviceId, const QString &name, int number)
{
    DeviceListChannel c;
    c.id = id;
    c.groupId = groupId;
    c.deviceId = deviceId;
    c.name = name;
    c.number = number;
    c.streamType = 1;
    return c;
}

// Two recorders with their own groups and channels, and a user group holding one channel of each.
DeviceList sample()
{
    // The IDs link the entries: device 5 owns group 10, device 6 owns group 11, and both groups
    // hang under root 1. Group 12 belongs to no device and holds channel 103 of device 5 and
    // channel 104 of device 6. Tests index into these lists and append IDs of their own, so a
    // changed order or ID here breaks expectations further down.
    DeviceList list;
    list.devices << device("Lobby NVR", "192.168.1.64", 9000, 5, 10)
                 << device("Shop DVR", "192.168.1.70", 9000, 6, 11);
    list.groups << DeviceListGroup{"Root", 1, 0} << DeviceListGroup{"Lobby NVR", 10, 1}
                << DeviceListGroup{"Shop DVR", 11, 1} << DeviceListGroup{"Entrance", 12, 1};
    list.channels << channel(100, 10, 5, "Camera1_Lobby NVR", 0)
                  << channel(101, 10, 5, "Camera2_Lobby NVR", 1) << channel(102, 11, 6, "Camera1_Shop DVR", 0)
                  << channel(103, 12, 5, "Door", 1) << channel(104, 12, 6, "Till", 0);
    return list;
}

// Keeps the order of the list, so a comparison also checks the order in which the planner adds
// devices.
QStringList names(const QList<DeviceListDevice> &devices)
{
    QStringList list;
    for (const DeviceListDevice &d : devices)
        list << d.name;
    return list;
}

// Joins name and parent ID, so one comparison covers both: the sample's user group becomes
// "Entrance<1", and a group moved elsewhere would show another number.
QStringList groups(const QList<DeviceListGroup> &groups)
{
    QStringList list;
    for (const DeviceListGroup &g : groups)
        list << QStringLiteral("%1<%2").arg(g.name).arg(g.parentId);
    return list;
}

QStringList channels(const QList<DeviceListChannel> &channels)
{
    QStringList list;
    for (const DeviceListChannel &c : channels)
        list << c.name;
    return list;
}

// Plans against an empty installation unless stored devices or group names are given. The function
// handed to the planner stands in for the P2P classifier: it answers 2 and leaves the port as it
// is, which is where the login type 2 expected by the alternative layout test comes from.
DeviceListImportPlan plan(const DeviceList &list, const QList<ImportedDeviceKey> &stored = {},
                          const QStringList &groupNames = {})
{
    return planDeviceListImport(list, stored, groupNames, [](const QString &, int &) { return 2; });
}

QByteArray devicesFile(int count)
{
    QByteArray data("<tree>\n");
    data.reserve(count * 80 + 16);
    for (int i = 0; i < count; ++i)
        data +=
            QStringLiteral("<Devices DeviceName=\"D%1\" IP=\"10.0.%2.%3\" MediaPort=\"9000\" nID=\"%1\"/>\n")
                .arg(i + 2)
                .arg(i / 250)
                .arg(i % 250 + 1)
                .toLatin1();
    return data + "</tree>\n";
}

}  // namespace listtest

using namespace listtest;

// The device list file and what an import of it adds.
class TstDeviceList : public QObject {
    Q_OBJECT
private slots:
    // Follows one list through write and read under the same passphrase, then reads the same text
    // with a wrong passphrase and with none. The two failures have separate error codes, so a
    // caller can tell a missing passphrase from a mistyped one.
    void sealedCredentialsRoundTrip()
    {
        DeviceList list = sample();
        // Long credentials are sealed whole; names keep quotes, markup and non-Latin text.
        list.devices[0].password = QString(40, QLatin1Char('p')) + QStringLiteral("é");
        // The name already contains the characters &amp; as plain text. It comes back unchanged
        // only if the writer escapes the ampersand once more and the reader undoes exactly one
        // level.
        list.devices[1].name = QStringLiteral("Shop \"DVR\" <b>&amp; 店</b>");
        // A device without a user has to survive sealing too. QString's comparison treats null and
        // empty as equal, so the check below accepts either form.
        list.devices[1].user = QString();
        const QByteArray text = devicelist::write(list, QStringLiteral("correct horse"));
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.startsWith("<?xml"));
        QVERIFY(!text.contains("admin123"));
        // The first device's password is forty letters p and one accented letter, so a run of four
        // would reveal even a part of it left in clear. The line before covers the second device,
        // which still has the sample's password.
        QVERIFY(!text.contains("pppp"));
        QVERIFY(text.contains("DeviceName=\"Lobby NVR\""));
        QVERIFY(devicelist::isSealed(text));

        const devicelist::ReadResult read = devicelist::read(text, QStringLiteral("correct horse"), false);
        QCOMPARE(read.error, ReadError::None);
        QVERIFY(read.sealed);
        QCOMPARE(read.list.devices.size(), 2);
        QCOMPARE(read.list.devices[0].password, list.devices[0].password);
        QCOMPARE(read.list.devices[0].user, QString("admin"));
        QCOMPARE(read.list.devices[1].name, list.devices[1].name);
        QCOMPARE(read.list.devices[1].user, QString());
        QCOMPARE(read.list.devices[1].id, qint64(6));
        QCOMPARE(read.list.devices[1].groupId, qint64(11));
        QCOMPARE(read.list.devices[1].port, 9000);
        QCOMPARE(groups(read.list.groups), groups(list.groups));
        QCOMPARE(channels(read.list.channels), channels(list.channels));
        // Index 3 is the channel "Door", which sits in the user group and not in its recorder's
        // own group. Its device link must therefore come from the channel's own data and cannot be
        // derived from the group.
        QCOMPARE(read.list.channels[3].deviceId, qint64(5));
        QCOMPARE(read.list.channels[3].streamType, 1);

        QCOMPARE(devicelist::read(text, QStringLiteral("wrong horse"), false).error,
                 ReadError::WrongPassphrase);
        QCOMPARE(devicelist::read(text, QString(), false).error, ReadError::NeedsPassphrase);
        // Two exports never seal alike: the salt and every nonce are fresh.
        QVERIFY(devicelist::write(list, QStringLiteral("correct horse")) != text);
    }

    // With an empty passphrase the attributes themselves are missing, not merely empty, and the
    // file counts as unsealed. Reading it back needs no passphrase and gives devices with empty
    // passwords and their addresses intact.
    void withoutPassphraseTheCredentialsAreLeftOut()
    {
        const QByteArray text = devicelist::write(sample(), QString());
        QVERIFY(!devicelist::isSealed(text));
        QVERIFY(!text.contains("Password"));
        QVERIFY(!text.contains("UserName"));
        const devicelist::ReadResult read = devicelist::read(text, QString(), false);
        QCOMPARE(read.error, ReadError::None);
        QCOMPARE(read.list.devices.size(), 2);
        QCOMPARE(read.list.devices[0].password, QString());
        QCOMPARE(read.list.devices[0].address, QString("192.168.1.64"));
    }

    // A changed sealed value is refused whole, as is sealing this reader does not know.
    void changedSealingIsRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("rounds too few") << "rounds=\"200000\""
                                        << "rounds=\"10\"";
        QTest::newRow("rounds too many") << "rounds=\"200000\""
                                         << "rounds=\"2000000000\"";
        QTest::newRow("other cipher") << "aes-256-gcm"
                                      << "aes-128-ecb";
        // Renaming the attribute leaves the sealed values in place while the description of their
        // sealing is gone. The reader has to report this as BadSealing and must not pass the
        // sealed text on as a plain password.
        QTest::newRow("sealed value without sealing") << "sealing="
                                                      << "other=";
    }
    void changedSealingIsRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QByteArray text = devicelist::write(sample(), QStringLiteral("pass"));
        // Makes sure the text to be replaced really occurs in the written file. Without this
        // check, a change in the writer's attributes would turn the replacement into a no-op and
        // the test would read an unchanged file.
        QVERIFY(text.contains(from.toUtf8()));
        text.replace(from.toUtf8(), to.toUtf8());
        QCOMPARE(devicelist::read(text, QStringLiteral("pass"), false).error, ReadError::BadSealing);
    }
    void aChangedCredentialIsRefused()
    {
        const QByteArray text = devicelist::write(sample(), QStringLiteral("pass"));
        // The searched text is 10 characters long, so 12 past its start is the third character of
        // the first password value in the file.
        const int at = text.indexOf("Password=\"") + 12;
        QByteArray changed = text;
        // Swaps in a different letter whatever stood there: an A becomes B, anything else becomes
        // A. The length of the value stays the same, so the refusal is not caused by a missing or
        // extra character.
        changed[at] = changed[at] == 'A' ? 'B' : 'A';
        const devicelist::ReadResult read = devicelist::read(changed, QStringLiteral("pass"), false);
        QCOMPARE(read.error, ReadError::BadSealing);
        // The second device's credentials were not touched, yet no device is handed out: one value
        // that does not open costs the whole list.
        QVERIFY(read.list.devices.isEmpty());
        // A password moved into the user name's place does not open either.
        QString user, password;
        const QByteArray key = devicelist::deriveKey("k", "0123456789abcdef", 1000);
        // The last argument binds the value to its attribute name. Sealed as "Password" it opens
        // under that name and gives "secret", while the same key and the same sealed text fail
        // under "UserName".
        const QString sealed = devicelist::seal(key, "secret", "Password");
        QVERIFY(devicelist::open(key, sealed, "Password", password));
        QCOMPARE(password, QString("secret"));
        QVERIFY(!devicelist::open(key, sealed, "UserName", user));
    }

    // Files of the older form carry credentials under the program key (encode 1) or plain.
    void olderFormIsRead_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << encryptPassword("admin123") << "admin123";
        // 32 bytes is the longest password the older form takes: encryptPassword returns a null
        // string for 33, as the end of the test checks.
        QTest::newRow("32 bytes") << encryptPassword(QString(32, QLatin1Char('x')))
                                  << QString(32, QLatin1Char('x'));
        QTest::newRow("empty attribute") << ""
                                         << "";
        // A value that cannot be decoded costs this one password. The device is still read, and
        // its user name and the second device come through as in the other rows.
        QTest::newRow("not the stored form") << "@@@@"
                                             << "";
    }
    void olderFormIsRead()
    {
        QFETCH(QString, password);
        QFETCH(QString, expected);
        // The first entry has encode="1" and encrypted credentials; the second has no encode
        // attribute, so its credentials are taken as they stand. Both markers are filled by one
        // arg() call with two arguments, so a percent sign followed by a digit in the first value
        // would not be taken for a marker.
        const QByteArray text = QStringLiteral(
                                    "<tree><Devices DeviceName=\"Old\" IP=\"10.1.1.1\" MediaPort=\"9000\" "
                                    "nID=\"3\" GroupID=\"4\" encode=\"1\" Password=\"%1\" UserName=\"%2\"/>"
                                    "<Devices DeviceName=\"Plain\" IP=\"10.1.1.2\" MediaPort=\"9000\" "
                                    "Password=\"pw\" UserName=\"guest\"/></tree>")
                                    .arg(password, encryptPassword("admin"))
                                    .toUtf8();
        const devicelist::ReadResult read = devicelist::read(text, QString(), false);
        QCOMPARE(read.error, ReadError::None);
        QCOMPARE(read.list.devices.size(), 2);
        QCOMPARE(read.list.devices[0].password, expected);
        QCOMPARE(read.list.devices[0].user, QString("admin"));
        QCOMPARE(read.list.devices[1].password, QString("pw"));
        QCOMPARE(read.list.devices[1].user, QString("guest"));
        // A credential too long for the older form is still not lost: it is not written in that form.
        QVERIFY(encryptPassword(QString(33, QLatin1Char('x'))).isNull());
    }

    void hostileFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<ReadError>("error");
        QTest::newRow("not closed") << QByteArray("<tree><Devices DeviceName=\"A\"")
                                    << ReadError::NotWellFormed;
        QTest::newRow("two roots") << QByteArray("<tree/><tree/>") << ReadError::NotWellFormed;
        QTest::newRow("empty") << QByteArray() << ReadError::NotWellFormed;
        // The length has to be given because the data starts with a zero byte. Built from the
        // literal alone, the array would end there and repeat the "empty" row.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe", 4) << ReadError::NotWellFormed;
        QTest::newRow("undeclared entity")
            << QByteArray("<tree><Devices DeviceName=\"&foo;\"/></tree>") << ReadError::NotWellFormed;
        // The entities would expand to 10 * 10 * 10 = 1000 letters, which is small. The expected
        // error is therefore about the document type declaration being present, not about the size
        // the name would grow to.
        QTest::newRow("entity expansion")
            << QByteArray(
                   "<!DOCTYPE tree [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><tree><Devices "
                   "DeviceName=\"&c;\"/></tree>")
            << ReadError::DocumentType;
        QTest::newRow("external entity")
            << QByteArray(
                   "<!DOCTYPE tree [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><tree><Devices "
                   "DeviceName=\"&x;\"/></tree>")
            << ReadError::DocumentType;
        QTest::newRow("100,000 devices") << devicesFile(100000) << ReadError::TooManyEntries;
        // The smallest count that is refused; theLimitItselfIsRead holds the other side with
        // exactly kMaxDevices. Together they catch a comparison that is off by one.
        QTest::newRow("just over the limit")
            << devicesFile(devicelist::kMaxDevices + 1) << ReadError::TooManyEntries;
        // 104,857,600 spaces after an opening tag that is never closed. The expected error is
        // TooLarge and not NotWellFormed, so the size has to be judged before the structure.
        QByteArray huge(100 * 1024 * 1024, ' ');
        huge.prepend("<tree>");
        QTest::newRow("100 MB") << huge << ReadError::TooLarge;
        // One byte more than kMaxFieldBytes. The next rows put the same run of bytes into a
        // double-quoted value, a single-quoted value, a text and a comment, since the bound has to
        // hold wherever one long piece can stand.
        const QByteArray overLong(int(devicelist::kMaxFieldBytes) + 1, 'n');
        QTest::newRow("a name just over the field bound")
            << "<tree><Devices DeviceName=\"" + overLong + "\" IP=\"10.0.0.1\"/></tree>"
            << ReadError::FieldTooLong;
        QTest::newRow("a value in single quotes")
            << "<tree><Devices DeviceName='" + overLong + "'/></tree>" << ReadError::FieldTooLong;
        QTest::newRow("a text between elements")
            << "<tree><Devices DeviceName=\"a\"/>" + overLong + "</tree>" << ReadError::FieldTooLong;
        // The apostrophe stands inside a comment, where it does not begin a quoted value. A scan
        // for quotes that ignores comments would go wrong here.
        QTest::newRow("a comment") << "<tree><!-- it's " + overLong + " --></tree>"
                                   << ReadError::FieldTooLong;
        QTest::newRow("a 63 MiB device name")
            << "<tree><Devices DeviceName=\"" + QByteArray(63 * 1024 * 1024, 'n') + "\"/></tree>"
            << ReadError::FieldTooLong;
    }

    // A device name of 63 MiB in a file under the size bound is refused as its bytes are looked at:
    // the process holds hardly more than the file's own bytes (the parser held seven times them).
    void overLongFieldIsRefusedWithoutParsing()
    {
        const QByteArray data = "<tree root=\"1\"><Devices DeviceName=\"" +
                                QByteArray(63 * 1024 * 1024, 'n') + "\" IP=\"10.0.0.1\"/></tree>";
        // On Linux, writing 5 to clear_refs sets the process's peak memory mark (VmHWM) back to
        // its present size. Without this, a peak reached by an earlier test could hide what the
        // reader uses.
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
            QSKIP("the kernel does not let the peak memory be measured anew");
        reset.close();
        // Takes one figure from the process status: for the field "VmRSS:", a line such as "VmRSS:
        // 12345 kB" is cut after the field, trimmed and split at the space, giving 12345. An
        // unreadable file or a missing field gives -1. The L suffix is needed because the return
        // type is deduced and has to match toLong().
        const auto statusKb = [](const char *field) {
            QFile f(QStringLiteral("/proc/self/status"));
            if (!f.open(QIODevice::ReadOnly))
                return -1L;
            for (const QByteArray &line : f.readAll().split('\n'))
                if (line.startsWith(field))
                    return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
            return -1L;
        };
        // Measured after the data has been built, so the 63 MiB of the file itself are in the
        // starting figure and do not count as growth.
        const long before = statusKb("VmRSS:");
        // This call lies inside the measured stretch on purpose of the check: memory that isSealed
        // takes to look at the file counts towards the peak as well.
        QVERIFY(!devicelist::isSealed(data));
        const devicelist::ReadResult read = devicelist::read(data, QString(), true);
        // Compares the peak, not the present size, because memory that the reader takes and gives
        // back before returning would no longer show in VmRSS.
        const long grown = statusKb("VmHWM:") - before;
        QCOMPARE(read.error, ReadError::FieldTooLong);
        QVERIFY(read.list.devices.isEmpty());
        // The margin is 8 * 1024 KiB, that is 8 MiB. A single extra copy of the 63 MiB name would
        // already exceed it.
        QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("%1 KiB more held at the peak").arg(grown)));
    }

    // Two ONVIF devices behind one address and port travel with their service paths: the file keeps
    // them, and an import adds the one not yet added (the other is present), each with its path.
    void twinsBehindOnePortTravel()
    {
        DeviceList list;
        for (int n = 1; n <= 2; ++n) {
            DeviceListDevice d;
            d.name = QStringLiteral("Twin%1").arg(n);
            d.address = QStringLiteral("10.0.0.7");
            d.port = 8080;
            d.protocol = int(DeviceKind::Onvif);
            d.id = 10 + n;
            d.groupId = 20 + n;
            d.servicePath = QStringLiteral("/onvif/dev%1/device_service").arg(n);
            list.devices << d;
        }
        const devicelist::ReadResult read =
            devicelist::read(devicelist::write(list, QString()), QString(), false);
        QCOMPARE(read.error, ReadError::None);
        QCOMPARE(read.list.devices.size(), 2);
        QCOMPARE(read.list.devices.at(1).servicePath, QStringLiteral("/onvif/dev2/device_service"));
        // The stored key equals the first twin in address, port and service path. The second twin
        // differs from it in the path alone, and that is enough to be added instead of counting as
        // present or as a repeated address.
        const DeviceListImportPlan p =
            plan(read.list, {ImportedDeviceKey{QStringLiteral("Twin1"), QStringLiteral("10.0.0.7"), 8080,
                                               QString(), QStringLiteral("/onvif/dev1/device_service")}});
        QCOMPARE(p.present, QStringList{QStringLiteral("Twin1")});
        QCOMPARE(p.refused, QStringList());
        QCOMPARE(p.add.devices.size(), 1);
        QCOMPARE(p.add.devices.first().servicePath, QStringLiteral("/onvif/dev2/device_service"));
        // A path that is not one reads as none.
        const devicelist::ReadResult odd = devicelist::read(
            "<tree><Devices DeviceName=\"x\" IP=\"10.0.0.8\" Protocol=\"3\" ServicePath=\"dev 2\"/></tree>",
            QString(), false);
        QCOMPARE(odd.list.devices.first().servicePath, QString());
    }

    // A field at the bound itself is read.
    void fieldAtTheBoundIsRead()
    {
        // One byte under kMaxFieldBytes. The size is compared at the end as well, so a name that
        // was accepted but cut short would fail the test.
        const QByteArray name(int(devicelist::kMaxFieldBytes) - 1, 'n');
        const devicelist::ReadResult read = devicelist::read(
            "<tree><Devices DeviceName=\"" + name + "\" IP=\"10.0.0.1\" Port=\"9000\"/></tree>", QString(),
            false);
        QCOMPARE(read.error, ReadError::None);
        QCOMPARE(read.list.devices.size(), 1);
        QCOMPARE(read.list.devices.first().name.size(), name.size());
    }
    // Reads with the alternative layout switched on, as the wider of the two ways to read. Besides
    // the error code, the lists must be empty: entries met before the fault, such as the thousands
    // ahead of the device limit, are not handed out.
    void hostileFilesChangeNothing()
    {
        QFETCH(QByteArray, data);
        QFETCH(ReadError, error);
        const devicelist::ReadResult read = devicelist::read(data, QString(), true);
        QCOMPARE(read.error, error);
        QVERIFY(read.list.devices.isEmpty());
        QVERIFY(read.list.groups.isEmpty());
    }
    void theLimitItselfIsRead()
    {
        const devicelist::ReadResult read =
            devicelist::read(devicesFile(devicelist::kMaxDevices), QString(), false);
        QCOMPARE(read.error, ReadError::None);
        QCOMPARE(read.list.devices.size(), devicelist::kMaxDevices);
    }

    void alternativeLayout()
    {
        // The entries are NO elements inside a Group, with an unknown element between them that
        // has to be skipped. The first entry has an encrypted password and encode="1", the second
        // a plain password and no encode attribute.
        const QByteArray text =
            QStringLiteral(
                "<list><Group><NO DeviceName=\"Cam\" Factory=\"3\" encode=\"1\" Password=\"%1\" "
                "IP=\"10.2.2.2\" UserName=\"admin\" MediaPort=\"80\"/><Other/>"
                "<NO DeviceName=\"Remote\" Factory=\"0\" IP=\"KX8REMOTE0003\" "
                "MediaPort=\"9000\" Password=\"pw\"/></Group></list>")
                .arg(encryptPassword("onvif1"))
                .toUtf8();
        devicelist::ReadResult read = devicelist::read(text, QString(), true);
        QCOMPARE(read.error, ReadError::None);
        QCOMPARE(names(read.list.devices), QStringList({"Cam", "Remote"}));
        QCOMPARE(read.list.devices[0].password, QString("onvif1"));
        QCOMPARE(read.list.devices[0].address, QString("10.2.2.2"));
        // The file gives the P2P ID in the IP attribute. As it is no network address, the reader
        // stores it as the P2P ID and leaves the address empty.
        QCOMPARE(read.list.devices[1].p2pId, QString("KX8REMOTE0003"));
        QVERIFY(read.list.devices[1].address.isEmpty());
        // Each entry gets its own group; the P2P entry is classified.
        const DeviceListImportPlan planned = plan(read.list);
        QCOMPARE(names(planned.add.devices), QStringList({"Cam", "Remote"}));
        QCOMPARE(groups(planned.add.groups), QStringList({"Cam<1", "Remote<1"}));
        QCOMPARE(planned.add.devices[1].loginType, 2);
        QVERIFY(planned.refused.isEmpty());
        // Without the edition the layout is not read; an empty group ends the whole import.
        QVERIFY(devicelist::read(text, QString(), false).list.devices.isEmpty());
        // Two valid devices in the usual layout stand before the empty Group, and the read still
        // ends with an error. This run has the alternative layout switched on.
        QCOMPARE(
            devicelist::read(devicesFile(2).replace("</tree>", "<Group/></tree>"), QString(), true).error,
            ReadError::EmptyAlternativeGroup);
    }

    // An export imported on the same installation adds nothing but its groups that are no device's.
    void sameInstallationSkipsEveryDevice()
    {
        const DeviceListImportPlan planned =
            plan(sample(), {{"Lobby NVR", "192.168.1.64", 9000, ""}, {"Shop DVR", "192.168.1.70", 9000, ""}},
                 {"Root", "Lobby NVR", "Shop DVR", "Entrance"});
        QVERIFY(planned.add.devices.isEmpty());
        QCOMPARE(planned.present, QStringList({"Lobby NVR", "Shop DVR"}));
        // The recorders' own groups go with the skipped recorders. The user group is added
        // although a group of that name is stored, so it is numbered, and it arrives without
        // channels because both of its channels belong to skipped devices.
        QCOMPARE(groups(planned.add.groups), QStringList({"Entrance(1)<1"}));
        QVERIFY(planned.add.channels.isEmpty());
    }

    void emptyInstallationTakesEverything()
    {
        const DeviceListImportPlan planned = plan(sample());
        QCOMPARE(names(planned.add.devices), QStringList({"Lobby NVR", "Shop DVR"}));
        // The file's root, ID 1, is missing from the added groups: it stands for the root the
        // installation already has, and the other groups keep 1 as their parent.
        QCOMPARE(groups(planned.add.groups), QStringList({"Lobby NVR<1", "Shop DVR<1", "Entrance<1"}));
        QCOMPARE(channels(planned.add.channels), channels(sample().channels));
        QVERIFY(planned.present.isEmpty());
        QVERIFY(planned.refused.isEmpty());
    }

    void entriesAreRefusedByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("refused");
        QTest::newRow("good") << "Yard"
                              << "10.0.0.9" << 9000 << 0 << false;
        // This row is refused and the next one, with a double quote instead of an apostrophe, is
        // taken. Names with markup are also taken and must come through unchanged.
        QTest::newRow("SQL text is only a name") << "x'); DROP TABLE TDevice;--"
                                                 << "10.0.0.9" << 9000 << 0 << true;
        QTest::newRow("SQL without apostrophe") << "x\"; DROP TABLE TDevice;--"
                                                << "10.0.0.9" << 9000 << 0 << false;
        QTest::newRow("markup") << "<img src=x onerror=alert(1)>"
                                << "10.0.0.9" << 9000 << 0 << false;
        QTest::newRow("empty name") << ""
                                    << "10.0.0.9" << 9000 << 0 << true;
        QTest::newRow("control character") << "Ya\nrd"
                                           << "10.0.0.9" << 9000 << 0 << true;
        // 65 characters are refused. The check on the message below compares no more than the
        // first 64 of them.
        QTest::newRow("name too long") << QString(65, QLatin1Char('n')) << "10.0.0.9" << 9000 << 0 << true;
        QTest::newRow("bad address") << "Yard"
                                     << "999.1.1.1" << 9000 << 0 << true;
        QTest::newRow("no address") << "Yard"
                                    << "" << 9000 << 0 << true;
        QTest::newRow("port 0") << "Yard"
                                << "10.0.0.9" << 0 << 0 << true;
        QTest::newRow("port too large") << "Yard"
                                        << "10.0.0.9" << 70000 << 0 << true;
        QTest::newRow("unknown protocol") << "Yard"
                                          << "10.0.0.9" << 9000 << 7 << true;
    }
    void entriesAreRefusedByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(int, protocol);
        QFETCH(bool, refused);
        DeviceList list = sample();
        // The extra device brings its own group 13 and channel 105, so the test sees whether a
        // refusal takes the channel along: 5 channels remain when it is refused, 6 when it is
        // taken. The two sample recorders are added in both cases.
        DeviceListDevice entry = device(name, address, port, 7, 13);
        entry.protocol = protocol;
        list.devices << entry;
        list.groups << DeviceListGroup{"Yard group", 13, 1};
        list.channels << channel(105, 13, 7, "Yard cam", 0);
        const DeviceListImportPlan planned = plan(list);
        QCOMPARE(planned.refused.size(), refused ? 1 : 0);
        QCOMPARE(planned.add.devices.size(), refused ? 2 : 3);
        QCOMPARE(planned.add.channels.size(), refused ? 5 : 6);
        if (refused) {
            // A refusal message begins with the entry's name, or with a dash when there is no name
            // to show.
            QVERIFY(
                planned.refused.first().startsWith(name.isEmpty() ? QString("-") : name.left(64).trimmed()));
        } else {
            QCOMPARE(planned.add.devices.last().name, name);
            // The device's own group takes the device's name.
            QVERIFY(groups(planned.add.groups).contains(name + "<1"));
        }
    }

    void duplicatesInTheFileAndInUse()
    {
        DeviceList list = sample();
        // The same address twice: the second is refused; a stored name gets the first free number.
        list.devices << device("Copy", "192.168.1.64", 9000, 7, 13)
                     << device("Gate camera", "10.0.0.2", 9000, 8, 14)
                     << device("Gate camera", "10.0.0.3", 9000, 9, 15)
                     << device("Gate camera", "10.0.0.4", 9000, 10, 16)
                     << device("Same ID", "10.0.0.5", 9000, 5, 17);
        list.groups << DeviceListGroup{"Copy", 13, 1} << DeviceListGroup{"Gate camera", 14, 1}
                    << DeviceListGroup{"Gate camera", 15, 1} << DeviceListGroup{"Gate camera", 16, 1}
                    << DeviceListGroup{"Same ID", 17, 1};
        list.channels << channel(200, 13, 7, "Copy cam", 0) << channel(201, 15, 9, "Gate 2", 0);
        const DeviceListImportPlan planned =
            plan(list, {{"Gate camera", "10.9.9.9", 9000, ""}}, {"Gate camera"});
        QCOMPARE(names(planned.add.devices), QStringList({"Lobby NVR", "Shop DVR", "Gate camera(1)",
                                                          "Gate camera(2)", "Gate camera(3)"}));
        QCOMPARE(planned.refused.size(), 2);
        QVERIFY(planned.refused[0].startsWith("Copy"));
        QVERIFY(planned.refused[1].startsWith("Same ID"));
        QVERIFY(groups(planned.add.groups).contains("Gate camera(2)<1"));
        QVERIFY(!groups(planned.add.groups).contains("Copy<1"));
        QVERIFY(!groups(planned.add.groups).contains("Same ID<1"));
        QVERIFY(channels(planned.add.channels).contains("Gate 2"));
        QVERIFY(!channels(planned.add.channels).contains("Copy cam"));
        // The first device of ID 5 keeps its group and channels.
        QVERIFY(channels(planned.add.channels).contains("Camera1_Lobby NVR"));
    }

    void groupsFollowTheirDevices()
    {
        // Besides the two cases named below, the added groups cover a parent that is not in the
        // file (99), two groups that are each other's parent (24 and 25), and a second entry with
        // the root's ID. None of these reaches the plan, and the loop must not keep the planner
        // from finishing.
        DeviceList list = sample();
        // Under the skipped recorder's group: a plain sub-group (dropped, with its own sub-group) and
        // one holding an imported camera (kept, under the root).
        list.groups << DeviceListGroup{"Under lobby", 20, 10} << DeviceListGroup{"Deeper", 21, 20}
                    << DeviceListGroup{"Camera group", 22, 10} << DeviceListGroup{"Orphan", 23, 99}
                    << DeviceListGroup{"Loop A", 24, 25} << DeviceListGroup{"Loop B", 25, 24}
                    << DeviceListGroup{"Root again", 1, 0};
        list.devices << device("Hall camera", "10.0.0.7", 9000, 7, 22);
        list.channels << channel(300, 21, 6, "Deep cam", 0) << channel(301, 22, 7, "Hall", 0);
        const DeviceListImportPlan planned = plan(list, {{"Lobby NVR", "192.168.1.64", 9000, ""}});
        QCOMPARE(planned.present, QStringList({"Lobby NVR"}));
        QCOMPARE(groups(planned.add.groups), QStringList({"Shop DVR<1", "Entrance<1", "Hall camera<1"}));
        // "Deep cam" belongs to the second recorder, which is imported, but its group 21 is
        // dropped and the channel goes with it. A channel needs both its device and its group in
        // the plan.
        QCOMPARE(channels(planned.add.channels), QStringList({"Camera1_Shop DVR", "Till", "Hall"}));
    }

    // A name in use takes the first free number in parentheses after it; groups likewise among the
    // groups. Devices: "D:<name>", groups: "G:<name>"; stored names first, then the file's.
    void importNames_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("imported");
        QTest::newRow("one name four times")
            << QStringList{} << QStringList{"D:cam", "D:cam", "D:cam", "D:cam"}
            << QStringList{"D:cam", "D:cam(1)", "D:cam(2)", "D:cam(3)"};
        // With cam, cam(1) and cam(3) stored, the first free number is 2. After that 3 is still
        // taken, so the next two become 4 and 5.
        QTest::newRow("stored name and numbers")
            << QStringList{"D:cam", "D:cam(1)", "D:cam(3)"} << QStringList{"D:cam", "D:cam", "D:cam"}
            << QStringList{"D:cam(2)", "D:cam(4)", "D:cam(5)"};
        // Entries are named in file order and a number is added to the whole name. The third entry
        // finds cam and cam(1) taken and becomes cam(2); the fourth is literally named cam(1), so
        // it becomes cam(1)(1) and is not counted on to cam(3).
        QTest::newRow("a numbered name in the file")
            << QStringList{} << QStringList{"D:cam", "D:cam(1)", "D:cam", "D:cam(1)"}
            << QStringList{"D:cam", "D:cam(1)", "D:cam(2)", "D:cam(1)(1)"};
        QTest::newRow("names kept apart")
            << QStringList{"D:gate"} << QStringList{"D:cam", "D:gate", "D:cam", "D:gate"}
            << QStringList{"D:cam", "D:gate(1)", "D:cam(1)", "D:gate(2)"};
        // Surrounding spaces are removed before names are compared, so these two count as the same
        // name.
        QTest::newRow("spaces around a name")
            << QStringList{} << QStringList{"D: cam", "D:cam "} << QStringList{"D:cam", "D:cam(1)"};
        QTest::newRow("user groups of one name")
            << QStringList{"G:Entrance"} << QStringList{"G:Entrance", "G:Entrance", "G:Hall"}
            << QStringList{"G:Entrance(1)", "G:Entrance(2)", "G:Hall"};
        // A device's own group takes the device's final name; a user group named so gets a number.
        QTest::newRow("a user group named like a device")
            << QStringList{} << QStringList{"D:cam", "G:cam", "D:cam"}
            << QStringList{"D:cam", "D:cam(1)", "G:cam(2)"};
    }
    void importNames()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, file);
        QFETCH(QStringList, imported);
        QList<ImportedDeviceKey> storedDevices;
        QStringList storedGroups;
        for (const QString &entry : stored) {
            if (entry.startsWith("D:"))
                storedDevices << ImportedDeviceKey{entry.mid(2), "10.9.9.9", 9000 + storedDevices.size(), ""};
            else
                storedGroups << entry.mid(2);
        }
        DeviceList list;
        for (const QString &entry : file) {
            const int n = list.devices.size() + list.groups.size();
            if (entry.startsWith("D:"))
                list.devices << device(entry.mid(2), QStringLiteral("10.0.1.%1").arg(n + 1), 9000, 100 + n,
                                       0);
            else
                list.groups << DeviceListGroup{entry.mid(2), 100 + n, 1};
        }
        const DeviceListImportPlan planned = plan(list, storedDevices, storedGroups);
        QVERIFY(planned.refused.isEmpty());
        QStringList got;
        for (const DeviceListDevice &d : planned.add.devices)
            got << "D:" + d.name;
        // The devices' own groups carry the devices' names; the other groups follow them.
        for (const DeviceListGroup &g : planned.add.groups) {
            // Skips the groups that belong to devices, recognised by carrying a device's final
            // name. This works because a user group whose name is taken that way gets a number.
            if (!names(planned.add.devices).contains(g.name))
                got << "G:" + g.name;
        }
        QCOMPARE(got, imported);
    }

    // Groups listed deepest first (every child before its parent) are all kept under their own
    // parents; in a chain whose top is missing, the group holding a device moves under the root
    // with the groups below it, and the groups above it go.
    void groupsListedDeepestFirstAreAllKept()
    {
        // Deep enough that handling one level at a time shows. With children listed first, a
        // single pass that accepts a group only after its parent has been seen would keep just
        // group 2, the last of the chain.
        constexpr int kDepth = 3000;
        DeviceList list;
        // 2 .. kDepth + 1: group n sits under n - 1, group 2 under the root; listed from the deepest.
        for (qint64 id = kDepth + 1; id >= 2; --id)
            list.groups << DeviceListGroup{QStringLiteral("Level %1").arg(id), id, id == 2 ? 1 : id - 1};
        list.devices << device("Deep camera", "10.0.0.2", 9000, 5000, kDepth + 1);
        // A chain under a group the file does not hold: 9003 under 9002 under 9001 under 8999.
        list.groups << DeviceListGroup{"Below", 9003, 9002} << DeviceListGroup{"Holder", 9002, 9001}
                    << DeviceListGroup{"Above", 9001, 8999};
        list.devices << device("Held camera", "10.0.0.3", 9000, 5001, 9002);
        const DeviceListImportPlan planned = plan(list);
        QVERIFY(planned.refused.isEmpty());
        // Keyed by ID, which also shows that groups keep the file's IDs in the plan. The expected
        // size is the 3000 levels plus groups 9002 and 9003, hence kDepth + 2.
        QHash<qint64, DeviceListGroup> kept;
        for (const DeviceListGroup &g : planned.add.groups)
            kept.insert(g.id, g);
        QCOMPARE(kept.size(), kDepth + 2);
        for (qint64 id = 2; id <= kDepth; ++id)
            QCOMPARE(kept.value(id).parentId, id == 2 ? qint64(1) : id - 1);
        // The deepest level is the camera's own group, so it loses the name "Level 3001" and takes
        // the camera's. The same happens to "Holder" below.
        QCOMPARE(kept.value(kDepth + 1).name, QString("Deep camera"));
        QCOMPARE(kept.value(9002).parentId, qint64(1));
        QCOMPARE(kept.value(9002).name, QString("Held camera"));
        QCOMPARE(kept.value(9003).parentId, qint64(9002));
        QVERIFY(!kept.contains(9001));
    }

    // IDs are links between the file's entries: the largest a 64-bit number holds is one like any
    // other, and the IDs the import gives out itself (for entries of no group, of the alternative
    // layout) stay above the root, unused by the file and unique.
    void largestIdsAreLinksLikeAnyOther_data()
    {
        QTest::addColumn<qint64>("deviceId");
        QTest::addColumn<qint64>("groupId");
        // At this value, finding an unused ID by adding one to the largest in the file would
        // overflow a signed number. The row "both" uses up the two highest values at once, and
        // "smallest" tries the negative end.
        constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
        QTest::newRow("device ID") << kLargest << qint64(20);
        QTest::newRow("group ID") << qint64(20) << kLargest;
        QTest::newRow("both") << kLargest << kLargest - 1;
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << qint64(20);
    }
    void largestIdsAreLinksLikeAnyOther()
    {
        QFETCH(qint64, deviceId);
        QFETCH(qint64, groupId);
        DeviceList list;
        // The first and third devices name the same group. Big keeps it, and the third device has
        // to be given a new one, as has the second, whose group ID 0 stands for no group.
        list.devices << device("Big", "10.0.0.2", 9000, deviceId, groupId)
                     << device("No group", "10.0.0.3", 9000, 2, 0)
                     << device("Shared group", "10.0.0.4", 9000, 3, groupId);
        list.groups << DeviceListGroup{"Big", groupId, 1} << DeviceListGroup{"Under big", 4, groupId};
        list.channels << channel(7, groupId, deviceId, "Big cam", 0) << channel(8, 4, deviceId, "Under", 1);
        DeviceListDevice alternative = device("Listed", "10.0.0.5", 9000, 0, 0);
        alternative.alternative = true;
        list.devices << alternative << alternative;
        // The second copy gets its own address, as two devices at one address and port would lead
        // to a refusal. Name and ID 0 stay the same, so the planner has to number the name and
        // hand out separate IDs.
        list.devices.last().address = "10.0.0.6";
        const DeviceListImportPlan planned = plan(list);
        QVERIFY2(planned.refused.isEmpty(), qPrintable(planned.refused.join("; ")));
        QCOMPARE(names(planned.add.devices),
                 QStringList({"Big", "No group", "Shared group", "Listed", "Listed(1)"}));
        QSet<qint64> groupIds;
        for (const DeviceListGroup &g : planned.add.groups) {
            QVERIFY2(g.id > 1 || g.id == groupId, qPrintable(QString::number(g.id)));
            QVERIFY(!groupIds.contains(g.id));
            groupIds.insert(g.id);
        }
        // Two groups come from the file, "Big" and "Under big". Four are made by the import: for
        // "No group", "Shared group" and the two listed entries.
        QCOMPARE(groupIds.size(), 6);
        QSet<qint64> deviceIds;
        for (const DeviceListDevice &d : planned.add.devices) {
            QVERIFY(groupIds.contains(d.groupId));
            QVERIFY(!deviceIds.contains(d.id));
            deviceIds.insert(d.id);
        }
        QCOMPARE(deviceIds.size(), 5);
        QCOMPARE(channels(planned.add.channels), QStringList({"Big cam", "Under"}));
    }

    void exportPathTakesXml_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        QTest::newRow("no extension") << "/tmp/a/list"
                                      << "/tmp/a/list.xml";
        QTest::newRow("other extension") << "/tmp/a/list.txt"
                                         << "/tmp/a/list.xml";
        // Everything from the first dot of the file name on is replaced, so list.2026.12.bak
        // becomes list.xml. Dots in the folder part do not count, as the next row shows with a.d.
        QTest::newRow("several dots") << "/tmp/a/list.2026.12.bak"
                                      << "/tmp/a/list.xml";
        QTest::newRow("dot in the folder") << "/tmp/a.d/list"
                                           << "/tmp/a.d/list.xml";
    }
    void exportPathTakesXml()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, path);
        QCOMPARE(deviceListExportPath(chosen), path);
    }
};

KX_TEST(TstDeviceList)
#include "tst_device_list.moc"
