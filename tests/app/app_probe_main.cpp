// A small program the app tests start as a separate process: the single-instance object and the
// crash writer act on the whole process, so they are observed from outside.
//   app_probe single          -> "running" (another instance answered) or "listening", then waits
//   app_probe name [uid]      -> the single-instance socket name (of that user) and ends
//   app_probe crash           -> installs the crash writer and dies of a segmentation fault
//   app_probe crash-disabled  -> the same with reports switched off, as a second instance does

#include "shell/c_single_app.h"
#include "os/crash_mini_dumper.h"

#include <QDesktopWidget>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

class WindowWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Move)
            std::printf("moved %d %d\n", w->x(), w->y());
        else if (event->type() == QEvent::WindowStateChange && !(w->windowState() & Qt::WindowMinimized))
            std::printf("restored\n");
        std::fflush(stdout);
        return false;
    }
};

// A real fault at address 0, through a pointer the optimiser cannot see through (a store it could
// prove to be through null it would drop as undefined). The undefined-behaviour checker of the
// sanitizer build must let the store through to the signal.
int *volatile g_nowhere = nullptr;

#if defined(__GNUC__)
__attribute__((noinline, no_sanitize("null")))
#endif
void crash()
{
    *g_nowhere = 1;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    if (std::strncmp(mode, "crash", 5) == 0) {
        MiniDumper dumper("9.8.7");
        dumper.install(true);
        if (std::strcmp(mode, "crash-disabled") == 0)
            MiniDumper::setDumpsEnabled(false);
        crash();
        return 0;
    }
    if (std::strcmp(mode, "name") == 0) {
        QCoreApplication app(argc, argv);
        const uint uid = argc > 2 ? uint(std::strtoul(argv[2], nullptr, 10)) : uint(::getuid());
        std::printf("%s\n", qPrintable(CSingleApp::serverName(QCoreApplication::applicationFilePath(), uid)));
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CSingleApp app(argc, argv);
    if (app.m_bRunning) {
        std::printf("running\n");
        return 0;
    }
    QWidget window;
    window.resize(300, 200);
    window.move(0, 0);
    window.showMinimized();
    WindowWatch watch;
    window.installEventFilter(&watch);
    const QRect area = QApplication::desktop()->geometry();
    std::printf("expect %d %d\nlistening\n", (area.width() - window.width()) / 2,
                (area.height() - window.height()) / 2);
    std::fflush(stdout);
    app.m_pMainWindow = &window;
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
