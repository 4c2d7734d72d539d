// Shared fixtures of the user-area tests: a fresh database from the shipped schema on its own SQL
// worker, English texts, a clean login state, and helpers to drive the pages as a person does.
#pragma once

#include "kx_test.h"
#include "window_pixels.h"
#include "modal_answer.h"
#include "sql_test_fixture.h"
#include "widget_test_support.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "database/data_base_wrap.h"
#include "database/kx_user.h"
#include "database/kx_user_table.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cms_login_tables.h"
#include "users/kx_cur_user_right.h"
#include "users/login_throttle.h"
#include "users/user_secret.h"
#include "users/users_services.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace userstest {

class Database {
public:
    Database()
    {
        if (appBaseName().isEmpty()) {
            appBaseName() = QStringLiteral("kxusers");
            settingsAppName() = QStringLiteral("kxusers/kxusers");
            companyName() = QStringLiteral("quorvane");
        }
        widgettest::loadEnglishTexts();
        // The notices live as long as the fixture, not until the application object is gone.
        msgHelper.reset(new Model_MsgHelper(nullptr));
        path = dir.filePath(QStringLiteral("client.db"));
        if (!QFile::copy(sqltest::shippedDatabase(), path))
            qFatal("no shipped database at %s", qPrintable(sqltest::shippedDatabase()));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        wrap.reset(new DataBaseWrap(path, 3600 * 1000));
        DataBaseWrap::setInstance(wrap.get());
        LoginThrottle::accounts().clear();
        LoginThrottle::unlock().clear();
        LoginThrottle::answers().clear();
        deviceLoginMode() = 0;
        KXCurUserRight::setCurrentUser(nullptr);
        delete usersservices::devForCMSLogins();
        kxAccountTableModel::instance()->loadUsers();
    }
    ~Database()
    {
        KXCurUserRight::setCurrentUser(nullptr);
        delete usersservices::devForCMSLogins();
        wrap->quitThread();
        wrap.reset();
        msgHelper.reset();
    }

    // Stores a user with a hashed password; its id.
    qint64 addUser(const QString &name, const QString &password, int type = 1)
    {
        auto *user = new KXUser;
        user->Name = name;
        user->Type = qint8(type);
        user->Password = usersecret::hashSecret(password);
        user->PwdLength = password.size();
        KXUserTable table;
        const bool ok = table.insertUser(user);
        const qint64 id = ok ? user->ID : -1;
        delete user;
        kxAccountTableModel::instance()->loadUsers();
        return id;
    }

    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<DataBaseWrap> wrap;
    std::unique_ptr<Model_MsgHelper> msgHelper;
};

// The widget of a form by the name the form gives it (object name, else the "formName" property).
template <typename T>
T *formChild(QObject *root, const QString &name)
{
    if (T *w = root->findChild<T *>(name))
        return w;
    for (T *w : root->findChildren<T *>()) {
        if (w->property("formName").toString() == name)
            return w;
    }
    return nullptr;
}

// Runs action once a modal dialog whose body is a T is showing (polled on the event loop, bounded).
// The poll belongs to the application: one that is still waiting when the program ends goes with it.
template <typename T>
void whenModal(std::function<void(T *)> action, int timeoutMs = 20000)
{
    kxtest::whenModal<T>(
        [action](T *body) {
            if (body)
                action(body);
        },
        timeoutMs);
}

inline void click(QWidget *w)
{
    QVERIFY(w);
    // A check box reacts on its box and caption only, not on the rest of a stretched row.
    if (qobject_cast<QCheckBox *>(w))
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline void saveShot(QWidget *w, const QString &name)
{
    QVERIFY(kxtest::shownPixels(w).save(kxtest::screenshotFolder() + QLatin1Char('/') + name, "PNG"));
}

}  // namespace userstest
