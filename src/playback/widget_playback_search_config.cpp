/*
 * Provides two panels on which the operator picks stream, record types, time span and synchronous
 * playback, and turns those choices into the strings and the type mask a search needs. One panel
 * has a check box per record type and combines their codes; the other has a combo box whose item
 * values go through a lookup. Both create their widgets, then fill in texts and defaults, and
 * connect signals last, so the defaults are set before the panel's own handlers listen. The sub
 * stream is offered only after applyLoginDevice finds the search mode flag set.
 */
#include "playback/widget_playback_search_config.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "users/device_login_items.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/kx_switch_control.h"
#include "widgets/widget_playback_check_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Whether the SD card record type is offered: in the relay edition only for a login device that may
// keep SD card recordings (not without a login device, nor for a DVR or a hybrid DVR). Where it is not,
// the record type list has no SD card entry and the all box does not count the SD card box.
bool sdCardOffered(const Model_AppConfig &config)
{
    if (!config.editionFlag(EditionFlag::Relay))
        return true;
    const DeviceIteminfo *device = devicelogin::loginDeviceItem();
    return device && device->deviceType != DeviceType::Dvr && device->deviceType != DeviceType::HybridDvr;
}

}  // namespace

// The order at the end matters: initPanel reads the boxes created here, and connectPanel follows
// it so that the initial check marks do not run CheckAll or UpdateCheckBox.
Widget_Playback_Option::Widget_Playback_Option(const Model_AppConfig &config, QWidget *parent)
    : Widget_Playback_SearchConfig(config, parent)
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
    // A box is created for hidden types too. This keeps m_boxes parallel to typeRows(), with the
    // all box at index 0, and the other methods rely on that shared index.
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
    // Hidden explicitly, not merely left out of sight: applyLoginDevice and streamType test
    // isHidden() to learn whether the sub stream is on offer.
    m_sub->hide();
    // The relay edition searches the sub stream once a device lets it be chosen.
    (m_config.editionFlag(EditionFlag::Relay) ? m_sub : m_main)->setChecked(true);
    m_sync->setImages(pngResourcePath(QStringLiteral("common/switch_off")),
                      pngResourcePath(QStringLiteral("common/switch_on")));
    m_sync->setChecked(false, false);
    const QList<TypeRow> &rows = typeRows();
    // Without a login device that may keep SD card recordings the SD card box is still shown, but the
    // all box does not count it: it may be checked or not without changing the all box.
    const bool sdCounted = sdCardOffered(m_config);
    // Cleared first so that filling the panel again would not count a box twice.
    m_counted.clear();
    for (int i = 0; i < rows.size(); ++i) {
        Widget_Playback_CheckBox *box = m_boxes.at(i);
        const QString text = rows[i].fixedText ? QLatin1String(rows[i].fixedText) : textById(rows[i].textId);
        box->setup(text, QColor(QRgb(rows[i].rgb)), i == 0);
        box->setChecked(true);
        box->setVisible(rows[i].shown);
        const bool sdCard = qstrcmp(rows[i].objectName, "m_pChkSDWidget") == 0;
        // Leaves out the all box itself and the hidden types, which the operator cannot change and
        // which would otherwise affect the all box unseen. Of the fifteen rows, nine are counted
        // when the SD card is offered and eight when it is not.
        if (i > 0 && rows[i].shown && (sdCounted || !sdCard))
            m_counted << box;
    }
}

// The table is built once and shared by all panels. Its order fixes the index of each box, so a
// new type needs only a row here, but the all row must stay first. The last two columns are the
// codes for a recorder and for a camera: motion detection is 0x4 for the one and 0x2 for the
// other.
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
        {"m_pChkPeaWidget", Text::NoText, "In-PEA", 0x0066b2, false, 0x10, 0x10},
        {"m_pChkAvdWidget", Text::NoText, "In-AVD", 0x0066b2, false, 0x20, 0x20},
        {"m_pChkOscWidget", Text::NoText, "In-OSC", 0x0066b2, false, 0x40, 0x40},
        {"m_pChkInAllWidget", Text::NoText, "In-ALL", 0x0066b2, false, 0x47270, 0x47270},
        {"m_pChkSDWidget", Text::SDCard, nullptr, 0x9e33ff, true, 0x20000, 0x1000},
        {"m_pChkPersonWidget", Text::Person, nullptr, 0x4799da, true, 0x200000, 0x200000},
    };
    return rows;
}

