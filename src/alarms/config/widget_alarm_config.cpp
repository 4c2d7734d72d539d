/*
 * Moves alarm settings between the page's widgets and the shared row cache that
 * kxChannelAlarm::config hands out pointers into. A click in the tree resolves a channel and loads
 * its cached rows into the switches; Save writes the switches back into those same rows, asks
 * m_channelAlarm to store what is marked modified, updates the device's push subscription and then
 * blocks in a waiting dialog until StopWaitreq arrives. Copy works from row to row and does not
 * read the switches. Face alarm edits take a separate path: they gather in m_faceEdits by device
 * ID and leave with the subscription. m_changedChannels must be filled before
 * updatePushSubscription runs, because that is where it finds the channel numbers.
 */
#include "alarms/config/widget_alarm_config.h"

#include "alarms/config/kx_copy_alarm_config.h"
#include "alarms/kx_channel_alarm_config.h"
#include "alarms/push_subscription.h"
#include "face/widgets/kx_face_alarm_config_model.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "devicemgmt/device_roster.h"
#include "shell/page_registry.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_switch_control.h"
#include "widgets/model_msg_helper.h"
#include "widgets/tree_width.h"
#include "widgets/waiting_dialog.h"

#include <QAction>
#include <QDebug>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Tab index -> linkage row type.
constexpr int kTabTypes[5] = {KXChannelAlarmConfig::Motion, KXChannelAlarmConfig::AlarmInput,
                              KXChannelAlarmConfig::VideoLoss, KXChannelAlarmConfig::Pir,
                              KXChannelAlarmConfig::Intelligent};
// Indexed by tab like kTabTypes, so the two arrays must keep the same order.
const char *const kTabSuffix[5] = {"_Motion", "_IO", "_VideoLoss", "_PIR", "_INTMANAGE"};
// In the order of the Switch enum, which is also the order of the trigger arrays in loadRow and
// applySwitchesToCache.
const char *const kSwitchPrefix[4] = {"CaptureSwitch", "RecordSwitch", "PopupSwitch", "SoundSwitch"};
// Six low bits set (1+2+4+8+16+32), one for each box in m_kindBoxes. Adding a kind means widening
// this value too.
constexpr int kAllKinds = 63;

KXSwitchControl *makeSwitch(QWidget *parent, int tab, int which)
{
    auto *control = new KXSwitchControl(parent);
    // The object name joins both tables: tab 0 with which 0 gives "CaptureSwitch_Motion". Neither
    // index is checked here, so callers have to stay within 0-4 and 0-3.
    control->setObjectName(QLatin1String(kSwitchPrefix[which]) + QLatin1String(kTabSuffix[tab]));
    control->setMinimumSize(75, 20);
    control->setImages(pngResourcePath(QStringLiteral("common/switch_off")),
                       pngResourcePath(QStringLiteral("common/switch_on")));
    return control;
}

// The copy dialog over the channel tree (result 1: the ticked channels are copied to).
int runCopyDialog(kxTreeModel *tree)
{
    Dialog_Base dialog(new KXCopyAlarmConfig(tree), textById(Text::CopyAlarmSettings), nullptr, true, 0);
    dialog.setObjectName(QStringLiteral("copyAlarmConfigDialog"));
    dialog.activateWindow();
    dialog.raise();
    // Blocks in a nested event loop until the dialog ends. The caller can still read the ticks
    // afterwards because the tree model holds them, not this dialog.
    return dialog.exec();
}

}  // namespace

