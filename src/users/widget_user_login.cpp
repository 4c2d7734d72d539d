/*
 * Builds the log-in dialog in code and runs its account login, with the form's pages held in one
 * stack: account at index 0, device at 1, password change at 2. The constructor lays out the
 * widgets, sets texts by edition, connects the signals and then fills in the remembered names and
 * devices. Choosing or typing an account name reloads m_user, and fillFromUser adapts the password
 * field to it. The login buttons and the Enter keys meet in loginResponse, which picks the action
 * from the current page. An accepted account login ends in doneRequest(1), closing in
 * doneRequest(-1), and a refused one leaves the dialog open with a tip.
 */
#include "users/widget_user_login.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "database/kx_user.h"
#include "database/kx_user_table.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cms_login_tables.h"
#include "users/p2p_id_exchange.h"
#include "users/users_services.h"
#include "users/widget_change_pwd.h"
#include "users/widget_reset_pwd.h"
#include "widgets/dialog_base.h"
#include "widgets/input_checks.h"
#include "widgets/kx_combo_box.h"
#include "widgets/kx_line_edit.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Stands in the password field for a remembered login: the password itself is never kept.
const QString kRememberedStandIn = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

QIcon icon(const char *name)
{
    return QIcon(pngResourcePath(QLatin1String(name), true));
}

// The object name is shared by buttons of one look, so that one style sheet rule matches them all.
// The button's own name goes into the formName property instead, so findChild() with that name
// does not find it.
QPushButton *loginButton(QWidget *parent, const char *formName, const char *styleName, QSize min)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(styleName));
    b->setProperty("formName", QLatin1String(formName));
    b->setMinimumSize(min);
    return b;
}

// Wrapping is on because the tips are whole translated sentences, which may be wider than the
// page.
QLabel *tipLabel(QWidget *parent, const char *formName)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("LabelRedTip"));
    l->setProperty("formName", QLatin1String(formName));
    l->setWordWrap(true);
    return l;
}

}  // namespace

// Returns a reference to a function-local static, so a caller can assign a new length in
// milliseconds. The constructor reads it once, so a change affects only dialogs created
// afterwards; the default of 60000 is one minute.
int &Widget_UserLogin::loginTimeoutMs()
{
    static int ms = 60000;
    return ms;
}

// The order of the calls matters. buildForm creates the widgets that the rest dereference,
// applyTextsAndEdition creates the two eye actions that connectAll connects, and the lists are
// filled last so that selecting an entry already reaches its handler.
Widget_UserLogin::Widget_UserLogin(QWidget *parent, bool switchUser)
    : Widget_DialogBase(parent),
      m_switchUser(switchUser),
      m_devLogins(usersservices::devForCMSLogins()),
      m_exchange(new P2PIdExchange(this)),
      m_dotTimer(new QTimer(this)),
      m_loginTimer(new QTimer(this)),
      m_lockTimer(new QTimer(this))
{
    buildForm();
    // Without a frame there is no title bar to drag, which is why the mouse handlers below report
    // drags through moveMainWindowRequest.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // These are the names offered in the account box. They are kept apart from the accounts
    // themselves, which are looked up through KXUserTable.
    KXUserForCMSLoginTable names;
    m_userNames = names.selectNames();
    if (const KXUser *current = Model_ServiceLocator::currentUser())
        m_user.reset(new KXUser(current));
    // Only the intervals are set here; none of the timers starts yet. A QTimer repeats until it is
    // stopped unless it is made single-shot.
    m_dotTimer->setInterval(500);
    m_loginTimer->setInterval(loginTimeoutMs());
    m_lockTimer->setInterval(1000);
    applyTextsAndEdition();
    connectAll();
    fillFromUser();
    fillRememberedLists();
}

Widget_UserLogin::~Widget_UserLogin()
{
    if (m_lockTimer->isActive()) {
        qDebug() << "Widget_UserLogin::~Widget_UserLogin"
                 << "stop";
        m_lockTimer->stop();
    }
    // A running exchange ends with the dialog.
    m_exchange->cancel();
}

