/*
 * Drives the log search delegate with mouse events in a shown tree view and checks the mark it
 * leaves in the model. Each test starts with build(), which replaces model and view, so no marks
 * carry over between tests or data rows. box() then asks the style where the check box lies, the
 * events go to the viewport at that point, and mark() reads the result back from the model.
 */
#include "kx_test.h"

#include "logs/page/kx_log_search_delegate.h"

#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTreeView>

namespace delegatetest {

constexpr int kRole = KXLogSearchDelege::kCheckRole;

// initStyleOption() is protected in QStyledItemDelegate; the using-declaration makes it callable
// from the tests.
struct Probe : KXLogSearchDelege {
    using KXLogSearchDelege::initStyleOption;
};

}  // namespace delegatetest

using delegatetest::kRole;
using delegatetest::Probe;

class TstLogSearchDelegate : public QObject {
    Q_OBJECT

    // A one-column tree with rows holding the marks of the log search.
    void build(const QVariantList &marks)
    {
        m_model.reset(new QStandardItemModel);
        for (const QVariant &mark : marks) {
            auto *item = new QStandardItem(QStringLiteral("row"));
            // Leaves out Qt::ItemIsEditable, which a QStandardItem has by default, so a double
            // click cannot open an editor.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(mark, kRole);
            m_model->appendRow(item);
        }
        m_view.reset(new QTreeView);
        m_view->setModel(m_model.get());
        // A view does not take ownership of its delegate; the parent passed here deletes it with
        // the view.
        m_view->setItemDelegate(new KXLogSearchDelege(m_view.get()));
        m_view->resize(300, 200);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Gives the box in viewport coordinates, the same ones the mouse events use. The rectangle
    // depends on the features set by initStyleOption(), so a row without a check indicator yields
    // an empty one.
    QRect box(int row) const
    {
        const QModelIndex index = m_model->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(m_view.get());
        option.rect = m_view->visualRect(index);
        option.widget = m_view.get();
        Probe probe;
        probe.initStyleOption(&option, index);
        return m_view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, m_view.get());
    }

    QVariant mark(int row) const { return m_model->index(row, 0).data(kRole); }

private slots:
    // A left press into the box ticks an unticked or partly ticked row and clears a ticked one; the
    // release changes nothing, so a click toggles once and a double click twice.
    void clicksInTheBox_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("after");
        QTest::newRow("unticked, click") << 0 << false << 2;
        QTest::newRow("partly ticked, click") << 1 << false << 2;
        QTest::newRow("ticked, click") << 2 << false << 0;
        QTest::newRow("unticked, double click") << 0 << true << 0;
    }
    void clicksInTheBox()
    {
        QFETCH(int, before);
        QFETCH(bool, doubleClick);
        QFETCH(int, after);
        build({before});
        const QPoint at = box(0).center();
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Checked between press and release, so a toggle that waited for the release would fail
        // here. A double click on an unticked row goes 0, 2 on the press, still 2 after the
        // release, then 0 on the double-click event.
        QCOMPARE(mark(0).toInt(), before == 2 ? 0 : 2);
        QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (doubleClick)
            QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(mark(0).toInt(), after);
    }

    // Clicks beside the box or with the other button, and rows that may not be ticked, change nothing.
    void clicksThatTickNothing()
    {
        build({0, 0, QStringLiteral("UnShowCheckBox")});
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, Qt::NoModifier, box(0).center());
        QCOMPARE(mark(0).toInt(), 0);
        const QRect row = m_view->visualRect(m_model->index(0, 0));
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(row.right() - 5, row.center().y()));
        QCOMPARE(mark(0).toInt(), 0);

        // The row stays enabled and selectable, so the lack of Qt::ItemIsUserCheckable alone must
        // stop the tick.
        m_model->item(1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, box(1).center());
        QCOMPARE(mark(1).toInt(), 0);

        // A row that shows no box has an empty box: nothing lies in it.
        QVERIFY(box(2).isEmpty());
        // An empty box has no centre to aim at, so the click goes near the left edge of the row
        // instead.
        const QRect third = m_view->visualRect(m_model->index(2, 0));
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(third.left() + 8, third.center().y()));
        QCOMPARE(mark(2).toString(), QStringLiteral("UnShowCheckBox"));

        // Comes last because the view stays disabled until the next build(). Row 0 can still be
        // ticked by its flags, so only the disabled view holds the click back.
        m_view->setEnabled(false);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, box(0).center());
        QCOMPARE(mark(0).toInt(), 0);
    }

    void theBoxShowsTheMark()
    {
        build({0, 1, 2, QStringLiteral("UnShowCheckBox")});
        const Qt::CheckState states[] = {Qt::Unchecked, Qt::PartiallyChecked, Qt::Checked};
        for (int row = 0; row < 4; ++row) {
            QStyleOptionViewItem option;
            Probe probe;
            probe.initStyleOption(&option, m_model->index(row, 0));
            QCOMPARE(bool(option.features & QStyleOptionViewItem::HasCheckIndicator), row < 3);
            // Guards the array too: states has three entries, and row 3, which shows no box, has
            // no state to compare.
            if (row < 3)
                QCOMPARE(option.checkState, states[row]);
        }
    }

private:
    // Declared before the view, so it is destroyed after it and outlives the view that uses it.
    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<QTreeView> m_view;
};

KX_TEST(TstLogSearchDelegate)
#include "tst_log_search_delegate.moc"
