// The AI search page (page 15): a wall of tiles, one per face-capable device, and, after a double
// click on a tile, the face search page of that one device sliding in. The page's back button
// slides the wall in again. Tiles grey out while their device is offline, come back when it logs in
// and go with the device.
#pragma once

#include "app/app_context.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QSet>

class DeviceIteminfo;
class KXFaceID;
class KXFlowlayout;
class QLabel;
class QParallelAnimationGroup;
class QStackedWidget;

class KXFaceDevItem : public QFrame {
    Q_OBJECT
public:
    explicit KXFaceDevItem(QWidget *parent = nullptr);
    void setName(const QString &name);
    QString name() const;

private:
    QLabel *m_name = nullptr;
};

class KXFaceDevWidget : public QFrame {
    Q_OBJECT
public:
    explicit KXFaceDevWidget(QWidget *parent = nullptr);

    // Brings the tiles in line with the face-capable devices: new ones at the end, offline ones
    // greyed, those gone (or no longer face-capable) removed.
    void fillDevices();
    void updateDevice(qint64 id);
    void removeDevice(qint64 id);
    KXFaceDevItem *tile(qint64 id) const;
    QList<KXFaceDevItem *> tiles() const;

signals:
    void openFaceIDOPReq(qulonglong id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addTile(DeviceIteminfo *device);

    KXFlowlayout *m_flow = nullptr;
    QMap<KXFaceDevItem *, qint64> m_tiles;
};

class KXFaceIDEx : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 800;

    // The context goes to the search page of each device it opens.
    explicit KXFaceIDEx(const AppContext &context, QWidget *parent = nullptr);

    KXFaceDevWidget *deviceWall() const { return m_wall; }
    KXFaceID *facePage() const { return m_page.data(); }
    QStackedWidget *stack() const { return m_stack; }
    qint64 currentDevice() const { return m_device; }

public slots:
    void openDevice(qulonglong id);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void goBackMainRsp();
    void delDevForFaceIDRsp(qulonglong id);
    void OnDevConnectStatusChange(qulonglong id);

private:
    void watchDevices();
    void slide(QWidget *from, QWidget *to, int direction);
    void dropPage();

    AppContext m_context;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_devPage = nullptr;
    KXFaceDevWidget *m_wall = nullptr;
    QPointer<KXFaceID> m_page;
    qint64 m_device = 0;
    QPointer<QParallelAnimationGroup> m_slide;
    // Devices whose state changes the wall follows.
    QSet<const QObject *> m_watched;
};
