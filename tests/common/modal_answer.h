// Acting on a modal dialog that a click is about to open: the action runs on the dialog body of type T
// once it is in the active modal window (polled every 20 ms), or with null after the timeout. The poll
// belongs to the test function that started it: once that function is over (a later function or class
// runs, or the program ends) it stops without acting, so that it never answers another test's dialog.
#pragma once

#include "kx_test.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kxtest {

// Where a test is: its class's run number, its function and its data row.
inline QByteArray testPlace()
{
    return QByteArray::number(classesRun()) + '/' + QTest::currentTestFunction() + '/' +
           QTest::currentDataTag();
}

template <typename T>
void whenModal(std::function<void(T *)> action, int timeoutMs = 20000)
{
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const QByteArray place = testPlace();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs, place] {
        if (testPlace() != place) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        T *body = modal ? modal->findChild<T *>() : nullptr;
        if (!body && !clock->hasExpired(timeoutMs))
            return;
        timer->stop();
        timer->deleteLater();
        action(body);
    });
    timer->start(20);
}

}  // namespace kxtest
