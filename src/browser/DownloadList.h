#pragma once

#include <array>
#include <optional>

#include <QList>
#include <QString>

struct TCefDownloadItem;

namespace DownloadList
{
    /** The unit names by power of 1024. */
    inline constexpr std::array<const char*, 9> SizeUnits{"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

    /** The picture of every entry: the download picture of the navigation bar's list. */
    inline constexpr int EntryImageIndex = 12;

    /** The file name used when the engine suggests none. */
    inline constexpr char DefaultFileName[] = "IndirilenDosya";

    /** The file name used when nothing of the suggested name is left to use. */
    inline constexpr char FallbackFileName[] = "indirilen";

    /** The longest file name, in bytes of the file system's encoding (NAME_MAX of Linux file systems). */
    inline constexpr qsizetype MaxFileNameBytes = 255;

    /** What the engine puts behind a file's name while it downloads it; that name must fit too. */
    inline constexpr char EngineTemporarySuffix[] = ".crdownload";

    /**
     * A byte count in the largest unit it exceeds, as "###0.##" formats it (up to two decimals, no
     * grouping, the default locale's decimal separator), a blank and the unit: 1536 → "1,5 KB" in tr_TR.
     */
    QString FormatByteSize(qint64 count);

    /**
     * The text an entry's description is set to for a progress report, or nothing when the report
     * leaves the list alone (a progress or interruption report with an empty path). `shown` is the
     * entry's text so far (empty when there is none): an interrupted download keeps its last text
     * and is marked " (Tamamlanamadı)".
     */
    std::optional<QString> descriptionFor(const TCefDownloadItem& item, const QString& shown);

    /**
     * A file name made of a site's suggestion that stays inside a folder: its last part after "/" or
     * "\", without control characters and surrounding blanks, cut with its extension kept so that
     * it fits MaxFileNameBytes with EngineTemporarySuffix behind it; "indirilen" when nothing (or "."
     * or "..") is left.
     */
    QString safeFileName(const QString& suggestedName);

    /**
     * The proposed target: the temporary folder (when known) with a delimiter, then the suggested
     * name made safe ("IndirilenDosya" when there is none).
     */
    QString downloadTarget(const QString& tempFolder, const QString& suggestedName);

    /** The text after the path's last "/" (a colon or a backslash is part of a name here). */
    QString fileNamePart(const QString& path);

    /** Drops "&" shortcut markers: a single "&" goes, a doubled one stands for one "&". */
    QString stripShortcutMarkers(const QString& text);

    /** Captions match without their shortcut markers and regardless of letter case, by the default locale. */
    bool captionsMatch(const QString& a, const QString& b);

    /** One entry of the list. */
    struct Entry
    {
        QString caption;
        QString description;
        int imageIndex = EntryImageIndex;
    };

    /** The entries in the order they were made; one per file name. */
    class Entries final
    {
    public:
        /** The index of the entry for the path's file name, made (caption = name, description = path) when new. */
        int findOrAdd(const QString& fullPath);
        /** The index of the entry for the path's file name, or -1. */
        int find(const QString& fullPath) const;
        void setDescription(int index, const QString& description);
        const QList<Entry>& entries() const { return m_entries; }

    private:
        QList<Entry> m_entries;
    };
} // namespace DownloadList
