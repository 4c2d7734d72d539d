#include "face/search/kx_face_id.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"
#include "face/search/face_snapshot_search.h"
#include "face/search/kx_attributes_widget.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/search/kx_search_pic_widget.h"
#include "shell/page_registry.h"
#include "tree/tree_hooks.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/model_msg_helper.h"

#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPixmap>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDeviceIdRole = Qt::UserRole;
constexpr int kChannelRole = Qt::UserRole + 1;

void notice(int text)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(textById(text));
}

QLineEdit *readOnlyField(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

KXFaceID::KXFaceID(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("KXFaceID"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("m_pLeftFrame"));
    left->setFixedWidth(270);
    buildLeftPanel(left);
    outer->addWidget(left);

    auto *middle = new QFrame(this);
    middle->setObjectName(QStringLiteral("m_pResultFrame"));
    auto *mid = new QVBoxLayout(middle);
    auto *top = new QHBoxLayout;
    m_tabs = new QTabBar(middle);
    m_tabs->setObjectName(QStringLiteral("m_pDevTabs"));
    m_tabs->setExpanding(false);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        const qint64 id = index >= 0 ? m_tabs->tabData(index).toLongLong() : 0;
        showSearch(m_searches.value(id));
    });
    top->addWidget(m_tabs, 1);
    m_sort = new QComboBox(middle);
    m_sort->setObjectName(QStringLiteral("m_pSortComboBox"));
    m_sort->addItem(textById(Text::OldestFirst), 0);
    m_sort->addItem(textById(Text::NewestFirst), 1);
    connect(m_sort, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KXFaceID::OnSortComboBoxChanged);
    top->addWidget(m_sort);
    mid->addLayout(top);
    m_grid = new KXSearchPicWidget(middle);
    connect(m_grid, &KXSearchPicWidget::picClickReq, this, &KXFaceID::picClickRsp);
    auto *scroll = new QScrollArea(middle);
    scroll->setObjectName(QStringLiteral("m_pResultScroll"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_grid);
    mid->addWidget(scroll, 1);
    auto *paging = new QHBoxLayout;
    paging->addStretch(1);
    auto makePageButton = [this, middle, paging](const char *name, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(middle);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icon));
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, &KXFaceID::OnPageBtnClick);
        paging->addWidget(b);
        return b;
    };
    m_first = makePageButton("m_pBtnFirst", QStyle::SP_MediaSkipBackward);
    m_prev = makePageButton("m_pBtnPrev", QStyle::SP_MediaSeekBackward);
    m_pageEdit = new QLineEdit(QStringLiteral("0"), middle);
    m_pageEdit->setObjectName(QStringLiteral("m_pEditPage"));
    m_pageEdit->setFixedWidth(60);
    m_pageEdit->setAlignment(Qt::AlignCenter);
    m_pageEdit->setValidator(new QIntValidator(1, 666666666, m_pageEdit));
    connect(m_pageEdit, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int typed = m_pageEdit->text().toInt(&ok);
        if (!ok || typed < 1) {
            notice(Text::EnterAPageNumberFrom1);
            return;
        }
        goToPage(typed - 1);
    });
    paging->addWidget(m_pageEdit);
    m_pageLabel = new QLabel(QStringLiteral("/0"), middle);
    m_pageLabel->setObjectName(QStringLiteral("m_pLabPage"));
    paging->addWidget(m_pageLabel);
    m_next = makePageButton("m_pBtnNext", QStyle::SP_MediaSeekForward);
    m_last = makePageButton("m_pBtnLast", QStyle::SP_MediaSkipForward);
    paging->addStretch(1);
    mid->addLayout(paging);
    outer->addWidget(middle, 1);

    auto *right = new QFrame(this);
    right->setObjectName(QStringLiteral("m_pFaceInfo"));
    right->setFixedWidth(280);
    buildDetails(right);
    outer->addWidget(right);

    reloadDevices();
}

KXFaceID::~KXFaceID()
{
    // The devices' searches end with the page.
    for (const QPointer<FaceSnapshotSearch> &search : qAsConst(m_searches))
        if (search)
            search->stop();
}

