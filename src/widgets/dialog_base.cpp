#include "dialog_base.h"

#include "app/model_app_config.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/kx_style_sheet.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFileDialog>
#include <QVBoxLayout>

int Dialog_Base::openDialogCount = 0;

Dialog_Base::Dialog_Base(QWidget *body, const QString &title, QWidget *parent, bool counted, int titleBarKind)
    : QDialog(parent),
      m_counted(counted),
      m_body(body),
      m_titleBar(new Dialog_TitleBar(titleBarKind, nullptr))
{
    m_titleBar->setParent(this);
    if (m_body)
        m_body->setParent(this);

    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Dialog_Base"));
    resize(400, 300);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("m_pMainLayout"));
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_innerLayout = new QVBoxLayout();
    m_innerLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_innerLayout->setSpacing(0);
    m_innerLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_mainLayout->addLayout(m_innerLayout);
    setWindowTitle(QStringLiteral("Dialog"));

    connect(m_titleBar, &Dialog_TitleBar::closeRequest, this, qOverload<>(&Dialog_Base::closeDialog));
    connect(m_titleBar, &Dialog_TitleBar::moveWindowRequest, this, &Dialog_Base::MoveWindow);
    connect(m_titleBar, &Dialog_TitleBar::onChangedDialogSize, this, &Dialog_Base::OnChangeDialogSize);

    m_mainLayout->insertWidget(0, m_titleBar);
    if (m_body)
        m_innerLayout->addWidget(m_body);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);

    const QSize bodySize = m_body ? m_body->size() : QSize(0, 0);
    setFixedSize(bodySize.width(), m_titleBar->height() + bodySize.height());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    setObjectName(QStringLiteral("dialog_base"));
    const QString editionTitle =
        KXStyleSheet::frameTitleSheet(m_titleBar->titleType(), Model_AppConfig::instance());
    if (!editionTitle.isNull())
        m_titleBar->setStyleSheet(editionTitle);

    m_titleBar->setTitle(title);
    setWindowTitle(title);

    if (auto *dialogBody = qobject_cast<Widget_DialogBase *>(m_body)) {
        connect(dialogBody, &Widget_DialogBase::doneRequest, this, &Dialog_Base::doneResponse);
        connect(dialogBody, &Widget_DialogBase::moveMainWindowRequest, this, &Dialog_Base::MoveWindow);
        connect(dialogBody, &Widget_DialogBase::doneClose, m_titleBar, &Dialog_TitleBar::setCloseStatus);
        connect(dialogBody, &Widget_DialogBase::setCloseBtnEnable, m_titleBar,
                &Dialog_TitleBar::setCloseStatus);
    } else if (auto *fileDialog = qobject_cast<QFileDialog *>(m_body)) {
        fileDialog->setFixedSize(590, 365);
        fileDialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(fileDialog, &QFileDialog::finished, this, qOverload<int>(&Dialog_Base::closeDialog));
    }

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                   Qt::WindowStaysOnTopHint);
    if (m_counted)
        ++openDialogCount;
}

Dialog_Base::~Dialog_Base()
{
    if (m_counted)
        --openDialogCount;
}

void Dialog_Base::hideTitleIcon()
{
    m_titleBar->hideTitleIcon();
}

void Dialog_Base::hideTitleBar()
{
    if (m_titleBar->isHidden())
        return;
    m_titleBar->hide();
    const QSize bodySize = m_body ? m_body->size() : QSize(0, 0);
    setFixedSize(bodySize);
}

void Dialog_Base::setTitle(const QString &text)
{
    m_titleBar->setTitle(text);
}

void Dialog_Base::setMaxButtonVisible(bool visible)
{
    if (visible)
        connect(m_titleBar, &Dialog_TitleBar::maxOrRestoredRequest, this, &Dialog_Base::maxOrRestoredRespone,
                Qt::UniqueConnection);
    m_titleBar->setMaxButtonVisible(visible);
}

void Dialog_Base::setStayOnTop(bool onTop)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
}

void Dialog_Base::closeDialog()
{
    emit sendCloseReq();
    done(-1);
}

void Dialog_Base::reject()
{
    closeDialog();
}

void Dialog_Base::closeDialog(int r)
{
    emit sendCloseReq();
    done(r);
}

void Dialog_Base::doneResponse(ResultType r, QObject *out)
{
    if (r == 1)
        resultObject = out;
    emit sendCloseReq();
    done(r);
}

void Dialog_Base::MoveWindow(QPoint point)
{
    move(pos() + point);
}

void Dialog_Base::maxOrRestoredRespone(bool maximised)
{
    if (!m_body)
        return;
    const int barHeight = m_titleBar->height();
    if (maximised) {
        m_savedGeometry = geometry();
        const QRect available = QApplication::desktop()->availableGeometry(this);
        m_body->setFixedSize(available.width(), available.height() - barHeight);
        setGeometry(available);
    } else {
        m_body->setFixedSize(m_savedGeometry.width(), m_savedGeometry.height() - barHeight);
        setGeometry(m_savedGeometry);
    }
}

void Dialog_Base::OnChangeDialogSize(int mode)
{
    QSize target;
    if (mode == 0)
        target = QSize(352, 288);
    else if (mode == 1)
        target = QSize(704, 576);
    else
        return;
    if (!m_body || m_body->width() == target.width())
        return;
    m_body->setFixedSize(target);
    setFixedSize(m_body->width(), m_titleBar->height() + m_body->height());
}

void Dialog_Base::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_body)
        emit sendSizechangeSig(m_body->width(), m_body->height());
}
