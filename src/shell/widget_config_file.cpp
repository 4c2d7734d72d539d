#include "widget_config_file.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "shell/language_rows.h"
#include "shell/shell_hooks.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "widgets/sound_output.h"

#include "kxplay.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

void selectByData(QComboBox *list, int value)
{
    list->setCurrentIndex(list->findData(value));
}

void setSingleItem(QComboBox *list, const QString &text)
{
    list->clear();
    list->addItem(text);
    list->setToolTip(text);
}

}  // namespace

Widget_Config_File::Widget_Config_File(const Model_AppConfig &config, Model_MsgHelper &notices,
                                       QWidget *parent)
    : QWidget(parent), m_config(config), m_notices(notices)
{
    setObjectName(QStringLiteral("Widget_Config_File"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(buildFileGroup());
    column->addWidget(buildPathGroup());
    column->addWidget(buildSoundGroup(config));
    column->addStretch();
    loadSettings(config, deviceLoginMode() != 0);
    connect(m_video, qOverload<>(&KxFileComboBox::currentTextChanged), this,
            &Widget_Config_File::doComboBoxTextChanged);
    connect(m_picture, qOverload<>(&KxFileComboBox::currentTextChanged), this,
            &Widget_Config_File::doComboBoxTextChanged);
    connect(m_disk, &QLineEdit::textEdited, this, &Widget_Config_File::dotextEditedResponse);
    connect(m_diskAlarm, &QCheckBox::stateChanged, this, &Widget_Config_File::StateChangeRes);
    connect(m_language, &QComboBox::currentTextChanged, this, &Widget_Config_File::Languageboxtip);
    connect(m_recordType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_Config_File::RecordTypeChange);
}

QGroupBox *Widget_Config_File::buildFileGroup()
{
    auto *fileGroup = new QGroupBox(textById(Text::FileSetting), this);
    auto *fileGrid = new QGridLayout(fileGroup);
    m_languageLabel = new QLabel(textById(Text::Language), fileGroup);
    m_language = new KXXPComboBox(fileGroup);
    m_language->setObjectName(QStringLiteral("languagecomboBox"));
    m_recordType = new KXXPComboBox(fileGroup);
    m_recordType->setObjectName(QStringLiteral("RecordTypeCombox"));
    m_capture = new QComboBox(fileGroup);
    m_capture->setObjectName(QStringLiteral("CaptureTypeComboBox"));
    m_size = new KXXPComboBox(fileGroup);
    m_size->setObjectName(QStringLiteral("RecordSizeCombox"));
    fileGrid->addWidget(m_languageLabel, 0, 0);
    fileGrid->addWidget(m_language, 0, 1);
    fileGrid->addWidget(new QLabel(textById(Text::FileType), fileGroup), 1, 0);
    fileGrid->addWidget(m_recordType, 1, 1);
    fileGrid->addWidget(m_capture, 2, 1);
    fileGrid->addWidget(new QLabel(textById(Text::MaxFileSize), fileGroup), 3, 0);
    fileGrid->addWidget(m_size, 3, 1);
    m_diskFrame = new QFrame(fileGroup);
    m_diskFrame->setObjectName(QStringLiteral("m_DiskFrame"));
    auto *diskRow = new QHBoxLayout(m_diskFrame);
    diskRow->setContentsMargins(0, 0, 0, 0);
    m_diskAlarm = new QCheckBox(textById(Text::AlarmWhenDiskSpaceIsLess), m_diskFrame);
    m_diskAlarm->setObjectName(QStringLiteral("m_DiskFreecheckBox"));
    m_disk = new QLineEdit(m_diskFrame);
    m_disk->setObjectName(QStringLiteral("lineEdit"));
    m_disk->setFixedSize(40, 25);
    diskRow->addWidget(m_diskAlarm);
    diskRow->addWidget(m_disk);
    diskRow->addWidget(new QLabel(tr("MB"), m_diskFrame));
    diskRow->addStretch();
    fileGrid->addWidget(m_diskFrame, 4, 0, 1, 2);
    return fileGroup;
}

QGroupBox *Widget_Config_File::buildPathGroup()
{
    auto *pathGroup = new QGroupBox(textById(Text::FilePath), this);
    auto *pathGrid = new QGridLayout(pathGroup);
    m_picture = new KxFileComboBox(pathGroup);
    m_picture->setObjectName(QStringLiteral("configfilepictureBox"));
    m_video = new KxFileComboBox(pathGroup);
    m_video->setObjectName(QStringLiteral("configfilevideoBox"));
    m_picture->setMinimumSize(400, 25);
    m_video->setMinimumSize(400, 25);
    pathGrid->addWidget(new QLabel(textById(Text::PathOfSavedPictures), pathGroup), 0, 0);
    pathGrid->addWidget(m_picture, 0, 1);
    pathGrid->addWidget(new QLabel(textById(Text::PathOfSavedVideos), pathGroup), 1, 0);
    pathGrid->addWidget(m_video, 1, 1);
    return pathGroup;
}

QGroupBox *Widget_Config_File::buildSoundGroup(const Model_AppConfig &config)
{
    auto *soundGroup = new QGroupBox(textById(Text::AlarmSound), this);
    auto *soundGrid = new QGridLayout(soundGroup);
    m_soundGrid = soundGrid;
    const QString defaultSound = config.defaultValue(AppSetting::SoundAlarmInput).toString();
    const auto stored = [&](AppSetting s) {
        const QString v = config.readSettingString(s);
        return v.isEmpty() ? defaultSound : v;
    };
    m_soundAlarm = addSoundRow(soundGrid, Text::AlarmInput, Text::SelectTheAlarmInputSound,
                               stored(AppSetting::SoundAlarmInput));
    m_soundVideo = addSoundRow(soundGrid, Text::VideoException, Text::SelectTheVideoExceptionSound,
                               stored(AppSetting::SoundVideoException));
    m_soundMotion = addSoundRow(soundGrid, Text::MotionDetection, Text::SelectTheMotionDetectionSound,
                                stored(AppSetting::SoundMotionDetection));
    m_soundPerson = addSoundRow(soundGrid, Text::PersonDetection, Text::SelectThePersonDetectionSound,
                                stored(AppSetting::SoundPersonDetection));
    // The person row belongs to one device model's login only.
    setSoundRowVisible(m_soundPerson, false);
    return soundGroup;
}

void Widget_Config_File::setSoundRowVisible(KxFileComboBox *list, bool visible)
{
    QGridLayout *grid = m_soundGrid;
    int row = -1;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(list), &row, &column, &rowSpan, &columnSpan);
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (QLayoutItem *item = grid->itemAtPosition(row, c))
            item->widget()->setVisible(visible);
    }
}

