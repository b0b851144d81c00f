#include "kcore20/options/rsnetworksetup.h"
#include "kcore20/options/venoini.h"

bool rsNetworkSetup::isNetworkSetup()
{
    return VenoIni::getInstance()->readString(QStringLiteral("Netzwerk"), QStringLiteral("Netzwerkinstallation")) == QLatin1String("1");
}

bool rsNetworkSetup::isServer()
{
    return VenoIni::getInstance()->readString(QStringLiteral("Netzwerk"), QStringLiteral("Server")) == QLatin1String("1");
}
