/*
 * Shows one account in a dialog, for adding it or for changing it, and writes it when OK is
 * pressed. The channel tree shows a single right at a time, the one chosen in the list, while
 * m_rights holds all rights of all channels in the tree; ticks therefore go back into m_rights
 * before another right is shown or the rights are stored. OK checks the fields, copies them into
 * m_pUser, hands that to the account model and then stores the channel rights under the user's id.
 * Who may change what depends on editingSelf and setsRights, which are asked again at OK and not
 * only when the form is built.
 */
#include "users/widget_account_add.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "database/kx_user.h"
#include "logs/kx_log.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cur_user_right.h"
#include "users/user_secret.h"
#include "users/users_form.h"
#include "users/widget_account_copy.h"
#include "users/widget_cipher_strength.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_line_edit.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The order has to match the flag numbers of KXChannelRight: the row chosen in the list is used
// directly as the flag index.
const Text::Id kRightTextIds[KXChannelRight::Count] = {Text::LiveView,
                                                       Text::PTZControl,
                                                       Text::Capture,
                                                       Text::Record,
                                                       Text::RemotePlayback,
                                                       Text::DownloadRecordings,
                                                       Text::ScheduledRecording,
                                                       Text::LocalPlayback};
// Data role under which a channel's item keeps its id, the key into m_rights.
constexpr int kChannelIdRole = Qt::UserRole + 1;

// Calls f for the second level of the tree only, the channels; the device items above them hold no
// id and are skipped.
template <typename F>
void forEachChannelItem(QTreeWidget *tree, F f)
{
    for (int d = 0; d < tree->topLevelItemCount(); ++d) {
        QTreeWidgetItem *device = tree->topLevelItem(d);
        for (int c = 0; c < device->childCount(); ++c)
            f(device->child(c));
    }
}
}  // namespace

Widget_Account_Add::Widget_Account_Add(const AppContext &context, kxAccountTableModel &accounts, bool addMode,
                                       KXUser *user, int row, QWidget *parent)
    : Widget_DialogBase(parent),
      m_accounts(accounts),
      m_log(context.log()),
      m_notices(context.notices()),
      m_bAddMode(addMode),
      m_nRow(addMode ? -1 : row),
      m_pUser(addMode || !user ? new KXUser : new KXUser(user)),
      m_ownsUser(true)
{
    buildForm();
    // The record-plan right has no box of its own: it goes with device management.
    connect(m_pChkDevice, &QCheckBox::toggled, m_pChkRecordOP, &QCheckBox::setChecked);
    // The connection above has to exist before the boxes are first set: it is what carries the
    // device management tick over to the hidden record-plan box in both branches.
    if (m_bAddMode) {
        m_pBtnCopy->hide();
        m_pLabRoleRight->setText(textById(Text::User));
        m_pLabCurPwd->hide();
        m_pEdtCurPwd->hide();
        m_pLabNewPwd->setText(textById(Text::Password));
        setAllBaseRights(true);
    } else {
        // The super user holds every right whatever his flags say; the boxes show what holds.
        const bool all = m_pUser->Type == 0;
        // The two arrays are paired by index, so a new right goes to the same place in both, and
        // the loop's count of 6 grows with them. For example, flags[2], DeviceOP, sets boxes[2],
        // m_pChkDevice.
        const bool flags[] = {m_pUser->LogOP,       m_pUser->EmapOP, m_pUser->DeviceOP,
                              m_pUser->AlarmConfig, m_pUser->FaceOP, m_pUser->VehicleOP};
        QCheckBox *boxes[] = {m_pChkLogOP,       m_pChkEmapOP, m_pChkDevice,
                              m_pChkAlarmConfig, m_pChkFaceOP, m_pChkVehicleOP};
        for (int i = 0; i < 6; ++i)
            boxes[i]->setChecked(all || flags[i]);
        // OnChkRight is not connected yet, so the count and the Select All box are brought up to
        // date by hand.
        updateSelectAll();
        m_pEdtUserName->setText(m_pUser->Name);
        m_pLabRoleRight->setText(textById(m_pUser->Type == 0 ? Text::Administrator_924 : Text::User));
        if (m_pUser->Type == 0)
            m_pEdtUserName->setEnabled(false);
        // Only the user himself proves his current password; nobody sees a stored one.
        if (!editingSelf()) {
            m_pLabCurPwd->hide();
            m_pEdtCurPwd->hide();
        }
        // Disabled boxes keep their ticks, so the rights stay readable. The list of channel rights
        // stays enabled, which still lets the user look through them one by one.
        if (editingSelf() || m_pUser->Type == 0) {
            m_pChkAll->setEnabled(false);
            for (QCheckBox *b : baseBoxes())
                b->setEnabled(false);
            m_pBtnCopy->setEnabled(false);
            m_pBtnDefault->setEnabled(false);
            m_pTreeGroup->setEnabled(false);
        }
    }
    for (int i = 0; i < KXChannelRight::Count; ++i)
        m_pListRights->addItem(textById(kRightTextIds[i]));
    // currentItemChanged is connected further down, so this first selection does not run
    // OnListItemChanged before the tree and m_rights are filled.
    m_pListRights->setCurrentRow(m_nCurRight);
    // The order matters: loadRights makes one entry for each item of the tree, and
    // showCurrentRight ticks the items from those entries.
    buildTree();
    loadRights();
    showCurrentRight();
    m_pChkRecordOP->hide();
    if (!Model_ServiceLocator::appConfig()->editionFlag(EditionFlag::RightsCopy))
        m_pBtnCopy->hide();

    // The record-plan box is left out, as it only follows device management and must not count
    // towards Select All.
    for (QCheckBox *b : visibleBaseBoxes())
        connect(b, &QCheckBox::toggled, this, &Widget_Account_Add::OnChkRight);
    // clicked comes from the user alone, while toggled would also fire when updateSelectAll sets
    // the box, and the handler would then change the boxes in answer to its own refresh.
    connect(m_pChkAll, &QCheckBox::clicked, this, &Widget_Account_Add::OnChkAllClicked);
    connect(m_pEdtNewPwd, &kxLineEdit::pwdChanged, m_pWidgetCipherStrength,
            &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnOk, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnOk);
    connect(m_pBtnDefault, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnDefault);
    connect(m_pBtnCopy, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnCopy);
    connect(m_pListRights, &QListWidget::currentItemChanged, this, &Widget_Account_Add::OnListItemChanged);
    // The validator limits typing to ASCII letters and digits but does not stop an empty name,
    // which validateAndApply refuses.
    static const QRegExp kName(QStringLiteral("^[A-Za-z0-9]+$"), Qt::CaseSensitive, QRegExp::RegExp);
    m_pEdtUserName->setValidator(new QRegExpValidator(kName, this));
}

