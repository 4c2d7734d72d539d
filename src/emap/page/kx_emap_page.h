#pragma once

#include "app/app_context.h"
#include "shell/shell_page.h"

#include <QFrame>
#include <QMap>
#include <QPointer>

class KXAddEmapWidget;
class KXConfigEmapWidget;
class KXCruiseTaskWidget;
class KXEmap;
class KXEmapTreeView;
class KXFlowlayout;
class QAction;
class QLineEdit;
class QStackedWidget;
class kxTreeModel;
class kxTreeModelProxy;

// The map list of the e-map page: a tile per map and a tile that adds maps.
class KXSelMapWidget : public QFrame {
    Q_OBJECT
public:
    // The notices go on to the add and modify dialogs.
    explicit KXSelMapWidget(Model_MsgHelper &notices, QWidget *parent = nullptr);

    void reloadTiles();
    KXCruiseTaskWidget *addTile() const { return m_addTile; }
    QList<KXCruiseTaskWidget *> tiles() const;
    KXEmap *mapOfTile(KXCruiseTaskWidget *tile) const { return m_tiles.value(tile); }
    KXCruiseTaskWidget *tileOfMap(const KXEmap *map) const;

signals:
    void openEmapEdit(KXEmap *map, QWidget *previous);
    void removeMapWidget(QWidget *widget);

public slots:
    void ModifyOrDelRsp(bool modify);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KXCruiseTaskWidget *makeTile(KXEmap *map);
    void runAddDialog();

    Model_MsgHelper &m_notices;
    KXFlowlayout *m_flow;
    KXCruiseTaskWidget *m_addTile;
    QMap<KXCruiseTaskWidget *, KXEmap *> m_tiles;
    QList<KXCruiseTaskWidget *> m_order;
};

// The e-map page: the channel tree on the left, and on the right the map list or the stacked pages
// of the maps opened from it (a hot region opens its linked map over the page it is on).
class KXEmapPage : public QFrame, public ShellPage {
    Q_OBJECT
public:
    // Shows the context's device tree and hands the context on to the map pages it opens.
    explicit KXEmapPage(const AppContext &context, QWidget *parent = nullptr);
    ~KXEmapPage() override;

    // Makes every open map page save, once.
    void save();
    void finishForShutdown() override { save(); }

    QStackedWidget *stack() const { return m_stack; }
    KXSelMapWidget *mapList() const { return m_mapList; }
    KXEmapTreeView *tree() const { return m_tree; }
    QLineEdit *filterEdit() const { return m_filter; }
    QAction *searchAction() const { return m_search; }
    KXConfigEmapWidget *currentMapPage() const;

signals:
    void removeConfigWidget(QWidget *widget);
    void onTreeChannelSig(qulonglong channelId);
    void saveSig();

public slots:
    void openEmapEditRsp(KXEmap *map, QWidget *previous);
    void goBackPrevWidgetRsp(QWidget *previous);
    void pressTreeChannel(const QModelIndex &index);
    void pressObjectResponse(qulonglong channelId);
    void SearchFilter();

private:
    AppContext m_context;
    QPointer<kxTreeModel> m_treeModel;
    bool m_saved = false;
    QLineEdit *m_filter;
    QAction *m_search;
    KXEmapTreeView *m_tree;
    QStackedWidget *m_stack;
    QWidget *m_selMapPage;
    KXSelMapWidget *m_mapList;
    kxTreeModelProxy *m_proxy;
};
