// The dialog body that places device channels into groups: on the left every added device with one
// check box per channel number, on the right the group tree with the channels already placed. Checked
// channels that the chosen group does not hold yet become new group channels (the administrators get
// their rights); only the ones the database stored join the tree, and a failure is reported. Groups
// and channels can also be moved in the right tree by dragging; each move is stored at once.
#pragma once

#include "app/app_context.h"
#include "tree/kx_dev_tree_view.h"
#include "widgets/widget_dialog_base.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>

class QPushButton;
class QTreeView;
class kxChannelData;
class kxTreeModelProxy;
struct KXGroupChannelRecord;

// The destination tree: the group tree with its channels, which takes the import.
class kxaddChannelTreeView : public kxDevTreeView {
    Q_OBJECT
public:
    explicit kxaddChannelTreeView(QWidget *parent = nullptr);
    // The group the import goes to (the current row when it is a group), or null.
    kxItemData *importTarget() const;

signals:
    void StartWaitForDialg();
};

class widget_channel_add : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit widget_channel_add(const AppContext &context, QWidget *parent = nullptr);
    ~widget_channel_add() override;

    // The check box of a source row (a device row checks all its channels).
    int checkState(const kxItemData *item) const;
    void setChecked(kxItemData *item, int state);

    kxTreeModelProxy *sourceProxy() const { return m_sourceProxy; }
    kxTreeModelProxy *destProxy() const { return m_destProxy; }

public slots:
    // Stores the checked channels under the destination's current group; false when nothing was sent.
    bool addChildChannels();

signals:
    void StopWaitForDialgRequest();
    void StartWaitForDialgRequest(int x, int y);
    void channelsImported(int stored, int refused);

protected:
    // The insert's result, which the SQL worker posts (event 1032).
    void customEvent(QEvent *event) override;

private:
    AppContext m_context;
    QTreeView *SourceTree;
    QPushButton *ImportChannels;
    kxaddChannelTreeView *DestTree;
    kxTreeModelProxy *m_destProxy;
    kxTreeModelProxy *m_sourceProxy;
    QHash<const kxItemData *, int> m_checks;
    std::shared_ptr<QList<KXGroupChannelRecord>> m_sent;
    QString m_targetName;
};