void KXFaceID::buildLeftPanel(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    m_tree = new QTreeWidget(panel);
    m_tree->setObjectName(QStringLiteral("m_pGrpTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tree, 1);
    auto *form = new QFormLayout;
    m_start = new KxDateTimeEdit(panel);
    m_start->setObjectName(QStringLiteral("m_pDateStart"));
    m_end = new KxDateTimeEdit(panel);
    m_end->setObjectName(QStringLiteral("m_pDateEnd"));
    const QDate today = QDate::currentDate();
    m_start->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_end->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    form->addRow(textById(Text::StartTime), m_start);
    form->addRow(textById(Text::EndTime), m_end);
    layout->addLayout(form);
    m_attributes = new KXAttributesWidget(this);
    m_attributes->hide();
    m_attributesBtn = new QPushButton(textById(Text::Attributes), panel);
    m_attributesBtn->setObjectName(QStringLiteral("m_pBtnAttributes"));
    connect(m_attributesBtn, &QPushButton::clicked, this, &KXFaceID::OnAttributesClick);
    layout->addWidget(m_attributesBtn);
    m_searchBtn = new QPushButton(textById(Text::Search), panel);
    m_searchBtn->setObjectName(QStringLiteral("m_pBtnSearch"));
    connect(m_searchBtn, &QPushButton::clicked, this, &KXFaceID::OnSearchBtnClick);
    layout->addWidget(m_searchBtn);
}

void KXFaceID::buildDetails(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    auto *title = new QLabel(textById(Text::SnapshotInformation), panel);
    title->setObjectName(QStringLiteral("m_pLabSnapInfo"));
    layout->addWidget(title);
    m_picture = new QLabel(panel);
    m_picture->setObjectName(QStringLiteral("m_pFacePicWidget"));
    m_picture->setFixedSize(160, 200);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    auto *form = new QFormLayout;
    m_devName = readOnlyField("m_pEditDevNameEx", panel);
    m_channel = readOnlyField("m_pEditChEx", panel);
    m_time = readOnlyField("m_pEditStartEx", panel);
    m_similarity = readOnlyField("m_pEditSimi", panel);
    m_person = readOnlyField("m_pEditName", panel);
    form->addRow(textById(Text::Device), m_devName);
    form->addRow(textById(Text::ChannelName_808), m_channel);
    form->addRow(textById(Text::Time_493), m_time);
    form->addRow(textById(Text::Similarity_796), m_similarity);
    form->addRow(textById(Text::Name), m_person);
    layout->addLayout(form);
    m_player = new KXFacePlaybackWidget(panel);
    m_player->setObjectName(QStringLiteral("m_pVideo"));
    layout->addWidget(m_player);
    layout->addStretch(1);
}

void KXFaceID::watchDevices()
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices())
        if (device)
            connect(device, &DeviceIteminfo::sendConnectStatus, this, &KXFaceID::reloadDevices,
                    Qt::UniqueConnection);
}