void Widget_UserLogin::buildForm()
{
    setObjectName(QStringLiteral("Widget_UserLogin"));
    resize(720, 480);
    // The minimum and maximum height are both 480, so the dialog can grow in width only.
    setMinimumSize(720, 480);
    setMaximumHeight(480);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_loginFrame = new QFrame(this);
    m_loginFrame->setObjectName(QStringLiteral("LoginFrame"));
    m_loginFrame->setMinimumWidth(240);
    auto *band = new QVBoxLayout(m_loginFrame);
    auto *whiteLogo = new QSvgWidget(m_loginFrame);
    whiteLogo->setObjectName(QStringLiteral("m_pLabWhiteLogo"));
    whiteLogo->setFixedSize(240, 128);
    // A hidden widget takes no room in a layout, so the band shows only the other logo until this
    // one is made visible.
    whiteLogo->hide();
    auto *logo = new QLabel(m_loginFrame);
    logo->setObjectName(QStringLiteral("m_pLabLogo"));
    logo->setFixedSize(240, 128);
    const QPixmap logoPicture(pngResourcePath(QStringLiteral("login/Logo"), true));
    // The light theme stretches the picture to exactly 240 by 128 without keeping its proportions;
    // other editions show it at its own size.
    if (Model_ServiceLocator::appConfig()->editionFlag(EditionFlag::LightTheme))
        logo->setPixmap(logoPicture.scaled(logo->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        logo->setPixmap(logoPicture);
    band->addWidget(whiteLogo);
    band->addWidget(logo);
    m_LBtnAcountLogin = loginButton(m_loginFrame, "m_LBtnAcountLogin", "LBtnLogin", QSize(172, 40));
    m_LBtnDeviceLogin = loginButton(m_loginFrame, "m_LBtnDeviceLogin", "LBtnLogin", QSize(172, 40));
    band->addWidget(m_LBtnAcountLogin, 0, Qt::AlignHCenter);
    band->addWidget(m_LBtnDeviceLogin, 0, Qt::AlignHCenter);
    band->addStretch(1);
    m_caption = new QLabel(m_loginFrame);
    m_caption->setObjectName(QStringLiteral("label"));
    m_caption->setStyleSheet(QStringLiteral("font:bold 12px;\ncolor:white;"));
    m_caption->setAlignment(Qt::AlignCenter);
    band->addWidget(m_caption);
    row->addWidget(m_loginFrame);

    auto *right = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    m_pBtnClose = new SSToolButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(40, 40);
    m_pBtnClose->setIconSize(QSize(40, 40));
    m_pBtnClose->setSpriteStyle(pngResourcePath(QStringLiteral("login/Close"), true), 3, 40, 6, 0);
    top->addWidget(m_pBtnClose);
    right->addLayout(top);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("loginStackedWidget"));
    // The order of these additions fixes the page numbers. loginResponse, OnLoginTypeChange,
    // showDeviceLoginPage and applyTextsAndEdition use 0 and 1 as plain numbers, so a new page
    // belongs at the end.
    m_stack->addWidget(buildAccountPage());
    m_stack->addWidget(buildDevicePage());
    m_changePage = new widget_ChangePwd(m_stack);
    m_changePage->setObjectName(QStringLiteral("page"));
    m_stack->addWidget(m_changePage);
    right->addWidget(m_stack, 1);
    row->addLayout(right, 1);
}

QWidget *Widget_UserLogin::buildAccountPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page_3"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(60, 10, 60, 20);
    auto *title = new QLabel(page);
    title->setObjectName(QStringLiteral("LabLogin"));
    title->setProperty("formName", QStringLiteral("m_LabAccountLogin"));
    title->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Normal));
    v->addWidget(title);
    m_EdtAccountName = new KXComboBox(page);
    m_EdtAccountName->setObjectName(QStringLiteral("m_EdtAccountName"));
    // The box must be editable before lineEdit() is used on it, because QComboBox returns null
    // there otherwise. The placeholder, the icon and the textEdited connection all depend on it.
    m_EdtAccountName->setEditable(true);
    m_EdtAccountName->setDuplicatesEnabled(true);
    m_EdtAccountName->setMinimumSize(280, 46);
    v->addWidget(m_EdtAccountName);
    m_EdtAccountPwd = new kxLineEdit(page);
    m_EdtAccountPwd->setObjectName(QStringLiteral("m_EdtAccountPwd"));
    m_EdtAccountPwd->setMinimumSize(280, 46);
    m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
    v->addWidget(m_EdtAccountPwd);
    m_pLabTips = tipLabel(page, "m_pLabTips");
    v->addWidget(m_pLabTips);
    auto *checks = new QHBoxLayout;
    m_pChkRememberPwd = new QCheckBox(page);
    m_pChkRememberPwd->setObjectName(QStringLiteral("HeadercheckBox"));
    m_pChkRememberPwd->setProperty("formName", QStringLiteral("m_pChkRememberPwd"));
    m_pChkAutoLogin = new QCheckBox(page);
    m_pChkAutoLogin->setObjectName(QStringLiteral("HeadercheckBox"));
    m_pChkAutoLogin->setProperty("formName", QStringLiteral("m_pChkAutoLogin"));
    checks->addWidget(m_pChkRememberPwd);
    checks->addStretch(1);
    checks->addWidget(m_pChkAutoLogin);
    v->addLayout(checks);
    m_pBtnAccountLogin = loginButton(page, "m_pBtnAccountLogin", "LoginBtn", QSize(280, 36));
    v->addWidget(m_pBtnAccountLogin);
    m_LabForgotPwd = new QLabel(page);
    m_LabForgotPwd->setObjectName(QStringLiteral("m_LabForgotPwd"));
    // Rich text makes the label render the anchor set in applyTextsAndEdition as a link, and
    // clicking it emits linkActivated.
    m_LabForgotPwd->setTextFormat(Qt::RichText);
    m_LabForgotPwd->setAlignment(Qt::AlignCenter);
    v->addWidget(m_LabForgotPwd);
    v->addStretch(1);
    return page;
}

