/*
 * Loads the service settings from the program folder's ini file into one struct, passing the
 * addresses, but not the key and the certificate file name, through a helper that strips trailing
 * slashes.
 */
#include "app/ServiceAddresses.h"

#include <QDir>

#include "platform/ini/ProfileIni.h"

namespace
{
    QString address(const ProfileIni& ini, const char* key, const QString& def)
    {
        QString value = ini.readString(QStringLiteral("Sunucular"), QString::fromLatin1(key), def);
        while (value.endsWith(u'/')) {
            value.chop(1);
        }
        return value;
    }
} // namespace

ServiceAddresses ServiceAddresses::load(const QString& programFolder)
{
    const ProfileIni ini(QDir(programFolder).filePath(QStringLiteral("Meltora.ini")));
    ServiceAddresses a;
    a.EkapServis = address(ini, "EkapServis", QStringLiteral("https://tsrcekapws.kik.gov.tr"));
    a.EkapDetay = address(ini, "EkapDetay", QStringLiteral("http://tsrcekapws.kik.gov.tr"));
    a.EkapSite = address(ini, "EkapSite", QStringLiteral("https://ekap.kik.gov.tr"));
    a.UreticiSite = address(ini, "UreticiSite", QString());
    a.HesapServis = address(ini, "HesapServis", QString());
    // A key and a file are not addresses: only blanks are dropped from them.
    a.GuncellemeAnahtari = ini.readString(QStringLiteral("Sunucular"), QStringLiteral("GuncellemeAnahtari"), QString());
    a.GuvenilirSertifikalar =
        ini.readString(QStringLiteral("Sunucular"), QStringLiteral("GuvenilirSertifikalar"), QString());
    return a;
}
