#include "tree/tree_icons.h"

#include "app/resource_path.h"
#include "app/state_icons.h"

#include <QHash>

namespace treeicons {

namespace {

QIcon cachedIcon(const QString &name)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.insert(name, QIcon(pngResourcePath(name)));
    return it.value();
}

}  // namespace

QString channelStateName(int status)
{
    return stateicons::channelStateName(status);
}

QIcon channelStateIcon(int status, bool dome)
{
    const QString folder = dome ? QStringLiteral("model/Ball_machine/") : QStringLiteral("model/");
    return cachedIcon(folder + channelStateName(status));
}

QIcon channelOnlineIcon(bool online, bool dome)
{
    return channelStateIcon(online ? 1 : 0, dome);
}

QIcon groupStateIcon(int state)
{
    switch (state) {
        case 0:
            return cachedIcon(QStringLiteral("model/grp_online"));
        case 1:
            return cachedIcon(QStringLiteral("model/grp_offline"));
        case 2:
            return cachedIcon(QStringLiteral("model/grp_online+alarm"));
        default:
            return QIcon();
    }
}

}  // namespace treeicons
