/*
 * Downloads a time range from up to kWindows playback windows at once and shows a progress bar for
 * each. The caller adds clips with addClip, then calls prepareClips, which shows the boxes and the
 * estimated size; downloadFile then opens one device session per checked window and notes it in
 * m_started. Device reports arrive in customEvent, which leads to windowDownloaded or endWindow,
 * with a conversion in between where the target format needs one. When the last entry in m_started
 * is closed, endDownloads puts the dialog back into its idle look. m_started is empty whenever no
 * run is active, and m_paths holds the final file of each window.
 */
#include "playback/download/widget_playback_download_cut.h"

#include "playback/download/download_footer.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "localrecord/recording/kx_local_disk.h"
#include "playback/download/kxpb_download_file_model.h"
#include "playback/download/record_conversion.h"
#include "playback/playback_channel.h"
#include "playback/playback_ui.h"
#include "tree/kx_item_data.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char kCutTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

}  // namespace

// Returns a reference, so the 30 seconds can be changed by assignment; a new value counts from the
// next start of the timer.
int &Widget_Playback_DownloadRecord_Cut::stallTimeoutMs()
{
    static int ms = 30000;
    return ms;
}

// Switches to GiB above 1000 rather than 1024, so 1010 MiB reads "0.99G".
QString Widget_Playback_DownloadRecord_Cut::sizeText(double mib)
{
    return downloadSizeText(mib, 1000, SizeForm::TwoDecimals, SizeForm::TwoDecimals);
}

// Whole numbers below the threshold and decimals above it: 5 reads "05M", 900 reads "900M" and
// 2048 reads "2.00G".
QString Widget_Playback_DownloadRecord_Cut::freeSpaceText(quint64 mib)
{
    return downloadSizeText(double(mib), 1000, SizeForm::TwoDecimals, SizeForm::Whole);
}

// Adds up the records that overlap the clip and takes a share of those that stick out, on the
// assumption that data is spread evenly over a record's time. A 600 MiB record from 12:00 to 13:00
// and a clip from 12:30 to 14:00 give 600 * 1800 / 3600 = 300 MiB. The sum is kept in bytes and
// turned into MiB at the end.
double Widget_Playback_DownloadRecord_Cut::estimateClipSize(const PlaybackRecordList &records,
                                                            const QDateTime &begin, const QDateTime &end)
{
    const qint64 b = begin.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    qint64 total = 0;
    for (const PlaybackRecordItem &r : records) {
        const QDateTime rbTime = r.beginTime();
        const QDateTime reTime = r.endTime();
        if (!rbTime.isValid() || !reTime.isValid())
            continue;
        const qint64 rb = rbTime.toSecsSinceEpoch();
        const qint64 re = reTime.toSecsSinceEpoch();
        // Skips records entirely outside the clip. One that ends exactly at the clip's begin
        // passes, but its share then works out as 0.
        if (rb > e || re < b)
            continue;
        const double length = double(re - rb);
        const double size = double(r.size);
        // A record without a duration counts in full; this also keeps the divisions below from
        // dividing by zero.
        if (length <= 0)
            total += qint64(r.size);
        else if (rb < b && re <= e)
            total = qint64(double(total) + size * double(re - b) / length);
        else if (rb > b && re > e)
            total = qint64(double(total) + size * double(e - rb) / length);
        else if (rb < b && re > e)
            total = qint64(double(total) + size * double(e - b) / length);
        else
            total += qint64(r.size);
    }
    return double(total) / (1024.0 * 1024.0);
}

