#include "dialog_title_bar.h"

#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/ss_tool_button.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

Dialog_TitleBar::Dialog_TitleBar(int kind, QWidget *parent)
    : QFrame(parent),
      m_kind(kind),
      m_titleLabel(new QLabel(this)),
      m_iconLabel(new QLabel(this)),
      m_layout(new QHBoxLayout(this)),
      m_closeButton(new QToolButton(this)),
      m_cifButton(new QToolButton(this)),
      m_maxButton(new SSToolButton(this, false)),
      m_cifMenu(new QMenu(this))
{
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_layout->addWidget(m_iconLabel);
    m_layout->addStretch(1);
    m_layout->addWidget(m_cifButton);
    m_layout->addWidget(m_maxButton);
    m_layout->addSpacing(1);
    m_layout->addWidget(m_closeButton);
    m_layout->setContentsMargins(0, 0, 5, 0);
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_maxButton->hide();
    m_cifButton->hide();

    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setMinimumWidth(250);
    m_titleLabel->setObjectName(QStringLiteral("dialog_title"));

    m_cif1 = m_cifMenu->addAction(QStringLiteral("1CIF"));
    m_cif4 = m_cifMenu->addAction(QStringLiteral("4CIF"));
    m_cif1->setCheckable(true);
    m_cif4->setCheckable(true);

    m_closeButton->setIcon(QIcon(pngResourcePath(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
    if (kind == 0)
        m_iconLabel->setPixmap(QPixmap(pngResourcePath(QStringLiteral("common/CustomDialog/info"))));
    else if (kind == 1)
        m_iconLabel->setPixmap(QPixmap(pngResourcePath(QStringLiteral("common/CustomDialog/urgentAlarm"))));
    if (KXStyleSheet::hidesTitleIcon(Model_AppConfig::instance()))
        hideTitleIcon();
    m_cifButton->setIcon(QIcon(pngResourcePath(QStringLiteral("login/DownInput"))));
    setMaxSprite(QStringLiteral("home/Header/max"));

    m_closeButton->setObjectName(QStringLiteral("toolbutton"));
    setObjectName(QStringLiteral("dialog_titlebar"));
    KXStyleSheet::setTitleBarStyle(QStringLiteral("SetStyle"), this);

    connect(m_closeButton, &QToolButton::clicked, this, &Dialog_TitleBar::closeRequest);
    connect(m_cif1, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
    connect(m_cif4, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
    connect(m_cifButton, &QToolButton::clicked, this, &Dialog_TitleBar::popUpCifMenu);
}

void Dialog_TitleBar::setMaxSprite(const QString &name)
{
    m_maxButton->setSpriteStyle(pngResourcePath(name), 3, 16, 6, 0);
}

void Dialog_TitleBar::popUpCifMenu()
{
    const QPoint corner(m_cifButton->x(), m_cifButton->y() + m_cifButton->height());
    m_cifMenu->exec(mapToGlobal(corner));
}

void Dialog_TitleBar::hideTitleIcon()
{
    m_iconLabel->hide();
}

void Dialog_TitleBar::setTitle(const QString &text)
{
    m_titleLabel->setText(text);
    m_titleLabel->adjustSize();
    m_titleLabel->move((width() - m_titleLabel->width()) / 2, (height() - m_titleLabel->height()) / 2);
}

QString Dialog_TitleBar::title() const
{
    return m_titleLabel->text();
}

void Dialog_TitleBar::setMaxButtonVisible(bool visible)
{
    if (visible && !m_maxConnected) {
        // Connected once: a second call must not make one click toggle twice.
        connect(m_maxButton, &QToolButton::clicked, this, &Dialog_TitleBar::onBtnMaxMinClicked);
        m_maxConnected = true;
    }
    m_maxButton->setVisible(visible);
}

void Dialog_TitleBar::setCifMenuVisible(bool visible)
{
    m_cifButton->setVisible(visible);
    m_cif1->setChecked(true);
    m_cif1->setEnabled(false);
}

void Dialog_TitleBar::setCloseStatus(bool status)
{
    m_closeButton->setEnabled(status);
}

void Dialog_TitleBar::onBtnMaxMinClicked()
{
    if (m_maximised) {
        m_maximised = false;
        setMaxSprite(QStringLiteral("home/Header/max"));
        if (m_rememberedCif) {
            m_rememberedCif->setChecked(true);
            m_rememberedCif->setEnabled(false);
        }
        emit maxOrRestoredRequest(false);
    } else {
        m_maximised = true;
        setMaxSprite(QStringLiteral("home/Header/restore"));
        m_rememberedCif = m_cif1->isChecked() ? m_cif1 : m_cif4;
        m_cif1->setChecked(false);
        m_cif4->setChecked(false);
        m_cif1->setEnabled(true);
        m_cif4->setEnabled(true);
        emit maxOrRestoredRequest(true);
    }
}

void Dialog_TitleBar::onCIFBtnClicked()
{
    m_maximised = false;
    setMaxSprite(QStringLiteral("home/Header/max"));
    QObject *from = sender();
    if (from == m_cif1) {
        m_cif1->setChecked(true);
        m_cif1->setEnabled(false);
        m_cif4->setChecked(false);
        m_cif4->setEnabled(true);
        emit onChangedDialogSize(0);
    } else if (from == m_cif4) {
        m_cif1->setChecked(false);
        m_cif1->setEnabled(true);
        m_cif4->setChecked(true);
        m_cif4->setEnabled(false);
        emit onChangedDialogSize(1);
    }
}

void Dialog_TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_anchor = event->globalPos();
        m_dragging = true;
    }
    event->ignore();
}

void Dialog_TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_current = event->globalPos();
        emit moveWindowRequest(m_current - m_anchor);
        m_anchor = m_current;
    }
    event->ignore();
}

void Dialog_TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->ignore();
}

void Dialog_TitleBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_titleLabel->move((width() - m_titleLabel->width()) / 2, (height() - m_titleLabel->height()) / 2);
}