QWidget *Widget_UserLogin::buildDevicePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page_4"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(60, 10, 60, 20);
    auto *title = new QLabel(page);
    title->setObjectName(QStringLiteral("LabLogin"));
    title->setProperty("formName", QStringLiteral("m_LabDeviceLogin"));
    v->addWidget(title);
    m_EdtDeviceIP = new KXComboBox(page);
    m_EdtDeviceIP->setObjectName(QStringLiteral("m_EdtDeviceIP"));
    m_EdtDeviceIP->setEditable(true);
    m_EdtDeviceIP->setDuplicatesEnabled(true);
    m_EdtDeviceIP->setMinimumSize(280, 42);
    v->addWidget(m_EdtDeviceIP);
    // Creates the three plain fields of this page alike and adds each to the layout at once, so
    // the order of the calls is the order on the screen.
    const auto edit = [page, v](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setFixedSize(280, 42);
        v->addWidget(e);
        return e;
    };
    m_EdtDevicePort = edit("m_EdtDevicePort");
    inputcheck::limitToPort(m_EdtDevicePort);
    inputcheck::limitToAddress(m_EdtDeviceIP->lineEdit());
    m_EdtDeviceName = edit("m_EdtDeviceName");
    m_EdtDevicePwd = edit("m_EdtDevicePwd");
    m_EdtDevicePwd->setEchoMode(QLineEdit::Password);
    m_pChkRemeber = new QCheckBox(page);
    m_pChkRemeber->setObjectName(QStringLiteral("m_pChkRemeber"));
    v->addWidget(m_pChkRemeber);
    m_pLabDevTips = tipLabel(page, "m_pLabDevTips");
    v->addWidget(m_pLabDevTips);
    m_pBtnDeviceLogin = loginButton(page, "m_pBtnDeviceLogin", "LoginBtn", QSize(280, 36));
    v->addWidget(m_pBtnDeviceLogin);
    v->addStretch(1);
    return page;
}

