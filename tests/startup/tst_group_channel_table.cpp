/*
 * Tests the channel table model with channels made by hand, without a tree or a window. The test's
 * vector owns the channels and the model gets plain pointers to them, so cleanup() empties the
 * model before it destroys the channels. One test follows check states to the header's signal, the
 * other sorts through the model's proxy.
 */
#include "kx_test.h"

#include "devicemgmt/kx_dev_table_model.h"
#include "tree/kx_item_data.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

// The channel table model of the groups tab on its own: the header's tri-state, the check role and the
// sort of the proxy.
class TstGroupChannelTable : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<kxChannelData>> m_items;
    // The model without a tree, as the groups tab makes its own.
    kxDevTableModel m_model{nullptr};

    // The channels come back in the order of the rows, while m_items keeps them alive. Ids start
    // at 101 on each call.
    QList<kxChannelData *> make(const QList<std::tuple<QString, bool, int>> &rows)
    {
        QList<kxChannelData *> list;
        quint64 id = 100;
        for (const auto &row : rows) {
            auto channel = std::make_unique<kxChannelData>();
            channel->setName(std::get<0>(row));
            channel->m_bOnline = std::get<1>(row);
            channel->m_nChStatus = std::get<2>(row);
            channel->m_nId = ++id;
            list << channel.get();
            m_items.push_back(std::move(channel));
        }
        return list;
    }

private slots:
    // Runs after each data row too, because all of them share m_model.
    void cleanup()
    {
        m_model.setItems({});
        m_items.clear();
    }

    void headerFollowsTheChecks()
    {
        kxDevTableModel *model = &m_model;
        // Listens to the model for the rest of this test and turns inconsistent signals or indexes
        // into failures.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy header(model, &kxDevTableModel::dataChangeToheader);
        model->setItems({});
        QCOMPARE(header.takeLast().at(0).toInt(), 0);
        model->setItems(make({{"a", true, 0}, {"b", false, 1}}));
        const QModelIndex first = model->index(0, kxDevTableModel::kCheckColumn);
        QVERIFY(model->flags(first) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable));
        QVERIFY(model->setData(first, Qt::Checked, Qt::CheckStateRole));
        // The header counts like Qt::CheckState: 0 for no row checked, 1 for one of the two, 2 for
        // both.
        QCOMPARE(header.takeLast().at(0).toInt(), 1);
        // Partly checked changes nothing but still answers.
        QVERIFY(model->setData(first, Qt::PartiallyChecked, Qt::CheckStateRole));
        QCOMPARE(first.data(Qt::CheckStateRole).toInt(), 2);
        QVERIFY(!model->setData(first, QStringLiteral("x"), Qt::DisplayRole));
        model->setAllChecked(Qt::Checked);
        model->updateHeaderState();
        QCOMPARE(header.takeLast().at(0).toInt(), 2);
        // A channel that goes away leaves the table.
        m_items.erase(m_items.begin());
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, kxDevTableModel::NameColumn).data().toString(), QStringLiteral("b"));
    }

    void proxySortsByValueOrText_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("offline first") << int(kxDevTableModel::OnlineColumn) << QStringList{"b", "c", "a"};
        QTest::newRow("by status value") << int(kxDevTableModel::StatusColumn) << QStringList{"a", "c", "b"};
        QTest::newRow("by name") << int(kxDevTableModel::NameColumn) << QStringList{"a", "b", "c"};
    }
    void proxySortsByValueOrText()
    {
        QFETCH(int, column);
        QFETCH(QStringList, order);
        kxDevTableModel *model = &m_model;
        // The proxy outlives a data row, so the second and third rows reuse the first one's.
        QSortFilterProxyModel *proxy = model->sortProxy() ? model->sortProxy() : model->createSortProxy();
        model->setItems(make({{"c", false, 5}, {"a", true, 0}, {"b", false, 9}}));
        proxy->sort(column, Qt::AscendingOrder);
        QStringList shown;
        for (int row = 0; row < proxy->rowCount(); ++row)
            shown << proxy->index(row, kxDevTableModel::NameColumn).data().toString();
        // b and c are both offline and equal in this column, so only the place of a, the single
        // online channel, is certain. By status the values 0, 5 and 9 give a, c, b.
        if (column == kxDevTableModel::OnlineColumn)
            QCOMPARE(shown.last(), QStringLiteral("a"));
        else
            QCOMPARE(shown, order);
        // The item behind a proxy row is the one shown there.
        QCOMPARE(model->itemFromProxyIndex(proxy->index(0, 0))->name(), shown.first());
    }
};

KX_TEST(TstGroupChannelTable)
#include "tst_group_channel_table.moc"
