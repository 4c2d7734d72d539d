#include "face/search/kx_compare_pic_widget.h"
#include "widgets/style_look.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "widgets/model_msg_helper.h"
#include "bounded_picture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kComparePictureWidth = 48;
constexpr int kComparePictureHeight = 56;

bool present(const QJsonObject &record, const char *key)
{
    const QJsonValue v = record.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

}  // namespace

KXComparePicCard::KXComparePicCard(const QJsonObject &record, int mode, QWidget *parent)
    : QFrame(parent), m_record(record)
{
    setObjectName(QStringLiteral("KXComparePicCard"));
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(kComparePictureWidth + 10, kComparePictureHeight + 30);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("m_pLabPic"));
    picture->setFixedSize(kComparePictureWidth, kComparePictureHeight);
    picture->setAlignment(Qt::AlignCenter);
    const QByteArray bytes =
        QByteArray::fromBase64(record.value(KXComparePicWidget::pictureKey(record)).toString().toLatin1());
    const QSize shown(kComparePictureWidth, kComparePictureHeight);
    const QImage image = kxmedia::decodePicture(bytes, kxmedia::PictureLimits::fitting(shown));
    if (!image.isNull()) {
        m_hasPicture = true;
        picture->setPixmap(
            QPixmap::fromImage(image).scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("m_pChkSel"));
    m_check->setChecked(record.value(QStringLiteral("bSelOnUi")).toBool());
    // In the picture-only mode the card has no box to tick: its number stands alone.
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("m_pLabNumber"));
    m_number->setVisible(mode == KXComparePicWidget::kPictureOnlyCardMode);
    m_check->setVisible(mode != KXComparePicWidget::kPictureOnlyCardMode);
    layout->addWidget(m_number);
    connect(m_check, &QCheckBox::toggled, this, &KXComparePicCard::checkToggled);
    layout->addWidget(m_check);
    // A picture the devices have not taken yet is numbered in red.
    setProperty("upload", record.value(QStringLiteral("bUpload")).toBool());
    if (!isUploaded())
        m_check->setStyleSheet(QStringLiteral("QCheckBox { color: #d03030; }"));
    const QString name = record.value(QStringLiteral("Name")).toString();
    if (!name.isEmpty())
        setToolTip(name);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("hover", false);
    setProperty("pressed", false);
    setProperty("selected", false);
}

void KXComparePicCard::setLook(const char *name, bool on)
{
    stylelook::set(this, name, on);
}

void KXComparePicCard::setHighlighted(bool on)
{
    setLook("selected", on);
}

void KXComparePicCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !property("pressed").toBool()) {
        m_leftPressed = true;
        setLook("pressed", true);
    }
    QFrame::mousePressEvent(event);
}

void KXComparePicCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && property("pressed").toBool()) {
        setLook("pressed", false);
        if (m_leftPressed) {
            m_leftPressed = false;
            emit clicked();
        }
    }
    QFrame::mouseReleaseEvent(event);
}

void KXComparePicCard::enterEvent(QEvent *event)
{
    setLook("hover", true);
    QFrame::enterEvent(event);
}

void KXComparePicCard::leaveEvent(QEvent *event)
{
    setLook("hover", false);
    QFrame::leaveEvent(event);
}

bool KXComparePicCard::isUploaded() const
{
    return property("upload").toBool();
}

bool KXComparePicCard::isChecked() const
{
    return m_check->isChecked();
}

void KXComparePicCard::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

void KXComparePicCard::setNumber(int number)
{
    m_check->setText(QString::number(number));
    m_number->setText(QString::number(number));
}

QString KXComparePicCard::numberText() const
{
    return m_check->text();
}

bool KXComparePicCard::canBeTicked() const
{
    return !m_check->isHidden();
}

KXComparePicWidget::KXComparePicWidget(Model_MsgHelper &notices, QWidget *parent)
    : QFrame(parent), m_notices(notices)
{
    setObjectName(QStringLiteral("KXComparePicWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(4);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMinimumHeight(2 * (kComparePictureHeight + 30) + 12);
    m_menu = new QMenu(this);
    QAction *upload = m_menu->addAction(textById(Text::SendAgain));
    connect(upload, &QAction::triggered, this, [this] {
        if (m_menuCard && m_cards.contains(m_menuCard))
            emit uploadPicReq(m_menuCard->record());
    });
}

bool KXComparePicWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The menu of a picture the devices have not taken.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        auto *card = qobject_cast<KXComparePicCard *>(watched);
        if (card && !card->isUploaded()) {
            m_menuCard = card;
            m_menu->popup(static_cast<QMouseEvent *>(event)->globalPos() + QPoint(2, 2));
        }
    }
    return QFrame::eventFilter(watched, event);
}

QString KXComparePicWidget::pictureKey(const QJsonObject &record)
{
    if (present(record, "FaceImage"))
        return QStringLiteral("FaceImage");
    if (present(record, "Image1"))
        return QStringLiteral("Image1");
    return QStringLiteral("Image");
}

void KXComparePicWidget::addPics(const QList<QJsonObject> &records, bool clearFirst)
{
    if (clearFirst) {
        qDeleteAll(m_cards);
        m_cards.clear();
    }
    for (const QJsonObject &record : records) {
        if (m_cards.size() >= kManyCards)
            m_notices.showNoticeOf(Text::TheCompareListHoldsMoreThan);
        auto *card = new KXComparePicCard(record, m_cardMode, this);
        if (!card->isUploaded())
            card->installEventFilter(this);
        connect(card, &KXComparePicCard::checkToggled, this, [this, card](bool checked) {
            QJsonObject r = card->record();
            r.insert(QStringLiteral("bSelOnUi"), checked);
            emit updataCurPicStatus(r);
            emit picSelReq(this->records(true).size());
        });
        // One card highlighted: the one clicked last.
        connect(card, &KXComparePicCard::clicked, this, [this, card] {
            if (card->isHighlighted())
                return;
            for (KXComparePicCard *c : qAsConst(m_cards))
                c->setHighlighted(c == card);
        });
        m_cards << card;
    }
    place();
    renumberCards();
    // Restored cards may start ticked ("bSelOnUi"): the page's select-all box and Delete button follow
    // the real count.
    emit picSelReq(this->records(true).size());
    emit addPicFinish();
}

void KXComparePicWidget::place()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    for (int i = 0; i < m_cards.size(); ++i)
        grid->addWidget(m_cards.at(i), i / kColumns, i % kColumns);
}

QList<QJsonObject> KXComparePicWidget::removeCheckedPics()
{
    QList<QJsonObject> removed;
    for (int i = m_cards.size() - 1; i >= 0; --i) {
        if (!m_cards.at(i)->isChecked())
            continue;
        removed.prepend(m_cards.at(i)->record());
        delete m_cards.takeAt(i);
    }
    place();
    return removed;
}

void KXComparePicWidget::renumberCards()
{
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setNumber(i + 1);
}

QList<QJsonObject> KXComparePicWidget::records(bool onlyChecked) const
{
    QList<QJsonObject> out;
    for (KXComparePicCard *card : m_cards)
        if (!onlyChecked || card->isChecked())
            out << card->record();
    return out;
}

void KXComparePicWidget::setCardMode(int mode)
{
    m_cardMode = mode;
}

void KXComparePicWidget::setAllChecked(bool checked)
{
    for (KXComparePicCard *card : qAsConst(m_cards))
        card->setChecked(checked);
}
