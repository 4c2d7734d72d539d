#include "liveview/panes/preview_video_setting.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/events/q_pic_data_event.h"
#include "device/dev_base.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "device/kx_dev_wrap.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_pic_stream.h"
#include "liveview/panes/video_pane.h"
#include "logs/kx_log.h"
#include "logs/log_query.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/rights_guard.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "widgets/style_look.h"
#include "bounded_picture.h"

#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The device prints its OSD in a frame of this size whatever the picture's resolution.
constexpr int kOsdFrameWidth = 704;
constexpr int kOsdFrameHeight = 576;
constexpr int kLongNameFlag = 165;
constexpr int kLongNameBytes = 127;
constexpr int kShortNameBytes = 39;
constexpr int kAllChannelsQuery = 1000;
constexpr int kAllChannelsSet = 2000;
constexpr int kKeyDefaults = 6;
constexpr int kRefreshMs = 500;
constexpr int kRelayLimitMs = 300000;

QString indented(const QJsonValue &v)
{
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Indented));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Indented));
}

QLabel *textLabel(const char *name, Text::Id text, QWidget *parent)
{
    auto *l = new QLabel(textById(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

KXXPComboBox *list(const char *name, const QStringList &entries, QWidget *parent)
{
    auto *c = new KXXPComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(entries);
    return c;
}

bool showsRecordTime(const DeviceIteminfo *item)
{
    if (!item)
        return false;
    const int ui = item->loginInfo.value("UiType").toInt();
    return ui == 50 || ui == 52 || item->deviceType == DeviceType::HybridDvr;
}

}  // namespace

QByteArray cutUtf8(const QString &text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (maxBytes <= 0)
        return QByteArray();
    if (bytes.size() <= maxBytes)
        return bytes;
    int end = maxBytes;
    // Back off continuation bytes so that no character is split.
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

PreviewVideoSetting::PreviewVideoSetting(const AppContext &context, QWidget *parent)
    : Widget_DialogBase(parent), m_context(context)
{
    setupForm();
    m_sendTimer = new QTimer(this);
    m_sendTimer->setInterval(kSendIntervalMs);
    connect(m_sendTimer, &QTimer::timeout, this, &PreviewVideoSetting::setAllInfo);
    m_sendTimer->start();
    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &PreviewVideoSetting::onAnswerTimeout);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshMs);
    m_relayTimer = new QTimer(this);
    m_relayTimer->setSingleShot(true);
    connect(m_relayTimer, &QTimer::timeout, this, &PreviewVideoSetting::onRelayTimeLimit);
    const QString black = pngResourcePath(QStringLiteral("file/black"));
    if (!black.isEmpty())
        m_lastPicture.load(black);
}

PreviewVideoSetting::~PreviewVideoSetting()
{
    m_sendTimer->stop();
    if (m_session) {
        if (kxDev *dev = device())
            dev->stopPreview(m_session);
        m_session = 0;
    }
    if (kxDevWrap *relay = kxDevWrap::instance())
        relay->removeReceiver(this);
}

QComboBox *PreviewVideoSetting::lightControl() const
{
    return m_lightControl;
}

void PreviewVideoSetting::setupForm()
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(743, 316);
    auto *grid = new QGridLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setFixedHeight(288);
    m_picture = new PreviewPicStream(this);
    m_picture->setObjectName(QStringLiteral("PictureStream"));
    m_picture->setFixedSize(352, 288);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("mInfoLabel"));
    m_info->setMinimumHeight(23);
    grid->addWidget(m_tabs, 0, 0);
    grid->addWidget(m_picture, 0, 1);
    grid->addWidget(m_info, 1, 0);

    // OSD tab.
    auto *osdTab = new QWidget;
    auto *osdColumn = new QVBoxLayout(osdTab);
    m_osdGroup = new QGroupBox(osdTab);
    m_osdGroup->setObjectName(QStringLiteral("groupBox_name"));
    auto *osd = new QGridLayout(m_osdGroup);
    m_nameEdit = new QLineEdit(m_osdGroup);
    m_nameEdit->setObjectName(QStringLiteral("lineEdit_name"));
    m_sync = new QPushButton(textById(Text::SyncToTheChannelList), m_osdGroup);
    osd->addWidget(textLabel("label_name", Text::Name, m_osdGroup), 0, 0);
    osd->addWidget(m_nameEdit, 0, 1);
    osd->addWidget(m_sync, 0, 2);
    m_dateLabel = textLabel("label_dateFormat", Text::DateFormat, m_osdGroup);
    m_dateFormat = list("combox_dateFormat", {"MM/DD/YY", "YY-MM-DD", "DD/MM/YY"}, m_osdGroup);
    m_timeLabel = textLabel("label_timeFormat", Text::TimeFormat, m_osdGroup);
    m_timeFormat =
        list("combox_timeFormat", {textById(Text::T24Hour), textById(Text::T12HourAMPM)}, m_osdGroup);
    osd->addWidget(m_dateLabel, 1, 0);
    osd->addWidget(m_dateFormat, 1, 1, 1, 2);
    osd->addWidget(m_timeLabel, 2, 0);
    osd->addWidget(m_timeFormat, 2, 1, 1, 2);
    m_showName = new QCheckBox(textById(Text::ShowName), m_osdGroup);
    m_showName->setObjectName(QStringLiteral("m_pChkShowName"));
    m_showTime = new QCheckBox(textById(Text::ShowTime), m_osdGroup);
    m_showTime->setObjectName(QStringLiteral("m_pChkShowTime"));
    osd->addWidget(m_showName, 3, 0, 1, 2);
    osd->addWidget(m_showTime, 4, 0, 1, 2);
    m_apply = new QPushButton(textById(Text::Apply), m_osdGroup);
    osd->addWidget(m_apply, 5, 2);
    osdColumn->addWidget(m_osdGroup);
    auto *localRow = new QHBoxLayout;
    QLabel *localLabel = textLabel("label_LocalName", Text::LocalName, osdTab);
    m_localName = new QLineEdit(osdTab);
    m_localName->setObjectName(QStringLiteral("lineEdit_LocalName"));
    auto *modifyLocal = new QPushButton(textById(Text::Confirm_768), osdTab);
    localRow->addWidget(localLabel);
    localRow->addWidget(m_localName);
    localRow->addWidget(modifyLocal);
    osdColumn->addLayout(localRow);
    for (QWidget *w : {static_cast<QWidget *>(localLabel), static_cast<QWidget *>(m_localName),
                       static_cast<QWidget *>(modifyLocal)})
        w->hide();
    m_tabs->addTab(osdTab, textById(Text::Name));

    // Image tab.
    auto *imageTab = new QWidget;
    auto *imageColumn = new QVBoxLayout(imageTab);
    m_imageGroup = new QGroupBox(imageTab);
    m_imageGroup->setObjectName(QStringLiteral("groupBox_rgb"));
    auto *image = new QGridLayout(m_imageGroup);
    struct Row {
        const char *button, *icon, *slider, *spin;
        Text::Id tip;
    };
    const Row rows[4] = {
        {"toolButton_rbg", "preview/Chroma", "mColorSlider", "mColorSpinBox", Text::Hue},
        {"toolButton_brightness", "preview/Brightness", "mBrightnessSlider", "mBrightnessSpinBox",
         Text::Brightness},
        {"toolButton_contrast", "preview/contrast", "mContrastSlider", "mContrastSpinBox", Text::Contrast},
        {"toolButton_saturation", "preview/saturation", "mSaturationSlider", "mSaturationSpinbox",
         Text::Saturation},
    };
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(m_imageGroup);
        b->setObjectName(QStringLiteral("toolbutton"));
        b->setIcon(QIcon(pngResourcePath(QString::fromLatin1(rows[i].icon))));
        b->setToolTip(textById(rows[i].tip));
        m_sliders[i] = new QSlider(Qt::Horizontal, m_imageGroup);
        m_sliders[i]->setObjectName(QString::fromLatin1(rows[i].slider));
        m_sliders[i]->setMinimumWidth(150);
        m_sliders[i]->setRange(0, 99);
        m_spins[i] = new QSpinBox(m_imageGroup);
        m_spins[i]->setObjectName(QString::fromLatin1(rows[i].spin));
        m_spins[i]->setMinimumWidth(50);
        m_spins[i]->setRange(0, 99);
        connect(m_sliders[i], &QSlider::valueChanged, m_spins[i], &QSpinBox::setValue);
        connect(m_spins[i], QOverload<int>::of(&QSpinBox::valueChanged), m_sliders[i], &QSlider::setValue);
        static const int kKeys[4] = {4, 1, 2, 3};
        connect(m_sliders[i], &QSlider::valueChanged, this, [this, i](int v) {
            m_image[i] = v & 0xFF;
            buildImageParams(kKeys[i]);
        });
        m_sliders[i]->installEventFilter(this);
        image->addWidget(b, i, 0);
        image->addWidget(m_sliders[i], i, 1);
        image->addWidget(m_spins[i], i, 2);
    }
    m_default = new QPushButton(textById(Text::RestoreDefaults), m_imageGroup);
    m_default->setObjectName(QStringLiteral("tablebtn"));
    image->addWidget(m_default, 4, 2);
    imageColumn->addWidget(m_imageGroup);
    m_tabs->addTab(imageTab, textById(Text::Image));

    buildLightTab();

    // The names the application style sheet styles.
    m_apply->setObjectName(QStringLiteral("tablebtn"));
    modifyLocal->setObjectName(QStringLiteral("tablebtn"));
    m_sync->setObjectName(QStringLiteral("toolbutton"));
    if (deviceLoginMode())
        m_sync->hide();
    m_tabs->setCurrentIndex(2);

    connect(m_default, &QPushButton::clicked, this, [this] {
        m_default->setEnabled(false);
        m_defaultsPending = true;
        buildImageParams(kKeyDefaults);
    });
    connectLightControls();
    connect(m_apply, &QPushButton::clicked, this, &PreviewVideoSetting::setLiveInfo);
    connect(m_dateFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { m_picture->setDateOrder(i); });
    connect(m_timeFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { m_picture->setClock(i); });
    connect(m_sync, &QPushButton::clicked, this, [this] {
        if (m_nameEdit->text().isEmpty()) {
            QToolTip::showText(m_nameEdit->mapToGlobal(QPoint(0, 0)), textById(Text::EnterANameFirst),
                               m_nameEdit);
            return;
        }
        modifyChannelName(m_nameEdit->text());
    });
    connect(modifyLocal, &QPushButton::clicked, this, [this] {
        if (m_localName->text().isEmpty()) {
            QToolTip::showText(m_localName->mapToGlobal(QPoint(0, 0)), textById(Text::EnterANameFirst),
                               m_localName);
            return;
        }
        modifyChannelName(m_localName->text());
    });
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int index) { m_picture->setOsdLabelsVisible(index == 0); });
}

