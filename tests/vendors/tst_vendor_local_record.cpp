// A local recording of a live preview or a remote playback, for the Hikvision and Dahua adapters
// alike: the file holds the stream while it records, a new recording closes the one running (whose
// file stays readable), and a stop ends only what records.
#include "kx_test.h"

#include "dh_test_support.h"
#include "hik_test_support.h"

#include "kxplay.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace localrecordtest {

// One adapter's job of one kind, reached through its flat functions.
struct JobKind {
    const char *name;
    void (*loadWorld)();
    const vendortest::AdapterCalls &(*calls)();
    int port;
    const char *address;
    bool playback;
    void *(*startStream)(const VendorStreamParams *params);
    int (*startRecord)(void *job, const char *json);
    int (*stopRecord)(void *job);
    int (*destroy)(void *job);
};

const JobKind kKinds[] = {
    {"hik preview", &hiktest::loadWorld, &hiktest::adapterCalls, 8000, "10.1.1.64", false, &hikStartPreview,
     hikStartLocalRecord, hikStopLocalRecord, &hikDestroyInstance},
    {"hik remote playback", &hiktest::loadWorld, &hiktest::adapterCalls, 8000, "10.1.1.64", true,
     &hikStartPlayback, hikStartLocalRecord, hikStopLocalRecord, &hikDestroyPlayInstance},
    {"dh preview", &dhtest::loadWorld, &dhtest::adapterCalls, 37777, "10.2.2.64", false, &dhStartPreview,
     dhStartLocalRecord, dhStopLocalRecord, &dhDestroyInstance},
    {"dh remote playback", &dhtest::loadWorld, &dhtest::adapterCalls, 37777, "10.2.2.64", true,
     &dhStartPlayback, dhStartLocalRecord, dhStopLocalRecord, &dhDestroyPlayInstance},
};

QByteArray recordRequest(const QString &path)
{
    Json::Value v;
    v["file name"] = path.toStdString();
    return vendortest::json(v);
}

// The time span a record file holds; false when our player cannot read it.
bool fileSpan(const QString &path, uint64_t *begin, uint64_t *end)
{
    const QByteArray name = path.toUtf8();
    KXPlayHandle reader = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
    const bool ok = reader && KXPlayOpenPlayFile(reader, name.constData()) == KXPLAY_OK &&
                    KXPlayGetPlayFileTimeRange(reader, begin, end) == KXPLAY_OK;
    if (reader)
        KXPlayDestroyPlayInstance(reader);
    return ok;
}

}  // namespace localrecordtest

class TstVendorLocalRecord : public QObject {
    Q_OBJECT

private slots:
    void recordsTheStreamIntoAFile_data()
    {
        QTest::addColumn<int>("kind");
        for (int i = 0; i < int(std::size(localrecordtest::kKinds)); ++i)
            QTest::newRow(localrecordtest::kKinds[i].name) << i;
    }
    void recordsTheStreamIntoAFile()
    {
        QFETCH(int, kind);
        const localrecordtest::JobKind &k = localrecordtest::kKinds[kind];
        k.loadWorld();
        vendortest::Session s(k.calls(), k.port);
        QVERIFY(s.login(k.address));
        vendortest::Pane pane;
        Json::Value request;
        request["channel"] = 0;
        if (k.playback) {
            request["begin time"] = (vendortest::today() + " 08:00:00").toStdString();
            request["end time"] = (vendortest::today() + " 12:00:04").toStdString();
        }
        const QByteArray text = vendortest::json(request);
        VendorStreamParams p;
        p.session = s.connection;
        p.json = text.constData();
        p.window = pane.window();
        void *job = k.startStream(&p);
        QVERIFY(job);
        QVERIFY(vendortest::picturesChange(pane.widget));

        QTemporaryDir dir;
        const QString first = dir.filePath("first.lf"), second = dir.filePath("second.lf");
        QCOMPARE(k.stopRecord(job), int(kVendorFail));  // nothing records yet
        QCOMPARE(k.startRecord(job, "{bad"), int(kVendorBadJson));
        QCOMPARE(k.startRecord(job, "{}"), int(kVendorFail));  // no file to write
        QCOMPARE(k.startRecord(
                     job, localrecordtest::recordRequest(dir.filePath("no/such/folder/x.lf")).constData()),
                 int(kVendorFail));
        QCOMPARE(k.stopRecord(job), int(kVendorFail));

        QCOMPARE(k.startRecord(job, localrecordtest::recordRequest(first).constData()), int(kVendorOk));
        auto holdsVideo = [](const QString &path) {
            uint64_t begin = 0, end = 0;
            return localrecordtest::fileSpan(path, &begin, &end) && end > begin;
        };
        QVERIFY(QTest::qWaitFor([&] { return holdsVideo(first); }, 10000));
        // A second recording closes the first, whose file keeps what it got.
        QCOMPARE(k.startRecord(job, localrecordtest::recordRequest(second).constData()), int(kVendorOk));
        QVERIFY(holdsVideo(first));
        QVERIFY(QTest::qWaitFor([&] { return holdsVideo(second); }, 10000));
        QCOMPARE(k.stopRecord(job), int(kVendorOk));
        QCOMPARE(k.stopRecord(job), int(kVendorFail));
        QVERIFY(holdsVideo(second));
        QCOMPARE(k.destroy(job), int(kVendorOk));
    }
};

KX_TEST(TstVendorLocalRecord)
#include "tst_vendor_local_record.moc"
