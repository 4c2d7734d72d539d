#include "tree/kx_item_data.h"

#include "logs/log_query.h"

#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_hooks.h"
#include "tree/tree_icons.h"
#include "tree/dev_msg_distributor.h"
#include "users/kx_cur_user_right.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

bool whiteTextEdition()
{
    // The dark skin's trees need the light text of the white-text edition to be readable.
    return Model_AppConfig::instance().editionFlag(EditionFlag::WhiteText) || darkSkinApplied();
}

std::atomic<quint32> &nextSerial()
{
    static std::atomic<quint32> next{0};
    return next;
}

}  // namespace

kxItemData::kxItemData(QObject *parent) : QObject(parent), m_serial(nextSerial().fetch_add(1)) {}

quint32 kxItemData::serialCount()
{
    return nextSerial().load();
}

kxItemData::~kxItemData()
{
    if (m_nType != Group)
        return;
    if (kxTreeModel *model = treeModel())
        model->forgetGroup(m_nId, this);
}

void kxItemData::adopt(kxItemData *child)
{
    child->setParent(this);
    if (!child->treeModel())
        child->m_modelSlot = m_modelSlot;
}

void kxItemData::appendChild(kxItemData *child)
{
    m_children.append(child);
    adopt(child);
}

void kxItemData::setChildren(const QList<kxItemData *> &children)
{
    if (m_children != children)
        m_children = children;
    for (kxItemData *child : children)
        adopt(child);
}

void kxItemData::insertChild(kxItemData *child, int position)
{
    m_children.insert(position, child);
    adopt(child);
}

bool kxItemData::removeChild(kxItemData *child)
{
    return m_children.removeOne(child);
}

bool kxItemData::removeChildAt(int row)
{
    if (row < 0 || row >= m_children.size())
        return false;
    m_children.removeAt(row);
    return true;
}

void kxItemData::deleteChildAt(int row)
{
    if (row < 0 || row >= m_children.size())
        return;
    delete m_children.takeAt(row);
}

QIcon kxItemData::icon(int)
{
    return QIcon();
}

QColor kxItemData::textColor() const
{
    return QColor(whiteTextEdition() ? QStringLiteral("#FFFFFF") : QStringLiteral("#2d3e50"));
}

bool kxItemData::matchesSearch(const kxNameSearch &, int) const
{
    return true;
}

kxItemData *kxItemData::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

kxItemData *kxItemData::findChildById(quint64 id) const
{
    for (kxItemData *item : m_children) {
        if (item->m_nId == id)
            return item;
    }
    return nullptr;
}

void kxItemData::takeLastChild()
{
    if (m_children.isEmpty())
        return;
    m_children.takeLast()->setParent(nullptr);
}

bool kxItemData::sortsBefore(const kxItemData *item, const kxItemData *other)
{
    return item->m_nType == Channel ? item->m_nSortNo < other->m_nSortNo : item->name() < other->name();
}

int kxItemData::insertPosition(const kxItemData *item) const
{
    if (m_children.isEmpty())
        return 0;
    int otherTypes = 0;
    for (int row = 0; row < m_children.size(); ++row) {
        const kxItemData *child = m_children.at(row);
        if (child->m_nType != item->m_nType) {
            ++otherTypes;
            continue;
        }
        if (sortsBefore(item, child))
            return row;
    }
    if (m_children.last()->m_nType != item->m_nType)
        return m_children.size() - otherTypes;
    return m_children.size();
}

kxItemData *kxItemData::parentItem() const
{
    return qobject_cast<kxItemData *>(parent());
}

namespace {

// The models items belong to, by number; 0 is none. A model's entry is emptied as it goes (its
// destroyed signal comes before its children are deleted) and never reused. GUI thread only.
std::vector<kxTreeModel *> &modelSlots()
{
    static std::vector<kxTreeModel *> models{nullptr};
    return models;
}

}  // namespace

kxTreeModel *kxItemData::treeModel() const
{
    return modelSlots()[m_modelSlot];
}

void kxItemData::setTreeModel(kxTreeModel *model)
{
    if (!model) {
        m_modelSlot = 0;
        return;
    }
    // A model's items are given it one after another: the last number found usually is the one.
    static quint32 lastFound = 0;
    std::vector<kxTreeModel *> &models = modelSlots();
    if (models[lastFound] != model) {
        const auto known = std::find(models.begin() + 1, models.end(), model);
        if (known != models.end()) {
            lastFound = quint32(known - models.begin());
        } else {
            const quint32 slot = quint32(models.size());
            models.push_back(model);
            QObject::connect(model, &QObject::destroyed, [slot] { modelSlots()[slot] = nullptr; });
            lastFound = slot;
        }
    }
    m_modelSlot = lastFound;
}

void kxItemData::updateInfo()
{
    // The listed children follow without a connection each (a site has hundreds of thousands).
    for (kxItemData *child : qAsConst(m_children))
        child->updateInfo();
    emit infoUpdated();
    if (kxTreeModel *model = treeModel())
        model->refreshItem(this);
}

