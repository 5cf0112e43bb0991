#pragma once

#include <string_view>
#include <unordered_set>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/net/MemTable.h"

/**
 * The tender table VTIHALE: its 24 fields (texts of up to 255 characters, the integer FAV) and the
 * favourite flag that every posted row gets.
 */
namespace TenderTable
{
    /** The field names in table order. */
    const QStringList& fieldNames();
    /** The 22 text fields that the service sends, in table order (without FAV and JSONString). */
    const QStringList& serviceFieldNames();

    /** Gives the table its fields (removing every row). */
    void setUp(MemTable& table);

    /**
     * A case-insensitive set of the favourite list's entries. It is rebuilt only when the list it
     * was built from has changed, so a check per row stays cheap for long lists.
     */
    class FavouriteLookup
    {
    public:
        /** Whether `ikn`, with blanks around it removed, is an entry of `list`, letter case ignored. */
        bool contains(const QStringList& list, const QString& ikn);

        /** FAV of the table's `row` := whether its IKN is in `list` (see setFavouriteFlag()). */
        void setFlag(MemTable& table, int row, const QStringList& list);

    private:
        // Qt 6.4's string hash is slow on short keys on some processors: a standard hash does the
        // per-row look-up.
        struct Hash
        {
            std::size_t operator()(const QString& text) const noexcept
            {
                return std::hash<std::u16string_view>{}(
                    std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())));
            }
        };

        QStringList m_source;
        std::unordered_set<QString, Hash> m_folded;
        bool m_built = false;
        // The fields the indices were read from: a table given new fields no longer shares them.
        QList<MemTableField> m_fields;
        int m_iknField = -1;
        int m_favField = -1;
    };

    /** FAV of `row` := 1 when its IKN is in `favList` (always 0 for an empty list), else 0. */
    void setFavouriteFlag(MemTable& table, int row, const QStringList& favList, FavouriteLookup& lookup);

    /**
     * Sets the table's before-post step: FAV := 1 when the row's IKN is in the list that `favList`
     * answers, else 0 (always 0 for an empty list).
     */
    void installFavouriteRule(MemTable& table, const QStringList* favList);
} // namespace TenderTable