Widget_Playback_DownloadRecord_Cut::Widget_Playback_DownloadRecord_Cut(const Model_AppConfig &config,
                                                                       QWidget *parent)
    : Widget_DialogBase(parent), m_stall(new QTimer(this))
{
    setObjectName(QStringLiteral("Widget_Playback_DownloadRecord_Cut"));
    resize(450, 400);
    setMinimumSize(450, 300);
    auto *layout = new QVBoxLayout(this);
    auto *times = new QGridLayout;
    auto *startCaption = new QLabel(textById(Text::Begin), this);
    startCaption->setObjectName(QStringLiteral("m_pLabStart"));
    m_pLabStartTime = new QLabel(this);
    m_pLabStartTime->setObjectName(QStringLiteral("m_pLabStartTime"));
    auto *endCaption = new QLabel(textById(Text::End), this);
    endCaption->setObjectName(QStringLiteral("m_pLabEnd"));
    m_pLabEndTime = new QLabel(this);
    m_pLabEndTime->setObjectName(QStringLiteral("m_pLabEndTime"));
    times->addWidget(startCaption, 0, 0);
    times->addWidget(m_pLabStartTime, 0, 1);
    times->addWidget(endCaption, 1, 0);
    times->addWidget(m_pLabEndTime, 1, 1);
    times->setColumnStretch(2, 1);
    layout->addLayout(times);
    for (int i = 0; i < kWindows; ++i) {
        auto *box = new QGroupBox(QStringLiteral("Window%1").arg(i + 1), this);
        box->setObjectName(QStringLiteral("groupBox_%1").arg(i + 1));
        box->setCheckable(true);
        auto *row = new QHBoxLayout(box);
        auto *bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("progressBar_%1").arg(i + 1));
        bar->setMaximumHeight(20);
        bar->setRange(0, 100);
        bar->setValue(0);
        auto *open = new QPushButton(QStringLiteral("..."), box);
        open->setObjectName(QStringLiteral("tablebtn"));
        // Wide enough for the three dots inside the skin's padding.
        open->setFixedWidth(44);
        // One slot serves all these buttons; openDownloadFilePath reads the window number back
        // from this property.
        open->setProperty("window", i);
        row->addWidget(bar, 1);
        row->addWidget(open);
        layout->addWidget(box);
        // Boxes start hidden but checked, so a window that prepareClips shows takes part in the
        // download unless the user unchecks it.
        box->hide();
        box->setChecked(true);
        open->setEnabled(false);
        connect(open, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::openDownloadFilePath);
        m_boxes[size_t(i)] = box;
        m_bars[size_t(i)] = bar;
        m_openButtons[size_t(i)] = open;
        auto *conversion = new RecordConversion(this);
        // The bar that showed the download runs a second time for the conversion. Bar and
        // conversion belong to the same dialog, so the captured pointer stays good.
        connect(conversion, &RecordConversion::progress, bar, [bar](int percent) { bar->setValue(percent); });
        connect(conversion, &RecordConversion::finished, this, [this, i](bool ok) { endWindow(i, !ok); });
        m_conversions[size_t(i)] = conversion;
    }
    layout->addStretch();
    // Made after the stretch, which keeps the foot at the bottom and puts spare height between it
    // and the boxes.
    m_foot.emplace(this, layout);
    m_foot->folderButton()->setFixedSize(50, 25);
    m_foot->stop()->setEnabled(false);
    m_foot->download()->setEnabled(true);
    connect(m_foot->stop(), &QToolButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::stopDownload);
    connect(m_foot->download(), &QToolButton::clicked, this,
            &Widget_Playback_DownloadRecord_Cut::downloadFile);
    connect(m_foot->folderButton(), &QToolButton::clicked, this,
            &Widget_Playback_DownloadRecord_Cut::selectCustomDirectory);
    m_stall->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this, [this] {
        // Works on a copy, because closing the last window leads to endDownloads, which clears
        // m_started in the middle of the loop. Windows that are converting are spared: their
        // device session is over, so silence from the device says nothing about them.
        for (const Started &s : QVector<Started>(m_started)) {
            if (!s.closed && !isConverting(s.window))
                endWindow(s.window, true);
        }
    });
    // One entry per window from the start. The code later writes m_paths[window] directly and only
    // clears the strings, so the list must keep this length.
    for (int i = 0; i < kWindows; ++i)
        m_paths << QString();
    m_folder = config.videoDirectory();
    showDownloadFolder(m_foot->folder(), m_folder);
    updateFreeSpace();
}

Widget_Playback_DownloadRecord_Cut::~Widget_Playback_DownloadRecord_Cut()
{
    // Open sessions name this dialog as their receiver, so they are stopped before it goes. The
    // widgets that endDownloads touches still exist here, since the base class deletes children
    // only after this body.
    if (!m_started.isEmpty())
        endDownloads(false);
    Model_ServiceLocator::setActiveDownloadPath(QString());
}

bool Widget_Playback_DownloadRecord_Cut::isConverting(int window) const
{
    return window >= 0 && window < kWindows && m_conversions[size_t(window)]->isRunning();
}

// Only stores the range. The records behind it are read later, in prepareClips and again in
// downloadFile, so they have to stay valid until then.
void Widget_Playback_DownloadRecord_Cut::addClip(const ClipRange &range)
{
    m_ranges.append(range);
}

