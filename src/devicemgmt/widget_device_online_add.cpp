#include "widget_device_online_add.h"

#include "app/language_text_table.h"
#include "devicemgmt/kx_online_devices_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>

namespace {

QLabel *onlineFormLabel(Text::Id text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(textById(text), parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *onlineFormField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMinimumSize(175, 23);
    return field;
}

QPushButton *onlineFormButton(Text::Id text, QWidget *parent)
{
    auto *button = new QPushButton(textById(text), parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setMinimumSize(75, 25);
    return button;
}

}  // namespace

Widget_Device_Online_Add::Widget_Device_Online_Add(QWidget *parent)
    : Widget_DialogBase(parent),
      lineEdit_user(onlineFormField(QStringLiteral("lineEdit_user"), this)),
      lineEdit_passwd(onlineFormField(QStringLiteral("lineEdit_passwd"), this)),
      m_pBtnAdd(onlineFormButton(Text::Add, this))
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pBtnAdd->setAccessibleName(QStringLiteral("m_pBtnAdd"));
    resize(315, 148);
    lineEdit_passwd->setEchoMode(QLineEdit::Password);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(3);
    grid->setContentsMargins(6, 9, 6, 6);
    QLabel *user = onlineFormLabel(Text::User_785, QStringLiteral("label_user"), this);
    QLabel *password = onlineFormLabel(Text::Password_786, QStringLiteral("label_passwd"), this);
    user->setMinimumWidth(75);
    password->setMinimumWidth(75);
    grid->addWidget(user, 0, 0);
    grid->addWidget(lineEdit_user, 0, 1);
    grid->addWidget(password, 1, 0);
    grid->addWidget(lineEdit_passwd, 1, 1);
    grid->addItem(new QSpacerItem(10, 10), 2, 0);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_pBtnAdd);
    grid->addLayout(row, 3, 0, 1, 2);
    connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Device_Online_Add::onAdd);
}

void Widget_Device_Online_Add::setTargetDevice(KXEquipment *device)
{
    m_target = device;
}

QString Widget_Device_Online_Add::userName() const
{
    return lineEdit_user->text();
}

QString Widget_Device_Online_Add::password() const
{
    return lineEdit_passwd->text();
}

// An empty user name leaves the dialog open; an empty password is allowed.
void Widget_Device_Online_Add::onAdd()
{
    if (lineEdit_user->text().isEmpty())
        return;
    if (m_target) {
        m_target->userName = lineEdit_user->text();
        m_target->password = lineEdit_passwd->text();
        m_target->addressKind = 0;
    }
    emit doneRequest(1, nullptr);
}

Widget_Device_Online_NetFilter::Widget_Device_Online_NetFilter(QWidget *parent)
    : Widget_DialogBase(parent),
      lineEdit_start(onlineFormField(QStringLiteral("lineEdit_start"), this)),
      lineEdit_end(onlineFormField(QStringLiteral("lineEdit_end"), this)),
      m_pBtnSearch(onlineFormButton(Text::Search, this))
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pBtnSearch->setAccessibleName(QStringLiteral("m_pBtnSearch"));
    resize(425, 110);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnSearch->setMaximumHeight(25);
    // Four numbers 0 to 255 without leading zeros: nothing else can be typed, though an unfinished
    // address can stay in the field.
    const QRegExp address(
        QStringLiteral("((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}"
                       "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])"));
    lineEdit_start->setValidator(new QRegExpValidator(address, this));
    lineEdit_end->setValidator(new QRegExpValidator(address, this));
    lineEdit_start->setMinimumSize(125, 23);
    lineEdit_end->setMinimumSize(125, 23);
    auto *grid = new QGridLayout(this);
    QLabel *start = onlineFormLabel(Text::StartIPAddress, QStringLiteral("label_start"), this);
    start->setMinimumWidth(125);
    grid->addWidget(start, 0, 0);
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding), 0, 1);
    grid->addWidget(lineEdit_start, 0, 2);
    grid->addWidget(onlineFormLabel(Text::EndIPAddress, QStringLiteral("label_end"), this), 1, 0);
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding), 1, 1);
    grid->addWidget(lineEdit_end, 1, 2);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_pBtnSearch);
    grid->addLayout(row, 2, 0, 1, 3);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_Device_Online_NetFilter::onSearch);
}

QString Widget_Device_Online_NetFilter::startAddress() const
{
    return lineEdit_start->text();
}

QString Widget_Device_Online_NetFilter::stopAddress() const
{
    return lineEdit_end->text();
}

void Widget_Device_Online_NetFilter::onSearch()
{
    if (lineEdit_start->text().isEmpty() || lineEdit_end->text().isEmpty())
        return;
    emit doneRequest(1, nullptr);
}