Widget_AlarmConfig::Widget_AlarmConfig(const AppContext &context, QWidget *parent)
    : QFrame(parent), m_context(context)
{
    // Has to come first: the model setup, the initial states and the connects below all use the
    // widgets made here.
    buildForm();
    // The editions with a ground of their own show it over the skin's; the others take the skin's.
    if (m_context.config().editionFlag(EditionFlag::GreenSchemeA)) {
        KXStyleSheet::showEditionGround(this, QColor(119, 119, 119));
    } else if (m_context.config().editionFlag(EditionFlag::GreenSchemeB)) {
        KXStyleSheet::showEditionGround(this, QColor(185, 185, 185));
    } else {
        // The palette colour alone would not show, since a child widget paints its Window colour
        // only with autoFillBackground on.
        QPalette palette = this->palette();
        palette.setColor(QPalette::All, QPalette::Window, QColor(245, 247, 248));
        setPalette(palette);
        setAutoFillBackground(true);
    }

    // Made without a parent, and a view does not take ownership of its model, so the destructor
    // deletes it.
    m_proxy = new kxTreeModelProxy(true);
    m_proxy->setMode(1);
    m_proxy->setSourceModel(m_context.tree());
    m_proxy->setDynamicSortFilter(true);
    m_tree->setModel(m_proxy);
    m_tree->expandAll();
    // Long channel names show whole: the tree widens with them, up to a third of a full-HD page.
    treewidth::followNames(m_tree, 210, 560);

    // The third state shows that some but not all kinds are ticked. It also enters the cycle of
    // user clicks, which SelectAll has to correct.
    m_allBox->setTristate(true);
    m_allBox->setCheckState(Qt::Unchecked);
    getAllVVpush();
    // No channel is picked yet, so the tabs, Copy and Save stay off until clickTreeItemRes has
    // loaded one.
    m_tabs->setEnabled(false);
    m_copy->setEnabled(false);
    m_save->setEnabled(false);
    m_tabs->setCurrentIndex(0);

    connect(m_tree, &QTreeView::clicked, this, &Widget_AlarmConfig::clickTreeItemRes);
    connect(m_save, &QPushButton::clicked, this, &Widget_AlarmConfig::SaveAlarmConfig);
    connect(&m_channelAlarm, &kxChannelAlarm::StopWaitreq, this, &Widget_AlarmConfig::stopWaitForDialg);
    // getDBnotify emits StopWaitreq before configsSaved, so the waiting dialog is already closed
    // when this notice appears.
    connect(&m_channelAlarm, &kxChannelAlarm::configsSaved, this, [this](bool ok) {
        m_context.notices().showNotice(
            textById(ok ? Text::TheAlarmSettingsWereSaved : Text::TheSettingsCouldNotBeSaved),
            ok ? NoticeKind::Success : NoticeKind::Error);
    });
    connect(m_copy, &QPushButton::clicked, this, &Widget_AlarmConfig::CopyChannelConfig);
    if (kxTreeModel *tree = m_context.tree())
        connect(tree, &kxTreeModel::UpdataConfig, this, [this] { clickTreeItemRes(m_tree->currentIndex()); });
    // These connects use clicked, which a setChecked call in code does not emit. Loading a row or
    // ticking all kinds therefore does not run checkedSingle once per box, and code that sets the
    // boxes must bring the All box into line itself.
    connect(m_allBox, &QCheckBox::clicked, this, &Widget_AlarmConfig::SelectAll);
    for (QCheckBox *box : qAsConst(m_kindBoxes))
        connect(box, &QCheckBox::clicked, this, &Widget_AlarmConfig::checkedSingle);
    connect(m_searchAction, &QAction::triggered, this, &Widget_AlarmConfig::SearchFilter);
    connect(m_search, &QLineEdit::returnPressed, this, &Widget_AlarmConfig::SearchFilter);
    connect(m_refresh, &QPushButton::clicked, this, &Widget_AlarmConfig::getAllVVpush);
}

Widget_AlarmConfig::~Widget_AlarmConfig()
{
    // The tree view is a child and outlives this body, so it has to let go of the proxy before the
    // proxy is deleted.
    m_tree->setModel(nullptr);
    delete m_proxy;
}

