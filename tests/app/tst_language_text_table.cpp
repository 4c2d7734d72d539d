#include "kx_test.h"

#include "app/language_text_table.h"

#include <QTemporaryDir>

class TstLanguageTextTable : public QObject {
    Q_OBJECT

    static QString write(const QTemporaryDir &dir, const QByteArray &xml)
    {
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
        QTest::newRow("three in order")
            << QByteArray("<root><string>a</string><string>b</string><string>c</string></root>")
            << QStringList{"a", "b", "c"};
        QTest::newRow("nested counts, other case does not")
            << QByteArray("<r><g><string>x</string></g><String>no</String><string>y</string></r>")
            << QStringList{"x", "y"};
        QTest::newRow("empty element takes an id")
            << QByteArray("<r><string/><string>z</string></r>") << QStringList{"", "z"};
        QTest::newRow("child element stops, earlier kept")
            << QByteArray("<r><string>ok</string><string>bad<b/></string><string>late</string></r>")
            << QStringList{"ok"};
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
            QCOMPARE(textById(i), texts.at(i));
        QCOMPARE(textById(texts.size()), QString());
        QCOMPARE(textById(-1), QString());
    }
    void missingFileGivesEmptyTexts()
    {
        loadLanguageTable(QStringLiteral("/nonexistent/lang.xml"));
        QCOMPARE(textById(0), QString());
    }
};

KX_TEST(TstLanguageTextTable)
#include "tst_language_text_table.moc"
