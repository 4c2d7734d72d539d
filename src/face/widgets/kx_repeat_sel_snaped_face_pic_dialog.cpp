#include "face/widgets/kx_repeat_sel_snaped_face_pic_dialog.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/face_pic_cards.h"
#include "face/widgets/face_widget_util.h"
#include "face/widgets/sel_channel_widget.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/page_buttons.h"
#include "widgets/waiting_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSnapTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A result card: when and on which channel the face was seen, and how much it resembles. The
// year is left out so that the time fits under the picture (the range searched names it).
QString snappedResultTitle(const QJsonObject &record)
{
    const qint64 start = record.value(QStringLiteral("StartTime")).toVariant().toLongLong();
    return QStringLiteral("Ch%1  %2%\n%3")
        .arg(record.value(QStringLiteral("Chn")).toInt() + 1)
        .arg(record.value(QStringLiteral("Similarity")).toInt())
        .arg(QDateTime::fromSecsSinceEpoch(start, Qt::UTC).toString(QStringLiteral("MM-dd HH:mm:ss")));
}

QString snappedHeadTitle(const QJsonObject &record)
{
    return record.value(QStringLiteral("Name")).toString();
}

QScrollArea *scrolledGrid(QWidget *inner, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    return scroll;
}

}  // namespace

KXRepeatSelSnapedFacePicDialog::KXRepeatSelSnapedFacePicDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_pDev(device)
{
    setObjectName(QStringLiteral("KXRepeatSelSnapedFacePicDialog"));
    setFixedSize(900, 790);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;

    root->addLayout(buildRangeRow());

    m_pHeadPic = new FacePickGrid(1000, this);
    m_pHeadPic->setObjectName(QStringLiteral("m_pHeadPic"));
    m_pHeadPic->setTitleMaker(snappedHeadTitle);
    QScrollArea *headScroll = scrolledGrid(m_pHeadPic, this);
    headScroll->setMaximumHeight(245);
    grid->addWidget(headScroll, 1, 0, 4, 7);
    m_pChkSelectAllHeadPic = new QCheckBox(textById(Text::All_230), this);
    m_pChkSelectAllHeadPic->setObjectName(QStringLiteral("m_pChkSelectAllHeadPic"));
    m_pChkSelectAllHeadPic->setChecked(true);
    grid->addWidget(m_pChkSelectAllHeadPic, 1, 7);
    m_pBtnDelete = new QPushButton(textById(Text::Delete), this);
    m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDelete"));
    m_pBtnDelete->setMinimumHeight(28);
    grid->addWidget(m_pBtnDelete, 2, 7);
    auto *similarity = new QHBoxLayout;
    similarity->addWidget(new QLabel(textById(Text::Similarity_796), this));
    m_pLineSimilarity = new QLineEdit(QStringLiteral("70"), this);
    m_pLineSimilarity->setObjectName(QStringLiteral("m_pLineSimilarity"));
    m_pLineSimilarity->setMaximumWidth(100);
    m_pLineSimilarity->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^100|([0-9]{2})$")), m_pLineSimilarity));
    similarity->addWidget(m_pLineSimilarity);
    similarity->addWidget(new QLabel(QStringLiteral("%"), this));
    grid->addLayout(similarity, 3, 7, 1, 3);
    grid->addItem(new QSpacerItem(98, 10), 1, 8);
    grid->addItem(new QSpacerItem(168, 10), 4, 7);
    root->addLayout(grid, 1);

    m_pWidSelPic = new FacePickGrid(5, this);
    m_pWidSelPic->setObjectName(QStringLiteral("m_pWidSelPic"));
    m_pWidSelPic->setTitleMaker(snappedResultTitle);
    root->addWidget(scrolledGrid(m_pWidSelPic, this), 2);

    root->addLayout(buildPagerRow());
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    m_pSelChannel = new SelChannelWidget(this);
    m_pSelChannel->setDevice(device);
    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    m_pComBoxDaySearch->addItem(QStringLiteral("1") + textById(Text::Day), 1);
    for (int n = 2; n <= 6; ++n)
        m_pComBoxDaySearch->addItem(QString::number(n) + textById(Text::Days), n);
    m_pComBoxDaySearch->addItem(textById(Text::T1Week), 7);
    m_pComBoxDaySearch->addItem(textById(Text::T1Month), 30);

    connect(m_pBtnSearch, &QPushButton::clicked, this, &KXRepeatSelSnapedFacePicDialog::startSearch);
    connect(m_pBtnPrevDay, &QToolButton::clicked, this, &KXRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick);
    connect(m_pBtnNextDay, &QToolButton::clicked, this, &KXRepeatSelSnapedFacePicDialog::OnNextDayBtnClick);
    for (QToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &KXRepeatSelSnapedFacePicDialog::OnPageBtnClick);
    // A card's own click: in mode 1 a result is picked alone; otherwise cards tick one by one.
    connect(m_pWidSelPic, &FacePickGrid::cardToggled, this, [this](int index, bool on, const QJsonObject &) {
        if (m_nMode == 1 && on) {
            for (int i = 0; i < m_pWidSelPic->cardCount(); ++i)
                if (i != index)
                    m_pWidSelPic->card(i)->setChecked(false);
        }
        setSelAllChkBoxStatus();
    });
    connect(m_pHeadPic, &FacePickGrid::cardToggled, this,
            &KXRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus);
    connect(m_pChkSelectAll, &QCheckBox::clicked, this, [this](bool on) {
        m_pWidSelPic->setAllChecked(on);
        setSelAllChkBoxStatus();
    });
    connect(m_pChkSelectAllHeadPic, &QCheckBox::clicked, this, [this](bool on) {
        m_pHeadPic->setAllChecked(on);
        setSelAllChkBoxStatus();
    });
    connect(m_pBtnDelete, &QPushButton::clicked, this, &KXRepeatSelSnapedFacePicDialog::OnDeleteBtnClick);
    // The wait's end gives up the request under way: its late reply is dropped.
    connect(m_pWaitTimer, &QTimer::timeout, this, [this] {
        FaceOperateObj::dropPending(this);
        stopWaitForDialg();
    });
    connect(m_pLineSimilarity, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_pLineSimilarity->setText(QStringLiteral("0"));
    });
    connect(m_pBtnChannels, &QPushButton::clicked, this, [this] {
        const QPoint at = m_pBtnChannels->mapToGlobal(QPoint(0, m_pBtnChannels->height()));
        m_pSelChannel->setGeometry(at.x(), at.y(), m_pBtnChannels->width(), 450);
        m_pSelChannel->show();
    });
    connect(m_pBtnOk, &QPushButton::clicked, this, [this] {
        if (m_pWidSelPic->checkedCount() > 0)
            emit doneRequest(1, nullptr);
    });
    // Cancel takes nothing: the opener sees a rejected dialog.
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(0, nullptr); });
    if (FaceOperateObj *face = FaceOperateObj::forDevice(device))
        connect(face, &FaceOperateObj::faceReply, this, &KXRepeatSelSnapedFacePicDialog::onReply);
}

