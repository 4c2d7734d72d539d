#include "files/page/widget_file_search.h"

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "files/media_file_names.h"
#include "files/media_file_search.h"
#include "files/page/kx_picture_view.h"
#include "files/page/widget_file_search_paging.h"
#include "files/page/widget_menu_open_picture.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/kx_channel_right.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *formLabel(QWidget *parent, const char *name, const QString &text, int width = 75)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumSize(width, 23);
    return label;
}

KxDateTimeEdit *timeEdit(QWidget *parent, const char *name, const QTime &time)
{
    auto *edit = new KxDateTimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(150, 23);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setDateTime(QDateTime(QDate::currentDate(), time));
    return edit;
}

QColor panelColour(const Model_AppConfig &config)
{
    if (config.editionFlag(EditionFlag::WhiteText))
        return QColor(129, 130, 132);
    if (config.editionFlag(EditionFlag::LightTheme))
        return QColor(185, 185, 185);
    return QColor();
}

}  // namespace

Widget_FileSearch::Widget_FileSearch(const AppContext &context, int mediaType, QWidget *parent)
    : QWidget(parent), m_notices(context.notices()), m_treeModel(context.tree()), m_mediaType(mediaType)
{
    setObjectName(QStringLiteral("Widget_FileSearch"));
    setAttribute(Qt::WA_StyledBackground);
    resize(773, 493);
    // The editions with a ground of their own; the others take the skin's.
    const QColor ground = panelColour(context.config());
    KXStyleSheet::showEditionGround(this, ground);

    m_searchIn = new KXXPComboBox(this);
    m_searchIn->setObjectName(QStringLiteral("m_pComSearch"));
    m_searchIn->setMinimumSize(150, 23);
    m_searchIn->addItem(textById(Text::ListedChannels), 0);
    m_searchIn->addItem(textById(Text::DeletedChannels), 1);
    m_searchType = new KXXPComboBox(this);
    m_searchType->setObjectName(QStringLiteral("m_pComSearchType"));
    m_searchType->setMinimumSize(150, 23);
    m_start = timeEdit(this, "m_pDateTimeEditStart", QTime(0, 0, 0));
    m_end = timeEdit(this, "m_pDateTimeEditEnd", QTime(23, 59, 59));
    m_search = new QPushButton(textById(Text::Search), this);
    m_search->setObjectName(QStringLiteral("tablebtn"));
    m_search->setMinimumSize(125, 23);

    auto *criteria = new QGridLayout;
    criteria->setHorizontalSpacing(10);
    criteria->addWidget(formLabel(this, "m_pLabSearchIn", textById(Text::SearchIn)), 0, 0);
    criteria->addWidget(m_searchIn, 0, 1);
    criteria->addWidget(formLabel(this, "m_pLabStartTime", textById(Text::StartTime)), 0, 2);
    criteria->addWidget(m_start, 0, 3);
    criteria->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 4, 2, 1);
    criteria->addWidget(m_search, 0, 5, 2, 1);
    criteria->addWidget(formLabel(this, "m_pLabSearchIn_2", textById(Text::FileType)), 1, 0);
    criteria->addWidget(m_searchType, 1, 1);
    criteria->addWidget(formLabel(this, "m_pLabEndTime", textById(Text::EndTime)), 1, 2);
    criteria->addWidget(m_end, 1, 3);

    m_tab = formLabel(this, "m_pLabTab", QString(), 125);
    m_device = formLabel(this, "m_pLabDevice", textById(Text::NoDeviceChosen), 125);
    m_channel = formLabel(this, "m_pLabChannel", textById(Text::ChannelName), 125);
    auto *names = new QHBoxLayout;
    names->addWidget(m_tab);
    names->addWidget(m_device);
    names->addWidget(m_channel);
    names->addStretch(1);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(criteria);
    left->addLayout(names);
    top->addLayout(left);
    top->addStretch(1);

    m_view = new KXPictureView(this);
    m_view->setObjectName(QStringLiteral("m_pPictureView"));
    m_view->setMinimumSize(500, 300);
    m_paging = new Widget_FileSearch_Paging(this);
    m_paging->setObjectName(QStringLiteral("m_pPaging"));
    auto *pagingRow = new QHBoxLayout;
    pagingRow->addStretch(1);
    pagingRow->addWidget(m_paging);
    pagingRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addLayout(pagingRow);

    connect(m_paging, &Widget_FileSearch_Paging::openPage, m_view, &KXPictureView::setCurPage);
    connect(m_view, &KXPictureView::pageCountChanged, m_paging, &Widget_FileSearch_Paging::setPages);
    // A new count leaves the grid on its page where it still exists: the navigator shows that page.
    connect(m_view, &KXPictureView::pageCountChanged, m_paging,
            [this] { m_paging->showPage(m_view->currentPage() + 1); });
    connect(m_searchIn, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_FileSearch::searchInCurIndexChanged);
    connect(m_search, &QPushButton::clicked, this, &Widget_FileSearch::doBtnSearchClicked);
    connect(m_view, &KXPictureView::mouseDoubleClicked, this, [this](const QString &file) {
        // The grid may still show what was listed before the user changed.
        if (mayUseFile(file))
            openFile(file);
        else
            refuseFiles();
    });
    connect(m_view, &KXPictureView::ActionDelFileTrigger, this, &Widget_FileSearch::deleteSelectFiles);
    connect(m_view, &KXPictureView::ActionCopyFileTrigger, this, &Widget_FileSearch::copySelectFiles);
}

