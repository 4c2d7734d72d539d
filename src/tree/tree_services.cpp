#include "tree/tree_services.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_tree_model.h"

namespace treeservices {

void createSharedModels(QObject *locator, bool loadNow)
{
    if (deviceLoginMode() != 0 || kxTreeModel::instance())
        return;
    auto *model = new kxTreeModel(locator);
    Model_ServiceLocator::registerService(model);
    Model_ServiceLocator::registerService(new DevMsgDistributor(locator));
    if (!loadNow)
        return;
    QObject::connect(model, &kxTreeModel::databaseLoaded, model, &kxTreeModel::rebuildTree);
    model->loadFromDatabase();
}

}  // namespace treeservices
