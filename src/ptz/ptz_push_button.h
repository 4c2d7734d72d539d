// The direction disc of the PTZ panel: eight direction sectors on an outer ring and the auto-scan
// centre. A press in a sector reports (code, true), its release (code, false); the centre reports
// auto scan on and off on alternate presses, counted over every disc of the process. GUI thread only.
#pragma once

#include <QStringList>
#include <QWidget>

class PTZPushButton : public QWidget {
    Q_OBJECT
public:
    // Direction codes; 0 is outside every zone.
    enum Zone { NoZone = 0, Up = 1, UpRight, Right, DownRight, Centre, Down, DownLeft, Left, UpLeft };

    explicit PTZPushButton(QWidget *parent = nullptr);

    // Cuts the sprite into square cells of cellSize pixels, row-major; cell 0 is shown at rest and
    // cell k while zone k is pressed. Without the picture the disc draws itself.
    void setSpriteStyle(const QString &path, int cellSize);
    const QStringList &cellSlices() const { return m_cellSlices; }
    // The zone under a point of a disc of the given size.
    static int zoneAt(double x, double y, double width, double height);
    // The value the next centre press reports (shared by every disc).
    static bool autoScanToggle();
    static void resetAutoScanToggle();
    int shownCell() const { return m_shownCell; }

signals:
    void posPtzCurise(int code, bool start);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCell(int cell);

    QString m_spritePath;
    QStringList m_cellSlices;
    const QString m_styleTemplate = QStringLiteral("QWidget{border-image:url(%1) %2;}");
    int m_pressed = NoZone;
    int m_shownCell = 0;
};