void Widget_Playback_DownloadRecord_Cut::prepareClips()
{
    if (m_ranges.isEmpty())
        return;
    m_estimatedSize = 0;
    // A single clip uses the first box whatever window it came from. Its real number goes into the
    // title before the index is set to 0: a clip with index 2 is titled with 3, yet downloads and
    // reports as window 0. Swapping the two steps would lose the number.
    if (m_ranges.size() == 1) {
        ClipRange &range = m_ranges.first();
        m_boxes[0]->show();
        m_boxes[0]->setTitle(QStringLiteral("%1 %2").arg(textById(Text::Window)).arg(range.windowIndex + 1));
        range.windowIndex = 0;
        if (range.records)
            m_estimatedSize =
                estimateClipSize(*range.records, packedToDateTime(range.begin), packedToDateTime(range.end));
        showClipSummary(range, m_estimatedSize);
        return;
    }
    for (const ClipRange &range : qAsConst(m_ranges)) {
        if (range.windowIndex >= 0 && range.windowIndex < kWindows)
            m_boxes[size_t(range.windowIndex)]->show();
        if (range.records)
            m_estimatedSize +=
                estimateClipSize(*range.records, packedToDateTime(range.begin), packedToDateTime(range.end));
    }
    // With several clips the times shown are those of the first one, while the size is the sum of
    // all.
    showClipSummary(m_ranges.first(), m_estimatedSize);
}

void Widget_Playback_DownloadRecord_Cut::showClipSummary(const ClipRange &range, double mib)
{
    m_pLabStartTime->setText(packedToDateTime(range.begin).toString(QLatin1String(kCutTimeFormat)));
    m_pLabEndTime->setText(packedToDateTime(range.end).toString(QLatin1String(kCutTimeFormat)));
    m_foot->selectSize()->setText(sizeText(mib));
}

void Widget_Playback_DownloadRecord_Cut::updateFreeSpace()
{
    // The result is used as MiB, here and in the check in downloadFile. A value of 0 hides the
    // caption and the number instead of showing "00M".
    m_freeSpace = KXLocalDiskInfo::diskFreeSpace(m_folder);
    m_foot->freeSize()->setText(freeSpaceText(m_freeSpace));
    m_foot->freeCaption()->setVisible(m_freeSpace != 0);
    m_foot->freeSize()->setVisible(m_freeSpace != 0);
}

void Widget_Playback_DownloadRecord_Cut::selectCustomDirectory()
{
    KXFileDialog dialog;
    dialog.fileMode = QFileDialog::Directory;
    dialog.directory = m_folder;
    dialog.exec();
    // Nothing selected keeps the folder as it was, and its free space is not read again.
    if (dialog.selectedFiles.isEmpty())
        return;
    m_folder = dialog.selectedFiles.first();
    showDownloadFolder(m_foot->folder(), m_folder);
    updateFreeSpace();
}

void Widget_Playback_DownloadRecord_Cut::setRunningLook(bool running)
{
    m_foot->stop()->setEnabled(running);
    m_foot->download()->setEnabled(!running);
    m_foot->folderButton()->setEnabled(!running);
    m_foot->folder()->setEnabled(!running);
    // Disabling a box also disables its "..." button and freezes its check mark, so endDownloads
    // sees the same choice that downloadFile started from.
    for (QGroupBox *box : m_boxes)
        box->setEnabled(!running);
}

