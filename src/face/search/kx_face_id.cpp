#include "face/search/kx_face_id.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "app/user_watching.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "face/library/face_device_models.h"
#include "face/library/face_pictures.h"
#include "face/library/face_wait.h"
#include "face/library/kx_export_face_pic_dlg.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/kx_attributes_widget.h"
#include "face/search/compare_list_pane.h"
#include "face/search/kx_compare_pic_widget.h"
#include "face/search/search_notice.h"
#include "face/search/kx_search_pic_widget.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/sel_channel_widget.h"
#include "face/widgets/face_widget_util.h"
#include "app/resource_path.h"
#include "shell/page_registry.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_hooks.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/model_msg_helper.h"
#include "widgets/page_buttons.h"
#include "bounded_picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegExp>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDeviceIdRole = Qt::UserRole;
constexpr int kChannelRole = Qt::UserRole + 1;

QLineEdit *readOnlyField(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

QLabel *pictureLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(160, 200);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

void showPicture(QLabel *label, const QByteArray &bytes)
{
    const QImage image = kxmedia::decodePicture(bytes, kxmedia::PictureLimits::fitting(label->size()));
    if (!image.isNull())
        label->setPixmap(
            QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        label->clear();
}

QByteArray base64Of(const QJsonObject &record, const char *key)
{
    return QByteArray::fromBase64(record.value(QLatin1String(key)).toString().toLatin1());
}

}  // namespace

KXFaceID::KXFaceID(const AppContext &context, QWidget *parent) : QFrame(parent), m_context(context)
{
    build();
}

KXFaceID::KXFaceID(const AppContext &context, DeviceIteminfo *device, QWidget *parent)
    : QFrame(parent), m_context(context), m_fixedDevice(device ? device->ID : 0)
{
    build();
}

void KXFaceID::build()
{
    m_wait = new FaceWait(this);
    setObjectName(QStringLiteral("KXFaceID"));
    // The large player window is the outgoing user's: a switch of the user closes it (its player
    // tells whether it plays).
    userwatching::add(
        this, [] { return false; },
        [this] {
            if (m_fullScreen)
                m_fullScreen->close();
        });
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("m_pLeftFrame"));
    left->setFixedWidth(280);
    buildLeftPanel(left);
    outer->addWidget(left);

    auto *middle = new QFrame(this);
    middle->setObjectName(QStringLiteral("m_pResultFrame"));
    auto *mid = new QVBoxLayout(middle);
    auto *top = new QHBoxLayout;
    if (m_fixedDevice != 0) {
        auto *back = new QToolButton(middle);
        back->setObjectName(QStringLiteral("m_pBtnBack"));
        back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
        back->setToolTip(textById(Text::FaceDevices));
        connect(back, &QToolButton::clicked, this, &KXFaceID::goBackMainWidget);
        top->addWidget(back);
    }
    m_tabs = new QTabBar(middle);
    m_tabs->setObjectName(QStringLiteral("m_pDevTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setTabsClosable(true);
    // Closing the selected last tab selects the one to its left, any other the one to its right.
    m_tabs->setSelectionBehaviorOnRemove(QTabBar::SelectRightTab);
    connect(m_tabs, &QTabBar::tabCloseRequested, this, &KXFaceID::closeTabRespond);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        const qint64 id = index >= 0 ? m_tabs->tabData(index).toLongLong() : 0;
        // The hit playing belongs to the device shown: another device waits until it is stopped.
        if (m_player->isPlaying() && id != m_shownDevice) {
            const int shown = tabOfDevice(m_shownDevice);
            if (shown >= 0) {
                const QSignalBlocker block(m_tabs);
                m_tabs->setCurrentIndex(shown);
                searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
                return;
            }
        }
        showSearch(m_searches.value(id));
    });
    // A device taken out of the client takes its tab along.
    if (kxTreeModel *tree = m_context.tree())
        connect(tree, &kxTreeModel::delDevByIDSig, this,
                [this](qulonglong id) { closeTabRespond(tabOfDevice(qint64(id))); });
    top->addWidget(m_tabs, 1);
    m_mCompareBtn = new QPushButton(textById(Text::CompareSelected), middle);
    m_mCompareBtn->setObjectName(QStringLiteral("m_pBtnMCompare"));
    m_mCompareBtn->setEnabled(false);
    connect(m_mCompareBtn, &QPushButton::clicked, this, &KXFaceID::OnMCompareBtnClick);
    top->addWidget(m_mCompareBtn);
    m_chkAllEx = new QCheckBox(textById(Text::SelectAll_914), middle);
    m_chkAllEx->setObjectName(QStringLiteral("m_pChkAllEx"));
    top->addWidget(m_chkAllEx);
    m_backupBtn = new QToolButton(middle);
    m_backupBtn->setObjectName(QStringLiteral("m_pBtnBackup"));
    m_backupBtn->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_backupBtn->setToolTip(textById(Text::Export));
    connect(m_backupBtn, &QToolButton::clicked, this, &KXFaceID::exportCheckedResults);
    top->addWidget(m_backupBtn);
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
    connect(m_grid, &KXSearchPicWidget::quickCompareReq, this, &KXFaceID::QuickCompareRsp);
    connect(m_grid, &KXSearchPicWidget::picSelReq, this, [this](int checked) {
        m_mCompareBtn->setEnabled(m_faceMode && checked > 0);
        const QSignalBlocker block(m_chkAllEx);
        const int cards = m_grid->cards().size();
        m_chkAllEx->setTristate(checked > 0 && checked < cards);
        m_chkAllEx->setCheckState(checked == 0       ? Qt::Unchecked
                                  : checked == cards ? Qt::Checked
                                                     : Qt::PartiallyChecked);
    });
    connect(m_chkAllEx, &QCheckBox::clicked, this, [this](bool checked) {
        m_chkAllEx->setTristate(false);
        m_chkAllEx->setChecked(checked);
        m_grid->setAllChecked(checked);
    });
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
            searchNotice(m_context.notices(), Text::EnterAPageNumberFrom1);
            return;
        }
        if (m_player->isPlaying()) {
            searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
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
    right->setObjectName(QStringLiteral("m_pInfoFrame"));
    right->setFixedWidth(270);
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

void KXFaceID::setSearchMode(bool faceMode)
{
    if (faceMode == m_faceMode)
        return;
    m_faceMode = faceMode;
    // The searches of the other kind and their tabs go.
    for (const QPointer<FaceSnapshotSearch> &old : qAsConst(m_searches))
        if (old) {
            old->stop();
            old->deleteLater();
        }
    m_searches.clear();
    {
        const QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
    }
    m_searchStack->setCurrentIndex(faceMode ? 0 : 1);
    m_infoStack->setCurrentIndex(faceMode ? 0 : 1);
    m_mCompareBtn->setVisible(faceMode);
    clearDetails();
    m_grid->showSnapedFaces({}, QString());
    updatePaging();
}

void KXFaceID::buildLeftPanel(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    m_filterEdit = new QLineEdit(panel);
    m_filterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_filterEdit->setPlaceholderText(textById(Text::Search));
    m_filterEdit->setClearButtonEnabled(true);
    m_filterAction = m_filterEdit->addAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))),
                                             QLineEdit::TrailingPosition);
    m_filterAction->setObjectName(QStringLiteral("m_pFilterAction"));
    connect(m_filterAction, &QAction::triggered, this, &KXFaceID::SearchFilter);
    connect(m_filterEdit, &QLineEdit::returnPressed, this, &KXFaceID::SearchFilter);
    // Clearing the text shows the whole tree again.
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            SearchFilter();
    });
    layout->addWidget(m_filterEdit);
    m_tree = new QTreeWidget(panel);
    m_tree->setObjectName(QStringLiteral("m_pGrpTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tree, 1);
    m_channelsBtn = new QPushButton(textById(Text::Channels), panel);
    m_channelsBtn->setObjectName(QStringLiteral("m_pBtnChannels"));
    connect(m_channelsBtn, &QPushButton::clicked, this, &KXFaceID::showDeviceMenu);
    layout->addWidget(m_channelsBtn);
    m_devMenu = new QMenu(this);
    m_devMenu->setObjectName(QStringLiteral("m_pDevMenu"));
    connect(m_devMenu, &QMenu::triggered, this, &KXFaceID::onDeviceMenuTriggered);
    m_selChannel = new SelChannelWidget(this);
    m_selChannel->setObjectName(QStringLiteral("m_pSelChannel"));
    m_selChannel->setWindowFlags(Qt::Popup);
    m_selChannel->hide();
    connect(m_selChannel, &SelChannelWidget::channelCheck, this, &KXFaceID::checkChannelSlot);
    // A check box of a row or the select-all box changes the rows without a row click.
    connect(m_selChannel->list(), &QListWidget::itemChanged, this, &KXFaceID::checkChannelSlot);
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
    m_searchStack = new QStackedWidget(panel);
    m_searchStack->setObjectName(QStringLiteral("stackedWidget"));
    m_searchStack->addWidget(buildComparePane(m_searchStack));
    m_searchStack->addWidget(buildObjectPane(m_searchStack));
    layout->addWidget(m_searchStack);
}

QWidget *KXFaceID::buildComparePane(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("m_pPageFace"));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *similarity = new QHBoxLayout;
    auto *simLabel = new QLabel(textById(Text::Similarity_796), pane);
    simLabel->setObjectName(QStringLiteral("m_pLabSimilarity"));
    similarity->addWidget(simLabel);
    m_slider = new QSlider(Qt::Horizontal, pane);
    m_slider->setObjectName(QStringLiteral("m_pSliderSimilarity"));
    m_slider->setRange(0, 100);
    m_slider->setPageStep(1);
    m_slider->setValue(70);
    similarity->addWidget(m_slider, 1);
    m_similarityEdit = new QLineEdit(QStringLiteral("70"), pane);
    m_similarityEdit->setObjectName(QStringLiteral("m_pEditSimilarity"));
    m_similarityEdit->setFixedWidth(40);
    m_similarityEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^100|([0-9]{2})$")), m_similarityEdit));
    m_similarityEdit->installEventFilter(this);
    similarity->addWidget(m_similarityEdit);
    similarity->addWidget(new QLabel(QStringLiteral("%"), pane));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        const QSignalBlocker block(m_similarityEdit);
        m_similarityEdit->setText(QString::number(value));
    });
    connect(m_similarityEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QSignalBlocker block(m_slider);
        if (text.isEmpty()) {
            m_slider->setValue(0);
            const QSignalBlocker blockEdit(m_similarityEdit);
            m_similarityEdit->setText(QStringLiteral("0"));
        } else {
            m_slider->setValue(text.toInt());
        }
    });
    layout->addLayout(similarity);

    auto *filters = new QHBoxLayout;
    m_attributes = new KXAttributesWidget(this);
    m_attributes->hide();
    m_attributesBtn = new QPushButton(textById(Text::Attributes), pane);
    m_attributesBtn->setObjectName(QStringLiteral("m_pBtnAttributes"));
    connect(m_attributesBtn, &QPushButton::clicked, this, &KXFaceID::OnAttributesClick);
    filters->addWidget(m_attributesBtn);
    m_comparePane = std::make_unique<CompareListPane>(
        this, pane, m_wait, m_context.notices(), [this] { return tickedChannels(); },
        [this]() -> DeviceIteminfo * {
            FaceSnapshotSearch *search = currentSearch();
            return search ? search->device() : nullptr;
        });
    connect(m_comparePane.get(), &CompareListPane::compareRequested, this, &KXFaceID::compareWith);
    filters->addWidget(m_comparePane->groupButton());
    layout->addLayout(filters);
    layout->addWidget(m_comparePane->frame());

    m_searchBtn = new QPushButton(textById(Text::Search), pane);
    m_searchBtn->setObjectName(QStringLiteral("m_pBtnSearch"));
    connect(m_searchBtn, &QPushButton::clicked, this, &KXFaceID::OnSearchBtnClick);
    layout->addWidget(m_searchBtn);
    return pane;
}

