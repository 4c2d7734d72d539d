#include "files/page/widget_file_management.h"

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "files/page/file_management_work.h"
#include "files/page/kx_picture_view.h"
#include "files/page/widget_file_search.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_item_delegate.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/ss_tool_button.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString showButtonSheet(const Model_AppConfig &config)
{
    if (config.editionFlag(EditionFlag::GreenSchemeA) || config.editionFlag(EditionFlag::GreenSchemeB))
        return QStringLiteral("background-color: rgb(161, 196, 174); border:0px;");
    if (config.editionFlag(EditionFlag::WhiteText))
        return QStringLiteral("background-color: rgb(65, 67, 69); border:0px;");
    if (config.editionFlag(EditionFlag::LightTheme))
        return QStringLiteral("background-color: rgb(135,135,135); border:0px;");
    return QStringLiteral("background-color: rgb(166, 191, 205); border:0px;");
}

SSToolButton *spriteButton(QWidget *parent, const char *name, Text::Id tipText, const char *sprite)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(32, 32);
    b->setIconSize(QSize(32, 32));
    b->setToolTip(textById(tipText));
    b->setSpriteStyle(pngResourcePath(QLatin1String(sprite)), 3, 48, 6, 0);
    return b;
}

}  // namespace

Widget_FileManagement::Widget_FileManagement(const AppContext &context, QWidget *parent)
    : QFrame(parent),
      m_treeModel(context.tree()),
      m_work(new FileManagementWork(context.config(), context.notices(), this))
{
    setObjectName(QStringLiteral("Widget_FileManagement"));
    resize(630, 496);
    const Model_AppConfig &config = context.config();
    // The editions with a ground of their own; the others take the skin's.
    QColor background;
    if (config.editionFlag(EditionFlag::WhiteText))
        background = QColor(119, 119, 119);
    else if (config.editionFlag(EditionFlag::LightTheme))
        background = QColor(185, 185, 185);
    KXStyleSheet::showEditionGround(this, background);

    auto *page = new QGridLayout(this);
    page->setObjectName(QStringLiteral("gridLayout_3"));
    page->setVerticalSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(0);

    auto *column = new QFrame(this);
    m_treeColumn = column;
    column->setObjectName(QStringLiteral("m_pGroupTreeWidget"));
    // Wide enough for a channel's full name ("IP CH1_" and its device's name) under its device.
    column->setFixedWidth(250);
    column->setFrameShape(QFrame::StyledPanel);
    column->setFrameShadow(QFrame::Raised);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(3);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    m_filter = new QLineEdit(column);
    m_filter->setObjectName(QStringLiteral("m_FilterEdit"));
    m_filter->setPlaceholderText(textById(Text::Search));
    m_filter->setClearButtonEnabled(true);
    m_filterAction = m_filter->addAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))),
                                         QLineEdit::TrailingPosition);
    m_filterAction->setObjectName(QStringLiteral("m_pSearchAction"));
    columnLayout->addWidget(m_filter);
    m_tree = new KxTreeView(column);
    m_tree->setObjectName(QStringLiteral("m_pFileTree"));
    m_tree->setAnimated(true);
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setHeaderHidden(true);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setIconSize(QSize(25, 25));
    auto *delegate = new KxItemDelegate;
    delegate->setParent(m_tree);
    m_tree->setItemDelegate(delegate);
    columnLayout->addWidget(m_tree, 1);
    if (kxTreeModel *tree = m_treeModel) {
        m_proxy = new kxTreeModelProxy(true, this);
        m_proxy->setMode(1);
        m_proxy->setSourceModel(tree);
        m_proxy->setDynamicSortFilter(true);
        m_tree->setTreeModel(tree);
        m_tree->setModel(m_proxy);
        m_tree->setProxyModel(m_proxy);
    }
    row->addWidget(column);

    m_show = new QPushButton(this);
    m_show->setObjectName(QStringLiteral("showorhide"));
    m_show->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    m_show->setMaximumWidth(10);
    m_show->setIconSize(QSize(8, 8));
    m_show->setStyleSheet(showButtonSheet(config));
    m_show->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/hide"))));
    row->addWidget(m_show);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    row->addWidget(m_tabs, 1);
    page->addLayout(row, 0, 0);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("frame"));
    bottom->setFrameShape(QFrame::StyledPanel);
    bottom->setFrameShadow(QFrame::Raised);
    auto *buttons = new QGridLayout(bottom);
    buttons->setHorizontalSpacing(20);
    buttons->setVerticalSpacing(5);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_delete = spriteButton(bottom, "m_pDeleteBtn", Text::Delete, "preview/Delete");
    m_saveAs = spriteButton(bottom, "m_pSaveAsBtn", Text::Save, "preview/SaveView");
    buttons->addItem(new QSpacerItem(247, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    buttons->addWidget(m_delete, 0, 1);
    buttons->addWidget(m_saveAs, 0, 2);
    buttons->addItem(new QSpacerItem(247, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    page->addWidget(bottom, 1, 0);

    m_picture = new Widget_FileSearch_Picture(context, this);
    m_video = new Widget_FileSearch_Video(context, this);
    m_tabs->addTab(m_picture, textById(Text::Pictures));
    m_tabs->addTab(m_video, textById(Text::Recordings));

    connect(m_show, &QPushButton::clicked, this, &Widget_FileManagement::showOrHideWidget);
    connect(m_delete, &QToolButton::clicked, this, &Widget_FileManagement::deleteFiles);
    connect(m_saveAs, &QToolButton::clicked, this, &Widget_FileManagement::savaAs);
    connectPanel(m_picture);
    connectPanel(m_video);
    connect(m_work, &FileManagementWork::searchFinishedRequest, this,
            &Widget_FileManagement::searchFinishedRespone);
    connect(m_work, &FileManagementWork::removeFileFinished, this,
            &Widget_FileManagement::removeFileFinishedRespone);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        const Widget_FileSearch *panel =
            index == 0 ? static_cast<Widget_FileSearch *>(m_picture) : (index == 1 ? m_video : nullptr);
        m_tree->setEnabled(!(panel && panel->deletedChannelsMode()));
    });
    connect(m_filterAction, &QAction::triggered, this, &Widget_FileManagement::SearchFilter);
}

Widget_FileManagement::~Widget_FileManagement() = default;

void Widget_FileManagement::connectPanel(Widget_FileSearch *panel)
{
    connect(m_tree, &QTreeView::clicked, panel, [this, panel](const QModelIndex &index) {
        panel->doTreeItemClicked(m_proxy ? m_proxy->mapToSource(index) : index);
    });
    connect(panel, &Widget_FileSearch::searchFileRequest, this, &Widget_FileManagement::doSearchFiles);
    connect(panel, &Widget_FileSearch::searchDelItemRequest, this,
            &Widget_FileManagement::searchDelItemRespone);
    connect(panel, &Widget_FileSearch::copySelectFiles, this, &Widget_FileManagement::savaAs);
    connect(panel, &Widget_FileSearch::deleteSelectFiles, this, &Widget_FileManagement::deleteFiles);
}

Widget_FileSearch *Widget_FileManagement::currentPanel() const
{
    switch (m_tabs->currentIndex()) {
        case 0:
            return m_picture;
        case 1:
            return m_video;
        default:
            return nullptr;
    }
}

QPoint Widget_FileManagement::tabsCentre() const
{
    return m_tabs->mapToGlobal(m_tabs->rect().center());
}

void Widget_FileManagement::SearchFilter()
{
    if (!m_proxy)
        return;
    m_proxy->searchAndExpand(m_tree, QRegExp(m_filter->text(), Qt::CaseInsensitive, QRegExp::FixedString));
}

void Widget_FileManagement::showOrHideWidget()
{
    if (m_treeColumn->isHidden()) {
        m_show->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/hide"))));
        m_treeColumn->show();
    } else {
        m_show->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/show"))));
        m_treeColumn->hide();
    }
}

void Widget_FileManagement::doSearchFiles(KXFileSearch search)
{
    m_work->setWaitCenter(tabsCentre());
    kxTreeModel *tree = m_treeModel;
    if (search.searchMode == 1 && tree) {
        // Every channel still in the tree: what is not among them belongs to a deleted channel.
        search.channelCount = 0;
        const QList<quint64> ids = tree->channelMap().keys();
        for (quint64 id : ids) {
            if (!search.addChannel(id))
                break;
        }
    }
    m_work->searchFiles(search);
}

void Widget_FileManagement::searchFinishedRespone(const QStringList &found)
{
    if (Widget_FileSearch *panel = currentPanel())
        panel->updatePicureView(found);
}

void Widget_FileManagement::deleteFiles()
{
    Widget_FileSearch *panel = currentPanel();
    if (!panel || !panel->hasSelection())
        return;
    panel->collectSelection();
    const QStringList files = panel->fileList();
    if (files.isEmpty())
        return;
    // Nothing is removed when the rights refuse one of the files (the user may have changed since
    // they were listed).
    if (panel->usableFiles(files).size() != files.size())
        return;
    m_work->setWaitCenter(tabsCentre());
    m_work->removeFiles(files, panel == m_video);
}

void Widget_FileManagement::removeFileFinishedRespone(const QStringList &removed)
{
    if (Widget_FileSearch *panel = currentPanel())
        panel->removeListedFiles(removed);
}

void Widget_FileManagement::savaAs()
{
    Widget_FileSearch *panel = currentPanel();
    if (!panel || !panel->hasSelection())
        return;
    // Asked before the save dialog: a refused copy asks nothing of the person.
    if (panel->usableFiles(panel->pictureView()->selectedFiles()).size() !=
        panel->pictureView()->selectedFiles().size())
        return;
    panel->collectSaveAs();
    const QStringList files = panel->fileList();
    if (files.isEmpty())
        return;
    m_work->setWaitCenter(tabsCentre());
    if (panel == m_video)
        m_work->setGroupItem(m_video->groupItem());
    m_work->copyFiles(files, panel == m_video);
}

void Widget_FileManagement::searchDelItemRespone(bool deletedChannels)
{
    m_tree->setEnabled(!deletedChannels);
    m_work->setDeletedChannelsMode(deletedChannels);
}

void Widget_FileManagement::resizeEvent(QResizeEvent *event)
{
    m_work->setWaitCenter(tabsCentre());
    QFrame::resizeEvent(event);
}
