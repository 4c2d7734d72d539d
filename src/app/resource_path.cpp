/*
 * Turns a short picture name into the path Qt loads it from. The helpers for one format only fix
 * the kind and pass on to resourcePath(), which joins the kind's folder, the skin's name and the
 * file name. skinImagePath() looks on the disk first and falls back to the same builder. Whether a
 * built-in resource exists is not checked here.
 */
#include "resource_path.h"

#include <QCoreApplication>
#include <QFileInfo>

const QString &skinName()
{
    static const QString name = QStringLiteral("darkgreen");
    return name;
}

// Hands out the flag itself by reference: a caller sets it by assignment and reads it through the
// same function. It is false until then.
bool &darkSkinApplied()
{
    static bool applied = false;
    return applied;
}

QString resourcePath(const QString &name, int kind, bool appendSuffix)
{
    QString folder;
    QString suffix;
    switch (kind) {
        case kResourcePng:
            folder = QStringLiteral(":/png/res/%1/png/");
            suffix = QStringLiteral(".png");
            break;
        case kResourceIcon:
            folder = QStringLiteral(":/icon/res/%1/icon/");
            suffix = QStringLiteral(".icon");
            break;
        case kResourceQss:
            folder = QStringLiteral(":/qss/res/%1/");
            suffix = QStringLiteral(".qss");
            break;
        case kResourceGif:
            folder = QStringLiteral(":/png/res/%1/png/");
            suffix = QStringLiteral(".gif");
            break;
        case kResourceBmp:
            folder = QStringLiteral(":/png/res/%1/png/");
            suffix = QStringLiteral(".bmp");
            break;
        case kResourceSvg:
            folder = QStringLiteral(":/png/res/%1/png/");
            suffix = QStringLiteral(".svg");
            break;
        default:
            return QString();
    }
    // The skin goes in before the name is joined, so a "%1" inside a name stays untouched.
    // "model/ch_online" as a png gives ":/png/res/darkgreen/png/model/ch_online.png".
    QString path = folder.arg(skinName()) + name;
    if (appendSuffix)
        path += suffix;
    return path;
}

QString pngResourcePath(const QString &name, bool appendSuffix, const QString &)
{
    return resourcePath(name, kResourcePng, appendSuffix);
}

QString bmpResourcePath(const QString &name, bool appendSuffix)
{
    return resourcePath(name, kResourceBmp, appendSuffix);
}

QString gifResourcePath(const QString &name, bool appendSuffix)
{
    return resourcePath(name, kResourceGif, appendSuffix);
}

QString svgResourcePath(const QString &name, bool appendSuffix)
{
    return resourcePath(name, kResourceSvg, appendSuffix);
}

QString skinImagePath(const QString &nameWithSuffix)
{
    const QString local = QCoreApplication::applicationDirPath() + QStringLiteral("/skin/") + nameWithSuffix;
    if (QFileInfo::exists(local))
        return local;
    // The name brings its own suffix, so none is added.
    return resourcePath(nameWithSuffix, kResourcePng, false);
}

QIcon skinIcon(const QString &nameWithSuffix)
{
    return QIcon(skinImagePath(nameWithSuffix));
}
