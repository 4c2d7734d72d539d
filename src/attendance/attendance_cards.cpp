/*
 * Shows face records as a flowing row of tiles that can be ticked, and gives the ticked records
 * back. setFaces() makes one tile per JSON record and stores the record under the tile's pointer,
 * so the tile list, the layout and the record map must change together; removeTile() is where they
 * shrink. A tick travels from the tile's box through sendChkStatus to the container's picSelReq.
 * The collecting methods read the boxes at the time of the call.
 */
#include "attendance/attendance_cards.h"

#include "bounded_picture.h"
#include "face/widgets/kx_face_image_widget.h"
#include "widgets/kx_flowlayout.h"
#include "widgets/style_look.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Base64 text longer than this is no face picture; it is not decoded.
constexpr int kMaxPictureText = int(kxmedia::kMaxPictureBytes / 3 * 4 + 4);

QByteArray pictureBytes(const QJsonObject &record)
{
    const QString text = record.value(QStringLiteral("Image1")).toString();
    // Tested before decoding, so an oversized text costs no decoding memory. Base64 uses 4
    // characters for 3 bytes, with 4 more allowed for padding: a limit of 9 bytes would allow 16
    // characters. A missing "Image1" reads as an empty text and gives empty bytes.
    if (text.size() > kMaxPictureText)
        return {};
    return QByteArray::fromBase64(text.toLatin1());
}

QLabel *makeCaption(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(15);
    return label;
}

}  // namespace

kxAttendanceFaceImageWidget::kxAttendanceFaceImageWidget(const QByteArray &picture, int type, QWidget *parent)
    : QFrame(parent), m_tileType(type)
{
    setObjectName(QStringLiteral("attendanceCard"));
    resize(74, 116);
    setMinimumWidth(74);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_pFrameTitle = new QFrame(this);
    m_pFrameTitle->setObjectName(QStringLiteral("m_pFrameTitle"));
    m_pFrameTitle->setFrameShape(QFrame::StyledPanel);
    m_pFrameTitle->setFrameShadow(QFrame::Raised);
    auto *title = new QHBoxLayout(m_pFrameTitle);
    title->setContentsMargins(2, 2, 2, 2);
    m_pLabTime = makeCaption(m_pFrameTitle, "m_pLabTime");
    m_pChkSel = new QCheckBox(m_pFrameTitle);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setLayoutDirection(Qt::RightToLeft);
    title->addWidget(m_pLabTime, 4);
    title->addWidget(m_pChkSel);
    column->addWidget(m_pFrameTitle);

    m_pWidgetPic = new KXFacePicWidget(this);
    m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_pWidgetPic->setFixedSize(74, 70);
    m_pWidgetPic->setPicture(picture);
    column->addWidget(m_pWidgetPic);

    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
    m_pFrameBottom->setFrameShadow(QFrame::Raised);
    m_pFrameBottom->setMinimumHeight(15);
    auto *bottom = new QHBoxLayout(m_pFrameBottom);
    bottom->setSpacing(0);
    bottom->setContentsMargins(2, 0, 2, 2);
    m_pLabCh = makeCaption(m_pFrameBottom, "m_pLabCh");
    m_pLabCh->setAlignment(Qt::AlignCenter);
    m_pLabSimilarity = makeCaption(m_pFrameBottom, "m_pLabSimilarity");
    m_pLabSimilarity->setAlignment(Qt::AlignCenter);
    bottom->addWidget(m_pLabCh);
    bottom->addWidget(m_pLabSimilarity);
    column->addWidget(m_pFrameBottom);

    // Dynamic properties for the look. "pressed" is also read back by the mouse handlers as the
    // tile's press state, so it needs its false start value.
    setProperty("upload", true);
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);

    // The type only hides parts; all of them are built, so the other methods need no null checks.
    // Types 0 and 3 lose the whole bottom row, type 2 only the similarity label and type 5 the
    // box, which a press on the tile still toggles.
    switch (m_tileType) {
        case 0:
        case 3:
            m_pFrameBottom->hide();
            break;
        case 2:
            m_pLabSimilarity->hide();
            break;
        case 5:
            m_pChkSel->hide();
            break;
        default:
            break;
    }
    connect(m_pChkSel, &QCheckBox::stateChanged, this, &kxAttendanceFaceImageWidget::sendChkStatus);
}

bool kxAttendanceFaceImageWidget::isChecked() const
{
    return m_pChkSel->isChecked();
}

void kxAttendanceFaceImageWidget::setChecked(bool checked)
{
    m_pChkSel->setChecked(checked);
}

void kxAttendanceFaceImageWidget::setTimeText(const QString &text)
{
    m_pLabTime->setText(text);
}

