#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class MemTable;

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

    private:
        QStringList m_source;
        QSet<QString> m_folded;
        bool m_built = false;
    };

    /** FAV of `row` := 1 when its IKN is in `favList` (always 0 for an empty list), else 0. */
    void setFavouriteFlag(MemTable& table, int row, const QStringList& favList, FavouriteLookup& lookup);

    /**
     * Sets the table's before-post step: FAV := 1 when the row's IKN is in the list that `favList`
     * answers, else 0 (always 0 for an empty list).
     */
    void installFavouriteRule(MemTable& table, const QStringList* favList);
} // namespace TenderTable