// Meant to run once per dialog: addAction() adds a new icon to a field at each call, so a second
// run would double the icons and replace the eye pointers that connectAll has connected.
void Widget_UserLogin::applyTextsAndEdition()
{
    const Model_AppConfig *c = Model_ServiceLocator::appConfig();
    m_LBtnAcountLogin->setText(textById(Text::AccountLogin));
    // Both pages hold a label named LabLogin, so each search starts from its own page rather than
    // from the dialog. The result is used directly, so the name here and in the page builders must
    // stay the same.
    m_stack->widget(0)
        ->findChild<QLabel *>(QStringLiteral("LabLogin"))
        ->setText(textById(Text::AccountLogin));
    m_stack->widget(1)->findChild<QLabel *>(QStringLiteral("LabLogin"))->setText(textById(Text::DeviceLogin));
    m_LBtnDeviceLogin->setText(textById(Text::DeviceLogin));
    m_pChkRememberPwd->setText(textById(Text::RememberPassword));
    m_pChkRemeber->setText(textById(Text::RememberPassword));
    m_pChkAutoLogin->setText(textById(Text::AutoLogin));
    m_pBtnAccountLogin->setText(textById(Text::Login));
    m_pBtnDeviceLogin->setText(textById(Text::Login));
    m_caption->setText(textById(
        c->editionFlag(EditionFlag::AlternativeCaption) ? Text::Client : Text::VideoManagementClient));
    // Either of the two flags is enough to hide the caption.
    m_caption->setVisible(!c->editionFlag(EditionFlag::CaptionHidingA) &&
                          !c->editionFlag(EditionFlag::CaptionHidingB));
    m_EdtAccountName->lineEdit()->setPlaceholderText(textById(Text::UserName));
    m_EdtDeviceName->setPlaceholderText(textById(Text::UserName));
    m_EdtAccountPwd->setPlaceholderText(textById(Text::Password));
    m_EdtDevicePwd->setPlaceholderText(textById(Text::Password));
    m_EdtDeviceIP->lineEdit()->setPlaceholderText(textById(Text::DeviceAddress));
    m_EdtDevicePort->setPlaceholderText(textById(Text::Port));
    // Later cases override earlier ones. With WhiteText set, the link is #1b2026; on the dark skin
    // it becomes #5cd07a; and if LightTheme is set too, #FA4616 wins.
    QString colour = QStringLiteral("#981b2f");
    if (c->editionFlag(EditionFlag::WhiteText))
        colour = QStringLiteral("#1b2026");
    // On the dark skin the link takes its accent colour: the dark ones would not read there.
    if (darkSkinApplied())
        colour = QStringLiteral("#5cd07a");
    if (c->editionFlag(EditionFlag::LightTheme)) {
        colour = QStringLiteral("#FA4616");
        const QString grey = QStringLiteral("background-color:rgb(236, 236, 236);");
        m_EdtAccountName->setStyleSheet(grey);
        m_EdtAccountPwd->setStyleSheet(grey);
    }
    // Passing both values to one arg() call fills the places in a single pass, so a percent sign
    // followed by a digit in the translated text is not taken for another place.
    m_LabForgotPwd->setText(QStringLiteral("<style> a {text-decoration: } </style><a style=\"color:%1\" "
                                           "href=\"#reset\"> %2</a>")
                                .arg(colour, textById(Text::ForgotPassword)));
    m_EdtAccountName->lineEdit()->addAction(icon("login/User"), QLineEdit::LeadingPosition);
    m_EdtDeviceName->addAction(icon("login/User"), QLineEdit::LeadingPosition);
    m_EdtAccountPwd->addAction(icon("login/Password"), QLineEdit::LeadingPosition);
    m_EdtDevicePwd->addAction(icon("login/Password"), QLineEdit::LeadingPosition);
    m_EdtDeviceIP->lineEdit()->addAction(icon("login/Device"), QLineEdit::LeadingPosition);
    m_EdtDevicePort->addAction(icon("login/Port"), QLineEdit::LeadingPosition);
    m_accountEye = m_EdtAccountPwd->addAction(icon("login/Invisible"), QLineEdit::TrailingPosition);
    m_deviceEye = m_EdtDevicePwd->addAction(icon("login/Invisible"), QLineEdit::TrailingPosition);
    // The account eye stays hidden until the operator edits the password, see OnAccountPwdEdit.
    // The device eye is visible from the start.
    m_accountEye->setVisible(false);

    // An incomplete version offers only the device page, and switching users offers only the
    // account page. In both cases the two page buttons are hidden so that the operator cannot
    // leave that page; otherwise the account page comes first and both can be reached.
    if (!c->completeVersion) {
        m_stack->setCurrentIndex(1);
        m_LBtnAcountLogin->hide();
        m_LBtnDeviceLogin->hide();
    } else if (m_switchUser) {
        m_stack->setCurrentIndex(0);
        m_LBtnAcountLogin->hide();
        m_LBtnDeviceLogin->hide();
    } else {
        m_stack->setCurrentIndex(0);
    }
}

