#include "face/widgets/kx_face_image_widget.h"

#include "app/resource_path.h"
#include "bounded_picture.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_video.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kPlayMark = 38;

}  // namespace

KXFacePicWidget::KXFacePicWidget(QWidget *parent) : QWidget(parent) {}

void KXFacePicWidget::setPicture(const QByteArray &picture)
{
    m_picture = picture;
    // Decoded once, bounded, and no larger than the area needs.
    m_image = picture.isEmpty()
                  ? QImage()
                  : kxmedia::decodePicture(picture, kxmedia::PictureLimits::fitting(QSize(
                                                        std::max(width(), 300), std::max(height(), 300))));
    update();
}

QRect KXFacePicWidget::playMarkRect() const
{
    const QRect r = rect();
    return QRect(r.x() + r.width() / 2 - kPlayMark / 2, r.y() + r.height() / 2 - kPlayMark / 2, kPlayMark,
                 kPlayMark);
}

void KXFacePicWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_image.isNull())
        p.drawImage(rect(), m_image);
    if (m_picture.isEmpty()) {
        if (m_bPlayMark)
            p.fillRect(rect(), Widget_Video::backgroundColour());
        return;
    }
    if (m_bPlayMark)
        p.drawPixmap(playMarkRect(), QPixmap(pngResourcePath(QStringLiteral("file/video_playBtn"))));
}

KXFaceImageWidget::KXFaceImageWidget(const QByteArray &picture, int mode, QWidget *parent, bool showInfo)
    : QFrame(parent), m_nMode(mode), m_bShowInfo(showInfo)
{
    setObjectName(QStringLiteral("KXFaceImageWidget"));
    setFixedSize(kWidth, kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_pFrameTitle = new QFrame(this);
    m_pFrameTitle->setObjectName(QStringLiteral("m_pFrameTitle"));
    auto *title = new QHBoxLayout(m_pFrameTitle);
    title->setContentsMargins(2, 2, 2, 2);
    m_pLabTime = new QLabel(m_pFrameTitle);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pLabTime->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_pLabTime->setMinimumSize(100, 20);
    title->addWidget(m_pLabTime, 4);
    m_pBtnInfo = new SSToolButton(m_pFrameTitle);
    m_pBtnInfo->setObjectName(QStringLiteral("m_pBtnInfo"));
    m_pBtnInfo->setFixedSize(20, 20);
    m_pBtnInfo->setSpriteStyle(pngResourcePath(QStringLiteral("Equipmentmanagement/Edit")), 3, 20, 6, 0);
    m_pBtnInfo->setToolTip(QStringLiteral("Edit"));
    m_pBtnInfo->setVisible(m_bShowInfo);
    title->addWidget(m_pBtnInfo);
    m_pChkSel = new QCheckBox(m_pFrameTitle);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setLayoutDirection(Qt::RightToLeft);
    m_pChkSel->setTristate(false);
    title->addWidget(m_pChkSel);
    grid->addWidget(m_pFrameTitle, 0, 0);

    m_pWidgetPic = new KXFacePicWidget(this);
    m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_pWidgetPic->setFixedSize(150, 140);
    grid->addWidget(m_pWidgetPic, 1, 0, Qt::AlignHCenter);

    auto *bottomRow = new QHBoxLayout;
    bottomRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    bottomRow->setSpacing(0);
    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
    m_pFrameBottom->setFrameShadow(QFrame::Raised);
    auto *bottom = new QGridLayout(m_pFrameBottom);
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_pLabCh = new QLabel(m_pFrameBottom);
    m_pLabCh->setObjectName(QStringLiteral("m_pLabCh"));
    m_pLabCh->setMinimumHeight(20);
    m_pLabCh->setAlignment(Qt::AlignCenter);
    bottom->addWidget(m_pLabCh, 0, 0);
    m_pLabSimilarity = new QLabel(m_pFrameBottom);
    m_pLabSimilarity->setObjectName(QStringLiteral("m_pLabSimilarity"));
    m_pLabSimilarity->setMinimumHeight(20);
    m_pLabSimilarity->setLayoutDirection(Qt::LeftToRight);
    m_pLabSimilarity->setAlignment(Qt::AlignCenter);
    bottom->addWidget(m_pLabSimilarity, 0, 1);
    bottomRow->addWidget(m_pFrameBottom, 4);
    bottomRow->addStretch(1);
    grid->addLayout(bottomRow, 2, 0);

    m_pWidgetPic->setPicture(picture);
    setProperty("upload", true);
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);
    switch (m_nMode) {
        case Compare:
        case GroupFace:
            m_pFrameBottom->hide();
            break;
        case PickerResult:
            m_pLabSimilarity->hide();
            break;
        case EditorCompare:
            m_pChkSel->hide();
            break;
        default:
            break;
    }
    connect(m_pChkSel, &QCheckBox::stateChanged, this, &KXFaceImageWidget::sendChkStatus);
    connect(m_pChkSel, &QCheckBox::stateChanged, this,
            [this](int state) { emit SendCurPicStatus(this, state); });
    connect(m_pBtnInfo, &QToolButton::clicked, this, &KXFaceImageWidget::OnInfoClick);
}

