#pragma once

#include <QWidget>

class QLabel;
class QSvgRenderer;

// A picture tile of the home page: an image with a hover variant and a caption; reports hover and
// clicks with its own identifier.
class HomeToolButton : public QWidget {
    Q_OBJECT
public:
    explicit HomeToolButton(QWidget *parent = nullptr);

    void setImages(QString normal, QString hover, QString third, QString fourth);
    void setText(const QString &text, int id);
    void setInactive(bool inactive);

    int id() const { return m_id; }
    int hovered() const { return m_hovered; }
    QLabel *caption() const { return m_caption; }

signals:
    void mouseLeave(int id);
    void mouseEnter(int id);
    void mouseClicked(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeCaption();

    int m_id = 0;
    QLabel *m_caption;
    QString m_normalImage;
    QString m_hoverImage;
    QString m_thirdImage;
    QString m_fourthImage;
    int m_hovered = 0;
    bool m_inactive = false;
    QSvgRenderer *m_svg = nullptr;
};
