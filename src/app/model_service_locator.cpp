#include "model_service_locator.h"

#include "app/model_app_config.h"
#include "base/session_end.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "database/kx_equipment_table.h"
#include "database/kx_group_table.h"
#include "database/kx_user.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct LocatorRegistry {
    QPointer<QObject> mainWindow;
    QPointer<KXUser> currentUser;
    QMutex downloadMutex;  // the download folder is read by the file-management worker too
    QString downloadPath;
    QMutex servicesMutex;  // services may be looked up from worker threads
    QHash<QString, QPointer<QObject>> services;
};

QString serviceKey(const char *type, const QString &name)
{
    return QString::fromLatin1(type) + QLatin1Char('/') + name;
}

LocatorRegistry &registry()
{
    static LocatorRegistry r;
    return r;
}

// The services, the main window and the user of a session are not found after its end, also the
// ones that outlive it (owned by the application): the next session registers its own.
[[maybe_unused]] const bool kLocatorEndRegistered = kxsession::addEndStep(
    "app.locator",
    [] {
        LocatorRegistry &r = registry();
        {
            QMutexLocker lock(&r.servicesMutex);
            r.services.clear();
        }
        {
            QMutexLocker lock(&r.downloadMutex);
            r.downloadPath.clear();
        }
        r.mainWindow = nullptr;
        r.currentUser = nullptr;
    },
    kxsession::EndOrder::Registries);

}  // namespace

QPointer<Model_ServiceLocator> &Model_ServiceLocator::published()
{
    static QPointer<Model_ServiceLocator> locator;
    return locator;
}

Model_ServiceLocator::Model_ServiceLocator(QObject *parent) : QObject(parent)
{
    if (!published())
        published() = this;
}

Model_ServiceLocator::~Model_ServiceLocator() = default;

Model_ServiceLocator *Model_ServiceLocator::instance()
{
    return published().data();
}

void Model_ServiceLocator::upgradeDatabaseSchema(const QVector<SchemaUpgrade> &areaUpgrades)
{
    if (kxDataBase::defaultDatabasePath().isEmpty()) {
        const QString settingsFile = Model_AppConfig::settingsFileName();
        if (!settingsFile.isEmpty())
            kxDataBase::setDefaultDatabasePath(kxDataBase::databasePathFor(settingsFile));
    }
    DataBaseWrap *worker = DataBaseWrap::instance();
    if (!worker)
        return;
    // The worker lives as long as the services: its thread ends when the locator is destroyed.
    if (!worker->parent())
        worker->setParent(this);
    // A database of an older version is brought up to this one's tables before anything reads them:
    // the device table's added column, and the group table without the path triggers that made a
    // deep chain of groups quadratic to store.
    worker->sendCallback([areaUpgrades](QSqlQuery *query, bool) {
        KXEquipmentTable::upgradeSchema(query);
        kxgroupTable::upgradeSchema(query);
        for (const SchemaUpgrade &upgrade : areaUpgrades) {
            if (upgrade)
                upgrade(query);
        }
    });
}

void Model_ServiceLocator::storeService(const char *type, const QString &name, QObject *service)
{
    LocatorRegistry &r = registry();
    QMutexLocker lock(&r.servicesMutex);
    if (service)
        r.services.insert(serviceKey(type, name), service);
    else
        r.services.remove(serviceKey(type, name));
}

QObject *Model_ServiceLocator::findService(const char *type, const QString &name)
{
    LocatorRegistry &r = registry();
    QMutexLocker lock(&r.servicesMutex);
    return r.services.value(serviceKey(type, name)).data();
}

Model_AppConfig *Model_ServiceLocator::appConfig()
{
    return &Model_AppConfig::instance();
}

void Model_ServiceLocator::setMainWindow(QObject *window)
{
    if (!registry().mainWindow && window)
        registry().mainWindow = window;
}

QObject *Model_ServiceLocator::mainWindow()
{
    return registry().mainWindow.data();
}

void Model_ServiceLocator::setCurrentUser(KXUser *user)
{
    registry().currentUser = user;
}

KXUser *Model_ServiceLocator::currentUser()
{
    return registry().currentUser.data();
}

void Model_ServiceLocator::setActiveDownloadPath(const QString &folder)
{
    QMutexLocker lock(&registry().downloadMutex);
    registry().downloadPath = folder;
}

QString Model_ServiceLocator::activeDownloadPath()
{
    QMutexLocker lock(&registry().downloadMutex);
    return registry().downloadPath;
}
