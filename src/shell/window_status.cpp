/*
 * Stores the arrangement of windows in an INI file and reads it back. The data is a tree of nested
 * QSettings arrays: windows hold views, views hold grids and map numbers, and grids hold streams.
 * Writer and reader functions come in pairs that share their key names, so a renamed key must
 * change on both sides. One QSettings object is passed down and remembers the current array
 * position, so every begin needs its endArray before the caller goes on. The reader limits the
 * array counts and checks pane numbers and geometry, logging what it leaves out.
 */
#include "window_status.h"

#include "app/model_app_config.h"

#include <QDebug>
#include <QSettings>

namespace {

// The entries of an array that the reader takes: at most max, with a log line for the rest.
int boundedCount(int stored, int max, const char *array)
{
    // An array missing from the file counts as 0 and passes through here, so the loop of the
    // caller does nothing.
    if (stored <= max)
        return stored;
    qWarning().nospace() << "window status: " << array << " lists " << stored << " entries, only the first "
                         << max << " are read";
    return max;
}

QSettings *openStore()
{
    // The caller owns the object. Both users hold it in a QScopedPointer, and its destruction also
    // writes out pending changes.
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, companyName(), statusConfigName());
}

void writeStreams(QSettings &s, const QList<StreamStatus> &streams)
{
    // No size is given, so QSettings works out the stored count from the highest index set before
    // endArray.
    s.beginWriteArray(QStringLiteral("stream_status"));
    for (int i = 0; i < streams.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("groupChannelID"), streams.at(i).groupChannelID);
        s.setValue(QStringLiteral("videoIndex"), streams.at(i).videoIndex);
        s.setValue(QStringLiteral("isCurSelected"), streams.at(i).isCurSelected);
        s.setValue(QStringLiteral("isSoundOn"), streams.at(i).isSoundOn);
    }
    s.endArray();
}

void writeMainviews(QSettings &s, const QList<MainviewStatus> &views)
{
    s.beginWriteArray(QStringLiteral("mainview_status"));
    for (int i = 0; i < views.size(); ++i) {
        const MainviewStatus &m = views.at(i);
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("isFullScreen"), m.isFullScreen);
        s.setValue(QStringLiteral("screenIndex"), m.screenIndex);
        s.setValue(QStringLiteral("screenBeginIndex"), m.screenBeginIndex);
        s.setValue(QStringLiteral("isScreenEnlarge"), m.isScreenEnlarge);
        s.setValue(QStringLiteral("autoSwitchInterval"), m.autoSwitchInterval);
        s.setValue(QStringLiteral("autoSwitchIndependent"), m.autoSwitchIndependent);
        s.setValue(QStringLiteral("autoSwitchIsOn"), m.autoSwitchIsOn);
        // Must be called while element i is current: the streams are stored beneath that element,
        // and the endArray inside writeStreams returns to it.
        writeStreams(s, m.streams);
    }
    s.endArray();
}

void writeViews(QSettings &s, const QList<ViewStatus> &views)
{
    s.beginWriteArray(QStringLiteral("view_status"));
    for (int i = 0; i < views.size(); ++i) {
        const ViewStatus &v = views.at(i);
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("isCurView"), v.isCurView);
        s.setValue(QStringLiteral("viewType"), v.viewType);
        s.setValue(QStringLiteral("order"), v.order);
        writeMainviews(s, v.mainviews);
        // This array sits inside view i and has its own index e. After its endArray, setArrayIndex
        // applies to the views again.
        s.beginWriteArray(QStringLiteral("Emap_status"));
        for (int e = 0; e < v.emaps.size(); ++e) {
            s.setArrayIndex(e);
            s.setValue(QStringLiteral("emapIDIndex"), v.emaps.at(e));
        }
        s.endArray();
    }
    s.endArray();
}

QList<StreamStatus> readStreams(QSettings &s)
{
    QList<StreamStatus> out;
    const int n =
        boundedCount(s.beginReadArray(QStringLiteral("stream_status")), kMaxStatusPanes, "stream_status");
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        StreamStatus st;
        st.groupChannelID = s.value(QStringLiteral("groupChannelID")).toLongLong();
        st.videoIndex = s.value(QStringLiteral("videoIndex")).toInt();
        st.isCurSelected = s.value(QStringLiteral("isCurSelected")).toInt();
        st.isSoundOn = s.value(QStringLiteral("isSoundOn")).toInt();
        // Valid panes run from 0 to kMaxStatusPanes - 1. An entry outside is dropped alone and the
        // rest are still read, so the result can be shorter than n.
        if (st.videoIndex < 0 || st.videoIndex >= kMaxStatusPanes) {
            qWarning() << "window status: a stream names pane" << st.videoIndex << "and is not restored";
            continue;
        }
        out << st;
    }
    s.endArray();
    return out;
}

