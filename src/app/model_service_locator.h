#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Model_AppConfig;
class KXUser;

// Owns the process-wide objects of the client and hands them out through static getters. main()
// creates it on the GUI thread after the language is loaded and destroys it after the event loop.
// Objects of later areas join the registry here: a pointer, a creating step that creates only while
// the pointer is null, and a getter that answers null when the session mode did not create it.
class Model_ServiceLocator : public QObject {
    Q_OBJECT
public:
    explicit Model_ServiceLocator(QObject *parent = nullptr);
    ~Model_ServiceLocator() override;

    // The locator main() published, or null before and after.
    static Model_ServiceLocator *instance();

    // Runs the schema upgrades as the SQL worker's first, blocking job (this also starts the worker,
    // DataBaseWrap::instance(), which from then on is a child of the locator).
    void upgradeDatabaseSchema();
    // Objects that exist before the login; a second call creates nothing new.
    void createSingletons(QObject *parent);
    // Objects that exist after the login, by session mode; a second call creates nothing new.
    void createSharedModels(QObject *parent);

    static Model_AppConfig *appConfig();

    // The first non-null window set stays.
    static void setMainWindow(QObject *window);
    static QObject *mainWindow();

    // Not owned: the account model owns its users.
    static void setCurrentUser(KXUser *user);
    static KXUser *currentUser();

    static void setActiveDownloadPath(const QString &folder);
    static QString activeDownloadPath();

private:
    static QPointer<Model_ServiceLocator> &published();
};
