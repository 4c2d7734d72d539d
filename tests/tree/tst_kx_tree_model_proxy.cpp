/*
 * Runs the tree proxy over a real model loaded from a temporary store and compares the rows left
 * visible with expected paths. Each test sets a mode and a search pattern, has the proxy judge its
 * rows again, then walks the proxy from the root. The later tests attach a tree view and check
 * which groups a search leaves expanded, both when expansion is done at once and when it is spread
 * over the event loop. All tests share the small tree built before each of them, so literal ids
 * and row positions refer to that tree.
 */
#include "kx_test.h"
#include "tree_test_support.h"

#include "tree/kx_tree_model_proxy.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTreeView>

#include <functional>

using namespace treetest;

class TstKxTreeModelProxy : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<FakeHooks> m_hooks;
    std::unique_ptr<kxTreeModel> m_model;
    // Declared after the model it reads from, so that default destruction also takes the proxy
    // away first.
    std::unique_ptr<kxTreeModelProxy> m_proxy;

    // Mode and pattern are both set before refreshFilter, which then judges the rows against the
    // new pair rather than a mix of old and new.
    void filter(int mode, const QString &text)
    {
        m_proxy->setMode(mode);
        m_proxy->setSearchRegExp(kxTreeModelProxy::searchPattern(text));
        m_proxy->refreshFilter();
    }
    // Every visible row as "parent/name", depth first.
    QStringList visible(const QModelIndex &parent = {}, const QString &path = {})
    {
        // The path grows by one name per level, so the channel in Gate comes out as "Device
        // Tree/North/Gate/Gate cam". Siblings keep the proxy's row order, which makes comparisons
        // with the result sensitive to sorting as well as to filtering.
        QStringList rows;
        for (int row = 0; row < m_proxy->rowCount(parent); ++row) {
            const QModelIndex index = m_proxy->index(row, 0, parent);
            const QString name = path + index.data().toString();
            rows << name << visible(index, name + "/");
        }
        return rows;
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so changes made to
    // the tree by one case do not reach the next. The store must be filled before loadTree, and
    // the tree is loaded before the proxy is attached.
    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        m_hooks.reset(new FakeHooks);
        m_model.reset(new kxTreeModel);
        // Groups are given as id, name and parent id: North and South hang under group 1, and Gate
        // lies inside North. Channels name their group third and their device fourth, so Hall is
        // in North, Gate cam in Gate and Dock in South; devices 7 and 8 supply them.
        QVERIFY(insertRows(*m_store, {{2, "North", 1}, {3, "Gate", 2}, {4, "South", 1}},
                           {{21, "Hall", 2, 7, 0}, {31, "Gate cam", 3, 7, 1}, {41, "Dock", 4, 8, 0}}));
        QVERIFY(loadTree(*m_model));
        m_proxy.reset(new kxTreeModelProxy(true));
        m_proxy->setSourceModel(m_model.get());
    }
    void cleanup()
    {
        // Torn down in the reverse of the order in init: the proxy goes before the model it is
        // attached to, and the store goes last. Resetting a pointer that is still null does
        // nothing, so this also holds if init stopped early.
        m_proxy.reset();
        m_model.reset();
        m_hooks.reset();
        m_store.reset();
    }

    void textFilter_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        const QString top = "Device Tree";
        // Only Gate cam contains "cam"; Gate, North and the top group are kept because a visible
        // row needs its whole chain of parents. Hall and South have no match below them and
        // disappear.
        QTest::newRow("ancestors of a match stay")
            << 1 << "cam"
            << QStringList{top, top + "/North", top + "/North/Gate", top + "/North/Gate/Gate cam"};
        QTest::newRow("case-insensitive")
            << 1 << "DOCK" << QStringList{top, top + "/South", top + "/South/Dock"};
        // South matches by its own name, but that does not carry over to Dock inside it, so the
        // group is shown without children.
        QTest::newRow("group match without its channels") << 1 << "south" << QStringList{top, top + "/South"};
        // This list also fixes the sibling order: within North the subgroup Gate comes before the
        // channel Hall.
        QTest::newRow("empty text shows all") << 1 << ""
                                              << QStringList{top,
                                                             top + "/North",
                                                             top + "/North/Gate",
                                                             top + "/North/Gate/Gate cam",
                                                             top + "/North/Hall",
                                                             top + "/South",
                                                             top + "/South/Dock"};
        // In mode 2 channels are dropped even with an empty pattern, and Gate stays although it
        // then has no visible child.
        QTest::newRow("groups only") << 2 << ""
                                     << QStringList{top, top + "/North", top + "/North/Gate", top + "/South"};
        QTest::newRow("no match keeps the top group") << 1 << "nothing" << QStringList{top};
    }
    void textFilter()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        filter(mode, text);
        QCOMPARE(visible(), rows);
    }

    void topGroupInModeThreeNeedsChildren()
    {
        filter(3, "");
        // With the tree still full, mode 3 shows the top group as the single root row. The second
        // half empties the tree and expects that row to vanish, unlike mode 1, where the top group
        // stays even when nothing matches.
        QCOMPARE(m_proxy->rowCount(), 1);
        // Gate is deleted before its parent North, so the groups are removed from the inside out.
        QVERIFY(m_model->deleteGroup(3));
        for (quint64 id : {21, 31, 41})
            m_model->deleteChannel(id);
        QVERIFY(m_model->deleteGroup(2));
        QVERIFY(m_model->deleteGroup(4));
        filter(3, "");
        QCOMPARE(m_proxy->rowCount(), 0);
    }

    void channelAddedAfterRefreshJudgedAlone()
    {
        filter(1, "dock");
        // Both channels go into South, group 4, with no refreshFilter afterwards. The proxy has to
        // judge each new row as it arrives: "Dock two" matches the current "dock" pattern and
        // appears, "Yard light" does not and stays hidden.
        for (const QString &name : {QString("Dock two"), QString("Yard light")}) {
            auto *channel = new kxChannelData;
            channel->setName(name);
            channel->m_nGroupId = 4;
            QVERIFY(m_model->addChannel(channel, true));
        }
        QCOMPARE(visible(), (QStringList{"Device Tree", "Device Tree/South", "Device Tree/South/Dock",
                                         "Device Tree/South/Dock two"}));
    }

    // Two searches in a row: the second tells whether any result changed, and shows its own rows.
    void searchAfterSearch_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("rows");
        const QString top = "Device Tree";
        const QStringList all{top,
                              top + "/North",
                              top + "/North/Gate",
                              top + "/North/Gate/Gate cam",
                              top + "/North/Hall",
                              top + "/South",
                              top + "/South/Dock"};
        QTest::newRow("the same text")
            << "cam"
            << "cam" << false
            << QStringList{top, top + "/North", top + "/North/Gate", top + "/North/Gate/Gate cam"};
        // "cam" and "gate c" both come down to Gate cam and its parents. The pattern differs but
        // no row changes its result, so refreshFilter is expected to return false.
        QTest::newRow("other text, same rows")
            << "cam"
            << "gate c" << false
            << QStringList{top, top + "/North", top + "/North/Gate", top + "/North/Gate/Gate cam"};
        QTest::newRow("narrowed") << ""
                                  << "hall" << true << QStringList{top, top + "/North", top + "/North/Hall"};
        QTest::newRow("widened") << "hall"
                                 << "" << true << all;
        QTest::newRow("moved elsewhere")
            << "dock"
            << "gate" << true
            << QStringList{top, top + "/North", top + "/North/Gate", top + "/North/Gate/Gate cam"};
    }
    void searchAfterSearch()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, changed);
        QFETCH(QStringList, rows);
        filter(1, first);
        // The proxy's rows are queried once before the spy is attached, so the layout signals
        // counted below belong to the second search alone.
        QCOMPARE(m_proxy->rowCount(), 1);
        QSignalSpy layouts(m_proxy.get(), &QAbstractItemModel::layoutChanged);
        m_proxy->setSearchRegExp(kxTreeModelProxy::searchPattern(second));
        QCOMPARE(m_proxy->refreshFilter(), changed);
        // A refresh that changes results must announce itself with exactly one layoutChanged,
        // however many rows are affected; one that changes nothing must stay silent, so attached
        // views are not made to lay out again.
        QCOMPARE(layouts.count(), changed ? 1 : 0);
        QCOMPARE(visible(), rows);
    }

    void sameSearchAfterChangesShowsThem()
    {
        filter(1, "dock");
        auto *channel = new kxChannelData;
        channel->setName("Yard light");
        channel->m_nGroupId = 4;
        QVERIFY(m_model->addChannel(channel, true));
        // Renamed behind the filter's back: the next search judges it again.
        m_model->channelById(21)->setName("Dock hall");
        m_proxy->setSearchRegExp(kxTreeModelProxy::searchPattern("dock"));
        // The pattern is the same as before, yet the result must be true: channel 21 is now "Dock
        // hall" and matches, which also brings back its parent North. An unchanged pattern is
        // therefore no ground for skipping the work.
        QVERIFY(m_proxy->refreshFilter());
        QCOMPARE(visible(), (QStringList{"Device Tree", "Device Tree/North", "Device Tree/North/Dock hall",
                                         "Device Tree/South", "Device Tree/South/Dock"}));
    }

    // A search shows every match expanded, also when its rows are those already shown but a group
    // was collapsed since.
    void searchExpandsTheView()
    {
        QTreeView view;
        view.setModel(m_proxy.get());
        m_proxy->setMode(1);
        // Lists open groups by name, depth first. Rows without visible children are left out, and
        // the walk does not enter a collapsed group, so anything open below it is not reported.
        const auto expandedRows = [&view, this] {
            QStringList rows;
            std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
                for (int row = 0; row < m_proxy->rowCount(parent); ++row) {
                    const QModelIndex index = m_proxy->index(row, 0, parent);
                    if (m_proxy->rowCount(index) > 0 && view.isExpanded(index)) {
                        rows << index.data().toString();
                        walk(index);
                    }
                }
            };
            walk({});
            return rows;
        };
        const QStringList groups{"Device Tree", "North", "Gate", "South"};
        m_proxy->searchAndExpand(&view, kxTreeModelProxy::searchPattern(""));
        // Checked directly after the call without running the event loop, so a tree of seven rows
        // has to be fully expanded by the time searchAndExpand returns.
        QCOMPARE(expandedRows(), groups);
        const QModelIndex north = m_proxy->index(0, 0, m_proxy->index(0, 0));
        QCOMPARE(north.data().toString(), QString("North"));
        // Row 0 of North is Gate. The next search uses the same empty pattern and changes no
        // visible row, but must still open Gate again.
        view.collapse(m_proxy->index(0, 0, north));
        QCOMPARE(expandedRows(), (QStringList{"Device Tree", "North", "South"}));
        m_proxy->searchAndExpand(&view, kxTreeModelProxy::searchPattern(""));
        QCOMPARE(expandedRows(), groups);
        m_proxy->searchAndExpand(&view, kxTreeModelProxy::searchPattern("gate"));
        QCOMPARE(expandedRows(), (QStringList{"Device Tree", "North", "Gate"}));
        m_proxy->searchAndExpand(&view, kxTreeModelProxy::searchPattern("gate"));
        QCOMPARE(expandedRows(), (QStringList{"Device Tree", "North", "Gate"}));
    }

    // A search of more rows than the eager limit expands the view in slices (the rows in sight first):
    // once done, the view shows the same rows expanded as a search that expands everything at once.
    void searchInSlicesShowsWhatAnEagerSearchShows_data()
    {
        QTest::addColumn<QStringList>("searches");
        QTest::addColumn<bool>("collapseFirstGroup");
        QTest::newRow("every channel") << QStringList{"cam"} << false;
        QTest::newRow("narrowed") << QStringList{"", "cam 1"} << false;
        QTest::newRow("widened") << QStringList{"cam 1", "cam"} << false;
        QTest::newRow("one device") << QStringList{"c", "dev 07"} << false;
        QTest::newRow("a group collapsed, the same search again") << QStringList{"cam", "cam"} << true;
        QTest::newRow("nothing but the top group") << QStringList{"cam", "nothing"} << false;
        // The searches follow one another without waiting, so "1" and "cam 2" arrive while
        // expansion for the previous text may be outstanding. The end state must depend on the
        // last text alone.
        QTest::newRow("a new search while the last one expands") << QStringList{"cam", "1", "cam 2"} << false;
    }
    void searchInSlicesShowsWhatAnEagerSearchShows()
    {
        QFETCH(QStringList, searches);
        QFETCH(bool, collapseFirstGroup);
        // Thirty devices of three channels under the two top-level groups.
        QList<GroupRow> groups;
        QList<ChannelRow> channels;
        for (int d = 1; d <= 30; ++d) {
            // Odd numbers go under North (2) and even ones under South (4). Device 7 becomes group
            // 107, "Dev 07", in North, with channels 1071 to 1073 named "Cam 7-1" to "Cam 7-3", so
            // ids do not collide with those from init.
            groups << GroupRow{100 + d, QString("Dev %1").arg(d, 2, 10, QChar('0')), d % 2 ? 2 : 4};
            for (int c = 1; c <= 3; ++c)
                channels << ChannelRow{1000 + d * 10 + c, QString("Cam %1-%2").arg(d).arg(c), 100 + d, d,
                                       c - 1};
        }
        QVERIFY(insertRows(*m_store, groups, channels));
        // init loaded the model before these rows were in the store, so it has to be loaded again
        // to contain them.
        QVERIFY(loadTree(*m_model));
        const int eager = kxTreeModelProxy::eagerExpansionRows();
        // The limit is static and outlives this test. The guard puts it back even when a failed
        // check returns early, so other tests do not run with the altered value.
        const auto restore = qScopeGuard([eager] { kxTreeModelProxy::setEagerExpansionRows(eager); });

        // Each view with its own proxy, as the pages have them; the sliced one shows a few rows only.
        const auto shown = [](QTreeView &view, kxTreeModelProxy &proxy) {
            QStringList rows;
            // A std::function lets the lambda call itself. It returns void because a failing
            // QCOMPARE leaves with a plain return, which would not compile directly in the outer
            // lambda that returns a list.
            std::function<void(const QModelIndex &, const QString &)> walk = [&](const QModelIndex &parent,
                                                                                 const QString &path) {
                for (int row = 0; row < proxy.rowCount(parent); ++row) {
                    const QModelIndex index = proxy.index(row, 0, parent);
                    const QString name = path + index.data().toString();
                    // hasChildren must agree with the filtered row count; otherwise a group whose
                    // children are all hidden would still offer to be opened.
                    QCOMPARE(proxy.hasChildren(index), proxy.rowCount(index) > 0);
                    rows << name + (view.isExpanded(index) ? " +" : "");
                    if (view.isExpanded(index))
                        walk(index, name + "/");
                }
            };
            walk({}, {});
            return rows;
        };
        QStringList results[2];
        for (int sliced = 0; sliced < 2; ++sliced) {
            // The shift binds tighter than the conditional, so the first pass gets a limit of
            // 1073741824 rows and expands at once, while the second gets 0 and has to work in
            // slices.
            kxTreeModelProxy::setEagerExpansionRows(sliced ? 0 : 1 << 30);
            kxTreeModelProxy proxy(true);
            proxy.setSourceModel(m_model.get());
            proxy.setMode(1);
            QTreeView view;
            view.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
            view.setUniformRowHeights(true);
            view.setModel(&proxy);
            view.resize(240, sliced ? 60 : 600);
            view.show();
            // The slices begin with the rows in sight, so the view needs its real size and must be
            // on screen before the first search.
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QSignalSpy finished(&proxy, &kxTreeModelProxy::expansionFinished);
            for (const QString &text : searches) {
                proxy.searchAndExpand(&view, kxTreeModelProxy::searchPattern(text));
                if (collapseFirstGroup) {
                    // Collapsing waits for the running expansion to end, since a later slice could
                    // otherwise open the group again.
                    QVERIFY(QTest::qWaitFor([&] { return !proxy.expanding(); }, 10000));
                    const QModelIndex top = proxy.index(0, 0);
                    view.collapse(proxy.index(0, 0, top));
                    QVERIFY(!view.isExpanded(proxy.index(0, 0, top)));
                }
            }
            QVERIFY(QTest::qWaitFor([&] { return !proxy.expanding(); }, 10000));
            if (sliced) {
                // The slices ran on later turns of the event loop and told when they were done.
                QVERIFY(finished.count() >= 1);
                // The column sized to its contents is so again once the groups are open.
                QCOMPARE(view.header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
            }
            results[sliced] = shown(view, proxy);
        }
        QCOMPARE(results[1], results[0]);
        // Two lists that are equally empty would pass the comparison above. This demands more than
        // the top row, except for "nothing", which leaves only that row.
        QVERIFY(results[0].size() > 1 || searches.last() == "nothing");
    }

    void groupTooltips()
    {
        // Device 7 supplies Hall and Gate cam, both below North, so the group has a known device
        // when its tooltip is requested.
        m_hooks->addDevice(7, "Dev7", 2);
        filter(1, "");
        const QModelIndex north = m_proxy->index(0, 0, m_proxy->index(0, 0));
        QVERIFY(north.data(Qt::ToolTipRole).toString().startsWith("North\n"));
        // The constructor flag decides about group tooltips: the fixture's proxy was made with
        // true and gives text starting with the group name, while this one gives an empty tooltip
        // but the same display name.
        kxTreeModelProxy plain(false);
        plain.setSourceModel(m_model.get());
        plain.setMode(1);
        plain.refreshFilter();
        const QModelIndex plainNorth = plain.index(0, 0, plain.index(0, 0));
        QCOMPARE(plainNorth.data().toString(), QString("North"));
        QCOMPARE(plainNorth.data(Qt::ToolTipRole).toString(), QString());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// below it, where the full definition is known.
KX_TEST(TstKxTreeModelProxy)
#include "tst_kx_tree_model_proxy.moc"
