#include "face/search/group_widget.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDeviceRole = Qt::UserRole;

}  // namespace

GroupWidget::GroupWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("GroupWidget"));
    setFixedSize(650, 350);
}

void GroupWidget::initGroupList(const Selection &selection, qint64 currentDevice)
{
    m_selection = selection;
    if (currentDevice == 0 || !m_selection.contains(currentDevice))
        currentDevice = m_selection.isEmpty() ? 0 : m_selection.firstKey();
    m_device = currentDevice;

    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("m_pDevList"));
    m_list->setFixedWidth(150);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (auto it = m_selection.constBegin(); it != m_selection.constEnd(); ++it) {
        DeviceIteminfo *device = facelib::deviceById(it.key());
        const QString name = device ? device->Name : QString::number(it.key());
        auto *item = new QListWidgetItem(name, m_list);
        item->setToolTip(name);
        item->setData(kDeviceRole, it.key());
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(140, 30));
        if (it.key() == m_device) {
            m_item = item;
            item->setSelected(true);
            m_list->setCurrentItem(item);
        }
    }
    connect(m_list, &QListWidget::itemClicked, this, &GroupWidget::ChangeListItem);
    row->addWidget(m_list);
    m_boxesArea = new QWidget(this);
    m_grid = new QGridLayout(m_boxesArea);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_boxesArea, 1);
    outer->addLayout(row, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(textById(Text::OK_754), this);
    ok->setObjectName(QStringLiteral("tablebtn"));
    ok->setMinimumSize(75, 23);
    connect(ok, &QPushButton::clicked, this, &GroupWidget::addGroupFaceInfo);
    buttons->addWidget(ok);
    buttons->addSpacing(100);
    auto *cancel = new QPushButton(textById(Text::Cancel_755), this);
    cancel->setObjectName(QStringLiteral("tablebtn"));
    cancel->setMinimumSize(75, 23);
    connect(cancel, &QPushButton::clicked, this, &GroupWidget::Canceladd);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    buildBoxes();
}

void GroupWidget::buildBoxes()
{
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_boxById.clear();
    delete m_all;
    m_all = new QCheckBox(textById(Text::All_1468), m_boxesArea);
    m_all->setObjectName(QStringLiteral("m_pChkAllGrp"));
    m_all->setTristate(true);
    connect(m_all, &QCheckBox::clicked, this, &GroupWidget::ClickAllGrps);
    m_grid->addWidget(m_all, 0, 0);
    DeviceIteminfo *device = facelib::deviceById(m_device);
    const QMap<qint64, bool> groups = m_selection.value(m_device);
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        // A group the device no longer has gets no box.
        if (!device || !device->faceGroups.contains(it.key()))
            continue;
        auto *box = new QCheckBox(device->faceGroups.value(it.key()).value(QStringLiteral("Name")).toString(),
                                  m_boxesArea);
        box->setProperty("groupId", it.key());
        box->setChecked(it.value());
        connect(box, &QCheckBox::clicked, this, &GroupWidget::ClicksingerGrp);
        const int n = m_boxes.size();
        m_grid->addWidget(box, n / 4 + 1, n % 4);
        m_boxes << box;
        m_boxById.insert(it.key(), box);
    }
    updateAllBox();
}

void GroupWidget::updateAllBox()
{
    int checked = 0;
    for (QCheckBox *box : qAsConst(m_boxes))
        checked += box->isChecked() ? 1 : 0;
    const QSignalBlocker block(m_all);
    m_all->setCheckState(checked == 0                ? Qt::Unchecked
                         : checked == m_boxes.size() ? Qt::Checked
                                                     : Qt::PartiallyChecked);
}

void GroupWidget::clearOtherDevGroups()
{
    for (auto it = m_selection.begin(); it != m_selection.end(); ++it) {
        if (it.key() == m_device)
            continue;
        for (auto g = it->begin(); g != it->end(); ++g)
            g.value() = false;
    }
}

void GroupWidget::ClicksingerGrp()
{
    updateAllBox();
    clearOtherDevGroups();
}

void GroupWidget::ClickAllGrps()
{
    Qt::CheckState state = m_all->checkState();
    if (state == Qt::PartiallyChecked) {
        const QSignalBlocker block(m_all);
        m_all->setCheckState(Qt::Checked);
        state = Qt::Checked;
    }
    for (QCheckBox *box : qAsConst(m_boxes)) {
        const QSignalBlocker block(box);
        box->setChecked(state == Qt::Checked);
    }
    clearOtherDevGroups();
}

void GroupWidget::addGroupFaceInfo()
{
    emit doneRequest(1, nullptr);
}

void GroupWidget::Canceladd()
{
    emit doneRequest(-1, nullptr);
}

void GroupWidget::ChangeListItem(QListWidgetItem *item)
{
    if (!item || item == m_item)
        return;
    // The boxes of the device left are not kept.
    if (m_item) {
        auto &groups = m_selection[m_item->data(kDeviceRole).toLongLong()];
        for (auto g = groups.begin(); g != groups.end(); ++g)
            g.value() = false;
    }
    m_item = item;
    m_device = item->data(kDeviceRole).toLongLong();
    buildBoxes();
}

void GroupWidget::getCheckedGroups(Selection &selection, QList<qint64> &groups, qint64 &device) const
{
    device = m_device;
    Selection out = m_selection;
    if (out.contains(m_device)) {
        QMap<qint64, bool> now;
        for (auto it = m_boxById.constBegin(); it != m_boxById.constEnd(); ++it) {
            now.insert(it.key(), it.value()->isChecked());
            if (it.value()->isChecked())
                groups << it.key();
        }
        out.insert(m_device, now);
    }
    selection = out;
}