QWidget *KXFaceID::buildObjectPane(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("m_pPageHuman"));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *kinds = new QHBoxLayout;
    m_chkHuman = new QCheckBox(textById(Text::Person), pane);
    m_chkHuman->setObjectName(QStringLiteral("m_pChkHuman"));
    m_chkHuman->setChecked(true);
    m_chkVehicle = new QCheckBox(textById(Text::Vehicle), pane);
    m_chkVehicle->setObjectName(QStringLiteral("m_pChkVehicle"));
    m_chkVehicle->setChecked(true);
    kinds->addWidget(m_chkHuman);
    kinds->addWidget(m_chkVehicle);
    layout->addLayout(kinds);
    auto *detect = new QHBoxLayout;
    m_radioPD = new QRadioButton(QStringLiteral("PD"), pane);
    m_radioPD->setObjectName(QStringLiteral("radioPD"));
    m_radioPD->setChecked(true);
    m_radioPID = new QRadioButton(QStringLiteral("PID"), pane);
    m_radioPID->setObjectName(QStringLiteral("radioPID"));
    m_radioLCD = new QRadioButton(QStringLiteral("LCD"), pane);
    m_radioLCD->setObjectName(QStringLiteral("radioLCD"));
    detect->addWidget(m_radioPD);
    detect->addWidget(m_radioPID);
    detect->addWidget(m_radioLCD);
    for (QRadioButton *radio : {m_radioPD, m_radioPID, m_radioLCD})
        connect(radio, &QRadioButton::clicked, this, &KXFaceID::OnswitchSearchType);
    layout->addLayout(detect);
    m_searchHVBtn = new QPushButton(textById(Text::Search), pane);
    m_searchHVBtn->setObjectName(QStringLiteral("m_pBtnSearchHV"));
    connect(m_searchHVBtn, &QPushButton::clicked, this, &KXFaceID::OnHVSearchBtnClick);
    layout->addWidget(m_searchHVBtn);
    layout->addStretch(1);
    return pane;
}

