#include "files/page/kx_picture_view.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "files/media_file_names.h"
#include "files/page/thumbnail_loader.h"
#include "widgets/model_msg_helper.h"
#include "widgets/plain_text.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

KXPictureView::KXPictureView(QWidget *parent)
    : QWidget(parent), m_loader(new ThumbnailLoader(kThumbnailSize, this)), m_menu(new QMenu(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_menu->setMinimumWidth(30);
    m_menu->setFixedHeight(80);
    m_showAction = m_menu->addAction(textById(Text::ShowInFolder));
    m_menu->addSeparator();
    m_deleteAction = m_menu->addAction(textById(Text::DeleteTheSelectedFiles));
    m_copyAction = m_menu->addAction(textById(Text::CopyTheSelectedFiles));
    connect(m_showAction, &QAction::triggered, this, &KXPictureView::showInFolder);
    connect(m_deleteAction, &QAction::triggered, this, &KXPictureView::ActionDelFileTrigger);
    connect(m_copyAction, &QAction::triggered, this, &KXPictureView::ActionCopyFileTrigger);
    connect(m_loader, &ThumbnailLoader::ready, this, [this](const QString &path) {
        const int index = pageFiles().indexOf(path);
        if (index >= 0)
            update(cellRect(index));
    });
    m_playMark = QImage(pngResourcePath(QStringLiteral("file/video_playBtn")))
                     .scaled(kPlayMarkSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_commonCover = QImage(pngResourcePath(QStringLiteral("file/video_comm_cover")))
                        .scaled(kThumbnailSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

KXPictureView::~KXPictureView() = default;

QSize KXPictureView::minimumSizeHint() const
{
    return kThumbnailSize + QSize(2 * kSpacing, 2 * kSpacing);
}

int KXPictureView::cellCount() const
{
    if (m_curPage < 0 || m_rows == 0 || m_columns == 0)
        return 0;
    const int perPage = m_rows * m_columns;
    return qMax(0, qMin(perPage, m_pictures.size() - m_curPage * perPage));
}

QString KXPictureView::fileOfCell(int index) const
{
    const int at = m_curPage * m_rows * m_columns + index;
    return index >= 0 && index < cellCount() ? m_pictures.at(at) : QString();
}

QStringList KXPictureView::pageFiles() const
{
    QStringList files;
    for (int i = 0; i < cellCount(); ++i)
        files << fileOfCell(i);
    return files;
}

int KXPictureView::cellAt(const QPoint &pos) const
{
    for (int i = 0; i < cellCount(); ++i) {
        if (m_cells.at(i).contains(pos))
            return i;
    }
    return -1;
}

bool KXPictureView::pageLoaded() const
{
    for (const QString &file : pageFiles()) {
        bool known = false;
        m_loader->cached(file, &known);
        if (!known)
            return false;
    }
    return true;
}

void KXPictureView::requestThumbnails()
{
    m_loader->request(pageFiles(), m_videoMode != 0);
}

void KXPictureView::pageChanged()
{
    m_selection.clear();
    requestThumbnails();
    update();
}

void KXPictureView::resizeEvent(QResizeEvent *event)
{
    const int rows = (height() - kSpacing) / (kThumbnailSize.height() + kSpacing);
    const int columns = (width() - kSpacing) / (kThumbnailSize.width() + kSpacing);
    if (rows != m_rows || columns != m_columns) {
        m_rows = qMax(0, rows);
        m_columns = qMax(0, columns);
        m_cells.clear();
        for (int r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_columns; ++c)
                m_cells << QRect(QPoint(kSpacing + c * (kThumbnailSize.width() + kSpacing),
                                        kSpacing + r * (kThumbnailSize.height() + kSpacing)),
                                 kThumbnailSize);
        }
        updatePageCount();
        pageChanged();
    }
    QWidget::resizeEvent(event);
}

void KXPictureView::updatePageCount()
{
    if (m_rows == 0 || m_columns == 0)
        return;
    const int perPage = m_rows * m_columns;
    const int count = (m_pictures.size() + perPage - 1) / perPage;
    if (count == m_pageCount)
        return;
    m_pageCount = count;
    int page = m_curPage == -1 ? 0 : m_curPage;
    page = qMax(-1, qMin(page, m_pageCount - 1));
    if (page != m_curPage) {
        m_curPage = page;
        pageChanged();
    }
    emit pageCountChanged(m_pageCount);
}

void KXPictureView::setPictures(const QStringList &pictures)
{
    m_pictures = pictures;
    m_selection.clear();
    updatePageCount();
    requestThumbnails();
    update();
}

void KXPictureView::clearPictures()
{
    m_pictures.clear();
    m_selection.clear();
    updatePageCount();
    update();
}

void KXPictureView::setCurPage(int curPage)
{
    const int target = qMax(-1, qMin(m_pageCount - 1, curPage));
    if (target == m_curPage)
        return;
    m_curPage = target;
    pageChanged();
}

void KXPictureView::removePictures(const QStringList &pictures)
{
    for (const QString &path : pictures)
        m_pictures.removeOne(path);
    updatePageCount();
    pageChanged();
}

QStringList KXPictureView::selectedFiles() const
{
    QStringList files;
    for (int index : m_selection)
        files << fileOfCell(index);
    return files;
}

void KXPictureView::showInFolder(bool)
{
    if (m_selection.isEmpty())
        return;
    showInFileManager(fileOfCell(m_selection.first()), this);
}

void KXPictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    // The skin's ground and frame, where it gives the grid one.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_curPage < 0)
        return;
    for (int i = 0; i < cellCount(); ++i) {
        const QRect cell = m_cells.at(i);
        bool known = false;
        QImage thumbnail = m_loader->cached(fileOfCell(i), &known);
        if (known && thumbnail.isNull() && m_videoMode != 0)
            thumbnail = m_commonCover;
        if (thumbnail.isNull()) {
            // Still loading, or a file that gives no picture: an empty cell with its outline.
            painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            continue;
        }
        painter.drawImage(cell, thumbnail);
        if (m_videoMode != 0 && !m_playMark.isNull())
            painter.drawImage(QPoint(cell.left() + cell.width() / 2 - kPlayMarkSize.width() / 2,
                                     cell.top() + cell.height() / 2 - kPlayMarkSize.height() / 2),
                              m_playMark);
    }
    for (int index : qAsConst(m_selection)) {
        if (index < 0 || index >= m_cells.size())
            continue;
        painter.save();
        painter.setPen(QPen(QColor(255, 85, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        const QRect cell = m_cells.at(index);
        painter.drawRect(QRect(cell.topLeft() - QPoint(2, 2), kThumbnailSize + QSize(3, 3)));
        painter.restore();
    }
}

void KXPictureView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressPoint = event->pos();
    if (m_curPage < 0)
        return;
    const int index = cellAt(event->pos());
    if (index < 0)
        return;
    emit mouseClicked(fileOfCell(index));
    if (event->modifiers() & Qt::ControlModifier) {
        if (m_selection.contains(index))
            m_selection.removeAll(index);
        else
            m_selection << index;
    } else if (!(event->button() == Qt::RightButton && m_selection.contains(index))) {
        // A right click on a selected cell keeps the selection the menu is to act on.
        m_selection = {index};
    }
    update();
}

void KXPictureView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_curPage < 0)
        return;
    if ((event->pos() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const QRect band = QRect(m_pressPoint, event->pos()).normalized();
    bool first = true;
    for (int i = 0; i < cellCount(); ++i) {
        if (!m_cells.at(i).intersects(band))
            continue;
        if (first && !(event->modifiers() & Qt::ControlModifier))
            m_selection.clear();
        first = false;
        if (!m_selection.contains(i))
            m_selection << i;
    }
    update();
}

void KXPictureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && !m_selection.isEmpty())
        m_menu->popup(event->globalPos());
    m_pressed = false;
}

void KXPictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_curPage < 0)
        return;
    const int index = cellAt(event->pos());
    if (index >= 0)
        emit mouseDoubleClicked(fileOfCell(index));
}

bool KXPictureView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_curPage >= 0) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = cellAt(help->pos());
        if (index >= 0) {
            QToolTip::showText(help->globalPos(), plaintext::toolTip(describeMediaFile(fileOfCell(index))),
                               this);
            return true;
        }
    }
    return QWidget::event(event);
}
