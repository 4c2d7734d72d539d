#include "playback/download/widget_playback_download_file.h"

#include "playback/download/download_footer.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "localrecord/recording/kx_local_disk.h"
#include "playback/download/record_conversion.h"
#include "playback/playback_channel.h"
#include "playback/playback_ui.h"
#include "tree/kx_item_data.h"
#include "widgets/kx_file_dialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double kFileListMiB = 1024.0 * 1024.0;

QDateTime beginOf(const PlaybackRecordItem &item)
{
    const PackedTime &t = item.begin;
    const QString text =
        QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t[0] | t[1] << 8, t[2], t[3], t[4], t[5], t[6]);
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

int &Widget_Playback_DownloadRecord_File::stallTimeoutMs()
{
    static int ms = 30000;
    return ms;
}

QString Widget_Playback_DownloadRecord_File::selectedSizeText(double mib)
{
    return downloadSizeText(mib, 900, SizeForm::TwoDecimals, SizeForm::TwoDecimals);
}

QString Widget_Playback_DownloadRecord_File::freeSpaceText(quint64 mib)
{
    return downloadSizeText(double(mib), 1000, SizeForm::Whole, SizeForm::Whole);
}

Widget_Playback_DownloadRecord_File::Widget_Playback_DownloadRecord_File(const Model_AppConfig &config,
                                                                         QWidget *parent)
    : Widget_DialogBase(parent),
      m_model(new KXPBDownloadFileModel(this)),
      m_delegate(new KXPBDownloadFileDelegate(this)),
      m_tick(new QTimer(this)),
      m_stall(new QTimer(this)),
      m_conversion(new RecordConversion(this))
{
    setObjectName(QStringLiteral("Widget_Playback_DownloadRecord_File"));
    resize(650, 498);
    setMinimumSize(645, 630);
    auto *layout = new QVBoxLayout(this);
    m_pLabTitle = new QLabel(this);
    m_pLabTitle->setObjectName(QStringLiteral("m_pLabTitle"));
    auto *title = new QHBoxLayout;
    title->addStretch();
    title->addWidget(m_pLabTitle);
    title->addStretch();
    layout->addLayout(title);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableWiew"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(m_delegate);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->horizontalHeader()->setFixedHeight(30);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(50);
    m_table->setShowGrid(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 70);
    m_table->setColumnWidth(1, 140);
    m_table->setColumnWidth(2, 140);
    m_table->setColumnWidth(3, 70);
    m_table->setColumnWidth(4, 110);
    layout->addWidget(m_table);
    QWidget *headerArea = m_table->horizontalHeader()->viewport();
    m_headerBox = new QCheckBox(headerArea);
    m_headerBox->setTristate(true);
    m_headerBox->setCheckState(Qt::Unchecked);
    m_headerBox->setMinimumSize(20, 20);
    m_headerBox->move(6, 6);

    m_foot.emplace(this, layout);
    m_foot->selectSize()->setText(QStringLiteral("0M"));
    m_foot->folderButton()->setMinimumSize(75, 25);

    m_tick->setInterval(500);
    m_stall->setSingleShot(true);
    connect(m_tick, &QTimer::timeout, this, &Widget_Playback_DownloadRecord_File::timeOut);
    connect(m_stall, &QTimer::timeout, this, [this] {
        if (m_session)
            endDownload(End::Failed);
    });
    connect(m_conversion, &RecordConversion::finished, this, [this](bool ok) {
        if (ok) {
            m_model->setRowFileName(m_currentRow, m_currentFile);
            m_model->setRowState(m_currentRow, 0, KXPBDownloadFileModel::Downloaded);
        } else {
            m_model->setRowState(m_currentRow, 0, KXPBDownloadFileModel::Failed);
            pbui::notice(Text::TheDownloadFailedTheDeviceDid);
        }
        updateFreeSpace();
    });
    connect(m_headerBox, &QCheckBox::clicked, this, &Widget_Playback_DownloadRecord_File::headerCheckBoxRsp);
    connect(m_foot->stop(), &QToolButton::clicked, this, &Widget_Playback_DownloadRecord_File::stopDownload);
    connect(m_foot->download(), &QToolButton::clicked, this,
            &Widget_Playback_DownloadRecord_File::downloadFile);
    connect(m_model, &KXPBDownloadFileModel::checkStateToHeaderView, this,
            &Widget_Playback_DownloadRecord_File::tableItemChangedRsp);
    connect(this, &Widget_Playback_DownloadRecord_File::headerViewStateChange, m_model,
            &KXPBDownloadFileModel::headerViewStateToTable);
    connect(m_model, &KXPBDownloadFileModel::updateSelectFileSizeReq, this,
            &Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes);
    connect(m_foot->folderButton(), &QToolButton::clicked, this,
            &Widget_Playback_DownloadRecord_File::selectCustomDirectory);
    m_foot->stop()->setEnabled(false);
    m_foot->download()->setEnabled(true);
    m_folder = config.videoDirectory();
    showDownloadFolder(m_foot->folder(), m_folder);
    updateFreeSpace();
}

