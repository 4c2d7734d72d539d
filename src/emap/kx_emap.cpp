/*
 * Copies map and map-object records field by field, because QObject itself cannot be copied. The
 * copy constructors start without a parent and hand over to the assignment operators, so each
 * field list exists once.
 */
#include "emap/kx_emap.h"

KXEmap::KXEmap(QObject *parent) : QObject(parent) {}

KXEmap::KXEmap(const QString &name, const QString &path, QObject *parent)
    : QObject(parent), Name(name), Path(path)
{
}

KXEmap::KXEmap(const KXEmap &other) : QObject(nullptr)
{
    *this = other;
}

// A field added to the class must be added here too, or copies silently keep its default value.
// The target's parent is not changed.
KXEmap &KXEmap::operator=(const KXEmap &other)
{
    ID = other.ID;
    Name = other.Name;
    Path = other.Path;
    ZoomRate = other.ZoomRate;
    CoordinateX = other.CoordinateX;
    CoordinateY = other.CoordinateY;
    Width = other.Width;
    Height = other.Height;
    return *this;
}

KXEmapObject::KXEmapObject(QObject *parent) : QObject(parent) {}

KXEmapObject::KXEmapObject(const KXEmapObject &other) : QObject(nullptr)
{
    *this = other;
}

KXEmapObject &KXEmapObject::operator=(const KXEmapObject &other)
{
    ID = other.ID;
    CoordinateX = other.CoordinateX;
    CoordinateY = other.CoordinateY;
    Type = other.Type;
    EmapID = other.EmapID;
    ChannelID = other.ChannelID;
    LinkMapID = other.LinkMapID;
    Name = other.Name;
    ColorName = other.ColorName;
    picType = other.picType;
    Reserve4 = other.Reserve4;
    return *this;
}
