#pragma once

#include <QString>
#include <QtGlobal>

/** The four numbers of a file version, each an unsigned 16-bit number. */
struct FileVersion
{
    quint16 major = 0;
    quint16 minor = 0;
    quint16 release = 0;
    quint16 build = 0;
};

/** The running program's file version: the build's project version, compiled in. */
FileVersion compiledFileVersion();

/** "major.minor.release.build" in decimal without leading zeros. */
QString formatFileVersion(quint16 major, quint16 minor, quint16 release, quint16 build);
