#include "attendance/sel_attendance_pic_dialog.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_pictures.h"
#include "face/library/face_wait.h"
#include "face/requests/face_operate_obj.h"
#include "widgets/model_msg_helper.h"
#include "widgets/page_buttons.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kPersonTag = QStringLiteral("By_Person_ZIV");
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kRecordRole = Qt::UserRole + 2;

QIcon faceIcon(const QString &base64, int side)
{
    QPixmap tile(side, side);
    tile.fill(QColor(0x2b, 0x2b, 0x2b));
    const QPixmap face = facelib::pixmapOf(base64);
    if (!face.isNull()) {
        const QPixmap scaled = face.scaled(tile.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&tile);
        p.drawPixmap((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    }
    return QIcon(tile);
}

QListWidget *faceList(QWidget *parent, const char *name, int side)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(side, side));
    list->setGridSize(QSize(side + 30, side + 45));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    return list;
}

QString faceTitle(const QJsonObject &face)
{
    QString title = face.value(QStringLiteral("Name")).toString();
    if (face.contains(QStringLiteral("Chn")))
        title += QStringLiteral("\nCh%1").arg(face.value(QStringLiteral("Chn")).toInt() + 1);
    return title;
}

}  // namespace

SelAttendancePicDialog::SelAttendancePicDialog(Model_MsgHelper &notices, DeviceIteminfo *device,
                                               QWidget *parent)
    : Widget_DialogBase(parent), m_notices(notices), m_pDev(device)
{
    setObjectName(QStringLiteral("SelAttendancePicDialog"));
    m_wait = new FaceWait(this);
    resize(1130, 760);
    setMinimumSize(1024, 728);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *upper = new QHBoxLayout;
    upper->setSpacing(10);
    upper->setContentsMargins(10, 0, 0, 6);
    m_pListGrp = new QListWidget(this);
    m_pListGrp->setObjectName(QStringLiteral("m_pListGrp"));
    m_pListGrp->setMaximumWidth(200);
    upper->addWidget(m_pListGrp);
    auto *rightColumn = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(20, 4, 0, 4);
    auto *nameLabel = new QLabel(textById(Text::Name), this);
    nameLabel->setMinimumWidth(80);
    nameRow->addWidget(nameLabel);
    m_pEditName = new QLineEdit(this);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMaximumWidth(200);
    nameRow->addWidget(m_pEditName);
    nameRow->addStretch();
    rightColumn->addLayout(nameRow);
    m_pSearchPic = faceList(this, "m_pSearchPic", 100);
    rightColumn->addWidget(m_pSearchPic, 1);
    auto *pager = new QHBoxLayout;
    pager->setContentsMargins(15, 4, 4, 4);
    pager->addStretch();
    m_pBtnFirst = PageButtons::flatButton(this, "m_pBtnFirst", QStringLiteral("|<"));
    m_pBtnPrev = PageButtons::flatButton(this, "m_pBtnPrev", QStringLiteral("<"));
    m_pEditPage = new QLineEdit(this);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setMaximumWidth(70);
    m_pEditPage->setValidator(new QIntValidator(1, 666666666, m_pEditPage));
    m_pLabPage = new QLabel(QStringLiteral("/0"), this);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pBtnNext = PageButtons::flatButton(this, "m_pBtnNext", QStringLiteral(">"));
    m_pBtnLast = PageButtons::flatButton(this, "m_pBtnLast", QStringLiteral(">|"));
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnFirst), static_cast<QWidget *>(m_pBtnPrev),
                       static_cast<QWidget *>(m_pEditPage), static_cast<QWidget *>(m_pLabPage),
                       static_cast<QWidget *>(m_pBtnNext), static_cast<QWidget *>(m_pBtnLast)})
        pager->addWidget(w);
    rightColumn->addLayout(pager);
    upper->addLayout(rightColumn, 3);
    outer->addLayout(upper, 2);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    bottom->setFrameShape(QFrame::StyledPanel);
    auto *bv = new QVBoxLayout(bottom);
    bv->setContentsMargins(10, 10, 10, 10);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(textById(Text::PickedPersons), bottom));
    bar->addStretch();
    m_pBtnCancel = new QPushButton(textById(Text::Cancel), bottom);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnOK = new QPushButton(textById(Text::OK), bottom);
    m_pBtnOK->setObjectName(QStringLiteral("m_pBtnOK"));
    for (QPushButton *b : {m_pBtnCancel, m_pBtnOK}) {
        b->setMinimumSize(100, 28);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
    }
    bv->addLayout(bar);
    m_pStrip = faceList(bottom, "facePicWidget", 64);
    bv->addWidget(m_pStrip, 1);
    outer->addWidget(bottom, 1);

    connect(m_pListGrp, &QListWidget::currentRowChanged, this, &SelAttendancePicDialog::requestGroupFaceIds);
    connect(m_pEditName, &QLineEdit::textChanged, this, &SelAttendancePicDialog::filterByName);
    for (QToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &SelAttendancePicDialog::OnPageBtnClick);
    connect(m_pSearchPic, &QListWidget::itemChanged, this, &SelAttendancePicDialog::onGridItemChanged);
    connect(m_pStrip, &QListWidget::itemChanged, this, &SelAttendancePicDialog::onStripItemChanged);
    connect(m_pBtnOK, &QPushButton::clicked, this, [this] {
        if (!m_listSelFaces.isEmpty())
            emit doneRequest(1, nullptr);
    });
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
    if (FaceOperateObj *face = FaceOperateObj::forDevice(device))
        connect(face, &FaceOperateObj::faceReply, this, &SelAttendancePicDialog::onFaceReply);

    // The groups of persons, by ascending id; not the strangers' nor the ones of policy 2.
    if (device) {
        QSignalBlocker block(m_pListGrp);
        for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
            const QJsonObject &g = it.value();
            if (g.value(QStringLiteral("Policy")).toInt() == 2 ||
                g.value(QStringLiteral("Name")).toString() == QLatin1String("Stranger") || it.key() == 4)
                continue;
            auto *row = new QListWidgetItem(g.value(QStringLiteral("Name")).toString(), m_pListGrp);
            row->setData(kIdRole, it.key());
            row->setSizeHint(QSize(0, 30));
        }
    }
    if (m_pListGrp->count() > 0)
        m_pListGrp->setCurrentRow(0);
}

