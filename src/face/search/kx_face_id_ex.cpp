#include "face/search/kx_face_id_ex.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"
#include "face/search/kx_face_id.h"
#include "shell/page_registry.h"
#include "tree/tree_hooks.h"
#include "widgets/kx_flowlayout.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The tile's picture: a recorder with a face on its screen.
QPixmap faceDevicePicture()
{
    QPixmap pixmap(96, 80);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 90, 110), 3));
    p.setBrush(QColor(210, 225, 240));
    p.drawRoundedRect(QRectF(6, 4, 84, 58), 6, 6);
    p.drawLine(QPointF(48, 62), QPointF(48, 72));
    p.drawLine(QPointF(30, 74), QPointF(66, 74));
    p.setBrush(QColor(240, 200, 170));
    p.drawEllipse(QPointF(48, 33), 17, 20);
    p.setBrush(QColor(70, 90, 110));
    p.drawEllipse(QPointF(41, 29), 2.5, 2.5);
    p.drawEllipse(QPointF(55, 29), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(40, 34, 16, 10), 200 * 16, 140 * 16);
    return pixmap;
}

}  // namespace

KXFaceDevItem::KXFaceDevItem(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("KXFaceDevItem"));
    setFixedSize(165, 127);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("m_pLabPic"));
    picture->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(faceDevicePicture());
    layout->addWidget(picture, 1);
    m_name = new QLabel(QStringLiteral("DevName"), this);
    m_name->setObjectName(QStringLiteral("m_pLabName"));
    m_name->setMinimumHeight(20);
    m_name->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_name);
}

void KXFaceDevItem::setName(const QString &name)
{
    m_name->setText(name);
    m_name->setToolTip(name);
}

QString KXFaceDevItem::name() const
{
    return m_name->text();
}

KXFaceDevWidget::KXFaceDevWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("m_pFaceDevWidget"));
    m_flow = new KXFlowlayout(this, 22, 18, 18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void KXFaceDevWidget::addTile(DeviceIteminfo *device)
{
    auto *tile = new KXFaceDevItem(this);
    tile->setName(device->Name);
    tile->installEventFilter(this);
    tile->setEnabled(device->loggedIn);
    m_tiles.insert(tile, device->ID);
    m_flow->addWidget(tile);
}

void KXFaceDevWidget::fillDevices()
{
    QList<qint64> present;
    for (DeviceIteminfo *device : facelib::faceDevices()) {
        present << device->ID;
        if (KXFaceDevItem *t = tile(device->ID)) {
            t->setName(device->Name);
            t->setEnabled(device->loggedIn);
        } else {
            addTile(device);
        }
    }
    for (qint64 id : m_tiles.values())
        if (!present.contains(id))
            removeDevice(id);
}

void KXFaceDevWidget::updateDevice(qint64 id)
{
    DeviceIteminfo *device = facelib::deviceById(id);
    if (!device)
        return;
    KXFaceDevItem *t = tile(id);
    if (t && device->loggedIn && !device->SupportFaceOP) {
        removeDevice(id);
    } else if (t) {
        t->setEnabled(device->loggedIn);
    } else if (device->loggedIn && device->SupportFaceOP) {
        addTile(device);
    }
}

void KXFaceDevWidget::removeDevice(qint64 id)
{
    KXFaceDevItem *t = tile(id);
    if (!t)
        return;
    m_flow->removeWidget(t);
    m_tiles.remove(t);
    delete t;
}

KXFaceDevItem *KXFaceDevWidget::tile(qint64 id) const
{
    for (auto it = m_tiles.constBegin(); it != m_tiles.constEnd(); ++it)
        if (it.value() == id)
            return it.key();
    return nullptr;
}

QList<KXFaceDevItem *> KXFaceDevWidget::tiles() const
{
    // In the order of the wall.
    QList<KXFaceDevItem *> out;
    for (int i = 0; i < m_flow->count(); ++i)
        if (auto *t = qobject_cast<KXFaceDevItem *>(m_flow->itemAt(i)->widget()))
            out << t;
    return out;
}

bool KXFaceDevWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto *t = qobject_cast<KXFaceDevItem *>(watched);
        if (t && t->isEnabled() && m_tiles.contains(t))
            emit openFaceIDOPReq(qulonglong(m_tiles.value(t)));
    }
    return QFrame::eventFilter(watched, event);
}