void kxItemData::updateMode(QVector<int>)
{
    if (kxTreeModel *model = treeModel())
        model->refreshItem(this);
}

void kxItemData::updateMode()
{
    updateMode(QVector<int>());
}

bool kxItemData::textContains(const QString &text, const QString &part, Qt::CaseSensitivity cs)
{
    return kxNameSearch(QRegExp(part, cs, QRegExp::FixedString)).matches(text);
}

kxGroupData::kxGroupData(QObject *parent) : kxItemData(parent)
{
    m_nType = Group;
}

// A group that stands for no logged-in device (a group the operator made, or the group of a device
// that is offline) looks live while one of its own channels is online.
QIcon kxGroupData::icon(int role)
{
    return treeicons::groupStateIcon(role == 364 ? 0 : shownState());
}

int kxGroupData::shownState() const
{
    return m_nIconState == 1 && m_nType == Group && holdsOnlineChannel() ? 0 : m_nIconState;
}

bool kxGroupData::holdsOnlineChannel() const
{
    for (const kxItemData *child : children()) {
        if (child->itemType() == Channel && static_cast<const kxChannelData *>(child)->m_bOnline)
            return true;
    }
    return false;
}

QColor kxGroupData::textColor() const
{
    return QColor(whiteTextEdition() ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000"));
}

bool kxGroupData::matchesSearch(const kxNameSearch &search, int mode) const
{
    switch (mode) {
        case 0:
        case 1:
        case 2:
        case 4:
            if (m_nType == TopGroup)
                return true;
            // The auxiliary trees belong to their dialogs' views only.
            if (m_nType == AddChannelDevice || m_nType == FaceDevice)
                return false;
            return nameContains(search);
        case 3:
            return m_nType != TopGroup && m_nType != FaceDevice;
        case 5:
            if (m_nType == TopGroup)
                return true;
            if (m_nType == FaceDevice)
                return false;
            return m_bFaceDev && nameContains(search);
        case 6:
            return m_nType != TopGroup && m_bFaceDev && nameContains(search);
        default:
            return true;
    }
}

void kxGroupData::copyFrom(const kxGroupData *other)
{
    m_nId = other->m_nId;
    m_strGroupName = other->m_strGroupName;
    m_strName = other->m_strName;
    m_strDevName = other->m_strDevName;
    m_nIconState = 0;
}

// A site's start-up holds one channel item for each of its hundreds of thousands of channels: 168
// bytes take a 176-byte block of the allocator, 8 bytes more a 192-byte one.
static_assert(sizeof(void *) != 8 || sizeof(kxChannelData) <= 168, "a channel item grew past 168 bytes");

kxChannelData::kxChannelData(QObject *parent) : kxItemData(parent)
{
    m_nType = Channel;
}

kxChannelData::~kxChannelData() = default;

kxChannelData::Extras &kxChannelData::extras()
{
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

QIcon kxChannelData::icon(int role)
{
    const bool dome = m_nDome != 0;
    if (m_nType == FaceEntry)
        return QIcon();
    if (role == 360)
        return treeicons::channelStateIcon(m_nPreviewStatus, dome);
    if (role == 367)
        return m_nRecordPlanId == -1
                   ? treeicons::channelStateIcon(m_nPreviewStatus, dome)
                   : treeicons::channelStateIcon(m_bOnline ? RecordOnline : RecordOffline, dome);
    if (role == 368)
        return m_bOnEmap ? treeicons::channelStateIcon(m_bOnline ? EmapOnline : EmapOffline, dome)
                         : treeicons::channelStateIcon(m_nPreviewStatus, dome);
    return treeicons::channelOnlineIcon(m_bOnline, dome);
}

QColor kxChannelData::textColor() const
{
    return QColor(whiteTextEdition() ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000"));
}

bool kxChannelData::matchesSearch(const kxNameSearch &search, int mode) const
{
    // The entries of the add-channel tree belong to that tree only: matched elsewhere, they would
    // bring their device node into the group trees as if it were a group.
    if (m_nType == AddChannelEntry && mode != 3)
        return false;
    // So do the entries of the face picture dialog's tree.
    if (m_nType == FaceEntry && mode != 6)
        return false;
    switch (mode) {
        case 0:
        case 1:
            return nameContains(search);
        case 2:
            return false;
        case 3:
        case 6:
            return true;
        case 4:
            return mayRecordRemotely(this) && nameContains(search);
        case 5: {
            kxTreeModel *model = treeModel();
            auto *group = model ? model->groupById(m_nGroupId) : nullptr;
            return group && group->m_bFaceDev && nameContains(search);
        }
        default:
            return true;
    }
}

void kxChannelData::copyFrom(const kxChannelData *other)
{
    m_nId = other->m_nId;
    m_nGroupId = other->m_nGroupId;
    m_nDevId = other->m_nDevId;
    m_strGroupName = other->m_strGroupName;
    m_strDevName = other->m_strDevName;
    m_strName = other->m_strName;
}

QString kxChannelData::deviceName() const
{
    DeviceIteminfo *device = TreeHooks::get()->findDevice(qint64(m_nDevId));
    return device ? device->Name : QString();
}

void kxChannelData::setPreviewStatus(int status, bool refresh)
{
    qDebug() << "setPreviewStatus channel name:" << m_strName << "ChNO:" << m_nChNo
             << "m_nPreviewStatus:" << status << "update:" << refresh << "addr:" << this;
    m_nPreviewStatus = status;
    if (deviceLoginMode() != 0)
        emit updateListItemIcon(int(m_nChNo));
    else if (refresh && treeModel())
        treeModel()->refreshItem(this);
}

void kxChannelData::applyChannelState(int state)
{
    const int before = m_nPreviewStatus;
    switch (state) {
        case 0:
            if (before == Offline) {
                emit startWirelessPreview();
            } else if (before == LostWhilePlaying || before == Asleep) {
                stopStatusTimer();
                emit videoState(false);
            }
            if (before != Playing)
                m_nPreviewStatus = Online;
            break;
        case 3:
            if (before == Playing)
                startStatusTimer();
            m_nPreviewStatus = Asleep;
            break;
        case 2:
            m_alarmTypes.clear();
            if (before == Playing || before == AlarmWhilePlaying) {
                startStatusTimer();
                m_nPreviewStatus = LostWhilePlaying;
            } else {
                m_nPreviewStatus = Offline;
            }
            break;
        case 1:
            m_alarmTypes.clear();
            m_nPreviewStatus = Offline;
            break;
        default:
            break;
    }
    if (deviceLoginMode() != 0)
        emit updateListItemIcon(int(m_nChNo));
}

void kxChannelData::setOnline(int state, int statusValue)
{
    if (state != 0) {
        m_bOnline = false;
        m_nChStatus = 0;
        return;
    }
    m_bOnline = true;
    m_nChStatus = statusValue;
    emit switchAlarmStatus();
    if (statusValue == 18 && Model_AppConfig::instance().editionFlag(EditionFlag::Relay)) {
        if (DevMsgDistributor *distributor = DevMsgDistributor::shared()) {
            if (DeviceIteminfo *device = deviceOfChannel(this))
                distributor->addPersonAlarm(device, quint64(m_nChNo));
        }
    }
}

void kxChannelData::setAlarm(int type, bool raised)
{
    if (raised)
        m_alarmTypes.append(type);
    else
        m_alarmTypes.removeOne(type);
}

void kxChannelData::stopRecordSearch(devBase *device, int which)
{
    if (!device)
        return;
    // A channel that never searched has no sessions: the device is told to stop session 0.
    if (which == 0 || which == 2) {
        device->stopRecordSearch(m_extras ? m_extras->daySearchSession : 0);
        if (m_extras)
            m_extras->daySearchSession = 0;
    }
    if (which == 1 || which == 2) {
        device->stopRecordSearch(m_extras ? m_extras->monthSearchSession : 0);
        if (m_extras)
            m_extras->monthSearchSession = 0;
    }
}

bool kxChannelData::statusTimerActive() const
{
    return m_extras && m_extras->statusTimer && m_extras->statusTimer->isActive();
}

void kxChannelData::startStatusTimer()
{
    std::unique_ptr<QTimer> &timer = extras().statusTimer;
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(kStatusTimeoutMs);
        connect(timer.get(), &QTimer::timeout, this, &kxChannelData::statusTimeout);
    }
    if (!timer->isActive())
        timer->start();
}

void kxChannelData::stopStatusTimer()
{
    if (m_extras && m_extras->statusTimer)
        m_extras->statusTimer->stop();
}

void kxChannelData::statusTimeout()
{
    if (m_nPreviewStatus == LostWhilePlaying || m_nPreviewStatus == Asleep)
        emit videoState(true);
    qDebug() << "timeout stop:"
             << "ch:" << m_strName;
    stopStatusTimer();
}

DeviceIteminfo *deviceOfChannel(const kxChannelData *channel)
{
    if (!channel)
        return nullptr;
    if (deviceLoginMode() != 0)
        return TreeHooks::get()->loginDevice();
    return TreeHooks::get()->findDevice(qint64(channel->m_nDevId));
}

bool mayRecordRemotely(const kxChannelData *channel)
{
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !channel)
        return false;
    return rights->hasRemoteRecordRight(rightsChannelOf(channel));
}

RightsChannel rightsChannelOf(const kxChannelData *channel)
{
    RightsChannel key;
    if (!channel)
        return key;
    key.id = qint64(channel->m_nId);
    key.deviceId = qint64(channel->m_nDevId);
    key.channelNo = int(channel->m_nChNo);
    key.name = channel->name();
    return key;
}

LogChannel logChannelOf(const kxChannelData *channel)
{
    LogChannel log;
    log.id = qint64(channel->m_nId);
    log.groupId = qint64(channel->m_nGroupId);
    log.deviceId = qint64(channel->m_nDevId);
    log.name = channel->name();
    return log;
}
