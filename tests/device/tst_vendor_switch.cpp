/*
 * Calls the vendor switch functions, which choose an SDK or adapter by a kind number, and checks
 * their answers. Each row of switchRows calls one member with null objects and holds the answers
 * of an unsupported kind and of our own SDK; adapterAnswer and onvifAnswer supply, by member name,
 * where the adapters differ. everyMemberForEveryKind crosses these rows with six kinds, two of
 * them unknown. The other tests cover handles kept past the life of their job, the capabilities of
 * each kind, and creating and destroying connections.
 */
#include "kx_test.h"

#include "device/vendor_switch.h"
#include "vendors/vendor_base_instances.h"

#include <QHash>

#include <functional>

namespace {

using Call = std::function<qint64(int kind)>;

// One switch member called with null objects: what an unsupported kind answers, and what our own
// SDK answers for a null session or instance.
struct SwitchRow {
    // Serves as the test row's name and as the key into the adapters' answer tables. A member
    // renamed here but not there loses its entries and is expected to answer as unsupported.
    const char *member;
    Call call;
    // Also the fallback for an adapter without an entry for this member, so changing it changes
    // what those adapters are expected to answer. It is -1 for most members and 0 for those that
    // return a pointer, an id or a time.
    qint64 unsupported;
    qint64 own;
};

// Jobs of the adapters that only answer the sound switch.
class SoundHikJob : public hik_base_instance {
public:
    int stop() override { return 0; }
    // 0 differs from the -5 of a null instance, so an answer of 0 proves that the call reached
    // this object.
    int openSound() override { return 0; }
};
class SoundDhJob : public dh_base_instance {
public:
    int stop() override { return 0; }
    int openSound() override { return 0; }
};

// Reduces a returned pointer to 1 or 0, so that members which return an object fit the same number
// column as those which return a code.
qint64 ptr(void *p)
{
    return p ? 1 : 0;
}

const QVector<SwitchRow> &switchRows()
{
    // Static, so that the lambdas below can use it without a capture and it lives as long as the
    // rows. Its 64 bytes match the size the calls pass.
    static char buffer[64];
    static const DevShape shape;
    static const DevColor color;
    // Built once on the first call and then shared, so the row indexes stored by the _data slot
    // still name the same rows when the test slot reads them.
    static const QVector<SwitchRow> rows = {
        {"destroyConnection", [](int k) { return vendorDestroyConnection(k, nullptr); }, -1, 0},
        {"login", [](int k) { return vendorLogin(k, VendorLoginParams()); }, -1, -4},
        {"logout", [](int k) { return vendorLogout(k, nullptr); }, -1, -4},
        {"resetConnection", [](int k) { return vendorResetConnection(k, nullptr); }, -1, -4},
        {"getDeviceType", [](int k) { return vendorGetDeviceType(k, nullptr); }, -1, -1},
        {"deviceInfoFlag1", [](int k) { return vendorDeviceInfoFlag1(k, nullptr); }, -1, -1},
        {"getDeviceInfo", [](int k) { return vendorGetDeviceInfo(k, nullptr, buffer, 64); }, -1, -4},
        {"ptzControl", [](int k) { return vendorPtzControl(k, nullptr, "{}"); }, -1, -4},
        {"captureFromDevice", [](int k) { return vendorCaptureFromDevice(k, nullptr, "{}"); }, -1, -4},
        {"simpleCommand", [](int k) { return vendorSimpleCommand(k, nullptr, VendorSimpleCommand()); }, -1,
         -4},
        {"paramRequest", [](int k) { return vendorParamRequest(k, nullptr, "{}", buffer, 64); }, -1, -4},
        {"paramSet", [](int k) { return vendorParamSet(k, nullptr, "{}", "{}"); }, -1, -4},
        {"asyncQueryParam",
         [](int k) { return qint64(vendorAsyncQueryParam(k, nullptr, AsyncParamRequest())); }, 0, 0},
        {"asyncStopParam", [](int k) { return vendorAsyncStopParam(k, nullptr, 1); }, -1, -5},
        {"onvifQueryParam", [](int k) { return vendorOnvifQueryParam(k, nullptr, "{}", buffer, 64); }, -1,
         -1},
        {"startPreview", [](int k) { return ptr(vendorStartPreview(k, VendorStreamParams())); }, 0, 0},
        {"startPlayback", [](int k) { return ptr(vendorStartPlayback(k, VendorStreamParams())); }, 0, 0},
        {"searchByDay", [](int k) { return ptr(vendorSearchByDay(k, nullptr, "{}", nullptr, nullptr)); }, 0,
         0},
        {"startTalk", [](int k) { return ptr(vendorStartTalk(k, nullptr, "{}", nullptr, nullptr)); }, 0, 0},
        {"startFaceAlarmReport", [](int k) { return ptr(vendorStartFaceAlarmReport(k, VendorFaceParams())); },
         0, 0},
        {"createSyncPlayback", [](int k) { return ptr(vendorCreateSyncPlayback(k, VendorSyncParams())); }, 0,
         0},
        {"stopPreview", [](int k) { return vendorStopPreview(k, VendorJob()); }, -1, -5},
        {"stopInstance", [](int k) { return vendorStopInstance(k, VendorJob()); }, -1, -5},
        {"destroyInstance", [](int k) { return vendorDestroyInstance(k, VendorJob()); }, -1, -5},
        {"destroyOwnInstance", [](int k) { return vendorDestroyOwnInstance(k, VendorJob()); }, -1, -5},
        {"openSound", [](int k) { return vendorOpenSound(k, VendorJob()); }, -1, -5},
        {"setVolume", [](int k) { return vendorSetVolume(k, VendorJob(), 50); }, -1, -5},
        {"getVolume", [](int k) { return vendorGetVolume(k, VendorJob()); }, -1, -5},
        {"playControl", [](int k) { return vendorPlayControl(k, VendorJob(), "{}"); }, -1, -5},
        {"seek", [](int k) { return vendorSeek(k, VendorJob(), "{}"); }, -1, -5},
        {"switchStream", [](int k) { return vendorSwitchStream(k, VendorJob(), "{}"); }, -1, -5},
        {"stopLocalRecord", [](int k) { return vendorStopLocalRecord(k, VendorJob(), nullptr); }, -1, -5},
        {"capturePicture", [](int k) { return vendorCapturePicture(k, VendorJob(), "{}"); }, -1, -5},
        {"getPlayedTimeMs", [](int k) { return qint64(vendorGetPlayedTimeMs(k, VendorJob())); }, 0, 0},
        {"setFishEyeMode", [](int k) { return vendorSetFishEyeMode(k, VendorJob(), 1); }, -1, -5},
        {"digitalZoom", [](int k) { return vendorDigitalZoom(k, VendorJob(), shape); }, -1, -5},
        {"setColor", [](int k) { return vendorSetColor(k, VendorJob(), color); }, -1, -5},
        {"drawRect", [](int k) { return vendorDrawRect(k, VendorJob(), shape, 1); }, -1, -5},
        {"uploadPicture", [](int k) { return vendorUploadPicture(k, VendorJob(), "x", 1); }, 0, 0},
        {"deletePicture", [](int k) { return vendorDeletePicture(k, VendorJob(), 1); }, -1, -5},
        {"sendFaceJson", [](int k) { return vendorSendFaceJson(k, VendorJob(), "{}", 2); }, -1, -5},
        {"reopenLocalFile", [](int k) { return qint64(vendorReopenLocalFile(k, VendorJob())); }, 0, 0},
        {"searchDevStop", [](int k) { return vendorSearchDevStop(k); }, -1, -1},
        {"modifyDevice", [](int k) { return vendorModifyDevice(k, "not json"); }, -1, -3},
    };
    return rows;
}

// What the Hikvision and Dahua adapters answer where they differ from an unsupported kind: -4 for a
// null connection, -5 for a null instance; a Dahua LAN search stop without a search answers 0.
qint64 adapterAnswer(const SwitchRow &r, int kind)
{
    // Checked before the table, because the table is keyed by member alone and serves both
    // adapters. For Hikvision, searchDevStop has no entry and falls back to -1.
    if (kind == int(DeviceKind::Dahua) && QLatin1String(r.member) == QLatin1String("searchDevStop"))
        return 0;
    // Holds just the members whose answer differs from the unsupported one; a member that an
    // adapter starts to serve needs an entry here.
    static const QHash<QString, qint64> answers = {
        {"destroyConnection", 0},
        {"login", -4},
        {"logout", -4},
        {"getDeviceInfo", -4},
        {"ptzControl", -4},
        {"stopPreview", -5},
        {"stopInstance", -5},
        {"destroyInstance", -5},
        {"destroyOwnInstance", -5},
        {"openSound", -5},
        {"setVolume", -5},
        {"playControl", -5},
        {"seek", -5},
        {"switchStream", -5},
        {"stopLocalRecord", -5},
        {"capturePicture", -5},
    };
    // For example seek is found and gives -5, while setFishEyeMode has no entry and gives its
    // unsupported -1, and startPreview gives its 0.
    return answers.value(QString::fromLatin1(r.member), r.unsupported);
}

// What the ONVIF adapter answers where it differs from an unsupported kind (it offers live video,
// PTZ, parameters (the picture settings among the message requests too) and LAN search, nothing of
// recordings).
qint64 onvifAnswer(const SwitchRow &r)
{
    // Not a superset of the table above: digitalZoom, setColor and drawRect are answered here,
    // while setVolume, playControl and seek are missing and so count as unsupported.
    static const QHash<QString, qint64> answers = {
        {"destroyConnection", 0},   {"login", -4},          {"logout", -4},
        {"getDeviceInfo", -4},      {"ptzControl", -4},     {"captureFromDevice", -4},
        {"onvifQueryParam", -4},    {"paramRequest", -4},   {"paramSet", -4},
        {"stopPreview", -5},        {"stopInstance", -5},   {"destroyInstance", -5},
        {"destroyOwnInstance", -5}, {"openSound", -5},      {"switchStream", -5},
        {"stopLocalRecord", -5},    {"capturePicture", -5}, {"digitalZoom", -5},
        {"setColor", -5},           {"drawRect", -5},       {"searchDevStop", 0},
    };
    return answers.value(QString::fromLatin1(r.member), r.unsupported);
}

}  // namespace