KXFaceIDEx::KXFaceIDEx(const AppContext &context, QWidget *parent) : QFrame(parent), m_context(context)
{
    setObjectName(QStringLiteral("KXFaceIDEx"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("m_pStackedWidget"));
    layout->addWidget(m_stack);
    m_devPage = new QWidget(m_stack);
    m_devPage->setObjectName(QStringLiteral("m_pDevPage"));
    auto *devLayout = new QVBoxLayout(m_devPage);
    devLayout->setSpacing(0);
    devLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(textById(Text::FaceDevices), m_devPage);
    title->setObjectName(QStringLiteral("m_pLabFaceDevTitle"));
    title->setMinimumHeight(44);
    devLayout->addWidget(title);
    auto *scroll = new QScrollArea(m_devPage);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget(scroll);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_wall = new KXFaceDevWidget(contents);
    contentsLayout->addWidget(m_wall);
    scroll->setWidget(contents);
    devLayout->addWidget(scroll, 1);
    m_stack->addWidget(m_devPage);
    m_wall->fillDevices();
    watchDevices();
    connect(m_wall, &KXFaceDevWidget::openFaceIDOPReq, this, &KXFaceIDEx::openDevice);
}

void KXFaceIDEx::watchDevices()
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices()) {
        if (!device || m_watched.contains(device))
            continue;
        m_watched.insert(device);
        const qulonglong id = qulonglong(device->ID);
        connect(device, &DeviceIteminfo::sendConnectStatus, this,
                [this, id] { OnDevConnectStatusChange(id); });
        connect(device, &DeviceIteminfo::DevLogout, this, [this, id] { OnDevConnectStatusChange(id); });
        connect(device, &QObject::destroyed, this, [this, id, device] {
            m_watched.remove(device);
            delDevForFaceIDRsp(id);
        });
    }
}

void KXFaceIDEx::showEvent(QShowEvent *event)
{
    // Devices added since the page was last shown.
    m_wall->fillDevices();
    watchDevices();
    QFrame::showEvent(event);
}

void KXFaceIDEx::OnDevConnectStatusChange(qulonglong id)
{
    m_wall->updateDevice(qint64(id));
}

void KXFaceIDEx::openDevice(qulonglong id)
{
    DeviceIteminfo *device = facelib::deviceById(qint64(id));
    if (!device)
        return;
    if (qint64(id) != m_device || !m_page) {
        dropPage();
        m_device = qint64(id);
        auto *page = new KXFaceID(m_context, device, m_stack);
        connect(page, &KXFaceID::goBackMainWidget, this, &KXFaceIDEx::goBackMainRsp);
        m_stack->addWidget(page);
        m_page = page;
    }
    slide(m_devPage, m_page, -1);
}

void KXFaceIDEx::goBackMainRsp()
{
    if (m_page)
        slide(m_page, m_devPage, 1);
}

void KXFaceIDEx::dropPage()
{
    if (!m_page)
        return;
    m_stack->removeWidget(m_page);
    disconnect(m_page, &KXFaceID::goBackMainWidget, this, &KXFaceIDEx::goBackMainRsp);
    delete m_page.data();
    m_device = 0;
}

void KXFaceIDEx::delDevForFaceIDRsp(qulonglong id)
{
    m_wall->removeDevice(qint64(id));
    if (qint64(id) == m_device) {
        dropPage();
        m_stack->setCurrentWidget(m_devPage);
        m_devPage->setGeometry(m_stack->rect());
    }
}

void KXFaceIDEx::slide(QWidget *from, QWidget *to, int direction)
{
    if (m_slide) {
        m_slide->stop();
        delete m_slide.data();
    }
    const QRect start = from->geometry();
    const int w = start.width();
    auto *out = new QPropertyAnimation(from, "geometry");
    out->setDuration(kSlideMs);
    out->setStartValue(start);
    out->setEndValue(QRect(direction * w, 0, w, start.height()));
    to->show();
    auto *in = new QPropertyAnimation(to, "geometry");
    in->setDuration(kSlideMs);
    in->setStartValue(QRect(-direction * w, 0, w, start.height()));
    in->setEndValue(start);
    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(out);
    group->addAnimation(in);
    QPointer<QWidget> target = to;
    connect(group, &QParallelAnimationGroup::finished, this, [this, target, start] {
        // The stack switches at the end of the slide.
        if (target) {
            m_stack->setCurrentWidget(target);
            target->setGeometry(start);
        }
    });
    m_slide = group;
    group->start();
}

KX_REGISTER_PAGE(15, KXFaceIDEx)