void KXFaceID::buildDetails(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    auto *title = new QLabel(textById(Text::SnapshotInformation), panel);
    title->setObjectName(QStringLiteral("m_pLabSnapInfo"));
    layout->addWidget(title);
    m_infoStack = new QStackedWidget(panel);
    m_infoStack->setObjectName(QStringLiteral("m_pInfoStacked"));

    auto *face = new QWidget(m_infoStack);
    face->setObjectName(QStringLiteral("m_pFaceInfo"));
    auto *faceLayout = new QVBoxLayout(face);
    faceLayout->setContentsMargins(0, 0, 0, 0);
    m_picture = pictureLabel("m_pFacePicWidget", face);
    faceLayout->addWidget(m_picture, 0, Qt::AlignHCenter);
    auto *form = new QFormLayout;
    m_devName = readOnlyField("m_pEditDevNameEx", face);
    m_channel = readOnlyField("m_pEditChEx", face);
    m_time = readOnlyField("m_pEditStartEx", face);
    m_similarity = readOnlyField("m_pEditSimi", face);
    m_person = readOnlyField("m_pEditName", face);
    form->addRow(textById(Text::Device), m_devName);
    form->addRow(textById(Text::ChannelName_808), m_channel);
    form->addRow(textById(Text::Time_493), m_time);
    form->addRow(textById(Text::Similarity_796), m_similarity);
    form->addRow(textById(Text::Name), m_person);
    faceLayout->addLayout(form);
    m_infoStack->addWidget(face);

    auto *object = new QWidget(m_infoStack);
    object->setObjectName(QStringLiteral("m_pHumanInfo"));
    auto *objectLayout = new QVBoxLayout(object);
    objectLayout->setContentsMargins(0, 0, 0, 0);
    m_objectPicture = pictureLabel("m_pHVPicWidget", object);
    objectLayout->addWidget(m_objectPicture, 0, Qt::AlignHCenter);
    auto *objectForm = new QFormLayout;
    m_objDevName = readOnlyField("m_pEditDevName", object);
    m_objChannel = readOnlyField("m_pEditCh", object);
    m_objTime = readOnlyField("m_pEditStart", object);
    m_objId = readOnlyField("m_pEditID", object);
    m_objType = readOnlyField("m_pEditType", object);
    objectForm->addRow(textById(Text::Device), m_objDevName);
    objectForm->addRow(textById(Text::ChannelName_808), m_objChannel);
    objectForm->addRow(textById(Text::Time_493), m_objTime);
    objectForm->addRow(textById(Text::ID), m_objId);
    objectForm->addRow(textById(Text::Type), m_objType);
    objectLayout->addLayout(objectForm);
    m_infoStack->addWidget(object);
    layout->addWidget(m_infoStack);

    m_player = new KXFacePlaybackWidget(m_context, panel);
    m_player->setObjectName(QStringLiteral("m_pVideo"));
    connect(m_player, &KXFacePlaybackWidget::OnFullScreenReq, this, &KXFaceID::OnFullScreenRsp);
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
        if (!device->loggedIn || (m_fixedDevice != 0 && device->ID != m_fixedDevice))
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
    if (!m_filterEdit->text().isEmpty())
        SearchFilter();
}