void Widget_FileSearch::fillSearchTypes(const QList<QPair<Text::Id, int>> &textAndValue)
{
    for (const auto &entry : textAndValue)
        m_searchType->addItem(textById(entry.first), entry.second);
    m_searchType->setCurrentIndex(0);
}

void Widget_FileSearch::setTabLabel(const QString &text)
{
    m_tab->setText(text);
}

void Widget_FileSearch::doTreeItemClicked(const QModelIndex &index)
{
    kxTreeModel *tree = m_treeModel;
    kxItemData *item = index.isValid() && tree ? tree->itemFromIndex(index) : nullptr;
    if (!item)
        return;
    m_groupId = -1;
    m_channelId = -1;
    m_groupItem = nullptr;
    m_channelItem = nullptr;
    const int type = item->itemType();
    if (type == kxItemData::Group || type == kxItemData::TopGroup) {
        m_groupItem = qobject_cast<kxGroupData *>(item);
        m_groupId = qint64(item->m_nId);
        m_channel->setText(textById(Text::None));
        m_device->setText(item->name());
    } else if (type == kxItemData::Channel) {
        auto *channel = qobject_cast<kxChannelData *>(item);
        m_channelItem = channel;
        m_channelId = qint64(item->m_nId);
        m_groupId = channel ? qint64(channel->m_nGroupId) : -1;
        m_groupItem = channel ? tree->groupById(channel->m_nGroupId) : nullptr;
        m_channel->setText(item->name());
        m_device->setText(channel ? channel->deviceName() : QString());
    } else {
        m_device->setText(textById(Text::NoDeviceChosen));
        m_channel->setText(textById(Text::NoChannelChosen));
    }
}

void Widget_FileSearch::searchInCurIndexChanged(int index)
{
    m_deletedChannels = m_searchIn->itemData(index).toInt() != 0;
    emit searchDelItemRequest(m_deletedChannels);
}

void Widget_FileSearch::doBtnSearchClicked()
{
    const QDateTime end = m_end->dateTime();
    const QDateTime begin = m_start->dateTime();
    if (end < begin) {
        warn(Text::TheEndTimeIsEarlierThan);
        return;
    }
    KXFileSearch request;
    request.mediaType = m_mediaType;
    request.searchMode = m_searchIn->currentData().toInt();
    request.fileKind = m_searchType->currentData().toInt();
    request.setTimes(begin, end);
    if (request.searchMode == 0) {
        kxTreeModel *tree = m_treeModel;
        const bool groupValid = m_groupItem && m_groupId != -1 && tree && tree->groupById(quint64(m_groupId));
        const bool channelValid =
            m_channelItem && m_channelId != -1 && tree && tree->channelById(quint64(m_channelId));
        if (!(m_channelItem ? channelValid : groupValid)) {
            warn(Text::SelectADeviceFirst);
            return;
        }
        if (m_channelItem) {
            request.addChannel(quint64(m_channelId));
        } else {
            for (kxChannelData *channel : tree->channelsUnder(m_groupItem)) {
                if (!request.addChannel(channel->m_nId))
                    break;
            }
        }
    }
    m_view->clearPictures();
    m_paging->resetPages();
    emit searchFileRequest(request);
}

void Widget_FileSearch::updatePicureView(const QStringList &found)
{
    // Only the files of channels the user holds the right on are listed.
    const QStringList files = usableFiles(found);
    if (files.isEmpty()) {
        if (found.isEmpty())
            warn(Text::NoFilesWereFound);
        return;
    }
    m_view->setMediaType(m_mediaType != 0 ? 1 : 0);
    m_view->setPictures(files);
}

