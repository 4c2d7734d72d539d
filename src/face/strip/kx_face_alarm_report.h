// The face-alarm strip at the side of the live grid: a pin button above the list of face-alarm cards.
// Unpinned, it asks to be hidden 3000 ms after the mouse left it, unless the mouse came back first;
// pinned, the grid docks it beside the panes. GUI thread only.
#pragma once

#include "app/app_context.h"

#include <QWidget>

class PreViewFaceList;
class QTimer;
class QToolButton;

class KXFaceAlarmReport : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 3000;

    // The context goes to the list of cards.
    explicit KXFaceAlarmReport(const AppContext &context, QWidget *parent = nullptr);

    bool isFixed() const { return m_bFixed != 0; }
    PreViewFaceList *faceList() const { return m_list; }
    QToolButton *pinButton() const { return m_pbtnFix; }
    bool isHideTimerActive() const;

signals:
    // 1 pinned, 0 hiding itself.
    void Adjustlayout(int Status);
    void HideFaceReport();

public slots:
    void SetSolidOrDynamic();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer *m_pHideTimer = nullptr;
    QToolButton *m_pbtnFix = nullptr;
    PreViewFaceList *m_list = nullptr;
    int m_bFixed = 0;
};
