/*
 * Turns the engine's download reports into list texts and a site's suggested names into target
 * paths. A download first gets its path from downloadTarget, which cleans the name through
 * safeFileName; later reports go through descriptionFor, whose text the caller stores with
 * Entries::setDescription. Entries looks its rows up by file name through captionsMatch, so the
 * folder plays no part in a match.
 */
#include "browser/DownloadList.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QLocale>

#include "platform/engine/TChromium.h"

namespace DownloadList
{
    // The comparison is strict, so 1024 stays "1024 Bytes" while 1025 becomes "1 KB". A negative
    // count never enters the loop and is shown in bytes.
    QString FormatByteSize(qint64 count)
    {
        int exponent = 0;
        while (double(count) > std::pow(1024.0, exponent + 1)) {
            ++exponent;
        }
        const double quotient = double(count) / std::pow(1024.0, exponent);
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QString number = locale.toString(quotient, 'f', 2);
        const QString decimal = locale.decimalPoint();
        if (number.contains(decimal)) {
            // With a point as separator, 1536 gives "1.50" and then "1.5"; 102400 gives "100.00",
            // where the separator stops the loop before it reaches the zeros of 100.
            while (number.endsWith(locale.zeroDigit())) {
                number.chop(locale.zeroDigit().size());
            }
            if (number.endsWith(decimal)) {
                number.chop(decimal.size());
            }
        }
        // The largest qint64 is about 8 EB, exponent 6, so the index stays inside SizeUnits.
        return number + QLatin1Char(' ') + QLatin1String(SizeUnits.at(std::size_t(exponent)));
    }

    // The order of the tests matters: completion and cancellation come before the check for an
    // empty path and give a text even without one, while the later cases rely on a path being
    // there.
    std::optional<QString> descriptionFor(const TCefDownloadItem& item, const QString& shown)
    {
        if (item.IsComplete) {
            return item.FullPath + QStringLiteral(" (Tamamlandı)");
        }
        if (item.IsCanceled) {
            return item.FullPath + QStringLiteral(" (İptal Edildi)");
        }
        if (item.FullPath.isEmpty()) {
            return std::nullopt;
        }
        if (item.IsInProgress) {
            // A negative percentage stands for an unknown one; the text then gives the received
            // size and the bare speed figure, as in "/tmp/a.zip : 1.5 KB (2048)".
            if (item.PercentComplete >= 0) {
                return item.FullPath + QStringLiteral(" : %") + QString::number(item.PercentComplete);
            }
            return item.FullPath + QStringLiteral(" : ") + FormatByteSize(item.ReceivedBytes) + QStringLiteral(" (")
                   + QString::number(item.CurrentSpeed) + QLatin1Char(')');
        }
        if (item.IsInterrupted) {
            const QString unfinished = QStringLiteral(" (Tamamlanamadı)");
            // An entry is shared by name: text that another folder's download left is not this one's.
            const QString last = shown.startsWith(item.FullPath) ? shown : item.FullPath;
            // "/tmp/a.zip : %42" becomes "/tmp/a.zip : %42 (Tamamlanamadı)"; a repeated report
            // finds the marker in place and changes nothing.
            if (last.endsWith(unfinished)) {
                return std::nullopt;
            }
            return last + unfinished;
        }
        return std::nullopt;
    }

    QString safeFileName(const QString& suggestedName)
    {
        // Without a separator both searches give -1, and the name is taken from position 0;
        // "a/b\c.txt" gives "c.txt".
        QString name = suggestedName.mid(
            std::max(suggestedName.lastIndexOf(QLatin1Char('/')), suggestedName.lastIndexOf(QLatin1Char('\\'))) + 1);
        // Control characters go before the trimming, so that blanks they enclosed at the ends are
        // trimmed too.
        name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        name = name.trimmed();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
            return QString::fromLatin1(FallbackFileName);
        }
        // The engine writes to the name with its suffix first: without room for it, no file is written.
        constexpr qsizetype maxBytes = MaxFileNameBytes - qsizetype(sizeof(EngineTemporarySuffix) - 1);
        // The limit is 255 - 11 = 244 bytes, measured on the encoded name because one letter can
        // take several bytes.
        if (QFile::encodeName(name).size() <= maxBytes) {
            return name;
        }
        // Cut the stem, whole letters at a time, so that the extension still fits behind it.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // A dot in first place starts no extension: ".profile" is all stem.
        QString extension = dot > 0 ? name.mid(dot) : QString();
        // An extension that fills the limit alone would leave no room for a stem, so the whole
        // name is then cut as one stem.
        if (QFile::encodeName(extension).size() >= maxBytes) {
            extension.clear();
        }
        QString stem = name.left(name.size() - extension.size());
        qsizetype room = maxBytes - QFile::encodeName(extension).size();
        QString kept;
        // For 300 letters "a" and ".pdf" the room is 244 - 4 = 240, so 240 letters are kept. A
        // surrogate pair moves as one letter, as half of it could not be encoded.
        for (qsizetype i = 0; i < stem.size();) {
            const qsizetype length = stem.at(i).isHighSurrogate() && i + 1 < stem.size() ? 2 : 1;
            const QString letter = stem.mid(i, length);
            room -= QFile::encodeName(letter).size();
            if (room < 0) {
                break;
            }
            kept += letter;
            i += length;
        }
        return kept + extension;
    }

    QString downloadTarget(const QString& tempFolder, const QString& suggestedName)
    {
        const QString name =
            suggestedName.isEmpty() ? QString::fromLatin1(DefaultFileName) : safeFileName(suggestedName);
        if (tempFolder.isEmpty()) {
            return name;
        }
        return tempFolder.endsWith(QLatin1Char('/')) ? tempFolder + name : tempFolder + QLatin1Char('/') + name;
    }

    QString fileNamePart(const QString& path)
    {
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }

    // "&File" gives "File", "A&&B" gives "A&B", and a single "&" at the end is dropped.
    QString stripShortcutMarkers(const QString& text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                    out += QLatin1Char('&');
                    ++i;
                }
                continue;
            }
            out += text.at(i);
        }
        return out;
    }

    // Names that differ in case or in a single "&" count as the same: "R&D.zip" matches "RD.zip".
    bool captionsMatch(const QString& a, const QString& b)
    {
        const QLocale locale;
        return locale.toLower(stripShortcutMarkers(a)) == locale.toLower(stripShortcutMarkers(b));
    }

    int Entries::find(const QString& fullPath) const
    {
        const QString name = fileNamePart(fullPath);
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (captionsMatch(m_entries.at(i).caption, name)) {
                return int(i);
            }
        }
        return -1;
    }

    // New entries go to the end and none is removed, so an index once returned stays valid for its
    // entry.
    int Entries::findOrAdd(const QString& fullPath)
    {
        if (const int index = find(fullPath); index >= 0) {
            return index;
        }
        m_entries.append({fileNamePart(fullPath), fullPath, EntryImageIndex});
        return int(m_entries.size() - 1);
    }

    void Entries::setDescription(int index, const QString& description)
    {
        // An index outside the list, such as the -1 of find, is ignored.
        if (index >= 0 && index < m_entries.size()) {
            m_entries[index].description = description;
        }
    }
} // namespace DownloadList
