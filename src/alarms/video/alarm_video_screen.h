// The alarm video screen: a black grid of pop-up panes, each playing one alarming channel's sub
// stream under its name. It starts at 2x2, grows to 3x3 and 4x4 while more channels alarm at once
// and never shrinks while it stays open; a pane is selected by a click and fills the window on a
// double click. GUI thread only.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QEvent>
#include <QList>

class KXPreviewVideoForEmap;
class KXVideoScreenLayout;
class QGridLayout;
class KXVideoScreenLayoutManager;
class alarm_modelitem;
class kxChannelData;

class AlarmVideoScreen : public Widget_DialogBase {
    Q_OBJECT
public:
    // The grids come from the layouts (none: no grid until setGridLayout); an orange frame marks the
    // selected pane, else a yellow one.
    AlarmVideoScreen(KXVideoScreenLayoutManager *layouts, bool orangeFrame, QWidget *parent = nullptr);

    void setGridLayout(KXVideoScreenLayout *layout);
    // Shows the channel's alarm: a pane that already plays the channel only takes the alarm as its
    // tool tip; otherwise the first free pane plays it, growing the grid by one step when needed.
    void showChannelAlarm(kxChannelData *channel, const alarm_modelitem *alarm);
    // Frees the channel's panes; emits allPreviewStop when no pane is busy afterwards, also when the
    // channel had none; a maximised pane gives way to the grid.
    void closeChannelPanes(kxChannelData *channel);
    // Frees the panes of the channel of that id, also once the tree has let its item go; they show no
    // title until they play a channel again.
    void closeChannelPanesById(quint64 channelId);
    void closeAllPanes();
    void selectPane(KXPreviewVideoForEmap *pane);

    const QList<KXPreviewVideoForEmap *> &panes() const { return m_panes; }
    KXPreviewVideoForEmap *selectedPane() const { return m_selectedPane; }
    KXVideoScreenLayout *currentLayout() const { return m_currentLayout; }
    bool isMaximised() const { return m_currentLayout && m_currentLayout == m_singleLayout; }
    int firstPane() const { return m_firstPane; }
    // The panes the grid shows now, in cell order.
    int shownPaneCount() const;
    bool anyBusy() const;

signals:
    void allPreviewStop();
    void longOutClosedChannel(kxChannelData *d);

public slots:
    void maxmizeOrRestoreVideo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildGrid(int first);
    void watchTree(QObject *object);
    KXPreviewVideoForEmap *paneOf(QObject *object) const;
    KXPreviewVideoForEmap *freePane() const;
    bool shownBusyWith(const kxChannelData *channel) const;

    bool m_orangeFrame = false;
    QList<KXPreviewVideoForEmap *> m_panes;
    KXVideoScreenLayout *m_singleLayout = nullptr;
    KXVideoScreenLayout *m_normalLayout = nullptr;
    KXVideoScreenLayout *m_currentLayout = nullptr;
    KXVideoScreenLayout *m_layout2x2 = nullptr;
    KXVideoScreenLayout *m_layout3x3 = nullptr;
    KXVideoScreenLayout *m_layout4x4 = nullptr;
    KXPreviewVideoForEmap *m_selectedPane = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_firstPane = 0;
    ulong m_lastClickTime = 0;
    int m_lastClickType = 0;
    KXPreviewVideoForEmap *m_lastClickPane = nullptr;
};
