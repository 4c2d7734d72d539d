#pragma once

#include "app/app_context.h"
#include "users/kx_channel_right.h"
#include "widgets/widget_dialog_base.h"

class KXUser;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Widget_CipherStrength;
class kxAccountTableModel;
class kxLineEdit;

// Adds a client user or changes one: name, password, the feature rights and the eight channel
// rights, edited one right at a time on the channel tree. It shows what the user holds and stores
// what it shows, added or changed alike. Ends with 0 after a successful save. A stored password is
// never shown: in modify mode empty password fields keep it.
class Widget_Account_Add : public Widget_DialogBase {
    Q_OBJECT
public:
    // Writes the user to the accounts, its log rows to the context's log and tells the notices.
    Widget_Account_Add(const AppContext &context, kxAccountTableModel &accounts, bool addMode, KXUser *user,
                       int row, QWidget *parent = nullptr);
    ~Widget_Account_Add() override;

    QTreeWidget *rightsTree() const { return m_pTreeGroup; }
    QListWidget *rightsList() const { return m_pListRights; }
    const ChannelRightMap &rights() const { return m_rights; }
    KXUser *user() const { return m_pUser; }

private slots:
    void OnBtnOk();
    void OnBtnCopy();
    void OnBtnDefault();
    void OnListItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void OnChkAllClicked(bool checked);
    void OnChkRight(bool checked);
    void OnRoleComChanged() {}

private:
    void buildForm();
    void buildTree();
    void loadRights();
    void showCurrentRight();
    void commitCurrentRight();
    // The rights the dialog shows (the chosen right's tree taken in) become the user's rows.
    bool storeRights(qint64 userId);
    // The feature rights the boxes show; the record-plan right, which no box shows, goes with
    // device management.
    void applyBaseRights(KXUser *user) const;
    void setAllBaseRights(bool checked);
    void updateSelectAll();
    bool validateAndApply();
    bool editingSelf() const;
    // Whether this dialog may set the user's rights: the logged-in user manages accounts and the
    // user edited is another one (nobody changes his own rights).
    bool setsRights() const;
    QList<QCheckBox *> baseBoxes() const;
    QList<QCheckBox *> visibleBaseBoxes() const;

    kxAccountTableModel &m_accounts;
    KXLog &m_log;
    Model_MsgHelper &m_notices;
    bool m_bAddMode;
    int m_nRow;
    int m_nCurRight = 0;
    int m_nCheckedCount = 0;
    KXUser *m_pUser;
    bool m_ownsUser;
    ChannelRightMap m_rights;
    bool m_rightsRead = true;

    QLabel *m_pLabRoleRight = nullptr;
    QLineEdit *m_pEdtUserName = nullptr;
    QLabel *m_pLabCurPwd = nullptr;
    QLineEdit *m_pEdtCurPwd = nullptr;
    QLabel *m_pLabNewPwd = nullptr;
    kxLineEdit *m_pEdtNewPwd = nullptr;
    Widget_CipherStrength *m_pWidgetCipherStrength = nullptr;
    kxLineEdit *m_pEdtConfirm = nullptr;
    QLabel *m_pLabTips = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QCheckBox *m_pChkLogOP = nullptr;
    QCheckBox *m_pChkFaceOP = nullptr;
    QCheckBox *m_pChkAlarmConfig = nullptr;
    QCheckBox *m_pChkEmapOP = nullptr;
    QCheckBox *m_pChkDevice = nullptr;
    QCheckBox *m_pChkVehicleOP = nullptr;
    QCheckBox *m_pChkRecordOP = nullptr;
    QListWidget *m_pListRights = nullptr;
    QTreeWidget *m_pTreeGroup = nullptr;
    QPushButton *m_pBtnCopy = nullptr;
    QPushButton *m_pBtnDefault = nullptr;
    QPushButton *m_pBtnOk = nullptr;
};
