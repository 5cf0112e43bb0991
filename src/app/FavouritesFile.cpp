/*
 * Loads and saves a list of text lines while keeping the file's encoding. Loading recognises the
 * encoding from the first bytes and remembers it in the object; saving encodes with that value, so
 * load comes before save when an existing file is to keep its form.
 */
#include "app/FavouritesFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "common/Error.h"
#include "common/SaveFile.h"

namespace
{
    const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
    const QByteArray kUtf16LEMark("\xFF\xFE", 2);
    const QByteArray kUtf16BEMark("\xFE\xFF", 2);

    // Empty lines inside the text are kept: "a", CR LF, CR LF, "b" gives "a", an empty line and
    // "b".
    QStringList splitLines(const QString& text)
    {
        QStringList lines;
        qsizetype start = 0;
        const qsizetype size = text.size();
        qsizetype i = 0;
        while (i < size) {
            const QChar c = text.at(i);
            if (c == u'\r' || c == u'\n') {
                lines.append(text.mid(start, i - start));
                if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') {
                    ++i;
                }
                start = i + 1;
            }
            ++i;
        }
        // A last line without a line end still counts; a final line end adds no empty line.
        if (start < size) {
            lines.append(text.mid(start));
        }
        return lines;
    }
} // namespace

FavouritesFile::FavouritesFile(QString path)
    : m_path(std::move(path))
{
}

QStringList FavouritesFile::decode(const QByteArray& bytes, Encoding* encoding)
{
    // Stands for UTF-8 both with and without a mark; the two UTF-16 branches replace it.
    Encoding found = Encoding::Utf8WithMark;
    QString text;
    if (bytes.startsWith(kUtf8Mark)) {
        // The mark is cut off so that it does not become part of the first favourite.
        text = QString::fromUtf8(bytes.mid(kUtf8Mark.size()));
    } else if (bytes.startsWith(kUtf16LEMark)) {
        found = Encoding::Utf16LE;
        QStringDecoder decoder(QStringConverter::Utf16LE);
        text = decoder.decode(bytes.mid(kUtf16LEMark.size()));
    } else if (bytes.startsWith(kUtf16BEMark)) {
        found = Encoding::Utf16BE;
        QStringDecoder decoder(QStringConverter::Utf16BE);
        text = decoder.decode(bytes.mid(kUtf16BEMark.size()));
    } else {
        // A file found without a mark is read as UTF-8 and written back as UTF-8 with its mark.
        text = QString::fromUtf8(bytes);
    }
    // The caller may pass null when it needs only the lines.
    if (encoding) {
        *encoding = found;
    }
    return splitLines(text);
}

QByteArray FavouritesFile::encode(const QStringList& lines, Encoding encoding)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    switch (encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8WithMark:
        return kUtf8Mark + text.toUtf8();
    case Encoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        // The encoder is not asked to write a mark, so it is put in front here.
        return kUtf16LEMark + QByteArray(encoder.encode(text));
    }
    case Encoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return kUtf16BEMark + QByteArray(encoder.encode(text));
    }
    }
    return text.toUtf8();
}

QStringList FavouritesFile::load()
{
    QFile file(m_path);
    if (!file.exists()) {
        // Resets what an earlier load may have remembered, so that a file gone since then is
        // written as a new one.
        m_encoding = Encoding::Utf8;
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw MeltoraError(QStringLiteral("Cannot open file \"%1\". %2").arg(m_path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself. Without this test a broken read would pass for a shorter
    // list, and the next save would write that list over the file.
    if (file.error() != QFileDevice::NoError) {
        throw MeltoraError(QStringLiteral("Cannot open file \"%1\". %2").arg(m_path, file.errorString()));
    }
    return decode(bytes, &m_encoding);
}

void FavouritesFile::save(const QStringList& lines) const
{
    // Saving does not change the remembered encoding. A new file stays without a mark until it is
    // loaded again; that load answers Utf8WithMark, and the next save adds the mark.
    const Status saved = SaveFile::write(m_path, encode(lines, m_encoding));
    if (!saved) {
        throw MeltoraError(QStringLiteral("Cannot create file \"%1\". %2").arg(m_path, saved.error()));
    }
}