// The light tab: the white light's switch, level, mode and strobe, and the siren's switch and level
// (which rows show depends on the device, see m_ipcOnlyRows and m_otherOnlyRows).
void PreviewVideoSetting::buildLightTab()
{
    m_lightTab = new QWidget;
    auto *lightColumn = new QVBoxLayout(m_lightTab);
    m_lightGroup = new QGroupBox(m_lightTab);
    m_lightGroup->setObjectName(QStringLiteral("groupBox_light"));
    auto *light = new QGridLayout(m_lightGroup);
    const QStringList offOn{textById(Text::Off), textById(Text::On)};
    const QStringList levels{textById(Text::Low), textById(Text::Medium), textById(Text::High)};
    m_lightControl = list("m_pLightControl", offOn, m_lightGroup);
    auto sliderFrame = [this](const char *name, int max, QSlider *&slider, QLabel *&value) {
        auto *frame = new QFrame(m_lightGroup);
        frame->setObjectName(QString::fromLatin1(name));
        frame->setFrameShape(QFrame::Box);
        frame->setFixedHeight(25);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(2, 0, 2, 0);
        slider = new QSlider(Qt::Horizontal, frame);
        slider->setRange(1, max);
        slider->installEventFilter(this);
        value = new QLabel(QStringLiteral("0"), frame);
        row->addWidget(slider);
        row->addWidget(value);
        return frame;
    };
    QFrame *lightFrame = sliderFrame("m_pSirenLevelFrame", 100, m_lightValue, m_lightValueLabel);
    m_lightValue->setObjectName(QStringLiteral("m_pSetLightValue"));
    m_lightValueLabel->setObjectName(QStringLiteral("m_pLabLightValue"));
    m_lightLevel = list("combox_Lightlevel", levels, m_lightGroup);
    m_lightMode = list("combox_lightMode", {textById(Text::Steady), textById(Text::Flashing)}, m_lightGroup);
    m_strobe = list("combox_StrobeFrequency", levels, m_lightGroup);
    m_sirenControl = list("m_pSirenControl", offOn, m_lightGroup);
    QFrame *sirenFrame = sliderFrame("m_pLightLevelFrame", 10, m_sirenValue, m_sirenValueLabel);
    m_sirenValue->setObjectName(QStringLiteral("m_pSetSirenValue"));
    m_sirenValueLabel->setObjectName(QStringLiteral("m_pLabSirenValue"));
    auto *sirenDuration = new QSpinBox(m_lightGroup);
    sirenDuration->setObjectName(QStringLiteral("spinBox_SirenDuration"));
    sirenDuration->setRange(5, 180);
    struct LightRow {
        QLabel *label;
        QWidget *control;
    };
    const LightRow lightRows[] = {
        {textLabel("light_switch", Text::LightSwitch, m_lightGroup), m_lightControl},
        {textLabel("m_pLabLightSlider", Text::Level, m_lightGroup), lightFrame},
        {textLabel("label_lightLevel", Text::LightLevel, m_lightGroup), m_lightLevel},
        {textLabel("label_lightMode", Text::LightMode, m_lightGroup), m_lightMode},
        {textLabel("label_lightFrequency", Text::StrobeFrequency, m_lightGroup), m_strobe},
        {textLabel("m_pLabSiren", Text::Siren, m_lightGroup), m_sirenControl},
        {textLabel("m_pLabSirenSlider", Text::Level, m_lightGroup), sirenFrame},
        {textLabel("label_SirenDuration", Text::SirenDuration, m_lightGroup), sirenDuration},
    };
    for (int i = 0; i < int(std::size(lightRows)); ++i) {
        light->addWidget(lightRows[i].label, i, 0);
        light->addWidget(lightRows[i].control, i, 1);
    }
    lightRows[7].label->hide();
    sirenDuration->hide();
    m_ipcOnlyRows = {lightRows[1].label, lightFrame, lightRows[6].label, sirenFrame};
    m_otherOnlyRows = {lightRows[2].label, m_lightLevel,       lightRows[3].label,
                       m_lightMode,        lightRows[4].label, m_strobe};
    lightColumn->addWidget(m_lightGroup);
    m_tabs->addTab(m_lightTab, textById(Text::Light));
}

