#include "device/device_web_endpoint.h"

#include "device/device_iteminfo.h"

namespace devweb {

Resolver &resolver()
{
    static Resolver r;
    return r;
}

QUrl baseUrl(const DeviceIteminfo &item)
{
    if (resolver()) {
        const QUrl url = resolver()(item);
        if (url.isValid() && !url.isEmpty())
            return url;
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(item.Address);
    url.setPort(item.WebPort);
    return url;
}

bool isOnDevice(const DeviceIteminfo &item, const QUrl &url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    return host.compare(item.Address, Qt::CaseInsensitive) == 0 ||
           host.compare(baseUrl(item).host(), Qt::CaseInsensitive) == 0;
}

}  // namespace devweb
