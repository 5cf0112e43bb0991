/*
 * Writes one named stream to a device as a compound file of version 3, the OLE container format.
 * The header names the positions of the other parts, so write first works out how many sectors
 * each part takes, then builds the parts in memory and writes them in sector order. Sectors are
 * numbered from the end of the header, so sector 0 starts at byte 512. The stream must reach
 * miniStreamCutoff, because no mini stream is made for smaller ones.
 */
#include "platform/export/CompoundFile.h"

#include <QIODevice>

#include "platform/export/LittleEndian.h"

namespace
{
    using namespace LittleEndian;

    constexpr int sectorSize = 512;
    constexpr int entriesPerSector = sectorSize / 4;
    constexpr int headerDifatEntries = 109;
    constexpr quint32 difatSector = 0xFFFFFFFC;
    constexpr quint32 fatSector = 0xFFFFFFFD;
    constexpr quint32 endOfChain = 0xFFFFFFFE;
    constexpr quint32 freeSector = 0xFFFFFFFF;
    constexpr quint32 noStream = 0xFFFFFFFF;

    // Pads up to a total size, not by an amount, so callers pass the offset of the next field;
    // longer data is left as it is.
    void padTo(QByteArray& out, qsizetype size, char fill = 0)
    {
        if (out.size() < size) {
            out.append(size - out.size(), fill);
        }
    }

    /** A short write is tried again, so that the device's error is the one of the write that failed. */
    bool writeAll(QIODevice& device, const QByteArray& bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
            // Zero counts as a failure too, otherwise a device that takes nothing would keep the
            // loop running forever.
            if (written <= 0) {
                return false;
            }
            done += written;
        }
        return true;
    }

    /** A 128-byte directory entry. */
    QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint64 size)
    {
        QByteArray entry;
        for (const QChar c : name.left(31)) {
            putU16(entry, c.unicode());
        }
        padTo(entry, 64);
        // The length is in bytes and includes the terminating null: "Root Entry" has 10 characters
        // and gives 22. The cut to 31 characters leaves room for that null in the 64-byte field.
        putU16(entry, quint16(name.isEmpty() ? 0 : (qMin<qsizetype>(name.size(), 31) + 1) * 2));
        entry.append(char(type));
        entry.append(char(type == 0 ? 0 : 1)); // black, unused entries all zero
        putU32(entry, noStream); // left sibling
        putU32(entry, noStream); // right sibling
        putU32(entry, child);
        padTo(entry, 116); // class id, state bits, times
        putU32(entry, start);
        putU32(entry, quint32(size));
        putU32(entry, 0);
        return entry;
    }
} // namespace

namespace CompoundFile
{
    bool write(QIODevice& device, const QString& name, const QByteArray& stream)
    {
        Q_ASSERT(stream.size() >= miniStreamCutoff);
        // Sectors in order: the stream, one directory sector, the FAT, the DIFAT.
        const quint32 streamSectors = quint32((stream.size() + sectorSize - 1) / sectorSize);
        const quint32 directory = streamSectors;
        quint32 fatSectors = 1;
        quint32 difatSectors = 0;
        // The FAT also has entries for its own sectors and the DIFAT's, so its size is found by
        // trying. With 126 stream sectors, the directory and one FAT sector make 128 and fit; with
        // 127 a second FAT sector is needed.
        for (;;) {
            // A DIFAT sector lists 127 FAT sectors, its last entry being the link to the next one.
            // So 110 to 236 FAT sectors need one, and 237 need two.
            difatSectors = fatSectors > headerDifatEntries
                               ? (fatSectors - headerDifatEntries + entriesPerSector - 2) / (entriesPerSector - 1)
                               : 0;
            if (quint64(fatSectors) * entriesPerSector >= quint64(streamSectors) + 1 + fatSectors + difatSectors) {
                break;
            }
            ++fatSectors;
        }
        const quint32 firstFat = directory + 1;
        const quint32 firstDifat = firstFat + fatSectors;

        QByteArray header;
        header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        padTo(header, 24); // class id
        putU16(header, 0x003E); // minor version
        putU16(header, 0x0003); // major version: 512-byte sectors
        putU16(header, 0xFFFE); // little-endian
        putU16(header, 9); // sector shift
        putU16(header, 6); // mini sector shift
        padTo(header, 40);
        putU32(header, 0); // directory sectors (always 0 in version 3)
        putU32(header, fatSectors);
        putU32(header, directory);
        putU32(header, 0); // transaction signature
        putU32(header, quint32(miniStreamCutoff));
        putU32(header, endOfChain); // no mini FAT
        putU32(header, 0);
        putU32(header, difatSectors > 0 ? firstDifat : endOfChain);
        putU32(header, difatSectors);
        // The fields above take 76 bytes and these 109 entries 436, which makes exactly 512.
        for (quint32 i = 0; i < headerDifatEntries; ++i) {
            putU32(header, i < fatSectors ? firstFat + i : freeSector);
        }

        // Child 1 is the index of the stream's entry, which must therefore come second.
        QByteArray directorySector = directoryEntry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
        directorySector += directoryEntry(name, 2, noStream, 0, quint64(stream.size()));
        // Four entries of 128 bytes fill the directory's sector.
        for (int unused = 0; unused < 2; ++unused) {
            directorySector += directoryEntry(QString(), 0, noStream, 0, 0);
        }

        QByteArray fat;
        fat.reserve(qsizetype(fatSectors) * sectorSize);
        for (quint32 s = 0; s < streamSectors; ++s) {
            // Each entry holds the number of the sector that follows in the chain, and the last
            // one ends it.
            putU32(fat, s + 1 < streamSectors ? s + 1 : endOfChain);
        }
        putU32(fat, endOfChain); // the directory's one sector
        for (quint32 s = 0; s < fatSectors; ++s) {
            putU32(fat, fatSector);
        }
        for (quint32 s = 0; s < difatSectors; ++s) {
            putU32(fat, difatSector);
        }
        // Four 0xFF bytes read as freeSector.
        padTo(fat, qsizetype(fatSectors) * sectorSize, char(0xFF));

        QByteArray difat;
        for (quint32 s = 0; s < difatSectors; ++s) {
            for (quint32 i = 0; i < entriesPerSector - 1; ++i) {
                // The list goes on where the header's stops: the second DIFAT sector starts at 109
                // + 127 = 236.
                const quint32 listed = headerDifatEntries + s * (entriesPerSector - 1) + i;
                putU32(difat, listed < fatSectors ? firstFat + listed : freeSector);
            }
            putU32(difat, s + 1 < difatSectors ? firstDifat + s + 1 : endOfChain);
        }

        const QByteArray streamPadding(qsizetype(streamSectors) * sectorSize - stream.size(), '\0');
        // This order must match the sector numbers computed above. After a failure, the parts
        // already written stay in the device.
        for (const QByteArray* part : std::initializer_list<const QByteArray*>{
                 &header, &stream, &streamPadding, &directorySector, &fat, &difat}) {
            if (!writeAll(device, *part)) {
                return false;
            }
        }
        return true;
    }
} // namespace CompoundFile