QHBoxLayout *KXRepeatSelSnapedFacePicDialog::buildRangeRow()
{
    auto *startLabel = new QLabel(textById(Text::StartTime), this);
    m_pDateStart = new KxDateTimeEdit(this);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    auto *endLabel = new QLabel(textById(Text::EndTime), this);
    m_pDateEnd = new KxDateTimeEdit(this);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    for (KxDateTimeEdit *edit : {m_pDateStart, m_pDateEnd}) {
        edit->setMinimumSize(170, 20);
        edit->setDisplayFormat(kSnapTimeFormat);
    }
    m_pBtnPrevDay = PageButtons::flatButton(this, "m_pBtnPrevDay", QStringLiteral("<"));
    m_pComBoxDaySearch = new QComboBox(this);
    m_pComBoxDaySearch->setObjectName(QStringLiteral("m_pComBoxDaySearch"));
    m_pComBoxDaySearch->setMinimumHeight(25);
    m_pBtnNextDay = PageButtons::flatButton(this, "m_pBtnNextDay", QStringLiteral(">"));
    m_pBtnChannels = new QPushButton(textById(Text::Channels), this);
    m_pBtnChannels->setObjectName(QStringLiteral("m_pBtnChannels"));
    m_pBtnChannels->setMinimumSize(110, 28);
    m_pBtnChannels->setMaximumWidth(110);
    m_pBtnSearch = new QPushButton(textById(Text::Search), this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(28);
    m_pBtnSearch->setMaximumWidth(100);
    // The range row has a layout of its own, so that the head strip below does not set its widths.
    auto *range = new QHBoxLayout;
    range->setSpacing(4);
    for (QWidget *w :
         std::initializer_list<QWidget *>{startLabel, m_pDateStart, endLabel, m_pDateEnd, m_pBtnPrevDay,
                                          m_pComBoxDaySearch, m_pBtnNextDay, m_pBtnChannels, m_pBtnSearch})
        range->addWidget(w);
    range->addStretch();
    return range;
}

QHBoxLayout *KXRepeatSelSnapedFacePicDialog::buildPagerRow()
{
    auto *bottom = new QHBoxLayout;
    m_pChkSelectAll = new QCheckBox(textById(Text::All_230), this);
    m_pChkSelectAll->setObjectName(QStringLiteral("m_pChkSelectAll"));
    m_pBtnFirst = PageButtons::flatButton(this, "m_pBtnFirst", QStringLiteral("|<"));
    m_pBtnPrev = PageButtons::flatButton(this, "m_pBtnPrev", QStringLiteral("<"));
    m_pLinePage = new QLineEdit(QStringLiteral("1"), this);
    m_pLinePage->setObjectName(QStringLiteral("m_pLinePage"));
    m_pLinePage->setFixedWidth(100);
    m_pLinePage->setMinimumHeight(23);
    m_pLinePage->setValidator(new QIntValidator(1, 666666666, m_pLinePage));
    m_pLabPage = new QLabel(QStringLiteral("/1"), this);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pLabPage->setMinimumHeight(25);
    m_pBtnNext = PageButtons::flatButton(this, "m_pBtnNext", QStringLiteral(">"));
    m_pBtnLast = PageButtons::flatButton(this, "m_pBtnLast", QStringLiteral(">|"));
    m_pBtnOk = new QPushButton(textById(Text::OK_754), this);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnCancel = new QPushButton(textById(Text::Cancel_755), this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    bottom->addWidget(m_pChkSelectAll);
    bottom->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pLinePage, m_pLabPage,
                                                       m_pBtnNext, m_pBtnLast})
        bottom->addWidget(w);
    bottom->addSpacing(40);
    for (QPushButton *b : {m_pBtnOk, m_pBtnCancel}) {
        b->setMinimumSize(100, 28);
        bottom->addWidget(b);
    }
    return bottom;
}

