#pragma once

#include <QList>
#include <QRect>

// The window and view state store: which windows held live-view pages, where, and each page's grid.
struct StreamStatus {
    qint64 groupChannelID = 0;
    int videoIndex = 0;
    int isCurSelected = 0;
    int isSoundOn = 0;
};

struct MainviewStatus {
    bool isFullScreen = false;
    int screenIndex = 0;
    int screenBeginIndex = 0;
    int isScreenEnlarge = 0;
    int autoSwitchInterval = 0;
    int autoSwitchIndependent = 0;
    int autoSwitchIsOn = 0;
    QList<StreamStatus> streams;
};

struct ViewStatus {
    int viewType = 0;
    bool isCurView = false;
    int order = 0;
    QList<MainviewStatus> mainviews;
    QList<int> emaps;
};

struct WindowStatus {
    QRect windowGeometry;
    bool isFullScreen = false;
    bool isCurWindow = false;
    bool isMainWindow = false;
    int maxTabIndex = 0;
    QList<ViewStatus> views;
};

// What the restore can show, and so what the reader takes from the file: at most four live-view
// pages in all (so at most four windows), one grid per page, a stream per pane of the largest grid
// and a pane index inside it. Larger counts are cut with a log line, out-of-range indexes are
// dropped (a stream) or read as 0 (a page start); the file itself is left as it is.
constexpr int kMaxStatusWindows = 4;
constexpr int kMaxStatusViews = 4;
constexpr int kMaxStatusGrids = 1;
constexpr int kMaxStatusPanes = 128;
constexpr int kMaxStatusEmaps = 64;
// A window side larger than this is read as an empty geometry (placed by the restore).
constexpr int kMaxStatusWindowSide = 32767;

// The statusConfig file (INI, user scope, companyName()/statusConfigName()); opened per call.
QList<WindowStatus> readWindowStatus();
// Empties the file, then writes the list.
void writeWindowStatus(const QList<WindowStatus> &windows);

// Set when the restore created at least one live-view page.
bool &liveViewRestored();
