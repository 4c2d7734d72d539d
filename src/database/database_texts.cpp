#include "database/database_texts.h"

#include <atomic>

namespace {

std::atomic<DatabaseTextLookup> &lookupSlot()
{
    static std::atomic<DatabaseTextLookup> slot{nullptr};
    return slot;
}

}  // namespace

void setDatabaseTextLookup(DatabaseTextLookup lookup)
{
    lookupSlot().store(lookup);
}

QString databaseText(int id)
{
    const DatabaseTextLookup lookup = lookupSlot().load();
    return lookup ? lookup(id) : QString();
}
