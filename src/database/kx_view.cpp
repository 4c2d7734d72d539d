/*
 * Defines the constructors of the view and cruise plan objects.
 */
#include "database/kx_view.h"

KXView::KXView(QObject *parent) : QObject(parent) {}

// QObject cannot be copied, so the base starts afresh without a parent.
KXView::KXView(const KXView &other)
    : QObject(nullptr),
      screenIndex(other.screenIndex),
      id(other.id),
      name(other.name),
      channels(other.channels),
      time(other.time),
      cruisePlanId(other.cruisePlanId)
{
}

KXCruisePlan::KXCruisePlan(QObject *parent) : QObject(parent) {}
