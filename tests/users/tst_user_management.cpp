/*
 * Runs the user management page with its add, edit, copy and confirm dialogs against a test
 * database and two fixed channels, and checks the stored rows as well as the screen. init()
 * installs the channel source, adds admin and bob and logs admin in; some tests then switch the
 * session to another user through the same shared model. A handler for a modal dialog is
 * registered with whenModal before the click that opens it, because that click returns after the
 * dialog has closed. Other tests build the dialog directly and show it without a modal loop.
 */
#include "app_context_fixture.h"
#include "users_fixture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "users/kx_channel_right.h"
#include "users/widget_account_add.h"
#include "users/widget_account_copy.h"
#include "users/widget_account_table.h"
#include "database/data_base_wrap.h"
#include "widgets/dialog_base.h"
#include "widgets/widget_confirm_box.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTreeWidget>

using userstest::click;
using userstest::formChild;
using userstest::typeInto;

namespace usermanagementfixture {

// Lobby is channel 11 and Door is channel 12. Both name the device NVR, and the rights tree shows
// them under one top item, Lobby as child 0 and Door as child 1. The tests address the channels by
// these positions and ids, so changing the order here changes what they untick.
class TwoChannels : public RightsChannelSource {
public:
    QList<RightsChannel> channels() const override
    {
        return {{11, 1, 0, QStringLiteral("Lobby"), QStringLiteral("NVR")},
                {12, 1, 1, QStringLiteral("Door"), QStringLiteral("NVR")}};
    }
    // Gives the same device kind for whichever channel is asked and sets no other field of the
    // device.
    bool deviceOf(const RightsChannel &, RightsDevice *device) const override
    {
        device->kind = DeviceKind::Hikvision;
        return true;
    }
};

// Clicks inside the operation column's button i of a view row.
void clickRowButton(AccountCheckBoxTableView *view, int viewRow, int button)
{
    // Column 3 is the operation column. The click position comes from the delegate's own
    // buttonRect(), so it follows the layout if that changes. The tests pass button 0 to edit and
    // button 1 to delete. The events go to the viewport because visualRect() gives viewport
    // coordinates.
    const QRect cell = view->visualRect(view->model()->index(viewRow, 3));
    const QPoint at = kxAccountTableBtnDelegate::buttonRect(cell, button).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Finds a user by the name shown in column 1 of the view's own model, so the result is a view row,
// not a row of the account model. It holds until the next sort, reload or deletion, which is why
// callers look it up again before each click. Returns -1 when the name is not shown.
int viewRowOf(AccountCheckBoxTableView *view, const QString &name)
{
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, 1).data().toString() == name)
            return r;
    }
    return -1;
}

}  // namespace usermanagementfixture

using namespace usermanagementfixture;

class TstUserManagement : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;
    // Installed by address, so it has to outlive its use. As a member it lasts through all the
    // tests, and cleanup() uninstalls it after each one.
    TwoChannels m_channels;

