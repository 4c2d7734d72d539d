// The dialog body that downloads whole record files of one channel: the window's records in a table,
// a target folder, and a queue that downloads the checked files one after another in the order they
// were checked, showing each row's progress. A file the device fails to send, or that stops arriving
// (the device went offline), marks its row failed and the queue goes on with the next. GUI thread only.
#pragma once

#include "device/dev_base.h"
#include "playback/download/download_footer.h"
#include "playback/download/kxpb_download_file_model.h"
#include "widgets/widget_dialog_base.h"

#include <QPointer>

#include <optional>

class Model_AppConfig;
class DeviceIteminfo;
class RecordConversion;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;
class kxChannelData;

class Widget_Playback_DownloadRecord_File : public Widget_DialogBase {
    Q_OBJECT
public:
    // The download folder starts as the configuration's video folder.
    explicit Widget_Playback_DownloadRecord_File(const Model_AppConfig &config, QWidget *parent = nullptr);
    ~Widget_Playback_DownloadRecord_File() override;

    void setRecords(kxChannelData *channel, PlaybackRecordList *records);
    void updateFreeSpace();

    KXPBDownloadFileModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    QCheckBox *headerCheckBox() const { return m_headerBox; }
    QToolButton *downloadButton() const { return m_foot->download(); }
    QToolButton *stopButton() const { return m_foot->stop(); }
    QLineEdit *folderEdit() const { return m_foot->folder(); }
    QLabel *selectedSizeLabel() const { return m_foot->selectSize(); }
    QLabel *freeSizeLabel() const { return m_foot->freeSize(); }
    bool isRunning() const;
    bool isConverting() const;
    int currentRow() const { return m_currentRow; }
    // Without a message for this long a running file counts as failed.
    static int &stallTimeoutMs();

    // "%0.2fG" above 900 MiB, else "%0.2fM"; free space "%02dG" above 1000 MiB, else "%02dM".
    static QString selectedSizeText(double mib);
    static QString freeSpaceText(quint64 mib);

signals:
    void headerViewStateChange(int state);

private slots:
    void timeOut();
    void downloadFile();
    void stopDownload();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void updateSelectFileSizeRes(double mib);
    void selectCustomDirectory();

protected:
    // The file's download statuses, posted by the device layer's download thread.
    void customEvent(QEvent *event) override;

private:
    enum class End { Closed, Stopped, Failed };
    // Started; no session now (asked again at the next tick); refused for good (the row fails).
    enum class Start { Started, NoSession, Refused };
    Start startDownload(const PlaybackRecordItem &item, const QDateTime &begin);
    void endDownload(End how);
    void setIdle(bool idle);
    void showSelectedSize(double mib);

    QPointer<kxChannelData> m_channel;
    QPointer<DeviceIteminfo> m_deviceItem;
    KXPBDownloadFileModel *m_model;
    KXPBDownloadFileDelegate *m_delegate;
    QTableView *m_table;
    QCheckBox *m_headerBox;
    QTimer *m_tick;
    QTimer *m_stall;
    QLabel *m_pLabTitle;
    // The foot's widgets (sizes, folder, Download and Stop), made with the dialog's layout.
    std::optional<DownloadFooter> m_foot;
    QString m_folder;
    quint64 m_freeSpace = 0;
    double m_selectedSize = 0;
    int m_currentRow = 0;
    bool m_queueRunning = false;
    SessionId m_session = 0;
    // The running session reported "download ok": its close ends the row as downloaded.
    bool m_wholeFile = false;
    QPointer<devBase> m_sessionDevice;
    QString m_currentFile;
    // The record file being downloaded: the target itself, or the record file a conversion reads.
    QString m_downloadFile;
    RecordConversion *m_conversion;
};