// The record kinds of the edition and the session. An edition whose own record files are LF files
// offers its kinds to a device-login session only, by the model of the device logged in to (the
// model class of fewer kinds and the T607K3 record no AVI); the alarm sounds offered follow the
// alarms that model reports. In account mode such an edition offers none: Save stores LF (0).
void Widget_Config_File::fillRecordTypes(bool deviceLogin)
{
    if (!m_config.editionFlag(EditionFlag::LfRecordFiles)) {
        m_recordType->addItem(QStringLiteral("rf"), 0);
        m_recordType->addItem(QStringLiteral("AVI"), 1);
        m_recordType->addItem(QStringLiteral("mp4"), 2);
        return;
    }
    if (!deviceLogin)
        return;
    const kxshell::LoginDeviceModel device = kxshell::loginDeviceModel();
    const bool personModel = device.productName == QLatin1String("T607K3");
    m_recordType->addItem(QStringLiteral("LF"), 0);
    if (!device.modelFlag3 && !personModel)
        m_recordType->addItem(QStringLiteral("AVI"), 1);
    m_recordType->addItem(QStringLiteral("mp4"), 2);
    if (device.ipc || device.modelFlag3)
        setSoundRowVisible(m_soundVideo, false);
    if (personModel) {
        setSoundRowVisible(m_soundAlarm, false);
        setSoundRowVisible(m_soundVideo, false);
        setSoundRowVisible(m_soundPerson, true);
    }
}

