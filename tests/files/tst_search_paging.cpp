// The page navigator under the picture search's grid, used with the mouse and the keyboard: the
// buttons step through the pages, a typed number is taken on Return, and an empty list asks for no
// page at all.
#include "kx_test.h"

#include "files/page/widget_file_search_paging.h"
#include "widgets/ss_tool_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class tst_search_paging : public QObject {
    Q_OBJECT
private:
    static QList<int> pagesAsked(const QSignalSpy &spy)
    {
        QList<int> pages;
        for (const QList<QVariant> &call : spy)
            pages << call.at(0).toInt();
        return pages;
    }

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    static void typeAndReturn(Widget_FileSearch_Paging &bar, const QString &text)
    {
        QLineEdit *field = bar.pageField();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

private slots:
    // Each row: the page count, the clicks ("first", "prev", "next", "last" or "type N"), the pages
    // asked for and the field and label shown after.
    void navigation_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("next to the end")
            << 5 << QStringList{"next", "next", "next", "next", "next"} << QList<int>{1, 2, 3, 4} << "5"
            << "/5";
        QTest::newRow("previous on the first page") << 5 << QStringList{"prev"} << QList<int>{} << "1"
                                                    << "/5";
        QTest::newRow("last, previous, first")
            << 5 << QStringList{"last", "prev", "first"} << QList<int>{4, 3, 0} << "1"
            << "/5";
        QTest::newRow("typed past the end") << 5 << QStringList{"type 9"} << QList<int>{4} << "5"
                                            << "/5";
        QTest::newRow("typed nothing") << 5 << QStringList{"next", "type "} << QList<int>{1, 0} << "1"
                                       << "/5";
        // An empty list: no button and no Return asks for a page (once page -1).
        QTest::newRow("empty list") << 0 << QStringList{"type ", "next", "prev", "last", "first"}
                                    << QList<int>{} << "0"
                                    << "/0";
    }
    void navigation()
    {
        QFETCH(int, pages);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, asked);
        QFETCH(QString, field);
        QFETCH(QString, label);
        Widget_FileSearch_Paging bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.setPages(pages);
        QSignalSpy spy(&bar, &Widget_FileSearch_Paging::openPage);
        for (const QString &step : steps) {
            if (step == QLatin1String("first"))
                click(bar.firstButton());
            else if (step == QLatin1String("prev"))
                click(bar.previousButton());
            else if (step == QLatin1String("next"))
                click(bar.nextButton());
            else if (step == QLatin1String("last"))
                click(bar.lastButton());
            else
                typeAndReturn(bar, step.mid(5));
        }
        QCOMPARE(pagesAsked(spy), asked);
        QCOMPARE(bar.pageField()->text(), field);
        QCOMPARE(bar.pageLabel()->text(), label);
    }

    // A new count shows page 1 of it and asks for nothing; a count of 0 shows "0" of "/0".
    void newCounts()
    {
        Widget_FileSearch_Paging bar;
        QSignalSpy spy(&bar, &Widget_FileSearch_Paging::openPage);
        QCOMPARE(bar.pageLabel()->text(), QStringLiteral("/0"));
        QCOMPARE(bar.pageField()->text(), QStringLiteral("0"));
        bar.setPages(3);
        QCOMPARE(bar.pageField()->text(), QStringLiteral("1"));
        QCOMPARE(bar.pageLabel()->text(), QStringLiteral("/3"));
        QCOMPARE(bar.currentPage(), 1);
        bar.setPages(0);
        QCOMPARE(bar.pageLabel()->text(), QStringLiteral("/0"));
        QCOMPARE(bar.pageField()->text(), QStringLiteral("0"));
        QVERIFY(spy.isEmpty());
    }

    // Only digits of 1 to 65535 go into the field.
    void fieldTakesPageNumbersOnly()
    {
        Widget_FileSearch_Paging bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.setPages(4);
        bar.pageField()->setFocus();
        bar.pageField()->selectAll();
        QTest::keyClicks(bar.pageField(), QStringLiteral("x2y"));
        QCOMPARE(bar.pageField()->text(), QStringLiteral("2"));
    }
};

KX_TEST(tst_search_paging)
#include "tst_search_paging.moc"
