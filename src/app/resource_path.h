#pragma once

#include <QIcon>
#include <QString>

// Resource kinds of resourcePath(); the numbers are stable, callers pass them as ints too.
enum ResourceKind {
    kResourcePng = 0,
    kResourceIcon = 1,
    kResourceQss = 2,
    kResourceGif = 3,
    kResourceBmp = 4,
    kResourceSvg = 5
};

// The skin folder of every resource path ("darkgreen").
const QString &skinName();
// Whether the skin's style sheet (dark item views and pages, light text) is the application's: set
// when it is applied. Colours chosen in code for a light ground give way to light ones then.
bool &darkSkinApplied();

// kind's folder + name (+ kind's suffix when appendSuffix); an unknown kind gives "".
QString resourcePath(const QString &name, int kind, bool appendSuffix = true);
// Always the png folder with ".png": the extension argument is accepted and ignored.
QString pngResourcePath(const QString &name, bool appendSuffix = true, const QString &extension = QString());
QString bmpResourcePath(const QString &name, bool appendSuffix = true);
QString gifResourcePath(const QString &name, bool appendSuffix = true);
QString svgResourcePath(const QString &name, bool appendSuffix = true);
// A file of that name in the "skin" folder beside the executable wins over the built-in picture.
QString skinImagePath(const QString &nameWithSuffix);
QIcon skinIcon(const QString &nameWithSuffix);