KXRepeatSelSnapedFacePicDialog::~KXRepeatSelSnapedFacePicDialog()
{
    stopWaitForDialg();
}

void KXRepeatSelSnapedFacePicDialog::setPerson(const QJsonObject &person)
{
    m_jsonPerson = person;
    showHeads({person});
}

void KXRepeatSelSnapedFacePicDialog::showHeads(const QList<QJsonObject> &heads)
{
    m_pHeadPic->setRecords(heads, true);
    // Only in mode 1 are the head faces ticked one by one; otherwise all of them are searched with.
    for (int i = 0; i < m_pHeadPic->cardCount(); ++i)
        m_pHeadPic->card(i)->setEnabled(m_nMode == 1);
    setSelAllChkBoxStatus();
}

void KXRepeatSelSnapedFacePicDialog::setSelectAllVisible(bool visible)
{
    m_pChkSelectAll->setVisible(visible);
}

void KXRepeatSelSnapedFacePicDialog::selectedPics(QList<QJsonObject> &pictures) const
{
    pictures += m_pWidSelPic->records(true);
}

void KXRepeatSelSnapedFacePicDialog::startSearch()
{
    m_listResults.clear();
    const QList<QJsonObject> checked = m_pWidSelPic->records(true);
    m_pWidSelPic->setRecords({});
    m_nFaceCount = 0;
    m_pLabPage->setText(QStringLiteral("/0"));
    m_pLinePage->setText(QStringLiteral("1"));
    setSelAllChkBoxStatus();
    if (checked.isEmpty())
        sendSearchSnapedFaces(m_pHeadPic->records(true));
    else
        sendAddCompareFaces(checked);
}

bool KXRepeatSelSnapedFacePicDialog::send(const QString &msgType, const QJsonObject &data)
{
    FaceOperateObj *face = FaceOperateObj::forDevice(m_pDev.data());
    // One chain at a time: a new request ends the one before, whose late reply is dropped.
    FaceOperateObj::dropPending(this);
    return face && face->OnOperateRsp(QJsonObject{{"msgType", msgType}, {"data", data}}, m_pDev.data(), this);
}

void KXRepeatSelSnapedFacePicDialog::sendAddCompareFaces(const QList<QJsonObject> &checked)
{
    QJsonArray faces;
    for (const QJsonObject &r : checked)
        faces.append(QJsonObject{{"Image1", r.value(QStringLiteral("FaceImage"))}});
    send(QStringLiteral("AI_addCompareFaces"),
         QJsonObject{{"MsgId", kTag}, {"WithImage", 1}, {"WithFeature", 0}, {"FaceInfo", faces}});
    startWaitForDialg();
}