void PreviewVideoSetting::connectLightControls()
{
    for (KXXPComboBox *c : {m_lightMode, m_lightLevel, m_strobe})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
            m_light["FlashLight"] = m_lightMode->currentIndex();
            m_light["StrobeFrequency"] = m_strobe->currentIndex();
            static const int kLevels[3] = {40, 70, 90};
            const int i = m_lightLevel->currentIndex();
            m_light["FloodLightValue"] = i >= 0 && i < 3 ? kLevels[i] : 10;
            buildLightParams();
        });
    connect(m_lightControl, &QComboBox::currentTextChanged, this, [this] {
        m_operBtn = 2;
        m_light["FloodLightMode"] = m_lightControl->currentIndex();
        buildLightParams();
    });
    connect(m_lightValue, &QSlider::valueChanged, this, [this](int v) {
        {
            const QSignalBlocker block(m_lightControl);
            m_lightControl->setCurrentIndex(v != 0 ? 1 : 0);
        }
        if (v != 0)
            m_light["FloodLightMode"] = 1;
        m_operBtn = 2;
        m_light["FloodLightValue"] = v;
        m_lightValueLabel->setText(QString::number(v));
        buildLightParams();
    });
    connect(m_sirenControl, &QComboBox::currentTextChanged, this, [this] {
        m_operBtn = 1;
        m_light["AudioAlarmSwitch"] = m_sirenControl->currentIndex();
        buildLightParams();
    });
    connect(m_sirenValue, &QSlider::valueChanged, this, [this](int v) {
        {
            const QSignalBlocker block(m_sirenControl);
            m_sirenControl->setCurrentIndex(v != 0 ? 1 : 0);
        }
        m_light["AudioAlarmSwitch"] = v != 0 ? 1 : 0;
        m_operBtn = 1;
        m_light["SirenSwitch"] = 1;
        m_light["LineOutVolume"] = v;
        m_sirenValueLabel->setText(QString::number(v));
        buildLightParams();
    });
}