class TstVendorSwitch : public QObject {
    Q_OBJECT

private slots:
    // Every member for every kind: our own SDK and the Hikvision and Dahua adapters answer -4 for a
    // null session and -5 for a null instance; the kinds without adapter and unknown kinds answer as
    // unsupported, without touching what they were given.
    void everyMemberForEveryKind_data()
    {
        // The row travels as an index, since a SwitchRow is not a type that Qt Test can keep in a
        // column without registration.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("kind");
        // 0 to 3 are the kinds served; -1 and 4 lie just outside at either end and must take the
        // unsupported path.
        const int kinds[] = {-1, 0, 1, 2, 3, 4};
        for (int row = 0; row < switchRows().size(); ++row) {
            for (int kind : kinds)
                QTest::addRow("%s kind %d", switchRows().at(row).member, kind) << row << kind;
        }
    }
    void everyMemberForEveryKind()
    {
        QFETCH(int, row);
        QFETCH(int, kind);
        const SwitchRow &r = switchRows().at(row);
        // Traced for seek: kind 0 expects -5 from the row, kinds 1 and 2 expect -5 from
        // adapterAnswer, kind 3 has no entry in onvifAnswer and expects -1, and so do -1 and 4.
        const qint64 expected = kind == int(DeviceKind::Own) ? r.own
                                : kind == int(DeviceKind::Hikvision) || kind == int(DeviceKind::Dahua)
                                    ? adapterAnswer(r, kind)
                                : kind == int(DeviceKind::Onvif) ? onvifAnswer(r)
                                                                 : r.unsupported;
        QCOMPARE(r.call(kind), expected);
    }

