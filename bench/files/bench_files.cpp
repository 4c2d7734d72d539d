// Fills one day folder of the picture root with N snapshots (and the video root with N recordings'
// covers beside small record stand-ins), then searches them as the page does (the worker thread,
// the waiting dialog) and shows the first page of thumbnails in a grid of the page's size. Prints
// the search time, the time to the first page's thumbnails, and the longest the GUI thread went
// without serving its event loop meanwhile.
//
//   bench_files [--files N]

#include "app/model_app_config.h"
#include "files/page/file_management_work.h"
#include "files/page/kx_picture_view.h"
#include "files/page/thumbnail_loader.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const QDate kDay(2026, 3, 31);

// The longest gap between two turns of the GUI thread's event loop while it runs.
class LoopWatch : public QObject {
public:
    LoopWatch()
    {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, [this] { m_worst = qMax(m_worst, m_clock.restart()); });
        m_timer.start(5);
    }
    void reset()
    {
        m_clock.restart();
        m_worst = 0;
    }
    qint64 worst() const { return m_worst; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_worst = 0;
};

bool fill(const QString &folder, int files, const QString &suffix, const QByteArray &bytes)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < files; ++i) {
        const QTime t = QTime(0, 0).addSecs(i % 86400);
        const QString name =
            QStringLiteral("%1_0_Cam%1_%2%3")
                .arg(1 + i % 16)
                .arg(QDateTime(kDay, t).toString(QStringLiteral("yyyyMMddhhmmss")))
                .arg(i >= 86400 ? QStringLiteral("_%1").arg(i / 86400, 3, 10, QChar('0')) : QString());
        QFile f(folder + '/' + name + suffix);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    // Settings and folders of this run only.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("files"), QStringLiteral("files in the folder"), QStringLiteral("n"),
                      QStringLiteral("10000")});
    parser.process(app);
    const int files = parser.value(QStringLiteral("files")).toInt();

    QTemporaryDir dir;
    QImage picture(704, 576, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 140));
    QPainter(&picture).fillRect(0, 0, 352, 288, Qt::white);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const QString root = dir.filePath(QStringLiteral("picture"));
    QElapsedTimer clock;
    clock.start();
    if (!fill(root + QStringLiteral("/Manual Capture/") + kDay.toString(QStringLiteral("yyyyMMdd")), files,
              QStringLiteral(".png"), png)) {
        std::fprintf(stderr, "cannot fill %s\n", qPrintable(root));
        return 1;
    }
    std::printf("filled %d snapshots of %d bytes in %.2f s\n", files, int(png.size()),
                clock.elapsed() / 1000.0);
    Model_AppConfig::settings().setValue(QStringLiteral("file/picture"), root);
    Model_MsgHelper notices;

    LoopWatch watch;
    FileManagementWork work(Model_AppConfig::instance(), notices);
    QStringList found;
    QObject::connect(&work, &FileManagementWork::searchFinishedRequest,
                     [&](const QStringList &list) { found = list; });
    KXFileSearch request;
    request.searchMode = 1;
    request.setTimes(QDateTime(kDay, QTime(0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
    watch.reset();
    clock.restart();
    work.searchFiles(request);
    const double searchSeconds = clock.elapsed() / 1000.0;
    const qint64 searchStall = watch.worst();
    // Again, with the waiting dialog's first showing behind.
    watch.reset();
    clock.restart();
    work.searchFiles(request);
    const double againSeconds = clock.elapsed() / 1000.0;
    const qint64 againStall = watch.worst();

    KXPictureView view;
    view.resize(1700, 640);
    view.show();
    // The grid's first showing is not part of the figure.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        app.processEvents(QEventLoop::AllEvents, 5);
    watch.reset();
    clock.restart();
    view.setPictures(found);
    const int cells = view.pageFiles().size();
    QElapsedTimer bound;
    bound.start();
    while (!view.pageLoaded() && bound.elapsed() < 120000)
        app.processEvents(QEventLoop::AllEvents, 5);
    const double pageSeconds = clock.elapsed() / 1000.0;
    const qint64 pageStall = watch.worst();

    // The next page, as the navigator asks for it.
    watch.reset();
    clock.restart();
    view.setCurPage(1);
    while (!view.pageLoaded() && bound.elapsed() < 240000)
        app.processEvents(QEventLoop::AllEvents, 5);
    const double nextSeconds = clock.elapsed() / 1000.0;

    std::printf("search: %d files found in %.3f s (GUI thread's longest stall %lld ms)\n", int(found.size()),
                searchSeconds, static_cast<long long>(searchStall));
    std::printf("search again: %.3f s (GUI thread's longest stall %lld ms)\n", againSeconds,
                static_cast<long long>(againStall));
    std::printf("first page: %d thumbnails in %.3f s (GUI thread's longest stall %lld ms), %d pages\n", cells,
                pageSeconds, static_cast<long long>(pageStall), view.pageCount());
    std::printf("second page: %.3f s\n", nextSeconds);
    return found.size() == files && view.pageLoaded() ? 0 : 2;
}
