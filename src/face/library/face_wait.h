// The busy indicator of the face library's pages and dialogs: one waiting plate, modal to the
// application, shown while a face request is out, closed by the reply or after 60 seconds.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "widgets/waiting_dialog.h"

class QWidget;

class FaceWait : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;
    explicit FaceWait(QObject *parent = nullptr);
    ~FaceWait() override;
    // Shows the plate unless it is shown already.
    void start();
    void stop();
    bool isShown() const { return m_dialog != nullptr; }

private:
    QPointer<WaitingDialog> m_dialog;
    QTimer m_timer;
};
