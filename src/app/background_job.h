#pragma once

// One piece of work that would freeze the window (reading and planning a large file, writing a large
// workbook) run on a thread of its own; its result is handed to `done` on the thread of `context`
// (the GUI thread) once the work has returned. The work gets only what it captured by value and
// must not touch widgets or models. When the context is gone by then, `done` is not called; the
// thread and the result are freed either way.

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

namespace kxjob {

template <typename Result>
void runInBackground(QObject *context, std::function<Result()> work, std::function<void(Result &)> done)
{
    auto result = std::make_shared<Result>();
    QThread *thread = QThread::create([result, work = std::move(work)] { *result = work(); });
    QPointer<QObject> target(context);
    // Runs on the thread the QThread object lives on (the caller's), after the work returned.
    QObject::connect(thread, &QThread::finished, thread, [thread, target, result, done = std::move(done)] {
        if (target)
            done(*result);
        thread->deleteLater();
    });
    thread->start();
}

}  // namespace kxjob
