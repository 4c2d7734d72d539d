#include "face/widgets/alarm_grp_widget.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/text_ids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

AlarmGrpWidget::AlarmGrpWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("AlarmGrpWidget"));
    setWindowFlags(Qt::Popup);
    resize(218, 451);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_pLabStatus = new QLabel(this);
    m_pLabStatus->setObjectName(QStringLiteral("m_pLabStatus"));
    m_pBtnUpdata = new QPushButton(this);
    m_pBtnUpdata->setFixedSize(25, 25);
    m_pBtnUpdata->setIcon(QIcon(pngResourcePath(QStringLiteral("faceID/updateGroup"))));
    m_pBtnUpdata->setObjectName(QStringLiteral("updataBtn"));
    row->addWidget(m_pLabStatus, 1);
    row->addWidget(m_pBtnUpdata);
    layout->addLayout(row);
    m_pListAlarmGrp = new QListWidget(this);
    m_pListAlarmGrp->setObjectName(QStringLiteral("m_pListAlarmGrp"));
    layout->addWidget(m_pListAlarmGrp);
    addAllRow();
    connect(m_pListAlarmGrp, &QListWidget::itemClicked, this, &AlarmGrpWidget::OnListItemClicked);
    connect(m_pBtnUpdata, &QPushButton::clicked, this, &AlarmGrpWidget::OnUpdataBtnClick);
    m_pBtnUpdata->hide();
    m_pLabStatus->hide();
}

QListWidgetItem *AlarmGrpWidget::makeRow(const QString &text)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 30));
    item->setCheckState(Qt::Unchecked);
    return item;
}

void AlarmGrpWidget::addAllRow()
{
    m_pListAlarmGrp->addItem(makeRow(textById(Text::All_230)));
}

void AlarmGrpWidget::fillGroups(const QMap<qint64, QJsonObject> &groups, bool leaveOut, bool keep)
{
    m_pListAlarmGrp->clear();
    addAllRow();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString name = it.value().value(QStringLiteral("Name")).toString();
        if (leaveOut && !keep && (name == QLatin1String("Stranger") || it.key() == 4))
            continue;
        QListWidgetItem *item = makeRow(name);
        item->setData(GroupIdRole, QVariant::fromValue<qlonglong>(it.key()));
        m_pListAlarmGrp->addItem(item);
    }
}

QList<QListWidgetItem *> AlarmGrpWidget::groupItems() const
{
    QList<QListWidgetItem *> items;
    for (int r = 0; r < m_pListAlarmGrp->count(); ++r)
        items << m_pListAlarmGrp->item(r);
    return items;
}

void AlarmGrpWidget::addGroupItems(const QList<QListWidgetItem *> &items)
{
    for (QListWidgetItem *item : items)
        m_pListAlarmGrp->addItem(item);
}

void AlarmGrpWidget::setRefreshVisible(bool visible)
{
    m_pBtnUpdata->setVisible(visible);
    m_pLabStatus->setVisible(visible);
}

bool AlarmGrpWidget::hasStatusText() const
{
    return !m_pLabStatus->text().isEmpty();
}

QList<qint64> AlarmGrpWidget::checkedGroupIds() const
{
    QList<qint64> ids;
    for (int r = 1; r < m_pListAlarmGrp->count(); ++r) {
        QListWidgetItem *item = m_pListAlarmGrp->item(r);
        if (item->checkState() == Qt::Checked && item->data(GroupIdRole).isValid())
            ids << item->data(GroupIdRole).toLongLong();
    }
    return ids;
}

void AlarmGrpWidget::OnListItemClicked(QListWidgetItem *item)
{
    if (!item || m_pListAlarmGrp->count() == 0)
        return;
    QListWidgetItem *all = m_pListAlarmGrp->item(0);
    if (item == all) {
        for (int r = 1; r < m_pListAlarmGrp->count(); ++r)
            m_pListAlarmGrp->item(r)->setCheckState(all->checkState());
    } else {
        bool every = true;
        for (int r = 1; r < m_pListAlarmGrp->count(); ++r)
            every = every && m_pListAlarmGrp->item(r)->checkState() == Qt::Checked;
        all->setCheckState(every ? Qt::Checked : Qt::Unchecked);
    }
    QList<QListWidgetItem *> checked;
    for (int r = 0; r < m_pListAlarmGrp->count(); ++r)
        if (m_pListAlarmGrp->item(r)->checkState() == Qt::Checked)
            checked << m_pListAlarmGrp->item(r);
    emit clickedGroup(checked);
}

void AlarmGrpWidget::OnUpdataBtnClick()
{
    emit updateGroup();
}
