// Keeps a client run under test from hanging: a run that waits for a window that never comes, or a
// dialog that a failed step left open, is ended once its bound has passed.
#pragma once

#include "widgets/dialog_base.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace roadtest {

// Once the bound has passed, and then every 250 ms until it goes away, the guard notes the step that
// was running, answers the modal dialog with -1, closes the visible windows and leaves the event loops,
// so the run returns and the test fails with the step's name instead of waiting for the time-out.
class RunGuard {
public:
    explicit RunGuard(int boundMs) : m_bound(boundMs)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(250);
    }

    // Names the step that runs now (what a fired guard reports).
    void step(const QString &name) { m_step = name; }
    bool fired() const { return m_fired; }
    QString report() const { return QStringLiteral("the run was stuck at: ") + m_step; }

private:
    void tick()
    {
        if (m_clock.elapsed() < m_bound)
            return;
        if (!m_fired) {
            // What was open when the run got stuck.
            QStringList open;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
                    open << QString::fromLatin1(window->metaObject()->className());
            }
            if (QWidget *modal = QApplication::activeModalWidget()) {
                QString what = QString::fromLatin1(modal->metaObject()->className());
                // A framed dialog is named by its body.
                if (auto *framed = qobject_cast<Dialog_Base *>(modal); framed && framed->contentWidget())
                    what += QLatin1Char(' ') +
                            QString::fromLatin1(framed->contentWidget()->metaObject()->className());
                open << QStringLiteral("modal ") + what;
            }
            m_step += QStringLiteral(" (open: ") + open.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        m_fired = true;
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->done(-1);
            else
                modal->close();
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->close();
        }
        QCoreApplication::exit(-2);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_bound;
    bool m_fired = false;
    QString m_step = QStringLiteral("start");
};

}  // namespace roadtest
