#include "face/widgets/sel_channel_widget.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"

#include <QCheckBox>
#include <QListWidget>
#include <QVBoxLayout>

SelChannelWidget::SelChannelWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SelChannelWidget"));
    setWindowFlags(Qt::Popup);
    resize(211, 461);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout_11"));
    m_pChkChAll = new QCheckBox(textById(Text::All_230), this);
    m_pChkChAll->setObjectName(QStringLiteral("m_pChkChAll"));
    m_pListCh = new QListWidget(this);
    m_pListCh->setObjectName(QStringLiteral("m_pListCh"));
    inner->addWidget(m_pChkChAll);
    inner->addWidget(m_pListCh);
    outer->addLayout(inner);
    connect(m_pListCh, &QListWidget::itemClicked, this, &SelChannelWidget::channelCheck);
    connect(m_pChkChAll, &QCheckBox::clicked, this, [this](bool checked) {
        m_pChkChAll->setChecked(checked);
        for (int r = 0; r < m_pListCh->count(); ++r)
            m_pListCh->item(r)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    });
}

void SelChannelWidget::setDevice(DeviceIteminfo *device)
{
    m_pDevice = device;
    m_pListCh->clear();
    if (device) {
        for (const DevChannelInfo &channel : device->channels) {
            const QString name =
                channel.name.isEmpty() ? QStringLiteral("CH%1").arg(channel.number + 1) : channel.name;
            auto *item = new QListWidgetItem(name, m_pListCh);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setSizeHint(QSize(0, 26));
        }
    }
    m_pChkChAll->setChecked(true);
    for (int r = 0; r < m_pListCh->count(); ++r)
        m_pListCh->item(r)->setCheckState(Qt::Checked);
}

void SelChannelWidget::checkedChannels(QList<int> &channels)
{
    int checked = 0;
    for (int r = 0; r < m_pListCh->count(); ++r) {
        if (m_pListCh->item(r)->checkState() == Qt::Checked) {
            channels << r;
            ++checked;
        }
    }
    m_pChkChAll->setChecked(m_pListCh->count() > 0 && checked == m_pListCh->count());
}

void SelChannelWidget::setCheckedChannels(const QList<int> &channels)
{
    m_pChkChAll->setChecked(m_pListCh->count() > 0 && channels.size() == m_pListCh->count());
    for (int r = 0; r < m_pListCh->count(); ++r)
        m_pListCh->item(r)->setCheckState(channels.contains(r) ? Qt::Checked : Qt::Unchecked);
}
