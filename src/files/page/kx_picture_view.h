// The paged thumbnail grid of the file management page: as many cells as fit, one page of the
// found files at a time, a recording drawn as its picture with a play mark; selection by click,
// Ctrl-click or rubber band; a file's description as its tool tip; a context menu to show the
// file in its folder, delete or copy the selection. Thumbnails are made off the GUI thread.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QAction;
class QMenu;
class ThumbnailLoader;

class KXPictureView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 9;
    static constexpr QSize kThumbnailSize{186, 137};
    static constexpr QSize kPlayMarkSize{38, 38};

    explicit KXPictureView(QWidget *parent = nullptr);
    ~KXPictureView() override;

    void setPictures(const QStringList &pictures);
    void clearPictures();
    QStringList selectedFiles() const;
    void setMediaType(int videoMode) { m_videoMode = videoMode; }
    int mediaType() const { return m_videoMode; }
    void updatePageCount();

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    int currentPage() const { return m_curPage; }
    int pageCount() const { return m_pageCount; }
    const QStringList &pictures() const { return m_pictures; }
    QList<int> selection() const { return m_selection; }
    // Rectangle of a cell of the page (row by row).
    QRect cellRect(int index) const
    {
        return index >= 0 && index < m_cells.size() ? m_cells.at(index) : QRect();
    }
    // The files of the page shown.
    QStringList pageFiles() const;
    ThumbnailLoader *loader() const { return m_loader; }
    // Whether every cell of the page has its thumbnail (or is known to have none).
    bool pageLoaded() const;
    QMenu *contextMenu() const { return m_menu; }
    QAction *showInFolderAction() const { return m_showAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    QAction *copyAction() const { return m_copyAction; }

    QSize minimumSizeHint() const override;

signals:
    void pageCountChanged(int pageCount);
    void mouseClicked(const QString &file);
    void mouseDoubleClicked(const QString &picture);
    void ActionDelFileTrigger();
    void ActionCopyFileTrigger();

public slots:
    void removePictures(const QStringList &pictures);
    void setCurPage(int curPage);
    void showInFolder(bool checked = false);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int cellCount() const;
    int cellAt(const QPoint &pos) const;
    QString fileOfCell(int index) const;
    void pageChanged();
    void requestThumbnails();

    int m_rows = 0;
    int m_columns = 0;
    int m_curPage = -1;
    int m_pageCount = 0;
    int m_videoMode = 0;
    bool m_pressed = false;
    QPoint m_pressPoint;
    QStringList m_pictures;
    QList<int> m_selection;
    QVector<QRect> m_cells;
    QImage m_playMark;
    QImage m_commonCover;
    ThumbnailLoader *m_loader;
    QMenu *m_menu;
    QAction *m_showAction;
    QAction *m_deleteAction;
    QAction *m_copyAction;
};
