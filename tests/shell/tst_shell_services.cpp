// Process-level services: the face folder removal stays inside the data folder; the autostart entry.
#include "kx_test.h"

#include "shell/shell_services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TstShellServices : public QObject {
    Q_OBJECT

private slots:
    void faceFolderRemovedOnlyInsideDataFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("removed");
        QTest::newRow("inside") << "data/faces" << true;
        QTest::newRow("nested inside") << "data/cache/faces" << true;
        QTest::newRow("the data folder itself") << "data" << false;
        QTest::newRow("beside it") << "other" << false;
        QTest::newRow("leaving through ..") << "data/../other" << false;
        QTest::newRow("similar prefix") << "data2/faces" << false;
    }
    void faceFolderRemovedOnlyInsideDataFolder()
    {
        QFETCH(QString, relative);
        QFETCH(bool, removed);
        QTemporaryDir root;
        for (const char *folder : {"data/faces", "data/cache/faces", "other", "data2/faces"}) {
            QVERIFY(QDir(root.path()).mkpath(folder));
            QFile f(root.filePath(QString::fromLatin1(folder) + "/picture.jpg"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString target = root.filePath(relative);
        QCOMPARE(kxshell::removeFaceFolder(target, root.filePath("data")), removed);
        QCOMPARE(QDir(target).exists(), !removed);
        QVERIFY(QDir(root.filePath("data")).exists());
    }

    void autostartEntryQuotesThePath()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString program = QStringLiteral("/opt/my \"client\"/bin/kx$client");
        QVERIFY(kxshell::setAutostart("kxclient", program, true));
        QFile entry(config.filePath("autostart/kxclient.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.contains("Exec=\"/opt/my \\\"client\\\"/bin/kx\\$client\""));
        QVERIFY(kxshell::setAutostart("kxclient", program, false));
        QVERIFY(!entry.exists());
        QVERIFY(kxshell::setAutostart("kxclient", program, false));
    }
};

KX_TEST(TstShellServices)
#include "tst_shell_services.moc"