void Widget_Playback_DownloadRecord_Cut::downloadFile()
{
    for (QProgressBar *bar : m_bars)
        bar->setValue(0);
    int shown = 0;
    // isHidden() tells whether the box itself was hidden, independent of whether the dialog is on
    // screen, so it separates windows with a clip from those without.
    for (QGroupBox *box : m_boxes)
        shown += box->isChecked() && !box->isHidden();
    if (shown == 0)
        return pbui::notice(Text::ChooseAtLeastOneWindowTo);
    if (!QFileInfo(m_folder).isDir())
        return pbui::notice(Text::TheDownloadFolderDoesNotExist);
    // Asks for more than 10 MiB beyond the estimate: for 500 MiB, 510 free is refused and 511
    // passes. A free space of 0 is refused as well.
    if (!(double(m_freeSpace) > m_estimatedSize + 10))
        return pbui::notice(Text::ThereIsNotEnoughFreeSpace);
    Model_ServiceLocator::setActiveDownloadPath(m_folder);
    // Results of the previous run go first, so that a "..." button cannot lead to an old file.
    m_started.clear();
    for (QString &p : m_paths)
        p.clear();
    for (QPushButton *open : m_openButtons)
        open->setEnabled(false);
    for (const ClipRange &range : qAsConst(m_ranges)) {
        const int window = range.windowIndex;
        // A range that cannot be served is skipped without a message, here and in the checks
        // below; the user hears of it only when no window starts at all.
        if (!range.channel || window < 0 || window >= kWindows)
            continue;
        QGroupBox *box = m_boxes[size_t(window)];
        if (box->isHidden() || !box->isChecked())
            continue;
        DeviceIteminfo *item = deviceOfChannel(range.channel);
        devBase *device = item ? item->device() : nullptr;
        if (!device || !range.records || range.records->isEmpty())
            continue;
        const QDateTime begin = packedToDateTime(range.begin);
        const QDateTime end = packedToDateTime(range.end);
        const QString path =
            recordFileName(begin, pbchannel::mediaChannel(range.channel), MediaKind::DownloadRecord, false);
        if (path.isEmpty())
            continue;
        const PlaybackRecordItem &first = range.records->first();
        // Two names from here on: path is the file the user ends up with, downloadFile what the
        // device writes. For an .mp4 target the latter is the .rf file beside it; otherwise they
        // are equal, which is how windowDownloaded tells whether to convert.
        const QString downloadFile =
            RecordConversion::wanted(path) ? RecordConversion::recordPathFor(path) : path;
        // The first record of the range supplies index and type, while the begin and end times
        // mark the part to cut. A negative channel number is sent as 0.
        const QJsonObject request{{"index", qint64(first.index)},
                                  {"max single file size", maxRecordFileSizeMB()},
                                  {"channel", qint64(qMax<qint64>(0, range.channel->m_nChNo))},
                                  {"file name", QDir::toNativeSeparators(downloadFile)},
                                  {"end time", end.toString(QLatin1String(kCutTimeFormat))},
                                  {"begin time", begin.toString(QLatin1String(kCutTimeFormat))},
                                  {"streamtype", range.streamIndex.toInt()},
                                  {"type", qint64(first.recordType)}};
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
        qDebug() << "Widget_Playback_DownloadRecord_Cut::downloadFile" << __LINE__
                 << "file cut index:" << first.index;
        qDebug() << "Widget_Playback_DownloadRecord_Cut::downloadFile" << __LINE__ << "cut file obj:" << json;
        DeviceRequest call;
        call.receiver = this;
        // Window 0 travels as 1, so a null context decodes to -1 in customEvent and is dropped
        // there.
        call.context = reinterpret_cast<void *>(quintptr(window + 1));
        // Points into json, which therefore has to stay alive and unchanged until the call below
        // has returned.
        call.json = json.constData();
        const SessionId session = device->startDownloadByTime(call);
        if (!session)
            continue;
        // Noted only once a session exists, so every entry in m_started began with something to
        // stop.
        Started s;
        s.device = device;
        s.session = session;
        s.window = window;
        s.downloadFile = downloadFile;
        m_started.append(s);
        m_paths[window] = path;
        // A device that logs out sends no more: its window fails at once.
        connect(
            item, &DeviceIteminfo::DevLogout, this, [this, window] { endWindow(window, true); },
            Qt::UniqueConnection);
    }
    if (m_started.isEmpty()) {
        // Nothing could be started: the dialog says so and stays ready for another try.
        pbui::notice(Text::TheDownloadFailedTheDeviceDid);
        setRunningLook(false);
        return;
    }
    setRunningLook(true);
    // One timer watches the whole run, not one for each window.
    m_stall->start(stallTimeoutMs());
}

void Widget_Playback_DownloadRecord_Cut::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::DownloadByTime)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const int window = int(quintptr(e->context)) - 1;
    if (window < 0 || window >= kWindows)
        return;
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
    if (answer.isEmpty())
        return;
    bool running = false;
    for (const Started &s : qAsConst(m_started))
        running |= s.window == window && !s.closed;
    // Reports for a window that has ended, or after the run was cleared, are dropped before they
    // can restart the timer or move a bar.
    if (!running)
        return;
    // Each accepted report starts the wait again for all windows, so the timeout strikes only
    // after the whole run has been silent that long.
    m_stall->start(stallTimeoutMs());
    const QString status = answer.value(QLatin1String("status")).toString();
    if (status == QLatin1String("download percent"))
        m_bars[size_t(window)]->setValue(answer.value(QLatin1String("percent")).toInt());
    else if (status == QLatin1String("download ok")) {
        // The clip is whole; the window ends with the session's close.
        for (Started &s : m_started) {
            if (s.window == window && !s.closed)
                s.whole = true;
        }
    } else if (status == QLatin1String("download close")) {
        // Only a close after "download ok" ends a whole clip: a device that goes away closes the
        // session without it, whatever share it had sent.
        bool whole = false;
        for (const Started &s : qAsConst(m_started))
            whole |= s.window == window && !s.closed && s.whole;
        if (whole)
            windowDownloaded(window);
        else
            endWindow(window, true);
    } else if (status != QLatin1String("device playback"))
        endWindow(window, true);
}

