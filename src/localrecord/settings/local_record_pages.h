#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "localrecord/recording/local_recording.h"
#include "shell/shell_page.h"
#include "widgets/widget_dialog_base.h"

#include <QPoint>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class KXEquipmentHeadView;
class KXXPComboBox;
class QPushButton;
class QTabWidget;
class QTableView;
class SSPushButton;
class localrecordscheduleWidget;

// The record-disk table's delegate: check boxes in column 0, an edit button in column 3 (the folder
// dialog), a double click on the path (column 2) asks for another folder too.
class kxlocaldiskdelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit kxlocaldiskdelegate(QObject *parent = nullptr);
    ~kxlocaldiskdelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    static QRect buttonRect(const QRect &cell);

signals:
    void ChangePath(int Row);
    void ModifyPath(int Row);

private:
    SSPushButton *m_editButton;
    int m_buttonState = -1;
    QPoint m_lastPos;
};

// What the retention choice and the record-disk table of both bodies share.
class LocalDiskTableBody {
public:
    // The retention choices (text id, stored value).
    static QList<QPair<Text::Id, int>> retentionChoices();
    // The choices, the stored one current.
    static void fillRetention(KXXPComboBox *combo, const Model_AppConfig &config);
    static void setUpTable(QTableView *table, KXEquipmentHeadView *&header);
    // The disk table with its header's check box and its delegate; the delegate.
    static kxlocaldiskdelegate *showDisks(QTableView *table, KXEquipmentHeadView *&header,
                                          kxLocalRecDiskModel *disks);
    static void sizeColumns(QTableView *table);
    // Asks for another folder of the row on the same file system (text 1123 otherwise).
    static void modifyVideoPath(QWidget *parent, int row, kxLocalRecDiskModel *disks,
                                Model_MsgHelper &notices);
    // Stores the retention choice and saves the disk table; true when the disks were saved.
    static bool saveDisks(KXXPComboBox *combo, Model_AppConfig &config, kxLocalRecDiskModel *disks);
};

// Recording control: retention, record disks, the recording channels, start and stop.
class kxLocalRecManger : public QWidget {
    Q_OBJECT
public:
    // Shows the recording's disk and channel tables and tells the context's notices.
    kxLocalRecManger(const AppContext &context, const LocalRecording &recording, QWidget *parent = nullptr);

    KXXPComboBox *retentionCombo() const { return m_pComOverWrite; }
    QPushButton *saveButton() const { return m_btnSaveDiskInfo; }
    QPushButton *startButton() const { return m_pStartRecord; }
    QPushButton *stopButton() const { return m_pStopRecord; }
    QTableView *diskTable() const { return m_pTableDisk; }
    QTableView *channelTable() const { return m_pTableRecord; }

public slots:
    void ModifyVideoPath(int Row);
    void SaveDiskChange();
    void OnStartCheckedRecord();
    void OnStopCheckedRecord();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppContext m_context;
    LocalRecording m_recording;
    KXXPComboBox *m_pComOverWrite;
    QPushButton *m_btnSaveDiskInfo;
    QTableView *m_pTableDisk;
    QTableView *m_pTableRecord;
    QPushButton *m_pStartRecord;
    QPushButton *m_pStopRecord;
    KXEquipmentHeadView *m_diskHeader = nullptr;
    KXEquipmentHeadView *m_channelHeader = nullptr;
};

// The record-disk dialog's body, shown before the page while no record disk is current.
class kxLocalSetRecPath : public Widget_DialogBase {
    Q_OBJECT
public:
    // Shows the recording's disk table and tells the context's notices.
    kxLocalSetRecPath(const AppContext &context, const LocalRecording &recording, QWidget *parent = nullptr);

    KXXPComboBox *retentionCombo() const { return m_pComOverWrite; }
    QPushButton *saveButton() const { return m_btnSaveDiskInfo; }
    QTableView *diskTable() const { return m_pTableDisk; }

public slots:
    void ModifyVideoPath(int Row);
    void SaveDiskChange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppContext m_context;
    LocalRecording m_recording;
    KXXPComboBox *m_pComOverWrite;
    QPushButton *m_btnSaveDiskInfo;
    QTableView *m_pTableDisk;
    KXEquipmentHeadView *m_diskHeader = nullptr;
};

// The local recording page: recording control and record strategies in two tabs; the window's
// local-record hotkey reaches it as a shell page.
class kxLocalRecordSchedule : public QWidget, public ShellPage {
    Q_OBJECT
public:
    // Hands the context and the recording on to its two tabs.
    kxLocalRecordSchedule(const AppContext &context, const LocalRecording &recording,
                          QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    kxLocalRecManger *control() const { return m_control; }
    localrecordscheduleWidget *strategies() const { return m_strategies; }

public slots:
    // The main window's local-record hotkey: every channel checked, then start or stop in turn.
    void toggleRecordAll() override;

private:
    AppContext m_context;
    LocalRecording m_recording;
    QTabWidget *m_tabs;
    kxLocalRecManger *m_control;
    localrecordscheduleWidget *m_strategies;
    bool m_recordToggle = false;
};

// Page 10 over the process's recording: the record-disk dialog first while no disk is current (null when
// it is closed unsaved).
QWidget *createLocalRecordPage(const AppContext &context, QWidget *parent);
