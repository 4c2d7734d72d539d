#include "liveview/page/usb_password_dialog.h"

#include "app/language_text_table.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

CheckCurrentPassword::CheckCurrentPassword(QWidget *parent, const QString &expected)
    : Widget_DialogBase(parent), m_expected(expected)
{
    setObjectName(QStringLiteral("CheckCurrentPassword"));
    resize(614, 179);
    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(5, 5, 5, 5);
    auto *label = new QLabel(textById(Text::DevicePassword), this);
    label->setMinimumSize(300, 25);
    // No length cap: device passwords may be longer than eight characters.
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("lineEdit"));
    m_edit->setMinimumSize(200, 25);
    m_edit->setEchoMode(QLineEdit::Password);
    row->addWidget(label);
    row->addWidget(m_edit);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 20, 15, 20);
    buttons->addStretch();
    auto *ok = new QPushButton(textById(Text::OK_754), this);
    auto *cancel = new QPushButton(textById(Text::Cancel_28), this);
    ok->setObjectName(QStringLiteral("m_pBtnOK"));
    cancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    ok->setMinimumSize(100, 25);
    cancel->setMinimumSize(100, 25);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(row);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CheckCurrentPassword::OnBtnOkClicked);
    connect(cancel, &QPushButton::clicked, this, &CheckCurrentPassword::OnBtnCancelClicked);
    ok->setObjectName(QStringLiteral("tablebtn"));
    cancel->setObjectName(QStringLiteral("tablebtn"));
    // Large screens of whole multiples of 1080 lines scale the body.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        if (s.height() > 1080 && s.height() % 1080 == 0)
            setFixedSize(s.width() * width() / (width() + 1920), s.height() * height() / (height() + 1080));
    }
}

CheckCurrentPassword::~CheckCurrentPassword()
{
    m_expected.fill(QChar(0));
}

void CheckCurrentPassword::OnBtnOkClicked()
{
    // A device logged in to without a password has nothing to compare: any text confirms.
    if (!m_expected.isEmpty() && m_edit->text() != m_expected) {
        QToolTip::showText(m_edit->mapToGlobal(QPoint(0, 0)), textById(Text::ThePasswordIsNotCorrect),
                           m_edit);
        return;
    }
    emit doneRequest(1, nullptr);
}

void CheckCurrentPassword::OnBtnCancelClicked()
{
    emit doneRequest(-1, nullptr);
}
