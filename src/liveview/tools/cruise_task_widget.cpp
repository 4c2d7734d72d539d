/*
 * Shows one picture above an optional bar with a title and two buttons, and reports a press of
 * either button through one signal. Every picture goes through loadPicture, which limits the size
 * it is read at. The path is kept so that setTileSize can read the file again and scale from it
 * rather than from a pixmap already shrunk for the label.
 */
#include "liveview/tools/cruise_task_widget.h"

#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"
#include "bounded_picture.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// Tiles show small pictures: a large picture is read at a reduced size, never whole.
constexpr int kTileReadSide = 1024;
}  // namespace

KXCruiseTaskWidget::KXCruiseTaskWidget(const QString &picturePath, bool withBottomBar, QWidget *parent)
    : QFrame(parent), m_path(picturePath)
{
    setObjectName(QStringLiteral("KXCruiseTaskWidget"));
    resize(165, 127);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("m_pLabPic"));
    m_picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_picture->setMinimumSize(0, 0);
    m_picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture);
    m_bottom = new QFrame(this);
    m_bottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_bottom->setMinimumHeight(35);
    auto *bar = new QHBoxLayout(m_bottom);
    bar->setContentsMargins(8, 0, 6, 0);
    m_name = new QLabel(m_bottom);
    m_name->setObjectName(QStringLiteral("m_pLabName"));
    m_modify = new SSToolButton(m_bottom);
    m_modify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_delete = new SSToolButton(m_bottom);
    m_delete->setObjectName(QStringLiteral("m_pBtnDel"));
    bar->addWidget(m_name, 1);
    for (SSToolButton *button : {m_modify, m_delete}) {
        button->setIconSize(QSize(20, 20));
        button->setFixedSize(20, 20);
        bar->addWidget(button);
    }
    layout->addWidget(m_bottom);
    // The first picture is shown unscaled, since the label has no laid-out size yet; setPicture or
    // setTileSize with rescale fits it later.
    m_picture->setPixmap(loadPicture(picturePath));
    if (!withBottomBar)
        m_bottom->hide();
    m_modify->setSpriteStyle(pngResourcePath(QStringLiteral("Equipmentmanagement/Edit")), 3, 20, 6, 0);
    m_delete->setSpriteStyle(pngResourcePath(QStringLiteral("Equipmentmanagement/delete")), 3, 20, 6, 0);
    // True asks for an edit, false for a deletion; the tile itself changes nothing.
    connect(m_modify, &SSToolButton::clicked, this, [this] { emit ModifyOrDelReq(true); });
    connect(m_delete, &SSToolButton::clicked, this, [this] { emit ModifyOrDelReq(false); });
}

QPixmap KXCruiseTaskWidget::loadPicture(const QString &path)
{
    return QPixmap::fromImage(
        kxmedia::readPictureFile(path, kxmedia::PictureLimits::fitting(QSize(kTileReadSide, kTileReadSide))));
}

void KXCruiseTaskWidget::setPicture(const QString &path)
{
    m_path = path;
    const QPixmap picture = loadPicture(path);
    // A null pixmap clears the label here, while setTileSize keeps the old picture in that case.
    // Others are stretched to the label's present size, so the label should get its size first.
    m_picture->setPixmap(
        picture.isNull() ? picture
                         : picture.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void KXCruiseTaskWidget::setTitle(const QString &text)
{
    m_name->setText(text);
    setToolTip(text);
}

QString KXCruiseTaskWidget::title() const
{
    return m_name->text();
}

void KXCruiseTaskWidget::setTileSize(const QSize &size, bool rescale)
{
    if (!rescale) {
        m_picture->setFixedSize(size);
        return;
    }
    setFixedSize(size);
    // The bar's minimum height is used because its real height is not settled until the layout has
    // run: a 165 by 127 tile leaves 165 by 92 for the picture.
    const QSize pictureSize(size.width(), size.height() - m_bottom->minimumHeight());
    m_picture->setFixedSize(pictureSize);
    const QPixmap picture = loadPicture(m_path);
    if (!picture.isNull())
        m_picture->setPixmap(picture.scaled(pictureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
