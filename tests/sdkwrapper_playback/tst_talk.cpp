/*
 * Runs talk jobs on sessions logged in to simulated recorders and checks them from several sides:
 * what the job says of itself, the texts its callback collects, the simulator's journal and the
 * log. The mappings from option texts to flags and codes are tested without a session; the other
 * tests go through wrapper_start_talk, which gives null when the talk is refused. The simulated
 * world is one shared instance, so a test clears the journal before counting entries, and puts
 * back a device it took offline.
 */
#include "kx_test.h"

#include "playback_fixture.h"
#include "private_pulse.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/talk.h"

#include "sim/world_control.h"

#include <string>

using namespace pbtest;

class TstTalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ensureWorld(); }
    // Runs after every test row, also after one that failed, so a failure armed with failNext but
    // not used up can't hit the next test.
    void cleanup() { kxsim::WorldControl::instance().clearFailures(); }

    void talkModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("aec");
        QTest::addColumn<QList<int>>("flags");  // protocol, full duplex, analogue, echo cancellation off
        // Echo cancellation is asked for here, yet the last flag stays 1 (off): half duplex drops
        // the request. The same true with full duplex in the next row gives 0.
        QTest::newRow("half duplex ignores aec") << "half duplex" << true << QList<int>{1, 0, 0, 1};
        QTest::newRow("full duplex with aec") << "full duplex" << true << QList<int>{1, 1, 0, 0};
        QTest::newRow("full duplex without aec") << "full duplex" << false << QList<int>{1, 1, 0, 1};
        QTest::newRow("old mode") << "old mode" << true << QList<int>{0, 0, 0, 0};
        QTest::newRow("analogue audio") << "analogue audio" << false << QList<int>{0, 0, 1, 1};
        // Mode names are matched by case. "Full Duplex" is not "full duplex", so it falls back to
        // the half duplex flags {1, 0, 0, 1}, and aec is ignored with it.
        QTest::newRow("unknown is half duplex") << "Full Duplex" << true << QList<int>{1, 0, 0, 1};
    }
    void talkModes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, aec);
        QFETCH(QList<int>, flags);
        const talk::mode_flags f = talk::modeFlags(mode.toStdString(), aec);
        // The extra parentheses keep the commas of the braced list from splitting it into several
        // macro arguments.
        QCOMPARE((QList<int>{f.protocol, f.fullDuplex, f.analogue, f.echoCancellationOff}), flags);
    }

    void audioFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("code");
        QTest::newRow("aac") << "aac lc" << 10;
        QTest::newRow("g726") << "g726 asf" << 38;
        // A name without a code of its own gives 1, and so does the empty text in the next row.
        QTest::newRow("other") << "g711a" << 1;
        QTest::newRow("empty") << "" << 1;
    }
    void audioFormats()
    {
        QFETCH(QString, format);
        QFETCH(int, code);
        QCOMPARE(talk::audioFormatCode(format.toStdString()), code);
    }

    void startsWithTheRequestedSetUp_data()
    {
        QTest::addColumn<QString>("json");
        // protocol, full duplex, analogue, channel, the format the device is told
        QTest::addColumn<QList<int>>("request");
        QTest::addColumn<QList<int>>("format");  // rate, bits, format, aec off
        // With nothing set the talk is half duplex on channel 0 with format 1, at 8000 Hz and 16
        // bits. No row sets the bits, so 16 is expected throughout.
        QTest::newRow("device, defaults") << "{}" << QList<int>{1, 0, 0, 0, 1} << QList<int>{8000, 16, 1, 1};
        QTest::newRow("channel, full duplex") << "{\"channel\": 1, \"talk mode\": \"full duplex\", \"enable "
                                                 "aec\": true, \"sample rate\": 16000, "
                                                 "\"audio format\": \"aac lc\"}"
                                              << QList<int>{1, 1, 0, 1, 10} << QList<int>{16000, 16, 10, 0};
        // A rate of 0 counts as not given: the player gets 8000, while the format asked for still
        // reaches both the request (38) and the player (38).
        QTest::newRow("rate 0 is 8000") << "{\"sample rate\": 0, \"audio format\": \"g726 asf\"}"
                                        << QList<int>{1, 0, 0, 0, 38} << QList<int>{8000, 16, 38, 1};
    }
    void startsWithTheRequestedSetUp()
    {
        QFETCH(QString, json);
        QFETCH(QList<int>, request);
        QFETCH(QList<int>, format);
        Session s;
        QVERIFY(login(s, kNvrKind1));
        TextSink status;
        // The wrapper returns the base type; the cast is needed for request() and audioFormat(). A
        // null result stays null through it, so the check below still catches a refusal.
        auto *job = static_cast<talk *>(
            wrapper_start_talk(s.session, json.toLatin1().constData(), &TextSink::collect, &status));
        QVERIFY(job);
        QVERIFY(job->running());
        QVERIFY(s.session->hasInstance(job));
        const KXNetTalkParam r = job->request();
        QCOMPARE((QList<int>{r.protocol, r.fullDuplex, r.analogue, r.channel, r.audioFormat}), request);
        const KXPlayTalkAudioFormat f = job->audioFormat();
        QCOMPARE((QList<int>{f.sampleRate, f.bitsPerSample, f.audioFormat, f.aecOff}), format);
        // The job was given the address of status for its callback, so it is destroyed while the
        // sink still exists.
        QCOMPARE(s.session->destroy_instance(job), 0);
    }

    void levelsOnlyWhenAskedFor()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        TextSink withLevels;
        TextSink without;
        base_instance *a =
            wrapper_start_talk(s.session, "{\"enable db\": true}", &TextSink::collect, &withLevels);
        // The second talk names channel 1 and the first takes the default 0, so both can run side
        // by side in one session.
        base_instance *b = wrapper_start_talk(s.session, "{\"channel\": 1}", &TextSink::collect, &without);
        QVERIFY(a && b);
        QVERIFY(withLevels.waitFor(
            [](const std::vector<std::string> &t) {
                for (const std::string &text : t) {
                    // jsonNumber gives INT64_MIN for a key the text lacks. Both levels have to be
                    // in the same text to end the wait.
                    if (jsonNumber(text, "record db") != INT64_MIN &&
                        jsonNumber(text, "play db") != INT64_MIN)
                        return true;
                }
                return false;
            },
            4000));
        // The other talk has been running all this while, so the lack of levels in its texts is
        // not just a matter of too little time.
        for (const std::string &text : without.texts())
            QCOMPARE(jsonNumber(text, "record db"), INT64_MIN);
        QCOMPARE(wrapper_destroy_instance(a), 0);
        // Cleared after the destroy, so that levels sent before the stop are not counted as late
        // ones.
        withLevels.clear();
        QTest::qWait(1200);  // levels come once a second: nothing may come after the stop
        QCOMPARE(withLevels.count(), size_t(0));
        for (const std::string &text : without.texts())
            QCOMPARE(jsonNumber(text, "record db"), INT64_MIN);
        QCOMPARE(wrapper_destroy_instance(b), 0);
    }

    void audioOfThisComputerReachesTheDevice()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        // The journal is shared by all tests; without this, talks of earlier ones would break the
        // count of one entry below.
        kxsim::WorldControl::instance().clearJournal();
        TextSink status;
        base_instance *job = wrapper_start_talk(s.session, "{\"channel\": 1, \"talk mode\": \"full duplex\"}",
                                                &TextSink::collect, &status);
        QVERIFY(job);
        QTest::qWait(300);  // let a few 40 ms blocks of local audio go out
        QCOMPARE(s.session->destroy_instance(job), 0);
        const auto entries = kxsim::WorldControl::instance().journal("talk");
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].detail.value("channel").toInt(), 1);
        QVERIFY(entries[0].detail.value("full duplex").toBool());
        QVERIFY(entries[0].detail.value("bytes from client").toDouble() > 0);
    }

    void microphoneReachesTheDevice_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("codec");
        QTest::newRow("G.711 A-law") << "{\"enable db\": true}"
                                     << "g711a";
        QTest::newRow("AAC 16 kHz")
            << "{\"enable db\": true, \"sample rate\": 16000, \"audio format\": \"aac lc\"}"
            << "aac";
        QTest::newRow("G.726") << "{\"enable db\": true, \"audio format\": \"g726 asf\"}"
                               << "g726";
    }
    // With an audio server (a private one whose default input is a 700 Hz sine), what the talk
    // captures arrives at the device encoded as asked, and the capture's level is reported.
    void microphoneReachesTheDevice()
    {
        QFETCH(QString, json);
        QFETCH(QString, codec);
        KX_REQUIRE_PULSEAUDIO();
        kxtest::PrivatePulse pulse(700);
        QString why;
        // The private server has to be up before the talk starts, as the talk captures from its
        // default input.
        QVERIFY2(pulse.start(&why), qPrintable(why));
        Session s;
        QVERIFY(login(s, kNvrKind1));
        kxsim::WorldControl::instance().clearJournal();
        TextSink status;
        base_instance *job =
            wrapper_start_talk(s.session, json.toLatin1().constData(), &TextSink::collect, &status);
        QVERIFY(job);
        int loud = 0;
        QVERIFY(status.waitFor(
            [&](const std::vector<std::string> &t) {
                // The predicate sees the whole list of texts at each call, so the count starts
                // again from 0; otherwise one loud text would be counted repeatedly.
                loud = 0;
                for (const std::string &text : t)
                    loud += jsonNumber(text, "record db") > 0 ? 1 : 0;
                // At one level a second, two loud ones mean the sine has been captured for a while
                // before the talk ends and its tone is judged.
                return loud >= 2;
            },
            20000));
        QCOMPARE(s.session->destroy_instance(job), 0);
        const auto entries = kxsim::WorldControl::instance().journal("talk");
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].detail.value("codec from client").toString(), codec);
        // A measured 695 Hz passes and 710 fails. A missing value reads as 0, which is 700 off and
        // fails too.
        QVERIFY(std::abs(entries[0].detail.value("tone from client").toDouble() - 700) < 10);
    }

    void theDeviceEndingTheTalkIsReportedOnlyWhileRunning()
    {
        Session s;
        QVERIFY(login(s, kNvrKind2));
        TextSink running;
        TextSink stopped;
        base_instance *a = wrapper_start_talk(s.session, "{}", &TextSink::collect, &running);
        base_instance *b = wrapper_start_talk(s.session, "{\"channel\": 1}", &TextSink::collect, &stopped);
        QVERIFY(a && b);
        // Stopped but not destroyed: the job and its sink still exist when the device goes away,
        // so a wrongly sent text would be seen.
        QCOMPARE(b->stop(), 0);
        QVERIFY(kxsim::WorldControl::instance().setDeviceOnline("pb-nvr2", false));
        // The result is kept and checked after the device is back online. A failing QVERIFY
        // returns at once, and cleanup() does not bring devices back.
        const bool closed = running.waitForStatus("talk close");
        QVERIFY(kxsim::WorldControl::instance().setDeviceOnline("pb-nvr2", true));
        QVERIFY(closed);
        QVERIFY(a->running());  // the caller ends the talk when it sees the text
        QCOMPARE(stopped.statusCount("talk close"), 0);
        QCOMPARE(wrapper_destroy_instance(a), 0);
        QCOMPARE(s.session->destroy_instance(b), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("deviceRefuses");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("unreadable JSON")
            << "{\"talk mode\"" << false << "] call <talk start> error:kx_parse_json_error";
        QTest::newRow("device refuses") << "{}" << true << "] call <talk start> result:fail";
    }
    void refusals()
    {
        QFETCH(QString, json);
        QFETCH(bool, deviceRefuses);
        QFETCH(QString, logLine);
        Session s;
        QVERIFY(login(s, kNvrKind1));
        // Capturing starts after the login, so the lines searched belong to the talk.
        LogCapture log;
        // Armed after the login, right before the call that is to be refused.
        if (deviceRefuses)
            kxsim::WorldControl::instance().failNext(kxsim::Call::Talk, 0);
        TextSink status;
        QVERIFY(!wrapper_start_talk(s.session, json.toLatin1().constData(), &TextSink::collect, &status));
        // A refused start leaves no half-made job registered in the session.
        QCOMPARE(s.session->instanceCount(), size_t(0));
        QVERIFY2(log.contains(logLine), qPrintable(log.lines().join("")));
        // The JSON is valid here, so the missing session alone is reason enough for null.
        QVERIFY(!wrapper_start_talk(nullptr, "{}", &TextSink::collect, &status));
    }

    void stopReleasesAndLogs()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        LogCapture log;
        TextSink status;
        base_instance *job =
            wrapper_start_talk(s.session, "{\"talk mode\": \"half duplex\"}", &TextSink::collect, &status);
        QVERIFY(job);
        QVERIFY(log.contains("] call <talk start> result:success"));
        // stop() ends the talk and lets go of the player, but the object lives on and can still be
        // asked, until destroy_instance below.
        QCOMPARE(job->stop(), 0);
        QVERIFY(!job->running());
        QVERIFY(!job->player());
        QCOMPARE(log.lines().filter("call <talk stop> result:success").size(), 1);
        // A repeated stop still returns 0 but logs no second success line, so the count stays at
        // 1.
        QCOMPARE(job->stop(), 0);  // nothing left to stop
        QCOMPARE(log.lines().filter("call <talk stop> result:success").size(), 1);
        QCOMPARE(s.session->destroy_instance(job), 0);
    }
};

KX_TEST(TstTalk)
#include "tst_talk.moc"