void Widget_UserLogin::connectAll()
{
    connect(m_pBtnAccountLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
    connect(m_pBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
    connect(m_pBtnClose, &QToolButton::clicked, this, &Widget_UserLogin::cancelResponse);
    connect(m_LBtnAcountLogin, &QPushButton::clicked, this, &Widget_UserLogin::OnLoginTypeChange);
    connect(m_LBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::OnLoginTypeChange);
    connect(m_LabForgotPwd, &QLabel::linkActivated, this, &Widget_UserLogin::openUrl);
    connect(m_accountEye, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
    connect(m_deviceEye, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
    connect(m_EdtAccountName->lineEdit(), &QLineEdit::textEdited, this,
            &Widget_UserLogin::OnAccountNameChange);
    connect(m_EdtAccountName, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_UserLogin::OnUserComboxIndexChange);
    connect(m_EdtAccountName, &KXComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForUser);
    connect(m_EdtAccountPwd, &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountPwdEdit);
    connect(m_EdtDeviceIP, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_UserLogin::OnDevComboxIndexChange);
    connect(m_EdtDeviceIP, &KXComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForDev);
    connect(m_dotTimer, &QTimer::timeout, this, &Widget_UserLogin::OnTimeOut);
    // The false marks a login that ran out of time; loginResponse passes true when the operator
    // stops it.
    connect(m_loginTimer, &QTimer::timeout, this, [this] { OnLoginTimeOut(false); });
    connect(m_lockTimer, &QTimer::timeout, this, &Widget_UserLogin::lockTick);
    connect(m_changePage, &widget_ChangePwd::changePwd, this, &Widget_UserLogin::recieveChangepwd);
    // Queued, so stopGetP2P runs from the event loop after the exchange's failed signal has
    // returned, not in the middle of it.
    connect(this, &Widget_UserLogin::sendStopGetP2PID, this, &Widget_UserLogin::stopGetP2P,
            Qt::QueuedConnection);
    connect(m_exchange, &P2PIdExchange::exchanged, this, &Widget_UserLogin::onExchanged);
    connect(m_exchange, &P2PIdExchange::failed, this, [this](const QString &asked, const QString &reason) {
        // Silent for the operator: the login's time-out reports it.
        qDebug() << "Widget_UserLogin::NewP2PGetCallBack" << asked << reason;
        emit sendStopGetP2PID();
    });
    // A login without typing needs the remembered password, so ticking this box ticks the other.
    // It works one way: clearing auto login leaves the other box as it was.
    connect(m_pChkAutoLogin, &QCheckBox::stateChanged, this, [this](int state) {
        if (state == Qt::Checked)
            m_pChkRememberPwd->setChecked(true);
    });
}

void Widget_UserLogin::fillRememberedLists()
{
    int lastLogin = 0;
    {
        // Adding items can change the current index, so signals are held back until the list is
        // complete; otherwise the handler would run on a half-filled list.
        QSignalBlocker block(m_EdtDeviceIP);
        const auto &entries = m_devLogins->entries();
        for (int i = 0; i < entries.size(); ++i) {
            m_EdtDeviceIP->addRemovableItem(entries.at(i)->IP, entries.at(i)->ID);
            m_EdtDeviceIP->setItemData(i, entries.at(i)->ID, Qt::UserRole);
            // If several entries carry the flag, the last one wins: with entries 1 and 3 marked, 3
            // is selected. With none marked, lastLogin stays 0 and the first entry is taken.
            if (entries.at(i)->LastLogin)
                lastLogin = i;
        }
    }
    // QComboBox signals only a real change of index. Going to -1 first makes the selection that
    // follows a change even when it is entry 0, so its handler fills the page.
    m_EdtDeviceIP->setCurrentIndex(-1);
    if (m_EdtDeviceIP->count() > 0)
        m_EdtDeviceIP->setCurrentItem(lastLogin);

    int selected = 0;
    {
        QSignalBlocker block(m_EdtAccountName);
        for (int i = 0; i < m_userNames.size(); ++i) {
            m_EdtAccountName->addRemovableItem(m_userNames.at(i), i);
            if (m_user && m_userNames.at(i) == m_user->Name)
                selected = i;
        }
        // Same reset as for the devices, but still inside the blocker, so the account handler does
        // not see the -1.
        m_EdtAccountName->setCurrentIndex(-1);
    }
    // Selecting an entry leads through OnUserComboxIndexChange, which reloads m_user. With no
    // names to offer, the current user's name is only written into the edit field.
    if (m_EdtAccountName->count() > 0)
        m_EdtAccountName->setCurrentItem(selected);
    else if (m_user)
        m_EdtAccountName->setEditText(m_user->Name);
}

// Brings the password field and the remember box in line with m_user, and is called after each
// change of it. The edited mark is reset first, as it belongs to the text of the previous user.
void Widget_UserLogin::fillFromUser()
{
    m_pwdEdited = false;
    if (!m_user) {
        m_pChkRememberPwd->setChecked(false);
        m_EdtAccountPwd->clear();
        return;
    }
    if (m_user->RememberPwd && m_userNames.contains(m_user->Name)) {
        m_pChkRememberPwd->setChecked(true);
        m_EdtAccountName->setEditText(m_user->Name);
        // Stands for the remembered login; the first keystroke empties it.
        m_EdtAccountPwd->setText(kRememberedStandIn);
        m_accountEye->setIcon(icon("login/Invisible"));
        m_accountEye->setVisible(false);
        m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
        return;
    }
    m_pChkRememberPwd->setChecked(false);
    m_EdtAccountName->setEditText(m_user->Name);
    m_EdtAccountPwd->clear();
}

// False does not switch back to the account page; it leaves the current page as it is.
void Widget_UserLogin::showDeviceLoginPage(bool yes)
{
    if (yes)
        m_stack->setCurrentIndex(1);
}

void Widget_UserLogin::focusAccountName()
{
    m_EdtAccountName->setFocus(Qt::OtherFocusReason);
}

// Runs at each keystroke, so m_user follows the text as typed. m_user owns the object the table
// returns, and an empty m_user is what AccountloginResponse reports as a user that does not exist.
void Widget_UserLogin::OnAccountNameChange(QString name)
{
    m_pLabTips->clear();
    KXUserTable table;
    m_user.reset(table.userByName(name));
    fillFromUser();
}

void Widget_UserLogin::OnUserComboxIndexChange(int index)
{
    // An index of -1, meaning no selection, yields an empty text and ends here, so the current
    // user and password field are kept.
    const QString text = m_EdtAccountName->itemText(index);
    if (text.isEmpty())
        return;
    m_EdtAccountName->setEditText(text);
    KXUserTable table;
    m_user.reset(table.userByName(text));
    fillFromUser();
}

void Widget_UserLogin::OnAccountPwdEdit(QString)
{
    if (!m_user)
        return;
    // Only the first edit after fillFromUser is treated specially; from then on the text is the
    // operator's own. Setting m_pwdEdited also makes AccountloginResponse log in with the typed
    // text instead of the remembered password.
    if (!m_pwdEdited && m_user->RememberPwd) {
        m_pwdEdited = true;
        // The remembered stand-in is never edited in place: what was typed after it stays, an edit
        // inside it empties the field, and text typed over it (all selected) is kept as typed.
        const QString typed = m_EdtAccountPwd->text();
        const QString stand = kRememberedStandIn;
        if (typed.startsWith(stand))
            m_EdtAccountPwd->setText(typed.mid(stand.size()));
        else if (typed.contains(stand.at(0)))
            m_EdtAccountPwd->clear();
    }
    m_accountEye->setVisible(true);
}

void Widget_UserLogin::ShowpassWord()
{
    // sender() is null when the slot is called directly rather than by a signal; the check below
    // then returns before the field is touched.
    auto *action = qobject_cast<QAction *>(sender());
    QLineEdit *field = action == m_accountEye ? static_cast<QLineEdit *>(m_EdtAccountPwd) : m_EdtDevicePwd;
    if (!action)
        return;
    // The icon follows the new state: a masked field becomes readable and gets the Visible icon,
    // and the next click reverses both.
    const bool hidden = field->echoMode() == QLineEdit::Password;
    field->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    action->setIcon(icon(hidden ? "login/Visible" : "login/Invisible"));
}

void Widget_UserLogin::OnLoginTypeChange()
{
    // Any sender other than the device button leads to the account page.
    m_stack->setCurrentIndex(sender() == m_LBtnDeviceLogin ? 1 : 0);
}

// On the device page the same button starts and stops a login: while m_loginTimer runs, a press
// cancels the attempt instead of starting a second one. On the password change page, with no timer
// running, a press starts nothing.
void Widget_UserLogin::loginResponse()
{
    m_newP2PID.clear();
    if (m_stack->currentIndex() == 0)
        AccountloginResponse();
    else if (m_loginTimer->isActive())
        OnLoginTimeOut(true);
    else if (m_stack->currentIndex() == 1)
        DeviceloginResponse();
}

void Widget_UserLogin::AccountloginResponse()
{
    // The login type is stored before the checks, so a refused attempt also counts as the last
    // type used.
    Model_ServiceLocator::appConfig()->writeSetting(AppSetting::LastLoginType, 0);
    deviceLoginMode() = 0;
    const QString name = m_EdtAccountName->currentText();
    const bool autoLogin = m_pChkAutoLogin->isChecked();
    const bool remember = m_pChkRememberPwd->isChecked();
    if (!m_user) {
        m_pLabTips->setText(textById(Text::ThisUserDoesNotExist));
        return;
    }
    kxAccountTableModel *model = kxAccountTableModel::instance();
    using Result = kxAccountTableModel::LoginResult;
    Result result;
    // An unedited field of a user with a remembered password takes the route that passes no
    // password text. It is refused once OnPwdReset has seen a reset in this dialog, or when the
    // model no longer accepts the remembered login.
    if (!m_pwdEdited && m_user->RememberPwd) {
        if (m_pwdReset || !kxAccountTableModel::isAutoLoginValid(m_user.get())) {
            m_pLabTips->setText(textById(Text::TheRememberedPasswordIsNoLonger));
            return;
        }
        result = model->loginRemembered(name, autoLogin, remember, m_switchUser);
    } else {
        result = model->login(name, m_EdtAccountPwd->text(), autoLogin, remember, m_switchUser);
    }
    switch (result) {
        case Result::Ok:
            break;
        // The remaining time is rounded up to whole seconds, so the tip does not show 0 while a
        // lock still lasts: 1 ms gives 1, 1000 ms gives 1 and 1001 ms gives 2.
        case Result::Locked:
            m_pLabTips->setText(textById(Text::TooManyFailedAttemptsTryAgain)
                                    .arg((model->lockRemainingMs(name) + 999) / 1000));
            return;
        case Result::StoreError:
            m_pLabTips->setText(textById(Text::TheChangeCouldNotBeSaved));
            return;
        // No message is set for a cancelled login; the dialog simply stays open.
        case Result::Cancelled:
            return;
        case Result::Failed:
            m_pLabTips->setText(textById(Text::WrongUserNameOrPassword_978));
            return;
    }
    if (!m_userNames.contains(name)) {
        KXUserForCMSLoginTable names;
        // The name joins the list in memory only if the table took it, so the two stay in step. A
        // failed insert does not stop the login.
        if (names.insertName(name))
            m_userNames.append(name);
    }
    emit doneRequest(1, nullptr);
}

void Widget_UserLogin::removeItemRspForUser(qlonglong id)
{
    const QString name = m_EdtAccountName->itemText(qint64(id));
    // AccountloginResponse tests this list, so the next successful login under the name adds it
    // again.
    m_userNames.removeOne(name);
    KXUserForCMSLoginTable names;
    names.removeName(name);
}

void Widget_UserLogin::openUrl(QString)
{
    // The link's address is not used; the slot works on m_user. A name must therefore match an
    // account first, and only a user of type 0 gets as far as the reset dialog.
    if (!m_user) {
        m_pLabTips->setText(textById(Text::TypeTheUserNameFirst));
        return;
    }
    if (m_user->Type != 0) {
        m_pLabTips->setText(textById(Text::OnlyTheAdministratorsPasswordCanBe));
        return;
    }
    auto *body = new Widget_ResetPwd;
    connect(body, &Widget_ResetPwd::doneRequest, this, &Widget_UserLogin::OnPwdReset);
    Dialog_Base dialog(body, textById(Text::ResetPassword), this);
    // exec() blocks until the reset dialog ends, and OnPwdReset is connected before it so that it
    // can record the result. A result other than 1, closing included, is only logged.
    if (dialog.exec() == 1)
        Model_MsgHelper::instance()->showNoticeOf(Text::ThePasswordWasReset);
    else
        qDebug() << tr("Password modification failed!");
}

void Widget_UserLogin::OnPwdReset(ResultType t, QObject *)
{
    if (t == 1)
        m_pwdReset = true;
}

void Widget_UserLogin::cancelResponse()
{
    // The exchange is cancelled first, so it is no longer running when the login item is logged
    // out and the dialog reports its end.
    m_exchange->cancel();
    logoutLoginItem();
    emit doneRequest(-1, nullptr);
}

void Widget_UserLogin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragPos = event->globalPos();
        m_dragging = true;
    }
}

void Widget_UserLogin::mouseMoveEvent(QMouseEvent *event)
{
    // Each request carries only the step since the last event, as m_dragPos moves along. A press
    // at (100,100) and moves to (110,105) and (112,105) send (10,5) and then (2,0). Global
    // positions are used because local ones shift when the window itself moves.
    if (m_dragging) {
        emit moveMainWindowRequest(event->globalPos() - m_dragPos);
        m_dragPos = event->globalPos();
    }
    event->ignore();
}

void Widget_UserLogin::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void Widget_UserLogin::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Both act like the login
    // button, so on the device page they also cancel a running login.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        loginResponse();
    // Ignoring the event, here for handled keys too, lets Qt pass it on to the parent widget.
    event->ignore();
}