void KXFaceID::SearchFilter()
{
    const QRegExp pattern(m_filterEdit->text(), Qt::CaseInsensitive, QRegExp::Wildcard);
    const bool all = m_filterEdit->text().isEmpty();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *dev = m_tree->topLevelItem(i);
        // A matching device shows all its channels; otherwise only its matching channels show.
        const bool devMatches = all || pattern.indexIn(dev->text(0)) >= 0;
        bool anyChannel = false;
        for (int c = 0; c < dev->childCount(); ++c) {
            QTreeWidgetItem *channel = dev->child(c);
            const bool shown = devMatches || pattern.indexIn(channel->text(0)) >= 0;
            channel->setHidden(!shown);
            anyChannel = anyChannel || shown;
        }
        dev->setHidden(!devMatches && !anyChannel);
    }
    m_tree->expandAll();
}

void KXFaceID::showDeviceMenu()
{
    m_menuDevices.clear();
    for (const auto &entry : tickedChannels())
        m_menuDevices.append(entry.first);
    if (m_menuDevices.isEmpty()) {
        searchNotice(m_context.notices(), Text::PleaseChooseADevice);
        return;
    }
    m_devMenu->clear();
    for (const QPointer<DeviceIteminfo> &device : qAsConst(m_menuDevices)) {
        QAction *action = m_devMenu->addAction(device->Name);
        action->setData(device->ID);
    }
    m_devMenu->popup(m_channelsBtn->mapToGlobal(QPoint(m_channelsBtn->width(), 0)));
}

