// A computer without any audio server, through the client's own start-up: the audio server named
// for this run (a socket in the run's own runtime folder) is not there. The client starts, the gate
// camera's pictures move in a live pane, and the first time the person asks for sound (the volume
// panel's switch) one notice says that sound is off; asking again, or starting a talk, says nothing
// more, and the log holds one line about it, none of the audio library's errors.
#include "client_run.h"
#include "road_run_steps.h"

#include "app/language_text_table.h"
#include "audio_output.h"
#include "device/sound_off_notice.h"
#include "liveview/panes/video_control_bar.h"
#include "widgets/kx_volume_widget.h"

#include <QApplication>
#include <QMutex>
#include <QTemporaryDir>

namespace nosoundroad {

constexpr int kRoadBoundMs = 240000;
const QString kCamera = QStringLiteral("Gate camera");

// Every log line of every thread while it lives (and passes them on).
class LogLines {
public:
    LogLines()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    // The lines that hold any of the words.
    QStringList matching(const QStringList &words) const
    {
        QMutexLocker lock(&m_mutex);
        QStringList found;
        for (const QString &line : m_lines) {
            for (const QString &word : words) {
                if (line.contains(word, Qt::CaseInsensitive)) {
                    found << line;
                    break;
                }
            }
        }
        return found;
    }

private:
    static LogLines *&current()
    {
        static LogLines *lines = nullptr;
        return lines;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        LogLines *self = current();
        if (!self)
            return;
        {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << text;
        }
        if (self->m_previous)
            self->m_previous(type, context, text);
    }
    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

bool soundOffNoticeShown()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    return popup && popup->isVisible() && popup->contentText() == textById(Text::NoSoundOutputIsAvailableOn);
}

void clearNotice()
{
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popup()) {
        popup->setContent(QString(), 0);
        popup->hide();
    }
}

// Opens the page's volume panel (when closed) and clicks its sound switch.
bool clickSoundSwitch(KXPreview *page)
{
    auto *volume = page->findChild<QToolButton *>(QStringLiteral("m_pBtnVolume"));
    auto *panel = page->findChild<KxVolumeWidget *>(QStringLiteral("m_volWid"));
    if (!volume || !panel)
        return false;
    if (!panel->isVisible())
        userstest::click(volume);
    if (!QTest::qWaitFor([panel] { return panel->isVisible(); }, 5000))
        return false;
    userstest::click(panel->soundButton());
    return true;
}

// The steps in the running client; what went wrong, or empty. `notices`: how often the sound-off
// notice was seen come up.
QString watchWithoutSound(MainWindow *window, roadtest::RunGuard &guard, int *notices)
{
    guard.step(QStringLiteral("adding the camera"));
    if (!roadtest::addDeviceFromHome(window, kCamera, QStringLiteral("192.168.1.65")))
        return QStringLiteral("no device page");
    if (!QTest::qWaitFor([] { return roadtest::deviceOnline(kCamera); }, 30000))
        return QStringLiteral("the camera did not log in");

    guard.step(QStringLiteral("the camera live"));
    KXPreview *page = roadtest::showLivePage(window);
    if (!page || !roadtest::openFirstChannel(page, kCamera))
        return QStringLiteral("the camera's channel did not open live");
    PreviewVideo *pane = roadtest::paneAt(page, 0);
    QImage seen;
    if (!QTest::qWaitFor([pane] { return pane && pane->isFirstFrameShown(); }, 30000) ||
        !panetest::waitForMovingVideo(pane, &seen, QImage(), 30000, &panetest::screenShot))
        return QStringLiteral("the camera's pictures do not move");
    if (soundOffNoticeShown())
        return QStringLiteral("the notice came before sound was asked for");

    guard.step(QStringLiteral("the sound turned on"));
    clearNotice();
    if (!clickSoundSwitch(page))
        return QStringLiteral("the page has no volume panel");
    *notices += QTest::qWaitFor(&soundOffNoticeShown, 5000) ? 1 : 0;
    clearNotice();

    guard.step(QStringLiteral("the sound turned off and on again"));
    for (int i = 0; i < 2; ++i) {
        if (!clickSoundSwitch(page))
            return QStringLiteral("the volume panel went away");
        *notices += soundOffNoticeShown() ? 1 : 0;
    }

    guard.step(QStringLiteral("a talk from the pane's bar"));
    PreviewVideoFrame *frame = page->grid()->frames().at(0);
    VideoControlBarManager *bar = page->grid()->controlBarManager();
    QTest::mouseMove(frame, frame->rect().center());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(frame, &enter);
    if (!QTest::qWaitFor([&] { return bar->currentFrame() == frame && bar->bar()->isVisible(); }, 5000))
        return QStringLiteral("no control bar over the pane");
    userstest::click(bar->talkButton());
    if (!QTest::qWaitFor([pane] { return pane->isTalkOn(); }, 5000))
        return QStringLiteral("the talk did not start without sound");
    *notices += soundOffNoticeShown() ? 1 : 0;
    pane->toggleTalk();
    if (!QTest::qWaitFor([pane] { return !pane->isTalkOn(); }, 5000))
        return QStringLiteral("the talk did not end");

    guard.step(QStringLiteral("the pictures still move"));
    if (!panetest::waitForMovingVideo(pane, &seen, seen, 30000, &panetest::screenShot))
        return QStringLiteral("the pictures stopped once sound was asked for");
    *notices += soundOffNoticeShown() ? 1 : 0;
    return QString();
}

}  // namespace nosoundroad

class TstNoSoundRoad : public roadtest::RoadTest {
    Q_OBJECT
    QTemporaryDir m_runtime;
    QByteArray m_server, m_runtimeDir;

private slots:
    void initTestCase()
    {
        roadtest::RoadTest::initTestCase();
        QVERIFY(m_runtime.isValid());
        m_server = qgetenv("PULSE_SERVER");
        m_runtimeDir = qgetenv("XDG_RUNTIME_DIR");
        // The audio server this run would use is named, and nothing answers there.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(m_runtime.path()) + "/pulse/native");
        kxplay::AudioOutput::forgetAvailability();
        soundoff::forget();
    }

    void cleanupTestCase()
    {
        qputenv("PULSE_SERVER", m_server);
        if (m_server.isEmpty())
            qunsetenv("PULSE_SERVER");
        qputenv("XDG_RUNTIME_DIR", m_runtimeDir);
        if (m_runtimeDir.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        kxplay::AudioOutput::forgetAvailability();
        soundoff::forget();
        roadtest::RoadTest::cleanupTestCase();
    }

    void startsAndSaysOnceThatSoundIsOff()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        nosoundroad::LogLines log;
        int notices = 0;
        const roadtest::RoadRun run =
            roadtest::runRoad(nosoundroad::kRoadBoundMs, [&](MainWindow *window, roadtest::RunGuard &guard) {
                return nosoundroad::watchWithoutSound(window, guard, &notices);
            });
        KX_VERIFY_ROAD_RUN(run);
        QCOMPARE(notices, 1);
        QCOMPARE(log.matching({QStringLiteral("sound is off")}).size(), 1);
        const QStringList audioErrors =
            log.matching({QStringLiteral("pulse"), QStringLiteral("pa_"), QStringLiteral("QSoundEffect"),
                          QStringLiteral("QAudio")});
        QVERIFY2(audioErrors.isEmpty(), qPrintable(audioErrors.join('\n')));
    }
};

KX_TEST(TstNoSoundRoad)
#include "tst_no_sound_road.moc"