kxDev *PreviewVideoSetting::device() const
{
    return m_item ? m_item->device() : nullptr;
}

void PreviewVideoSetting::setCloseAllowed(bool allowed)
{
    m_closeAllowed = allowed;
    emit doneClose(allowed);
}

void PreviewVideoSetting::showInfo(const QString &text, bool problem)
{
    // A failure reads in the error colour, not in the green of a success.
    stylelook::set(m_info, "problem", problem);
    m_info->setText(text);
}

void PreviewVideoSetting::armWatchdog()
{
    m_watchdog->start(m_answerTimeoutMs);
}

void PreviewVideoSetting::setChannel(LiveChannel *channel)
{
    m_channel = channel;
    m_item = channel ? channel->device() : nullptr;
    // Without the device item nothing can be asked: the dialog says the device is missing.
    if (!channel || !m_item || !m_item->device()) {
        m_context.notices().showNoticeOf(Text::TheDeviceIsNotAvailable);
        showInfo(textById(Text::TheDeviceIsNotAvailable), true);
        m_tabs->setEnabled(false);
        m_picture->setEnabled(false);
        return;
    }
    KXDevParamWrap *caps = m_item->capabilities();
    m_ipc = caps ? caps->isIPC() : m_item->isIPC();
    applyCapabilities();
}

void PreviewVideoSetting::applyCapabilities()
{
    KXDevParamWrap *caps = m_item->capabilities();
    const int ch = m_channel->channelNo();
    const bool lightSupported = caps && caps->pageControl2ChannelBit26(ch);
    if (lightSupported && !deviceLoginMode()) {
        for (QWidget *w : m_ipc ? m_otherOnlyRows : m_ipcOnlyRows)
            w->hide();
        queryLightParams();
        m_lightLoaded = false;
        m_lightGroup->setEnabled(false);
    } else {
        m_lightGroup->hide();
        m_tabs->removeTab(m_tabs->indexOf(m_lightTab));
    }
    m_picture->setOsdLabelsVisible(m_tabs->currentIndex() == 0 || m_tabs->count() == 3);
    if (!m_ipc) {
        const int analog = m_item->loginInfo.contains("AnalogChNum")
                               ? m_item->loginInfo.value("AnalogChNum").toInt()
                               : m_item->AnalogNum;
        const bool analogChannel = ch < analog;
        for (QWidget *w : {static_cast<QWidget *>(m_dateLabel), static_cast<QWidget *>(m_timeLabel),
                           static_cast<QWidget *>(m_dateFormat), static_cast<QWidget *>(m_timeFormat)})
            w->setVisible(!analogChannel);
    }
    queryOsdParams();
    m_osdLoaded = false;
    m_osdGroup->setEnabled(false);
    m_localName->setText(m_channel->name());
    queryImageParams();
    m_imageLoaded = false;
    setCloseAllowed(false);
    m_imageGroup->setEnabled(false);
    armWatchdog();
    startLivePicture();
}

void PreviewVideoSetting::queryLightParams()
{
    if (kxDev *dev = device()) {
        const QJsonObject request{{"message", kLightPage}, {"type", m_channel->channelNo()}, {"data", ""}};
        await(dev->queryParamAsync(indented(request), kLightPage, this));
    }
}

void PreviewVideoSetting::queryOsdParams()
{
    if (kxDev *dev = device()) {
        const QJsonObject request{{"message", kOsdPage}, {"type", kAllChannelsQuery}, {"data", ""}};
        await(dev->queryParamAsync(indented(request), kOsdPage, this));
    }
}