void KXFaceID::onDeviceMenuTriggered(QAction *action)
{
    DeviceIteminfo *device = nullptr;
    for (const QPointer<DeviceIteminfo> &d : qAsConst(m_menuDevices))
        if (d && d->ID == action->data().toLongLong())
            device = d;
    if (!device)
        return;
    // The pop-up starts from the device's ticks in the tree.
    m_fillingPicker = true;
    m_selChannel->setDevice(device);
    QList<int> rows;
    for (const auto &entry : tickedChannels())
        if (entry.first == device)
            for (int number : entry.second)
                for (int row = 0; row < device->channels.size(); ++row)
                    if (device->channels.at(row).number == number)
                        rows << row;
    m_selChannel->setCheckedChannels(rows);
    m_fillingPicker = false;
    const QPoint at = m_channelsBtn->mapToGlobal(QPoint(m_channelsBtn->width(), 0));
    m_selChannel->move(at);
    m_selChannel->show();
}

void KXFaceID::checkChannelSlot(QListWidgetItem *)
{
    DeviceIteminfo *device = m_selChannel->device();
    if (!device || m_fillingPicker)
        return;
    QList<int> rows;
    m_selChannel->checkedChannels(rows);
    QSet<int> numbers;
    for (int row : qAsConst(rows))
        if (row >= 0 && row < device->channels.size())
            numbers.insert(device->channels.at(row).number);
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *dev = m_tree->topLevelItem(i);
        if (dev->data(0, kDeviceIdRole).toLongLong() != device->ID)
            continue;
        for (int c = 0; c < dev->childCount(); ++c) {
            QTreeWidgetItem *channel = dev->child(c);
            channel->setCheckState(
                0, numbers.contains(channel->data(0, kChannelRole).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
    }
}

FaceSnapshotSearch *KXFaceID::currentSearch() const
{
    const int index = m_tabs->currentIndex();
    return index >= 0 ? m_searches.value(m_tabs->tabData(index).toLongLong()).data() : nullptr;
}

QList<QPair<DeviceIteminfo *, QList<int>>> KXFaceID::tickedChannels() const
{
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
    return wanted;
}

QJsonArray KXFaceID::objectTypes(bool human, bool vehicle, int detectKind)
{
    const int base = detectKind == 1 ? 3 : detectKind == 2 ? 5 : 1;
    QJsonArray types;
    if (human)
        types.append(base);
    if (vehicle)
        types.append(base + 1);
    return types;
}

QString KXFaceID::objectTypeText(int type)
{
    // Kinds the table does not know show as a single space.
    const QString text = facewidgets::objectKindText(type);
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString KXFaceID::similarityText(double similarity)
{
    return similarityPercentText(similarity);
}

void KXFaceID::OnSearchBtnClick()
{
    if (m_player->isPlaying()) {
        searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
        return;
    }
    FaceSnapshotSearch::Filter filter;
    m_attributes->checkedAttributes(filter.gender, filter.age, filter.mask, filter.glasses,
                                    filter.expression);
    // Ticked compare pictures make it a compare search.
    for (const QJsonObject &record : m_comparePane->grid()->records(true))
        filter.compareFaces.append(FaceCompareList::searchRecord(record));
    filter.similarity = m_slider->value();
    startSearches(filter, FaceSnapshotSearch::Faces);
}

void KXFaceID::OnHVSearchBtnClick()
{
    if (m_player->isPlaying()) {
        searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
        return;
    }
    if (tickedChannels().isEmpty()) {
        searchNotice(m_context.notices(), Text::ChooseAtLeastOneChannel);
        return;
    }
    if (!m_chkHuman->isChecked() && !m_chkVehicle->isChecked()) {
        searchNotice(m_context.notices(), Text::ChoosePersonsVehiclesOrBoth);
        return;
    }
    FaceSnapshotSearch::Filter filter;
    const int detect = m_radioPD->isChecked() ? 0 : m_radioPID->isChecked() ? 1 : 2;
    filter.objectTypes = objectTypes(m_chkHuman->isChecked(), m_chkVehicle->isChecked(), detect);
    startSearches(filter, FaceSnapshotSearch::Objects);
}

void KXFaceID::startSearches(FaceSnapshotSearch::Filter filter, FaceSnapshotSearch::Kind kind)
{
    const QList<QPair<DeviceIteminfo *, QList<int>>> wanted = tickedChannels();
    if (wanted.isEmpty()) {
        searchNotice(m_context.notices(), Text::ChooseAtLeastOneChannel);
        return;
    }
    filter.start = m_start->dateTime();
    filter.end = m_end->dateTime();
    if (filter.start.msecsTo(filter.end) < 0) {
        searchNotice(m_context.notices(), Text::TheDateRangeIsNotValid);
        return;
    }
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
        auto *search = new FaceSnapshotSearch(device, this, kind);
        search->setNewestFirst(m_sort->currentData().toInt() == 1);
        connect(search, &FaceSnapshotSearch::countReady, this, [this, search](int total) {
            // Each tab tells its device's result total.
            const int tab = tabOfDevice(search->device() ? search->device()->ID : 0);
            if (tab >= 0 && search->device())
                m_tabs->setTabText(tab, QStringLiteral("%1[%2]").arg(search->device()->Name).arg(total));
            if (search == currentSearch())
                updatePaging();
        });
        connect(search, &FaceSnapshotSearch::pageReady, this, [this, search] {
            if (search != currentSearch())
                return;
            showPage();
            m_wait->stop();
        });
        if (!search->start(filter)) {
            qDebug() << "snapshot search not sent to device" << device->ID;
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
        // Until the first device's first page is there.
        m_wait->start();
    }
}

bool KXFaceID::isWaiting() const
{
    return m_wait->isShown();
}

void KXFaceID::closeTabRespond(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return;
    const qint64 deviceId = m_tabs->tabData(index).toLongLong();
    const bool wasCurrent = index == m_tabs->currentIndex();
    if (wasCurrent) {
        // The hit shown belongs to the closed device.
        if (m_player->isPlaying())
            m_player->OnStopBtnClick();
        clearDetails();
        m_grid->showSnapedFaces({}, QString());
    }
    if (FaceSnapshotSearch *search = m_searches.take(deviceId)) {
        search->stop();
        search->deleteLater();
    }
    // The device's channels are no longer searched.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *dev = m_tree->topLevelItem(i);
        if (dev->data(0, kDeviceIdRole).toLongLong() == deviceId)
            for (int c = 0; c < dev->childCount(); ++c)
                dev->child(c)->setCheckState(0, Qt::Unchecked);
    }
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(index);
    }
    if (m_tabs->count() == 0) {
        const QSignalBlocker block(m_chkAllEx);
        m_chkAllEx->setChecked(false);
    }
    if (wasCurrent || m_tabs->count() == 0)
        showSearch(currentSearch());
}

int KXFaceID::tabOfDevice(qint64 deviceId) const
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).toLongLong() == deviceId)
            return i;
    return -1;
}

