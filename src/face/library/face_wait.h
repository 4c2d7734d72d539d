// The busy indicator of the face library's pages and dialogs: one waiting plate, modal to the
// application, shown while a face request is out, closed by the reply, by the end of a request that
// went unanswered (its device logged out, or its time-out passed) or after 60 seconds.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "widgets/waiting_dialog.h"

class FaceOperateObj;
class QWidget;

class FaceWait : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;
    explicit FaceWait(QObject *parent = nullptr);
    ~FaceWait() override;
    // Shows the plate unless it is shown already.
    void start();
    // The same, waiting for a request the requester sent through faces: when a request of the
    // requester ends there without its reply, the plate goes at once.
    void start(FaceOperateObj *faces, QObject *requester);
    // Follows the requests of the requester sent through faces (a plate waiting for several devices).
    void follow(FaceOperateObj *faces, QObject *requester);
    void stop();
    bool isShown() const { return m_dialog != nullptr; }

signals:
    // The plate went because a request it waited for ended unanswered.
    void endedUnanswered();

private:
    void onRequestEnded(quint64 serial, const QString &msgType, const QString &msgId, QObject *requester);

    QPointer<WaitingDialog> m_dialog;
    QTimer m_timer;
    QPointer<QObject> m_requester;
    QList<QPointer<FaceOperateObj>> m_followed;
};
