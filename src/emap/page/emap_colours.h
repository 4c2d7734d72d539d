#pragma once

#include "app/text_ids.h"

#include <QString>

// The seven label colours of map objects: their shown text, their icon in the colour icon set and the
// plain colour name that is stored (a name QColor reads whatever the language).
namespace emapcolours {

struct Colour {
    Text::Id textId;
    int icon;
    const char *name;
};

// In the order of the add-hot-region dialog's colour box.
const Colour *hotRegionRows(int *count);
// In the order of the object properties dialog's colour boxes (row = icon index).
const Colour *propertyRows(int *count);
// The stored name of a shown text ("Green" -> "green"); the text itself when no row shows it.
QString nameOfText(const QString &shown);

}  // namespace emapcolours