void PreviewVideoSetting::queryImageParams()
{
    m_imageValid = false;
    for (int &v : m_image)
        v = 0;
    if (kxDev *dev = device()) {
        const QJsonObject request{{"message", kImagePage}, {"type", m_channel->channelNo()}, {"data", ""}};
        await(dev->queryParamAsync(indented(request), kImagePage, this));
    }
}

void PreviewVideoSetting::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == KxEventType::ParameterGet || type == KxEventType::ParameterSet) {
        auto *e = static_cast<QDevDataEvent *>(event);
        // Only the answer of a request still waited for: after a time-out it is dropped.
        if (!m_awaited.remove(e->request)) {
            qDebug() << "channel settings: late answer of page" << e->value << "dropped";
            return;
        }
        if (type == KxEventType::ParameterGet)
            onGetAnswer(e->value, e->result == 0 && e->data ? QByteArray(e->data) : QByteArray());
        else
            onSetAnswer(e->value, e->result);
        return;
    }
    if (type == KxEventType::LivePicture) {
        auto *e = static_cast<QPicDataEvent *>(event);
        if (e->length <= 0 || !e->data)
            return;
        m_picture->showLiveJpeg(e->data, e->length);
        m_picture->setLiveTime(QDateTime::currentDateTime());
        const QImage decoded = kxmedia::decodePicture(e->data, e->length);
        if (!decoded.isNull())
            m_lastPicture = decoded;
        m_lastPictureTime = QDateTime::currentDateTime();
        return;
    }
    Widget_DialogBase::customEvent(event);
}

void PreviewVideoSetting::onGetAnswer(int page, const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (page == kOsdPage) {
        qDebug() << "live:" << text.left(200);
        m_osdArray = doc.array();
        const int ch = m_channel ? m_channel->channelNo() : -1;
        m_osdObject = ch >= 0 && ch < m_osdArray.size() ? m_osdArray.at(ch).toObject() : QJsonObject();
        if (m_osdObject.isEmpty()) {
            m_osdLoaded = true;
            m_allLoadsOk = false;
        } else {
            const int w = m_picture->width();
            const int h = m_picture->height();
            m_nameFlag = m_osdObject.value("ChnNameFlag").toInt() & 0xFF;
            m_previewTimeFlag = m_osdObject.value("PreviewTimeFlag").toInt() & 0xFF;
            m_recTimeFlag = m_osdObject.value("RecTimeFlag").toInt() & 0xFF;
            m_newNameFlag = m_osdObject.value("NewNameFlag").toInt() & 0xFF;
            m_timeMode = m_osdObject.value("TimeMode").toInt() & 0x0F;
            m_dateMode = m_osdObject.value("DateMode").toInt() & 0x0F;
            m_namePos = QPoint((m_osdObject.value("ChnNamePos_X").toInt() & 0xFFFF) * w / kOsdFrameWidth,
                               (m_osdObject.value("ChnNamePos_Y").toInt() & 0xFFFF) * h / kOsdFrameHeight);
            m_timePos = QPoint((m_osdObject.value("DateTimePos_X").toInt() & 0xFFFF) * w / kOsdFrameWidth,
                               (m_osdObject.value("DateTimePos_Y").toInt() & 0xFFFF) * h / kOsdFrameHeight);
            const bool longName = m_newNameFlag == kLongNameFlag;
            const QString name = m_osdObject.value(longName ? "NewChName" : "ChnName").toString();
            m_osdName = cutUtf8(name, longName ? kLongNameBytes : kShortNameBytes);
            m_nameEdit->setText(name);
            m_picture->placeOsdLabels(name, m_namePos, m_timePos);
            m_picture->setTimeFormat(m_dateMode, m_timeMode);
            m_showName->setChecked(m_nameFlag != 0);
            m_showTime->setChecked((showsRecordTime(m_item) ? m_recTimeFlag : m_previewTimeFlag) != 0);
            {
                const QSignalBlocker b1(m_dateFormat);
                const QSignalBlocker b2(m_timeFormat);
                m_dateFormat->setCurrentIndex(m_dateMode);
                m_timeFormat->setCurrentIndex(m_timeMode);
            }
            m_osdLoaded = true;
            m_osdGroup->setEnabled(true);
        }
    } else if (page == kImagePage) {
        const QJsonObject o = doc.object();
        if (o.isEmpty()) {
            m_imageLoaded = true;
            m_allLoadsOk = false;
        } else {
            m_image[0] = o.value("Chroma").toInt() & 0xFF;
            m_image[1] = o.value("Brightness").toInt() & 0xFF;
            m_image[2] = o.value("contrast").toInt() & 0xFF;
            m_image[3] = o.value("saturation").toInt() & 0xFF;
            // A value the device does not have (an ONVIF camera knows no hue) is not offered: its
            // row (button, slider, number) goes.
            const char *keys[4] = {"Chroma", "Brightness", "contrast", "saturation"};
            auto *rows = qobject_cast<QGridLayout *>(m_imageGroup->layout());
            for (int i = 0; i < 4 && rows; ++i)
                for (int column = 0; column < 3; ++column)
                    if (QLayoutItem *item = rows->itemAtPosition(i, column))
                        if (QWidget *w = item->widget())
                            w->setVisible(o.contains(QLatin1String(keys[i])));
            m_imageValid = true;
            showImageParams();
            m_imageLoaded = true;
            m_imageGroup->setEnabled(true);
        }
        if (m_defaultsPending) {
            m_defaultsPending = false;
            m_default->setEnabled(true);
        }
    } else if (page == kLightPage) {
        const QJsonObject o = doc.object();
        if (o.isEmpty()) {
            m_lightLoaded = true;
            m_allLoadsOk = false;
        } else {
            for (const char *key : {"chn", "IntCrossSwitch"})
                m_light[key] = o.value(key).toInt();
            for (const char *key :
                 {"FlashLight", "FloodLightMode", "FloodLightValue", "LineOutVolume", "AudioAlarmSwitch",
                  "PreviewAudioEnable", "SirenTime", "SirenValue", "SirenSwitch", "StrobeFrequency"})
                m_light[key] = o.value(key).toInt() & 0xFF;
            showLightParams();
            m_lightLoaded = true;
            m_lightGroup->setEnabled(true);
        }
    } else {
        return;
    }
    if (m_lightLoaded && m_imageLoaded && m_osdLoaded && !m_firstLoadDone)
        finishFirstLoad();
}