Widget_Playback_DownloadRecord_File::~Widget_Playback_DownloadRecord_File()
{
    if (m_session || m_conversion->isRunning())
        endDownload(End::Stopped);
    Model_ServiceLocator::setActiveDownloadPath(QString());
}

void Widget_Playback_DownloadRecord_File::setRecords(kxChannelData *channel, PlaybackRecordList *records)
{
    m_channel = channel;
    m_deviceItem = deviceOfChannel(channel);
    if (m_deviceItem) {
        // A device that logs out mid-way sends no more of the file: its row fails at once.
        connect(m_deviceItem, &DeviceIteminfo::DevLogout, this, [this] {
            if (m_session)
                endDownload(End::Failed);
        });
    }
    m_model->setRecordList(records);
    m_pLabTitle->setText(channel ? channel->m_strName : QString());
}

bool Widget_Playback_DownloadRecord_File::isRunning() const
{
    return m_queueRunning;
}

bool Widget_Playback_DownloadRecord_File::isConverting() const
{
    return m_conversion->isRunning();
}

void Widget_Playback_DownloadRecord_File::updateFreeSpace()
{
    m_freeSpace = KXLocalDiskInfo::diskFreeSpace(m_folder);
    m_foot->freeSize()->setText(freeSpaceText(m_freeSpace));
    m_foot->freeCaption()->setVisible(m_freeSpace != 0);
    m_foot->freeSize()->setVisible(m_freeSpace != 0);
}

void Widget_Playback_DownloadRecord_File::showSelectedSize(double mib)
{
    m_selectedSize = mib;
    m_foot->selectSize()->setText(selectedSizeText(mib));
}

void Widget_Playback_DownloadRecord_File::headerCheckBoxRsp()
{
    Qt::CheckState state = m_headerBox->checkState();
    if (state == Qt::PartiallyChecked) {
        state = Qt::Checked;
        m_headerBox->setCheckState(state);
    }
    emit headerViewStateChange(int(state));
}

void Widget_Playback_DownloadRecord_File::tableItemChangedRsp(int state)
{
    {
        const QSignalBlocker block(m_headerBox);
        m_headerBox->setCheckState(state == 0   ? Qt::Unchecked
                                   : state == 2 ? Qt::Checked
                                                : Qt::PartiallyChecked);
    }
    double mib = 0;
    const PlaybackRecordList *records = m_model->recordList();
    for (int row : m_model->checkedRows()) {
        if (records && row < records->size())
            mib += records->at(row).size / kFileListMiB;
    }
    showSelectedSize(mib);
}

void Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes(double mib)
{
    showSelectedSize(mib);
}