void KXFaceID::reloadDevices()
{
    watchDevices();
    // Ticks survive a rebuild: they are kept by device id and channel number.
    QSet<QPair<qint64, int>> ticked;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *dev = m_tree->topLevelItem(i);
        for (int c = 0; c < dev->childCount(); ++c)
            if (dev->child(c)->checkState(0) == Qt::Checked)
                ticked.insert(
                    {dev->data(0, kDeviceIdRole).toLongLong(), dev->child(c)->data(0, kChannelRole).toInt()});
    }
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    for (DeviceIteminfo *device : facelib::faceDevices()) {
        if (!device->loggedIn)
            continue;
        auto *item = new QTreeWidgetItem(m_tree, QStringList{device->Name});
        item->setData(0, kDeviceIdRole, device->ID);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Unchecked);
        for (int c = 0; c < device->channels.size(); ++c) {
            const DevChannelInfo &channel = device->channels.at(c);
            const QString name =
                channel.name.isEmpty() ? QStringLiteral("CH%1").arg(channel.number + 1) : channel.name;
            auto *child = new QTreeWidgetItem(item, QStringList{name});
            child->setData(0, kDeviceIdRole, device->ID);
            child->setData(0, kChannelRole, channel.number);
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            child->setCheckState(0,
                                 ticked.contains({device->ID, channel.number}) ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_tree->expandAll();
}

FaceSnapshotSearch *KXFaceID::currentSearch() const
{
    const int index = m_tabs->currentIndex();
    return index >= 0 ? m_searches.value(m_tabs->tabData(index).toLongLong()).data() : nullptr;
}

void KXFaceID::OnSearchBtnClick()
{
    if (m_player->isPlaying()) {
        notice(Text::StopThePlaybackFirst);
        return;
    }
    const QDateTime start = m_start->dateTime();
    const QDateTime end = m_end->dateTime();
    // Ticked channels by device, in the tree's order.
    QList<QPair<DeviceIteminfo *, QList<int>>> wanted;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *dev = m_tree->topLevelItem(i);
        QList<int> channels;
        for (int c = 0; c < dev->childCount(); ++c)
            if (dev->child(c)->checkState(0) == Qt::Checked)
                channels << dev->child(c)->data(0, kChannelRole).toInt();
        DeviceIteminfo *device = facelib::deviceById(dev->data(0, kDeviceIdRole).toLongLong());
        if (device && !channels.isEmpty())
            wanted.append({device, channels});
    }
    if (wanted.isEmpty()) {
        notice(Text::ChooseAtLeastOneChannel);
        return;
    }
    if (start.msecsTo(end) < 0) {
        notice(Text::TheDateRangeIsNotValid);
        return;
    }
    FaceSnapshotSearch::Filter filter;
    filter.start = start;
    filter.end = end;
    m_attributes->checkedAttributes(filter.gender, filter.age, filter.mask, filter.glasses,
                                    filter.expression);
    // The earlier searches and their tabs go; each device searched gets a tab.
    for (const QPointer<FaceSnapshotSearch> &old : qAsConst(m_searches))
        if (old)
            old->deleteLater();
    m_searches.clear();
    {
        const QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
    }
    clearDetails();
    m_grid->showSnapedFaces({}, QString());
    for (const auto &entry : wanted) {
        DeviceIteminfo *device = entry.first;
        filter.channels = entry.second;
        auto *search = new FaceSnapshotSearch(device, this);
        search->setNewestFirst(m_sort->currentData().toInt() == 1);
        connect(search, &FaceSnapshotSearch::countReady, this, [this, search] {
            if (search == currentSearch())
                updatePaging();
        });
        connect(search, &FaceSnapshotSearch::pageReady, this, [this, search] {
            if (search == currentSearch())
                showPage();
        });
        if (!search->start(filter)) {
            qDebug() << "face search not sent to device" << device->ID;
            delete search;
            continue;
        }
        m_searches.insert(device->ID, search);
        const QSignalBlocker block(m_tabs);
        const int tab = m_tabs->addTab(device->Name);
        m_tabs->setTabData(tab, device->ID);
    }
    if (m_tabs->count() > 0) {
        m_tabs->setCurrentIndex(0);
        showSearch(currentSearch());
    }
}

void KXFaceID::showSearch(FaceSnapshotSearch *search)
{
    clearDetails();
    if (search)
        search->setNewestFirst(m_sort->currentData().toInt() == 1);
    updatePaging();
    showPage();
}

void KXFaceID::showPage()
{
    FaceSnapshotSearch *search = currentSearch();
    m_grid->showSnapedFaces(search ? search->pageRecords() : QList<QJsonObject>(),
                            search && search->device() ? search->device()->Name : QString());
    updatePaging();
}

void KXFaceID::updatePaging()
{
    FaceSnapshotSearch *search = currentSearch();
    const int pages = search ? search->pageCount() : 0;
    const int page = search ? search->currentPage() : -1;
    m_pageLabel->setText(QStringLiteral("/%1").arg(pages));
    m_pageEdit->setText(QString::number(page + 1));
    m_first->setEnabled(pages > 0 && page > 0);
    m_prev->setEnabled(pages > 0 && page > 0);
    m_next->setEnabled(pages > 0 && page + 1 < pages);
    m_last->setEnabled(pages > 0 && page + 1 < pages);
}

