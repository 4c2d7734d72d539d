#pragma once

#include <QFrame>

class QLabel;
class SSToolButton;

// One picture tile with a name and edit and delete buttons under it (saved views of a tour, maps of
// the e-map page); without the bottom bar it is a plain picture button (the add tiles).
class KXCruiseTaskWidget : public QFrame {
    Q_OBJECT
public:
    KXCruiseTaskWidget(const QString &picturePath, bool withBottomBar, QWidget *parent = nullptr);

    void setPicture(const QString &path);
    void setTitle(const QString &text);
    QString title() const;
    // Without rescale the picture label gets the size; with it the whole tile does, and the picture
    // is scaled to the tile less its bottom bar.
    void setTileSize(const QSize &size, bool rescale);
    QLabel *pictureLabel() const { return m_picture; }
    SSToolButton *modifyButton() const { return m_modify; }
    SSToolButton *deleteButton() const { return m_delete; }

signals:
    void ModifyOrDelReq(bool modify);

private:
    static QPixmap loadPicture(const QString &path);

    QLabel *m_picture;
    QFrame *m_bottom;
    QLabel *m_name;
    SSToolButton *m_modify;
    SSToolButton *m_delete;
    QString m_path;
};
