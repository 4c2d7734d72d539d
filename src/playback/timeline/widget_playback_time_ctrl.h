// The 24-hour time line under the playback grid: one row per playback window with the record files
// its day search found, drawn as coloured bars, and a pointer at the window's played time (one
// common pointer in synchronous playback). A click in a row asks the page to seek that window.
// Rows keep their records until cleared; the panes, the page and the download dialogs read them.
// GUI thread only.
#pragma once

#include "playback/playback_record_item.h"

#include <QColor>
#include <QTime>
#include <QVector>
#include <QWidget>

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
    static constexpr int kRowPitch = 25;
    static constexpr int kRowHeight = 20;
    static constexpr int kDivisions = 12;

    explicit Widget_Playback_TimeCtrl(QWidget *parent = nullptr);
    ~Widget_Playback_TimeCtrl() override;

    int rowCount() const { return m_rows.size(); }
    void addRecord(int row, const PlaybackRecordItem &item, quint32 recordType);
    void clearRow(int row);
    // The row's own list (the download dialogs keep and mark it); null for a row outside the table.
    PlaybackRecordList *rowRecords(int row);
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
    void setStopAtRecordEnd(bool on) { m_stopAtRecordEnd = on; }
    bool isSyncMode() const { return m_syncMode; }

    // Clip marks: in clip mode two marks stand on the time line (at the pointer and 30 minutes
    // later, never past the end of the day); the rows with records are the rows clipped.
    void setClipMode(bool on);
    bool isClipMode() const { return m_clipMode; }
    void startClipMarks();
    void resetClipMarks();
    void setClipMarks(const QTime &begin, const QTime &end);
    QTime clipBeginTime() const { return m_clipBegin; }
    QTime clipEndTime() const { return m_clipEnd; }
    // Bit r set for drawn row r (0..3) that has records.
    quint8 clipRowMask() const;
    QTime syncPointerTime() const { return m_syncPointerTime; }

    // The x of a time of day inside the widget, and the time of day at an x (invalid outside the
    // track); the row under a point, -1 when none.
    int xOfTime(const QTime &time) const;
    QTime timeAtX(int x) const;
    int rowAtPoint(const QPoint &point) const;
    int divisionWidth() const { return m_divisionWidth; }

signals:
    void SendChangePos(QTime tm, int wndIndex);
    void ResetVideoClipRequest();
    void RecfileOutOfBounds(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool validRow(int row) const { return row >= 0 && row < m_rows.size(); }
    // The data row drawn at a drawn position.
    int dataRowAt(int position) const;
    int drawnRows() const { return m_rowMode == 4 ? 4 : 1; }
    void paintBars(class QPainter &p, int position, const Row &row) const;
    void paintPointer(class QPainter &p, int x, int y, int length) const;

    QVector<Row> m_rows;
    int m_rowMode = 4;
    int m_currentRow = 0;
    int m_divisionWidth = 1;
    bool m_syncMode = false;
    bool m_stopAtRecordEnd = false;
    QTime m_syncPointerTime{0, 0};
    bool m_clipMode = false;
    QTime m_clipBegin;
    QTime m_clipEnd;
    QString m_hoverText;
    int m_hoverX = 0;
};
