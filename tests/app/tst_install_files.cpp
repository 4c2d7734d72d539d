/*
 * Checks the files that ship beside the program against the sources they come from. The English
 * table is parsed once per test into an id-to-text map, which is held against the ids used in the
 * code and against the language file in the build's stage folder. The other tests open the staged
 * database, settings and alarm sound directly. Tests that need the stage folder skip when
 * KX_BUILD_DIR is unset; the text id scan and the style sheet test run without it.
 */
#include "kx_test.h"

#include "app/language_text_table.h"

#include <QDirIterator>
#include <QtEndian>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// id -> text of the English source table, with the table's escapes undone.
QMap<int, QString> englishTexts(QString *error)
{
    // On failure the reason goes into error and the map comes back empty or holding just the rows
    // read so far, so callers must look at error before using the texts.
    QMap<int, QString> texts;
    QFile tsv(kxtest::sourceDir() + "/resources/lang/texts_enu.tsv");
    if (!tsv.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + tsv.fileName();
        return texts;
    }
    // Counts blank and comment lines as well, so the number in an error message matches the one an
    // editor shows.
    int lineNo = 0;
    for (QByteArray raw : tsv.readAll().split('\n')) {
        ++lineNo;
        QString line = QString::fromUtf8(raw);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // With no tab, indexOf gives -1 and left(-1) yields the whole line, so a line holding only
        // "12" converts to a number. The tab <= 0 test below is what rejects it, along with a line
        // that starts with a tab and so has no id.
        const int tab = line.indexOf('\t');
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (tab <= 0 || !ok) {
            *error = QString("line %1 is not <id><TAB><text>").arg(lineNo);
            return texts;
        }
        // Only the first tab separates; later tabs on the line stay part of the text.
        QString text = line.mid(tab + 1);
        text.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\");
        // A repeated id overwrites the earlier text, so the last row in the file wins.
        texts.insert(id, text);
    }
    return texts;
}

// Needs KX_BUILD_DIR. With the variable unset the result would be "/stage" at the file system
// root, which is why callers skip first.
QString stage()
{
    return qEnvironmentVariable("KX_BUILD_DIR") + "/stage";
}

}  // namespace

