#include "widget_channel_modify.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "logs/kx_log.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/rights_guard.h"
#include "widgets/input_checks.h"
#include "widgets/model_msg_helper.h"
#include "widgets/plain_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

namespace {

QLabel *pictureLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap(pngResourcePath(name)));
    return label;
}

// The device is told only in the states in which it answers: online, alarm or asleep.
bool reachable(const kxChannelData *channel)
{
    const int state = channel->m_nPreviewStatus;
    return state == kxChannelData::Online || state == kxChannelData::Alarm || state == kxChannelData::Asleep;
}

}  // namespace

widget_channel_modify::widget_channel_modify(const AppContext &context, kxChannelData *channel,
                                             QWidget *parent)
    : Widget_DialogBase(parent),
      m_plinedit(new QLineEdit(this)),
      m_radiogun(new QRadioButton(this)),
      m_radioball(new QRadioButton(this)),
      m_btnSave(new QPushButton(textById(Text::Save_224), this)),
      m_context(context),
      m_channel(channel)
{
    resize(323, 241);
    setMinimumSize(300, 120);
    auto *outer = new QGridLayout(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(20);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(10);
    nameRow->addWidget(new QLabel(textById(Text::Channel), this));
    m_plinedit->setObjectName(QStringLiteral("m_plinedit"));
    m_plinedit->setMinimumWidth(150);
    nameRow->addWidget(m_plinedit);
    grid->addLayout(nameRow, 0, 0, 1, 3);
    grid->addWidget(new QLabel(textById(Text::CameraIcon), this), 1, 0);
    m_radiogun->setObjectName(QStringLiteral("m_radiogun"));
    m_radioball->setObjectName(QStringLiteral("m_radioball"));
    grid->addWidget(m_radiogun, 1, 1);
    grid->addWidget(pictureLabel(QStringLiteral("model/ch_online"), this), 1, 2);
    grid->addWidget(m_radioball, 2, 1);
    grid->addWidget(pictureLabel(QStringLiteral("model/Ball_machine/ch_online"), this), 2, 2);
    m_btnSave->setObjectName(QStringLiteral("tablebtn"));
    m_btnSave->setAccessibleName(QStringLiteral("m_btnSave"));
    m_btnSave->setFixedSize(75, 23);
    grid->addWidget(m_btnSave, 3, 2);
    outer->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    outer->addItem(new QSpacerItem(25, 20, QSizePolicy::Expanding), 1, 0);
    outer->addLayout(grid, 1, 1);
    outer->addItem(new QSpacerItem(26, 20, QSizePolicy::Expanding), 1, 2);
    outer->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    setObjectName(QStringLiteral("Mydialogwidget"));
    if (channel) {
        m_plinedit->setText(channel->name());
        (channel->m_nDome == 0 ? m_radiogun : m_radioball)->setChecked(true);
    }
    connect(m_btnSave, &QPushButton::clicked, this, &widget_channel_modify::save);
}

void widget_channel_modify::save()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    kxTreeModel *tree = m_context.tree();
    if (!m_channel || !tree) {
        emit doneRequest(1, nullptr);
        return;
    }
    const QString name = m_plinedit->text();
    bool taken = false;
    for (const kxChannelData *other : tree->channelMap())
        taken = taken || (other->m_nId != m_channel->m_nId && other->name() == name);
    if (!inputcheck::isUsableName(name))
        m_lastRefusal = textById(Text::EnterAChannelName);
    else if (taken)
        m_lastRefusal = textById(Text::AnotherChannelAlreadyHasThisName);
    else
        m_lastRefusal.clear();
    if (!m_lastRefusal.isEmpty()) {
        QToolTip::showText(m_plinedit->mapToGlobal(QPoint(0, 0)), plaintext::toolTip(m_lastRefusal),
                           m_plinedit);
        return;
    }
    // Stored first: the item and the device keep their old name when the row could not be written.
    const QString oldName = m_channel->name();
    const int oldDome = m_channel->m_nDome;
    m_channel->setName(name);
    m_channel->m_nDome = m_radiogun->isChecked() ? 0 : 1;
    if (!tree->saveChannel(m_channel)) {
        m_channel->setName(oldName);
        m_channel->m_nDome = oldDome;
        m_context.notices().showNotice(textById(Text::TheChannelCouldNotBeSaved), NoticeKind::Error);
        emit doneRequest(1, nullptr);
        return;
    }
    tree->refreshItem(m_channel);
    DeviceIteminfo *device = deviceOfChannel(m_channel);
    const int number = int(m_channel->m_nChNo);
    if (device && reachable(m_channel) && number >= 0 && number < device->channels.size()) {
        device->channels[number].name = name;
        device->channelsToRename = {number};
        device->queryChannelLiveParam(false);
    }
    m_context.notices().showNotice(textById(Text::Saved_225), NoticeKind::Success);
    {
        KXLog *log = &m_context.log();
        LogChannel entry;
        entry.id = qint64(m_channel->m_nId);
        entry.groupId = qint64(m_channel->m_nGroupId);
        entry.deviceId = qint64(m_channel->m_nDevId);
        entry.name = name;
        log->logChannelModify(&entry);
    }
    emit doneRequest(1, nullptr);
}
