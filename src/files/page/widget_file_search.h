// One tab of the file management page: which channels, what kind of file and which time range to
// search, the search button, the chosen device and channel, and below them the thumbnail grid with
// its page navigator. The picture tab opens a file in the picture viewer, the recordings tab in the
// record-file player.
#pragma once

#include "app/text_ids.h"
#include "files/media_file_search.h"
#include "tree/kx_item_data.h"

#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppContext;
class KXPictureView;
class Model_MsgHelper;
class kxTreeModel;
class KXXPComboBox;
class KxDateTimeEdit;
class QLabel;
class QPushButton;
class Widget_FileSearch_Paging;

class Widget_FileSearch : public QWidget {
    Q_OBJECT
public:
    // Finds the channels in the context's tree and reads the edition's look from its configuration.
    Widget_FileSearch(const AppContext &context, int mediaType, QWidget *parent = nullptr);

    bool hasSelection() const;
    // The grid's selection becomes the file list (for a removal).
    void collectSelection();
    // Asks where to save the selection; the file list becomes [file, target] or [files..., folder],
    // or stays empty.
    void collectSaveAs();
    QStringList fileList() const { return m_fileList; }
    // Drops the removed files from the grid.
    void removeListedFiles(const QStringList &removed);
    bool deletedChannelsMode() const { return m_deletedChannels; }
    int mediaType() const { return m_mediaType; }
    kxGroupData *groupItem() const { return m_groupItem; }
    kxChannelData *channelItem() const { return m_channelItem; }

    // Whether the logged-in user may see, play, copy and delete a saved file of this tab: a
    // recording needs the local playback right on the channel its name starts with, a snapshot the
    // snapshot right. A file of a channel no longer configured has no rights row: only a user who
    // holds every right (the administrator) reaches it.
    bool mayUseFile(const QString &path) const;
    // The files of the list the user may use; when some are not, the person is told (once).
    QStringList usableFiles(const QStringList &files) const;
    // Tells the person that the rights of a file's channel refuse what was asked.
    void refuseFiles() const;

    KXPictureView *pictureView() const { return m_view; }
    Widget_FileSearch_Paging *paging() const { return m_paging; }
    QPushButton *searchButton() const { return m_search; }
    KXXPComboBox *searchInBox() const { return m_searchIn; }
    KXXPComboBox *searchTypeBox() const { return m_searchType; }
    KxDateTimeEdit *startEdit() const { return m_start; }
    KxDateTimeEdit *endEdit() const { return m_end; }
    QLabel *deviceLabel() const { return m_device; }
    QLabel *channelLabel() const { return m_channel; }

signals:
    void copySelectFiles();
    void deleteSelectFiles();
    void searchDelItemRequest(bool deletedChannels);
    void searchFileRequest(const KXFileSearch &search);

public slots:
    void doBtnSearchClicked();
    // An index of the shared tree model (not of a proxy).
    void doTreeItemClicked(const QModelIndex &index);
    void updatePicureView(const QStringList &files);
    void searchInCurIndexChanged(int index);

protected:
    virtual void openFile(const QString &path) = 0;
    void fillSearchTypes(const QList<QPair<Text::Id, int>> &textAndValue);
    void setTabLabel(const QString &text);

private:
    void warn(Text::Id textId);

    Model_MsgHelper &m_notices;
    QPointer<kxTreeModel> m_treeModel;
    bool m_deletedChannels = false;
    qint64 m_groupId = -1;
    qint64 m_channelId = -1;
    const int m_mediaType;
    QPointer<kxGroupData> m_groupItem;
    QPointer<kxChannelData> m_channelItem;
    QStringList m_fileList;

    KXXPComboBox *m_searchIn;
    KXXPComboBox *m_searchType;
    KxDateTimeEdit *m_start;
    KxDateTimeEdit *m_end;
    QPushButton *m_search;
    QLabel *m_tab;
    QLabel *m_device;
    QLabel *m_channel;
    KXPictureView *m_view;
    Widget_FileSearch_Paging *m_paging;
};

class Widget_FileSearch_Picture : public Widget_FileSearch {
    Q_OBJECT
public:
    explicit Widget_FileSearch_Picture(const AppContext &context, QWidget *parent = nullptr);

protected:
    void openFile(const QString &path) override;
};

class Widget_FileSearch_Video : public Widget_FileSearch {
    Q_OBJECT
public:
    explicit Widget_FileSearch_Video(const AppContext &context, QWidget *parent = nullptr);

protected:
    void openFile(const QString &path) override;
};