void KXFaceImageWidget::setFlag(const char *name, bool value)
{
    setProperty(name, value);
    // The title strip's colour hangs on the card's property too.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_pFrameTitle)}) {
        style()->unpolish(w);
        style()->polish(w);
    }
    update();
}

void KXFaceImageWidget::setTitleText(const QString &text)
{
    const QFontMetrics metrics(m_pLabTime->font());
    const int available = m_pLabTime->width();
    if (metrics.horizontalAdvance(text) <= available) {
        m_pLabTime->setText(text);
        m_pLabTime->setToolTip(QString());
        m_bTitleElided = false;
        return;
    }
    const int room = std::max(0, available - metrics.horizontalAdvance(QStringLiteral("...")));
    m_pLabTime->setText(metrics.elidedText(text, Qt::ElideRight, room));
    m_pLabTime->setToolTip(text);
    m_bTitleElided = true;
}

QString KXFaceImageWidget::titleText() const
{
    return m_bTitleElided ? m_pLabTime->toolTip() : m_pLabTime->text();
}

void KXFaceImageWidget::setChannelText(const QString &text)
{
    m_pLabCh->setText(text);
}

void KXFaceImageWidget::setSimilarityText(const QString &text)
{
    m_pLabSimilarity->setText(text);
}

void KXFaceImageWidget::setChecked(bool on)
{
    m_pChkSel->setChecked(on);
}

bool KXFaceImageWidget::isSelected() const
{
    return m_pChkSel->isChecked();
}

void KXFaceImageWidget::setSelected(bool on)
{
    m_bSelected = on;
    if (property("selected").toBool() != on)
        setFlag("selected", on);
}

void KXFaceImageWidget::setUploaded(bool on)
{
    if (m_nMode != Compare)
        return;
    if (property("upload").toBool() != on)
        setFlag("upload", on);
}

void KXFaceImageWidget::OnInfoClick()
{
    emit OpenInfo(m_id);
}

void KXFaceImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit picIsClick(m_id);
    if (property("pressed").toBool())
        return;
    m_bLeftPressed = true;
    setFlag("pressed", true);
    QFrame::mousePressEvent(event);
}

void KXFaceImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool())
        return;
    setFlag("pressed", false);
    QFrame::mouseReleaseEvent(event);
    if (m_bLeftPressed) {
        m_bLeftPressed = false;
        emit LeftbtnClicked();
    }
}

void KXFaceImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked(m_id);
}

void KXFaceImageWidget::enterEvent(QEvent *event)
{
    if (!property("hover").toBool()) {
        setFlag("hover", true);
        QFrame::enterEvent(event);
    }
}

void KXFaceImageWidget::leaveEvent(QEvent *event)
{
    if (property("hover").toBool()) {
        setFlag("hover", false);
        QFrame::leaveEvent(event);
    }
}