void KXFaceID::showSearch(FaceSnapshotSearch *search)
{
    m_shownDevice = search && search->device() ? search->device()->ID : 0;
    // Another tab whose page is there: nothing to wait for.
    if (!search || !search->isBusy())
        m_wait->stop();
    clearDetails();
    if (search)
        search->setNewestFirst(m_sort->currentData().toInt() == 1);
    updatePaging();
    showPage();
}

void KXFaceID::showPage()
{
    FaceSnapshotSearch *search = currentSearch();
    const QList<QJsonObject> records = search ? search->pageRecords() : QList<QJsonObject>();
    const QString name = search && search->device() ? search->device()->Name : QString();
    if (search && search->kind() == FaceSnapshotSearch::Objects)
        m_grid->showSnapedObjects(records, name);
    else
        m_grid->showSnapedFaces(records, name);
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
    m_wait->start();
    if (!search->requestPage(qBound(0, page, search->pageCount() - 1)))
        m_wait->stop();
}

void KXFaceID::OnPageBtnClick()
{
    if (m_player->isPlaying()) {
        searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
        return;
    }
    FaceSnapshotSearch *search = currentSearch();
    if (!search)
        return;
    const PageButtons buttons{m_first, m_prev, m_next, m_last};
    const int page = buttons.target(sender(), search->currentPage() + 1, search->pageCount());
    if (page >= 1)
        goToPage(page - 1);
}

