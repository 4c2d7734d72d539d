#pragma once

#include "app/text_ids.h"
#include "widgets/waiting_dialog.h"

#include <QFrame>
#include <QHash>
#include <QPointer>

#include <atomic>
#include <memory>

class AppContext;
class DeviceIteminfo;
class KXLog;
class Model_MsgHelper;
class KXLocalLogsModel;
class LogRowSet;
class KXRemoteLogObj;
class KXXPComboBox;
class KxDateTimeEdit;
class KxTreeView;
class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QVBoxLayout;
class SSToolButton;
class kxAccountTableModel;
class kxTreeModel;
class kxTreeModelProxy;

// The log page (page 3). Tab 0 searches the client's own alarm, operation and system logs by user,
// kind, sub-type, time range and the channels ticked in the tree; tab 1 reads the log one logged-in
// device keeps itself. Results are shown 30 rows to a page and can be backed up as a workbook.
// An ordinary user sees only his own rows and those of the users he created.
class KXLogPage : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kWaitMs = 30000;
    static constexpr int kManyRows = 4000;

    // Takes the log, the notices and the device tree from the context; the user selector offers the
    // names of the accounts (none without them).
    KXLogPage(const AppContext &context, kxAccountTableModel *accounts, QWidget *parent = nullptr);
    ~KXLogPage() override;

    KXLocalLogsModel *model() const { return m_model; }
    KXRemoteLogObj *remoteLogObj() const { return m_remoteLogObj; }
    kxTreeModelProxy *treeProxy() const { return m_treeProxy; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    WaitingDialog *waitDialog() const { return m_waitDialog; }
    // The device a row of the device list stands for (null once the device is gone).
    DeviceIteminfo *remoteDeviceOf(QListWidgetItem *item) const;

    bool backupRunning() const { return m_backupRunning; }
    // Rows of a local search, handed on by that search's receiver: shown only while it is the page's
    // latest search, else dropped.
    void takeLocalRows(quint64 search, QEvent *rows);

signals:
    // A backup ended (its notice is shown): true when the file was written.
    void backupFinished(bool ok);

protected:
    // The rows of a search: the SQL worker thread posts the local ones (postLogRecords).
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void searchBtnOnClicked();
    void backupBtnOnClicked();
    void logTypeCurrentIndexChangedRes(int index);
    void subTypeCurrentIndexChangedRes(int index);
    void nextPage();
    void prevPage();
    void firstPage();
    void lastPage();
    void InitRemoteLogDevList();
    void stopWaitForDialg();
    void SearchFilter();
    void curDevChange();

private:
    void buildForm();
    void setUpTable();
    void fitColumns();
    void setUpTree();
    void fillUserCombo();
    bool searchLocalLogs();
    bool searchRemoteLogs();
    void fillTypeCombos(bool remote);
    void updatePaging();
    void onTabBarClicked(int index);
    void showPage(int page);
    void closeWaitDialog();
    bool remoteTabCurrent() const;
    // Shows the rows the model holds from their first page, with their count and the pager.
    void showResult();

    void startBackup(const QString &path);
    void backupEnded(bool ok, const QString &path);

    void notice(Text::Id textId);

    // The form (tests find these by object name).
    KXXPComboBox *m_pComUser = nullptr;
    KXXPComboBox *m_pComMainType = nullptr;
    KXXPComboBox *m_pComSubType = nullptr;
    QLabel *m_pLabUser = nullptr;
    QLabel *m_pLabMainType = nullptr;
    QLabel *m_pLabSubType = nullptr;
    QLabel *m_pLabStart = nullptr;
    QLabel *m_pLabEnd = nullptr;
    KxDateTimeEdit *m_pDateStart = nullptr;
    KxDateTimeEdit *m_pDateEnd = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnBackup = nullptr;
    QPushButton *m_pBtnImport = nullptr;
    QTabWidget *m_pTabWidget = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    KxTreeView *m_pTreeGrp = nullptr;
    QListWidget *m_pListDev = nullptr;
    QTableView *m_pTableLog = nullptr;
    QLabel *m_pLabItems = nullptr;
    SSToolButton *m_pBtnFrist = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPages = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    // Shown while a backup is written: the rows written of the rows backed up.
    QProgressBar *m_pBackupProgress = nullptr;
    KXLog &m_log;
    Model_MsgHelper &m_notices;
    KXLocalLogsModel *m_model = nullptr;
    KXRemoteLogObj *m_remoteLogObj = nullptr;
    QPointer<kxTreeModel> m_treeModel;
    QPointer<kxAccountTableModel> m_accounts;
    kxTreeModelProxy *m_treeProxy = nullptr;
    QAction *m_filterAction = nullptr;
    QPointer<WaitingDialog> m_waitDialog;
    QTimer *m_waitTimer = nullptr;
    // Device ids, looked up again when used: a deleted device is never reached.
    QHash<QListWidgetItem *, qint64> m_remoteDevices;
    qint64 m_selectedRemoteDeviceId = 0;
    int m_currentPage = 1;
    int m_pageCount = 0;
    // Number of the latest search: the rows of an earlier one never take its place.
    quint64 m_searchSerial = 0;
    // The running backup's count of rows written, shared with its thread.
    std::shared_ptr<std::atomic<int>> m_backupWritten;
    QTimer *m_backupTimer = nullptr;
    bool m_backupRunning = false;
};
