#pragma once

#include <QString>
#include <QStringList>

/**
 * A Windows profile (INI) file, read and written the way the Windows profile functions do it.
 *
 * Reading: section and key names are compared without letter case; blanks around names and values are
 * dropped; a value in matching quotes (' or ") loses them; a missing file, section or key gives the
 * caller's default; of duplicate sections only the first is searched, and of duplicate keys the first
 * wins. Lines end with CR, LF or CR LF. A file with a UTF-16 (LE or BE) or UTF-8 byte-order mark is read
 * in that encoding, any other as UTF-8. Every call goes to the file again; nothing is cached.
 *
 * Writing: each write changes the file at once, creating the file, the section and the key as needed,
 * and keeps every line it does not touch byte for byte. The file is replaced atomically, so a crash
 * never leaves half a file. New lines end with CR LF; a file created here is UTF-8 without a mark, an
 * existing one keeps its encoding. A failed write throws MeltoraError("Unable to write to " + path);
 * so does a write of a name or value that holds a line break, which would add lines to the file.
 */
class ProfileIni
{
public:
    explicit ProfileIni(QString path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    /** A decimal whole number, or a hexadecimal one behind "0x"; anything else gives `def`. */
    int readInteger(const QString& section, const QString& key, int def) const;
    /** Read like readInteger; any number but 0 is on. */
    bool readBool(const QString& section, const QString& key, bool def) const;
    /** True when the section holds a line for the key (also one without "="). */
    bool valueExists(const QString& section, const QString& key) const;
    /** The key names of the first section of that name, in file order. */
    QStringList sectionKeys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    /** Writes "1" or "0". */
    void writeBool(const QString& section, const QString& key, bool value);
    /** Removes the first line of the key; a missing file, section or key is left as it is. */
    void deleteKey(const QString& section, const QString& key);

    /** The integer rule of readInteger, for callers that hold the text already. */
    static bool parseInteger(const QString& text, int& value);

private:
    QString m_path;
};
