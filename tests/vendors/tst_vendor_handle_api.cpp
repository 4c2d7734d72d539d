#include "kx_test.h"

#include "vendors/vendor_base_instances.h"
#include "vendors/vendor_instance_set.h"

#include <cstring>
#include <functional>

namespace {

// A job of a test connection that counts its stops and deletions.
struct Counters {
    int stops = 0;
    int deletes = 0;
};

class TestConnection;

class TestJob : public hik_base_instance {
public:
    TestJob(TestConnection *c, Counters *n, int stopAnswer = 0)
        : hik_base_instance(reinterpret_cast<hik_connection *>(c)),
          m_owner(c),
          m_n(n),
          m_stopAnswer(stopAnswer)
    {
    }
    ~TestJob() override { ++m_n->deletes; }
    int stop() override
    {
        ++m_n->stops;
        return m_stopAnswer;
    }
    TestConnection *owner() const { return m_owner; }

private:
    TestConnection *m_owner;
    Counters *m_n;
    int m_stopAnswer;
};

class TestConnection {
public:
    vendors::InstanceSet<hik_base_instance> &instances() { return m_set; }

private:
    vendors::InstanceSet<hik_base_instance> m_set;
};

// The destroy helpers reach the set through connection(); the test jobs stand in for real ones.
struct TestInstance : TestJob {
    using TestJob::TestJob;
    TestConnection *connection() const { return owner(); }
};

// A job that keeps every base body.
class BareJob : public hik_base_instance {
public:
    int stop() override { return 0; }
};

}  // namespace

class TstVendorHandleApi : public QObject {
    Q_OBJECT
private slots:
    // The numbers are the process's: other searches may have taken some before this one.
    void foundRecordIndexStartsAt11AndGrows()
    {
        const int32_t first = vendors::nextFoundRecordIndex();
        QVERIFY(first >= 11);
        QCOMPARE(vendors::nextFoundRecordIndex(), first + 1);
    }

    void answerTextFitsOnlyWithItsTerminator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("answer");
        QTest::newRow("size minus one fits") << "abcd" << 5 << 0;
        QTest::newRow("exactly the size") << "abcde" << 5 << -6;
        QTest::newRow("empty text") << "" << 5 << -6;
        QTest::newRow("no room") << "a" << 0 << -6;
    }
    void answerTextFitsOnlyWithItsTerminator()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(int, answer);
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        QCOMPARE(vendors::copyAnswerText(text.toStdString(), buffer, size, kVendorBufferTooSmall), answer);
        if (answer == 0)
            QCOMPARE(QByteArray(buffer), text.toUtf8());
        else
            QCOMPARE(buffer[0], 'x');
    }

    void textFieldsAlwaysEndWithZero()
    {
        char field[6];
        std::memset(field, 'x', sizeof field);
        vendors::copyTextField(field, sizeof field, "longer than the field");
        QCOMPARE(QByteArray(field), QByteArray("longe"));
        vendors::copyTextField(field, sizeof field, "ab");
        QCOMPARE(QByteArray(field, 6), QByteArray("ab\0\0\0\0", 6));
    }

    void baseBodiesAnswerAsUnsupported()
    {
        BareJob job;
        char buffer[32] = {};
        QCOMPARE(job.seekToTime("2024-01-01 00:00:00"), -1);
        QCOMPARE(job.playControl("{}"), -1);
        QCOMPARE(job.openSound(), -1);
        QCOMPARE(job.closeSound(), -1);
        QCOMPARE(job.setVolume(50), -1);
        QCOMPARE(job.switchStream("{}"), -1);
        QCOMPARE(job.startLocalRecord("{}"), -1);
        QCOMPARE(job.stopLocalRecord(), -1);
        QCOMPARE(job.capturePicture("{}"), -1);
        QCOMPARE(job.currentPlayTimeText(buffer, 32), -1);
        QVERIFY(!job.copyFoundRecord(11, nullptr));
        QVERIFY(!job.reopenLocalFile());
    }

    void destroyLeavesForeignInstancesAlone()
    {
        TestConnection c;
        Counters n;
        auto *inSet = new TestInstance(&c, &n);
        c.instances().add(inSet);
        TestInstance notInSet(&c, &n);
        QCOMPARE(vendors::destroyInstance(static_cast<TestInstance *>(&notInSet)), 0);
        QCOMPARE(n.stops, 0);
        QCOMPARE(vendors::destroyInstance(inSet), 0);
        QCOMPARE(n.stops, 1);
        QCOMPARE(n.deletes, 1);
        QCOMPARE(c.instances().size(), size_t(0));
        QCOMPARE(vendors::destroyInstance(static_cast<TestInstance *>(nullptr)), -5);
    }

    void playDestroyStopsAnInstanceWithoutConnection()
    {
        Counters n;
        auto *local = new TestInstance(nullptr, &n, 7);
        QCOMPARE(vendors::destroyInstance(local), -5);
        QCOMPARE(n.deletes, 0);
        QCOMPARE(vendors::destroyPlayInstance(local), 7);
        QCOMPARE(n.stops, 1);
        QCOMPARE(n.deletes, 1);
        QCOMPARE(vendors::destroyPlayInstance(static_cast<TestInstance *>(nullptr)), -5);
    }

    void stopAllStopsThenDeletesEveryInstance()
    {
        TestConnection c;
        Counters n;
        for (int i = 0; i < 3; ++i)
            c.instances().add(new TestInstance(&c, &n));
        c.instances().stopAll();
        QCOMPARE(n.stops, 3);
        QCOMPARE(n.deletes, 3);
        QCOMPARE(c.instances().size(), size_t(0));
    }

    void failedOpenDeletesTheJob()
    {
        TestConnection c;
        Counters n;
        hik_base_instance *opened = vendors::openInstance(
            c.instances(), std::make_unique<TestInstance>(&c, &n), [](TestInstance &) { return -1; });
        QVERIFY(!opened);
        QCOMPARE(n.deletes, 1);
        opened = vendors::openInstance(c.instances(), std::make_unique<TestInstance>(&c, &n),
                                       [](TestInstance &) { return 0; });
        QVERIFY(opened);
        QVERIFY(c.instances().contains(opened));
        c.instances().stopAll();
    }
};

KX_TEST(TstVendorHandleApi)
#include "tst_vendor_handle_api.moc"