void PreviewVideoSetting::finishFirstLoad()
{
    m_firstLoadDone = true;
    showInfo(m_allLoadsOk ? QString() : textById(Text::TheParametersCouldNotBeRead), !m_allLoadsOk);
    m_allLoadsOk = true;
    if (m_setsInFlight == 0 && m_osdSetAnswered)
        m_watchdog->stop();
    setCloseAllowed(true);
}

void PreviewVideoSetting::showImageParams()
{
    int maximum = 99;
    const DeviceKind kind = m_channel ? m_channel->deviceKind() : DeviceKind::Own;
    const DeviceType type = m_item ? m_item->deviceType : DeviceType::Dvr;
    if (kind == DeviceKind::Hikvision)
        maximum = 63;
    else if (type == DeviceType::Mvr)
        maximum = m_image[0] == 1 ? 255 : (m_image[0] != 0 ? 100 : 63);
    else if (type == DeviceType::Nvr || type == DeviceType::Ipc || type == DeviceType::HybridDvr)
        maximum = 255;
    else if (type == DeviceType::Dvr)
        maximum = 63;
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker block(m_sliders[i]);
        const QSignalBlocker blockSpin(m_spins[i]);
        m_sliders[i]->setMaximum(maximum);
        m_spins[i]->setMaximum(maximum);
        if (m_imageValid) {
            m_sliders[i]->setValue(m_image[i]);
            m_spins[i]->setValue(m_image[i]);
        }
    }
}

void PreviewVideoSetting::showLightParams()
{
    const auto set = [](QComboBox *c, int index) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(index);
    };
    set(m_lightControl, m_light.value("FloodLightMode").toInt());
    const int value = m_light.value("FloodLightValue").toInt();
    if (m_ipc) {
        const QSignalBlocker block(m_lightValue);
        m_lightValue->setValue(value);
        m_lightValueLabel->setText(QString::number(value));
    } else {
        set(m_lightLevel, value <= 33 ? 0 : value <= 66 ? 1 : value <= 100 ? 2 : 0);
    }
    set(m_strobe, m_light.value("StrobeFrequency").toInt());
    set(m_lightMode, m_light.value("FlashLight").toInt());
    set(m_sirenControl, m_light.value("AudioAlarmSwitch").toInt());
    const int volume = m_light.value("LineOutVolume").toInt();
    {
        const QSignalBlocker block(m_sirenValue);
        m_sirenValue->setValue(volume);
    }
    m_sirenValueLabel->setText(QString::number(volume));
}

void PreviewVideoSetting::buildImageParams(int key)
{
    if (!m_item)
        return;
    const QJsonObject data{{"key", key},
                           {"Chroma", m_image[0]},
                           {"Brightness", m_image[1]},
                           {"contrast", m_image[2]},
                           {"saturation", m_image[3]}};
    m_pendingImage = indented(data);
    setCloseAllowed(false);
}

void PreviewVideoSetting::buildLightParams()
{
    if (!m_item)
        return;
    QJsonObject data;
    data["chn"] = m_light.value("chn").toInt();
    data["OperBtn"] = m_operBtn;
    for (const char *key : {"FlashLight", "FloodLightMode", "FloodLightValue", "LineOutVolume",
                            "IntCrossSwitch", "AudioAlarmSwitch", "PreviewAudioEnable", "SirenTime",
                            "SirenValue", "SirenSwitch", "StrobeFrequency"})
        data[key] = m_light.value(key).toInt();
    m_pendingLight = indented(data);
    setCloseAllowed(false);
}