SelAttendancePicDialog::~SelAttendancePicDialog() = default;

bool SelAttendancePicDialog::isWaiting() const
{
    return m_wait->isShown();
}

QJsonArray SelAttendancePicDialog::pageIds(int page) const
{
    QJsonArray ids;
    for (int i = kPerPage * (page - 1); i >= 0 && i < std::min(kPerPage * page, int(m_arrFaceIds.size()));
         ++i)
        ids.append(m_arrFaceIds.at(i));
    return ids;
}

void SelAttendancePicDialog::requestGroupFaceIds()
{
    QListWidgetItem *row = m_pListGrp->currentItem();
    FaceOperateObj *face = FaceOperateObj::forDevice(m_pDev.data());
    if (!row || !face)
        return;
    const QJsonObject data{{"MsgId", kPersonTag},
                           {"GrpId", QJsonArray{FaceOperateObj::idJson(row->data(kIdRole).toLongLong())}}};
    if (face->OnOperateRsp(QJsonObject{{"msgType", "AI_getAddedFacesId"}, {"data", data}}, m_pDev.data(),
                           this))
        m_wait->start();
}

void SelAttendancePicDialog::loadPage()
{
    FaceOperateObj *face = FaceOperateObj::forDevice(m_pDev.data());
    if (face && face->requestAddedFacesById(pageIds(m_pEditPage->text().toInt()), kPersonTag, this))
        m_wait->start();
}

void SelAttendancePicDialog::onFaceReply(const QJsonObject &reply, QObject *requester)
{
    if (requester != this)
        return;
    const QString type = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("MsgId")).toString() != kPersonTag)
        return;
    if (type == QLatin1String("AI_getAddedFacesId")) {
        m_arrFaceIds = data.value(QStringLiteral("FaceIds")).toArray();
        m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount()));
        m_pEditPage->setText(QStringLiteral("1"));
        loadPage();
    } else if (type == QLatin1String("AI_getAddedFacesById")) {
        m_wait->stop();
        QList<QJsonObject> faces;
        for (const QJsonValue &v : data.value(QStringLiteral("FaceInfo")).toArray())
            faces << v.toObject();
        showPage(faces);
    }
}

