#include "remoteconfig/kx_remote_parameter_setting_live.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_pic_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "remoteconfig/osd_picture_preview.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kOsdWidth = 704;
constexpr int kOsdHeight = 576;

}  // namespace

kxRemoteParameterSettingLive::kxRemoteParameterSettingLive(Model_MsgHelper &notices, QWidget *parent)
    : QWidget(parent), m_notices(notices)
{
    setObjectName(QStringLiteral("kxRemoteParameterSettingLive"));
    resize(661, 519);
    auto *grid = new QGridLayout;
    auto label = [&](const char *name, Text::Id text, int row) {
        auto *l = new QLabel(textById(text), this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumSize(120, 24);
        grid->addWidget(l, row, 0);
        return l;
    };
    QLabel *channelLabel = label("m_pLabChannel", Text::ChannelName_808, 0);
    m_pComChannel = new QComboBox(this);
    m_pComChannel->setObjectName(QStringLiteral("m_pComChannel"));
    grid->addWidget(m_pComChannel, 0, 1);
    channelLabel->hide();
    m_pComChannel->hide();
    label("m_pLabName", Text::Name, 1);
    m_pLineName = new QLineEdit(this);
    m_pLineName->setObjectName(QStringLiteral("m_pLineName"));
    m_pLineName->setMaxLength(31);
    grid->addWidget(m_pLineName, 1, 1);
    label("m_pLabHourSys", Text::TimeFormat, 2);
    m_pComHourSys = new QComboBox(this);
    m_pComHourSys->setObjectName(QStringLiteral("m_pComHourSys"));
    m_pComHourSys->addItem(textById(Text::T24Hour), 0);
    m_pComHourSys->addItem(textById(Text::T12Hour), 1);
    grid->addWidget(m_pComHourSys, 2, 1);
    label("m_pLabDateMode", Text::DateFormat, 3);
    m_pComDateMode = new QComboBox(this);
    m_pComDateMode->setObjectName(QStringLiteral("m_pComDateMode"));
    const char *const dates[] = {"MM/dd/yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd"};
    for (int i = 0; i < 4; ++i)
        m_pComDateMode->addItem(QLatin1String(dates[i]), i);
    grid->addWidget(m_pComDateMode, 3, 1);
    label("m_pLabShowName", Text::ShowName, 4);
    m_pChkShowName = new QCheckBox(this);
    m_pChkShowName->setObjectName(QStringLiteral("m_pChkShowName"));
    grid->addWidget(m_pChkShowName, 4, 1);
    label("m_pLabShowTime", Text::ShowTime, 5);
    m_pChkShowTime = new QCheckBox(this);
    m_pChkShowTime->setObjectName(QStringLiteral("m_pChkShowTime"));
    grid->addWidget(m_pChkShowTime, 5, 1);
    for (QWidget *w : {static_cast<QWidget *>(m_pComChannel), static_cast<QWidget *>(m_pLineName),
                       static_cast<QWidget *>(m_pComHourSys), static_cast<QWidget *>(m_pComDateMode),
                       static_cast<QWidget *>(m_pChkShowName), static_cast<QWidget *>(m_pChkShowTime)})
        w->setMinimumSize(120, 24);
    grid->setRowStretch(6, 1);

    m_pPicture = new OsdPicturePreview(this);
    m_pPicture->setObjectName(QStringLiteral("widget"));
    m_pLabInformation = new QLabel(this);
    m_pLabInformation->setObjectName(QStringLiteral("m_pLabInformation"));

    // The picture at its smallest size; the texts' places scale with it.
    m_pPicture->setMinimumSize(375, 301);
    m_pPicture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(m_pPicture);
    pictureColumn->addStretch();
    auto *row = new QHBoxLayout;
    row->addLayout(grid);
    row->addLayout(pictureColumn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(m_pLabInformation);

    m_repaintTimer = new QTimer(this);
    m_repaintTimer->setInterval(1000);
    connect(m_repaintTimer, &QTimer::timeout, this, &kxRemoteParameterSettingLive::repaintTick);
    connect(m_pChkShowName, &QCheckBox::stateChanged, this,
            [this](int state) { m_pPicture->nameLabel()->setVisible(state != 0); });
    connect(m_pChkShowTime, &QCheckBox::stateChanged, this,
            [this](int state) { m_pPicture->timeLabel()->setVisible(state != 0); });
    connect(m_pComDateMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &kxRemoteParameterSettingLive::modifyDataFormat);
    connect(m_pComHourSys, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &kxRemoteParameterSettingLive::modifyTimeFormat);
    m_pPicture->nameLabel()->setVisible(false);
    m_pPicture->timeLabel()->setVisible(false);
    loadBlackPicture();
}

kxRemoteParameterSettingLive::~kxRemoteParameterSettingLive()
{
    stopStream();
}

void kxRemoteParameterSettingLive::loadBlackPicture()
{
    // The skin's picture shown without video.
    m_lastPicture = QImage(pngResourcePath(QStringLiteral("file/black")));
    m_pPicture->setLiveImage(m_lastPicture);
}

void kxRemoteParameterSettingLive::setDevice(DeviceIteminfo *item)
{
    if (!item)
        return;
    connect(item, &DeviceIteminfo::DevLogout, this, &kxRemoteParameterSettingLive::logoutStreamstop,
            Qt::UniqueConnection);
    m_item = item;
    // The first channel the item lists; an item whose list is not filled yet previews the device's
    // first channel when the device reports one. A device that has reported no channel has nothing
    // to preview.
    int first = -1;
    if (!item->channels.isEmpty()) {
        first = item->channels.first().number;
    } else if (item->device()) {
        int count = 0;
        int analog = 0;
        item->device()->getDeviceInfoFlags(count, analog);
        if (count > 0)
            first = 0;
    }
    qDebug() << "live page: channels" << item->channels.size() << "first" << first;
    if (first >= 0)
        startStream(first);
}

void kxRemoteParameterSettingLive::startStream(int channel)
{
    if (m_session)
        stopStream();
    if (!m_item || !m_item->device())
        return;
    int count = 0;
    int analog = 0;
    m_item->device()->getDeviceInfoFlags(count, analog);
    if (channel < 0 || channel >= count) {
        qDebug() << "live page: channel" << channel << "outside the device's" << count;
        return;
    }
    const QJsonObject request{{"channel", channel},
                              {"stream type", streamTypeFor(m_item->madeCapabilities(), channel)},
                              {"auto connect", true}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    r.wantPictures = true;
    m_session = m_item->device()->startPreview(r);
    if (m_session) {
        m_repaintTimer->start();
        return;
    }
    setEnabled(false);
    m_notices.showNoticeOf(Text::TheVideoCouldNotBeOpened);
}

QString kxRemoteParameterSettingLive::streamTypeFor(const KXDevParamWrap *capabilities, int channel)
{
    return capabilities && !capabilities->channelFlagBit1(channel) ? QStringLiteral("main stream")
                                                                   : QStringLiteral("sub stream");
}

void kxRemoteParameterSettingLive::stopStream()
{
    if (!m_session)
        return;
    if (m_item && m_item->device())
        m_item->device()->stopPreview(m_session);
    m_session = 0;
    loadBlackPicture();
    qDebug() << "close video";
}

void kxRemoteParameterSettingLive::logoutStreamstop(qulonglong, int)
{
    stopStream();
}

// The device layer's stream thread posts the live pictures of the preview session.
void kxRemoteParameterSettingLive::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::LivePicture)
        return;
    auto *e = static_cast<QPicDataEvent *>(event);
    // Pictures still queued from a stream that has ended are not shown.
    if (!m_session || e->length <= 0)
        return;
    const QByteArray bytes(e->data, e->length);
    if (m_pPicture->showLiveJpeg(bytes))
        m_lastPicture = m_pPicture->image();
}

void kxRemoteParameterSettingLive::repaintTick()
{
    if (m_lastPicture.isNull())
        return;
    m_pPicture->setLiveImage(m_lastPicture);
    m_pPicture->setOsdTime(QDateTime::currentDateTime());
}

void kxRemoteParameterSettingLive::modifyDataFormat(int index)
{
    m_pPicture->setDateTimeFormat(index, m_pComHourSys->currentIndex());
}

void kxRemoteParameterSettingLive::modifyTimeFormat(int index)
{
    m_pPicture->setDateTimeFormat(m_pComDateMode->currentIndex(), index);
}

// A format of the list is chosen in it; any other the camera names is shown as unknown in an entry
// of its own, which sends the camera's own value back.
void kxRemoteParameterSettingLive::showMode(QComboBox *box, int mode)
{
    const int known = box == m_pComHourSys ? 2 : 4;
    while (box->count() > known)
        box->removeItem(box->count() - 1);
    int index = box->findData(mode);
    if (index < 0) {
        box->addItem(textById(Text::Unknown), mode);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void kxRemoteParameterSettingLive::setLiveParam(RemoteLiveParam *param)
{
    if (param)
        m_param.reset(param);
    if (!m_param)
        return;
    const RemoteLiveParam &p = *m_param;
    m_pLineName->setText(p.ChnName);
    showMode(m_pComHourSys, p.TimeMode);
    showMode(m_pComDateMode, p.DateMode);
    m_pChkShowName->setChecked(p.ShowChnNameFlag != 0);
    m_pChkShowTime->setChecked(p.ShowDateTimeFlag != 0);
    m_pPicture->nameLabel()->setVisible(p.ShowChnNameFlag != 0);
    m_pPicture->timeLabel()->setVisible(p.ShowDateTimeFlag != 0);
    const int w = m_pPicture->width();
    const int h = m_pPicture->height();
    const QPoint name(w * p.ChnNamePosX / kOsdWidth, h * p.ChnNamePosY / kOsdHeight);
    const QPoint time(w * p.DateTimePosX / kOsdWidth, h * p.DateTimePosY / kOsdHeight);
    m_pPicture->setDateTimeFormat(p.DateMode, p.TimeMode);
    m_pPicture->centreLivePictureLabel(p.ChnName, name, time);
    m_pPicture->setOsdTime(QDateTime::currentDateTime());
}

RemoteLiveParam *kxRemoteParameterSettingLive::liveParam()
{
    if (!m_param)
        return nullptr;
    const int w = qMax(1, m_pPicture->width());
    const int h = qMax(1, m_pPicture->height());
    const QPoint name = m_pPicture->nameLabel()->pos();
    const QPoint time = m_pPicture->timeLabel()->pos();
    // A text the person did not drag keeps the camera's own place: the picture on the screen is
    // smaller than the camera's space and keeps the texts inside it, so the place it shows is only
    // near the camera's.
    if (m_pPicture->wasDragged(m_pPicture->nameLabel())) {
        m_param->ChnNamePosX = name.x() * kOsdWidth / w;
        m_param->ChnNamePosY = name.y() * kOsdHeight / h;
    }
    if (m_pPicture->wasDragged(m_pPicture->timeLabel())) {
        m_param->DateTimePosX = time.x() * kOsdWidth / w;
        m_param->DateTimePosY = time.y() * kOsdHeight / h;
    }
    m_param->ChnName = m_pLineName->text();
    m_param->TimeMode = m_pComHourSys->currentData().toInt();
    m_param->DateMode = m_pComDateMode->currentData().toInt();
    // A flag shown as on keeps the camera's own non-zero value.
    const auto kept = [](bool on, int value) { return on ? (value != 0 ? value : 1) : 0; };
    m_param->ShowChnNameFlag = kept(m_pChkShowName->isChecked(), m_param->ShowChnNameFlag);
    m_param->ShowDateTimeFlag = kept(m_pChkShowTime->isChecked(), m_param->ShowDateTimeFlag);
    return m_param.get();
}
