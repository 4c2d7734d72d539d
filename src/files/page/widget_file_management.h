// The file management page: the shared group and channel tree with a filter box on the left, a
// narrow button that hides or shows it, a picture tab and a recordings tab of file search, and
// delete and save-as buttons acting on the selection of the current tab. The page's worker owner
// copies, deletes and searches on its own thread.
#pragma once

#include "files/media_file_search.h"

#include <QFrame>
#include <QPointer>

class FileManagementWork;
class KxTreeView;
class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class Widget_FileSearch;
class Widget_FileSearch_Picture;
class Widget_FileSearch_Video;
class AppContext;
class kxTreeModel;
class kxTreeModelProxy;

class Widget_FileManagement : public QFrame {
    Q_OBJECT
public:
    // Shows the context's device tree and hands the context on to its search tabs.
    explicit Widget_FileManagement(const AppContext &context, QWidget *parent = nullptr);
    ~Widget_FileManagement() override;

    Widget_FileSearch_Picture *picturePanel() const { return m_picture; }
    Widget_FileSearch_Video *videoPanel() const { return m_video; }
    Widget_FileSearch *currentPanel() const;
    KxTreeView *treeView() const { return m_tree; }
    FileManagementWork *work() const { return m_work; }
    QTabWidget *tabWidget() const { return m_tabs; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *saveAsButton() const { return m_saveAs; }
    QPushButton *showButton() const { return m_show; }
    QWidget *treeColumn() const { return m_treeColumn; }
    QLineEdit *filterEdit() const { return m_filter; }
    QAction *filterAction() const { return m_filterAction; }

public slots:
    void savaAs();
    void deleteFiles();
    void showOrHideWidget();
    void doSearchFiles(KXFileSearch search);
    void searchFinishedRespone(const QStringList &found);
    void removeFileFinishedRespone(const QStringList &removed);
    void searchDelItemRespone(bool deletedChannels);
    void SearchFilter();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void connectPanel(Widget_FileSearch *panel);
    QPoint tabsCentre() const;

    QPointer<kxTreeModel> m_treeModel;
    FileManagementWork *m_work;
    Widget_FileSearch_Picture *m_picture = nullptr;
    Widget_FileSearch_Video *m_video = nullptr;
    KxTreeView *m_tree = nullptr;
    kxTreeModelProxy *m_proxy = nullptr;
    QAction *m_filterAction = nullptr;
    QLineEdit *m_filter = nullptr;
    QWidget *m_treeColumn = nullptr;
    QPushButton *m_show = nullptr;
    QTabWidget *m_tabs = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_saveAs = nullptr;
};
