#include "kx_test.h"
#include "kx_test_paths.h"
#include "app/opengl_on_demand.h"
#include "base/session_end.h"
#include "playview/play_surface.h"
#include "widgets/plain_text.h"
#include "window_pixels.h"

#include "kx_frame.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace kxtest {

namespace {
std::map<QString, Factory> &registry()
{
    static std::map<QString, Factory> tests;
    return tests;
}
}  // namespace

namespace {
int g_classesRun = 0;
}  // namespace

int classesRun()
{
    return g_classesRun;
}

bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check, limit;
    limit.setSingleShot(true);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(20);
    limit.start(std::max(0, timeoutMs));
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done();
}

bool registerTest(const char *file, Factory factory)
{
    registry()[QFileInfo(QString::fromUtf8(file)).completeBaseName()] = std::move(factory);
    return true;
}

QString sourceDir()
{
    const QByteArray env = qgetenv("KX_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(KX_DEFAULT_SOURCE_DIR) : QString::fromLocal8Bit(env);
}

QString screenshotFolder()
{
    QString folder = qEnvironmentVariable("KX_SHOTS_OUT");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("KX_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/shots");
    QDir().mkpath(folder);
    return folder;
}

namespace {

// The pictures of a file of our frame units (a device's download writes them one after another, as
// they arrive), as the H.264 or H.265 stream they carry: "h264" or "hevc" in *format. Empty when the
// file does not start with a frame unit, holds no picture, or a unit is cut off or malformed.
QByteArray framePictures(const QString &file, QString *format)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = in.readAll();
    QByteArray pictures;
    int codec = -1;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        kxmedia::KxFrameHeader h;
        if (bytes.size() - pos < qsizetype(sizeof h))
            return QByteArray();
        std::memcpy(&h, bytes.constData() + pos, sizeof h);
        if (h.magic != kxmedia::kFrameMagic || h.version != 1 ||
            h.payloadSize > bytes.size() - pos - sizeof h)
            return QByteArray();
        if (h.kind != kxmedia::FrameKind::Audio) {
            if (codec >= 0 && int(h.codec) != codec)
                return QByteArray();
            codec = int(h.codec);
            pictures.append(bytes.constData() + pos + sizeof h, int(h.payloadSize));
        }
        pos += qsizetype(sizeof h) + h.payloadSize;
    }
    if (codec == int(kxmedia::Codec::H264))
        *format = QStringLiteral("h264");
    else if (codec == int(kxmedia::Codec::H265))
        *format = QStringLiteral("hevc");
    else
        return QByteArray();
    return pictures;
}

}  // namespace

QJsonObject ffprobe(const QString &file)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (program.isEmpty())
        return QJsonObject();
    // A file of our frame units is no container ffprobe knows: left to guess, it takes it for a bare
    // H.264 stream or not as the bytes of the frame headers fall (a frame time whose bytes read as a
    // start code makes it refuse the file). It reads the stream the units carry, named as such.
    QString path = file;
    QStringList format;
    QTemporaryDir unpacked;
    QFile first(file);
    if (first.open(QIODevice::ReadOnly) && first.peek(4) == QByteArray("KXFR", 4)) {
        QString codec;
        const QByteArray pictures = framePictures(file, &codec);
        if (pictures.isEmpty() || !unpacked.isValid())
            return QJsonObject();
        path = unpacked.filePath(QStringLiteral("pictures.") + codec);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(pictures) != pictures.size())
            return QJsonObject();
        format = QStringList{QStringLiteral("-f"), codec};
    }
    first.close();
    QProcess p;
    p.start(program, QStringList{QStringLiteral("-v"), QStringLiteral("error")} + format +
                         QStringList{QStringLiteral("-count_frames"), QStringLiteral("-show_streams"),
                                     QStringLiteral("-show_format"), QStringLiteral("-of"),
                                     QStringLiteral("json"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace kxtest

int main(int argc, char **argv)
{
    // Every test class gets its own HOME and settings root, so nothing of the user's is touched and
    // no class finds the files an earlier class of the same run left (an installed database, a
    // stored account, saved layouts). The folders go at process exit, after the process-wide
    // settings objects wrote their last changes into them (a handler registered now runs after the
    // statics that later code creates are gone).
    static QStringList homes;
    std::atexit([] {
        for (const QString &path : qAsConst(homes))
            QDir(path).removeRecursively();
    });
    const auto freshHome = [] {
        QTemporaryDir home;
        home.setAutoRemove(false);
        homes << home.path();
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toLocal8Bit());
        const QString runtime = home.path() + "/.runtime";
        if (QDir().mkpath(runtime) &&
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    };
    freshHome();
    QStandardPaths::setTestModeEnabled(false);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Windows without OpenGL until a page needs it, as in the client.
    kxgl::deferOpenGL();
    QApplication app(argc, argv);
    // Names from outside are shown as written, as in the client.
    plaintext::installGuard();
    // Players given a window show their pictures in it, as in the client.
    kxplay::installPlaySurfaces();
    // Every window keeps its own pictures, so that a test reading what its window shows reads its
    // own pixels even where windows of test programs running beside it cover it on the screen.
    kxtest::keepWindowPixels();
    QStringList args = app.arguments();
    QStringList selected;
    // First argument not starting with '-' names the test files to run (several with commas, in
    // the order the executable holds them).
    if (args.size() > 1 && !args.at(1).startsWith('-')) {
        selected = args.at(1).split(QLatin1Char(','));
        args.removeAt(1);
    }
    int failures = 0;
    int ran = 0;
    for (auto &entry : kxtest::registry()) {
        if (!selected.isEmpty() && !selected.contains(entry.first))
            continue;
        if (ran > 0) {
            // The next class starts as a new process would: the last class's session has ended (no
            // current user, account mode, no settings object) and the settings root is the new home's.
            kxsession::endSession();
            freshHome();
            const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        }
        std::unique_ptr<QObject> test = entry.second();
        ++kxtest::g_classesRun;
        failures += QTest::qExec(test.get(), args);
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "no test named %s\n", qPrintable(selected.join(' ')));
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
