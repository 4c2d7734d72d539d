// Record searches of the playback page: by month (the days that hold recordings are marked on the
// calendar) and by day (each found record becomes a bar in its window's row of the time line). A
// search waits in the modal waiting dialog until every channel sent its end marker, or 90 s.
#include "playback/playback_searches.h"
#include "playback/playback_ui.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "playback/pictures/widget_playback_pictures.h"
#include "playback/playback_channel.h"
#include "playback/playback_control.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback_search_config.h"
#include "playback/widget_playback_video.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "widgets/kx_calendar.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace {

// The relay edition refuses main-stream searches through a relay and swaps two record colours.
bool relayEditionSearch(const Model_AppConfig &config)
{
    return config.editionFlag(EditionFlag::Relay);
}

}  // namespace

// leaveClipMode is called by finishSearch whenever a recording search, by month or by day, ends
// without playable records in the current pane.
PlaybackSearches::PlaybackSearches(const AppContext &context, PlaybackPageForm &ui, KxIndexObject &holder,
                                   PlaybackControl &control, QObject *receiver,
                                   std::function<void()> leaveClipMode)
    : m_context(context),
      m_ui(ui),
      m_holder(holder),
      m_control(control),
      m_receiver(receiver),
      m_leaveClipMode(std::move(leaveClipMode))
{
}

PlaybackSearches::~PlaybackSearches()
{
    // The contexts belong to m_pending. A device holds only their serial numbers, never their
    // addresses.
    freeContexts();
}

QList<kxChannelData *> PlaybackSearches::checkedLoginChannels() const
{
    QList<kxChannelData *> list;
    for (int i = 0; i < m_ui.channelBoxes.size(); ++i) {
        // Boxes and channels are paired by index; a box without a channel at its index is passed
        // over.
        if (m_ui.channelBoxes.at(i)->isChecked() && i < m_ui.loginChannels.size())
            list << m_ui.loginChannels.at(i);
    }
    return list;
}

void PlaybackSearches::onAnswer(int type, void *context, const char *data, int length)
{
    // Only searches still running are answered: an answer of a search already ended is dropped.
    const quintptr serial = reinterpret_cast<quintptr>(context);
    // The context pointer carries a number and must never be dereferenced. The number is looked up
    // among the running searches, so an answer to a freed context finds nothing.
    const auto found = std::find_if(m_pending.cbegin(), m_pending.cend(),
                                    [serial](const SearchContext *c) { return c->serial == serial; });
    if (serial == 0 || found == m_pending.cend())
        return;
    const SearchContext *c = *found;
    // Anything that is not a month answer is read as a day answer.
    if (type == DevRequestType::SearchByMonth)
        onMonthAnswer(c, data, length);
    else
        onDayAnswer(c, data, length);
}

// Kind 2 is the day search of one window, kind 1 the one started by Search, kind 0 the month
// search. This has to run before runDaySearch, which neither drops old contexts nor sets the kind.
void PlaybackSearches::prepareDaySearch()
{
    freeContexts();
    m_searchKind = 2;
}

// False means that nothing was started and no dialog was shown. Otherwise startWaiting runs a
// modal loop, so the call normally returns only after the waiting dialog has closed; if one is
// already open, it returns at once.
bool PlaybackSearches::runDaySearch(kxChannelData *channel, int window, bool resetSmartRegion)
{
    m_answersCounted = 0;
    if (!searchChannelByDay(channel, window, resetSmartRegion))
        return false;
    m_searchDomain = 0;
    startWaiting();
    return true;
}

QList<kxChannelData *> PlaybackSearches::checkedChannels() const
{
    if (m_ui.deviceLoginMode)
        return checkedLoginChannels();
    kxTreeModel *model = m_context.tree();
    // Without a tree model the selection is empty, which the callers treat as nothing checked.
    return model ? model->playbackSelection() : QList<kxChannelData *>();
}

qint64 PlaybackSearches::channelKey(const kxChannelData *channel) const
{
    // Month results are stored and removed by this key, so both steps must run in the same login
    // mode.
    return m_ui.deviceLoginMode ? channel->m_nChNo : qint64(channel->m_nId);
}

