/*
 * Covers loading a language file into the table behind textById and picking the language from a
 * numeric setting. The parse tests write small XML files, load them and look ids up by position;
 * the choice tests compare code, file and Qt translation for a value, with and without an
 * edition's configuration. The table is shared by the whole process and each load replaces its
 * contents, so a test loads its own file before it looks anything up.
 */
#include "kx_test.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>

// The static helper and the slots share no fields. What carries over from one slot to the next is
// the loaded text table.
class TstLanguageTextTable : public QObject {
    Q_OBJECT

    static QString write(const QTemporaryDir &dir, const QByteArray &xml)
    {
        // The name is fixed, so a second call with the same folder overwrites the first file. The
        // QFile closes when the function returns, which flushes the bytes before the caller loads
        // the path.
        const QString path = dir.filePath(QStringLiteral("lang.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(xml);
        return path;
    }

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("texts");
        // Ids come from document order, starting at 0: a, b and c are looked up as 0, 1 and 2.
        QTest::newRow("three in order")
            << QByteArray("<root><string>a</string><string>b</string><string>c</string></root>")
            << QStringList{"a", "b", "c"};
        // Depth does not matter but the case of the tag does. The capitalised element takes no id,
        // so y gets 1 and not 2.
        QTest::newRow("nested counts, other case does not")
            << QByteArray("<r><g><string>x</string></g><String>no</String><string>y</string></r>")
            << QStringList{"x", "y"};
        // An empty element still uses up id 0; if it were skipped, z and everything after it would
        // move down by one.
        QTest::newRow("empty element takes an id")
            << QByteArray("<r><string/><string>z</string></r>") << QStringList{"", "z"};
        // A child inside a string ends the reading. The text before it stays as id 0, the broken
        // entry is not stored, and "late" must not slip into id 1.
        QTest::newRow("child element stops, earlier kept")
            << QByteArray("<r><string>ok</string><string>bad<b/></string><string>late</string></r>")
            << QStringList{"ok"};
        // The second string is never closed, so only the completed first one counts.
        QTest::newRow("malformed tail keeps the head")
            << QByteArray("<r><string>one</string><string>two</str") << QStringList{"one"};
    }
    void parse()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        loadLanguageTable(write(dir, xml));
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(textById(Text::Id(i)), texts.at(i));
        // Looks one past the end, which also shows that the previous load is gone: the first row
        // fills ids 0 to 2, and the next row, with two texts, must find id 2 empty again.
        QCOMPARE(textById(Text::Id(texts.size())), QString());
        QCOMPARE(textById(Text::NoText), QString());
    }
    void missingFileGivesEmptyTexts()
    {
        // In a full run the last parse row has left "one" at id 0, so the empty result shows that
        // a failed load clears the table and does not keep the old texts.
        loadLanguageTable(QStringLiteral("/nonexistent/lang.xml"));
        QCOMPARE(textById(Text::Id(0)), QString());
    }