void KXRepeatSelSnapedFacePicDialog::sendSearchSnapedFaces(const QList<QJsonObject> &heads)
{
    QList<int> channels;
    m_pSelChannel->checkedChannels(channels);
    if (channels.isEmpty()) {
        facewidgets::notice(Text::ChooseAtLeastOneChannel);
        return;
    }
    std::sort(channels.begin(), channels.end());
    QJsonArray chn;
    for (int c : qAsConst(channels))
        chn.append(c);
    QJsonObject data{{"MsgId", kTag},
                     {"StartTime", m_pDateStart->dateTime().toString(kSnapTimeFormat)},
                     {"EndTime", m_pDateEnd->dateTime().toString(kSnapTimeFormat)},
                     {"Chn", chn},
                     {"Similarity", m_pLineSimilarity->text().toInt()},
                     {"WithRecord", 0},
                     {"Engine", 0},
                     {"count", int(heads.size())}};
    if (!heads.isEmpty()) {
        QJsonArray infos;
        for (const QJsonObject &h : heads)
            infos.append(QJsonObject{
                {"Id", FaceOperateObj::idJson(FaceOperateObj::idValue(h.value(QStringLiteral("Id"))))}});
        data.insert(QStringLiteral("FaceInfo"), infos);
    }
    m_nFound = 0;
    m_fetched.clear();
    send(QStringLiteral("AI_searchSnapedFaces"), data);
    startWaitForDialg();
}

void KXRepeatSelSnapedFacePicDialog::fetchNext()
{
    const QJsonObject data{{"MsgId", kTag},
                           {"Engine", 0},
                           {"MatchedFaces", 1},
                           {"StartIndex", int(m_fetched.size())},
                           {"Count", std::min(kFetchBatch, m_nFound - int(m_fetched.size()))},
                           {"SimpleInfo", 0},
                           {"WithFaceImage", 1},
                           {"WithBodyImage", 0},
                           {"WithBackgroud", 0},
                           {"WithFeature", 0}};
    if (!send(QStringLiteral("AI_getSnapedFaces"), data))
        OnRepeatSearchFinish();
}

void KXRepeatSelSnapedFacePicDialog::onReply(const QJsonObject &reply, QObject *requester)
{
    if (requester != this)
        return;
    const QString type = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (type == QLatin1String("AI_addCompareFaces")) {
        QList<QJsonObject> faces;
        for (const QJsonValue &v : data.value(QStringLiteral("FaceInfo")).toArray())
            if (v.isObject() && FaceOperateObj::idValue(v.toObject().value(QStringLiteral("Id"))) > 0)
                faces << v.toObject();
        OnRepeatAddCompareFaceFinish(faces);
    } else if (type == QLatin1String("AI_searchSnapedFaces")) {
        m_nFound = std::clamp(data.value(QStringLiteral("Count")).toInt(), 0, kMaxResults);
        if (m_nFound == 0)
            OnRepeatSearchFinish();
        else
            fetchNext();
    } else if (type == QLatin1String("AI_getSnapedFaces")) {
        const QJsonArray list = data.value(QStringLiteral("SnapedFaceInfo")).toArray();
        for (const QJsonValue &v : list)
            if (v.isObject() && m_fetched.size() < m_nFound)
                m_fetched << v.toObject();
        // A short or empty batch ends the fetch: the device has nothing more.
        if (list.isEmpty() || m_fetched.size() >= m_nFound)
            OnRepeatSearchFinish();
        else
            fetchNext();
    }
}

void KXRepeatSelSnapedFacePicDialog::OnRepeatAddCompareFaceFinish(const QList<QJsonObject> &faces)
{
    m_listCompareFaces = faces;
    QList<QJsonObject> heads = m_pHeadPic->records(true);
    heads += m_listCompareFaces;
    showHeads(heads);
    sendSearchSnapedFaces(heads);
}

void KXRepeatSelSnapedFacePicDialog::OnRepeatSearchFinish()
{
    m_listResults = m_fetched;
    m_fetched.clear();
    if (m_listResults.isEmpty()) {
        stopWaitForDialg();
        facewidgets::notice(Text::TheDeviceHoldsNoFaces);
        return;
    }
    m_nFaceCount = int(m_listResults.size());
    m_pLabPage->setText(QStringLiteral("/%1").arg((m_nFaceCount + kPerPage - 1) / kPerPage));
    m_pLinePage->setText(QStringLiteral("1"));
    showPage();
    stopWaitForDialg();
}

