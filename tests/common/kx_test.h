// Test registry: every tst_<thing>.cpp registers its QtTest class with KX_TEST(Class).
// The area executable runs the class whose file name is given as first argument,
// or every registered class when none is given.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>

namespace kxtest {

using Factory = std::function<std::unique_ptr<QObject>()>;

// Registers a test class under the base name of its source file ("tst_thing").
bool registerTest(const char *file, Factory factory);

// The source tree, for test fixtures kept under tests/.
QString sourceDir();

// Where tests write their screenshots: KX_SHOTS_OUT=<checkout>/docs refreshes the pictures of the
// docs folder; without it they go to shots/ of the build folder, so a test run leaves the checkout as
// it was. The folder exists on return.
QString screenshotFolder();

// ffprobe's JSON description of a media file (streams with counted frames, and the format), or an
// empty object when ffprobe is missing or cannot read the file. A file of our frame units (a
// download, .rf/.lf without the record file header) is described by the picture stream it carries.
QJsonObject ffprobe(const QString &file);

// The web engine of the pages under test renders in software and without its sandbox (tests may run
// as root, and the machines have no graphics adapter). Call before the first web view is made.
inline void useSoftwareWebEngine()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-software-rasterizer --no-sandbox");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Counts the test classes run so far in this process (the one running included).
int classesRun();

// Runs the event loop until done() holds (checked every 20 ms) or timeoutMs passed; returns done().
// For long chains of short request/reply steps: QTest::qWaitFor sleeps 10 ms between its rounds of
// events, so every step would wait at least that long, while here events run as they come.
bool runUntil(const std::function<bool()> &done, int timeoutMs);

}  // namespace kxtest

#define KX_TEST_CAT2(a, b) a##b
#define KX_TEST_CAT(a, b) KX_TEST_CAT2(a, b)
#define KX_TEST(Class)                                        \
    static const bool KX_TEST_CAT(kxTestRegistered_, Class) = \
        ::kxtest::registerTest(__FILE__, [] { return std::unique_ptr<QObject>(new Class); });
