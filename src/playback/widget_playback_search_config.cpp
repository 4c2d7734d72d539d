#include "playback/widget_playback_search_config.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "widgets/kx_switch_control.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

Widget_Playback_Option::Widget_Playback_Option(QWidget *parent) : Widget_Playback_SearchConfig(parent)
{
    setObjectName(QStringLiteral("Widget_Playback_Option"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    auto *streams = new QHBoxLayout;
    m_main = new QRadioButton(this);
    m_main->setObjectName(QStringLiteral("m_pCbMainStreamType"));
    m_sub = new QRadioButton(this);
    m_sub->setObjectName(QStringLiteral("m_pCbSubStreamType"));
    streams->addWidget(m_main);
    streams->addWidget(m_sub);
    outer->addLayout(streams);
    auto *times = new QGridLayout;
    auto *beginLabel = new QLabel(textById(Text::StartTime), this);
    beginLabel->setObjectName(QStringLiteral("label"));
    m_begin = new QTimeEdit(QTime(0, 0, 0), this);
    m_begin->setObjectName(QStringLiteral("m_pEditBeginTime"));
    auto *endLabel = new QLabel(textById(Text::EndTime), this);
    endLabel->setObjectName(QStringLiteral("label_2"));
    m_end = new QTimeEdit(QTime(23, 59, 59), this);
    m_end->setObjectName(QStringLiteral("m_pEditEndTime"));
    for (QTimeEdit *e : {m_begin, m_end}) {
        e->setDisplayFormat(QStringLiteral("hh:mm:ss"));
        e->setMinimumSize(80, 22);
    }
    times->addWidget(beginLabel, 0, 0);
    times->addWidget(m_begin, 0, 1);
    times->addWidget(endLabel, 1, 0);
    times->addWidget(m_end, 1, 1);
    outer->addLayout(times);
    auto *sync = new QHBoxLayout;
    m_syncLabel = new QLabel(textById(Text::SynchronousPlayback), this);
    m_syncLabel->setObjectName(QStringLiteral("m_SynchronousLab"));
    m_sync = new KXSwitchControl(this);
    m_sync->setObjectName(QStringLiteral("m_pSynchronous"));
    m_sync->setMinimumSize(40, 20);
    m_sync->setMaximumHeight(25);
    sync->addWidget(m_syncLabel);
    sync->addWidget(m_sync);
    outer->addLayout(sync);
    outer->addStretch(1);
    initPanel();
    connectPanel();
}

void Widget_Playback_Option::initPanel()
{
    m_main->setText(textById(Text::MainStream));
    m_sub->setText(textById(Text::SubStream));
    m_sub->hide();
    m_main->setChecked(true);
    m_sync->setImages(pngResourcePath(QStringLiteral("common/switch_off")),
                      pngResourcePath(QStringLiteral("common/switch_on")));
    m_sync->setChecked(false, false);
}

void Widget_Playback_Option::connectPanel()
{
    connect(m_sync, &KXSwitchControl::checkedChanged, this,
            &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
}

void Widget_Playback_Option::applyLoginDevice()
{
    m_sub->setVisible(Model_AppConfig::instance().searchModeFlag);
}

void Widget_Playback_Option::setSyncSwitch(bool on)
{
    m_sync->setChecked(on, false);
}

void Widget_Playback_Option::setSyncSwitchEnabled(bool on)
{
    m_sync->setEnabled(on);
}

quint64 Widget_Playback_Option::recordTypeMask(bool) const
{
    return 0xFFFFFFFFULL;
}

QString Widget_Playback_Option::endTime() const
{
    return m_end->time().toString(QStringLiteral("hh:mm:ss"));
}

QString Widget_Playback_Option::beginTime() const
{
    return m_begin->time().toString(QStringLiteral("hh:mm:ss"));
}

QString Widget_Playback_Option::streamType(bool subAllowed) const
{
    return subAllowed && m_sub->isChecked() ? QStringLiteral("sub stream") : QStringLiteral("main stream");
}
