#include "face/strip/preview_face_list_item.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/alarm_cache.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "face/widgets/face_widget_util.h"
#include "tree/dev_msg_distributor.h"
#include "tree/tree_hooks.h"
#include "bounded_picture.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr int kCardWidth = 240;
constexpr int kCardHeight = 280;
constexpr int kMatchedCardHeight = 350;
const char kDarkTitle[] = "color:white;background:rgb(22,25,30);";

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

bool present(const QJsonObject &json, const char *name)
{
    const QJsonValue v = json.value(key(name));
    return !v.isUndefined() && !v.isNull();
}

QPixmap decodePicture(const QJsonValue &base64)
{
    // Cards show their pictures at 96 x 96 at most.
    return QPixmap::fromImage(
        kxmedia::decodeBase64Picture(base64.toString(), kxmedia::PictureLimits::fitting(QSize(96, 96))));
}

// A picture of a card, scaled into its label.
class FacePicture : public QLabel {
public:
    FacePicture(const char *name, QWidget *parent) : QLabel(parent)
    {
        setObjectName(QString::fromLatin1(name));
        setMinimumSize(96, 96);
        setAlignment(Qt::AlignCenter);
    }
    void setPicture(const QPixmap &picture)
    {
        if (!picture.isNull())
            setPixmap(picture.scaled(QSize(96, 96), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
};

// Attribute values: -1 unknown, 0 "no", anything else "yes".
QString yesNo(int value)
{
    if (value == -1)
        return QStringLiteral("Unkown");
    return value == 0 ? textById(Text::None) : textById(Text::Yes_1478);
}

QString objectClass(int type)
{
    // A card of kind 0 is a face: it names no object class.
    return type == 0 ? QString() : facewidgets::objectKindText(type);
}

}  // namespace

PreViewFaceListItem::PreViewFaceListItem(QJsonObject *json, QWidget *parent) : QFrame(parent)
{
    buildForm();
    if (json)
        m_json = *json;
    setObjectName(QStringLiteral("faceListItem"));
    resize(kCardWidth, kCardHeight);
    const QString alarmType = m_json.value(key("alarmType")).toString();
    label("m_pLabCh")->setText(QStringLiteral("CH%1").arg(m_json.value(key("Chn")).toInt() + 1));
    // The device's own digits, without a shift by this computer's time zone.
    const QDateTime shown =
        QDateTime::fromSecsSinceEpoch(qint64(m_json.value(key("EndTime")).toVariant().toUInt()), Qt::UTC);
    label("m_pLabTime")->setText(shown.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    m_device = deviceOf(m_json);
    label("m_pLabItemTitle")->hide();
    fillAttributes();
    if (alarmType == QLatin1String("FaceInfo"))
        fillFace();
    else if (alarmType == QLatin1String("SnapedObjInfo"))
        fillObject();
    if (m_device)
        raiseChannelAlarm(shown);
}

QLabel *PreViewFaceListItem::label(const char *name) const
{
    return findChild<QLabel *>(QString::fromLatin1(name));
}

qint64 PreViewFaceListItem::deviceIdOf(const QJsonObject &json)
{
    const QString id = json.value(key("UniquelyId")).toString().section(QLatin1Char('-'), 0, 0);
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    return ok ? value : -1;
}

DeviceIteminfo *PreViewFaceListItem::deviceOf(const QJsonObject &json)
{
    const qint64 id = deviceIdOf(json);
    return id < 0 ? nullptr : TreeHooks::get()->findDevice(id);
}

void PreViewFaceListItem::buildForm()
{
    setFixedWidth(kCardWidth);
    setFocusPolicy(Qt::NoFocus);
    auto *grid = new QGridLayout(this);

    auto *title = new QFrame(this);
    title->setObjectName(QStringLiteral("m_pTitleFrame"));
    title->setFrameShape(QFrame::StyledPanel);
    title->setFrameShadow(QFrame::Raised);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(8, 0, 8, 0);
    auto *name = new QLabel(title);
    name->setObjectName(QStringLiteral("m_pLabFaceName"));
    name->setFixedHeight(28);
    titleRow->addWidget(name);
    titleRow->addStretch();
    auto *itemTitle = new QLabel(title);
    itemTitle->setObjectName(QStringLiteral("m_pLabItemTitle"));
    itemTitle->setMinimumWidth(90);
    itemTitle->setFixedHeight(28);
    titleRow->addWidget(itemTitle);
    grid->addWidget(title, 0, 0);

    auto *pictures = new QHBoxLayout;
    pictures->setSpacing(6);
    auto *capture = new FacePicture("m_pFaceCapture", this);
    capture->setMaximumWidth(200);
    pictures->addWidget(capture);
    auto *match = new FacePicture("m_pFaceMatch", this);
    match->setFixedSize(96, 96);
    pictures->addWidget(match);
    grid->addLayout(pictures, 1, 0);

    auto *facts = new QGridLayout;
    facts->setSpacing(0);
    facts->setContentsMargins(4, -1, 4, -1);
    auto add = [this, facts](const char *nameLabel, const char *valueLabel, int row, const QString &text,
                             const char *nameSheet) {
        auto *n = new QLabel(text, this);
        n->setObjectName(QString::fromLatin1(nameLabel));
        n->setMaximumHeight(24);
        n->setStyleSheet(QString::fromLatin1(nameSheet));
        auto *v = new QLabel(this);
        v->setObjectName(QString::fromLatin1(valueLabel));
        v->setMaximumHeight(24);
        v->setAlignment(row == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        facts->addWidget(n, row, 0);
        facts->addWidget(v, row, 1);
    };
    add("m_pLabCh", "m_pLabTime", 0, QString(), "color:rgb(22, 25, 30);");
    label("m_pLabTime")->setStyleSheet(QStringLiteral("color:rgb(121, 131, 144);"));
    add("m_pLabSimilar", "m_pLabSimilarValue", 1, tr("Similarity:"), "color:rgb(22, 25, 30);");
    add("m_pLabGroup", "m_pLabGroupValue", 2, tr("Group:"), "color:rgb(22, 25, 30);");
    grid->addLayout(facts, 2, 0);

    auto *attributes = new QWidget(this);
    attributes->setObjectName(QStringLiteral("AttributesWidget"));
    auto *attributeGrid = new QGridLayout(attributes);
    const struct {
        const char *name;
        const char *value;
        QString text;
    } rows[] = {{"labGender", "genderattr", tr("Gender:")},
                {"labAge", "ageattr", tr("Age:")},
                {"labMask", "maskattr", tr("Mask:")},
                {"labGlasses", "glassattr", tr("Glasses:")}};
    int r = 0;
    for (const auto &row : rows) {
        auto *n = new QLabel(row.text, attributes);
        n->setObjectName(QString::fromLatin1(row.name));
        auto *v = new QLabel(attributes);
        v->setObjectName(QString::fromLatin1(row.value));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        attributeGrid->addWidget(n, r, 0);
        attributeGrid->addWidget(v, r, 1);
        ++r;
    }
    grid->addWidget(attributes, 3, 0);
}

void PreViewFaceListItem::fillAttributes()
{
    auto show = [this](const char *name, const char *nameLabel, const char *valueLabel, const QString &text) {
        const bool has = present(m_json, name);
        label(nameLabel)->setVisible(has);
        label(valueLabel)->setVisible(has);
        if (has)
            label(valueLabel)->setText(text);
    };
    show("Gender", "labGender", "genderattr",
         m_json.value(key("Gender")).toInt() == 0 ? textById(Text::Male) : textById(Text::Female));
    const int age = m_json.value(key("fAttrAge")).toInt();
    show("fAttrAge", "labAge", "ageattr", age == -1 ? QStringLiteral("Unkown") : QString::number(age));
    show("MouthMask", "labMask", "maskattr", yesNo(m_json.value(key("MouthMask")).toInt()));
    show("GlassesType", "labGlasses", "glassattr", yesNo(m_json.value(key("GlassesType")).toInt()));
}

void PreViewFaceListItem::setColours(const char *valueSheet, const char *titleSheet, const char *borderColour)
{
    if (valueSheet) {
        label("m_pLabSimilarValue")->setStyleSheet(QString::fromLatin1(valueSheet));
        label("m_pLabGroupValue")->setStyleSheet(QString::fromLatin1(valueSheet));
    }
    findChild<QFrame *>(QStringLiteral("m_pTitleFrame"))->setStyleSheet(QString::fromLatin1(titleSheet));
    // The card is light whatever the skin, so that its dark captions can be read.
    setStyleSheet(QStringLiteral("QFrame#faceListItem{border-left:2px solid %1;border-top: 2px solid %1;"
                                 "border-right:2px solid %1;border-bottom:2px solid %1;}")
                      .arg(QString::fromLatin1(borderColour)) +
                  QStringLiteral("QFrame#faceListItem{background-color:rgb(255,255,255);}"
                                 "QWidget#AttributesWidget QLabel{color:rgb(22,25,30);}"));
}

void PreViewFaceListItem::fillFace()
{
    label("m_pLabSimilar")->setText(textById(Text::Similarity));
    label("m_pLabGroup")->setText(textById(Text::Group));
    const qint64 groupId = m_json.value(key("GrpId")).toVariant().toLongLong();
    const qint64 faceId = m_json.value(key("Id")).toVariant().toLongLong();
    static_cast<FacePicture *>(findChild<QLabel *>(QStringLiteral("m_pFaceCapture")))
        ->setPicture(decodePicture(m_json.value(key("Image2"))));
    QString groupName;
    if (m_device && groupId != -1)
        groupName = m_device->faceGroups.value(groupId).value(key("Name")).toString();
    auto *match = static_cast<FacePicture *>(findChild<QLabel *>(QStringLiteral("m_pFaceMatch")));
    if (faceId == -1) {
        m_kind = UnmatchedFace;
        for (const char *name : {"m_pLabSimilar", "m_pLabSimilarValue", "m_pLabGroup", "m_pLabGroupValue"})
            label(name)->hide();
        match->setPicture(QPixmap(pngResourcePath(QStringLiteral("preview/UnmatchFace"))));
        label("m_pLabCh")->setText(textById(Text::Stranger));
        setColours(nullptr, kDarkTitle, "#16191e");
        return;
    }
    resize(kCardWidth, kMatchedCardHeight);
    m_kind = MatchedFace;
    match->setPicture(decodePicture(m_json.value(key("Image1"))));
    label("m_pLabSimilarValue")
        ->setText(QStringLiteral("%1%").arg(m_json.value(key("Similarity")).toDouble(), 0, 'f', 2));
    label("m_pLabGroupValue")->setText(groupName);
    label("m_pLabFaceName")->setText(m_json.value(key("Name")).toString());
    if (groupId == 2)
        setColours("color:#33e433;", "color:white;background:rgb(51,228,51);", "#33e433");
    else if (groupId == 3)
        setColours("color:#e43333;", "color:white;background:rgb(228,51,51);", "#e43333");
    else
        setColours("color:#000000;", kDarkTitle, "#16191e");
}

void PreViewFaceListItem::refreshGroupName()
{
    if (m_kind != MatchedFace || !m_device)
        return;
    const qint64 groupId = m_json.value(key("GrpId")).toVariant().toLongLong();
    if (groupId != -1)
        label("m_pLabGroupValue")->setText(m_device->faceGroups.value(groupId).value(key("Name")).toString());
}

void PreViewFaceListItem::fillObject()
{
    m_kind = SnappedObject;
    for (const char *name : {"m_pLabSimilar", "m_pLabSimilarValue", "m_pLabGroup", "m_pLabGroupValue"})
        label(name)->hide();
    findChild<QLabel *>(QStringLiteral("m_pFaceMatch"))->hide();
    label("m_pLabFaceName")->setText(objectClass(m_json.value(key("Type")).toInt()));
    QPixmap picture = decodePicture(m_json.value(key("ObjectImage")));
    if (picture.isNull())
        picture = decodePicture(m_json.value(key("Background")));
    static_cast<FacePicture *>(findChild<QLabel *>(QStringLiteral("m_pFaceCapture")))->setPicture(picture);
    setColours(nullptr, kDarkTitle, "#16191e");
}

void PreViewFaceListItem::raiseChannelAlarm(const QDateTime &shownTime)
{
    const int channel = m_json.value(key("Chn")).toInt();
    const int type =
        m_kind == SnappedObject && m_json.value(key("Type")).toInt() == 1 ? kPersonAlarmType : kFaceAlarmType;
    DevMsgDistributor::instance()->dispatchChannelAlarm(m_device, type, channel, 1);
    if (KXDevParamWrap *capabilities = m_device->capabilities())
        emit capabilities->updateChAlaram(qulonglong(channel), type, 1, packAlarmTime(shownTime));
}
