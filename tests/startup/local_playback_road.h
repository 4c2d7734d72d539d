// The steps of the road tests on the local playback page: a recorder's first channel in the shared
// tree, the page opened from the home page's tile with that channel ticked and today's recordings
// searched.
#pragma once

#include "client_run.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace lpbroadsteps {

// The device's first channel as the shared tree holds it, once the tree has its channels.
inline kxChannelData *firstChannel(const QString &deviceName)
{
    DeviceIteminfo *device = roadtest::deviceNamed(deviceName);
    if (!device || !kxTreeModel::instance())
        return nullptr;
    QList<kxChannelData *> channels = kxTreeModel::instance()->channelsOfDevice(quint64(device->ID));
    std::sort(channels.begin(), channels.end(),
              [](kxChannelData *a, kxChannelData *b) { return a->m_nChNo < b->m_nChNo; });
    return channels.isEmpty() ? nullptr : channels.first();
}

// The page from the home page's tile, the channel ticked in its tree, today marked as a day with
// recordings and the search found the channel's. The page, or null with what went wrong in failure.
inline Widget_LocalPlayback *searchChannelToday(MainWindow *window, kxChannelData *channel, QString *failure)
{
    userstest::click(window->titleBar()->tabAt(0));
    HomeToolButton *tile = window->homePage()->tile(2);
    if (!tile) {
        *failure = QStringLiteral("the home page has no local playback tile");
        return nullptr;
    }
    userstest::click(tile);
    auto *page = qobject_cast<Widget_LocalPlayback *>(window->findPage(QStringLiteral("Local_PlayBack")));
    if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000)) {
        *failure = QStringLiteral("the local playback page did not open");
        return nullptr;
    }
    KxTreeView *tree = page->treeView();
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
    if (!proxy) {
        *failure = QStringLiteral("the page's tree has no channels");
        return nullptr;
    }
    tree->expandAll();
    roadtest::clickCheckBox(tree, proxy->mapFromSource(kxTreeModel::instance()->indexOf(channel)));
    if (kxTreeModel::instance()->localPlaybackSelection().size() != 1) {
        *failure = QStringLiteral("the channel did not get ticked");
        return nullptr;
    }
    if (!QTest::qWaitFor([page] { return page->calendar()->selectedDateHasRecords(); }, 20000)) {
        *failure = QStringLiteral("today is not marked as a day with recordings");
        return nullptr;
    }
    QSignalSpy found(page, &Widget_LocalPlayback::searchFinished);
    userstest::click(page->searchButton());
    if (!found.wait(20000) || found.first().at(0).toInt() != 1) {
        *failure = QStringLiteral("the search did not find the channel's recording");
        return nullptr;
    }
    return page;
}

}  // namespace lpbroadsteps
