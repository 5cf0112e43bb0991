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

    /**
     * A byte count in the largest unit it exceeds, as "###0.##" formats it (up to two decimals, no
     * grouping, the default locale's decimal separator), a blank and the unit: 1536 → "1,5 KB" in tr_TR.
     */
    QString FormatByteSize(qint64 count);

    /**
     * The text an entry's description is set to for a progress report, or nothing when the report
     * leaves the list alone (another state; a progress report with an empty path).
     */
    std::optional<QString> descriptionFor(const TCefDownloadItem& item);

    /** The proposed target: the temporary folder (when known) with a delimiter, then the file name. */
    QString downloadTarget(const QString& tempFolder, const QString& suggestedName);

    /** The text after the path's last delimiter or drive colon. */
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
        void setDescription(int index, const QString& description);
        const QList<Entry>& entries() const { return m_entries; }

    private:
        QList<Entry> m_entries;
    };
} // namespace DownloadList
