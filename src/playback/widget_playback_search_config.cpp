#include "playback/widget_playback_search_config.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "widgets/kx_switch_control.h"
#include "widgets/widget_playback_check_box.h"

#include <QGridLayout>
#include <QGroupBox>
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
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("Widget_Playback_SearchConfig_"));
    group->setTitle(textById(Text::RecordType));
    auto *boxes = new QGridLayout(group);
    boxes->setSpacing(2);
    boxes->setContentsMargins(3, 5, 3, 3);
    int row = 0;
    for (const TypeRow &type : typeRows()) {
        auto *box = new Widget_Playback_CheckBox(group);
        box->setObjectName(QLatin1String(type.objectName));
        boxes->addWidget(box, row++, 0);
        m_boxes << box;
    }
    outer->addWidget(group);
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
    const QList<TypeRow> &rows = typeRows();
    m_counted.clear();
    for (int i = 0; i < rows.size(); ++i) {
        Widget_Playback_CheckBox *box = m_boxes.at(i);
        const QString text = rows[i].fixedText ? QLatin1String(rows[i].fixedText) : textById(rows[i].textId);
        box->setup(text, QColor(QRgb(rows[i].rgb)), i == 0);
        box->setChecked(true);
        box->setVisible(rows[i].shown);
        if (i > 0 && rows[i].shown)
            m_counted << box;
    }
}

const QList<Widget_Playback_Option::TypeRow> &Widget_Playback_Option::typeRows()
{
    // The record types a search can ask for, with their colours on the time line. The hidden rows
    // are the intelligent types a recorder reports under its own names; they stay checked.
    static const QList<TypeRow> rows = {
        {"m_pChkAllWidget", Text::All, nullptr, 0x10aa10, true, 0xFFFFFFFFULL, 0xFFFFFFFFULL},
        {"m_pChkNormalWidget", Text::Normal_159, nullptr, 0x00ff00, true, 0x1, 0x1},
        {"m_pChkIOWidget", Text::IOAlarm, nullptr, 0x0066b2, true, 0x8, 0x4},
        {"m_pChkMotionWidget", Text::MotionDetection_146, nullptr, 0xffff00, true, 0x4, 0x2},
        {"m_pChkAlarmWidget", Text::Alarm, nullptr, 0xff0000, true, 0x2, 0x1402},
        {"m_pChkSmartWidget", Text::IntelligentAlarm_110, nullptr, 0x32a0e1, true, 0x80, 0x3E8},
        {"m_pChkPIRWidget", Text::PIRAlarm_189, nullptr, 0x9e33ff, true, 0x10000, 0x400},
        {"m_pChkManualWidget", Text::Manual, nullptr, 0x00ff00, true, 0x40000, 0x40000},
        {"m_pChkSensorWidget", Text::Sensor, nullptr, 0xb10000, false, 0x100, 0x100},
        {"m_pChkPeaWidget", 0, "In-PEA", 0x0066b2, false, 0x10, 0x10},
        {"m_pChkAvdWidget", 0, "In-AVD", 0x0066b2, false, 0x20, 0x20},
        {"m_pChkOscWidget", 0, "In-OSC", 0x0066b2, false, 0x40, 0x40},
        {"m_pChkInAllWidget", 0, "In-ALL", 0x0066b2, false, 0x47270, 0x47270},
        {"m_pChkSDWidget", Text::SDCard, nullptr, 0x9e33ff, true, 0x20000, 0x1000},
        {"m_pChkPersonWidget", Text::Person, nullptr, 0x4799da, true, 0x200000, 0x200000},
    };
    return rows;
}

Widget_Playback_CheckBox *Widget_Playback_Option::typeBox(const char *objectName) const
{
    for (Widget_Playback_CheckBox *box : m_boxes) {
        if (box->objectName() == QLatin1String(objectName))
            return box;
    }
    return nullptr;
}

void Widget_Playback_Option::CheckAll(bool on)
{
    for (int i = 1; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked(on);
}

// The all box follows the shown boxes it counts: checked when all are (or none is counted), partly
// when some are.
void Widget_Playback_Option::UpdateCheckBox(bool)
{
    int checked = 0;
    for (Widget_Playback_CheckBox *box : qAsConst(m_counted))
        checked += box->isChecked() ? 1 : 0;
    Widget_Playback_CheckBox *all = m_boxes.first();
    const QSignalBlocker block(all);
    if (checked == m_counted.size())
        all->setCheckState(Qt::Checked);
    else if (checked > 0)
        all->setCheckState(Qt::PartiallyChecked);
    else
        all->setCheckState(Qt::Unchecked);
}

void Widget_Playback_Option::connectPanel()
{
    connect(m_boxes.first(), &Widget_Playback_CheckBox::checkAll, this, &Widget_Playback_Option::CheckAll);
    for (int i = 1; i < m_boxes.size(); ++i)
        connect(m_boxes.at(i), &Widget_Playback_CheckBox::checked, this,
                &Widget_Playback_Option::UpdateCheckBox);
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

quint64 Widget_Playback_Option::recordTypeMask(bool camera) const
{
    const QList<TypeRow> &rows = typeRows();
    quint64 mask = m_boxes.first()->isChecked() ? 0xFFFFFFFFULL : 0;
    for (int i = 1; i < rows.size(); ++i) {
        if (m_boxes.at(i)->isChecked())
            mask |= camera ? rows[i].cameraCode : rows[i].recorderCode;
    }
    return mask;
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