QString KXFaceID::pageText() const
{
    return m_pageEdit->text();
}

QString KXFaceID::pageCountText() const
{
    return m_pageLabel->text();
}

void KXFaceID::goToPage(int page)
{
    FaceSnapshotSearch *search = currentSearch();
    // Nothing found: there is no page to go to.
    if (!search || search->pageCount() == 0)
        return;
    clearDetails();
    search->requestPage(qBound(0, page, search->pageCount() - 1));
}

void KXFaceID::OnPageBtnClick()
{
    if (m_player->isPlaying()) {
        notice(Text::StopThePlaybackFirst);
        return;
    }
    FaceSnapshotSearch *search = currentSearch();
    if (!search || search->pageCount() == 0)
        return;
    const int page = search->currentPage();
    QObject *button = sender();
    if (button == m_first)
        goToPage(0);
    else if (button == m_last)
        goToPage(search->pageCount() - 1);
    else if (button == m_prev && page > 0)
        goToPage(page - 1);
    else if (button == m_next && page + 1 < search->pageCount())
        goToPage(page + 1);
}

void KXFaceID::OnSortComboBoxChanged(int)
{
    FaceSnapshotSearch *search = currentSearch();
    if (!search)
        return;
    search->setNewestFirst(m_sort->currentData().toInt() == 1);
    if (search->pageCount() > 0)
        goToPage(search->currentPage());
}

void KXFaceID::clearDetails()
{
    m_picked = QJsonObject();
    m_picture->clear();
    m_player->setPlaybackParam(nullptr, -1, QDateTime(), QDateTime(), QByteArray());
    for (QLineEdit *e : {m_devName, m_channel, m_time, m_similarity, m_person})
        e->clear();
}

void KXFaceID::picClickRsp(const QVariant &uuid)
{
    FaceSnapshotSearch *search = currentSearch();
    if (!search)
        return;
    QJsonObject record;
    for (const QJsonObject &r : search->pageRecords())
        if (r.value(QStringLiteral("UUId")).toVariant() == uuid)
            record = r;
    if (record.isEmpty())
        return;
    m_picked = record;
    QPixmap pixmap;
    const QByteArray bytes =
        QByteArray::fromBase64(record.value(QStringLiteral("FaceImage")).toString().toLatin1());
    if (!bytes.isEmpty() && pixmap.loadFromData(bytes))
        m_picture->setPixmap(pixmap.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_picture->clear();
    m_devName->setText(search->device() ? search->device()->Name : QString());
    m_channel->setText(QStringLiteral("CH%1").arg(record.value(QStringLiteral("Chn")).toInt() + 1));
    m_time->setText(snapshotTimeText(record.value(QStringLiteral("StartTime"))));
    if (record.contains(QStringLiteral("Similarity"))) {
        const double s = record.value(QStringLiteral("Similarity")).toDouble();
        m_similarity->setText(QString::number(s, 'f', s == int(s) ? 0 : 1) + "%");
    }
    m_person->setText(record.value(QStringLiteral("Name")).toString());
    // The player shows the scene, else the face, and plays the hit's span on its channel.
    QByteArray still =
        QByteArray::fromBase64(record.value(QStringLiteral("Background")).toString().toLatin1());
    if (still.isEmpty())
        still = bytes;
    m_player->setPlaybackParam(search->device(), record.value(QStringLiteral("Chn")).toInt(),
                               snapshotTime(record.value(QStringLiteral("StartTime"))),
                               snapshotTime(record.value(QStringLiteral("EndTime"))), still);
}

void KXFaceID::OnAttributesClick()
{
    const QPoint at = m_attributesBtn->mapToGlobal(QPoint(m_attributesBtn->width(), 0));
    m_attributes->move(at.x(), at.y() - m_attributes->height() / 2);
    m_attributes->show();
}

KX_REGISTER_PAGE(5, KXFaceID)
