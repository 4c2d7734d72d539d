/*
 * Checks how picture, style and icon names become resource paths, and how a file in the skin
 * folder beside the program takes precedence over the built-in picture. The path rows only compare
 * strings, so the names in them need not exist as resources. The override test does touch the disk
 * and puts it back as it was.
 */
#include "kx_test.h"

#include "app/resource_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

class TstResourcePath : public QObject {
    Q_OBJECT
private slots:
    void paths_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Passing "svg" must make no difference: the png helper still ends the path in .png.
        QTest::newRow("png ignores extension") << pngResourcePath("home/Header/TitleBar_bk", true, "svg")
                                               << ":/png/res/darkgreen/png/home/Header/TitleBar_bk.png";
        QTest::newRow("qss") << resourcePath("a", kResourceQss, true) << ":/qss/res/darkgreen/a.qss";
        QTest::newRow("icon") << resourcePath("b", kResourceIcon, true) << ":/icon/res/darkgreen/icon/b.icon";
        QTest::newRow("gif") << gifResourcePath("w", true) << ":/png/res/darkgreen/png/w.gif";
        // With false the path ends at the bare name, and no suffix is added.
        QTest::newRow("no suffix") << svgResourcePath("s", false) << ":/png/res/darkgreen/png/s";
        QTest::newRow("unknown kind") << resourcePath("x", 6, true) << QString();
    }
    void paths()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
    void skinFolderOverrides()
    {
        // The process id keeps the name from colliding with a real skin picture or with another
        // run of the test at the same time.
        const QString name = QStringLiteral("kx_test_logo_%1.png").arg(QCoreApplication::applicationPid());
        // Before the file exists the built-in path is returned, although no such resource exists
        // either; the lookup does not check the fallback.
        QCOMPARE(skinImagePath(name), ":/png/res/darkgreen/png/" + name);
        const QString dir = QCoreApplication::applicationDirPath() + "/skin";
        // The folder goes again when this test made it: it would change the look of later runs.
        const bool made = !QFileInfo::exists(dir);
        QDir().mkpath(dir);
        QFile f(dir + "/" + name);
        const bool written = f.open(QIODevice::WriteOnly);
        f.close();
        const QString found = skinImagePath(name);
        // Clean-up comes before the checks because a failing QVERIFY or QCOMPARE returns at once
        // and would leave the file behind.
        f.remove();
        if (made)
            QDir().rmdir(dir);
        // Checked first, so that a folder without write access shows up as a failed write and not
        // as a wrong path.
        QVERIFY(written);
        QCOMPARE(found, dir + "/" + name);
        QVERIFY(!made || !QFileInfo::exists(dir));
    }
};

KX_TEST(TstResourcePath)
#include "tst_resource_path.moc"
