#pragma once

struct MainviewStatus;
class QString;

// What a feature page may answer to its window. A page class derives from it as well as from its
// widget class; the window finds it with dynamic_cast, so a page that needs none of it derives
// from nothing more. Every default does nothing.
class ShellPage {
public:
    virtual ~ShellPage() = default;

    // The page stops being, or becomes, the current page of its window (sound, panes, streams).
    virtual void pageHidden() {}
    virtual void pageShown() {}
    // The page's tab was closed: stop what runs before the page is deleted.
    virtual void pageClosing() {}
    // Whether the page may be dragged out now; when not, refusalText gets the notice to show.
    virtual bool canDetach(QString *refusalText) const
    {
        (void)refusalText;
        return true;
    }
    // A floating control bar of the page stays above the windows while the page is dragged.
    virtual void setControlBarOnTop(bool onTop) { (void)onTop; }
    // Orderly shut-down: stop playing, close detached grids, save what the page edits.
    virtual void finishForShutdown() {}
    // Live-view pages: the grid state kept by the window-state store.
    virtual void saveViewStatus(MainviewStatus *status) { (void)status; }
    virtual void restoreViewStatus(const MainviewStatus &status) { (void)status; }
    virtual void closeDetachedScreen() {}
    // Live-view pages: the global x of the face-alarm strip's left edge while it is shown, else 0;
    // pop-ups of the window stay left of it.
    virtual int faceAlarmStripLeft() const { return 0; }
    // Local recording page: the record-all hot key starts recording every open channel, or stops
    // it when all record.
    virtual void toggleRecordAll() {}
    // Device playback page (device-login mode): stop every pane, keeping the record bars, when the
    // device's live or web page comes to the front.
    virtual void stopEveryPane() {}
};