void PlaybackSearches::handOver(SearchContext *context, DeviceRequest *request)
{
    // Has to run before the request is sent, because the device hands this number back to
    // onAnswer. Each search gets a new number, so a repeated search of a channel is not confused
    // with the earlier one.
    context->serial = ++m_lastSerial;
    request->context = reinterpret_cast<void *>(context->serial);
}

void PlaybackSearches::freeContexts()
{
    // Forgets the searches without stopping them on the device; their later answers are dropped by
    // onAnswer.
    qDeleteAll(m_pending);
    m_pending.clear();
}

// ---- month search ----------------------------------------------------------------------------------

void PlaybackSearches::startMonthSearch(kxChannelData *channel, DeviceIteminfo *device)
{
    devBase *dev = device->device();
    // The second argument picks the kind of search to stop: 1 for the month search, 0 for the day
    // search.
    channel->stopRecordSearch(dev, 1);
    const QJsonObject request{{"channel", qint64(qMax<qint64>(0, channel->m_nChNo))},
                              {"record type", qint64(4294967295LL)},
                              {"stream type", m_ui.option()->streamType(device->searchModeFlag())},
                              {"time", m_ui.calendar()->currentDate().toString(QStringLiteral("yyyy-MM"))}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // A month search has no row on the time line, hence window -1.
    auto *context = new SearchContext{-1, channelKey(channel)};
    DeviceRequest r;
    r.receiver = m_receiver;
    handOver(context, &r);
    // r.json points into the byte array, which therefore has to be a named variable that lives
    // until the call returns.
    r.json = json.constData();
    const SessionId session = dev->searchRecordByMonth(r);
    // Set even when the start failed, so the channel does not keep the session number of the
    // search stopped above.
    channel->setMonthSearchSession(session);
    // Only a started search is counted and kept. onMonthAnswer waits for as many end markers as
    // this counter says, so a counted failure would hold the search until the time-out.
    if (session) {
        ++m_monthSearchesStarted;
        m_pending << context;
    } else {
        delete context;
    }
}

void PlaybackSearches::searchRecFilesByMonth(kxChannelData *channel)
{
    if (!channel)
        return;
    // An unchecked box starts no search; it only takes the channel's days off the calendar.
    if (channel->m_nPlaybackCheck != Qt::Checked) {
        // Marks this channel shares with another checked channel stay.
        const qint64 key = channelKey(channel);
        // Runs backwards because remove(i) moves the later entries down. If this channel has days
        // 3 and 5 and another has day 5, the mark on 3 goes and the one on 5 stays.
        for (int i = m_monthResults.size() - 1; i >= 0; --i) {
            if (m_monthResults.at(i).first != key)
                continue;
            const int day = m_monthResults.at(i).second;
            bool shared = false;
            for (const auto &other : m_monthResults)
                shared = shared || (other.first != key && other.second == day);
            // The results hold only the day number; year and month come from the calendar, so the
            // stored results must belong to the month it shows.
            if (!shared)
                m_ui.calendar()->unmarkDate(QDate(m_ui.calendar()->currentDate().year(),
                                                  m_ui.calendar()->currentDate().month(), day));
            m_monthResults.remove(i);
        }
        return;
    }
    // A month search still running for another box goes on and is counted with this one, so that
    // its days are not lost when this one ends first.
    const bool running = m_searchKind == 0 && !m_pending.isEmpty();
    m_searchKind = 0;
    // With one search running and none ended, a second box raises the number started from 1 to 2,
    // and the first end marker no longer finishes the search. Resetting the counters here would
    // lose that.
    if (!running) {
        m_monthSearchesStarted = 0;
        m_answersCounted = 0;
    }
    if (playableOf({channel}).isEmpty())
        return;
    DeviceIteminfo *device = deviceOfChannel(channel);
    if (!device || !device->device())
        return;
    // startMonthSearch returns nothing, so an unchanged counter is the sign of a failed start. No
    // waiting dialog is opened and no timer started on this path; the marks appear when the last
    // end marker arrives.
    const int before = m_monthSearchesStarted;
    startMonthSearch(channel, device);
    if (m_monthSearchesStarted == before)
        pbui::notice(Text::TheMonthSearchCouldNotBe);
}

// Rebuilds the marks of the whole month for all checked channels, while searchRecFilesByMonth adds
// or removes a single channel.
void PlaybackSearches::searchCalendarRecFilesByMonth()
{
    freeContexts();
    m_monthResults.clear();
    m_searchKind = 0;
    m_monthSearchesStarted = 0;
    m_answersCounted = 0;
    m_ui.calendar()->clearRecordMarks();
    const QList<kxChannelData *> checked = checkedChannels();
    // The old marks are already gone here, so with nothing checked, or more channels than panes,
    // the calendar stays unmarked and no notice is shown.
    if (checked.isEmpty() || checked.size() > m_ui.paneCount)
        return;
    const QList<kxChannelData *> channels = playableOf(checked);
    if (channels.isEmpty())
        return;
    qDebug() << "search count:" << channels.size();
    for (kxChannelData *channel : channels) {
        DeviceIteminfo *device = deviceOfChannel(channel);
        if (device && device->device())
            startMonthSearch(channel, device);
    }
    // One started search is enough to wait for; the notice comes only when none could be started.
    if (m_monthSearchesStarted == 0) {
        pbui::notice(Text::TheMonthSearchCouldNotBe);
        return;
    }
    m_searchDomain = 0;
    startWaiting();
}

// ---- day search ------------------------------------------------------------------------------------

void PlaybackSearches::showPictureMode(bool pictures)
{
    // Domain 1 stands for pictures, 0 for recordings. In domain 1 finishSearch skips the results
    // and only stops the timer, closes the dialog and enables the button.
    m_searchDomain = pictures ? 1 : 0;
    m_ui.showStack()->setCurrentWidget(pictures ? static_cast<QWidget *>(m_ui.pictures())
                                                : m_ui.showStack()->widget(0));
}

// The pictures of the checked channels of the first checked channel's device, for the chosen day
// and the search options' span and types.
void PlaybackSearches::searchPictures()
{
    m_searchDomain = 1;
    // The tree's checked channels that may be played back: those of the first one's device.
    const QList<kxChannelData *> channels = playableOf(checkedChannels());
    if (channels.isEmpty())
        return;
    DeviceIteminfo *device = channels.isEmpty() ? nullptr : deviceOfChannel(channels.first());
    QList<qint64> numbers;
    for (kxChannelData *channel : channels) {
        // One picture search goes to one device; checked channels of other devices are left out
        // without a notice.
        if (deviceOfChannel(channel) == device)
            numbers << qint64(channel->m_nChNo);
    }
    // The pointer is null when no day is selected; the calendar's current date is used then. The
    // day search and its answers choose the day in the same way.
    const QDate *selected = m_ui.calendar()->firstSelectedDate();
    const QDate day = selected ? *selected : m_ui.calendar()->currentDate();
    const quint64 types = m_ui.option()->recordTypeMask(device && device->isIPC());
    // The button is locked only when the search was accepted, so a refused one can be repeated at
    // once.
    if (m_ui.pictures()->search(device, numbers, day, m_ui.option()->beginTime(), m_ui.option()->endTime(),
                                types))
        m_ui.btnSearch()->setEnabled(false);
}

void PlaybackSearches::searchRecFilesByDay()
{
    // In device-login mode the picture choice is ignored and recordings are searched.
    if (m_ui.radioImage()->isChecked() && !m_ui.deviceLoginMode) {
        searchPictures();
        return;
    }
    m_searchDomain = 0;
    freeContexts();
    m_searchKind = 1;
    // Locked from here on: each way out before the wait has to enable it again, either through
    // refuse or by hand.
    m_ui.btnSearch()->setEnabled(false);
    auto refuse = [this](Text::Id text) {
        m_ui.btnSearch()->setEnabled(true);
        pbui::notice(text);
    };
    const QList<kxChannelData *> checked = checkedChannels();
    if (checked.isEmpty())
        return refuse(Text::SelectAChannelFirst);
    // A channel without the playback right shows no recordings: its search is refused as its play.
    const QList<kxChannelData *> channels = playableOf(checked);
    // playableOf has already shown the notice, so this path only unlocks the button.
    if (channels.isEmpty()) {
        m_ui.btnSearch()->setEnabled(true);
        return;
    }
    if (m_ui.smartMode && channels.size() == 1 && pbchannel::smartSearchRefused(channels.first())) {
        m_ui.btnSearch()->setEnabled(true);
        return;
    }
    // The marks come from a month search, so one must have found a day before a day search is
    // accepted.
    if (!m_ui.calendar()->hasRecordMarks())
        return refuse(Text::NoDayOfThisMonthHas);
    if (channels.size() > m_ui.paneCount)
        return refuse(Text::TheMaximumNumberOfChannelsIs);
    if (m_ui.syncMode) {
        QList<DeviceKind> kinds;
        // A channel without a device enters the comparison as None instead of being left out.
        for (kxChannelData *channel : channels) {
            DeviceIteminfo *device = deviceOfChannel(channel);
            kinds << (device ? device->FactoryType : DeviceKind::None);
        }
        if (pbpage::syncListRefused(kinds))
            return refuse(Text::SynchronousPlaybackNeedsChannelsOfThe);
    }
    // Has to come before the rows are cleared below, so that a playing pane keeps its records.
    if (m_ui.anyPanePlays())
        return refuse(Text::StopPlaybackBeforeANewSearch);
    if (m_ui.smartMode && channels.size() > 1)
        return refuse(Text::SmartSearchWorksOnOneChannel);
    // All panes are cleared, not just those about to be searched, so no row keeps records of the
    // previous search.
    for (Widget_Playback_Video *pane : m_ui.panes) {
        m_ui.timeLine()->clearRow(pane->windowIndex());
        pane->setHasRecords(false);
        pane->dropChannelIfEmpty();
    }
    m_nextWindow = 0;
    m_answersCounted = 0;
    bool started = false;
    for (kxChannelData *channel : channels) {
        int window = m_nextWindow;
        if (m_ui.smartMode) {
            // Smart search uses the current pane's window instead of the next free one. Without a
            // current pane the index decides, where -1 is raised to 0; an index outside the list
            // gives window 0.
            Widget_Playback_Video *pane = m_holder.currentPane
                                              ? m_holder.currentPane.data()
                                              : m_ui.panes.value(qMax(0, m_ui.currentPaneIndex));
            window = pane ? pane->windowIndex() : 0;
        }
        // The call stands left of the || on purpose of evaluation: the other way round, the first
        // success would short-circuit and the remaining channels would not be searched.
        started = searchChannelByDay(channel, window, true) || started;
        ++m_nextWindow;
    }
    if (started)
        startWaiting();
    else
        m_ui.btnSearch()->setEnabled(true);
}

bool PlaybackSearches::searchChannelByDay(kxChannelData *channel, int window, bool resetSmartRegion)
{
    // Every day search passes here; the roads that check before (the boxes, Search, a drop) never
    // come here with such a channel, the others (a pane's smart search) are told here.
    if (!pbchannel::may(channel, pbchannel::Right::Playback)) {
        pbui::notice(Text::YouDoNotHaveThePlayback);
        return false;
    }
    DeviceIteminfo *device = deviceOfChannel(channel);
    if (!device)
        return false;
    m_noAuthority.clear();
    devBase *dev = device->device();
    if (!dev)
        return false;
    channel->stopRecordSearch(dev, 0);
    // The key is the channel number here in both login modes, unlike in the month search;
    // onDayAnswer puts it on the list of refused channels.
    auto *context = new SearchContext{window, channel->m_nChNo,
                                      device->isIPC() && device->FactoryType == DeviceKind::Own};
    qDebug() << "nIndex:" << window << "chno:" << channel->m_nChNo;
    // A window without a pane falls back to the first pane, so the list of panes must not be
    // empty.
    Widget_Playback_Video *pane = m_ui.paneOfWindow(window);
    if (!pane)
        pane = m_ui.panes.first();
    // searchTimeOut finds the channel to stop through its pane, so the binding has to be in place
    // while the search runs.
    pane->bindChannel(channel);
    const quint64 recordType = m_ui.option()->recordTypeMask(device->isIPC());
    const QString stream = m_ui.option()->streamType(device->searchModeFlag());
    // The relay edition's devices reached through a relay play back their sub stream only.
    if (relayEditionSearch(m_context.config()) && device->relayMode == 1 &&
        stream == QLatin1String("main stream")) {
        // Until it is added to m_pending the context has no other owner, so each early return
        // after its creation must delete it.
        delete context;
        pbui::notice(Text::ThroughARelayOnlyTheSub);
        return false;
    }
    const QDate *selected = m_ui.calendar()->firstSelectedDate();
    const QString day =
        (selected ? *selected : m_ui.calendar()->currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
    // Kept for onDayAnswer, which clips records to the span that was asked for even if the options
    // are changed during the search.
    m_searchEndTime = m_ui.option()->endTime();
    m_searchBeginTime = m_ui.option()->beginTime();
    const QString end = day + QLatin1Char(' ') + m_searchEndTime;
    const QString begin = day + QLatin1Char(' ') + m_searchBeginTime;
    pane->setSearchParams(begin, end, stream, recordType);
    QJsonObject request{{"channel", qint64(qMax<qint64>(0, channel->m_nChNo))},
                        {"record type", qint64(recordType)},
                        {"stream type", stream},
                        {"end time", end},
                        {"begin time", begin}};
    // The capabilities pointer can be null, in which case the extra detail is not requested.
    if (device->capabilities() && device->capabilities()->controlBit2Bit7())
        request.insert("detail info", true);
    if (m_ui.smartMode) {
        Widget_Playback_Video *current = m_holder.currentPane ? m_holder.currentPane.data() : pane;
        QJsonArray region;
        // Stays false on a reset, and also when no mask has a bit set; then each entry goes out as
        // -1. Without a reset, masks 0, 6, 0 are sent unchanged, while 0, 0, 0 become -1, -1, -1.
        bool any = false;
        if (!resetSmartRegion) {
            for (uint32_t mask : current->smartRegion())
                any = any || mask != 0;
        } else if (current->smartRect()) {
            current->clearSmartRect(1);
        }
        for (uint32_t mask : current->smartRegion())
            region.append(any ? qint64(mask) : qint64(-1));
        request.insert("enable_smart_search", 1);
        request.insert("smart_region", region);
    }
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    qDebug() << "search start:" << json;
    DeviceRequest r;
    r.receiver = m_receiver;
    handOver(context, &r);
    r.json = json.constData();
    const SessionId session = dev->searchRecordByDay(r);
    if (!session) {
        delete context;
        return false;
    }
    // The session is stored only on success, and the context joins m_pending after the device
    // call. An answer delivered inside that call would therefore find no entry and be dropped.
    channel->setDaySearchSession(session);
    m_pending << context;
    return true;
}

// ---- answers ---------------------------------------------------------------------------------------

void PlaybackSearches::onMonthAnswer(const SearchContext *context, const char *data, int length)
{
    const pbpage::MonthAnswer a = pbpage::readMonthAnswer(data, length);
    switch (a.kind) {
        case pbpage::MonthAnswer::EndMarker:
            // finishSearch frees the contexts, so context must not be used after it. A refusal
            // below does not count as an end; the search still waits for that channel's end marker
            // or the time-out.
            if (++m_answersCounted == m_monthSearchesStarted)
                finishSearch();
            break;
        case pbpage::MonthAnswer::NoAuthority:
            pbui::notice(Text::YouDoNotHavePermissionFor);
            break;
        case pbpage::MonthAnswer::Day:
            // Days are only collected here; finishSearch marks them together at the end.
            m_monthResults.append({context->channelKey, a.day});
            break;
    }
}

void PlaybackSearches::onDayAnswer(const SearchContext *context, const char *data, int length)
{
    pbpage::DayAnswer a = pbpage::readDayAnswer(data, length);
    switch (a.kind) {
        case pbpage::DayAnswer::EndMarker:
            // Contexts stay in m_pending after their channel has ended, so its size remains the
            // number started: with four searches the fourth marker finishes. The return must
            // follow, since finishSearch deletes context.
            if (++m_answersCounted == m_pending.size())
                finishSearch();
            return;
        case pbpage::DayAnswer::Ignored:
            return;
        case pbpage::DayAnswer::NoAuthority:
            m_noAuthority.add(context->channelKey);
            return;
        case pbpage::DayAnswer::Record:
            break;
    }
    const QDate *selected = m_ui.calendar()->firstSelectedDate();
    const QDate day = selected ? *selected : m_ui.calendar()->currentDate();
    // A record for which this returns false gets no bar. The packing below reads begin and end
    // afterwards and has to stay behind this call.
    if (!pbpage::clipRecordToRange(
            a.begin, a.end, day, QTime::fromString(m_searchBeginTime, QStringLiteral("hh:mm:ss")),
            QTime::fromString(m_searchEndTime, QStringLiteral("hh:mm:ss")), pbpage::recordingClock()))
        return;
    PlaybackRecordItem item;
    item.index = a.index;
    item.colour = m_ui.smartMode
                      ? pbpage::smartRecordColor()
                      : pbpage::recordTypeColor(pbpage::recorderRecordType(a.type, context->ownCamera),
                                                relayEditionSearch(m_context.config()));
    item.begin = packedFromDateTime(a.begin);
    item.end = packedFromDateTime(a.end);
    item.recordType = a.type;
    item.size = a.size;
    // In smart mode the row gets the fixed type 0x80000, while the item itself keeps the type the
    // device reported.
    m_ui.timeLine()->addRecord(context->window, item, m_ui.smartMode ? 0x80000U : a.type);
}

// ---- waiting and the end of a search -------------------------------------------------------------

void PlaybackSearches::startWaiting()
{
    // Only one dialog at a time; a second call returns at once and does not restart the timer.
    if (m_waiting)
        return;
    // Must be started before exec, which blocks until the dialog closes.
    m_ui.searchTimer()->start(90000);
    m_waiting = new WaitingDialog(nullptr, 1);
    m_waiting->setObjectName(QStringLiteral("playbackSearchWaiting"));
    m_waiting->startMovie();
    // The dialog is centred at about 77 % of the width and half the height: on a stack 1000 wide
    // the centre is at 769, so a dialog 200 wide begins at 669.
    const QPoint at = m_ui.videosStack()->mapToGlobal(
        QPoint(int(m_ui.videosStack()->width() / 1.3), m_ui.videosStack()->height() / 2));
    m_waiting->move(at - QPoint(m_waiting->width() / 2, m_waiting->height() / 2));
    // finishSearch clears m_waiting while exec is still running, so the dialog is reached through
    // this local pointer. It turns null if the dialog is deleted meanwhile, and deleting null does
    // nothing.
    QPointer<WaitingDialog> dialog(m_waiting);
    dialog->exec();
    delete dialog.data();
}

void PlaybackSearches::searchTimeOut()
{
    if (m_searchDomain == 0) {
        for (const SearchContext *context : m_pending) {
            // A row that already has records is left as it is; only searches that brought nothing
            // are stopped.
            if (m_ui.rowHasRecords(context->window))
                continue;
            Widget_Playback_Video *pane = m_ui.paneOfWindow(context->window);
            kxChannelData *channel = pane ? pane->channel() : nullptr;
            if (channel && m_searchKind != 0)
                channel->stopRecordSearch(
                    deviceOfChannel(channel) ? deviceOfChannel(channel)->device() : nullptr, 0);
        }
        // Month contexts name no window: every checked channel's month search ends.
        if (m_searchKind == 0) {
            for (kxChannelData *channel : checkedChannels()) {
                DeviceIteminfo *device = deviceOfChannel(channel);
                channel->stopRecordSearch(device ? device->device() : nullptr, 1);
            }
        }
    }
    // Ends like a complete search, so records or days that arrived before the time-out are still
    // used.
    finishSearch();
}

QList<kxChannelData *> PlaybackSearches::playableOf(const QList<kxChannelData *> &channels) const
{
    QList<kxChannelData *> allowed;
    for (kxChannelData *channel : channels) {
        if (pbchannel::may(channel, pbchannel::Right::Playback))
            allowed << channel;
    }
    // One notice covers any number of refused channels, and an empty list gives none. The order of
    // the channels is kept, which later decides their windows.
    if (allowed.size() != channels.size())
        pbui::notice(Text::YouDoNotHaveThePlayback);
    return allowed;
}

void PlaybackSearches::showNoAuthorityChannels()
{
    // The refused channels, then the permission text as a sentence of its own.
    const QString channels = m_noAuthority.channelList();
    m_context.notices().showNotice((channels.isEmpty() ? QString() : channels + QStringLiteral(". ")) +
                                       textById(Text::YouDoNotHavePermissionFor),
                                   NoticeKind::Warning);
}

void PlaybackSearches::finishSearch()
{
    if (m_searchDomain == 0) {
        bool allowed = false;
        if (m_searchKind == 1 || m_searchKind == 2) {
            int found = 0;
            Widget_Playback_Video *last = nullptr;
            // Counts the searched windows that hold records; last ends up as the final pane among
            // them.
            for (const SearchContext *context : m_pending) {
                if (!m_ui.rowHasRecords(context->window))
                    continue;
                ++found;
                if (Widget_Playback_Video *pane = m_ui.paneOfWindow(context->window)) {
                    pane->setHasRecords(true);
                    last = pane;
                }
            }
            if (found > 0) {
                allowed = true;
                if (m_searchKind == 2 && last) {
                    QPointer<Widget_Playback_Video> target(last);
                    // Deferred until control is back in the event loop. The pane then gets an
                    // Enter event as if the mouse had moved onto it, unless it has been destroyed
                    // by then. postEvent takes ownership of the event.
                    QTimer::singleShot(0, m_receiver, [target] {
                        if (target)
                            QCoreApplication::postEvent(target, new QEvent(QEvent::Enter));
                    });
                } else if (m_searchKind == 1 && found < m_pending.size()) {
                    // Some windows stayed empty. Refused channels are named first; the general
                    // notice appears only when there was no refusal.
                    if (m_noAuthority.any())
                        showNoAuthorityChannels();
                    else
                        pbui::notice(Text::SomeChannelsHaveNoRecordingsOn);
                }
            } else if (m_noAuthority.any()) {
                showNoAuthorityChannels();
            } else {
                pbui::notice(Text::NoRecordingWasFoundInThe);
            }
        } else {
            const QDate month = m_ui.calendar()->currentDate();
            // Marks every stored result, including those of boxes checked earlier; marking relies
            // on the calendar still showing the searched month.
            for (const auto &result : m_monthResults)
                m_ui.calendar()->markDate(QDate(month.year(), month.month(), result.second));
        }
        // Has to come after the loop above, which still reads m_pending.
        freeContexts();
        // Records in some row are not enough: the current pane's own row must have them. After a
        // month search allowed is still false, so the buttons are updated with false and clip mode
        // is left.
        allowed = allowed && m_holder.currentPane && m_ui.rowHasRecords(m_holder.currentPane->windowIndex());
        m_control.updateControlButtons(allowed);
        if (!allowed)
            m_leaveClipMode();
    }
    if (m_ui.searchTimer()->isActive())
        m_ui.searchTimer()->stop();
    if (m_waiting) {
        m_waiting->stopMovie();
        // The modal wait returns; the dialog is deleted by startWaiting once exec has returned.
        m_waiting->done(0);
        // Cleared so that the next search can open a dialog of its own.
        m_waiting = nullptr;
    }
    // Reached in both domains and also when nothing was found, so a finished search always unlocks
    // the button.
    m_ui.btnSearch()->setEnabled(true);
}
