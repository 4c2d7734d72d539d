// The view editor: the name, dwell time and split-screen layout of one saved view and the channel and
// stream of each pane, chosen by dragging groups and channels from its tree onto its grid. It edits
// the KXView it is given and hands it back as the result object of its Dialog_Base frame (result 1;
// cancel -1). In group mode (hideTaskTime) it has no time field and, before it closes, reports the
// view as a kxTreeItem through sigInform: type 1 for a new view (empty name), 3 for an existing one.
// GUI thread only.
#pragma once

#include "app/app_context.h"
#include "widgets/widget_dialog_base.h"

#include <QPointer>
#include <QStringList>

class CruiseTaskTree;
class KXVideoScreenLayoutMenu;
class KXView;
class KXViewScreen;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SSToolButton;
class kxTreeItem;
class kxTreeModelProxy;

class AddCruiseTaskDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    // The channel tree and the notices come from the context.
    AddCruiseTaskDialog(const AppContext &context, KXView *view, QWidget *parent = nullptr);

    // Names a task may not take (task mode).
    void setNames(const QStringList &names) { m_usedNames = names; }
    // Group mode: no dwell time; the save is reported through sigInform.
    void hideTaskTime();
    // Whether the fields or the panes differ from the view.
    bool isModified() const;
    // The smallest predefined layout (in table order) that holds chCount panes.
    void fitLayoutToChannels(int chCount);
    // Called from a sigInform receiver that could not store the view: the dialog stays open.
    void keepOpen() { m_keepOpen = true; }

    int screenIndex() const { return m_screenIndex; }
    bool taskMode() const { return m_taskMode; }
    KXViewScreen *viewScreen() const { return m_pViewScreen; }
    CruiseTaskTree *tree() const { return m_pTreeView; }
    QLineEdit *nameEdit() const { return m_pEditName; }
    QLineEdit *timeEdit() const { return m_pEditTime; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }
    SSToolButton *layoutButton() const { return m_pBtnLayout; }
    KXVideoScreenLayoutMenu *layoutMenu() const { return m_layoutMenu; }

signals:
    void sigInform(kxTreeItem *us, int type);

public slots:
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void OnSaveBtnClick();
    void OnCancelBtnClick();
    void Init();
    void InitParam();
    void mainStreamAll();
    void subStreamAll();

private:
    void buildForm();
    bool passesNameChecks(const QString &name);
    void setStreamOfCurrentGroup(int stream);

    AppContext m_context;
    CruiseTaskTree *m_pTreeView = nullptr;
    QFrame *m_pFramCtr = nullptr;
    QLabel *m_pLanName = nullptr;
    QLineEdit *m_pEditName = nullptr;
    QLabel *m_pLabTime = nullptr;
    QLineEdit *m_pEditTime = nullptr;
    SSToolButton *m_pBtnLayout = nullptr;
    KXViewScreen *m_pViewScreen = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnSave = nullptr;

    KXVideoScreenLayoutMenu *m_layoutMenu = nullptr;
    KXView *m_view = nullptr;
    // Carries the saved view to the sigInform receiver, which may take it over (reparent it).
    QPointer<kxTreeItem> m_groupItem;
    QStringList m_usedNames;
    int m_screenIndex = 1;
    kxTreeModelProxy *m_proxy = nullptr;
    bool m_taskMode = true;
    int m_groupNotice = 0;
    bool m_keepOpen = false;
};
