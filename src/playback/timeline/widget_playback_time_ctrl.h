// The 24-hour time line under the playback grid: one row per playback window with the record files
// its day search found, drawn as coloured bars on a scale of twelve divisions, and a pointer at the
// window's played time (one common pointer in synchronous playback). The scale zooms from 24 hours
// down to one hour and scrolls by its buttons or by dragging it; a click in a row asks the page to
// seek that window. In clip mode two marks stand on the time line; dragging them moves them and
// chooses the clipped rows, a double click types a mark's time.
// Rows keep their records until cleared; the panes, the page and the download dialogs read them.
// GUI thread only.
#pragma once

#include "playback/playback_record_item.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QTime>
#include <QVector>
#include <QWidget>

#include <functional>

class KxToolButton;
class Model_AppConfig;
class QPainter;
class SSToolButton;
class Widget_Playback_TimeCtrl_Popup_Menu;

class Widget_Playback_TimeCtrl : public QWidget {
    Q_OBJECT
public:
    // One playback window's row.
    struct Row {
        quint32 value = 0;
        bool pointerShown = false;
        QTime pointerTime{0, 0};
        QColor colour;
        quint32 recordType = 0;
        PlaybackRecordList records;
    };

    // Geometry of the rows area (pixels).
    static constexpr int kLabelWidth = 120;
    static constexpr int kScaleHeight = 30;
    // The plate behind the scale buttons on a light ground.
    static inline const QColor kScaleButtonPlate{0x3d, 0x4a, 0x56};
    static constexpr int kRowPitch = 25;
    static constexpr int kRowHeight = 20;
    static constexpr int kDivisions = 12;
    static constexpr int kMaxZoom = 5;

    // The edition's colour scheme gives the ground of the scale and of the rows.
    explicit Widget_Playback_TimeCtrl(const Model_AppConfig &edition, QWidget *parent = nullptr);
    ~Widget_Playback_TimeCtrl() override;

    int rowCount() const { return m_rows.size(); }
    void addRecord(int row, const PlaybackRecordItem &item, quint32 recordType);
    void clearRow(int row);
    // The row's own list (the download dialogs keep and mark it); null for a row outside the table.
    PlaybackRecordList *rowRecords(int row);
    const PlaybackRecordList *rowRecords(int row) const;
    int recordCount(int row) const;
    quint32 rowRecordType(int row) const;
    bool hasRecordAt(int row, const QTime &time) const;
    // With all: the common pointer of synchronous playback is shown or hidden.
    void setPlaying(int row, bool shown, bool all);
    void setPointerTime(int row, int hour, int minute, int second, bool all);
    // Row -1 is the current row.
    QTime pointerTime(int row) const;
    void setCurrentRow(int row) { m_currentRow = row; }
    int currentRow() const { return m_currentRow; }
    // 4: four rows are drawn; any other value: the current row alone.
    void setRowMode(int mode);
    int rowMode() const { return m_rowMode; }
    Row *rowAt(int row);
    // Makes this a one-row time line showing a copy of another time line's row (the fisheye player).
    void addRowFrom(const Row &source, int row);
    void setStopAtRecordEnd(bool on) { m_stopAtRecordEnd = on; }
    bool isSyncMode() const { return m_syncMode; }
    // The record-type choice kept per row, made in the row's menu: -1 all, 0 none, 1 continuous
    // recordings only, 2 alarm recordings only. A row draws the records of its choice.
    int rowTypeFilter(int row) const;
    static bool typeShown(int filter, quint32 recordType);
    // The menu button at the left of a drawn row (0..3), and the menu it opens.
    KxToolButton *rowMenuButton(int position) const { return m_menuButtons.value(position); }
    Widget_Playback_TimeCtrl_Popup_Menu *popupMenu() const { return m_popupMenu; }

    // Zoom level 0 (24 hours in view) to 5 (one hour); the scale's state.
    int zoomLevel() const { return m_zoomLevel; }
    int minutesPerDivision() const { return m_minutesPerDivision; }
    int firstDivision() const { return m_firstDivision; }
    int lastDivision() const { return m_lastDivision; }
    int divisionCount() const { return m_divisionCount; }
    QTime viewStart() const { return m_viewStart; }
    int scrollOffset() const { return m_scrollOffset; }
    int rightMargin() const { return m_rightMargin; }

    // Clip marks: in clip mode two marks stand on the time line, at the pointer and 30 minutes later
    // (never past the end of the day); the rows chosen by dragging a mark down are the rows clipped.
    void setClipMode(bool on);
    bool isClipMode() const { return m_clipMode; }
    void startClipMarks();
    void resetClipMarks();
    QTime clipBeginTime() const;
    QTime clipEndTime() const;
    QString clipBeginText() const { return m_clipBeginText; }
    QString clipEndText() const { return m_clipEndText; }
    // Bit r set for drawn row r (0..3) that is both chosen for the clip and has records.
    quint8 clipRowMask() const { return quint8(m_clipRowsSelected & rowsWithRecordsMask()); }
    quint8 clipRowsSelected() const { return m_clipRowsSelected; }
    QPoint clipBeginPoint() const { return m_beginPoint; }
    QPoint clipEndPoint() const { return m_endPoint; }
    QTime syncPointerTime() const { return m_syncPointerTime; }

