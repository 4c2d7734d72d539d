#pragma once

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "emap/kx_emaps_model.h"

#include <QWidget>

// Small helpers the e-map page's parts share.
namespace emappage {

inline KXEMapsModel *mapsModel()
{
    return Model_ServiceLocator::service<KXEMapsModel>();
}

// Takes a widget out of its parent and deletes it once the present event has been handled.
inline void deleteWidgetLater(QWidget *widget)
{
    if (!widget)
        return;
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace emappage
