// What the face search and face compare tests share: the recorders logged in and the search page
// shown, the channels ticked in the page's tree and the wait for a search's result page.
#pragma once

#include "app_context_fixture.h"
#include "face_page_support.h"

#include "face/search/face_snapshot_search.h"
#include "face/search/kx_face_id.h"
#include "face/search/kx_search_pic_widget.h"
#include "tree/kx_tree_model.h"

#include <QTreeWidget>

#include <memory>

namespace facetest {

struct WorldRecorder {
    qint64 id;
    const char *name;
    const char *address;
};

// Logs the recorders in (the tree hooks answer them) and waits for their face sessions; false with
// the name of the one that did not come.
inline bool loginRecorders(DeviceListHooks &hooks, std::initializer_list<WorldRecorder> recorders,
                           int timeoutMs, QString *failed)
{
    for (const WorldRecorder &r : recorders)
        hooks.login(r.id, QString::fromLatin1(r.name), QString::fromLatin1(r.address));
    DeviceIteminfo *missing = hooks.waitForFaceSessions(timeoutMs);
    if (missing && failed)
        *failed = missing->Name;
    return !missing;
}

// The face search page at that size, shown, with the devices of the hooks in its tree.
inline std::unique_ptr<KXFaceID> showSearchPage(const QSize &size)
{
    auto page = std::make_unique<KXFaceID>(kxtest::appContext(nullptr, kxTreeModel::instance()));
    page->resize(size);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        return nullptr;
    page->reloadDevices();
    return page;
}

// Ticks exactly these channels of the tree, as (device row, channel row).
inline void tickOnly(QTreeWidget *tree, const QList<QPair<int, int>> &ticks)
{
    for (int d = 0; d < tree->topLevelItemCount(); ++d)
        for (int c = 0; c < tree->topLevelItem(d)->childCount(); ++c)
            tree->topLevelItem(d)->child(c)->setCheckState(
                0, ticks.contains({d, c}) ? Qt::Checked : Qt::Unchecked);
}

// Waits until the current search is done and its page shows that many cards.
inline bool searchShown(KXFaceID *page, int cards, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            return page->currentSearch() && !page->currentSearch()->isBusy() &&
                   page->resultGrid()->cards().size() == cards;
        },
        timeoutMs);
}

}  // namespace facetest