bool Widget_FileSearch::hasSelection() const
{
    return !m_view->selection().isEmpty();
}

void Widget_FileSearch::collectSelection()
{
    m_fileList = m_view->selectedFiles();
}

void Widget_FileSearch::removeListedFiles(const QStringList &removed)
{
    m_view->removePictures(removed);
}

void Widget_FileSearch::collectSaveAs()
{
    m_fileList.clear();
    const QStringList selected = m_view->selectedFiles();
    if (selected.isEmpty())
        return;
    KXFileDialog dialog;
    const QString first = selected.first();
    dialog.directory = first.left(first.lastIndexOf('/'));
    if (m_mediaType != 0)
        dialog.nameFilters = QStringList{useLfRecordFiles() ? QStringLiteral("*.lf") : QStringLiteral("*.rf"),
                                         QStringLiteral("*.mp4"), QStringLiteral("*.avi")};
    else
        dialog.nameFilters = QStringList{QStringLiteral("*.png"), QStringLiteral("*.bmp"),
                                         QStringLiteral("*.jpg"), QStringLiteral("*.tiff")};
    if (selected.size() == 1) {
        dialog.acceptMode = QFileDialog::AcceptSave;
    } else {
        dialog.fileMode = QFileDialog::Directory;
    }
    dialog.exec();
    const QString chosen = dialog.selectedFile;
    if (chosen.isEmpty())
        return;
    if (selected.size() == 1) {
        const bool fits = m_mediaType != 0 ? isVideoFile(chosen) : isPictureFile(chosen);
        if (!fits) {
            warn(Text::TheFileNameMustEndIn);
            return;
        }
        m_fileList = QStringList{first, chosen};
        return;
    }
    m_fileList = selected;
    m_fileList << chosen;
}

bool Widget_FileSearch::mayUseFile(const QString &path) const
{
    RightsChannel channel;
    channel.id = qint64(channelIdOfMediaFile(path));
    if (kxTreeModel *tree = m_treeModel) {
        kxChannelData *known = tree->channelById(quint64(channel.id));
        if (!known)
            return userrights::holdsOnFilesLeftBy();
        channel = rightsChannelOf(known);
    }
    const auto right =
        m_mediaType != 0 ? userrights::ChannelRight::LocalPlayback : userrights::ChannelRight::Capture;
    return userrights::holdsOn(right, channel);
}

QStringList Widget_FileSearch::usableFiles(const QStringList &files) const
{
    QStringList usable;
    for (const QString &file : files) {
        if (mayUseFile(file))
            usable << file;
    }
    if (usable.size() != files.size())
        refuseFiles();
    return usable;
}

void Widget_FileSearch::refuseFiles() const
{
    m_notices.showNoticeOf(Text::YouDoNotHavePermissionFor);
}

void Widget_FileSearch::warn(Text::Id textId)
{
    m_notices.showNotice(textById(textId), NoticeKind::Warning);
}

// ---- the two tabs ----------------------------------------------------------------------------------

Widget_FileSearch_Picture::Widget_FileSearch_Picture(const AppContext &context, QWidget *parent)
    : Widget_FileSearch(context, 0, parent)
{
    setTabLabel(textById(Text::PictureSearch));
    fillSearchTypes({{Text::All, 0}, {Text::Manual, 1}, {Text::UrgentAlarms, 3}});
}

void Widget_FileSearch_Picture::openFile(const QString &path)
{
    // Saved pictures lie in <root>/<kind folder>/<day>/<file>: an alarm's snapshot is titled as one.
    const QString kindFolder = QFileInfo(QFileInfo(path).absolutePath()).dir().dirName();
    const bool alarm = kindFolder == kindFolderName(0, 3);
    auto *viewer = new Widget_Menu_OpenPicture;
    Dialog_Base frame(viewer, textById(alarm ? Text::AlarmSnapshot : Text::Snapshot), nullptr, true, 0);
    viewer->addPictures(path);
    frame.exec();
}

Widget_FileSearch_Video::Widget_FileSearch_Video(const AppContext &context, QWidget *parent)
    : Widget_FileSearch(context, 1, parent)
{
    setTabLabel(textById(Text::RecordingSearch));
    fillSearchTypes({{Text::All, 0}, {Text::Manual, 1}, {Text::Download, 3 - 1}, {Text::UrgentAlarms, 3}});
}

void Widget_FileSearch_Video::openFile(const QString &path)
{
    openLocalVideoPlayer(path);
}
