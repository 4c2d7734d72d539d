/*
 * Loads one picture file and shows a chosen part of it stretched over a fixed-size label. A path
 * comes in through addPictures or the chooser and ends in OpenFile, which fills m_picture.
 * resetZoom and zoomAt then set m_area, the visible part in picture pixels, and showArea turns
 * that part into the label's pixmap. Code that changes m_area has to call showArea afterwards.
 */
#include "files/page/widget_menu_open_picture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "files/media_file_names.h"
#include "widgets/kxxp_combo_box.h"
#include "bounded_picture.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Lower-cases the text after the last dot, so Photo.JPG gives jpg. A path without a dot comes back
// whole.
QString pictureSuffixOf(const QString &path)
{
    const int dot = path.lastIndexOf('.');
    return (dot < 0 ? path : path.mid(dot + 1)).toLower();
}

}  // namespace

Widget_Menu_OpenPicture::Widget_Menu_OpenPicture(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_Menu_OpenPicture"));
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 10);
    m_chooser = new KxFileComboBox(this);
    m_chooser->setObjectName(QStringLiteral("m_pSelectPicture"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    m_chooser->setSizePolicy(policy);
    m_chooser->setMinimumSize(600, 25);
    m_chooser->setMaximumHeight(25);
    m_chooser->setFixedWidth(550);
    row->addWidget(m_chooser);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("showPictureLabel"));
    QSizePolicy labelPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    labelPolicy.setVerticalStretch(1);
    m_label->setSizePolicy(labelPolicy);
    m_label->setMinimumSize(kPictureSize);
    m_label->setMaximumSize(kPictureSize);
    // The label has no handlers of its own; its wheel and double-click events are picked up in
    // eventFilter.
    m_label->installEventFilter(this);
    layout->addWidget(m_label);
    resize(630, 570);
    setMinimumSize(630, 570);

    m_chooser->setFileMode(QFileDialog::ExistingFile);
    m_chooser->setCaption(textById(Text::OpenAPicture));
    QString folder = Model_AppConfig::instance().readSettingString(AppSetting::FilePicture);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    m_chooser->setDirectory(folder);
    m_chooser->setNameFilter(pictureFilterText());
    // Index -1 means the chooser has become empty, which opens nothing.
    connect(m_chooser, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0)
            OpenFile(m_chooser->itemText(index));
    });
}

void Widget_Menu_OpenPicture::addPictures(const QString &path)
{
    // Changing the items would fire currentIndexChanged and open files on the way. With signals
    // blocked, the picture is opened exactly once, by the call at the end.
    m_chooser->blockSignals(true);
    m_chooser->insertItem(0, path);
    while (m_chooser->count() > 1)
        m_chooser->removeItem(m_chooser->count() - 1);
    m_chooser->setCurrentIndex(0);
    m_chooser->blockSignals(false);
    m_chooser->setDirectory(path.left(path.lastIndexOf('/')));
    OpenFile(path);
}

void Widget_Menu_OpenPicture::OpenFile(const QString &path)
{
    if (!pictureFileFilters().contains(pictureSuffixOf(path))) {
        // Removing the entry changes the current index, so the signal is blocked to keep OpenFile
        // from being entered again. After addPictures, entry 0 is the refused path.
        m_chooser->blockSignals(true);
        m_chooser->removeItem(0);
        m_chooser->blockSignals(false);
        m_picture = QPixmap();
        m_label->clear();
        return;
    }
    // A file that cannot be read, or a picture too large, shows an empty picture.
    m_picture = QPixmap::fromImage(kxmedia::readPictureFile(path));
    resetZoom();
}

double Widget_Menu_OpenPicture::zoomFactor() const
{
    // An empty picture has an area of width 0, and this test keeps it out of the division. A
    // picture 1600 wide with 400 pixels showing gives 4.
    if (m_picture.isNull() || m_area.width() <= 0)
        return 1.0;
    return m_picture.width() / m_area.width();
}

void Widget_Menu_OpenPicture::resetZoom()
{
    m_area = QRectF(QPointF(0, 0), QSizeF(m_picture.size()));
    showArea();
}

// Only the sign of steps counts. On a 1600 x 1200 picture shown whole, one step up at the label's
// centre gives factor 1.25, an area of 1280 x 960 and a top left corner of (160, 120).
void Widget_Menu_OpenPicture::zoomAt(const QPoint &labelPoint, int steps)
{
    if (m_picture.isNull() || steps == 0 || m_label->width() <= 0 || m_label->height() <= 0)
        return;
    const QSizeF full(m_picture.size());
    double factor = zoomFactor() * (steps > 0 ? 1.25 : 0.8);
    // Factor 1 is the whole picture, so zooming out stops there.
    factor = qBound(1.0, factor, kMaxZoom);
    // The picture point under the mouse stays under it.
    const double fx = double(labelPoint.x()) / m_label->width();
    const double fy = double(labelPoint.y()) / m_label->height();
    const QPointF anchor(m_area.left() + fx * m_area.width(), m_area.top() + fy * m_area.height());
    const QSizeF size(full.width() / factor, full.height() / factor);
    QRectF area(anchor.x() - fx * size.width(), anchor.y() - fy * size.height(), size.width(), size.height());
    // Near an edge, staying inside the picture wins over keeping the point under the mouse. At
    // factor 1 both limits are 0 and the area snaps back to the full picture.
    area.moveLeft(qBound(0.0, area.left(), full.width() - size.width()));
    area.moveTop(qBound(0.0, area.top(), full.height() - size.height()));
    m_area = area;
    showArea();
}

void Widget_Menu_OpenPicture::showArea()
{
    if (m_picture.isNull()) {
        m_label->setPixmap(QPixmap());
        return;
    }
    // Stretched over the label as it is, ignoring the aspect ratio.
    const QPixmap part =
        m_area.toAlignedRect() == m_picture.rect() ? m_picture : m_picture.copy(m_area.toAlignedRect());
    m_label->setPixmap(
        part.scaled(m_label->width(), m_label->height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

bool Widget_Menu_OpenPicture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label) {
        if (event->type() == QEvent::Wheel) {
            // The position is relative to the label because the event was sent to it, which is
            // what zoomAt expects.
            auto *wheel = static_cast<QWheelEvent *>(event);
            zoomAt(wheel->position().toPoint(), wheel->angleDelta().y() > 0 ? 1 : -1);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            resetZoom();
            return true;
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}