void Widget_Playback_DownloadRecord_File::selectCustomDirectory()
{
    KXFileDialog dialog;
    dialog.fileMode = QFileDialog::Directory;
    dialog.directory = m_folder;
    dialog.exec();
    if (dialog.selectedFiles.isEmpty())
        return;
    m_folder = dialog.selectedFiles.first();
    showDownloadFolder(m_foot->folder(), m_folder);
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_File::setIdle(bool idle)
{
    m_foot->stop()->setEnabled(!idle);
    m_foot->download()->setEnabled(idle);
    m_foot->folderButton()->setEnabled(idle);
    m_foot->folder()->setEnabled(idle);
}

void Widget_Playback_DownloadRecord_File::downloadFile()
{
    if (m_model->checkedRows().isEmpty())
        return pbui::notice(Text::ChooseAtLeastOneFileTo);
    if (m_model->allCheckedDownloaded())
        return pbui::notice(Text::TheChosenFilesAreDownloadedAlready);
    if (!QFileInfo(m_folder).isDir())
        return pbui::notice(Text::TheDownloadFolderDoesNotExist);
    if (!(double(m_freeSpace) > m_selectedSize + 10))
        return pbui::notice(Text::ThereIsNotEnoughFreeSpace);
    Model_ServiceLocator::setActiveDownloadPath(m_folder);
    setIdle(false);
    m_queueRunning = true;
    m_tick->start();
}

// One file at a time: the first checked row, in checking order, that is still pending. The queue
// ends when no checked row is pending and no file is running.
void Widget_Playback_DownloadRecord_File::timeOut()
{
    if (m_session || m_conversion->isRunning())
        return;
    const PlaybackRecordList *records = m_model->recordList();
    for (int row : m_model->checkedRows()) {
        if (!records || row >= records->size() ||
            records->at(row).downloadState != KXPBDownloadFileModel::Pending)
            continue;
        m_currentRow = row;
        const QDateTime begin = beginOf(records->at(row));
        const Start started = begin.isValid() ? startDownload(records->at(row), begin) : Start::Refused;
        // A record that cannot be downloaded at all is marked failed and the queue goes on; a device
        // that opened no session now is asked again at the next tick, until the operator stops.
        if (started == Start::Refused)
            m_model->setRowState(row, 0, KXPBDownloadFileModel::Failed);
        return;
    }
    m_tick->stop();
    m_queueRunning = false;
    m_currentFile.clear();
    m_currentRow = 0;
    setIdle(true);
    updateFreeSpace();
}

Widget_Playback_DownloadRecord_File::Start Widget_Playback_DownloadRecord_File::startDownload(
    const PlaybackRecordItem &item, const QDateTime &begin)
{
    devBase *device = m_deviceItem ? m_deviceItem->device() : nullptr;
    if (!device || !m_channel)
        return Start::NoSession;
    qDebug() << "Widget_Playback_DownloadRecord_File::startDownload" << __LINE__
             << "file download index:" << item.index;
    const QString path =
        recordFileName(begin, pbchannel::mediaChannel(m_channel), MediaKind::DownloadRecord, false);
    if (path.isEmpty())
        return Start::Refused;
    const QString downloadFile =
        RecordConversion::wanted(path) ? RecordConversion::recordPathFor(path) : path;
    const QJsonObject request{{"index", qint64(item.index)},
                              {"channel", qint64(qMax<qint64>(0, m_channel->m_nChNo))},
                              {"file name", QDir::toNativeSeparators(downloadFile)}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    DeviceRequest call;
    call.receiver = this;
    call.context = this;
    call.json = json.constData();
    const SessionId session = device->startDownloadByFile(call);
    if (!session)
        return Start::NoSession;
    m_session = session;
    m_wholeFile = false;
    m_sessionDevice = device;
    m_currentFile = path;
    m_downloadFile = downloadFile;
    m_stall->start(stallTimeoutMs());
    return Start::Started;
}

void Widget_Playback_DownloadRecord_File::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::DownloadByFile)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    if (!m_session || e->context != this)
        return;
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
    if (!answer.contains(QLatin1String("status")))
        return;
    const QString status = answer.value(QLatin1String("status")).toString();
    m_stall->start(stallTimeoutMs());
    if (status == QLatin1String("download percent"))
        m_model->setRowState(m_currentRow, answer.value(QLatin1String("percent")).toInt(),
                             KXPBDownloadFileModel::Downloading);
    else if (status == QLatin1String("download ok")) {
        // The file is whole; the row ends with the session's close.
        m_wholeFile = true;
        m_model->setRowState(m_currentRow, 100, KXPBDownloadFileModel::Downloading);
    } else if (status == QLatin1String("download close"))
        // A close before the whole file arrived (the device went away mid-file) is no success.
        endDownload(m_wholeFile || answer.value(QLatin1String("percent")).toInt() >= 100 ? End::Closed
                                                                                         : End::Failed);
    else if (status != QLatin1String("device playback"))
        // A device error ("no file", "net error", ...) sends no close: the row fails and the queue goes on.
        endDownload(End::Failed);
}

void Widget_Playback_DownloadRecord_File::endDownload(End how)
{
    m_stall->stop();
    const SessionId session = m_session;
    m_session = 0;
    if (session && m_sessionDevice)
        m_sessionDevice->stopDownload(session);
    m_sessionDevice = nullptr;
    switch (how) {
        case End::Closed:
            if (m_downloadFile != m_currentFile) {
                m_model->setRowState(m_currentRow, 100, KXPBDownloadFileModel::Downloading);
                if (!m_deviceItem ||
                    !m_conversion->start(m_deviceItem->device(), m_downloadFile, m_currentFile)) {
                    m_model->setRowState(m_currentRow, 0, KXPBDownloadFileModel::Failed);
                    pbui::notice(Text::TheDownloadFailedTheDeviceDid);
                }
                break;
            }
            m_model->setRowFileName(m_currentRow, m_currentFile);
            m_model->setRowState(m_currentRow, 0, KXPBDownloadFileModel::Downloaded);
            break;
        case End::Failed:
            m_model->setRowState(m_currentRow, 0, KXPBDownloadFileModel::Failed);
            pbui::notice(Text::TheDownloadFailedTheDeviceDid);
            break;
        case End::Stopped:
            if (session || m_conversion->isRunning())
                m_model->setRowState(m_currentRow, 0, KXPBDownloadFileModel::Pending);
            m_conversion->stop();
            m_tick->stop();
            m_queueRunning = false;
            setIdle(true);
            break;
    }
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_File::stopDownload()
{
    endDownload(End::Stopped);
}
