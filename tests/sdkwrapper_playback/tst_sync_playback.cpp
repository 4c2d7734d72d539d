/*
 * Groups local and remote playbacks so that they play in step, and checks above all who owns a
 * member at each moment. Members are created with "sync play" set, which only prepares them, and
 * are then handed to create_sync_playback(), which starts them. A successful start passes them to
 * the group, which deletes them with itself; a failed start gives them back as ordinary jobs.
 * Sessions list remote members too, so logout and removal through a session must leave the objects
 * to their group.
 */
#include "kx_test.h"

#include "playback_fixture.h"

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/remote_playback.h"
#include "sdkwrapper/sync_playback.h"
#include "sdkwrapper/wrapper_playback.h"

#include "sim/world_control.h"

#include <QFile>
#include <QTemporaryDir>

#include <json/json.h>

#include <string>
#include <vector>

using namespace pbtest;

namespace sync_playback_fixture {

// The parameter block points into the local string, which lives just long enough for the call. The
// JSON library writes the text, so any quotes or backslashes in the path are escaped. The caller
// owns the result until a group takes it.
base_instance *localMember(const QString &path, bool syncPlay = true)
{
    Json::Value v;
    v["file name"] = path.toStdString();
    v["sync play"] = syncPlay;
    const std::string json = Json::writeString(Json::StreamWriterBuilder(), v);
    local_playback_param param;
    param.json = json.c_str();
    return create_local_playback(&param);
}

// The job is registered with the session but does not ask the device for anything yet; its start
// count stays 0 until a group starts it.
remote_playback *remoteMember(connection *session, int channel)
{
    const std::string json =
        "{\"channel\": " + std::to_string(channel) +
        ", \"begin time\": \"2024-03-05 10:00:00\", \"end time\": \"2024-03-05 11:00:00\", "
        "\"sync play\": true}";
    return static_cast<remote_playback *>(startRemotePlayback(session, json));
}

// The group receives a pointer to the vector's own storage, valid for this call. Without a sink
// the callback stays null as well. Null comes back when the start fails, and the members then
// still belong to the caller.
sync_playback *startGroup(const std::vector<base_instance *> &members, TextSink *status = nullptr)
{
    sync_playback_param param;
    param.members = members.data();
    param.member_count = int32_t(members.size());
    param.status_callback = status ? &TextSink::collect : nullptr;
    param.context = status;
    return static_cast<sync_playback *>(create_sync_playback(&param));
}

}  // namespace sync_playback_fixture

using namespace sync_playback_fixture;

class TstSyncPlayback : public QObject {
    Q_OBJECT
private:
    // Deletes the recordings with the test object, after the last test. The tests only read the
    // files, so all of them can share the same two.
    QTemporaryDir m_dir;
    QString m_fileA;
    QString m_fileA2;

private slots:
    void initTestCase()
    {
        ensureWorld();
        m_fileA = m_dir.filePath("a.lf");
        m_fileA2 = m_dir.filePath("a2.lf");
        QVERIFY(writeRecordFile(m_fileA, utcMs("2024-03-05 10:00:00"), 2));
        // A copy has exactly the same recorded times as the original, so two local members have
        // pictures for the same moments and can be played in step from separate files.
        QVERIFY(QFile::copy(m_fileA, m_fileA2));
    }
    void cleanup() { kxsim::WorldControl::instance().clearFailures(); }

    void localPanesPlayInStep()
    {
        base_instance *a = localMember(m_fileA);
        base_instance *b = localMember(m_fileA2);
        QVERIFY(a && b);
        TextSink status;
        sync_playback *group = startGroup({a, b}, &status);
        QVERIFY(group);
        QVERIFY(group->running());
        QCOMPARE(group->memberCount(), size_t(2));
        QCOMPARE(group->play_control("{\"operation type\": \"4 times faster\"}"), 0);
        // The group refuses reverse play with -1, although it accepted a faster speed just before,
        // and it keeps playing.
        QCOMPARE(group->play_control("{\"operation type\": \"2 times reverse\"}"), -1);
        QVERIFY(QTest::qWaitFor([&] { return !playedTime(a).empty() && !playedTime(b).empty(); }, 5000));
        QVERIFY(status.waitForStatus("file play end", 8000));
        // The group's reports name no single channel but carry 4294967295, which does not fit a
        // signed 32-bit number; hence the 64-bit comparison.
        for (const std::string &t : status.texts())
            QCOMPARE(jsonNumber(t, "channel"), int64_t(4294967295LL));
        QCOMPARE(wrapper_destroy_instance(group), 0);
        // The group owned its members.
        QVERIFY(!base_instance::isLive(a));
        QVERIFY(!base_instance::isLive(b));
    }