Widget_Account_Add::~Widget_Account_Add()
{
    if (m_ownsUser)
        delete m_pUser;
}

// Compares ids, not pointers, because the dialog works on a KXUser of its own. It is false while
// adding, when the new account cannot be the one logged in.
bool Widget_Account_Add::editingSelf() const
{
    const KXUser *current = Model_ServiceLocator::currentUser();
    return !m_bAddMode && current && current->ID == m_pUser->ID;
}

// False for a user's own account even when he manages the others, so nobody widens or drops his
// own rights here. Also false when no current rights exist.
bool Widget_Account_Add::setsRights() const
{
    const KXCurUserRight *rights = KXCurUserRight::current();
    return rights && rights->canManageUsers() && !editingSelf();
}

// The six visible boxes and the hidden record-plan box, for steps that have to reach every one of
// them.
QList<QCheckBox *> Widget_Account_Add::baseBoxes() const
{
    return visibleBaseBoxes() << m_pChkRecordOP;
}

// The length of this list is the total that Select All is measured against in updateSelectAll and
// OnChkAllClicked, so a box added here is counted without further change.
QList<QCheckBox *> Widget_Account_Add::visibleBaseBoxes() const
{
    return {m_pChkLogOP, m_pChkFaceOP, m_pChkAlarmConfig, m_pChkEmapOP, m_pChkDevice, m_pChkVehicleOP};
}