void KXFaceID::OnSortComboBoxChanged(int)
{
    FaceSnapshotSearch *search = currentSearch();
    if (!search)
        return;
    search->setNewestFirst(m_sort->currentData().toInt() == 1);
    if (search->pageCount() == 0)
        return;
    if (m_player->isPlaying()) {
        searchNotice(m_context.notices(), Text::StopThePlaybackFirst_625);
        return;
    }
    goToPage(search->currentPage());
}

void KXFaceID::clearDetails()
{
    m_picked = QJsonObject();
    m_picture->clear();
    m_objectPicture->clear();
    m_player->setPlaybackParam(nullptr, -1, QDateTime(), QDateTime(), QByteArray());
    for (QLineEdit *e : {m_devName, m_channel, m_time, m_similarity, m_person, m_objDevName, m_objChannel,
                         m_objTime, m_objId, m_objType})
        e->clear();
}

void KXFaceID::picClickRsp(const QVariant &uuid)
{
    // The hit that plays stays on the pane until its playback is stopped.
    if (m_player->isPlaying()) {
        searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
        return;
    }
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
    const QString device = search->device() ? search->device()->Name : QString();
    const QString channel = QStringLiteral("CH%1").arg(record.value(QStringLiteral("Chn")).toInt() + 1);
    const QString time = snapshotTimeText(record.value(QStringLiteral("StartTime")));
    const QByteArray background = base64Of(record, "Background");
    QByteArray still = background;
    if (search->kind() == FaceSnapshotSearch::Objects) {
        showPicture(m_objectPicture, background.isEmpty() ? base64Of(record, "ObjectImage") : background);
        m_objDevName->setText(device);
        m_objChannel->setText(channel);
        m_objTime->setText(time);
        m_objId->setText(QString::number(FaceOperateObj::idValue(record.value(QStringLiteral("SnapId")))));
        m_objType->setText(objectTypeText(record.value(QStringLiteral("Type")).toInt()));
        if (still.isEmpty())
            still = base64Of(record, "ObjectImage");
    } else {
        const QByteArray face = base64Of(record, "FaceImage");
        showPicture(m_picture, face);
        m_devName->setText(device);
        m_channel->setText(channel);
        m_time->setText(time);
        if (record.contains(QStringLiteral("Similarity")))
            m_similarity->setText(similarityText(record.value(QStringLiteral("Similarity")).toDouble()));
        m_person->setText(record.value(QStringLiteral("Name")).toString());
        if (still.isEmpty())
            still = face;
    }
    // The player shows the scene, else the hit's own picture, and plays the hit's span on its channel.
    m_player->setPlaybackParam(search->device(), record.value(QStringLiteral("Chn")).toInt(),
                               snapshotTime(record.value(QStringLiteral("StartTime"))),
                               snapshotTime(record.value(QStringLiteral("EndTime"))), still);
}

