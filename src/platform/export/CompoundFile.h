#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace CompoundFile
{
    /**
     * Writes a compound file (version 3, 512-byte sectors) that holds one stream, `name`, under its
     * root storage. The stream must be at least 4096 bytes long: shorter streams belong in the mini
     * stream, which this writer does not make. More than 109 FAT sectors are listed in DIFAT sectors.
     * @return false when the device refused a write
     */
    bool write(QIODevice& device, const QString& name, const QByteArray& stream);

    /** Streams shorter than this go to the mini stream. */
    inline constexpr qsizetype miniStreamCutoff = 4096;
} // namespace CompoundFile