// Creates and lays out the widgets without filling in any user data. The constructor calls it
// first, since everything after it uses these pointers.
void Widget_Account_Add::buildForm()
{
    resize(560, 620);
    setMinimumWidth(560);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Returns the pointer with the type it was given, so a QLineEdit and a kxLineEdit can both be
    // set up and assigned in one expression.
    const auto field = [this](auto *edit, const char *name) {
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumSize(180, 30);
        return edit;
    };
    m_pLabRoleRight = new QLabel(this);
    m_pEdtUserName = field(new QLineEdit(this), "m_pEdtUserName");
    m_pEdtUserName->setMaxLength(32);
    m_pLabCurPwd = usersform::label(this, Text::CurrentPassword);
    m_pEdtCurPwd = field(new QLineEdit(this), "m_pEdtCurPwd");
    m_pEdtCurPwd->setEchoMode(QLineEdit::Password);
    m_pLabNewPwd = usersform::label(this, Text::NewPassword);
    m_pEdtNewPwd = field(new kxLineEdit(this), "m_pEdtNewPwd");
    m_pEdtNewPwd->setEchoMode(QLineEdit::Password);
    m_pWidgetCipherStrength = new Widget_CipherStrength(this);
    m_pEdtConfirm = field(new kxLineEdit(this), "m_pEdtConfirm");
    m_pEdtConfirm->setEchoMode(QLineEdit::Password);
    m_pLabTips = usersform::redTip(this, "m_pLabTips");
    grid->addWidget(usersform::label(this, Text::Role), 0, 0);
    grid->addWidget(m_pLabRoleRight, 0, 1);
    grid->addWidget(usersform::label(this, Text::UserName_909), 1, 0);
    grid->addWidget(m_pEdtUserName, 1, 1);
    grid->addWidget(m_pLabCurPwd, 2, 0);
    grid->addWidget(m_pEdtCurPwd, 2, 1);
    grid->addWidget(m_pLabNewPwd, 3, 0);
    grid->addWidget(m_pEdtNewPwd, 3, 1);
    grid->addWidget(m_pWidgetCipherStrength, 4, 1);
    grid->addWidget(usersform::label(this, Text::ConfirmPassword), 5, 0);
    grid->addWidget(m_pEdtConfirm, 5, 1);
    grid->addWidget(m_pLabTips, 6, 0, 1, 2);
    v->addLayout(grid);
    v->addWidget(usersform::label(this, Text::BaseRights));
    m_pChkAll = new QCheckBox(textById(Text::SelectAll), this);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    v->addWidget(m_pChkAll);
    auto *rights = new QGridLayout;
    // Puts the box at the given row and column of the rights grid; the free columns 1 and 3 lie
    // between the three columns of boxes.
    const auto box = [this, rights](Text::Id textId, const char *name, int r, int c) {
        auto *b = new QCheckBox(textById(textId), this);
        b->setObjectName(QLatin1String(name));
        rights->addWidget(b, r, c);
        return b;
    };
    m_pChkLogOP = box(Text::Log, "m_pChkLogOP", 0, 0);
    m_pChkFaceOP = box(Text::Face, "m_pChkFaceOP", 0, 2);
    m_pChkAlarmConfig = box(Text::AlarmConfiguration, "m_pChkAlarmConfig", 0, 4);
    m_pChkEmapOP = box(Text::EMap, "m_pChkEmapOP", 1, 0);
    m_pChkDevice = box(Text::DeviceManagement, "m_pChkDevice", 1, 2);
    m_pChkVehicleOP = box(Text::HumanAndVehicle, "m_pChkVehicleOP", 1, 4);
    m_pChkRecordOP = box(Text::RecordManagement, "m_pChkRecordOP", 2, 0);
    v->addLayout(rights);
    auto *bottom = new QGridLayout;
    bottom->addWidget(usersform::label(this, Text::ChannelRights), 0, 0);
    bottom->addWidget(usersform::label(this, Text::Channels), 0, 1);
    m_pListRights = new QListWidget(this);
    m_pListRights->setObjectName(QStringLiteral("m_pListRights"));
    m_pTreeGroup = new QTreeWidget(this);
    m_pTreeGroup->setObjectName(QStringLiteral("m_pTreeGroup"));
    m_pTreeGroup->setHeaderHidden(true);
    m_pTreeGroup->setFocusPolicy(Qt::NoFocus);
    m_pTreeGroup->setIconSize(QSize(16, 16));
    bottom->addWidget(m_pListRights, 1, 0);
    bottom->addWidget(m_pTreeGroup, 1, 1);
    v->addLayout(bottom, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pBtnCopy = usersform::tableButton(this, Text::Copy, "m_pBtnCopy");
    m_pBtnDefault = usersform::tableButton(this, Text::Default, "m_pBtnDefault");
    m_pBtnOk = usersform::tableButton(this, Text::OK_754, "m_pBtnOk");
    for (QPushButton *b : {m_pBtnCopy, m_pBtnDefault, m_pBtnOk}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
}

void Widget_Account_Add::buildTree()
{
    RightsChannelSource *source = RightsChannelSource::installed();
    if (!source)
        return;
    QMap<qint64, QTreeWidgetItem *> devices;
    for (const RightsChannel &c : source->channels()) {
        // A reference into the map: a device seen for the first time gives a null entry, and the
        // assignment below fills that entry. The channels of a device need not follow each other:
        // device ids 7, 9, 7 give two device items, with the third channel under the first.
        QTreeWidgetItem *&device = devices[c.deviceId];
        if (!device) {
            device = new QTreeWidgetItem(m_pTreeGroup, {c.deviceName});
            // With auto-tristate Qt derives the device's tick from its channels, and ticking the
            // device ticks them all. Hence only the channel items are read and written elsewhere.
            device->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        }
        auto *item = new QTreeWidgetItem(device, {c.name});
        item->setData(0, kChannelIdRole, c.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Only a starting state that gives the item its check box; showCurrentRight sets the real
        // one.
        item->setCheckState(0, Qt::Checked);
    }
    m_pTreeGroup->expandAll();
}

// Gives m_rights one entry for each channel of the tree. commitCurrentRight and OnBtnDefault
// change existing entries only, so a channel left out here could not be given a right later.
void Widget_Account_Add::loadRights()
{
    // What the user holds on each channel of the tree: a new user starts with every right on
    // every channel; an existing one holds what his rows say, and nothing on a channel he has no
    // row for (a channel added after him gives its rights to the administrators only). The super
    // user holds every right without rows.
    KXChannelRightTable table;
    // Starts as true because a new user has no rows to read: the call that could clear it is
    // skipped in add mode.
    bool read = true;
    const ChannelRightMap stored = m_bAddMode ? ChannelRightMap() : table.readUserRights(m_pUser, &read);
    const bool full = m_bAddMode || m_pUser->Type == 0;
    // Rights that could not be read are neither shown nor written over.
    m_rightsRead = read;
    if (!read) {
        qWarning("accounts: the user's channel rights could not be read");
        m_pTreeGroup->setEnabled(false);
        m_pBtnDefault->setEnabled(false);
        m_pBtnCopy->setEnabled(false);
    }
    m_rights.clear();
    forEachChannelItem(m_pTreeGroup, [&](QTreeWidgetItem *item) {
        const qint64 id = item->data(0, kChannelIdRole).toLongLong();
        KXChannelRight r;
        // reset leaves every flag set, which is already the full set for a new user or the super
        // user. For anyone else the loop below overwrites each flag.
        r.reset(m_pUser->ID, id);
        if (!full) {
            // A channel without a row ends with every flag off. If the user has a row for channel
            // 5 alone, with only flag 0 set, channel 5 is ticked under the first right and nowhere
            // else, and channel 6 under none.
            const auto row = stored.constFind(id);
            for (int i = 0; i < KXChannelRight::Count; ++i)
                r.setFlag(i, row != stored.constEnd() && row->flag(i));
        }
        m_rights.insert(id, r);
    });
}

// Redraws the ticks from m_rights for the right m_nCurRight. Ticks not yet committed are lost by
// this, so a caller that wants to keep them runs commitCurrentRight first.
void Widget_Account_Add::showCurrentRight()
{
    forEachChannelItem(m_pTreeGroup, [this](QTreeWidgetItem *item) {
        const auto it = m_rights.constFind(item->data(0, kChannelIdRole).toLongLong());
        const bool held = it != m_rights.constEnd() && it->flag(m_nCurRight);
        item->setCheckState(0, held ? Qt::Checked : Qt::Unchecked);
    });
}

// Writes the ticks into the flag m_nCurRight, so it has to run while that index still names the
// right the tree is showing.
void Widget_Account_Add::commitCurrentRight()
{
    forEachChannelItem(m_pTreeGroup, [this](QTreeWidgetItem *item) {
        const auto it = m_rights.find(item->data(0, kChannelIdRole).toLongLong());
        if (it != m_rights.end())
            it->setFlag(m_nCurRight, item->checkState(0) == Qt::Checked);
    });
}

// The receiving user is passed in separately because the same m_rights serves the edited user and,
// when copying, other users as well.
bool Widget_Account_Add::storeRights(qint64 userId)
{
    // Whatever the tree shows of the right now chosen is part of what is stored.
    commitCurrentRight();
    KXChannelRightTable table;
    return table.storeUserRights(userId, m_rights);
}

// Changes the base right flags only and leaves name, password and type alone, which lets OnBtnCopy
// use it on other users. The record-plan right is taken from the device management box directly.
void Widget_Account_Add::applyBaseRights(KXUser *user) const
{
    user->FaceOP = m_pChkFaceOP->isChecked();
    user->VehicleOP = m_pChkVehicleOP->isChecked();
    user->LogOP = m_pChkLogOP->isChecked();
    user->EmapOP = m_pChkEmapOP->isChecked();
    user->DeviceOP = m_pChkDevice->isChecked();
    user->LocalRecScheOP = m_pChkDevice->isChecked();
    user->AlarmConfig = m_pChkAlarmConfig->isChecked();
}

void Widget_Account_Add::OnListItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    // Commit, switch, show: in any other order the ticks would land on the wrong right. Going from
    // row 0 to row 3 stores the ticks as flag 0 and then draws flag 3.
    commitCurrentRight();
    // A null item has row -1, which is raised to 0 so that the flag index stays valid.
    m_nCurRight = qMax(0, m_pListRights->row(current));
    showCurrentRight();
}

// The count is still the one from before the click, since clicking this box changes none of the
// others. With 4 of 6 ticked, 4 < 6 ticks them all; with 6 of 6 the test is false and all are
// cleared.
void Widget_Account_Add::OnChkAllClicked(bool)
{
    // Select All ticks every box unless every box is ticked already, whatever state the click gave
    // the box itself; the box then shows the boxes again.
    setAllBaseRights(m_nCheckedCount < visibleBaseBoxes().size());
}

void Widget_Account_Add::setAllBaseRights(bool checked)
{
    for (QCheckBox *b : visibleBaseBoxes())
        b->setChecked(checked);
    // Needed where no toggled signal brings the refresh: in the constructor, before the
    // connections are made, and when every box already had the wanted state.
    updateSelectAll();
}

void Widget_Account_Add::OnChkRight(bool)
{
    updateSelectAll();
}

// Counts the ticked boxes again and shows the result: 0 is unticked, 6 is ticked, 1 to 5 is the
// partial state. The count is kept for OnChkAllClicked, which cannot rely on the box's own state
// after a click.
void Widget_Account_Add::updateSelectAll()
{
    const QList<QCheckBox *> boxes = visibleBaseBoxes();
    m_nCheckedCount =
        int(std::count_if(boxes.cbegin(), boxes.cend(), [](QCheckBox *b) { return b->isChecked(); }));
    if (m_nCheckedCount == 0)
        m_pChkAll->setCheckState(Qt::Unchecked);
    else if (m_nCheckedCount == boxes.size())
        m_pChkAll->setCheckState(Qt::Checked);
    else
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
}

// Gives every base right and every channel right back, in the dialog only; nothing is written
// before OK. Ticks not yet committed need no saving, as all flags are overwritten.
void Widget_Account_Add::OnBtnDefault()
{
    setAllBaseRights(true);
    // The entry's own ids are passed back in, so only its flags change.
    for (auto it = m_rights.begin(); it != m_rights.end(); ++it)
        it->reset(it->UserID, it->GroupChannelID);
    showCurrentRight();
}

// Checks first and writes afterwards: m_pUser stays as it was until every check has passed, and
// only the first failed check is shown. The current password is asked for when its field was not
// explicitly hidden, which is the case only for a user changing his own account.
bool Widget_Account_Add::validateAndApply()
{
    const QString name = m_pEdtUserName->text();
    const QString p = m_pEdtNewPwd->text();
    const QString c = m_pEdtConfirm->text();
    // In modify mode two empty fields keep the stored password.
    const bool keepPassword = !m_bAddMode && p.isEmpty() && c.isEmpty();
    QString error;
    // Another user is changed, or added, only by a user who manages accounts.
    if (!editingSelf() && !setsRights()) {
        qWarning("accounts: this change needs the right to manage accounts");
        m_pLabTips->setText(textById(Text::TheChangeCouldNotBeSaved));
        return false;
    }
    // Both limits apply to a new password: at least 8 UTF-16 units here, at most kMaxSecretBytes
    // UTF-8 bytes in acceptableSecret. A changed user with an empty password field but a filled
    // confirmation does not count as keeping the password and gets the length message.
    if (!keepPassword && p.size() <= 7)
        error = textById(Text::ThePasswordMustHaveAtLeast);
    else if (p != c)
        error = textById(Text::ThePasswordsAreEmptyOrDo_943);
    else if (!keepPassword && !usersecret::acceptableSecret(p))
        error = textById(Text::ThePasswordIsTooLong);
    else if (m_bAddMode ? m_accounts.containsName(name) : false)
        error = textById(Text::ThisUserNameIsAlreadyIn);
    else if (name.isEmpty())
        error = textById(Text::TheUserNameCannotBeEmpty);
    else if (!m_pEdtCurPwd->isHidden() && !usersecret::verifySecret(m_pEdtCurPwd->text(), m_pUser->Password))
        error = textById(Text::TheCurrentPasswordIsWrong);
    if (!error.isEmpty()) {
        m_pLabTips->setText(error);
        return false;
    }
    m_pUser->Name = name;
    if (!keepPassword) {
        m_pUser->Password = usersecret::hashSecret(p);
        // Counted in UTF-16 units, not bytes. The length cannot be had from the hash, so it
        // changes together with it.
        m_pUser->PwdLength = p.size();
    }
    // The boxes of a user's own rights are shown but not his to set: his stored rights stay. The
    // super user's boxes show every right, which he holds without flags.
    if (setsRights() && m_pUser->Type != 0)
        applyBaseRights(m_pUser);
    return true;
}

// Writes in steps that depend on each other: the user row, then the channel rights under its id. A
// failed step leaves the dialog open with a message, and doneRequest is sent only when all of them
// went through.
void Widget_Account_Add::OnBtnOk()
{
    if (!validateAndApply())
        return;
    // Kept apart because m_bAddMode is cleared halfway, while the choice of log entry at the end
    // still depends on how this press began.
    const bool adding = m_bAddMode;
    // A user row that was not written gets no rights rows.
    if (!(adding ? m_accounts.addUser(m_pUser) : m_accounts.modifyUser(m_nRow, m_pUser))) {
        m_pLabTips->setText(textById(Text::ThisUserNameIsAlreadyIn));
        return;
    }
    if (adding) {
        m_log.logUserAdd(m_pUser->Name);
        // From here on the dialog changes the user it made: an OK after a failure below writes his
        // rights, not a second user.
        m_bAddMode = false;
        // m_nRow is -1 while adding; the new user's row is looked up by id so that another OK can
        // go through modifyUser.
        for (int row = 0; row < m_accounts.rowCount(); ++row) {
            if (m_accounts.userAt(row) && m_accounts.userAt(row)->ID == m_pUser->ID)
                m_nRow = row;
        }
    }
    // Added or changed, the user's rows are written the same way, with the id he now has.
    if (setsRights() && m_pUser->Type != 0 && m_rightsRead && !storeRights(m_pUser->ID)) {
        // The user row stays written at this point; pressing OK again modifies that user and tries
        // the rights once more.
        m_pLabTips->setText(textById(Text::TheChangeCouldNotBeSaved));
        return;
    }
    if (!adding)
        m_log.logUserModify(m_pUser->Name);
    emit doneRequest(0, nullptr);
}

// Gives the base and channel rights now shown in the dialog, saved or not, to the users picked in
// a second dialog. The edited account itself is not written here.
void Widget_Account_Add::OnBtnCopy()
{
    const KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !rights->canManageUsers()) {
        qWarning("accounts: copying rights needs the right to manage accounts");
        return;
    }
    // After a failed read m_rights does not hold what the user really has, and copying it would
    // overwrite the rights of others with that.
    if (!m_rightsRead)
        return;
    // The method frees these users itself at its end, so the loop over the selected ones has to
    // run before that.
    QList<KXUser *> users = kxAccountTableModel::ordinaryUsers();
    auto *body = new Widget_Account_Copy;
    body->m_pUser = m_pUser;
    body->setUsers(users);
    Dialog_Base dialog(body, textById(Text::Copy), this);
    dialog.setStayOnTop(true);
    const int result = dialog.exec();
    if (result == 0) {
        // Each user is handled alone: one whose row cannot be replaced gets no channel rights and
        // no log entry, and the loop goes on with the next.
        for (KXUser *u : body->selected()) {
            applyBaseRights(u);
            if (m_accounts.replaceUser(u) && storeRights(u->ID))
                m_log.logUserModify(u->Name);
        }
        m_notices.showNoticeOf(Text::RightsCopied);
    }
    qDeleteAll(users);
}
