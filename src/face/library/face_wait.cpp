#include "face/library/face_wait.h"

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