void KXFaceID::OnFullScreenRsp()
{
    if (m_fullScreen) {
        searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
        return;
    }
    FaceSnapshotSearch *search = currentSearch();
    DeviceIteminfo *device = search ? search->device() : nullptr;
    if (!device || m_picked.isEmpty())
        return;
    const int channel = m_picked.value(QStringLiteral("Chn")).toInt();
    // The large window plays the recording too: the playback right is asked before it opens.
    if (!KXFacePlaybackWidget::mayPlayChannel(m_context, device, channel))
        return;
    const QDateTime begin = snapshotTime(m_picked.value(QStringLiteral("StartTime")));
    const QDateTime end = snapshotTime(m_picked.value(QStringLiteral("EndTime")));
    // The large window goes on from where the small player stands.
    QDateTime from = begin;
    kxDev *dev = device->device();
    if (m_player->isPlaying() && dev && m_player->session() != 0) {
        char buffer[64] = {};
        if (dev->getPlayedTimeText(m_player->session(), buffer, int(sizeof buffer)) >= 0) {
            const QDateTime played =
                QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (played.isValid() && begin <= played && played < end)
                from = played;
        }
    }
    qDebug() << "KXFaceID::OnFullScreenRsp from" << from << "span" << begin << end;
    if (m_player->isPlaying())
        m_player->OnStopBtnClick();

    auto *window = new KXFacePlaybackWidget(m_context);
    window->setObjectName(QStringLiteral("m_pFullScreenPlayer"));
    window->setMinimumSize(1027, 768);
    QByteArray still = base64Of(m_picked, "Background");
    if (still.isEmpty())
        still =
            base64Of(m_picked, search->kind() == FaceSnapshotSearch::Objects ? "ObjectImage" : "FaceImage");
    window->setPlaybackParam(device, channel, from, end, still);
    // Already as large as it gets.
    window->fullScreenButton()->hide();
    auto *frame = new Dialog_Base(window, textById(Text::Playback), this);
    frame->setObjectName(QStringLiteral("m_pFullScreenDialog"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    m_fullScreen = frame;
    m_fullScreenPlayer = window;
    // Shown once recordings are found; nothing found (the player says so) closes it unseen.
    connect(window, &KXFacePlaybackWidget::searchFinished, frame, [frame](bool found) {
        if (found)
            frame->open();
        else
            frame->deleteLater();
    });
    window->OnPlayBtnClick();
}

void KXFaceID::exportCheckedResults()
{
    const QList<QJsonObject> records = m_grid->checkedRecords();
    if (records.isEmpty()) {
        searchNotice(m_context.notices(), Text::TickAtLeastOneResultFirst);
        return;
    }
    auto *body = new KXExportFacePicDlg(records);
    FaceSnapshotSearch *search = currentSearch();
    body->setPictureKey(search ? search->pictureKey() : QStringLiteral("FaceImage"));
    Dialog_Base frame(body, textById(Text::ExportPictures_1838), nullptr, true, 0);
    frame.exec();
}

void KXFaceID::OnAttributesClick()
{
    const QPoint at = m_attributesBtn->mapToGlobal(QPoint(m_attributesBtn->width(), 0));
    m_attributes->move(at.x(), at.y() - m_attributes->height() / 2);
    m_attributes->show();
}

void KXFaceID::showEvent(QShowEvent *event)
{
    // Devices added or logged in while the page was hidden.
    reloadDevices();
    QFrame::showEvent(event);
}

bool KXFaceID::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the similarity field sets the slider and goes no further (no page jump).
    if (watched == m_similarityEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_slider->setValue(m_similarityEdit->text().toInt());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void KXFaceID::OnMCompareBtnClick()
{
    if (m_player->isPlaying()) {
        searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
        return;
    }
    const QList<QJsonObject> checked = m_grid->checkedRecords();
    if (checked.isEmpty())
        return;
    // The picked hits join the compare list ticked; once the device has taken them, the compare
    // search runs with them alone.
    FaceSnapshotSearch *search = currentSearch();
    m_comparePane->addPickedHits(checked, search ? search->device() : nullptr);
}

void KXFaceID::compareWith(const QList<qint64> &keys)
{
    FaceSnapshotSearch::Filter filter;
    m_attributes->checkedAttributes(filter.gender, filter.age, filter.mask, filter.glasses,
                                    filter.expression);
    for (qint64 key : keys)
        filter.compareFaces.append(FaceCompareList::searchRecord(m_comparePane->list().entry(key)));
    filter.similarity = m_slider->value();
    if (!filter.compareFaces.isEmpty())
        startSearches(filter, FaceSnapshotSearch::Faces);
}

void KXFaceID::OnswitchSearchType()
{
    QObject *radio = sender();
    const int kind = radio == m_radioPID ? 1 : radio == m_radioLCD ? 2 : 0;
    if (kind == m_detectType)
        return;
    m_detectType = kind;
    while (m_tabs->count() > 0)
        closeTabRespond(m_tabs->count() - 1);
}

void KXFaceID::QuickCompareRsp(const QVariant &uuid)
{
    if (m_player->isPlaying()) {
        searchNotice(m_context.notices(), Text::StopThePlaybackFirst);
        return;
    }
    FaceSnapshotSearch *search = currentSearch();
    if (!search || search->kind() != FaceSnapshotSearch::Faces)
        return;
    // The page's records carry the pictures and features.
    QJsonObject hit;
    for (const QJsonObject &r : search->pageRecords())
        if (r.value(QStringLiteral("UUId")).toVariant() == uuid)
            hit = r;
    if (hit.isEmpty() || !hit.contains(QStringLiteral("Feature")))
        return;
    FaceSnapshotSearch::Filter filter;
    m_attributes->checkedAttributes(filter.gender, filter.age, filter.mask, filter.glasses,
                                    filter.expression);
    filter.compareFaces.append(QJsonObject{{"Id", 0},
                                           {"Image1", hit.value(QStringLiteral("FaceImage"))},
                                           {"Feature", hit.value(QStringLiteral("Feature"))}});
    filter.similarity = m_slider->value();
    startSearches(filter, FaceSnapshotSearch::Faces);
}

KX_REGISTER_PAGE(5, KXFaceID)

namespace {

QWidget *createObjectSearchPage(const AppContext &context, QWidget *parent)
{
    auto *page = new KXFaceID(context, parent);
    page->setSearchMode(false);
    return page;
}

}  // namespace

KX_REGISTER_PAGE_FACTORY(14, createObjectSearchPage)
