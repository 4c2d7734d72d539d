#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>
#include <type_traits>
#include <typeinfo>

class Model_AppConfig;
class KXUser;
class QSqlQuery;

// Owns the process-wide objects of the client's lowest layers (the configuration, the SQL worker) and
// hands them out through static getters. main() creates it on the GUI thread after the language is
// loaded and destroys it after the event loop.
//
// Objects of the areas above (models, pages' helpers, the main window's registries) are not known to
// this layer: the start-up creates them and registers each under its type, and any area finds it by
// type (registerService / service). A registered object is held as a QPointer, so a destroyed object
// is never handed out; usually its parent is the locator, so it ends with the services.
class Model_ServiceLocator : public QObject {
    Q_OBJECT
public:
    explicit Model_ServiceLocator(QObject *parent = nullptr);
    ~Model_ServiceLocator() override;

    // The locator main() published, or null before and after.
    static Model_ServiceLocator *instance();

    // Runs the schema upgrades as the SQL worker's first, blocking job (this also starts the worker,
    // DataBaseWrap::instance(), which from then on is a child of the locator). The worker opens the
    // user database beside the settings file unless the start-up named another one before. The
    // areas above this layer hand in their own tables' upgrades (the e-map objects' picture type, the
    // remembered device logins' P2P identifier); they run in the same job, after the device and
    // group tables'.
    using SchemaUpgrade = std::function<void(QSqlQuery *)>;
    void upgradeDatabaseSchema(const QVector<SchemaUpgrade> &areaUpgrades = {});

    static Model_AppConfig *appConfig();

    // Registers the object of type T under an optional name (for a type with several, such as the
    // first and second device-login items); replaces what was there, and null removes it. Any thread.
    template <class T>
    static void registerService(T *service, const QString &name = QString())
    {
        static_assert(std::is_base_of<QObject, T>::value, "services are QObjects");
        storeService(typeid(T).name(), name, service);
    }
    // The object registered for T (and name), or null when none is or it has been destroyed. The
    // pointer is for the calling thread's immediate use; keep it, if at all, as a QPointer.
    template <class T>
    static T *service(const QString &name = QString())
    {
        static_assert(std::is_base_of<QObject, T>::value, "services are QObjects");
        return static_cast<T *>(findService(typeid(T).name(), name));
    }

    // The first non-null window set stays.
    static void setMainWindow(QObject *window);
    static QObject *mainWindow();

    // Not owned: the account model owns its users. Null once the user object is destroyed.
    static void setCurrentUser(KXUser *user);
    static KXUser *currentUser();

    static void setActiveDownloadPath(const QString &folder);
    static QString activeDownloadPath();

private:
    static QPointer<Model_ServiceLocator> &published();
    static void storeService(const char *type, const QString &name, QObject *service);
    static QObject *findService(const char *type, const QString &name);
};
