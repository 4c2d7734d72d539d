#include "face/library/face_wait.h"

#include "face/requests/face_operate_obj.h"
#include "widgets/waiting_dialog.h"

FaceWait::FaceWait(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, &FaceWait::stop);
}

FaceWait::~FaceWait()
{
    stop();
}

void FaceWait::start()
{
    if (m_dialog)
        return;
    m_dialog = new WaitingDialog(nullptr, 1);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->startMovie();
    m_dialog->show();
    m_timer.start();
}

void FaceWait::start(FaceOperateObj *faces, QObject *requester)
{
    follow(faces, requester);
    start();
}

void FaceWait::follow(FaceOperateObj *faces, QObject *requester)
{
    m_requester = requester;
    if (!faces || m_followed.contains(faces))
        return;
    m_followed.append(faces);
    connect(faces, &FaceOperateObj::requestEnded, this, &FaceWait::onRequestEnded);
}

void FaceWait::onRequestEnded(quint64, const QString &, const QString &, QObject *requester)
{
    if (!m_dialog || !requester || requester != m_requester)
        return;
    stop();
    emit endedUnanswered();
}

void FaceWait::stop()
{
    m_timer.stop();
    if (!m_dialog)
        return;
    WaitingDialog *dialog = m_dialog;
    m_dialog = nullptr;
    dialog->stopMovie();
    dialog->hide();
    dialog->deleteLater();
}