void Widget_Config_File::loadSettings(const Model_AppConfig &config, bool deviceLogin)
{
    m_capture->hide();
    fillRecordTypes(deviceLogin);
    m_capture->addItem(QStringLiteral("JPG"), 0);
    m_capture->addItem(QStringLiteral("BMP"), 1);
    m_capture->addItem(QStringLiteral("PNG"), 2);
    selectByData(m_capture, config.readIntSetting(AppSetting::CaptureType));
    if (m_capture->currentIndex() < 0)
        m_capture->setCurrentIndex(2);
    const int storedType = config.readIntSetting(AppSetting::RecordType);
    selectByData(m_recordType, storedType);
    fillSizes(storedType);
    selectByData(m_size, config.readIntSetting(AppSetting::MaxSize));

    setSingleItem(m_video, config.videoDirectory());
    setSingleItem(m_picture, config.pictureDirectory());
    for (KxFileComboBox *list : {m_video, m_picture}) {
        list->setFileMode(QFileDialog::Directory);
        list->setOption(QFileDialog::ShowDirsOnly);
    }
    m_video->setCaption(textById(Text::SelectTheRecordingFolder));
    m_video->setDirectory(config.readSettingString(AppSetting::FileVideo));
    m_picture->setCaption(textById(Text::SelectTheSnapshotFolder));
    m_picture->setDirectory(config.readSettingString(AppSetting::FilePicture));

    const bool alarmOn = config.readBoolSetting(AppSetting::IsSetDiskFree);
    m_diskAlarm->setChecked(alarmOn);
    m_disk->setText(QString::number(config.readIntSetting(AppSetting::DiskFree)));
    m_disk->setEnabled(alarmOn);

    m_languageLabel->setVisible(deviceLogin);
    m_language->setVisible(deviceLogin);
    m_diskFrame->setVisible(!deviceLogin);
    kxshell::fillLanguageList(m_config, m_language);
}

KxFileComboBox *Widget_Config_File::addSoundRow(QLayout *grid, Text::Id labelText, Text::Id captionText,
                                                const QString &stored)
{
    auto *g = static_cast<QGridLayout *>(grid);
    const int row = g->rowCount() == 1 && !g->itemAtPosition(0, 0) ? 0 : g->rowCount();
    auto *list = new KxFileComboBox(this);
    list->setMinimumSize(400, 25);
    list->setFileMode(QFileDialog::ExistingFile);
    list->setNameFilter(tr("Audio File(*.wav)"));
    list->setCaption(textById(captionText));
    setSingleItem(list, stored);
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setIcon(QIcon(pngResourcePath(QStringLiteral("home/controlPanel/Config_volume"))));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(30, 25);
    connect(button, &QToolButton::clicked, this, [this, list] { play(list); });
    g->addWidget(new QLabel(textById(labelText), this), row, 0);
    g->addWidget(list, row, 1);
    g->addWidget(button, row, 2);
    return list;
}

void Widget_Config_File::play(KxFileComboBox *list)
{
    const QString file = list->itemText(0);
    if (!soundoutput::available()) {
        m_notices.showNotice(textById(Text::NoSoundOutputIsAvailableOn), NoticeKind::Warning);
        return;
    }
    // The file is heard through the client's sound output; a second press starts it again.
    if (m_soundId)
        KXPlayStopSoundFile(m_soundId);
    m_soundId = KXPlayPlaySoundFile(file.toUtf8().constData());
}

void Widget_Config_File::fillSizes(int recordType)
{
    m_size->clear();
    m_size->addItem(QStringLiteral("1G"), 0);
    if (recordType != 1)
        m_size->addItem(QStringLiteral("2G"), 1);
}