// The toggle comes first, so sendChkStatus goes out before picIsClick and a listener to the click
// already finds the new tick. Types 1 and 4 report the click without changing the box.
void kxAttendanceFaceImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The whole tile ticks the person, not only its box.
    if (m_tileType != 1 && m_tileType != 4)
        m_pChkSel->toggle();
    emit picIsClick(m_picId);
    if (property("pressed").toBool())
        return;
    m_clickPressed = true;
    stylelook::set(this, "pressed", true);
    QFrame::mousePressEvent(event);
}

// Finishes a press begun on this tile; a release without one is ignored. The pressed look is
// cleared before LeftbtnClicked goes out, so a listener finds the tile at rest.
void kxAttendanceFaceImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool())
        return;
    stylelook::set(this, "pressed", false);
    QFrame::mouseReleaseEvent(event);
    if (m_clickPressed) {
        m_clickPressed = false;
        emit LeftbtnClicked();
    }
}

void kxAttendanceFaceImageWidget::enterEvent(QEvent *event)
{
    // The base handler runs only when stylelook::set() returns true.
    if (stylelook::set(this, "hover", true))
        QFrame::enterEvent(event);
}

void kxAttendanceFaceImageWidget::leaveEvent(QEvent *event)
{
    if (stylelook::set(this, "hover", false))
        QFrame::leaveEvent(event);
}

kxAttendanceCompareWidget::kxAttendanceCompareWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("m_pComparePic"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new KXFlowlayout(this);
}

QCheckBox *kxAttendanceCompareWidget::cardBox(int i) const
{
    return i >= 0 && i < m_tiles.size() ? m_tiles.at(i)->checkBox() : nullptr;
}

kxAttendanceFaceImageWidget *kxAttendanceCompareWidget::card(int i) const
{
    return i >= 0 && i < m_tiles.size() ? m_tiles.at(i) : nullptr;
}

int kxAttendanceCompareWidget::checkedCount() const
{
    int ticked = 0;
    for (const kxAttendanceFaceImageWidget *tile : m_tiles)
        ticked += tile->isChecked() ? 1 : 0;
    return ticked;
}

// The index must be valid. The tile leaves the list, the layout and the record map before it is
// deleted, so none of them keeps a dangling pointer. It is deleted at once, so this must not be
// reached from a slot that the same tile's signal is calling.
void kxAttendanceCompareWidget::removeTile(int i)
{
    kxAttendanceFaceImageWidget *tile = m_tiles.takeAt(i);
    m_layout->removeWidget(tile);
    m_faces.remove(tile);
    delete tile;
}

void kxAttendanceCompareWidget::removeAll()
{
    while (!m_tiles.isEmpty())
        removeTile(int(m_tiles.size()) - 1);
}

void kxAttendanceCompareWidget::setFaces(const QList<QJsonObject> &records)
{
    removeAll();
    int number = 0;
    for (const QJsonObject &record : records) {
        auto *tile = new kxAttendanceFaceImageWidget(pictureBytes(record), m_tileType, this);
        // The initial tick is set before the tile is wired, so it reports nothing by itself.
        tile->setChecked(record.value(QStringLiteral("bSelOnUi")).toBool());
        connect(tile, &kxAttendanceFaceImageWidget::sendChkStatus, this,
                &kxAttendanceCompareWidget::picSelReq);
        // Tiles are numbered from 1 in record order. Later removals do not renumber: taking the
        // second of three leaves 1 and 3.
        tile->setTimeText(QString::number(++number));
        tile->setToolTip(record.value(QStringLiteral("Name")).toString());
        m_layout->addWidget(tile);
        m_tiles << tile;
        m_faces.insert(tile, record);
    }
    // One report for the whole new set, sent even when it is empty. The 0 is fixed and no count;
    // checkedCount() gives that.
    emit picSelReq(0);
    emit addPicFinish();
}

QList<QJsonObject> kxAttendanceCompareWidget::collectFaces(bool onlyChecked) const
{
    QList<QJsonObject> list;
    for (kxAttendanceFaceImageWidget *tile : m_tiles)
        if (!onlyChecked || tile->isChecked())
            list << m_faces.value(tile);
    return list;
}

void kxAttendanceCompareWidget::setAllChecked(bool checked)
{
    // Marks that the boxes were set together, whichever way.
    m_allChecked = true;
    // Only a box that really changes reports: ticking all of five tiles with two already ticked
    // sends picSelReq three times.
    for (kxAttendanceFaceImageWidget *tile : qAsConst(m_tiles))
        tile->setChecked(checked);
}

QList<QJsonObject> kxAttendanceCompareWidget::takeChecked()
{
    QList<QJsonObject> taken;
    // The index moves on only past a tile that stays, because a removal shifts the next one into
    // its place. With A and C of A, B, C ticked, A goes at 0, B stays at 0, C goes at 1, and the
    // result is A, C. The record is copied out before removeTile() drops it from the map.
    for (int i = 0; i < m_tiles.size();) {
        if (m_tiles.at(i)->isChecked()) {
            taken << m_faces.value(m_tiles.at(i));
            removeTile(i);
        } else {
            ++i;
        }
    }
    m_allChecked = false;
    return taken;
}