    // The x of a time of day inside the widget (the track begins at x 120), and the time of day at
    // an x (invalid outside the track); the row under a point, -1 when none.
    int xOfTime(const QTime &time) const;
    QTime timeAtX(int x) const;
    int rowAtPoint(const QPoint &point) const;
    int divisionWidth() const { return m_divisionWidth; }

    // Opens the clip time editor for a mark; tests answer it here. Returns true and the new time when
    // the operator accepted one.
    using ClipTimeEditor =
        std::function<bool(const QString &beginText, const QString &endText, const QTime &lower,
                           const QTime &upper, bool editBegin, QWidget *parent, QString *chosen)>;
    static ClipTimeEditor &clipTimeEditorHook();

    // The pointer drawn on a row (a line under a small head).
    static void drawPointer(QPainter &p, int x, int y, int length, const QColor &colour);
    // The ground of the rows' bars in the edition's colour scheme.
    QColor rowGround() const;

public slots:
    void btnZoomIn();
    void btnZoomOut();
    void btnNext();
    void btnForward();
    void setRectType(int index, int type);
    void popupMenuResponse(KxToolButton *button);

signals:
    void SendChangePos(QTime tm, int wndIndex);
    void ResetVideoClipRequest();
    void RecfileOutOfBounds(int row);

protected:
    // Whether a click at t on a row whose bars run from first (the first bar's begin) to last (the
    // last bar's end) moves its playback there: inside the bars.
    virtual bool seeksTo(QTime t, QTime first, QTime last) const { return first < t && t < last; }
    // The colour of the current row's label (and of the one row shown alone).
    virtual QColor currentLabelColour() const { return QColor(196, 0, 0); }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // The wheel zooms as the zoom buttons do: away from you finer, towards you coarser.
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const Model_AppConfig &m_edition;
    bool validRow(int row) const { return row >= 0 && row < m_rows.size(); }
    // The data row drawn at a drawn position.
    int dataRowAt(int position) const;
    int drawnRows() const { return m_fishMode || m_rowMode != 4 ? 1 : 4; }
    int trackWidth() const { return kDivisions * m_divisionWidth; }
    QRect scaleRect() const;
    QRect rowsRect() const;
    // Seconds of the day at the track's left edge.
    int leftEdgeSeconds() const;
    // x relative to the track start.
    int trackXOfSeconds(int seconds) const;
    void applyZoomLevel();
    void scrollLater();
    void scrollEarlier();
    QPoint clampToClipArea(const QPoint &point) const;
    void selectClipRowsByY(int y);
    void editClipMark(bool begin);
    // Bit j set for drawn row j whose data row has records.
    quint8 rowsWithRecordsMask() const;
    // The marks' rectangles reach down to the last clipped row.
    void updateMarkRects();
    void paintBars(QPainter &p, int position, const Row &row) const;
    void paintClip(QPainter &p);
    void placeMenuButtons();

    SSToolButton *m_btnLeft = nullptr;
    SSToolButton *m_btnRight = nullptr;
    SSToolButton *m_btnZoomPlus = nullptr;
    SSToolButton *m_btnZoomMinus = nullptr;
    QVector<Row> m_rows;
    QVector<int> m_typeFilter;
    QVector<KxToolButton *> m_menuButtons;
    Widget_Playback_TimeCtrl_Popup_Menu *m_popupMenu = nullptr;
    int m_zoomLevel = 0;
    int m_rightMargin = 15;
    int m_divisionWidth = 1;
    int m_minutesPerDivision = 120;
    int m_scrollOffset = 0;
    int m_firstDivision = 0;
    int m_lastDivision = kDivisions;
    int m_divisionCount = kDivisions;
    int m_dragX = 0;
    int m_pressedRow = -1;
    int m_cursorShape = Qt::CrossCursor;
    int m_rowMode = 4;
    int m_currentRow = 0;
    bool m_scalePressed = false;
    bool m_rowsPressed = false;
    bool m_pointerDragging = false;
    bool m_syncMode = false;
    bool m_fishMode = false;
    bool m_stopAtRecordEnd = false;
    QColor m_backColour;
    QColor m_divisionLabelColour;
    QPoint m_mousePos;
    QPoint m_previousMousePos;
    QTime m_syncPointerTime{0, 0};
    QTime m_clickedTime{0, 0};
    QTime m_viewStart{0, 0};
    QString m_hoverText;

    bool m_clipMode = false;
    int m_wheelDelta = 0;
    bool m_clipMouseDown = false;
    bool m_endMarkDragged = false;
    bool m_beginMarkDragged = false;
    bool m_markDragged = false;
    quint8 m_clipRowsWithRecords = 0;
    quint8 m_clipRowsSelected = 0;
    QString m_clipBeginText;
    QString m_clipEndText;
    QPoint m_beginPoint;
    QPoint m_endPoint;
    QRect m_beginMarkRect;
    QRect m_endMarkRect;
};
