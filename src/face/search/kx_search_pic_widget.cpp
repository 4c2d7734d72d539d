/*
 * Builds the result cards of a search and the grid that holds them. Both show calls of the grid
 * end in fill, which deletes the old cards and makes one new card per JSON record; the calls
 * differ only in the picture key and the channel prefix. A card reports its presses and ticks by
 * signal, and the grid turns these into its own signals: the uuid that was picked, the number of
 * ticked cards, and the uuid to compare. The free functions at the top format the times and
 * percentages that the cards print.
 */
#include "face/search/kx_search_pic_widget.h"
#include "widgets/style_look.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "bounded_picture.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPictureWidth = 100;
constexpr int kPictureHeight = 125;

}  // namespace

QDateTime snapshotTime(const QJsonValue &seconds)
{
    // Going through QVariant reads a count sent as a JSON number and one sent as a string of
    // digits. Text that is no number gives 0, which ends as an invalid QDateTime, as a negative
    // count does. A count of 86400 gives 1970-01-02 00:00:00 UTC.
    const qint64 count = seconds.toVariant().toLongLong();
    return count > 0 ? QDateTime::fromSecsSinceEpoch(count, Qt::UTC) : QDateTime();
}

QString similarityPercentText(double similarity)
{
    // The shortest form that reads back the same: 90%, 87.5%.
    return QString::number(similarity, 'g', QLocale::FloatingPointShortest) + QLatin1Char('%');
}

QString cardTimeText(const QJsonObject &record)
{
    // A time the record carries is shown, the start of the count (0) too; a record without one shows none.
    const QJsonValue value = record.value(QStringLiteral("StartTime"));
    if (value.isUndefined() || value.isNull())
        return QString();
    // A negative or unreadable count is raised to 0, so a record that has the key still shows a
    // time: 1970-01-01 over 00:00:00.
    const qint64 seconds = std::max<qint64>(0, value.toVariant().toLongLong());
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd\nhh:mm:ss"));
}

QString snapshotTimeText(const QJsonValue &startTime)
{
    // A time the record carries is shown, the start of the count (0) too; a record without one shows none.
    if (startTime.isUndefined() || startTime.isNull())
        return QString();
    const qint64 seconds = std::max<qint64>(0, startTime.toVariant().toLongLong());
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

KXFacePicCard::KXFacePicCard(const QJsonObject &record, const QString &deviceName, QWidget *parent,
                             const QString &pictureKey, const QString &channelPrefix)
    : QFrame(parent), m_record(record)
{
    setObjectName(QStringLiteral("KXFacePicCard"));
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(128, 228);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("m_pLabPic"));
    picture->setFixedSize(kPictureWidth + 16, kPictureHeight);
    picture->setAlignment(Qt::AlignCenter);
    // Only a picture that decodes is shown; bytes of any other kind leave the card without one.
    const QByteArray bytes = QByteArray::fromBase64(record.value(pictureKey).toString().toLatin1());
    // The decoding limits are made from the size the card can show. The result is then scaled with
    // its proportions kept, so a square picture of 200 by 200 ends up 100 by 100.
    const QImage image =
        kxmedia::decodePicture(bytes, kxmedia::PictureLimits::fitting(QSize(kPictureWidth, kPictureHeight)));
    if (!image.isNull()) {
        m_hasPicture = true;
        picture->setPixmap(QPixmap::fromImage(image).scaled(kPictureWidth, kPictureHeight,
                                                            Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("m_pChkSel"));
    // The record counts channels from 0 and the card from 1: Chn 0 with the prefix "Ch" reads
    // "Ch1". A record without Chn reads as 0 and shows channel 1 too.
    m_check->setText(channelPrefix + QString::number(record.value(QStringLiteral("Chn")).toInt() + 1));
    // The box's signal is passed straight on as the card's own, so a change made by setChecked is
    // reported just like a click, unless the card's signals are blocked.
    connect(m_check, &QCheckBox::toggled, this, &KXFacePicCard::checkToggled);
    layout->addWidget(m_check);
    // Date and time on a line each: the card is narrower than the whole text.
    auto *time = new QLabel(cardTimeText(record), this);
    time->setObjectName(QStringLiteral("m_pLabTime"));
    layout->addWidget(time);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("m_pLabTitle"));
    // The name and the similarity wrap onto a second line rather than being cut.
    title->setToolTip(titleText());
    title->setWordWrap(true);
    title->setText(titleText());
    layout->addWidget(title);
    setToolTip(deviceName);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("hover", false);
    setProperty("pressed", false);
    setProperty("selected", false);
}

// A record with the name "Ann" and the similarity 87.5 gives "Ann 87.5%". The test is for the key
// and not for the value, so a similarity of 0 still shows "0%"; without the key the name stands
// alone.
QString KXFacePicCard::titleText() const
{
    const QString name = m_record.value(QStringLiteral("Name")).toString();
    if (!m_record.contains(QStringLiteral("Similarity")))
        return name;
    const double similarity = m_record.value(QStringLiteral("Similarity")).toDouble();
    const QString percent = similarityPercentText(similarity);
    return name.isEmpty() ? percent : name + QLatin1Char(' ') + percent;
}

void KXFacePicCard::setLook(const char *name, bool on)
{
    // The skin frames the card by these properties.
    stylelook::set(this, name, on);
}

void KXFacePicCard::setPicked(bool picked)
{
    setProperty("picked", picked);
    setLook("selected", picked);
}

void KXFacePicCard::enterEvent(QEvent *event)
{
    setLook("hover", true);
    QFrame::enterEvent(event);
}

void KXFacePicCard::leaveEvent(QEvent *event)
{
    setLook("hover", false);
    QFrame::leaveEvent(event);
}

void KXFacePicCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setLook("pressed", false);
    QFrame::mouseReleaseEvent(event);
}

void KXFacePicCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QFrame's handler below passes a double click on to mousePressEvent, which is overridden
    // here. A left double click therefore emits doubleClicked first and then clicked once more.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(uuid());
    QFrame::mouseDoubleClickEvent(event);
}

bool KXFacePicCard::isChecked() const
{
    return m_check->isChecked();
}

void KXFacePicCard::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

void KXFacePicCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setLook("pressed", true);
        emit clicked(uuid());
    } else if (event->button() == Qt::RightButton)
        emit menuRequested(event->globalPos());
    QFrame::mousePressEvent(event);
}

KXSearchPicWidget::KXSearchPicWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("KXSearchPicWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    m_grid = new QGridLayout;
    m_grid->setSpacing(4);
    outer->addLayout(m_grid);
    outer->addStretch(1);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("m_pMenu"));
    QAction *quick = m_menu->addAction(textById(Text::Compare));
    quick->setObjectName(QStringLiteral("m_pQuickCompareAction"));
    connect(quick, &QAction::triggered, this, [this] {
        // The grid may be filled again while the menu is open. The QPointer is null once its card
        // is deleted, so a late choice sends nothing.
        if (m_menuCard && m_cards.contains(m_menuCard))
            emit quickCompareReq(m_menuCard->uuid());
    });
}

void KXSearchPicWidget::showSnapedFaces(const QList<QJsonObject> &records, const QString &deviceName)
{
    fill(records, deviceName, QStringLiteral("FaceImage"), QStringLiteral("Ch"));
}

void KXSearchPicWidget::showSnapedObjects(const QList<QJsonObject> &records, const QString &deviceName)
{
    fill(records, deviceName, QStringLiteral("ObjectImage"), QStringLiteral("CH"));
}

void KXSearchPicWidget::fill(const QList<QJsonObject> &records, const QString &deviceName,
                             const QString &pictureKey, const QString &channelPrefix)
{
    // The cards are deleted at once and leave the layout with that. Filling must therefore not be
    // started from inside a signal of one of these cards, as the card would be gone when the
    // signal returns to it.
    qDeleteAll(m_cards);
    m_cards.clear();
    m_faces = pictureKey == QLatin1String("FaceImage");
    for (int i = 0; i < records.size(); ++i) {
        auto *card = new KXFacePicCard(records.at(i), deviceName, this, pictureKey, channelPrefix);
        connect(card, &KXFacePicCard::checkToggled, this,
                [this] { emit picSelReq(checkedRecords().size()); });
        connect(card, &KXFacePicCard::menuRequested, this, [this, card](const QPoint &at) {
            // Only a face can be compared.
            if (!m_faces)
                return;
            m_menuCard = card;
            m_menu->popup(at + QPoint(2, 2));
        });
        connect(card, &KXFacePicCard::clicked, this, [this, card](const QVariant &uuid) {
            // Every card is set, not just the new one, so at most one stays highlighted. The
            // highlight is in place before the owner hears of the pick.
            for (KXFacePicCard *c : qAsConst(m_cards))
                c->setPicked(c == card);
            emit picClickReq(uuid);
        });
        // With six columns, the card at index 7 goes to row 1, column 1.
        m_grid->addWidget(card, i / kColumns, i % kColumns, Qt::AlignLeft | Qt::AlignTop);
        m_cards << card;
    }
    // The scroll area around the grid follows its new height.
    layout()->activate();
    updateGeometry();
    // New cards start without a tick, so the owner's count is set back to 0 after each fill, an
    // empty one included.
    emit picSelReq(0);
}

QList<QJsonObject> KXSearchPicWidget::checkedRecords() const
{
    QList<QJsonObject> out;
    for (KXFacePicCard *card : m_cards)
        if (card->isChecked())
            out << card->record();
    return out;
}

void KXSearchPicWidget::setAllChecked(bool checked)
{
    for (KXFacePicCard *card : qAsConst(m_cards)) {
        // Blocking the card silences only the checkToggled it passes on; the box itself still
        // changes and repaints. The owner gets one picSelReq with the final count instead of one
        // for each card.
        const QSignalBlocker block(card);
        card->setChecked(checked);
    }
    emit picSelReq(checked ? m_cards.size() : 0);
}