void Widget_Config_File::RecordTypeChange(int index)
{
    fillSizes(index < 0 ? 0 : m_recordType->itemData(index).toInt());
    m_size->setCurrentIndex(0);
}

void Widget_Config_File::doComboBoxTextChanged()
{
    m_video->setToolTip(m_video->currentText());
    m_picture->setToolTip(m_picture->currentText());
    m_diskAlarm->setChecked(true);
}

void Widget_Config_File::dotextEditedResponse(const QString &freeDisk)
{
    m_disk->setFocus();
    bool ok = false;
    const int value = freeDisk.toInt(&ok, 10);
    const QPoint at = m_disk->mapToGlobal(QPoint(0, 0));
    if (ok && value >= kDiskMinimum)
        QToolTip::showText(at, QString(), m_disk);
    else
        QToolTip::showText(at, textById(ok ? Text::TheDiskSpaceThresholdMustBe : Text::PleaseEnterANumber),
                           m_disk);
}

void Widget_Config_File::StateChangeRes(int state)
{
    if (state == Qt::Unchecked) {
        m_disk->setEnabled(false);
        if (diskFree() < kDiskMinimum)
            m_disk->setText(QString::number(kDiskMinimum));
    } else if (state == Qt::Checked) {
        m_disk->setEnabled(true);
    }
}

void Widget_Config_File::Languageboxtip(const QString &text)
{
    m_language->setToolTip(text);
}

void Widget_Config_File::showDiskFreeTip()
{
    m_disk->setFocus();
    QToolTip::showText(m_disk->mapToGlobal(QPoint(0, 0)), textById(Text::TheDiskSpaceThresholdMustBe),
                       m_disk);
    m_disk->clear();
    m_disk->setText(QString::number(kDiskMinimum));
}

void Widget_Config_File::setDefaults()
{
    const Model_AppConfig &config = m_config;
    setSingleItem(m_video, config.videoDirectory());
    setSingleItem(m_picture, config.pictureDirectory());
    m_disk->setText(QString::number(config.defaultValue(AppSetting::DiskFree).toInt()));
    m_diskAlarm->setChecked(config.defaultValue(AppSetting::IsSetDiskFree).toBool());
    m_recordType->setCurrentIndex(0);
    m_language->setCurrentIndex(kxshell::defaultLanguageRow(m_config));
    m_size->setCurrentIndex(0);
    m_capture->setCurrentIndex(0);
}

int Widget_Config_File::diskFree() const
{
    bool ok = false;
    const int v = m_disk->text().toInt(&ok, 10);
    return ok ? v : 0;
}

bool Widget_Config_File::diskAlarm() const
{
    return m_diskAlarm->checkState() == Qt::Checked;
}

int Widget_Config_File::recordType() const
{
    return m_recordType->currentIndex() < 0 ? 0 : m_recordType->currentData().toInt();
}

int Widget_Config_File::maxSize() const
{
    return m_size->currentIndex() < 0 ? 0 : m_size->currentData().toInt();
}

int Widget_Config_File::captureType() const
{
    return m_capture->currentIndex() < 0 ? 0 : m_capture->currentData().toInt();
}

QString Widget_Config_File::pictureFolder() const
{
    return m_picture->currentText();
}

QString Widget_Config_File::videoFolder() const
{
    return m_video->currentText();
}

QString Widget_Config_File::soundAlarmInput() const
{
    return m_soundAlarm->currentText();
}

QString Widget_Config_File::soundMotion() const
{
    return m_soundMotion->currentText();
}

QString Widget_Config_File::soundPerson() const
{
    return m_soundPerson->currentText();
}

QString Widget_Config_File::soundVideo() const
{
    return m_soundVideo->currentText();
}

uint Widget_Config_File::selectedLanguage(QString *code) const
{
    return kxshell::selectedLanguage(m_language, code);
}