void PreviewVideoSetting::setAllInfo()
{
    kxDev *dev = device();
    if (!dev || !m_channel)
        return;
    if (m_pendingImage.isEmpty() && m_pendingLight.isEmpty())
        return;
    // The picture's and the lights' settings change the device: the device right of the user now.
    // Refused, nothing is sent and the controls show the device's values again.
    if (!userrights::check(userrights::Feature::Devices)) {
        if (!m_pendingImage.isEmpty())
            queryImageParams();
        if (!m_pendingLight.isEmpty())
            queryLightParams();
        m_pendingImage.clear();
        m_pendingLight.clear();
        if (m_setsInFlight == 0 && m_osdSetAnswered)
            setCloseAllowed(true);
        return;
    }
    const int ch = m_channel->channelNo();
    if (!m_pendingImage.isEmpty()) {
        const QJsonObject request{{"message", kImagePage}, {"type", ch}, {"data", ""}};
        await(dev->setParamAsync(indented(request), m_pendingImage, kImagePage, this));
        m_pendingImage.clear();
        ++m_setsInFlight;
        showInfo(textById(Text::Saving));
        armWatchdog();
        LogChannel l;
        l.id = m_channel->id();
        l.deviceId = m_channel->deviceId();
        l.name = m_channel->name();
        m_context.log().logVideoSetting(&l);
    }
    if (!m_pendingLight.isEmpty()) {
        const QJsonObject request{{"message", kLightPage}, {"type", ch}};
        await(dev->setParamAsync(indented(request), m_pendingLight, kLightPage, this));
        m_pendingLight.clear();
        ++m_setsInFlight;
        showInfo(textById(Text::Saving));
        armWatchdog();
    }
}

void PreviewVideoSetting::collectOsd()
{
    m_nameFlag = m_showName->isChecked() ? 1 : 0;
    m_previewTimeFlag = m_showTime->isChecked() ? 1 : 0;
    if (showsRecordTime(m_item))
        m_recTimeFlag = m_previewTimeFlag;
    m_timeMode = m_timeFormat->currentIndex() & 0x0F;
    m_dateMode = m_dateFormat->currentIndex() & 0x0F;
    const int w = qMax(1, m_picture->width());
    const int h = qMax(1, m_picture->height());
    m_namePos = m_picture->namePosition();
    m_timePos = m_picture->timePosition();
    m_namePos = QPoint(m_namePos.x() * kOsdFrameWidth / w, m_namePos.y() * kOsdFrameHeight / h);
    m_timePos = QPoint(m_timePos.x() * kOsdFrameWidth / w, m_timePos.y() * kOsdFrameHeight / h);
    m_osdName =
        cutUtf8(m_nameEdit->text(), m_newNameFlag == kLongNameFlag ? kLongNameBytes : kShortNameBytes);
}

void PreviewVideoSetting::setLiveInfo()
{
    kxDev *dev = device();
    if (!dev || !m_channel)
        return;
    if (!userrights::check(userrights::Feature::Devices)) {
        queryOsdParams();
        return;
    }
    setCloseAllowed(false);
    m_osdSetAnswered = false;
    m_apply->setEnabled(false);
    collectOsd();
    QJsonObject o;
    o["ChnNameFlag"] = m_nameFlag;
    o["PreviewTimeFlag"] = m_previewTimeFlag;
    o["RecTimeFlag"] = m_recTimeFlag;
    o["TimeMode"] = m_timeMode;
    o["DateMode"] = m_dateMode;
    // Negative places (a name wider than the picture) go out as the device's unsigned fields would.
    o["ChnNamePos_X"] = qMax(0, m_namePos.x());
    o["ChnNamePos_Y"] = qMax(0, m_namePos.y());
    o["DateTimePos_X"] = qMax(0, m_timePos.x());
    o["DateTimePos_Y"] = qMax(0, m_timePos.y());
    static const char *const kKept[] = {"Covert",
                                        "FlickerCtrl",
                                        "Transparent",
                                        "DisplayRule",
                                        "WaterMark",
                                        "WaterMaskPosX",
                                        "WaterMaskPosY",
                                        "AHD_QESwitch",
                                        "ChnName2Enable",
                                        "NewOsdLenEnable",
                                        "NewChNameStrlen",
                                        "ChnNamePosX2",
                                        "ChnNamePosY2",
                                        "ShowChnNameFlag2",
                                        "MulitRowOsdPosX",
                                        "MulitRowOsdPosY",
                                        "ShowMulitRowOsdEnable",
                                        "ShowMulitRowOsdFlag",
                                        "TypeAlignment",
                                        "FontSize",
                                        "ChnName2",
                                        "MulitRowOsdContent",
                                        "MulitRowOsdContent2",
                                        "ColorArr"};
    for (const char *key : kKept)
        o[key] = m_osdObject.contains(key) ? m_osdObject.value(key) : QJsonValue(QJsonValue::Null);
    m_lastNameSent = QString::fromUtf8(m_osdName);
    o[m_newNameFlag == kLongNameFlag ? "NewChName" : "ChnName"] = m_lastNameSent;
    const int ch = m_channel->channelNo();
    while (m_osdArray.size() <= ch)
        m_osdArray.append(QJsonObject());
    m_osdArray[ch] = o;
    const QJsonObject request{{"message", kOsdPage}, {"type", kAllChannelsSet}, {"data", ""}};
    await(dev->setParamAsync(indented(request), indented(m_osdArray), kOsdPage, this));
    showInfo(textById(Text::Saving));
    armWatchdog();
}