    void startsWithoutMembersGiveNull()
    {
        // An array without a usable entry. The three cases are a parameter block left at its
        // defaults, a valid array with a count of 0, and no block at all.
        base_instance *none[1] = {nullptr};
        sync_playback_param param;
        QVERIFY(!create_sync_playback(&param));
        param.members = none;
        param.member_count = 0;
        QVERIFY(!create_sync_playback(&param));
        QVERIFY(!create_sync_playback(nullptr));
    }

    void aFailedStartLeavesMembersToTheirOwner_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("null member") << 0;
        QTest::newRow("member not prepared for a group") << 1;
        QTest::newRow("member listed twice") << 2;
    }
    void aFailedStartLeavesMembersToTheirOwner()
    {
        QFETCH(int, failure);
        base_instance *a = localMember(m_fileA);
        QVERIFY(a);
        base_instance *other = failure == 1 ? localMember(m_fileA2, false) : nullptr;
        // Row 0 gives {a, null}, row 1 gives {a, other} with other created without "sync play",
        // and row 2 gives {a, a}. The first entry is good in each row, so the start fails with a
        // valid member already in the list.
        std::vector<base_instance *> members{a, failure == 2 ? a : other};
        LogCapture log;
        QVERIFY(!startGroup(members));
        QVERIFY(log.contains("[:] call <sync_playback start> result:fail"));
        // Still the owner's, and now an ordinary job that its owner's destroy path deletes.
        QVERIFY(base_instance::isLive(a));
        QVERIFY(!a->is_sync_play());
        // The answer 0 depends on the cleared flag: a job still marked for a group would be
        // refused with -5 and would not be deleted.
        QCOMPARE(destroy_instance_checked(a), 0);
        QVERIFY(!base_instance::isLive(a));
        if (other)
            QCOMPARE(wrapper_destroy_instance(other), 0);
    }

    void aFailedStartUndoesRemoteMembers_data()
    {
        QTest::addColumn<bool>("deviceRefuses");
        QTest::newRow("device refuses the first") << true;
        QTest::newRow("second member missing after the first started") << false;
    }
    void aFailedStartUndoesRemoteMembers()
    {
        QFETCH(bool, deviceRefuses);
        Session s;
        QVERIFY(login(s, kNvrKind1));
        remote_playback *a = remoteMember(s.session, 0);
        QVERIFY(a);
        if (deviceRefuses)
            kxsim::WorldControl::instance().failNext(kxsim::Call::RecordPlay, 0);
        LogCapture log;
        // The second member is missing in both rows. If the device refuses, the start already
        // fails at the first member; otherwise the first one starts, the null is met, and the
        // first has to be undone.
        QVERIFY(!startGroup({a, nullptr}));
        // Counts attempts, not successes: a start that the device refuses is included, so both
        // rows expect 1.
        QCOMPARE(a->networkStarts(), 1);
        QVERIFY(base_instance::isLive(a));
        QVERIFY(!a->is_sync_play());
        if (deviceRefuses) {
            // A refused start plays nothing: the job is not left as running.
            QVERIFY(!a->running());
            QVERIFY(!a->networkRunning());
            QVERIFY(log.contains(QString::fromStdString(a->logName()) +
                                 " ch:0] call <remote_playback start_record_play> result:fail"));
        }
        QVERIFY(s.session->hasInstance(a));
        // Back with its owner: the session's removal path now deletes it.
        QCOMPARE(s.session->destroy_instance(a), 0);
        QVERIFY(!base_instance::isLive(a));
    }

    void remotePanesPlayInStep()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        remote_playback *a = remoteMember(s.session, 0);
        remote_playback *b = remoteMember(s.session, 1);
        QVERIFY(a && b);
        QCOMPARE(a->networkStarts(), 0);
        sync_playback *group = startGroup({a, b});
        QVERIFY(group);
        QCOMPARE(a->networkStarts(), 1);
        QCOMPARE(b->networkStarts(), 1);
        QVERIFY(QTest::qWaitFor([&] { return !playedTime(a).empty() && !playedTime(b).empty(); }, 8000));
        // One seek on the group reaches both members, as the begin minute of 30 in each request
        // shows.
        QCOMPARE(group->seek_by_time("2024-03-05 10:30:00"), 0);
        QCOMPARE(a->request().begin.minute, uint8_t(30));
        QCOMPARE(b->request().begin.minute, uint8_t(30));
        QCOMPARE(group->play_control("{\"operation type\": \"pause\"}"), 0);
        // The device layer's removal through the session leaves a member to its group.
        QCOMPARE(s.session->destroy_instance(a), 0);
        QVERIFY(base_instance::isLive(a));
        QCOMPARE(wrapper_destroy_instance(group), 0);
        QVERIFY(!base_instance::isLive(a));
        QVERIFY(!base_instance::isLive(b));
        QCOMPARE(s.session->instanceCount(), size_t(0));
    }

    void logoutWhileAGroupHoldsRemotePanes()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        remote_playback *a = remoteMember(s.session, 0);
        remote_playback *b = remoteMember(s.session, 1);
        QVERIFY(a && b);
        sync_playback *group = startGroup({a, b});
        QVERIFY(group);
        // The logout empties the session's list while the group is still playing. Destroying the
        // group afterwards must therefore work with members that no longer have a session.
        QCOMPARE(wrapper_logout(s.session), 0);
        QCOMPARE(s.session->instanceCount(), size_t(0));
        // The group still owns both and releases them.
        QVERIFY(base_instance::isLive(a) && base_instance::isLive(b));
        QCOMPARE(wrapper_destroy_instance(group), 0);
        QVERIFY(!base_instance::isLive(a) && !base_instance::isLive(b));
    }

    void membersJoinAndLeave()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        remote_playback *a = remoteMember(s.session, 0);
        remote_playback *b = remoteMember(s.session, 1);
        remote_playback *c = remoteMember(s.session, 0);
        QVERIFY(a && b && c);
        sync_playback *group = startGroup({a, b});
        QVERIFY(group);
        base_instance *local = localMember(m_fileA);
        // A refused member stays with the caller, which is why this test destroys the local job
        // itself at the end.
        QCOMPARE(group->add_member(local), -1);  // only members with a session
        QCOMPARE(group->add_member(nullptr), -1);
        QCOMPARE(group->add_member(c), 0);
        QCOMPARE(c->networkStarts(), 1);
        QCOMPARE(group->synchronisedCount(), size_t(3));
        // Leaving ends only the playing in step: the synchronised count drops from 3 to 2, while
        // the member count stays at 3 because the group still owns the job.
        QCOMPARE(group->remove_member(c), 0);
        QCOMPARE(group->synchronisedCount(), size_t(2));
        QCOMPARE(group->memberCount(), size_t(3));
        QCOMPARE(group->remove_member(b), 0);
        QCOMPARE(group->synchronisedCount(), size_t(1));
        // Fewer than two synchronised: the group stops but keeps its members.
        QCOMPARE(group->remove_member(a), 0);
        QVERIFY(!group->running());
        QVERIFY(base_instance::isLive(a) && base_instance::isLive(c));
        QVERIFY(!a->is_sync_play() && !a->session());
        // The group still owns them and releases them when it goes.
        QCOMPARE(wrapper_destroy_instance(group), 0);
        QVERIFY(!base_instance::isLive(a) && !base_instance::isLive(b) && !base_instance::isLive(c));
        QCOMPARE(wrapper_destroy_instance(local), 0);
    }

    void aStoppedGroupStartsAnewWithOneMember()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        remote_playback *a = remoteMember(s.session, 0);
        remote_playback *b = remoteMember(s.session, 1);
        QVERIFY(a && b);
        sync_playback *group = startGroup({a, b});
        QVERIFY(group);
        QCOMPARE(group->remove_member(a), 0);
        QCOMPARE(group->remove_member(b), 0);
        QVERIFY(!group->running());
        remote_playback *c = remoteMember(s.session, 0);
        QVERIFY(c);
        // Adding to a stopped group starts it afresh, here with a single member, and deletes the
        // members it had kept. The pointers a and b are dangling from here on and may only be
        // passed to isLive().
        QCOMPARE(group->add_member(c), 0);
        QVERIFY(group->running());
        QCOMPARE(group->memberCount(), size_t(1));
        QCOMPARE(c->networkStarts(), 1);
        // The members of the stopped group went with it.
        QVERIFY(!base_instance::isLive(a) && !base_instance::isLive(b));
        QCOMPARE(wrapper_destroy_instance(group), 0);
        QVERIFY(!base_instance::isLive(c));
    }
};

KX_TEST(TstSyncPlayback)
#include "tst_sync_playback.moc"