    // A handle kept with its serial reaches its job while the job lives; once it is gone, and also
    // when a new job took its address, the switch answers as for a null instance.
    void keptHandlesNameOnlyTheirOwnJob_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("Hikvision") << int(DeviceKind::Hikvision);
        QTest::newRow("Dahua") << int(DeviceKind::Dahua);
    }
    void keptHandlesNameOnlyTheirOwnJob()
    {
        QFETCH(int, kind);
        using Storage = std::aligned_union_t<0, SoundHikJob, SoundDhJob>;
        // One piece of memory, large enough and aligned for either job. Building both jobs in it
        // makes the address reuse certain, which an allocator would not promise.
        Storage storage;
        // The pointer is cast to the adapter's base before it becomes a handle, because destroy
        // casts the handle back to that same base and the handle itself carries no type.
        const auto make = [&]() -> VendorInstance {
            if (kind == int(DeviceKind::Hikvision))
                return static_cast<hik_base_instance *>(new (&storage) SoundHikJob);
            return static_cast<dh_base_instance *>(new (&storage) SoundDhJob);
        };
        // Calls the destructor without freeing, since the storage is a local of the test. The kind
        // must be the one the job was made with.
        const auto destroy = [&](VendorInstance i) {
            if (kind == int(DeviceKind::Hikvision))
                static_cast<hik_base_instance *>(i)->~hik_base_instance();
            else
                static_cast<dh_base_instance *>(i)->~dh_base_instance();
        };
        // Joins the live job's address with its serial, so it has to be called while the job
        // exists.
        const VendorJob first = vendorJobOf(kind, make());
        QVERIFY(first.serial != 0);
        QCOMPARE(vendorOpenSound(kind, first), 0);
        // The address is right and the job is alive, but the serial is one too high: the address
        // alone must not be enough to reach a job.
        QCOMPARE(vendorOpenSound(kind, VendorJob{first.instance, first.serial + 1}), -5);
        destroy(first.instance);
        // The memory is still there but the job is gone, so the switch has to know this without
        // relying on what the memory holds.
        QCOMPARE(vendorOpenSound(kind, first), -5);
        // A new job at the same address.
        const VendorJob second = vendorJobOf(kind, make());
        // Precondition of the checks below: with another address, the old handle would fail for
        // that reason and prove nothing about serials.
        QCOMPARE(second.instance, first.instance);
        QVERIFY(second.serial != first.serial);
        // An answer of 0 here would mean that the old handle had reached the new job.
        QCOMPARE(vendorOpenSound(kind, first), -5);
        QCOMPARE(vendorOpenSound(kind, second), 0);
        // Ends the second job before its storage leaves scope, as nothing else would run its
        // destructor.
        destroy(second.instance);
    }

    // What the pages ask of each kind; an unknown kind offers nothing.
    void kindsAnswerWhatTheyOffer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("playback");
        QTest::addColumn<bool>("talk");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("ownPlayer");
        QTest::addColumn<bool>("everyEdition");
        QTest::addColumn<bool>("polled");
        // The kind numbers are written out here, while the later checks use the DeviceKind names;
        // the two have to agree.
        QTest::newRow("own") << 0 << true << true << true << true << true << false;
        QTest::newRow("Hikvision") << 1 << true << false << false << false << false << true;
        QTest::newRow("Dahua") << 2 << true << false << false << false << false << true;
        QTest::newRow("ONVIF") << 3 << false << false << false << true << true << true;
        QTest::newRow("unknown") << 4 << false << false << false << false << false << false;
        QTest::newRow("negative") << -1 << false << false << false << false << false << false;
    }
    void kindsAnswerWhatTheyOffer()
    {
        QFETCH(int, kind);
        // The cast also makes values that name no kind, 4 and -1, and the function must answer
        // these with every offer false.
        const VendorCapabilities c = vendorCapabilities(DeviceKind(kind));
        // QTEST compares with the column of the given name, so the strings must match those added
        // in the _data slot.
        QTEST(c.remotePlayback, "playback");
        QTEST(c.talk, "talk");
        QTEST(c.mobileStream, "mobile");
        QTEST(c.ownPlayer, "ownPlayer");
        QTEST(c.inEveryEdition, "everyEdition");
        QTEST(c.polledAlarms, "polled");
        // These flags are true for one kind alone, so the expectation is computed from the kind
        // and also covers the unknown ones.
        QCOMPARE(c.jpegCaptures, kind == int(DeviceKind::Hikvision));
        QCOMPARE(c.httpPort, kind == int(DeviceKind::Onvif));
        // Picture values from the pane's bar only where the pane's menu has no picture settings.
        QCOMPARE(c.paneImagePanel, kind == int(DeviceKind::Onvif));
        // Holds for every row, unknown kinds included: the two flags may both be false but never
        // both be true.
        QVERIFY(!(c.paneImagePanel && c.paneColour));
    }

    void servedKinds()
    {
        QVERIFY(vendorKindServed(int(DeviceKind::Own)));
        QVERIFY(vendorKindServed(int(DeviceKind::Hikvision)));
        QVERIFY(vendorKindServed(int(DeviceKind::Dahua)));
        QVERIFY(vendorKindServed(int(DeviceKind::Onvif)));
        // The nearest numbers below and above the served range of 0 to 3.
        for (int kind : {-1, 4})
            QVERIFY(!vendorKindServed(kind));
        for (int kind : {int(DeviceKind::Own), int(DeviceKind::Hikvision), int(DeviceKind::Dahua),
                         int(DeviceKind::Onvif)}) {
            VendorSession session = vendorCreateConnection(kind);
            // Needed besides the check below: destroying a null connection also answers 0 for
            // these kinds, so that 0 alone would not show that a session was made.
            QVERIFY(session);
            QCOMPARE(vendorDestroyConnection(kind, session), 0);
        }
        // A Hikvision device is not searched for on the LAN.
        QCOMPARE(vendorSearchDevStart(int(DeviceKind::Hikvision), "{}", nullptr, nullptr), 0);
        // Filled beforehand, so that a write by the unknown kind 4 would show. The call has to
        // fail with -1 and leave the caller's buffer alone.
        char untouched[8] = "keep";
        QCOMPARE(vendorGetFileTimeRange(4, "/x.lf", untouched, sizeof untouched), -1);
        QCOMPARE(QByteArray(untouched), QByteArray("keep"));
        VendorRecordInfo info;
        // A value other than 0, so that a mere clearing of the struct would be noticed as well as
        // a write.
        info.first = 9;
        QCOMPARE(vendorStopLocalRecord(4, VendorJob(), &info), -1);
        QCOMPARE(info.first, quint64(9));
    }
};

KX_TEST(TstVendorSwitch)
#include "tst_vendor_switch.moc"