// Looks a box up by the object name from the table and returns null when no row has that name.
Widget_Playback_CheckBox *Widget_Playback_Option::typeBox(const char *objectName) const
{
    for (Widget_Playback_CheckBox *box : m_boxes) {
        if (box->objectName() == QLatin1String(objectName))
            return box;
    }
    return nullptr;
}

// Starts at 1 to leave the all box alone. Hidden types and an uncounted SD card box follow as
// well, so clearing the all box takes their codes out of the mask too.
void Widget_Playback_Option::CheckAll(bool on)
{
    for (int i = 1; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked(on);
}

// The all box follows the shown boxes it counts: checked when all are (or none is counted), partly
// when some are.
void Widget_Playback_Option::UpdateCheckBox(bool)
{
    // The signal's argument is ignored and the state is counted afresh, so the result does not
    // depend on which box changed. With eight boxes counted, three checked ones give the partly
    // checked state.
    int checked = 0;
    for (Widget_Playback_CheckBox *box : qAsConst(m_counted))
        checked += box->isChecked() ? 1 : 0;
    Widget_Playback_CheckBox *all = m_boxes.first();
    // Without the blocker a signal from the all box could reach CheckAll, which would overwrite
    // the single choices that led here.
    const QSignalBlocker block(all);
    if (checked == m_counted.size())
        all->setCheckState(Qt::Checked);
    else if (checked > 0)
        all->setCheckState(Qt::PartiallyChecked);
    else
        all->setCheckState(Qt::Unchecked);
}

// Has no guard against a second call, which would connect each signal twice; the constructor is
// the place that calls it.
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
    // isHidden() reports the button's own hidden state, so the test also works while the whole
    // panel is not on screen. Once shown, the button is not hidden again here.
    if (m_sub->isHidden() && m_config.searchModeFlag)
        m_sub->show();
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
    // Starts with all 32 bits when the all box reads as checked. The single codes lie within those
    // bits, so they add nothing in that case.
    quint64 mask = m_boxes.first()->isChecked() ? 0xFFFFFFFFULL : 0;
    // Hidden boxes take part as well. The flag selects the code column: a checked motion box adds
    // 0x2 for a camera and 0x4 for a recorder.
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

// Needs the caller's permission, a button on offer and a checked button. In the relay edition the
// sub stream is checked from the start, yet the answer stays "main stream" until applyLoginDevice
// has shown the button.
QString Widget_Playback_Option::streamType(bool subAllowed) const
{
    // A hidden choice is no choice, whatever it was left at.
    return subAllowed && !m_sub->isHidden() && m_sub->isChecked() ? QStringLiteral("sub stream")
                                                                  : QStringLiteral("main stream");
}

// ---- the panel of a device login ---------------------------------------------------------------------

namespace {

bool relayEdition(const Model_AppConfig &config)
{
    return config.editionFlag(EditionFlag::Relay);
}

int indexOfValue(const QComboBox *box, int value)
{
    for (int i = 0; i < box->count(); ++i) {
        // The validity test is needed because an item without data converts to 0, which is the
        // value of the entry for all types.
        if (box->itemData(i).isValid() && box->itemData(i).toInt() == value)
            return i;
    }
    return -1;
}

// Adds the item when the device has the choice and it is missing; removes it when it has not.
void offerWhen(QComboBox *box, bool offered, Text::Id textId, int value)
{
    // The match is by value alone, so an entry that already has this value keeps its own text and
    // position.
    const int at = indexOfValue(box, value);
    if (offered && at < 0)
        box->addItem(textById(textId), value);
    else if (!offered && at >= 0)
        box->removeItem(at);
}

// Replaces the whole list, including the current choice; nothing of the earlier entries is kept.
void setItems(QComboBox *box, const QList<QPair<Text::Id, int>> &items)
{
    box->clear();
    for (const auto &item : items)
        box->addItem(textById(item.first), item.second);
}

}  // namespace

Widget_Playback_Optionl::Widget_Playback_Optionl(const Model_AppConfig &config, QWidget *parent)
    : Widget_Playback_SearchConfig(config, parent)
{
    setObjectName(QStringLiteral("Widget_Playback_Optionl"));
    resize(240, 236);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    outer->setContentsMargins(3, 3, 3, 3);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Label and combo box are taken by reference to pointer, so the helper fills in the members
    // passed to it. Each call puts one cell, with the label above the box, across both grid
    // columns.
    const auto labelled = [this, grid](int row, QLabel *&label, const char *labelName, KXXPComboBox *&combo,
                                       const char *comboName) {
        auto *cell = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        label->setMinimumSize(125, 23);
        top->addWidget(label);
        top->addStretch(1);
        combo = new KXXPComboBox(this);
        combo->setObjectName(QLatin1String(comboName));
        combo->setMinimumSize(125, 23);
        cell->addLayout(top);
        cell->addWidget(combo);
        grid->addLayout(cell, row, 0, 1, 2);
    };
    labelled(0, m_streamLabel, "m_pLabStream", m_stream, "m_pComStreamType");
    labelled(1, m_recordLabel, "m_pLabRecord", m_record, "m_pComRecordType");
    auto *times = new QGridLayout;
    m_beginLabel = new QLabel(this);
    m_beginLabel->setObjectName(QStringLiteral("m_pLabStartTime"));
    m_begin = new QTimeEdit(QTime(0, 0, 0), this);
    m_begin->setObjectName(QStringLiteral("m_pEditBeginTime"));
    m_endLabel = new QLabel(this);
    m_endLabel->setObjectName(QStringLiteral("m_pLabEndTime"));
    m_end = new QTimeEdit(QTime(23, 59, 59), this);
    m_end->setObjectName(QStringLiteral("m_pEditEndTime"));
    // Only hours and minutes are displayed, while beginTime and endTime still write a seconds
    // field. The preset end of 23:59:59 therefore shows as 23:59.
    for (QTimeEdit *e : {m_begin, m_end}) {
        e->setDisplayFormat(QStringLiteral("hh:mm"));
        e->setMinimumSize(80, 22);
    }
    times->addWidget(m_beginLabel, 0, 0);
    times->addWidget(m_begin, 0, 1);
    times->addWidget(m_endLabel, 1, 0);
    times->addWidget(m_end, 1, 1);
    grid->addLayout(times, 2, 0, 1, 2);
    auto *sync = new QHBoxLayout;
    m_syncLabel = new QLabel(this);
    m_syncLabel->setObjectName(QStringLiteral("m_SynchronousLab"));
    m_sync = new KXSwitchControl(this);
    m_sync->setObjectName(QStringLiteral("m_pSynchronous"));
    m_sync->setMinimumSize(40, 20);
    m_sync->setMaximumHeight(25);
    sync->addWidget(m_syncLabel);
    sync->addWidget(m_sync);
    grid->addLayout(sync, 3, 0, 1, 2);
    initPanel();
    connectPanel();
}

void Widget_Playback_Optionl::initPanel()
{
    m_streamLabel->setText(textById(Text::StreamType));
    m_recordLabel->setText(textById(Text::RecordType_844));
    m_beginLabel->setText(textById(Text::StartTime));
    m_endLabel->setText(textById(Text::EndTime));
    m_syncLabel->setText(textById(Text::SynchronousPlayback));
    m_sync->setImages(pngResourcePath(QStringLiteral("common/switch_off")),
                      pngResourcePath(QStringLiteral("common/switch_on")));
    m_sync->setChecked(false, false);
    m_stream->clear();
    // The single entry is also a marker: applyLoginDevice takes a count of one to mean that the
    // sub stream has not been added yet.
    m_stream->addItem(textById(Text::MainStream_845));
    m_stream->setCurrentIndex(0);
    DeviceIteminfo *device = devicelogin::loginDeviceItem();
    // Stays null without a login device. It must be set before fillRecordTypes, which reads it to
    // adapt the list.
    m_params = device ? device->capabilities() : nullptr;
    fillRecordTypes();
}

// Builds the list in layers: a general list first, then the relay edition's recorder list, then
// single entries added or removed by capability, and finally complete lists for particular models.
// Later layers override earlier ones, so the order of the steps decides the result.
void Widget_Playback_Optionl::fillRecordTypes()
{
    DeviceIteminfo *device = devicelogin::loginDeviceItem();
    KXDevParamWrap *params = m_params;
    const bool cameraLike =
        device && (device->deviceType == DeviceType::Dvr || device->deviceType == DeviceType::HybridDvr);
    // The number beside each text is the value that maskOfValue translates; the text is for
    // display only. A new number therefore needs a matching case there for recorders and for
    // cameras.
    QList<QPair<Text::Id, int>> items = {{Text::All, 0},           {Text::Continuous, 1},
                                         {Text::UrgentAlarms, 2},  {Text::MotionDetection_146, 3},
                                         {Text::ExternalAlarm, 4}, {Text::PIRAlarm_189, 18},
                                         {Text::Smart, 9}};
    if (sdCardOffered(m_config))
        items.append({Text::SDCard, 20});
    setItems(m_record, items);
    // Without capabilities the general list stands as it is.
    if (!params)
        return;
    if (relayEdition(m_config) && device && device->deviceType == DeviceType::Nvr) {
        if (params->modelFlag5()) {
            setItems(m_record, {{Text::All, 0}, {Text::MotionDetection_146, 3}});
        } else {
            setItems(m_record, {{Text::All, 0},
                                {Text::Continuous, 1},
                                {Text::UrgentAlarms, 4},
                                {Text::MotionDetection_146, 3},
                                {Text::ExternalAlarm, 2}});
            if (params->pageControl2Flag())
                m_record->addItem(textById(Text::PIRAlarm_189), 18);
        }
    }
    // These calls work on whichever list was chosen above. A relay recorder whose list lacks the
    // smart entry gets it here if the capability is present, and a list that has it loses it if
    // not.
    offerWhen(m_record, params->pageControl2Bit3(), Text::Smart, 9);
    offerWhen(m_record, params->pageControl2Flag(), Text::PIRAlarm_189, 18);
    if (cameraLike) {
        offerWhen(m_record, params->hasAlarmInputs(), Text::UrgentAlarms, 2);
        offerWhen(m_record, params->hasAlarmInputs(), Text::ExternalAlarm, 4);
    }
    // From here on a match replaces the complete list, including an SD card entry added above. If
    // several conditions hold, the last one wins: with both model flags set, the list holds manual
    // and motion detection only.
    if (params->modelFlag6())
        setItems(m_record, {{Text::All, 0}, {Text::Continuous, 1}, {Text::MotionDetection_146, 3}});
    if (params->modelFlag3())
        setItems(m_record, {{Text::Manual, 1}, {Text::MotionDetection_146, 3}});
    if (params->productName() == QLatin1String("T607K3"))
        setItems(m_record, {{Text::Recording_1432, 1}, {Text::Motion, 3}, {Text::Human, 21}});
    // The lookup prevents a second entry with value 21 when the list chosen by product name
    // already has one.
    if (indexOfValue(m_record, 21) < 0 && params->controlBitArrayBit139())
        m_record->addItem(textById(Text::Human), 21);
}

void Widget_Playback_Optionl::connectPanel()
{
    // A second connection would deliver each change of the switch twice.
    if (m_connected)
        return;
    m_connected = true;
    connect(m_sync, &KXSwitchControl::checkedChanged, this,
            &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
}

void Widget_Playback_Optionl::applyLoginDevice()
{
    // Acts once: after the second entry is added the count is two, and further calls return here.
    // It also returns while the search mode flag is not set, so a later call can still add the
    // entry.
    if (m_stream->count() != 1 || !m_config.searchModeFlag)
        return;
    if (m_params && m_params->modelType()) {
        // The list is rebuilt because both texts change, not just the added one. The main stream
        // must stay first and the sub stream second, since streamType goes by position.
        m_stream->clear();
        m_stream->addItem(QStringLiteral("HD"));
        m_stream->addItem(QStringLiteral("SD"));
    } else {
        m_stream->addItem(textById(Text::SubStream_275));
    }
}

void Widget_Playback_Optionl::setSyncSwitch(bool on)
{
    m_sync->setChecked(on, false);
}

void Widget_Playback_Optionl::setSyncSwitchEnabled(bool on)
{
    m_sync->setEnabled(on);
}

// Translates a combo box value into type bits. A recorder's value is a direct index into its
// table: 3 gives 0x4 and 18 gives 0x10000. Values past the end, from 22 on, give 0, which selects
// no type.
quint64 Widget_Playback_Optionl::maskOfValue(unsigned v, bool ipc)
{
    if (!ipc) {
        static const quint64 recorder[] = {
            0xFFFFFFFF, 0x1,   0x2,   0x4,    0x8,    0x10,   0x10,   0x20,    0x40,       0x80,    0x100,
            0x200,      0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x7FFFFFFF, 0x20000, 0x200000};
        return v < sizeof(recorder) / sizeof(recorder[0]) ? recorder[v] : 0;
    }
    // A camera names its types by other codes. The alarm and person choices ask for their own types,
    // as the record-type boxes of the other panel do: not for every type, not for none.
    if (v == 2)
        return 0x1402;
    if (v == 21)
        return 0x200000;
    static const quint64 camera[] = {0xFFFFFFFF, 0x1,   0x2,   0x2,   0x4,   0x10,  0x8,
                                     0x10,       0x20,  0x80,  0x100, 0x40,  0x400, 0x800,
                                     0x80,       0x100, 0x200, 0,     0x400, 0,     0x1000};
    // Each value becomes one bit that picks an entry of the camera table. Value 0 sets bits 0 to
    // 20, one for each of the 21 entries, and the first of them already yields 0xFFFFFFFF. The
    // limit of 32 avoids a shift wider than the type, which C++ leaves undefined.
    quint32 bits = v == 0 ? 0x1FFFFF : (v < 32 ? (1u << v) : 0);
    quint64 mask = 0;
    // Combines the codes of all bits set. Value 3 sets bit 3 and gives 0x2; value 20 sets the last
    // bit used and gives 0x1000. Bits from 22 to 31 have no entry, so those values give 0.
    for (unsigned bit = 0; bit < sizeof(camera) / sizeof(camera[0]); ++bit) {
        if (bits & (1u << bit))
            mask |= camera[bit];
    }
    return mask;
}

quint64 Widget_Playback_Optionl::recordTypeMask(bool ipc) const
{
    // An empty list has no current item and therefore no valid data. The early return keeps this
    // from being read as value 0, which would ask for all types.
    const QVariant value = m_record->currentData();
    if (!value.isValid())
        return 0;
    return maskOfValue(value.toUInt(), ipc);
}

QString Widget_Playback_Optionl::endTime() const
{
    return m_end->time().toString(QStringLiteral("hh:mm:ss"));
}

QString Widget_Playback_Optionl::beginTime() const
{
    return m_begin->time().toString(QStringLiteral("hh:mm:ss"));
}

// Goes by position, not by text, so it works for both pairs of labels that applyLoginDevice can
// set. While the list has a single entry the index cannot be 1, and the answer is "main stream".
QString Widget_Playback_Optionl::streamType(bool subAllowed) const
{
    return subAllowed && m_stream->currentIndex() == 1 ? QStringLiteral("sub stream")
                                                       : QStringLiteral("main stream");
}
