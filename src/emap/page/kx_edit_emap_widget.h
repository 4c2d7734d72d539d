#pragma once

#include "app/text_ids.h"
#include "emap/kx_emap.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

class AppContext;
class Dialog_Base;
class Model_MsgHelper;
class kxTreeModel;
class KXEmapObject;
class Widget_emap_Object;
class Widget_emap_movePanel;
class alarm_modelitem;
class widget_emap_thumbnails_preview;

// The canvas of one map: the picture with its zoom and view, one object widget per camera or hot
// region placed on it, and the editing of those objects (edit mode) or the watching of them (preview
// mode: live video, linked maps, alarms). One canvas shows one map for its whole life.
class KXEditEmapWidget : public QWidget {
    Q_OBJECT
public:
    // The e-map live-video dialogs open in the process; at most kMaxLiveDialogs at once.
    static int emapLiveDialogCount;
    static constexpr int kMaxLiveDialogs = 6;

    // Places the channels of the context's tree and tells its notices.
    explicit KXEditEmapWidget(const AppContext &context, QWidget *parent = nullptr);
    ~KXEditEmapWidget() override;

    void openMap(KXEmap *map, int width, int height);
    bool isEditMode() const { return m_edit; }
    void setEditMode(bool edit) { m_edit = edit; }
    KXEmap *map() const { return m_map; }

    // View.
    double zoom() const { return m_zoom; }
    double fitScale() const { return m_fitScale; }
    QRectF mapRect() const { return m_mapRect; }
    QRectF sourceRect() const { return m_sourceRect; }
    const QPixmap &picture() const { return m_picture; }
    Widget_emap_movePanel *movePanel() const { return m_movePanel; }
    widget_emap_thumbnails_preview *overview() const { return m_overview; }
    QList<Widget_emap_Object *> objectWidgets() const;
    Widget_emap_Object *selectedObject() const;
    // A canvas point in overview coordinates, relative to the view origin.
    QPointF toViewOffset(const QPointF &canvasPoint) const;
    QList<Dialog_Base *> liveDialogs() const;

    void computeFitScale(int w, int h);
    bool applyZoom(int w, int h);
    void applyStoredView(int w, int h);
    void layoutControls(int w);
    void placeObjectWidgets();

signals:
    void onDbClickRegion(KXEmap *map);
    void showEditEmapObjectButton(bool edit, int type);
    void pressEmaoObjectReq(qulonglong channelId);

public slots:
    void saveStateToDB();
    void updateEditEmapRes();
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void largerres();
    void smaller();
    void valueChangedRes(int value);
    void clearAllAlarm();
    void ProcessEmapObjectPress();
    void ProcessEmapObjectDBPress();
    void modifyEmapObject();
    void deleteEmapObject();
    void deleteEmapObject(int type, int channelId);
    void delDialog();
    void processArrivedAlarm(alarm_modelitem *alarm, qulonglong channelId);
    void processClearAllAlarmReq();
    void updateEmapObjectName(const QString &name);
    void updateEmapObjectColor(const QString &colour);
    void updateEmapObjectBackGroundColor(const QString &colour);
    void updateEmapObjectPic(int type);
    void onTreeChannelResp(qulonglong channelId);
    void addHotRegion();

protected:
    void customEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void loadPicture();
    bool loadObjects(int width, int height);
    Widget_emap_Object *makeObjectWidget(KXEmapObject *record);
    void select(Widget_emap_Object *object, bool drawn);
    void removeObjectWidget(Widget_emap_Object *object);
    bool mapRectFor(int w, int h);
    void setSliderValue(int value);
    void addHotRegions(const QList<KXEmap *> &candidates);
    void openLiveDialog(Widget_emap_Object *object);
    Widget_emap_Object *objectFromSender() const;
    void notice(Text::Id textId);
    // Sets or clears a channel's e-map mark in the device tree.
    void markChannel(qint64 channelId, bool marked);

    Model_MsgHelper &m_notices;
    QPointer<kxTreeModel> m_treeModel;
    bool m_edit = true;
    Widget_emap_movePanel *m_movePanel;
    widget_emap_thumbnails_preview *m_overview;
    QList<QPointer<Dialog_Base>> m_liveDialogs;
    QRectF m_mapRect;
    QRectF m_sourceRect;
    QPixmap m_picture;
    double m_fitScale = 0;
    double m_zoom = 1.0;
    QPoint m_press;
    // The e-map model's record; it may be deleted while the canvas waits for its own deletion.
    QPointer<KXEmap> m_map;
    // Records of this canvas's objects; kept while the canvas lives.
    QList<KXEmapObject *> m_records;
    // The link candidates of the last add-hot-region request; each request gets its own list, so a
    // late answer never fills a list that a newer request reads.
    std::shared_ptr<QList<KXEmap *>> m_linkCandidates;
};