void KXRepeatSelSnapedFacePicDialog::showPage()
{
    const int p = m_pLinePage->text().toInt();
    if (p <= 0)
        return;
    m_pWidSelPic->setRecords(m_listResults.mid((p - 1) * kPerPage, kPerPage));
    setSelAllChkBoxStatus();
}

int KXRepeatSelSnapedFacePicDialog::lastPage() const
{
    return m_pLabPage->text().mid(1).toInt();
}

void KXRepeatSelSnapedFacePicDialog::OnPageBtnClick()
{
    const int page = m_pLinePage->text().toInt();
    const int last = lastPage();
    int next = page;
    if (sender() == m_pBtnFirst)
        next = 1;
    else if (sender() == m_pBtnLast)
        next = std::max(1, last);
    else if (sender() == m_pBtnPrev)
        next = page <= 1 ? 0 : page - 1;
    else if (sender() == m_pBtnNext)
        next = page >= last ? 0 : page + 1;
    if (next <= 0)
        return;
    m_pLinePage->setText(QString::number(next));
    showPage();
}

void KXRepeatSelSnapedFacePicDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int n = m_pLinePage->text().toInt();
        if (n <= 0 || n > lastPage()) {
            facewidgets::notice(Text::EnterAPageNumberFrom1);
            event->accept();
            return;
        }
        showPage();
    }
    event->ignore();
}

void KXRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick()
{
    const int days = m_pComBoxDaySearch->currentData().toInt();
    const QDateTime oldStart = m_pDateStart->dateTime();
    m_pDateStart->setDateTime(oldStart.addDays(-days));
    m_pDateEnd->setDateTime(oldStart.addSecs(-1));
    startSearch();
}

void KXRepeatSelSnapedFacePicDialog::OnNextDayBtnClick()
{
    const int days = m_pComBoxDaySearch->currentData().toInt();
    const QDateTime oldEnd = m_pDateEnd->dateTime();
    m_pDateEnd->setDateTime(oldEnd.addDays(days));
    m_pDateStart->setDateTime(oldEnd.addSecs(1));
    startSearch();
}

void KXRepeatSelSnapedFacePicDialog::OnPicClickReq(const QJsonObject &record)
{
    const QString key = FacePickGrid::recordKey(record);
    for (int i = 0; i < m_pWidSelPic->cardCount(); ++i) {
        FacePickCard *card = m_pWidSelPic->card(i);
        if (FacePickGrid::recordKey(card->record()) != key)
            continue;
        if (m_nMode == 1) {
            m_pWidSelPic->setAllChecked(false);
            card->setChecked(true);
        } else {
            card->setChecked(!card->isChecked());
        }
        setSelAllChkBoxStatus();
        return;
    }
    for (int i = 0; i < m_pHeadPic->cardCount(); ++i) {
        FacePickCard *card = m_pHeadPic->card(i);
        if (FacePickGrid::recordKey(card->record()) == key) {
            card->setChecked(!card->isChecked());
            setSelAllChkBoxStatus();
            return;
        }
    }
}

void KXRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus()
{
    auto state = [](const FacePickGrid *grid) {
        const int k = grid->checkedCount();
        return k == 0 ? Qt::Unchecked : k == grid->cardCount() ? Qt::Checked : Qt::PartiallyChecked;
    };
    m_pChkSelectAll->setCheckState(state(m_pWidSelPic));
    m_pChkSelectAllHeadPic->setCheckState(state(m_pHeadPic));
}

void KXRepeatSelSnapedFacePicDialog::OnDeleteBtnClick()
{
    // The faces left are all unticked, so the box ends unticked.
    m_pHeadPic->removeChecked();
    setSelAllChkBoxStatus();
}

void KXRepeatSelSnapedFacePicDialog::startWaitForDialg()
{
    if (m_pWaitDlg)
        return;
    m_pWaitTimer->start(kWaitMs);
    m_pWaitDlg = new WaitingDialog(nullptr, 1);
    m_pWaitDlg->setWindowModality(Qt::ApplicationModal);
    m_pWaitDlg->startMovie();
    m_pWaitDlg->show();
}

void KXRepeatSelSnapedFacePicDialog::stopWaitForDialg()
{
    m_pWaitTimer->stop();
    if (!m_pWaitDlg)
        return;
    WaitingDialog *wait = m_pWaitDlg;
    m_pWaitDlg = nullptr;
    wait->stopMovie();
    wait->hide();
    wait->deleteLater();
}
