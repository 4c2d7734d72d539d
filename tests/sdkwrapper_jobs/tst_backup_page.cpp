#include "kx_test.h"

#include "jobs_fixture.h"
#include "params/c_get_set_param.h"
#include "params/param_dispatch.h"
#include "params/param_registry.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace jobtest;

namespace backuptest {

std::string pathRequest(const QString &path, const QString &name)
{
    Json::Value v(Json::objectValue);
    v["filePath"] = path.toStdString();
    v["fileName"] = name.toStdString();
    return kxwrap::write_json(v);
}

int exportTo(connection *s, const QString &folder, const QString &name, std::string *answer = nullptr)
{
    char buffer[64] = {};
    const int result = wrapper_param_request(s,
                                             kxwrap::write_json([&] {
                                                 Json::Value v(Json::objectValue);
                                                 v["message"] = 161121;
                                                 v["type"] = 900;
                                                 v["data"] = pathRequest(folder, name);
                                                 return v;
                                             }())
                                                 .c_str(),
                                             buffer, sizeof buffer);
    if (answer)
        *answer = buffer;
    return result;
}

int importFrom(connection *s, const QString &path, const QString &name)
{
    return wrapper_param_set(s, R"({"message": 161121, "type": 2000})", pathRequest(path, name).c_str());
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

}  // namespace backuptest

using namespace backuptest;

class TstBackupPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        loadWorld();
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.filePath("config");
        m_outside = m_dir.filePath("elsewhere");
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(QDir().mkpath(m_outside));
        CGetSetParam::setExportFolder(m_folder);
        QVERIFY(m_session.login(kNvr1));
    }

    // Before any export or import there is no block to send.
    void importWithoutFileNeedsAnEarlierBlock()
    {
        const int before = journalCount("param import");
        QCOMPARE(importFrom(m_session.get(), QString(), QString()), -1);
        QCOMPARE(journalCount("param import"), before);
    }

    void exportWritesTheDeviceBackup()
    {
        std::string answer;
        QCOMPARE(exportTo(m_session.get(), m_folder, "nvr1.bin", &answer), 0);
        QCOMPARE(answer, std::string("suc"));
        QFile f(m_folder + "/nvr1.bin");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("KXBK"));
        // Without a name the file is called ipcParamPage.
        QCOMPARE(exportTo(m_session.get(), m_folder, QString()), 0);
        QVERIFY(QFile::exists(m_folder + "/ipcParamPage"));
    }

    void exportOnlyWhereTheProgramChose_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mustNotExist");
        QTest::newRow("other folder") << "@OUT@"
                                      << "x.bin"
                                      << "@OUT@/x.bin";
        QTest::newRow("name walks up") << "@CFG@"
                                       << "../x.bin"
                                       << "@CFG@/../x.bin";
        QTest::newRow("folder walks up") << "@CFG@/.."
                                         << "y.bin"
                                         << "@CFG@/../y.bin";
        QTest::newRow("name with a folder") << "@CFG@"
                                            << "sub/z.bin"
                                            << "@CFG@/sub/z.bin";
        QTest::newRow("root") << "/"
                              << "kx_never.bin"
                              << "/kx_never.bin";
        QTest::newRow("empty folder") << ""
                                      << "w.bin"
                                      << "/w.bin";
    }
    void exportOnlyWhereTheProgramChose()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, mustNotExist);
        folder.replace("@OUT@", m_outside).replace("@CFG@", m_folder);
        mustNotExist.replace("@OUT@", m_outside).replace("@CFG@", m_folder);
        QCOMPARE(exportTo(m_session.get(), folder, name), -1);
        QVERIFY(!QFile::exists(mustNotExist));
    }

    void exportToAFileTheProgramChose()
    {
        const QString chosen = m_outside + "/chosen.bin";
        QCOMPARE(exportTo(m_session.get(), m_outside, "chosen.bin"), -1);
        CGetSetParam::allowFile(chosen);
        QCOMPARE(exportTo(m_session.get(), m_outside, "chosen.bin"), 0);
        QVERIFY(QFile::exists(chosen));
        CGetSetParam::clearAllowedFiles();
        QCOMPARE(exportTo(m_session.get(), m_outside, "chosen.bin"), -1);
    }

    void symbolicLinkOutOfTheFolderIsRefused()
    {
        const QString link = m_folder + "/link";
        QVERIFY(QFile::link(m_outside, link));
        QCOMPARE(exportTo(m_session.get(), link, "escape.bin"), -1);
        QVERIFY(!QFile::exists(m_outside + "/escape.bin"));
        QVERIFY(writeFile(m_outside + "/secret.bin", "KXBK{}"));
        QCOMPARE(importFrom(m_session.get(), link + "/secret.bin", "secret.bin"), -1);
    }

    void importSendsTheFile()
    {
        const QByteArray content = "KXBK{\"params\":{}}";
        QVERIFY(writeFile(m_folder + "/restore.bin", content));
        QCOMPARE(importFrom(m_session.get(), m_folder + "/restore.bin", "restore.bin"), 0);
        QCOMPARE(lastJournalData("param import"), content);
        // An empty name sends the block of the last import again.
        const int before = journalCount("param import");
        QCOMPARE(importFrom(m_session.get(), m_folder + "/restore.bin", QString()), 0);
        QCOMPARE(journalCount("param import"), before + 1);
        QCOMPARE(lastJournalData("param import"), content);
    }

    void importOnlyFromWhereTheProgramChose()
    {
        const QString outsideFile = m_outside + "/foreign.bin";
        QVERIFY(writeFile(outsideFile, "KXBK{}"));
        const int before = journalCount("param import");
        QCOMPARE(importFrom(m_session.get(), outsideFile, "foreign.bin"), -1);
        QCOMPARE(importFrom(m_session.get(), m_folder + "/../elsewhere/foreign.bin", "foreign.bin"), -1);
        QCOMPARE(importFrom(m_session.get(), m_folder + "/missing.bin", "missing.bin"), -1);
        QCOMPARE(journalCount("param import"), before);
        CGetSetParam::allowFile(outsideFile);
        QCOMPARE(importFrom(m_session.get(), outsideFile, "foreign.bin"), 0);
        CGetSetParam::clearAllowedFiles();
    }

    void importSizeLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        QTest::newRow("exactly the limit") << int(CGetSetParam::kMaxPayload) << 0;
        QTest::newRow("one byte more") << int(CGetSetParam::kMaxPayload) + 1 << -1;
    }
    void importSizeLimit()
    {
        QFETCH(int, size);
        QFETCH(int, result);
        QByteArray content(size, 'a');
        content.replace(0, 4, "KXBK");
        QVERIFY(writeFile(m_folder + "/big.bin", content));
        QCOMPARE(importFrom(m_session.get(), m_folder + "/big.bin", "big.bin"), result);
    }

    void longNamesKeepTheirTerminator()
    {
        QVERIFY(writeFile(m_folder + "/n.bin", "KXBK{}"));
        const QString name(40, QLatin1Char('n'));
        QCOMPARE(importFrom(m_session.get(), m_folder + "/n.bin", name), 0);
        auto *page = static_cast<CGetSetParam *>(paramPage(161121));
        const QByteArray field(reinterpret_cast<const char *>(page->backupBlock.data()) + 8, 32);
        QCOMPARE(field, QByteArray(31, 'n') + QByteArray(1, '\0'));
        QCOMPARE(kxparam::readU32(page->backupBlock.data()), 6u + 40u);
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_outside;
    Session m_session;
};

KX_TEST(TstBackupPage)
#include "tst_backup_page.moc"