void Widget_Playback_DownloadRecord_Cut::windowDownloaded(int window)
{
    for (Started &s : m_started) {
        if (s.window != window || s.closed || !s.session)
            continue;
        if (s.device)
            s.device->stopDownload(s.session);
        // With the session set to 0, endWindow and endDownloads do not stop it a second time.
        s.session = 0;
        // The device wrote the final file directly, so nothing is left to convert. endWindow may
        // clear m_started and with it the entry being looped over, which is why the method returns
        // at once.
        if (s.downloadFile == m_paths.at(window))
            return endWindow(window, false);
        // The conversion counts from 0 to 100 again on the same bar.
        m_bars[size_t(window)]->setValue(0);
        // A job that cannot start sends no finished signal, so the window is failed here. While a
        // job runs the entry stays open, which keeps the run from completing until finished
        // arrives.
        if (!m_conversions[size_t(window)]->start(s.device, s.downloadFile, m_paths.at(window)))
            endWindow(window, true);
        return;
    }
}

// One window ended; when every started window has, the run is complete.
void Widget_Playback_DownloadRecord_Cut::endWindow(int window, bool failed)
{
    // Looks at all entries, not just this window's: with two windows, the first to end leaves
    // allClosed false and the second makes it true. It also stays true for an empty list, hence
    // the extra test before endDownloads.
    bool allClosed = true;
    for (Started &s : m_started) {
        if (s.window == window && !s.closed) {
            s.closed = true;
            s.failed = failed;
            if (s.device && s.session)
                s.device->stopDownload(s.session);
            s.session = 0;
        }
        allClosed &= s.closed;
    }
    if (failed) {
        m_bars[size_t(window)]->setValue(0);
        // The empty path is what later keeps this window's "..." button disabled.
        m_paths[window].clear();
        pbui::notice(Text::TheDownloadFailedTheDeviceDid);
    }
    if (allClosed && !m_started.isEmpty())
        endDownloads(true);
}

void Widget_Playback_DownloadRecord_Cut::endDownloads(bool completed)
{
    m_stall->stop();
    // The list is emptied before sessions and conversions are stopped, so a report that still
    // comes in finds no running window and is ignored. The copy keeps what the steps below need.
    const QVector<Started> started = m_started;
    m_started.clear();
    for (const Started &s : started) {
        if (s.session && s.device)
            s.device->stopDownload(s.session);
        m_conversions[size_t(s.window)]->stop();
    }
    if (completed) {
        // A device need not report a final 100 percent, so the bars of good windows are filled
        // here; failed ones stay at the 0 that endWindow gave them.
        for (const Started &s : started) {
            if (!s.failed && m_boxes[size_t(s.window)]->isChecked())
                m_bars[size_t(s.window)]->setValue(100);
        }
        for (int i = 0; i < kWindows; ++i)
            m_openButtons[size_t(i)]->setEnabled(!m_paths.at(i).isEmpty());
    } else {
        // A run that was cut short shows no result: the bars go back to 0 and no file can be
        // opened from here.
        for (QProgressBar *bar : m_bars)
            bar->setValue(0);
        for (QPushButton *open : m_openButtons)
            open->setEnabled(false);
    }
    setRunningLook(false);
}

void Widget_Playback_DownloadRecord_Cut::stopDownload()
{
    // Takes the path for a broken-off run, which closes the sessions and also stops conversions
    // that are under way.
    endDownloads(false);
}

void Widget_Playback_DownloadRecord_Cut::openDownloadFilePath()
{
    auto *open = qobject_cast<QPushButton *>(sender());
    if (!open)
        return;
    // value() returns an empty string for a number outside the list, which the test below treats
    // like a window without a file.
    const QString path = m_paths.value(open->property("window").toInt());
    if (!path.isEmpty())
        showInFileManager(path, qApp);
}
