#pragma once

#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

// Cuts a sprite strip into equal frames: the ":"-joined border-image slices ("top right bottom left")
// of every frame, in frame order. Direction 1 top to bottom, 2 bottom to top, 3 left to right,
// 4 right to left; any other direction is one frame of the whole image.
QString spriteFrameList(const QString &imagePath, int direction, int frameSize);

// A button skinned from one sprite strip: each state gets a border-image rule on one frame.
class SSToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit SSToolButton(QWidget *parent = nullptr, bool emitHoverSignals = false);

    void setSpriteStyle(const QString &imagePath, const int &direction, const int &frameSize,
                        const int &stateSet, const int &firstFrame);
    void applySpriteStyle(QString frameList, const int &stateSet, const int &firstFrame);
    QString spritePath() const { return m_spritePath; }

    // The whole sheet for a state set, or a null string when the set is not one of the tool button's.
    static QString buildSheet(const QString &path, const QString &frameList, int stateSet, int firstFrame);

signals:
    void MouseEnter();
    void MouseLeave();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_spritePath;
    bool m_emitHoverSignals;
};

class SSPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit SSPushButton(QWidget *parent = nullptr);

    void setSpriteStyle(const QString &imagePath, const int &direction, const int &frameSize,
                        const int &stateSet, const int &firstFrame);
    void applySpriteStyle(QString frameList, const int &stateSet, const int &firstFrame);
    QString spritePath() const { return m_spritePath; }

    static QString buildSheet(const QString &path, const QString &frameList, int stateSet, int firstFrame);

private:
    QString m_spritePath;
};

// A radio button whose indicator is drawn from separate pictures.
class SSRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit SSRadioButton(QWidget *parent = nullptr);
    void setIndicatorImages(const QString &unchecked, const QString &hover, const QString &checked,
                            const QString &disabled, int size);
};