    void languageChoice_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("qt");
        // Each language is a single bit of the value. An empty last column means that no Qt
        // translation is named for it.
        QTest::newRow("english") << 0x1u << "ENU"
                                 << "/Language/ENU.xml"
                                 << "";
        QTest::newRow("chinese") << 0x2u << "CHS"
                                 << "/Language/CHS.xml"
                                 << "/qt_zh_CN.qm";
        QTest::newRow("ukrainian") << 0x10u << "UKA"
                                   << "/Language/UKA.xml"
                                   << "/qt_uk.qm";
        QTest::newRow("italian") << 0x20u << "ITA"
                                 << "/Language/ITA.xml"
                                 << "/qt_it.qm";
        QTest::newRow("greek has no qt translation") << 0x40u << "ELL"
                                                     << "/Language/ELL.xml"
                                                     << "";
        QTest::newRow("spanish") << 0x200u << "ESN"
                                 << "/Language/ESN.xml"
                                 << "/qt_es.qm";
        // The file name need not follow the code, as here and in the next row, so the two are
        // compared separately.
        QTest::newRow("traditional chinese") << 0x10000u << "CHT"
                                             << "/Language/CHT_COM.xml"
                                             << "";
        QTest::newRow("arabic") << 0x100000u << "ARA"
                                << "/Language/ARAB_YJQ.xml"
                                << "";
        // A value with two bits set, a bit no language uses, and zero all fall back to the English
        // choice instead of failing or taking the lowest or highest bit.
        QTest::newRow("two bits") << 3u << "ENU"
                                  << "/Language/ENU.xml"
                                  << "";
        QTest::newRow("unused bit") << 0x400u << "ENU"
                                    << "/Language/ENU.xml"
                                    << "";
        QTest::newRow("zero") << 0u << "ENU"
                              << "/Language/ENU.xml"
                              << "";
    }
    void languageChoice()
    {
        QFETCH(uint, value);
        QFETCH(QString, code);
        QFETCH(QString, file);
        QFETCH(QString, qt);
        // The leading :: is required: inside this class the plain name finds the test slot, which
        // hides the free function.
        const LanguageChoice choice = ::languageChoice(value);
        QCOMPARE(choice.code, code);
        QCOMPARE(choice.file, file);
        QCOMPARE(choice.qtTranslation, qt);
    }

    // The edition may report another code or load its own file for a language; every other language
    // and every other edition keep the table's.
    void editionLanguage_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("file");
        // An unknown company name gives the table's own code and file, the baseline for the rows
        // below.
        QTest::newRow("no edition") << "nobody" << 0x2000u << "PTB"
                                    << "/Language/PTB.xml";
        // Only the reported code changes here; the file stays the one the table names for this
        // value. The row after next is the reverse, with its own file under an unchanged code.
        QTest::newRow("code of its own") << "Ostrell" << 0x2000u << "PTG"
                                         << "/Language/PTB.xml";
        QTest::newRow("other language of that edition") << "Ostrell" << 0x1u << "ENU"
                                                        << "/Language/ENU.xml";
        QTest::newRow("file of its own") << "Caldris" << 0x2u << "CHS"
                                         << "/Language/CHS_OEM7.xml";
        QTest::newRow("another edition's file") << "Isenwald" << 0x8u << "DEU"
                                                << "/Language/DEU_OEM.xml";
        // Same value as the row before with a different company. The plain file must come back, so
        // an override is tied to the company as well as to the language.
        QTest::newRow("file of another edition not taken") << "Caldris" << 0x8u << "DEU"
                                                           << "/Language/DEU.xml";
    }
    void editionLanguage()
    {
        QFETCH(QString, company);
        QFETCH(uint, value);
        QFETCH(QString, code);
        QFETCH(QString, file);
        // A local configuration keeps the brand under test away from the shared instance and from
        // the next row.
        Model_AppConfig config;
        config.applyBrand(company, QStringLiteral("v1.0.0"), false, false);
        const LanguageChoice choice = ::languageChoice(value, config);
        QCOMPARE(choice.code, code);
        QCOMPARE(choice.file, file);
        // An edition may change the code and the file, but the Qt translation must equal the one
        // chosen without a configuration.
        QCOMPARE(choice.qtTranslation, ::languageChoice(value).qtTranslation);
    }

    void qtTranslationsExist()
    {
        // Every named Qt translation must be one that Qt ships, or the dialogs silently stay English.
        const QString qtDir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        // The German file stands for the whole set: if it is absent the translations are taken as
        // not installed, and the test skips instead of failing for each language.
        if (!QFileInfo::exists(qtDir + "/qt_de.qm"))
            QSKIP("Qt's translations are not installed here");
        // Languages without a named translation are passed over, since an empty name would only
        // test that the folder exists.
        for (const LanguageChoice &choice : languageChoices()) {
            if (!choice.qtTranslation.isEmpty())
                QVERIFY2(QFileInfo::exists(qtDir + choice.qtTranslation), qPrintable(choice.qtTranslation));
        }
    }
};

KX_TEST(TstLanguageTextTable)
#include "tst_language_text_table.moc"
