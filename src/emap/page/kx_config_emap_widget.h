#pragma once

#include "emap/kx_emap.h"

#include <QPointer>
#include <QWidget>

class AppContext;
class KXEditEmapWidget;
class QFrame;
class QPushButton;
class SSToolButton;

// The page of one map: the canvas, and under it the bar with back, the object buttons, clear alarms
// and the edit/preview switch. Only the buttons that fit the mode and the selected object show.
class KXConfigEmapWidget : public QWidget {
    Q_OBJECT
public:
    // Hands the context on to its canvas.
    explicit KXConfigEmapWidget(const AppContext &context, QWidget *parent = nullptr);

    void setBackTarget(QWidget *target) { m_backTarget = target; }
    QWidget *backTarget() const { return m_backTarget; }
    void setMap(KXEmap *map, int width, int height);
    void makeCurrent();
    KXEmap *map() const { return m_map; }
    qint64 mapId() const { return m_mapId; }
    KXEditEmapWidget *canvas() const { return m_canvas; }
    QFrame *controlBar() const { return m_controlBar; }
    SSToolButton *button(const QString &objectName) const;
    QPushButton *previewButton() const { return m_preview; }

signals:
    void onBackReq(QWidget *previous);
    void openRegionReq(KXEmap *map, QWidget *current);
    void pressEmapObjSig(qulonglong channelId);
    void saveData();

public slots:
    void OnPreviewBtnClick(bool preview);
    void showEditEmapObjectButtonResp(bool edit, int type);
    void onTreeChannelClicked(qulonglong channelId);

private:
    KXEditEmapWidget *m_canvas;
    QFrame *m_controlBar;
    SSToolButton *m_back;
    SSToolButton *m_addRegion;
    SSToolButton *m_editRegion;
    SSToolButton *m_deleteRegion;
    SSToolButton *m_editCamera;
    SSToolButton *m_deleteCamera;
    SSToolButton *m_clearAlarm;
    QPushButton *m_preview;
    QPointer<QWidget> m_backTarget;
    QPointer<KXEmap> m_map;
    qint64 m_mapId = 0;
};
