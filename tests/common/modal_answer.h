// Acting on a modal dialog that a click is about to open: the action runs on the dialog body of type T
// once it is in the active modal window (polled every 20 ms), or with null after the timeout. The poll
// belongs to the application: one that is still waiting when the program ends goes with it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kxtest {

template <typename T>
void whenModal(std::function<void(T *)> action, int timeoutMs = 20000)
{
    auto *timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, action, timeoutMs] {
        *waited += 20;
        QWidget *modal = QApplication::activeModalWidget();
        T *body = modal ? modal->findChild<T *>() : nullptr;
        if (!body && *waited < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        action(body);
    });
    timer->start(20);
}

}  // namespace kxtest