void PreviewVideoSetting::onSetAnswer(int page, int result)
{
    if (page == kLightPage || page == kImagePage) {
        if (m_setsInFlight <= 0)
            return;  // given up on after the time-out
        --m_setsInFlight;
        if (result != 0)
            m_allSetsOk = false;
        else if (page == kImagePage && m_defaultsPending)
            queryImageParams();
    } else if (page == kOsdPage) {
        if (m_osdSetAnswered)
            return;
        m_osdSetAnswered = true;
        m_apply->setEnabled(true);
        if (result != 0)
            m_allSetsOk = false;
        else
            m_picture->setChannelName(m_lastNameSent);
    } else {
        return;
    }
    if (m_setsInFlight == 0 && m_osdSetAnswered) {
        if (m_firstLoadDone && !m_defaultsPending)
            m_watchdog->stop();
        setCloseAllowed(true);
        showInfo(textById(m_allSetsOk ? Text::TheSettingsWereSaved : Text::SomeSettingsCouldNotBeSaved),
                 !m_allSetsOk);
        m_allSetsOk = true;
    }
}

void PreviewVideoSetting::await(quint64 request)
{
    if (request != 0)
        m_awaited.insert(request);
}

// A device or relay that never answers would otherwise keep the close button disabled for good.
void PreviewVideoSetting::onAnswerTimeout()
{
    // Every request out ends here: the ones still queued are withdrawn, late answers are dropped.
    if (kxDevWrap *relay = kxDevWrap::existing())
        for (quint64 request : qAsConst(m_awaited))
            relay->withdraw(request);
    m_awaited.clear();
    if (!m_firstLoadDone) {
        if (!m_osdLoaded || !m_imageLoaded || !m_lightLoaded)
            m_allLoadsOk = false;
        m_osdLoaded = m_imageLoaded = m_lightLoaded = true;
        finishFirstLoad();
    }
    if (m_defaultsPending) {
        m_defaultsPending = false;
    }
    if (m_setsInFlight > 0 || !m_osdSetAnswered) {
        m_setsInFlight = 0;
        m_osdSetAnswered = true;
        m_apply->setEnabled(true);
        showInfo(textById(Text::SomeSettingsCouldNotBeSaved), true);
        m_allSetsOk = true;
    }
    setCloseAllowed(true);
}

bool PreviewVideoSetting::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *slider = qobject_cast<QSlider *>(watched);
        auto *me = static_cast<QMouseEvent *>(event);
        if (slider && me->button() == Qt::LeftButton && slider->width() > 0) {
            const int v = int(slider->minimum() + double(me->pos().x()) / slider->width() *
                                                      (slider->maximum() - slider->minimum()));
            if (v != slider->sliderPosition())
                slider->setValue(v);
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void PreviewVideoSetting::modifyChannelName(const QString &name)
{
    // The channel list's names belong to the device settings: the device right of the user now.
    if (!userrights::check(userrights::Feature::Devices))
        return;
    kxChannelData *record = m_channel ? m_channel->record() : nullptr;
    kxTreeModel *model = record ? record->treeModel() : nullptr;
    if (!record) {
        showInfo(textById(Text::TheChannelNameCouldNotBe), true);
        return;
    }
    const QString old = record->name();
    record->setName(name);
    if (!deviceLoginMode() && (!model || !model->saveChannel(record))) {
        record->setName(old);
        showInfo(textById(Text::TheChannelNameCouldNotBe), true);
        return;
    }
    m_localName->setText(name);
    showInfo(textById(Text::TheChannelNameWasSaved));
}

void PreviewVideoSetting::startLivePicture()
{
    kxDev *dev = device();
    if (!m_channel || !dev)
        return;
    KXDevParamWrap *caps = m_item ? m_item->capabilities() : nullptr;
    const bool mainStream = m_context.config().editionFlag(EditionFlag::Relay) && caps &&
                            caps->productName() == QLatin1String("T607K3");
    const QJsonObject request{{"channel", m_channel->channelNo()},
                              {"stream type", mainStream ? "main stream" : "sub stream"},
                              {"auto connect", true}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    // The device layer hands the pictures over at most one per 200 ms.
    r.wantPictures = true;
    m_session = dev->startPreview(r);
    if (!m_session) {
        setEnabled(false);
        m_context.notices().showTypedMessage(textById(Text::TheVideoCouldNotBeOpened), 0, false, false, 3000,
                                             false);
        return;
    }
    m_lastPictureTime = QDateTime::currentDateTime();
    connect(m_refreshTimer, &QTimer::timeout, this, &PreviewVideoSetting::refreshLivePicture,
            Qt::UniqueConnection);
    m_refreshTimer->start();
    if (PreviewVideo::relayTimeLimited(m_item))
        m_relayTimer->start(kRelayLimitMs);
}

void PreviewVideoSetting::refreshLivePicture()
{
    if (m_lastPicture.isNull())
        return;
    if (m_lastPictureTime.isValid() && m_lastPictureTime.msecsTo(QDateTime::currentDateTime()) <= 400)
        return;
    m_picture->setLiveImage(m_lastPicture.copy());
    m_picture->setLiveTime(QDateTime::currentDateTime());
}

void PreviewVideoSetting::onRelayTimeLimit()
{
    if (!m_session)
        return;
    m_context.notices().showNoticeOf(Text::TheRelayTimeLimitHasEnded);
    if (kxDev *dev = device())
        dev->stopPreview(m_session);
    m_session = 0;
}
