/*
 * Checks how PageButtons::target turns a clicked object, the current page and the page count into
 * a page number, where 0 means there is no page to go to. Qt Test runs target once for each row of
 * target_data. Plain QObjects stand in for the buttons, so they can be told apart only by address.
 * The other slots cover a null sender, a pager with null buttons, and the flat button factory.
 */
#include "kx_test.h"

#include "widgets/page_buttons.h"

#include <QToolButton>

// The page each of a pager's four buttons leads to, from every kind of place in a list.
class TstPageButtons : public QObject {
    Q_OBJECT

private slots:
    void target_data()
    {
        QTest::addColumn<int>("button");  // 0 first, 1 previous, 2 next, 3 last, 4 another object
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::newRow("first from the middle") << 0 << 3 << 5 << 1;
        QTest::newRow("first on the first") << 0 << 1 << 5 << 1;
        QTest::newRow("last from the middle") << 3 << 3 << 5 << 5;
        QTest::newRow("last on the last") << 3 << 5 << 5 << 5;
        QTest::newRow("previous") << 1 << 3 << 5 << 2;
        QTest::newRow("previous on the first") << 1 << 1 << 5 << 0;
        QTest::newRow("previous of an empty field") << 1 << 0 << 5 << 0;
        // Previous is not clamped to the count: 9 - 1 gives 8 in a list of 5, while next from page
        // 9 gives 0.
        QTest::newRow("previous beyond the count") << 1 << 9 << 5 << 8;
        QTest::newRow("next") << 2 << 3 << 5 << 4;
        QTest::newRow("next on the last") << 2 << 5 << 5 << 0;
        QTest::newRow("next beyond the count") << 2 << 9 << 5 << 0;
        // An empty field counts as page 0, so next gives 0 + 1 = 1.
        QTest::newRow("next of an empty field") << 2 << 0 << 5 << 1;
        QTest::newRow("single page: first") << 0 << 1 << 1 << 1;
        QTest::newRow("single page: next") << 2 << 1 << 1 << 0;
        QTest::newRow("empty list: first") << 0 << 0 << 0 << 0;
        QTest::newRow("empty list: last") << 3 << 0 << 0 << 0;
        QTest::newRow("empty list: next") << 2 << 0 << 0 << 0;
        QTest::newRow("negative count") << 0 << 1 << -1 << 0;
        QTest::newRow("another object") << 4 << 3 << 5 << 0;
    }
    void target()
    {
        QFETCH(int, button);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, page);
        QObject first, previous, next, last, other;
        const PageButtons buttons{&first, &previous, &next, &last};
        // The order matches the button column; index 4 picks an object the pager was not given.
        const QObject *clicked[] = {&first, &previous, &next, &last, &other};
        QCOMPARE(buttons.target(clicked[button], current, count), page);
    }

    // A click that comes from no object (a direct call) leads nowhere.
    void noSender()
    {
        QObject first, previous, next, last;
        const PageButtons buttons{&first, &previous, &next, &last};
        QCOMPARE(buttons.target(nullptr, 2, 5), 0);
        // A pager whose buttons are not all made: a null one matches no click.
        const PageButtons partial{&first, nullptr, &next, nullptr};
        QCOMPARE(partial.target(nullptr, 2, 5), 0);
        // Null buttons do not disable the others: next still gives 2 + 1 = 3.
        QCOMPARE(partial.target(&next, 2, 5), 3);
    }

    void flatButton()
    {
        QWidget parent;
        QToolButton *b = PageButtons::flatButton(&parent, "m_pBtnLast", QStringLiteral(">|"));
        // The parent owns the button, so the test must not delete it.
        QCOMPARE(b->parent(), &parent);
        QCOMPARE(b->objectName(), QStringLiteral("m_pBtnLast"));
        QCOMPARE(b->text(), QStringLiteral(">|"));
        QVERIFY(b->autoRaise());
    }
};

KX_TEST(TstPageButtons)
#include "tst_page_buttons.moc"