void SelAttendancePicDialog::showPage(const QList<QJsonObject> &faces)
{
    QSignalBlocker block(m_pSearchPic);
    m_pSearchPic->clear();
    for (const QJsonObject &f : faces) {
        auto *item = new QListWidgetItem(faceIcon(f.value(QStringLiteral("Image1")).toString(), 100),
                                         faceTitle(f), m_pSearchPic);
        const qint64 id = FaceOperateObj::idValue(f.value(QStringLiteral("Id")));
        item->setData(kIdRole, id);
        item->setData(kRecordRole, f);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_listSelIds.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
    filterByName();
}

void SelAttendancePicDialog::filterByName()
{
    const QString text = m_pEditName->text();
    for (int i = 0; i < m_pSearchPic->count(); ++i) {
        QListWidgetItem *item = m_pSearchPic->item(i);
        const QString name = item->data(kRecordRole).toJsonObject().value(QStringLiteral("Name")).toString();
        item->setHidden(!text.isEmpty() && !name.contains(text, Qt::CaseInsensitive));
    }
}

void SelAttendancePicDialog::onGridItemChanged(QListWidgetItem *item)
{
    if (item->checkState() == Qt::Checked)
        pick(item->data(kRecordRole).toJsonObject());
    else
        drop(item->data(kIdRole).toLongLong());
}

void SelAttendancePicDialog::onStripItemChanged(QListWidgetItem *item)
{
    // A face cleared in the strip is no longer picked.
    if (item->checkState() != Qt::Checked)
        drop(item->data(kIdRole).toLongLong());
}

void SelAttendancePicDialog::pick(const QJsonObject &face)
{
    const qint64 id = FaceOperateObj::idValue(face.value(QStringLiteral("Id")));
    if (m_listSelIds.contains(id))
        return;
    QJsonObject record = face;
    record.insert(QStringLiteral("bFaceImage"), face.contains(QStringLiteral("FaceImage")));
    m_listSelIds << id;
    m_listSelFaces << record;
    QSignalBlocker block(m_pStrip);
    auto *card = new QListWidgetItem(
        faceIcon(face.value(QStringLiteral("Image1")).toString(), 64),
        QStringLiteral("%1 %2").arg(m_pStrip->count() + 1).arg(face.value("Name").toString()), m_pStrip);
    card->setData(kIdRole, id);
    card->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    card->setCheckState(Qt::Checked);
}

void SelAttendancePicDialog::drop(qint64 id)
{
    const int at = int(m_listSelIds.indexOf(id));
    if (at < 0)
        return;
    m_listSelIds.removeAt(at);
    m_listSelFaces.removeAt(at);
    {
        QSignalBlocker block(m_pStrip);
        for (int i = m_pStrip->count() - 1; i >= 0; --i)
            if (m_pStrip->item(i)->data(kIdRole).toLongLong() == id)
                delete m_pStrip->takeItem(i);
    }
    QSignalBlocker block(m_pSearchPic);
    for (int i = 0; i < m_pSearchPic->count(); ++i)
        if (m_pSearchPic->item(i)->data(kIdRole).toLongLong() == id)
            m_pSearchPic->item(i)->setCheckState(Qt::Unchecked);
}

void SelAttendancePicDialog::OnPageBtnClick()
{
    const PageButtons buttons{m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast};
    const int page = buttons.target(sender(), m_pEditPage->text().toInt(), pageCount());
    if (page < 1)
        return;
    m_pEditPage->setText(QString::number(page));
    loadPage();
}

void SelAttendancePicDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int page = m_pEditPage->text().toInt();
        if (page < 1 || page > pageCount()) {
            m_notices.showNoticeOf(Text::EnterAPageNumberFrom1);
            return;
        }
        loadPage();
    }
    Widget_DialogBase::keyPressEvent(event);
}
