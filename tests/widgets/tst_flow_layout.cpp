/*
 * Checks a wrapping layout by giving it widgets of fixed size and comparing the positions, heights
 * and size hints it works out. Most expected numbers follow from margin, spacing and item size
 * alone, so no window has to be shown. The remaining tests cover index bounds, who deletes items
 * and widgets, and the spacing used when a negative one is given.
 */
#include "kx_test.h"

#include "widgets/kx_flowlayout.h"

#include <QPointer>

class TstFlowLayout : public QObject {
    Q_OBJECT

    static QWidget *box(QWidget *parent, int w, int h)
    {
        auto *b = new QWidget(parent);
        // A plain QWidget has no size hint of its own; the fixed size gives the layout a definite
        // one to work with.
        b->setFixedSize(w, h);
        return b;
    }

private slots:
    void wrapping_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<int>("height");
        // Margin 5, spacing 10 and 8: effective width = width - 10.
        QTest::newRow("two then one")
            << 225 << QList<int>{100, 100, 100} << QList<QPoint>{{5, 5}, {115, 5}, {5, 43}} << 78;
        // 220 - 10 leaves 210, exactly 100 + 10 + 100, so two boxes share the row. The second row
        // starts at 5 + 30 + 8 = 43, and the height is 43 + 30 + 5 = 78.
        QTest::newRow("exact fit stays in the row")
            << 220 << QList<int>{100, 100, 100} << QList<QPoint>{{5, 5}, {115, 5}, {5, 43}} << 78;
        QTest::newRow("one pixel short wraps")
            << 219 << QList<int>{100, 100} << QList<QPoint>{{5, 5}, {5, 43}} << 78;
        // 300 exceeds the 140 available, but the first box of a row is placed anyway; wrapping it
        // would only leave an empty row above.
        QTest::newRow("too wide stays alone, not pushed down")
            << 150 << QList<int>{300, 50} << QList<QPoint>{{5, 5}, {5, 43}} << 78;
        QTest::newRow("all in one row")
            << 1000 << QList<int>{100, 100, 100} << QList<QPoint>{{5, 5}, {115, 5}, {225, 5}} << 40;
    }
    void wrapping()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        QFETCH(QList<QPoint>, positions);
        QFETCH(int, height);
        QWidget host;
        auto *flow = new KXFlowlayout(&host, 5, 10, 8);
        QList<QWidget *> items;
        for (int w : widths) {
            items << box(&host, w, 30);
            flow->addWidget(items.last());
        }
        QCOMPARE(flow->heightForWidth(width), height);
        flow->setGeometry(QRect(0, 0, width, height));
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(items[i]->pos(), positions[i]);
    }

    void emptyLayoutHeightIsTheMargins()
    {
        QWidget host;
        KXFlowlayout *flow = new KXFlowlayout(&host, 22, 18, 18);
        // 22 above plus 22 below; without rows no spacing is added.
        QCOMPARE(flow->heightForWidth(300), 44);
        QVERIFY(flow->hasHeightForWidth());
        QCOMPARE(flow->expandingDirections(), Qt::Orientations());
    }

    void minimumSizeIsTheLargestItemPlusMargins()
    {
        QWidget host;
        auto *flow = new KXFlowlayout(&host, 4, 0, 0);
        flow->addWidget(box(&host, 30, 80));
        flow->addWidget(box(&host, 120, 10));
        // Width and height come from different boxes: 120 + 2 * 4 = 128 and 80 + 2 * 4 = 88.
        QCOMPARE(flow->minimumSize(), QSize(128, 88));
        QCOMPARE(flow->sizeHint(), flow->minimumSize());
    }

    void itemAccess()
    {
        QWidget host;
        auto *flow = new KXFlowlayout(&host, 0, 0, 0);
        QWidget *a = box(&host, 10, 10);
        flow->addWidget(a);
        QCOMPARE(flow->count(), 1);
        QVERIFY(flow->itemAt(-1) == nullptr);
        QVERIFY(flow->itemAt(1) == nullptr);
        QVERIFY(flow->takeAt(5) == nullptr);
        QCOMPARE(flow->itemAt(0)->widget(), a);
    }

    // The layout deletes the items it still holds; a widget taken out stays alive.
    void deletionOwnsRemainingItems()
    {
        QWidget host;
        auto *flow = new KXFlowlayout(&host, 0, 0, 0);
        QPointer<QWidget> kept = box(&host, 10, 10);
        QWidget *other = box(&host, 10, 10);
        flow->addWidget(kept);
        flow->addWidget(other);
        QLayoutItem *taken = flow->takeAt(0);
        QCOMPARE(taken->widget(), kept.data());
        // This deletes the remaining item but not its widget, which host owns. The item from
        // takeAt no longer belongs to the layout, so the test deletes it itself.
        delete flow;
        QVERIFY(kept);
        delete taken;
        QVERIFY(kept);
    }

    void styleSpacingWhenNegative()
    {
        QWidget host;
        auto *flow = new KXFlowlayout(&host, -1, -1, -1);
        QCOMPARE(flow->horizontalSpacing(),
                 host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
        QCOMPARE(flow->verticalSpacing(),
                 host.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &host));
        // Without a parent widget there is no style to ask, so the spacing stays -1.
        KXFlowlayout orphan(nullptr, 0, -1, -1);
        QCOMPARE(orphan.horizontalSpacing(), -1);
    }
};

KX_TEST(TstFlowLayout)
#include "tst_flow_layout.moc"
