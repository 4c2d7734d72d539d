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

// The statusConfig file (INI, user scope, companyName()/statusConfigName()); opened per call.
QList<WindowStatus> readWindowStatus();
// Empties the file, then writes the list.
void writeWindowStatus(const QList<WindowStatus> &windows);

// Set when the restore created at least one live-view page.
bool &liveViewRestored();