class TstInstallFiles : public QObject {
    Q_OBJECT

private slots:
    void everyTextIdUsedInTheSourceHasAnEnglishText()
    {
        QString error;
        const QMap<int, QString> texts = englishTexts(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Matches only calls with a plain decimal literal: textById(12) yields 12, while
        // textById(Text::Id(12)) or a named constant is passed over and is not checked here.
        const QRegularExpression call(QStringLiteral("\\btextById\\s*\\(\\s*(\\d+)\\s*\\)"));
        QStringList missing;
        QDirIterator it(kxtest::sourceDir() + "/src", {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString code = QString::fromUtf8(f.readAll());
            auto m = call.globalMatch(code);
            while (m.hasNext()) {
                const int id = m.next().captured(1).toInt();
                // value() gives an empty string for an absent id, so an id without a row and an id
                // with a blank text are both reported. The mid() call cuts the source folder and
                // its slash off the path.
                if (texts.value(id).trimmed().isEmpty())
                    missing << QString("%1 (%2)").arg(id).arg(path.mid(kxtest::sourceDir().size() + 1));
            }
        }
        // An id used several times in one file gives identical entries, which collapse into one;
        // the same id in two files stays listed twice.
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable("no English text for: " + missing.join(", ")));
    }

    void languageFileMatchesTheTextTable()
    {
        if (qEnvironmentVariableIsEmpty("KX_BUILD_DIR"))
            QSKIP("run through ctest, which names the build folder");
        QString error;
        const QMap<int, QString> texts = englishTexts(&error);
        QVERIFY(error.isEmpty());
        // Fills the process-wide table that textById reads, so the lookups below must come after
        // this call.
        loadLanguageTable(stage() + "/Language/ENU.xml");
        for (auto it = texts.begin(); it != texts.end(); ++it)
            QCOMPARE(textById(Text::Id(it.key())), it.value());
        // Gaps are empty texts, and nothing follows the last id.
        const int last = texts.isEmpty() ? -1 : texts.lastKey();
        // If the table held just ids 0, 1 and 4, this loop would look up 2 and 3 and the check
        // after it 5. An empty table gives last = -1, so the loop does not run and id 0 is the one
        // that must be empty.
        for (int id = 0; id < last; ++id) {
            if (!texts.contains(id))
                QCOMPARE(textById(Text::Id(id)), QString());
        }
        QCOMPARE(textById(Text::Id(last + 1)), QString());
    }

    void seedDatabaseHasEverySchemaTable()
    {
        if (qEnvironmentVariableIsEmpty("KX_BUILD_DIR"))
            QSKIP("run through ctest, which names the build folder");
        QFile schema(kxtest::sourceDir() + "/resources/db/schema.sql");
        QVERIFY(schema.open(QIODevice::ReadOnly));
        // Captures the bare table name after an optional IF NOT EXISTS and one optional opening
        // quote, backtick or bracket, so CREATE TABLE "abc" and create table abc both yield abc.
        const QRegularExpression create(
            QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?[\"`\\[]?(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList expected;
        auto m = create.globalMatch(QString::fromUtf8(schema.readAll()));
        while (m.hasNext())
            expected << m.next().captured(1);
        QStringList tables;
        {
            // The inner block makes the handle go out of scope before removeDatabase runs. Qt
            // warns that a connection is still in use if a QSqlDatabase copy is alive at that
            // point.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_seed");
            db.setDatabaseName(stage() + "/default.db");
            // Without the read-only option SQLite would create an empty file when default.db is
            // absent, and open() would succeed. It also keeps the staged file unchanged by the
            // test.
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            tables = db.tables();
            db.close();
        }
        QSqlDatabase::removeDatabase("tst_seed");
        for (const QString &t : expected)
            QVERIFY2(tables.contains(t), qPrintable(t));
    }

    void seedSettingsHoldTheInstallationKeys()
    {
        if (qEnvironmentVariableIsEmpty("KX_BUILD_DIR"))
            QSKIP("run through ctest, which names the build folder");
        QSettings ini(stage() + "/default.ini", QSettings::IniFormat);
        QVERIFY(!ini.value("function-customize/company_name").toString().isEmpty());
        QVERIFY(ini.value("function-customize/version").toString().startsWith('v'));
        QVERIFY(ini.contains("function-customize/complete_version"));
        QVERIFY(ini.contains("function-customize/AlarmSound"));
        // toUInt gives 0 for an absent or non-numeric value, so comparing with 1 also proves that
        // the key is there.
        QCOMPARE(ini.value("function-customize/LanguageMask").toUInt(), 1u);
        QCOMPARE(ini.value("function-customize/LanguageCurrent").toUInt(), 1u);
    }

    void alarmSoundIsAPlayableWave()
    {
        if (qEnvironmentVariableIsEmpty("KX_BUILD_DIR"))
            QSKIP("run through ctest, which names the build folder");
        QFile wav(stage() + "/Alarm.WAV");
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray data = wav.readAll();
        // 44 bytes is the header of a plain PCM wave file. Checking the size first also keeps the
        // fixed offsets read below inside the buffer.
        QVERIFY(data.size() > 44 + 1000);
        QCOMPARE(data.mid(0, 4), QByteArray("RIFF"));
        QCOMPARE(data.mid(8, 8), QByteArray("WAVEfmt "));
        auto le32 = [&](int at) { return qFromLittleEndian<quint32>(data.constData() + at); };
        // The RIFF size leaves out its own tag and size field, 8 bytes, and the data size leaves
        // out the whole header. A file of 2044 bytes must therefore hold 2036 at offset 4 and 2000
        // at offset 40, which rules out extra chunks after the samples.
        QCOMPARE(le32(4), quint32(data.size() - 8));
        QCOMPARE(qFromLittleEndian<quint16>(data.constData() + 20), quint16(1));  // PCM
        QCOMPARE(data.mid(36, 4), QByteArray("data"));
        QCOMPARE(le32(40), quint32(data.size() - 44));
    }

    void styleSheetIsACompiledResource()
    {
        // The ":/" path is looked up among the resources linked into the test program, so no build
        // folder is needed and there is no skip.
        QVERIFY(QFile::exists(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss")));
    }
};

KX_TEST(TstInstallFiles)
#include "tst_install_files.moc"
