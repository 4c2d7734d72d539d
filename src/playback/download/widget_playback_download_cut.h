// The dialog body that downloads a clip, the time between the two clip marks of the time line, for
// one to four playback windows at once: a box per window with its progress bar and a button that
// shows the downloaded file in its folder. A window whose device fails, goes offline or stops sending
// ends as failed (its bar at 0) while the others go on. GUI thread only.
#pragma once

#include "device/dev_base.h"
#include "playback/download/download_footer.h"
#include "playback/playback_hooks.h"
#include "widgets/widget_dialog_base.h"

#include <QPointer>
#include <QVector>

#include <array>
#include <optional>

class Model_AppConfig;
class DeviceIteminfo;
class RecordConversion;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

class Widget_Playback_DownloadRecord_Cut : public Widget_DialogBase {
    Q_OBJECT
public:
    static constexpr int kWindows = 4;

    // The download folder starts as the configuration's video folder.
    explicit Widget_Playback_DownloadRecord_Cut(const Model_AppConfig &config, QWidget *parent = nullptr);
    ~Widget_Playback_DownloadRecord_Cut() override;

    void addClip(const ClipRange &range);
    void prepareClips();
    void updateFreeSpace();
    // The MiB of a clip of the records, each counted by the share of it inside the clip.
    static double estimateClipSize(const PlaybackRecordList &records, const QDateTime &begin,
                                   const QDateTime &end);
    static QString sizeText(double mib);
    static QString freeSpaceText(quint64 mib);
    // Without a message for this long a running window counts as failed.
    static int &stallTimeoutMs();

    QGroupBox *groupBox(int window) const { return m_boxes.at(size_t(window)); }
    QProgressBar *progressBar(int window) const { return m_bars.at(size_t(window)); }
    QPushButton *openButton(int window) const { return m_openButtons.at(size_t(window)); }
    QToolButton *downloadButton() const { return m_foot->download(); }
    QToolButton *stopButton() const { return m_foot->stop(); }
    QLineEdit *folderEdit() const { return m_foot->folder(); }
    QLabel *sizeLabel() const { return m_foot->selectSize(); }
    QLabel *freeSizeLabel() const { return m_foot->freeSize(); }
    QString filePath(int window) const { return m_paths.value(window); }
    double estimatedSize() const { return m_estimatedSize; }
    bool isRunning() const { return !m_started.isEmpty(); }
    bool isConverting(int window) const;

private slots:
    void downloadFile();
    void stopDownload();
    void selectCustomDirectory();
    void openDownloadFilePath();

protected:
    // The clips' download statuses, posted by the device layer's download threads.
    void customEvent(QEvent *event) override;

private:
    struct Started {
        QPointer<devBase> device;
        SessionId session = 0;
        int window = 0;
        bool closed = false;
        bool failed = false;
        // The device said the clip is whole; the window ends with the session's close.
        bool whole = false;
        QString downloadFile;
    };
    // The window's file arrived: converted when the target asks for it, else done.
    void windowDownloaded(int window);
    void showClipSummary(const ClipRange &range, double mib);
    void endWindow(int window, bool failed);
    void endDownloads(bool completed);
    void setRunningLook(bool running);

    QVector<ClipRange> m_ranges;
    QVector<Started> m_started;
    QStringList m_paths;
    double m_estimatedSize = 0;
    quint64 m_freeSpace = 0;
    QString m_folder;
    std::array<QGroupBox *, kWindows> m_boxes{};
    std::array<QProgressBar *, kWindows> m_bars{};
    std::array<QPushButton *, kWindows> m_openButtons{};
    QLabel *m_pLabStartTime;
    QLabel *m_pLabEndTime;
    // The foot's widgets (sizes, folder, Download and Stop), made with the dialog's layout.
    std::optional<DownloadFooter> m_foot;
    QTimer *m_stall;
    std::array<RecordConversion *, kWindows> m_conversions{};
};
