/*
 * Keeps a list of places with their callbacks, asks or ends them in the order they were added, and
 * first drops those whose owner is destroyed.
 */
#include "app/user_watching.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <algorithm>

namespace userwatching {

namespace {

struct Place {
    QPointer<QObject> owner;
    std::function<bool()> playing;
    std::function<void()> end;
};

QVector<Place> &places()
{
    static QVector<Place> list;
    return list;
}

void dropGone()
{
    QVector<Place> &list = places();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Place &p) { return !p.owner; }), list.end());
}

}  // namespace

void add(QObject *owner, std::function<bool()> playing, std::function<void()> end)
{
    if (!owner)
        return;
    dropGone();
    places().append(Place{owner, std::move(playing), std::move(end)});
}

bool anyPlaying()
{
    dropGone();
    for (const Place &p : qAsConst(places())) {
        if (p.owner && p.playing && p.playing())
            return true;
    }
    return false;
}

void endAll()
{
    dropGone();
    // An end may close windows and so remove or add places: the list is walked as it was.
    const QVector<Place> list = places();
    for (const Place &p : list) {
        // The owner is tested again because an earlier end may have destroyed it; the QPointer in
        // the copied list turns null too, and the callback, which may use the owner, is then
        // skipped.
        if (p.owner && p.end)
            p.end();
    }
}

}  // namespace userwatching