void Widget_AlarmConfig::buildForm()
{
    setObjectName(QStringLiteral("Widget_AlarmConfig"));
    resize(1003, 726);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("m_FilterEdit"));
    m_search->setPlaceholderText(textById(Text::Search));
    m_search->setClearButtonEnabled(true);
    m_searchAction = new QAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))), QString(), m_search);
    m_search->addAction(m_searchAction, QLineEdit::TrailingPosition);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("m_pTreeView"));
    m_tree->setMinimumWidth(210);
    m_tree->setMaximumWidth(560);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setIconSize(QSize(25, 25));
    m_tree->setHeaderHidden(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto *left = new QVBoxLayout;
    left->addWidget(m_search);
    left->addWidget(m_tree);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabAlarmWidget"));
    const Text::Id tabTexts[5] = {Text::MotionDetectionAlarm, Text::AlarmInputAlarm, Text::VideoLossAlarm,
                                  Text::PIRDetectionAlarm, Text::IntelligentAlarm_110};
    const Text::Id labels[4] = {Text::SnapshotOnAlarm, Text::RecordOnAlarm, Text::PopUpVideo,
                                Text::AlarmSound_508};
    // The loop index is the tab index used all over this class: it picks the page, its title, the
    // row of m_switches and the entry of kTabTypes.
    for (int tab = 0; tab < 5; ++tab) {
        auto *page = new QWidget;
        auto *panel = new QWidget(page);
        auto *grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        // The video loss tab gets a sound switch alone. Its other three entries in m_switches stay
        // null, so code that walks the array must test each pointer, and the matching triggers of
        // the cached row are left as they are.
        if (tab == 2) {
            panel->setGeometry(10, 10, 260, 31);
            auto *label = new QLabel(textById(labels[Sound]), panel);
            label->setMinimumSize(82, 23);
            m_switches[tab][Sound] = makeSwitch(panel, tab, Sound);
            m_switches[tab][Sound]->setMinimumSize(81, 23);
            grid->addWidget(label, 0, 0);
            grid->addWidget(m_switches[tab][Sound], 0, 1);
        } else {
            // On the intelligent tab the switches start at y 120 to clear the kinds box, which is
            // placed at y 10 with a height of 101 and so ends at 111.
            panel->setGeometry(10, tab == 4 ? 120 : 10, 260, 111);
            for (int which = 0; which < 4; ++which) {
                grid->addWidget(new QLabel(textById(labels[which]), panel), which, 0);
                m_switches[tab][which] = makeSwitch(panel, tab, which);
                grid->addWidget(m_switches[tab][which], which, 1);
            }
        }
        if (tab == 4) {
            auto *kinds = new QWidget(page);
            kinds->setGeometry(10, 10, 551, 101);
            auto *kindGrid = new QGridLayout(kinds);
            // A kind takes two grid columns, its label in column and its box in column + 1, which
            // is why the columns below step by two.
            struct Kind {
                const char *name;
                Text::Id text;
                int row;
                int column;
            };
            const Kind all = {"ALL", Text::All, 0, 0};
            // The order here is the bit order of IntelligentBit: PID is bit 0 (1), LCD bit 1 (2),
            // SOD bit 2 (4), PD bit 3 (8), FD bit 4 (16) and CC bit 5 (32). Moving an entry would
            // change the meaning of rows already stored.
            const Kind kindList[6] = {{"PID", Text::AreaIntrusionDetected, 0, 2},
                                      {"LCD", Text::LineCrossingDetected, 0, 4},
                                      {"SOD", Text::StationaryObjectDetected, 0, 6},
                                      {"PD", Text::PedestrianDetected, 1, 2},
                                      {"FD", Text::FaceDetected, 1, 4},
                                      {"CC", Text::CrossCounting_688, 1, 6}};
            auto addKind = [&](const Kind &kind) {
                auto *label = new QLabel(textById(kind.text), kinds);
                label->setObjectName(QStringLiteral("label_") + QLatin1String(kind.name));
                auto *box = new QCheckBox(kinds);
                box->setObjectName(QStringLiteral("HeadercheckBox"));
                // The boxes share one object name, so this property is what tells them apart.
                box->setProperty("kind", QLatin1String(kind.name));
                kindGrid->addWidget(label, kind.row, kind.column);
                kindGrid->addWidget(box, kind.row, kind.column + 1);
                return box;
            };
            // Kept out of m_kindBoxes: it has no bit of its own and only mirrors or sets the
            // others.
            m_allBox = addKind(all);
            for (const Kind &kind : kindList)
                m_kindBoxes << addKind(kind);
            // Wide enough for every kind's name whole.
            kinds->resize(kinds->sizeHint().expandedTo(kinds->size()));
        }
        m_tabs->addTab(page, textById(tabTexts[tab]));
    }
    // Face devices: which face groups raise a face alarm on the channel.
    auto *facePage = new QWidget;
    auto *faceLayout = new QVBoxLayout(facePage);
    m_faceTable = new QTableView(facePage);
    m_faceTable->setObjectName(QStringLiteral("m_pFaceAlarmTable"));
    m_faceModel = new kxFaceAlarmConfigmodel(m_faceTable);
    m_faceTable->setModel(m_faceModel);
    m_faceTable->setItemDelegate(new kxFaceAlarmDelegate(m_faceTable, m_faceTable));
    m_faceTable->verticalHeader()->hide();
    m_faceTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_faceTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_faceTable->setFocusPolicy(Qt::NoFocus);
    m_faceTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_faceTable->verticalHeader()->setDefaultSectionSize(32);
    faceLayout->addWidget(m_faceTable);
    // The loop above made tabs 0 to 4, so this page lands on index 5, the value of kFaceTab.
    // Another tab added before it would break that match.
    m_tabs->addTab(facePage, textById(Text::FaceRecognition));
    m_tabs->setTabEnabled(kFaceTab, false);
    // Files the edit under the shown device, so that it outlasts a switch to another channel.
    // Changes are ignored while no face device is shown (m_faceDevice is -1) or the model reports
    // no modification. Only Group is replaced; the other keys of the face alarm object stay as
    // they were shown.
    connect(m_faceModel, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_faceDevice < 0 || !m_faceModel->isModified())
            return;
        QJsonObject edited = m_faceShown;
        edited.insert(QStringLiteral("Group"), m_faceModel->groups());
        m_faceEdits.insert(m_faceDevice, edited);
    });

    m_refresh = new QPushButton(textById(Text::Refresh), this);
    m_copy = new QPushButton(textById(Text::Copy), this);
    m_save = new QPushButton(textById(Text::Save), this);
    m_refresh->setObjectName(QStringLiteral("tablebtn"));
    m_copy->setObjectName(QStringLiteral("tablebtn"));
    m_save->setObjectName(QStringLiteral("tablebtn"));
    m_refresh->setMinimumHeight(30);
    m_copy->setFixedHeight(30);
    m_save->setFixedHeight(30);
    auto *buttons = new QHBoxLayout;
    buttons->addSpacerItem(new QSpacerItem(428, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    auto *right = new QVBoxLayout;
    right->addWidget(m_tabs, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

// Gives null for a tab outside 0 to 4 and for a switch the tab does not have, such as Capture on
// tab 2. The face tab, index 5, has no switches here either.
KXSwitchControl *Widget_AlarmConfig::switchAt(int tab, Switch which) const
{
    return (tab >= 0 && tab < 5) ? m_switches[tab][which] : nullptr;
}

// Gives null for a null channel and when the roster service is absent, so callers test the result
// before use.
DeviceIteminfo *Widget_AlarmConfig::deviceOf(const kxChannelData *channel) const
{
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    return channel && devices ? devices->findDevice(qint64(channel->m_nDevId)) : nullptr;
}

// Clears the widgets and leaves the cached rows alone. Both callers set m_currentChannel to null
// first, which keeps applySwitchesToCache from writing the cleared switches into a channel.
void Widget_AlarmConfig::resetPage()
{
    for (auto &tab : m_switches) {
        for (KXSwitchControl *control : tab) {
            if (control)
                control->setChecked(false, true);
        }
    }
    m_allBox->setCheckState(Qt::Unchecked);
    setAllKinds(false);
}

// Leaves the All box untouched; callers set its state themselves.
void Widget_AlarmConfig::setAllKinds(bool on)
{
    for (QCheckBox *box : qAsConst(m_kindBoxes))
        box->setChecked(on);
}

void Widget_AlarmConfig::setTabEnabledWithControls(int tab, bool on)
{
    m_tabs->setTabEnabled(tab, on);
    if (QWidget *page = m_tabs->widget(tab))
        page->setEnabled(on);
}

void Widget_AlarmConfig::clickTreeItemRes(const QModelIndex &index)
{
    // Also reached when the model reports UpdataConfig while nothing is selected in the tree.
    if (!index.isValid()) {
        m_currentChannel = nullptr;
        resetPage();
        return;
    }
    kxTreeModel *tree = m_context.tree();
    // The view's index belongs to the proxy and must be mapped back before the source model can
    // resolve it. The cast gives null for a tree item that is not a channel, such as a group or a
    // device.
    auto *channel =
        tree ? qobject_cast<kxChannelData *>(tree->itemFromIndex(m_proxy->mapToSource(index))) : nullptr;
    if (!channel) {
        m_tabs->setEnabled(false);
        m_copy->setEnabled(false);
        m_save->setEnabled(false);
        m_currentChannel = nullptr;
        resetPage();
        return;
    }
    DeviceIteminfo *device = deviceOf(channel);
    if (!device || !device->loggedIn) {
        m_tabs->setEnabled(false);
        m_copy->setEnabled(false);
        m_save->setEnabled(false);
        m_context.notices().showNotice(QStringLiteral("Cannot set offline devices"), NoticeKind::Warning);
        return;
    }
    m_tabs->setEnabled(true);
    m_currentChannel = channel;
    const KXDevParamWrap *capabilities = device->capabilities();
    const int number = int(channel->m_nChNo);
    // These three tabs depend on what the device can do, and a device without capability data has
    // them all switched off. Motion (0) and video loss (2) are not restricted here.
    setTabEnabledWithControls(1, capabilities && capabilities->channelHasAlarmIn(number));
    setTabEnabledWithControls(3, capabilities && capabilities->pageControl2Flag());
    setTabEnabledWithControls(4, capabilities && capabilities->channelAlarmBit16(number));
    showFaceAlarm(device, channel);
    const quint64 id = channel->m_nId;
    // The Motion row stands for the channel's whole set: without it nothing is loaded, and
    // applySwitchesToCache makes the same test before writing. A missing row of another type is
    // simply passed over by loadRow.
    if (!kxChannelAlarm::config(id, KXChannelAlarmConfig::Motion))
        return;
    for (int tab = 0; tab < 5; ++tab)
        loadRow(tab, kxChannelAlarm::config(id, kTabTypes[tab]));
    m_copy->setEnabled(true);
    m_save->setEnabled(true);
    m_tabs->setEnabled(true);
}

void Widget_AlarmConfig::loadRow(int tab, const KXChannelAlarmConfig *row)
{
    if (!row)
        return;
    const bool values[4] = {row->TriggerCapture, row->TriggerRecord, row->TriggerPopup, row->TriggerSound};
    for (int which = 0; which < 4; ++which) {
        if (m_switches[tab][which])
            m_switches[tab][which]->setChecked(values[which], true);
    }
    if (tab != 4)
        return;
    // Bit n belongs to box n. An IntelligentBit of 5 is binary 000101, so boxes 0 and 2 (PID and
    // SOD) are ticked and the other four cleared.
    for (int bit = 0; bit < m_kindBoxes.size(); ++bit)
        m_kindBoxes.at(bit)->setChecked(row->IntelligentBit & (1 << bit));
    // setChecked emitted no clicked signal, so the All box has to be recomputed here; with the
    // value 5 it becomes partly checked.
    checkedSingle();
}

void Widget_AlarmConfig::SelectAll()
{
    // The tristate box goes unchecked -> partly -> checked; a click that lands on "partly" means all.
    if (m_allBox->checkState() == Qt::PartiallyChecked) {
        const QSignalBlocker block(m_allBox);
        m_allBox->setCheckState(Qt::Checked);
    }
    // Two outcomes are left: a click from unchecked or partly checked ticks every kind, a click
    // from checked clears them all.
    setAllKinds(m_allBox->checkState() == Qt::Checked);
}

// Derives the All box from the count of ticked kinds: 0 gives unchecked, all six give checked, and
// 1 to 5 give partly checked.
void Widget_AlarmConfig::checkedSingle()
{
    int checked = 0;
    for (const QCheckBox *box : qAsConst(m_kindBoxes))
        checked += box->isChecked() ? 1 : 0;
    const QSignalBlocker block(m_allBox);
    m_allBox->setCheckState(checked == 0                    ? Qt::Unchecked
                            : checked == m_kindBoxes.size() ? Qt::Checked
                                                            : Qt::PartiallyChecked);
}

// Writes the widgets into the cached rows of the current channel through the pointers the cache
// hands out, so other users of those rows see the change at once. Returns false with no channel or
// no Motion row. True does not mean that something changed: a row is marked modified only where a
// value differs, and modifiedConfigs collects rows by that mark.
bool Widget_AlarmConfig::applySwitchesToCache()
{
    if (!m_currentChannel)
        return false;
    const quint64 id = m_currentChannel->m_nId;
    if (!kxChannelAlarm::config(id, KXChannelAlarmConfig::Motion))
        return false;
    for (int tab = 0; tab < 5; ++tab) {
        KXChannelAlarmConfig *row = kxChannelAlarm::config(id, kTabTypes[tab]);
        if (!row)
            continue;
        // Pointers to the fields in Switch order let one loop compare and write all four.
        bool *fields[4] = {&row->TriggerCapture, &row->TriggerRecord, &row->TriggerPopup, &row->TriggerSound};
        for (int which = 0; which < 4; ++which) {
            KXSwitchControl *control = m_switches[tab][which];
            if (!control)
                continue;
            if (*fields[which] != control->isChecked()) {
                *fields[which] = control->isChecked();
                row->modified = 1;
            }
        }
        if (tab != 4)
            continue;
        // Starts from the stored value, so on the box-by-box path bits above the sixth are kept.
        // With 1 stored and only LCD ticked, bit 0 is cleared and bit 1 set, giving 2.
        int bits = row->IntelligentBit;
        if (m_allBox->checkState() == Qt::Checked) {
            bits = kAllKinds;
        } else {
            for (int bit = 0; bit < m_kindBoxes.size(); ++bit) {
                if (m_kindBoxes.at(bit)->isChecked())
                    bits |= 1 << bit;
                else
                    bits &= ~(1 << bit);
            }
        }
        if (bits != row->IntelligentBit) {
            row->IntelligentBit = bits;
            row->modified = 1;
        }
    }
    return true;
}

// In screen coordinates, as the waiting dialog is a window of its own.
QPoint Widget_AlarmConfig::windowCentre() const
{
    return mapToGlobal(QPoint(0, 0)) + QPoint(width() / 2, height() / 2);
}

void Widget_AlarmConfig::showFaceAlarm(DeviceIteminfo *device, kxChannelData *channel)
{
    // Edits of another channel of the same device are kept until Save.
    const auto edited = m_faceEdits.constFind(device->ID);
    const QJsonObject faceAlarm =
        edited != m_faceEdits.constEnd()
            ? *edited
            : device->pushSubscription.value(QStringLiteral("FaceAlarm")).toObject();
    // Both are needed: the device's face support and a Group array in its settings. Otherwise the
    // model gets an empty object and the tab is disabled.
    const bool face = device->SupportFaceOP && faceAlarm.value(QStringLiteral("Group")).isArray();
    // Set before the model is refilled, because the dataChanged handler files edits under
    // m_faceDevice on top of m_faceShown; both must already belong to this channel's device.
    m_faceDevice = face ? device->ID : -1;
    m_faceShown = face ? faceAlarm : QJsonObject();
    m_faceModel->setGroups(m_faceShown, channel);
    setTabEnabledWithControls(kFaceTab, face);
}

void Widget_AlarmConfig::sendFaceAlarmEdits()
{
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    // The loop runs over a copy, so m_faceEdits can be emptied first and may take new edits while
    // these are sent.
    const QMap<qint64, QJsonObject> edits = m_faceEdits;
    m_faceEdits.clear();
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        DeviceIteminfo *device = devices ? devices->findDevice(it.key()) : nullptr;
        if (!device || !device->loggedIn)
            continue;
        // The subscription as stored, with the face alarm settings as edited.
        const QJsonObject stored = device->pushSubscription;
        // With no channel numbers and no source rows the merge has no channel settings to carry
        // over; the face alarm object is then replaced whole. A result equal to the stored
        // subscription is not sent.
        QJsonObject next = pushsubscription::merged(stored, {}, pushsubscription::SourceRows());
        next.insert(QStringLiteral("FaceAlarm"), it.value());
        if (next != stored)
            device->setPushSubscribe(next);
    }
}

void Widget_AlarmConfig::SaveAlarmConfig()
{
    if (!userrights::check(userrights::Feature::AlarmConfig))
        return;
    m_changedChannels.clear();
    if (!applySwitchesToCache()) {
        m_context.notices().showNoticeOf(Text::TheSettingsCouldNotBeSaved);
        return;
    }
    m_channelAlarm.saveConfigs();
    // Must be set before the next call, which takes the channel numbers from this list.
    m_changedChannels << m_currentChannel;
    // Runs before sendFaceAlarmEdits: it adds this device's face edits to its own request and
    // removes them from m_faceEdits, so one request carries both and the next call is left with
    // the other devices.
    updatePushSubscription(deviceOf(m_currentChannel));
    sendFaceAlarmEdits();
    const QPoint centre = windowCentre();
    showWaiting(centre.x(), centre.y());
}

void Widget_AlarmConfig::showWaiting(int x, int y)
{
    // One waiting dialog at a time; a second request returns at once without waiting.
    if (m_waitingDialog)
        return;
    auto *dialog = new WaitingDialog(this, 1);
    dialog->setObjectName(QStringLiteral("alarmConfigWaiting"));
    // Stored before exec, since stopWaitForDialg runs inside exec's event loop and finds the
    // dialog through this pointer.
    m_waitingDialog = dialog;
    dialog->move(x - dialog->width() / 2, y - dialog->height() / 2);
    dialog->startMovie();
    dialog->activateWindow();
    dialog->exec();
    // Escape ends the dialog without the store's answer: it is deleted here, and the pointer,
    // guarded, is null from then on.
    if (m_waitingDialog == dialog) {
        m_waitingDialog = nullptr;
        dialog->stopMovie();
        dialog->deleteLater();
    }
}

void Widget_AlarmConfig::stopWaitForDialg()
{
    WaitingDialog *dialog = m_waitingDialog;
    if (!dialog)
        return;
    // Cleared before done, so that when exec returns in showWaiting the comparison there fails and
    // the dialog is not stopped and deleted a second time.
    m_waitingDialog = nullptr;
    dialog->stopMovie();
    dialog->done(0);
    // Deletion is deferred because exec of this dialog is still on the call stack.
    dialog->deleteLater();
}

void Widget_AlarmConfig::SearchFilter()
{
    m_proxy->searchAndExpand(m_tree, kxTreeModelProxy::searchPattern(m_search->text()));
}

void Widget_AlarmConfig::getAllVVpush()
{
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    if (!devices)
        return;
    // Gathering by ID first means that a device listed twice is asked once.
    QMap<qint64, DeviceIteminfo *> byId;
    for (DeviceIteminfo *device : devices->devices()) {
        if (device)
            byId.insert(device->ID, device);
    }
    for (DeviceIteminfo *device : qAsConst(byId)) {
        if (device->loggedIn)
            device->queryPushSubscribe();
    }
}

// The row values always come from m_currentChannel, even when the device was reached by Copy: the
// copied channels have just received the same settings. The device only decides which channel
// numbers are merged. Nothing is sent while its stored subscription is empty, as there is nothing
// to merge into.
void Widget_AlarmConfig::updatePushSubscription(DeviceIteminfo *device)
{
    if (!device || !m_currentChannel)
        return;
    const QJsonObject stored = device->pushSubscription;
    if (stored.isEmpty())
        return;
    const quint64 id = m_currentChannel->m_nId;
    pushsubscription::SourceRows rows;
    rows.motion = kxChannelAlarm::config(id, KXChannelAlarmConfig::Motion);
    rows.io = kxChannelAlarm::config(id, KXChannelAlarmConfig::AlarmInput);
    rows.videoLoss = kxChannelAlarm::config(id, KXChannelAlarmConfig::VideoLoss);
    rows.pir = kxChannelAlarm::config(id, KXChannelAlarmConfig::Pir);
    rows.intelligent = kxChannelAlarm::config(id, KXChannelAlarmConfig::Intelligent);
    QList<int> numbers;
    // Picks this device's channels and skips those deleted meanwhile. If channels 3 and 4 of
    // device 10 and channel 1 of device 20 changed, the call for device 10 collects 3 and 4.
    for (const QPointer<kxChannelData> &channel : qAsConst(m_changedChannels)) {
        if (channel && qint64(channel->m_nDevId) == device->ID)
            numbers << int(channel->m_nChNo);
    }
    QJsonObject next = pushsubscription::merged(stored, numbers, rows);
    // Face alarm settings edited on the page go out with it.
    const auto edited = m_faceEdits.constFind(device->ID);
    if (edited != m_faceEdits.constEnd()) {
        // The value is copied before remove, which invalidates the iterator.
        next.insert(QStringLiteral("FaceAlarm"), *edited);
        m_faceEdits.remove(device->ID);
    }
    if (next == stored)
        return;
    device->setPushSubscribe(next);
}

void Widget_AlarmConfig::CopyChannelConfig()
{
    if (!userrights::check(userrights::Feature::AlarmConfig))
        return;
    if (runCopyDialog(m_context.tree()) != 1)
        return;
    kxTreeModel *tree = m_context.tree();
    // The dialog ran an event loop, during which the guarded channel pointer can have become null,
    // so it is tested after the dialog rather than before.
    if (!tree || !m_currentChannel) {
        if (tree)
            tree->clearCheckTree();
        return;
    }
    const quint64 sourceId = m_currentChannel->m_nId;
    // Null entries mark types the source channel has no row for. Both passes below skip them, so
    // they do not count as incomplete.
    const KXChannelAlarmConfig *source[5] = {};
    for (int tab = 0; tab < 5; ++tab)
        source[tab] = kxChannelAlarm::config(sourceId, kTabTypes[tab]);
    m_touchedDevices.clear();
    m_changedChannels.clear();

    // Every ticked channel of a logged-in device, and whether each of them has every row it is to
    // receive: a copy that cannot be complete changes nothing.
    struct Target {
        kxChannelData *channel;
        DeviceIteminfo *device;
        bool io;
        bool pir;
    };
    QList<Target> targets;
    bool complete = true;
    for (kxChannelData *channel : tree->channelMap()) {
        DeviceIteminfo *device = deviceOf(channel);
        if (!device || !device->loggedIn ||
            kxTreeModel::checkState(channel, kxTreeModel::AlarmCopyCheckRole) != 2)
            continue;
        const KXDevParamWrap *capabilities = device->capabilities();
        const Target target{channel, device,
                            capabilities && capabilities->channelHasAlarmIn(int(channel->m_nChNo)),
                            capabilities && capabilities->pageControl2Flag()};
        // First pass, checking only. A row is required where the source has one and the target can
        // use it: alarm input (1) and PIR (3) are skipped for a target without that capability.
        // One missing row on one target stops the whole copy.
        for (int tab = 0; tab < 5; ++tab) {
            if (!source[tab] || (tab == 1 && !target.io) || (tab == 3 && !target.pir))
                continue;
            if (!kxChannelAlarm::config(channel->m_nId, kTabTypes[tab]))
                complete = false;
        }
        targets << target;
    }
    if (!complete) {
        m_context.notices().showNoticeOf(Text::TheSettingsCouldNotBeSaved);
    } else if (!targets.isEmpty()) {
        for (const Target &target : qAsConst(targets)) {
            m_changedChannels << target.channel;
            for (int tab = 0; tab < 5; ++tab) {
                // Must stay the same condition as in the checking pass. That pass is what
                // guarantees a row here, and the pointer below is used without a null test.
                if (!source[tab] || (tab == 1 && !target.io) || (tab == 3 && !target.pir))
                    continue;
                KXChannelAlarmConfig *row = kxChannelAlarm::config(target.channel->m_nId, kTabTypes[tab]);
                // The source channel may be ticked as well. Its values are already right, so it is
                // only marked to be stored again.
                if (row == source[tab]) {
                    row->modified = 1;
                    continue;
                }
                // Video loss has just the sound switch on the page, so the target keeps its own
                // capture, record and pop-up values.
                if (tab == 2) {
                    row->TriggerSound = source[tab]->TriggerSound;
                } else {
                    row->TriggerCapture = source[tab]->TriggerCapture;
                    row->TriggerRecord = source[tab]->TriggerRecord;
                    row->TriggerPopup = source[tab]->TriggerPopup;
                    row->TriggerSound = source[tab]->TriggerSound;
                    if (tab == 4)
                        row->IntelligentBit = source[tab]->IntelligentBit;
                }
                row->modified = 1;
            }
            // The map serves as a set: a device with several ticked channels gets one subscription
            // update that covers them all.
            m_touchedDevices.insert(target.device, true);
        }
        // One call stores the rows of all targets, after every one of them has been filled.
        m_channelAlarm.saveConfigs();
        for (auto it = m_touchedDevices.cbegin(); it != m_touchedDevices.cend(); ++it)
            updatePushSubscription(it.key());
        const QPoint centre = windowCentre();
        showWaiting(centre.x(), centre.y());
    }
    // Reached after a copy and after a refused one. The ticks outlast the dialog, so without this
    // the next copy would start with the old targets ticked.
    tree->clearCheckTree();
}

KX_REGISTER_PAGE(7, Widget_AlarmConfig)
