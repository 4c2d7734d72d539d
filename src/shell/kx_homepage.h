#pragma once

#include <QMap>
#include <QWidget>

class HomeToolButton;
class Model_AppConfig;
class QFrame;
class QLabel;
class QToolButton;

// The first tab of the main window in account mode: picture tiles for the feature pages in two
// groups, with a description bar at the bottom. A click asks the main window for the page.
class KXHomepage : public QWidget {
    Q_OBJECT
public:
    // The edition flags of the configuration choose the ground and the tiles shown.
    explicit KXHomepage(const Model_AppConfig &config, QWidget *parent = nullptr);

    void setTilesInactive(bool inactive);
    HomeToolButton *tile(int pageId) const { return m_tiles.value(pageId); }
    QList<HomeToolButton *> tiles() const { return m_tiles.values(); }
    QLabel *infoLabel() const { return m_infoLabel; }

signals:
    void openPageRequest(int id);

public slots:
    void openPage(int id) { emit openPageRequest(id); }
    void showInfo(int id);
    void clearInfo(int id);
    void OnUserChangeResponse() { applyRights(); }
    void resizeBtnsRsp(int height);

private:
    void buildForm();
    void initTiles();
    void connectTiles();
    void applyRights();

    const Model_AppConfig &m_config;
    QMap<int, HomeToolButton *> m_tiles;
    QLabel *m_operationTitle = nullptr;
    QLabel *m_configTitle = nullptr;
    QToolButton *m_infoButton = nullptr;
    QLabel *m_infoLabel = nullptr;
};
