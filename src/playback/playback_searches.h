// Record searches of the remote playback page: by month (the days that hold recordings are marked
// on the calendar) and by day (each found record becomes a bar in its window's row of the time
// line), the picture search of picture mode, and the modal wait until every channel sent its end
// marker, or 90 s. Held by value by the page (`Widget_Playback`), which forwards its slots and the
// device layer's answers here; it is handed the application context (configuration, notices,
// tree), the page's form, the holder of the current pane, the
// play control (whose buttons follow a search's result), the object the device layer answers (the
// page) and what ends the clip mode. It owns the contexts of the searches it started. GUI thread
// only.
#pragma once

#include "app/app_context.h"
#include "playback/playback_page_form.h"
#include "playback/playback_support.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

class DeviceIteminfo;
struct DeviceRequest;
class KxIndexObject;
class PlaybackControl;
class QObject;
class WaitingDialog;

class PlaybackSearches {
public:
    PlaybackSearches(const AppContext &context, PlaybackPageForm &ui, KxIndexObject &holder,
                     PlaybackControl &control, QObject *receiver, std::function<void()> leaveClipMode);
    ~PlaybackSearches();
    PlaybackSearches(const PlaybackSearches &) = delete;
    PlaybackSearches &operator=(const PlaybackSearches &) = delete;

    const QVector<QPair<qint64, int>> &monthResults() const { return m_monthResults; }
    WaitingDialog *waitingDialog() const { return m_waiting; }

    // The channels checked in the tree, or the checked boxes in device-login mode.
    QList<kxChannelData *> checkedChannels() const;
    void searchRecFilesByMonth(kxChannelData *channel);
    void searchCalendarRecFilesByMonth();
    void searchRecFilesByDay();
    void showPictureMode(bool pictures);
    // A day search of one pane (a drop, the smart search): the searches before it end, then
    // runDaySearch searches the channel into the window and waits for its end.
    void prepareDaySearch();
    bool runDaySearch(kxChannelData *channel, int window, bool resetSmartRegion);
    // A month or day search answer of the device layer (`DevRequestType`) for a context of ours.
    void onAnswer(int type, void *context, const char *data, int length);
    void startWaiting();
    void searchTimeOut();
    void freeContexts();

private:
    // A started search, freed at the search's end. The device layer is handed its serial, never its
    // address: an answer of an ended search cannot be taken for a later one whose context happens to
    // sit where the ended one did.
    struct SearchContext {
        int window = -1;
        qint64 channelKey = 0;
        // The channel is one of our own cameras, whose record types have bits of their own.
        bool ownCamera = false;
        quintptr serial = 0;
    };

    QList<kxChannelData *> checkedLoginChannels() const;
    void searchPictures();
    // The channels whose recordings the logged-in user may see; any other is refused with the
    // notice its play gets.
    QList<kxChannelData *> playableOf(const QList<kxChannelData *> &channels) const;
    bool searchChannelByDay(kxChannelData *channel, int window, bool resetSmartRegion);
    void startMonthSearch(kxChannelData *channel, DeviceIteminfo *device);
    void finishSearch();
    void showNoAuthorityChannels();
    void onDayAnswer(const SearchContext *context, const char *data, int length);
    void onMonthAnswer(const SearchContext *context, const char *data, int length);
    qint64 channelKey(const kxChannelData *channel) const;
    // Numbers the context and gives the request the number as the context the answer carries back.
    void handOver(SearchContext *context, DeviceRequest *request);

    AppContext m_context;
    PlaybackPageForm &m_ui;
    KxIndexObject &m_holder;
    PlaybackControl &m_control;
    QObject *m_receiver;
    std::function<void()> m_leaveClipMode;
    int m_nextWindow = 0;
    // 0 month, 1 day (the search button), 2 one pane's day search.
    int m_searchKind = 0;
    int m_monthSearchesStarted = 0;
    int m_answersCounted = 0;
    // 0 records, 1 pictures.
    int m_searchDomain = 0;
    QString m_searchEndTime;
    QString m_searchBeginTime;
    QVector<QPair<qint64, int>> m_monthResults;
    QList<SearchContext *> m_pending;
    quintptr m_lastSerial = 0;
    pbpage::NoAuthoritySet m_noAuthority;
    WaitingDialog *m_waiting = nullptr;
};
