#include "model_service_locator.h"

#include "app/model_app_config.h"

#include <QMutex>
#include <QMutexLocker>

#if __has_include("database/data_base_wrap.h")
#include "database/data_base_wrap.h"
#define KX_HAVE_SQL_WORKER 1
#endif

namespace {

struct LocatorRegistry {
    QPointer<QObject> mainWindow;
    KXUser *currentUser = nullptr;
    QMutex downloadMutex;  // the download folder is read by the file-management worker too
    QString downloadPath;
};

LocatorRegistry &registry()
{
    static LocatorRegistry r;
    return r;
}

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

void Model_ServiceLocator::upgradeDatabaseSchema()
{
#ifdef KX_HAVE_SQL_WORKER
    DataBaseWrap *worker = DataBaseWrap::instance();
    if (!worker)
        return;
    // The worker lives as long as the services: its thread ends when the locator is destroyed.
    if (!worker->parent())
        worker->setParent(this);
    // The column upgrades of the tables join this callback as their tables arrive.
    worker->sendCallback([](QSqlQuery *, bool) {});
#endif
}

void Model_ServiceLocator::createSingletons(QObject *) {}

void Model_ServiceLocator::createSharedModels(QObject *) {}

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
    return registry().currentUser;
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
