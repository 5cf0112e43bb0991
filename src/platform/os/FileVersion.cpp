/*
 * Version numbers are fixed at build time; formatting takes whatever four it is given.
 */
#include "platform/os/FileVersion.h"

FileVersion compiledFileVersion()
{
    // Braces reject a constant above 65535 at compile time.
    return FileVersion{MELTORA_VERSION_MAJOR, MELTORA_VERSION_MINOR, MELTORA_VERSION_PATCH, MELTORA_VERSION_TWEAK};
}

QString formatFileVersion(quint16 major, quint16 minor, quint16 release, quint16 build)
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}