private slots:
    void init()
    {
        m_db.reset(new userstest::Database);
        RightsChannelSource::install(&m_channels);
        // These two accounts are the baseline for later counts: the table page starts with two
        // rows, the super user admin and the ordinary user bob.
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"),
                                                        false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
    }
    void cleanup()
    {
        RightsChannelSource::install(nullptr);
        m_db.reset();
    }

    void addUserWithLimitedChannelRights()
    {
        Widget_Account_Table page(kxtest::appContext(), *kxAccountTableModel::instance());
        page.resize(697, 444);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.addButton()->isEnabled());
        userstest::whenModal<Widget_Account_Add>([](Widget_Account_Add *w) {
            // The first OK uses a name that exists, so the dialog must stay open with the message.
            // The same dialog is then corrected to "carol" and saved, which also shows that a
            // refused OK leaves it usable with the passwords still in place.
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName")), QStringLiteral("bob"));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtNewPwd")), QStringLiteral("Carol-Pw1"));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtConfirm")), QStringLiteral("Carol-Pw1"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
            QCOMPARE(formChild<QLabel>(w, QStringLiteral("m_pLabTips"))->text(),
                     textById(Text::ThisUserNameIsAlreadyIn));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName")), QStringLiteral("carol"));
            // Live view off on the door channel: untick it on the tree.
            QTreeWidget *tree = w->rightsTree();
            QTreeWidgetItem *door = tree->topLevelItem(0)->child(1);
            // The index is row 1 under top row 0, the Door channel. Clicking the indicator takes
            // the path of a real user, where setCheckState() would skip the mouse handling.
            widgettest::clickCheckIndicator(tree, tree->model()->index(1, 0, tree->model()->index(0, 0)));
            QCOMPARE(door->checkState(0), Qt::Unchecked);
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
        });
        click(page.addButton());
        AccountCheckBoxTableView *view = page.tableView();
        QVERIFY(viewRowOf(view, QStringLiteral("carol")) >= 0);
        userstest::saveShot(&page, QStringLiteral("user-management.png"));

        KXUserTable table;
        // userByName() hands over an object that the caller must delete, hence the unique_ptr here
        // and in the other tests.
        std::unique_ptr<KXUser> carol(table.userByName(QStringLiteral("carol")));
        QVERIFY(usersecret::verifySecret(QStringLiteral("Carol-Pw1"), carol->Password));
        KXChannelRightTable rights;
        const ChannelRightMap rows = rights.readUserRights(carol.get());
        // Unticking live view does not drop the channel's row: channel 12 is still stored, with
        // LiveView off and Playback on.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(11).flag(KXChannelRight::LiveView), true);
        QCOMPARE(rows.value(12).flag(KXChannelRight::LiveView), false);
        QCOMPARE(rows.value(12).flag(KXChannelRight::Playback), true);

        // Carol logs in and only sees the lobby live.
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("carol"), QStringLiteral("Carol-Pw1"),
                                                        false, false, true),
                 kxAccountTableModel::LoginResult::Ok);
        const QList<RightsChannel> live = KXCurUserRight::current()->liveViewChannels();
        QCOMPARE(live.size(), 1);
        QCOMPARE(live.at(0).id, qint64(11));
        // The page was opened in admin's session and is still showing, so its add button has to
        // follow the change of user without being rebuilt.
        QVERIFY(!page.addButton()->isEnabled());
    }

    // The user row is written and his rights are not: the dialog stays open with the reason, and
    // its next OK writes his rights to that user instead of adding a second one.
    void addUserWhoseRightsFailedIsSavedByTheNextOk()
    {
        // Add mode: true with no user and row -1. The dialog is shown and not run modally, so the
        // test can change the database between two clicks on OK.
        Widget_Account_Add dialog(kxtest::appContext(), *kxAccountTableModel::instance(), true, nullptr, -1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtUserName")), QStringLiteral("carol"));
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtNewPwd")), QStringLiteral("Carol-Pw1"));
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtConfirm")), QStringLiteral("Carol-Pw1"));
        QTreeWidget *tree = dialog.rightsTree();
        widgettest::clickCheckIndicator(tree, tree->model()->index(1, 0, tree->model()->index(0, 0)));
        QCOMPARE(tree->topLevelItem(0)->child(1)->checkState(0), Qt::Unchecked);
        // Relies on sendSql() calling back before it returns: the callback writes to a local
        // captured by reference, which is read right after the call.
        const auto exec = [this](const char *sql) {
            bool ok = false;
            m_db->wrap->sendSql(SqlStatement(QString::fromLatin1(sql)),
                                [&ok](QSqlQuery *, bool done) { ok = done; });
            return ok;
        };
        // The trigger aborts inserts into the rights table alone, so the user row goes in and the
        // step after it fails. That is the half-saved state this test is about.
        QVERIFY(
            exec("CREATE TRIGGER refuse BEFORE INSERT ON TChannelRight BEGIN SELECT RAISE(ABORT, 'full'); "
                 "END"));
        QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnOk")));
        // No doneRequest means that the dialog has not finished; the user can press OK again.
        QCOMPARE(done.count(), 0);
        QCOMPARE(formChild<QLabel>(&dialog, QStringLiteral("m_pLabTips"))->text(),
                 textById(Text::TheChangeCouldNotBeSaved));
        QVERIFY(exec("DROP TRIGGER refuse"));
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnOk")));
        QCOMPARE(done.count(), 1);
        KXUserTable table;
        int carols = 0;
        // The list passes ownership of its users, so each one is deleted here. Bob is in it too,
        // so carols are counted by name instead of checking the length.
        for (KXUser *u : table.ordinaryUsers()) {
            carols += u->Name == QStringLiteral("carol");
            delete u;
        }
        QCOMPARE(carols, 1);
        std::unique_ptr<KXUser> carol(table.userByName(QStringLiteral("carol")));
        // The second OK must also keep the ticks made before the failure: live view on the door
        // channel stays off, the other checked rights are on.
        const ChannelRightMap rows = KXChannelRightTable().readUserRights(carol.get());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(11).flag(KXChannelRight::LiveView), true);
        QCOMPARE(rows.value(12).flag(KXChannelRight::LiveView), false);
        QCOMPARE(rows.value(12).flag(KXChannelRight::Playback), true);
    }

    // Rights that could not be read when Modify User opened show nothing and its OK keeps them.
    void unreadRightsAreNotWrittenOver()
    {
        KXUserTable table;
        std::unique_ptr<KXUser> bob(table.userByName(QStringLiteral("bob")));
        ChannelRightMap full;
        // Stores a row with every right on for both channels. The loop at the end expects the same
        // flags, so a single right cleared by the dialog's OK would show.
        for (qint64 channel : {11, 12})
            full[channel].reset(bob->ID, channel);
        QVERIFY(KXChannelRightTable().insertRights(full));
        const auto exec = [this](const char *sql) {
            bool ok = false;
            m_db->wrap->sendSql(SqlStatement(QString::fromLatin1(sql)),
                                [&ok](QSqlQuery *, bool done) { ok = done; });
            return ok;
        };
        // With the table renamed, the dialog's reading of the rights fails while it opens.
        QVERIFY(exec("ALTER TABLE TChannelRight RENAME TO TChannelRightAway"));
        Widget_Account_Add dialog(kxtest::appContext(), *kxAccountTableModel::instance(), false, bob.get(),
                                  1);
        dialog.show();
        // The table has to be back before OK is pressed. Otherwise a save that wrongly wrote empty
        // rights would fail on the missing table, and the test could not see that they were
        // overwritten.
        QVERIFY(exec("ALTER TABLE TChannelRightAway RENAME TO TChannelRight"));
        QVERIFY(!dialog.rightsTree()->isEnabled());
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtNewPwd")),
                 QStringLiteral("Bob-New-Pw9"));
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtConfirm")),
                 QStringLiteral("Bob-New-Pw9"));
        QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
        // The save itself must succeed: the new password is stored while the unread rights are
        // left alone.
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnOk")));
        QCOMPARE(done.count(), 1);
        const ChannelRightMap rows = KXChannelRightTable().readUserRights(bob.get());
        QCOMPARE(rows.size(), 2);
        for (const KXChannelRight &r : rows) {
            for (int i = 0; i < KXChannelRight::Count; ++i)
                QVERIFY(r.flag(i));
        }
        std::unique_ptr<KXUser> stored(table.userByName(QStringLiteral("bob")));
        QVERIFY(usersecret::verifySecret(QStringLiteral("Bob-New-Pw9"), stored->Password));
    }

    void editNeverShowsAStoredPasswordAndKeepsIt()
    {
        Widget_Account_Table page(kxtest::appContext(), *kxAccountTableModel::instance());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        AccountCheckBoxTableView *view = page.tableView();
        const int row = viewRowOf(view, QStringLiteral("bob"));
        QVERIFY(row > 0);
        userstest::whenModal<Widget_Account_Add>([](Widget_Account_Add *w) {
            // Both password fields open empty and this handler never fills them. Saving in that
            // state must leave the stored password as it was, which is checked at the end against
            // bob's first password.
            QVERIFY(formChild<QLineEdit>(w, QStringLiteral("m_pEdtNewPwd"))->text().isEmpty());
            QVERIFY(formChild<QLineEdit>(w, QStringLiteral("m_pEdtConfirm"))->text().isEmpty());
            // The current password is not asked for here because admin is editing somebody else; a
            // user who changes his own has to fill it in.
            QVERIFY(formChild<QLineEdit>(w, QStringLiteral("m_pEdtCurPwd"))->isHidden());
            // A rename to a taken name is refused.
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName")), QStringLiteral("admin"));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
            QCOMPARE(formChild<QLabel>(w, QStringLiteral("m_pLabTips"))->text(),
                     textById(Text::ThisUserNameIsAlreadyIn));
            typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName")), QStringLiteral("robert"));
            // The box opens ticked, so one click turns the right off. It is changed together with
            // the name to show that both are saved without a password being typed.
            click(formChild<QCheckBox>(w, QStringLiteral("m_pChkLogOP")));
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
        });
        clickRowButton(view, row, 0);
        KXUserTable table;
        // Looked up by the new name, so a null result means that the rename was not stored.
        std::unique_ptr<KXUser> robert(table.userByName(QStringLiteral("robert")));
        QVERIFY(robert);
        QVERIFY(!robert->LogOP);
        QVERIFY(usersecret::verifySecret(QStringLiteral("Bob-Pw123"), robert->Password));
    }

    void deleteButtonsAndCheckedDeletion()
    {
        Widget_Account_Table page(kxtest::appContext(), *kxAccountTableModel::instance());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        AccountCheckBoxTableView *view = page.tableView();
        // The super user's delete button does nothing.
        clickRowButton(view, viewRowOf(view, QStringLiteral("admin")), 1);
        QCOMPARE(view->model()->rowCount(), 2);
        // Nothing checked: the notice, nothing deleted.
        click(page.deleteButton());
        QCOMPARE(Model_MsgHelper::instance()->popup()->contentText(),
                 textById(Text::SelectTheUsersToDeleteFirst));
        // The row's delete asks first: cancelled, the user stays; confirmed, he goes.
        userstest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) { click(box->cancelButton()); });
        clickRowButton(view, viewRowOf(view, QStringLiteral("bob")), 1);
        QCOMPARE(view->model()->rowCount(), 2);
        // A handler is registered for each confirm box that is expected: the first one cancelled,
        // this one accepts.
        userstest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
            QCOMPARE(box->messageLabel()->text(), textById(Text::DeleteThisUser));
            click(box->yesButton());
        });
        clickRowButton(view, viewRowOf(view, QStringLiteral("bob")), 1);
        QCOMPARE(view->model()->rowCount(), 1);
        KXUserTable table;
        // The table page still shows admin, but ordinaryUsers() does not include the super user,
        // so an empty list means that bob was the one deleted.
        QVERIFY(table.ordinaryUsers().isEmpty());
    }

    // Sorted by a click on the name column, a row's buttons still act on the user shown in it.
    void sortedRowsButtonsActOnTheShownUser()
    {
        m_db->addUser(QStringLiteral("alice"), QStringLiteral("Alice-Pw1"));
        // Alice was written to the database after the login, so the shared model has to reload
        // before the page can show her.
        kxAccountTableModel::instance()->loadUsers();
        Widget_Account_Table page(kxtest::appContext(), *kxAccountTableModel::instance());
        page.resize(697, 444);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        AccountCheckBoxTableView *view = page.tableView();
        QHeaderView *header = view->horizontalHeader();
        // The middle of the name column's header in viewport coordinates. A real click there makes
        // the view sort as it does for a user.
        const QPoint nameColumn(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                                header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, nameColumn);
        // The users were added as admin, bob, alice, while by name alice falls between the other
        // two. That makes her view row differ from her model row, without which the test would
        // prove nothing.
        const int aliceRow = viewRowOf(view, QStringLiteral("alice"));
        QVERIFY(aliceRow > 0);
        // The model holds another user at that row: the view is sorted.
        QVERIFY(kxAccountTableModel::instance()->userAt(aliceRow)->Name != QStringLiteral("alice"));
        // Filled by the handler while the edit dialog is open. If the click used the view row as a
        // model row, another user's name would arrive here.
        QString edited;
        userstest::whenModal<Widget_Account_Add>([&edited](Widget_Account_Add *w) {
            edited = formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName"))->text();
            click(formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
        });
        clickRowButton(view, aliceRow, 0);
        QCOMPARE(edited, QStringLiteral("alice"));
        QCOMPARE(Model_MsgHelper::instance()->popup()->contentText(), textById(Text::UserModified));
        userstest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) { click(box->yesButton()); });
        // The row is looked up again, since saving the edit may have moved it.
        clickRowButton(view, viewRowOf(view, QStringLiteral("alice")), 1);
        QCOMPARE(viewRowOf(view, QStringLiteral("alice")), -1);
        // Bob must survive: a delete that mixed up view and model rows could remove him in place
        // of alice. The database is checked for the same result below.
        QVERIFY(viewRowOf(view, QStringLiteral("bob")) > 0);
        KXUserTable table;
        // The temporary unique_ptr frees the object when a user is found, and a null result means
        // that there is none with that name.
        QVERIFY(!std::unique_ptr<KXUser>(table.userByName(QStringLiteral("alice"))));
        QVERIFY(std::unique_ptr<KXUser>(table.userByName(QStringLiteral("bob"))));
    }

    void copyGivesTheShownRightsToTheChosenUsers()
    {
        m_db->addUser(QStringLiteral("dave"), QStringLiteral("Dave-Pw12"));
        kxAccountTableModel::instance()->loadUsers();
        KXUserTable table;
        std::unique_ptr<KXUser> bob(table.userByName(QStringLiteral("bob")));
        // Bob holds every right on both channels, as a user added with the defaults does.
        ChannelRightMap full;
        for (qint64 channel : {11, 12})
            full[channel].reset(bob->ID, channel);
        QVERIFY(KXChannelRightTable().insertRights(full));
        Widget_Account_Add dialog(kxtest::appContext(), *kxAccountTableModel::instance(), false, bob.get(),
                                  1);
        dialog.show();
        // This box and the tick on the Lobby channel are changed in the dialog without being
        // saved, so they differ from bob's stored rights. Dave must receive what the dialog shows,
        // not what the database holds for bob.
        formChild<QCheckBox>(&dialog, QStringLiteral("m_pChkFaceOP"))->setChecked(false);
        dialog.rightsTree()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Unchecked);
        // Starts at -1 so that a copy dialog that never opened differs from one that opened with
        // an empty list, which would give 0.
        int offered = -1;
        userstest::whenModal<Widget_Account_Copy>([&offered](Widget_Account_Copy *copy) {
            QTableWidget *t = copy->table();
            offered = t->rowCount();
            // With no rows item(0, 0) would be null; the guard lets the count fail in the
            // comparison instead of crashing here.
            if (offered > 0)
                t->item(0, 0)->setCheckState(Qt::Checked);
            click(formChild<QPushButton>(copy, QStringLiteral("m_pBtnSave")));
        });
        // Calls the slot by name and returns once the copy dialog has been closed by the handler
        // above.
        QMetaObject::invokeMethod(&dialog, "OnBtnCopy");
        // The edited user is not offered.
        QCOMPARE(offered, 1);
        std::unique_ptr<KXUser> dave(table.userByName(QStringLiteral("dave")));
        QVERIFY(!dave->FaceOP);
        KXChannelRightTable rights;
        const ChannelRightMap rows = rights.readUserRights(dave.get());
        QCOMPARE(rows.size(), 2);
        // Channel 11 carries the tick removed in the dialog, channel 12 the right left on; both
        // rows reached dave although this test inserted rights for bob alone.
        QCOMPARE(rows.value(11).flag(KXChannelRight::LiveView), false);
        QCOMPARE(rows.value(12).flag(KXChannelRight::LiveView), true);
    }

    // An ordinary user's dialogs: his own rights boxes are shown but what they hold is not saved,
    // another user's password and a new user are refused where the dialog saves, not only by the
    // buttons it hides.
    void ordinaryUserChangesOnlyHisOwnPassword()
    {
        kxAccountTableModel *model = kxAccountTableModel::instance();
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, true),
                 kxAccountTableModel::LoginResult::Ok);
        KXUserTable table;
        std::unique_ptr<KXUser> bob(table.userByName(QStringLiteral("bob")));
        // The right has to be on at the start, or finding it on after the save would prove
        // nothing.
        QVERIFY(bob->DeviceOP);
        {
            Widget_Account_Add self(kxtest::appContext(), *kxAccountTableModel::instance(), false, bob.get(),
                                    0);
            self.show();
            auto *device = formChild<QCheckBox>(&self, QStringLiteral("m_pChkDevice"));
            QVERIFY(!device->isEnabled());
            // A disabled box whose state changed anyway (by code, an accessibility tool...).
            device->setChecked(false);
            // Bob changes his own password, so the dialog wants the current one as well as the new
            // one twice.
            typeInto(formChild<QLineEdit>(&self, QStringLiteral("m_pEdtCurPwd")),
                     QStringLiteral("Bob-Pw123"));
            typeInto(formChild<QLineEdit>(&self, QStringLiteral("m_pEdtNewPwd")),
                     QStringLiteral("Bob-New-Pw9"));
            typeInto(formChild<QLineEdit>(&self, QStringLiteral("m_pEdtConfirm")),
                     QStringLiteral("Bob-New-Pw9"));
            click(formChild<QPushButton>(&self, QStringLiteral("m_pBtnOk")));
        }
        std::unique_ptr<KXUser> stored(table.userByName(QStringLiteral("bob")));
        QVERIFY(usersecret::verifySecret(QStringLiteral("Bob-New-Pw9"), stored->Password));
        // The new password was saved, but the box unticked by code was not: bob's right in the
        // database is unchanged.
        QVERIFY(stored->DeviceOP);

        std::unique_ptr<KXUser> admin(table.userByName(QStringLiteral("admin")));
        {
            // Built directly for admin while bob is logged in, which bypasses what the page would
            // let him open. The refusal therefore has to come from the save.
            Widget_Account_Add other(kxtest::appContext(), *kxAccountTableModel::instance(), false,
                                     admin.get(), 0);
            other.show();
            typeInto(formChild<QLineEdit>(&other, QStringLiteral("m_pEdtNewPwd")),
                     QStringLiteral("Taken-Pw99"));
            typeInto(formChild<QLineEdit>(&other, QStringLiteral("m_pEdtConfirm")),
                     QStringLiteral("Taken-Pw99"));
            click(formChild<QPushButton>(&other, QStringLiteral("m_pBtnOk")));
            QCOMPARE(formChild<QLabel>(&other, QStringLiteral("m_pLabTips"))->text(),
                     textById(Text::TheChangeCouldNotBeSaved));
        }
        // Read again from the database; the object loaded before the attempt would hold the old
        // password in either case.
        std::unique_ptr<KXUser> adminAfter(table.userByName(QStringLiteral("admin")));
        QVERIFY(usersecret::verifySecret(QStringLiteral("Admin-Pw1"), adminAfter->Password));

        {
            // The same check for adding: the dialog is opened in add mode past the disabled
            // button, and its OK must not create the user.
            Widget_Account_Add added(kxtest::appContext(), *kxAccountTableModel::instance(), true, nullptr,
                                     -1);
            added.show();
            typeInto(formChild<QLineEdit>(&added, QStringLiteral("m_pEdtUserName")),
                     QStringLiteral("mallory"));
            typeInto(formChild<QLineEdit>(&added, QStringLiteral("m_pEdtNewPwd")),
                     QStringLiteral("Mallory-Pw1"));
            typeInto(formChild<QLineEdit>(&added, QStringLiteral("m_pEdtConfirm")),
                     QStringLiteral("Mallory-Pw1"));
            click(formChild<QPushButton>(&added, QStringLiteral("m_pBtnOk")));
        }
        QVERIFY(!std::unique_ptr<KXUser>(table.userByName(QStringLiteral("mallory"))));

        // The page's add entry opens nothing for him either, though it is reached past its button.
        Widget_Account_Table page(kxtest::appContext(), *kxAccountTableModel::instance());
        page.show();
        QVERIFY(!page.addButton()->isEnabled());
        bool opened = false;
        // If a dialog did open, the call below would block in its modal loop. The timer then
        // records that and rejects the dialog after two seconds, so the test fails instead of
        // hanging. If nothing opens, the call returns at once, and with the page as context the
        // timer's callback is dropped when the page is destroyed.
        QTimer::singleShot(2000, &page, [&opened] {
            if (auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        QMetaObject::invokeMethod(&page, "OnAddBtnClicked");
        QVERIFY(!opened);
    }
};

KX_TEST(TstUserManagement)
#include "tst_user_management.moc"
