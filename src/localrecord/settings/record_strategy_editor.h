#pragma once

#include "app/text_ids.h"
#include "localrecord/recording/local_recording.h"

#include <QPointer>
#include <QWidget>

class KXLocalRecordStrategy;
class KXXPComboBox;
class KxTreeView;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;
class WaitingDialog;
class kxScheduleFrame;
class kxTreeModelProxy;

// The record strategies tab: the strategy list (at most 10), the weekly plan of the strategy shown with
// its stream and file switch time, and the device tree whose ticked channels record by it.
class AppContext;
class Model_MsgHelper;
class kxTreeModel;

class localrecordscheduleWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxStrategies = 10;

    // Ticks the channels of the context's tree, tells its notices and shows the recording's channels.
    localrecordscheduleWidget(const AppContext &context, const LocalRecording &recording,
                              QWidget *parent = nullptr);

    QListWidget *strategyList() const { return m_list; }
    KxTreeView *treeView() const { return m_tree; }
    kxScheduleFrame *scheduleFrame() const { return m_schedule; }
    QSpinBox *switchTime() const { return m_switchTime; }
    KXXPComboBox *streamCombo() const { return m_stream; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *clearButton() const { return m_clear; }
    QLineEdit *filterEdit() const { return m_filter; }
    QTableView *channelTable() const { return m_table; }
    KXLocalRecordStrategy *currentStrategy() const { return m_current; }
    // The plan bytes the grid shows now (unsaved edits included).
    QByteArray gridPlan() const;

    // Answers the delete question in tests (0 yes, -1 cancel); empty: the dialog.
    static std::function<int()> &confirmHook();

private slots:
    void clickTreeItemRes(QModelIndex index);
    void itemClickRes(QListWidgetItem *pItem);
    void addStrategy();
    void delStraTegy();
    void SaveConcreteStrategy();
    void RecordNormal();
    void RecordAlarm();
    void ClearSchedule();
    void StopWaiting(int type, bool ok);
    void SearchFilter();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void editorNotice(Text::Id textId);

    Model_MsgHelper &m_notices;
    LocalRecording m_recording;
    QPointer<kxTreeModel> m_treeModel;
    QVBoxLayout *buildStrategyColumn();
    void showStrategy(int row);
    // The info table's column widths, from the table's own width.
    void sizeColumns();

    QLineEdit *m_filter;
    KxTreeView *m_tree;
    QListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_delete;
    QSpinBox *m_switchTime;
    KXXPComboBox *m_stream;
    QRadioButton *m_normal;
    QRadioButton *m_alarm;
    kxScheduleFrame *m_schedule;
    QPushButton *m_clear;
    QPushButton *m_save;
    QTableView *m_table;
    kxTreeModelProxy *m_proxy = nullptr;
    KXLocalRecordStrategy *m_current = nullptr;
    qint64 m_shownId = -1;
    QPointer<WaitingDialog> m_waiting;
};
