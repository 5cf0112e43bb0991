#pragma once

#include <QByteArray>

/** Little-endian numbers appended to, or set in, a byte array: the order of the binary file formats. */
namespace LittleEndian
{
    inline void putU8(QByteArray& out, quint8 value)
    {
        out.append(char(value));
    }

    inline void putU16(QByteArray& out, quint16 value)
    {
        out.append(char(value & 0xFF));
        out.append(char(value >> 8));
    }

    inline void putU32(QByteArray& out, quint32 value)
    {
        putU16(out, quint16(value & 0xFFFF));
        putU16(out, quint16(value >> 16));
    }

    inline void setU16(QByteArray& out, qsizetype at, quint16 value)
    {
        out[at] = char(value & 0xFF);
        out[at + 1] = char(value >> 8);
    }

    inline void setU32(QByteArray& out, qsizetype at, quint32 value)
    {
        setU16(out, at, quint16(value & 0xFFFF));
        setU16(out, at + 2, quint16(value >> 16));
    }
} // namespace LittleEndian
