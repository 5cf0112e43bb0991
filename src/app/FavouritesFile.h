#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/**
 * "FavList.txt": one favourite per line. The file keeps the encoding it was found in: reading takes the
 * byte-order mark's word (UTF-8, UTF-16 LE or BE) or UTF-8 without one, and saving writes that encoding
 * back with its mark. A file that was absent when loaded is written as UTF-8 without a mark.
 */
class FavouritesFile final
{
public:
    enum class Encoding
    {
        Utf8, ///< UTF-8 without a mark (only for a file that was absent at load)
        Utf8WithMark, ///< EF BB BF
        Utf16LE, ///< FF FE
        Utf16BE, ///< FE FF
    };

    explicit FavouritesFile(QString path);

    const QString& path() const { return m_path; }
    Encoding encoding() const { return m_encoding; }

    /**
     * Reads the lines of the file and remembers its encoding for the next save. An absent file gives no
     * lines. Throws MeltoraError when the file exists but cannot be read.
     */
    QStringList load();

    /**
     * Replaces the file with `lines`, each followed by CR LF, in the remembered encoding. The old file is
     * replaced only once the new content is completely written. Throws MeltoraError on failure.
     */
    void save(const QStringList& lines) const;

    /** Splits `bytes` into lines (CR, LF or CR LF) and tells the encoding that a save writes back. */
    static QStringList decode(const QByteArray& bytes, Encoding* encoding);
    static QByteArray encode(const QStringList& lines, Encoding encoding);

private:
    QString m_path;
    Encoding m_encoding = Encoding::Utf8;
};