QList<MainviewStatus> readMainviews(QSettings &s)
{
    QList<MainviewStatus> out;
    const int n =
        boundedCount(s.beginReadArray(QStringLiteral("mainview_status")), kMaxStatusGrids, "mainview_status");
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        MainviewStatus m;
        m.isFullScreen = s.value(QStringLiteral("isFullScreen")).toBool();
        m.screenIndex = s.value(QStringLiteral("screenIndex")).toInt();
        m.screenBeginIndex = s.value(QStringLiteral("screenBeginIndex")).toInt();
        // Unlike a stream with a bad pane, the grid is kept: only its start is replaced by 0, and
        // its streams are still read.
        if (m.screenBeginIndex < 0 || m.screenBeginIndex >= kMaxStatusPanes) {
            qWarning() << "window status: a grid starts at pane" << m.screenBeginIndex
                       << "and starts at 0 instead";
            m.screenBeginIndex = 0;
        }
        m.isScreenEnlarge = s.value(QStringLiteral("isScreenEnlarge")).toInt();
        m.autoSwitchInterval = s.value(QStringLiteral("autoSwitchInterval")).toInt();
        m.autoSwitchIndependent = s.value(QStringLiteral("autoSwitchIndependent")).toInt();
        m.autoSwitchIsOn = s.value(QStringLiteral("autoSwitchIsOn")).toInt();
        m.streams = readStreams(s);
        out << m;
    }
    s.endArray();
    return out;
}

// Reads at most *room views, and takes the ones read from it.
QList<ViewStatus> readViews(QSettings &s, int *room)
{
    QList<ViewStatus> out;
    // The limit is shared by all windows through room. With 10 left and two windows of 6 views,
    // the first takes 6, the second 4, and later windows get none.
    const int n = boundedCount(s.beginReadArray(QStringLiteral("view_status")), *room, "view_status");
    *room -= n;
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        ViewStatus v;
        v.viewType = s.value(QStringLiteral("viewType")).toInt();
        v.isCurView = s.value(QStringLiteral("isCurView")).toBool();
        v.order = s.value(QStringLiteral("order")).toInt();
        v.mainviews = readMainviews(s);
        // The map limit applies to each view separately, unlike the limit on views.
        const int emaps =
            boundedCount(s.beginReadArray(QStringLiteral("Emap_status")), kMaxStatusEmaps, "Emap_status");
        for (int e = 0; e < emaps; ++e) {
            s.setArrayIndex(e);
            v.emaps << s.value(QStringLiteral("emapIDIndex")).toInt();
        }
        s.endArray();
        out << v;
    }
    s.endArray();
    return out;
}

}  // namespace

bool &liveViewRestored()
{
    // One flag for the whole process, false at the start and not saved to the file. Callers get a
    // reference, so they set it through the same call that reads it.
    static bool restored = false;
    return restored;
}

QList<WindowStatus> readWindowStatus()
{
    QScopedPointer<QSettings> s(openStore());
    QList<WindowStatus> out;
    // Declared outside the loop so that the number of views still allowed carries over from one
    // window to the next.
    int room = kMaxStatusViews;
    const int n =
        boundedCount(s->beginReadArray(QStringLiteral("window_status")), kMaxStatusWindows, "window_status");
    for (int i = 0; i < n; ++i) {
        s->setArrayIndex(i);
        WindowStatus w;
        w.windowGeometry = s->value(QStringLiteral("windowGeometry")).toRect();
        // A side exactly at the limit is accepted. The position is widened to qint64 before qAbs,
        // because the absolute value of the smallest int does not fit in an int. A missing entry
        // reads as an empty rectangle and passes.
        if (w.windowGeometry.width() > kMaxStatusWindowSide ||
            w.windowGeometry.height() > kMaxStatusWindowSide ||
            qAbs(qint64(w.windowGeometry.x())) > kMaxStatusWindowSide * 4 ||
            qAbs(qint64(w.windowGeometry.y())) > kMaxStatusWindowSide * 4) {
            qWarning() << "window status: window geometry" << w.windowGeometry << "is not restored";
            // Only the geometry is given up; the flags and views of the window are still read.
            w.windowGeometry = QRect();
        }
        w.isCurWindow = s->value(QStringLiteral("isCurWindow")).toBool();
        w.isFullScreen = s->value(QStringLiteral("isFullScreen")).toBool();
        w.isMainWindow = s->value(QStringLiteral("isMainWindow")).toBool();
        w.maxTabIndex = s->value(QStringLiteral("maxTabIndex")).toInt();
        w.views = readViews(*s, &room);
        out << w;
    }
    s->endArray();
    return out;
}

void writeWindowStatus(const QList<WindowStatus> &windows)
{
    QScopedPointer<QSettings> s(openStore());
    // Clearing first removes elements a shorter list would not overwrite: after saving three
    // windows and then one, the old second and third would otherwise stay in the file. It removes
    // every key of this store, so nothing else can be kept in it.
    s->clear();
    s->sync();
    s->beginWriteArray(QStringLiteral("window_status"));
    for (int i = 0; i < windows.size(); ++i) {
        const WindowStatus &w = windows.at(i);
        s->setArrayIndex(i);
        s->setValue(QStringLiteral("windowGeometry"), w.windowGeometry);
        s->setValue(QStringLiteral("isFullScreen"), w.isFullScreen);
        s->setValue(QStringLiteral("isCurWindow"), w.isCurWindow);
        s->setValue(QStringLiteral("isMainWindow"), w.isMainWindow);
        s->setValue(QStringLiteral("maxTabIndex"), w.maxTabIndex);
        // Runs before the index moves on, so the views are stored under window i.
        writeViews(*s, w.views);
    }
    s->endArray();
}
