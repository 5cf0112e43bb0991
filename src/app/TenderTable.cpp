/*
 * Defines the tender table's fields and keeps its FAV column in step with the favourite list.
 * setUp() must run before rows are posted; installFavouriteRule() then hooks a step into the table
 * that sets FAV on each post. The step owns a FavouriteLookup, which caches the folded list and
 * the two field indices and refreshes them when the list or the fields stop sharing data with its
 * copies.
 */
#include "app/TenderTable.h"

#include <memory>

#include "common/TextUtils.h"
#include "platform/net/MemTable.h"

namespace TenderTable
{
    const QStringList& serviceFieldNames()
    {
        static const QStringList names{
            QStringLiteral("BagliOlduguEnUstIdare"),
            QStringLiteral("BagliOlduguIdare"),
            QStringLiteral("DuzeltmeIlanlari"),
            QStringLiteral("IKN"),
            QStringLiteral("IdareAdi"),
            QStringLiteral("IdareIlAdi"),
            QStringLiteral("IdariSartnameHtml"),
            QStringLiteral("IhaleAdi"),
            QStringLiteral("IhaleDurumu"),
            QStringLiteral("IhaleIlani"),
            QStringLiteral("IhaleKapsamTurUsul"),
            QStringLiteral("IhaleTarihi"),
            QStringLiteral("IhaleTipi"),
            QStringLiteral("IhaleYer"),
            QStringLiteral("Ilan2015SonrasiMi"),
            QStringLiteral("IlanHtml"),
            QStringLiteral("IlanSekli"),
            QStringLiteral("IptalIlani"),
            QStringLiteral("IsinYeri"),
            QStringLiteral("OnIlan"),
            QStringLiteral("OnayTarihi"),
            QStringLiteral("SonucIlanlari"),
        };
        return names;
    }

    const QStringList& fieldNames()
    {
        static const QStringList names =
            serviceFieldNames() + QStringList{QStringLiteral("FAV"), QStringLiteral("JSONString")};
        return names;
    }

    void setUp(MemTable& table)
    {
        QList<MemTableField> fields;
        for (const QString& name : fieldNames()) {
            MemTableField field;
            field.name = name;
            field.type = name == QLatin1String("FAV") ? MemTableField::Type::Integer : MemTableField::Type::Text;
            field.width = 255;
            fields.append(field);
        }
        table.setFields(fields);
    }

    bool FavouriteLookup::contains(const QStringList& list, const QString& ikn)
    {
        // This leaves the cached set untouched; the next list with entries is tested against
        // m_source as usual.
        if (list.isEmpty()) {
            return false;
        }
        // A list changed in place no longer shares its data with our copy.
        if (!m_built || !list.isSharedWith(m_source)) {
            m_source = list;
            m_folded.clear();
            m_folded.reserve(std::size_t(list.size()));
            for (const QString& entry : list) {
                m_folded.insert(entry.toCaseFolded());
            }
            m_built = true;
        }
        // A row without a number (the refusal's) is no favourite, even where the file has a blank line.
        const QString key = TextUtils::trimControl(ikn);
        // Both sides are case-folded, so "2026/abc" finds an entry "2026/ABC".
        return !key.isEmpty() && m_folded.contains(key.toCaseFolded());
    }

    void FavouriteLookup::setFlag(MemTable& table, int row, const QStringList& list)
    {
        // Runs for every row of a reply: the fields are looked up once per set of fields.
        if (m_favField < 0 || !table.fields().isSharedWith(m_fields)) {
            const QString ikn = QStringLiteral("IKN");
            const QString fav = QStringLiteral("FAV");
            // A table without them is a program fault, which the name-based calls report.
            if (!table.hasField(ikn) || !table.hasField(fav)) {
                table.setField(row, fav, contains(list, table.fieldText(row, ikn)) ? 1 : 0);
                return;
            }
            // The copy and the two indices belong together: the indices hold only while the
            // table's fields share data with m_fields.
            m_fields = table.fields();
            m_iknField = table.fieldIndex(ikn);
            m_favField = table.fieldIndex(fav);
        }
        // The test for an empty list comes first to save reading the IKN at all.
        const bool favourite = !list.isEmpty() && contains(list, table.value(row, m_iknField).toString());
        table.setValue(row, m_favField, qint64(favourite ? 1 : 0));
    }

    void setFavouriteFlag(MemTable& table, int row, const QStringList& favList, FavouriteLookup& lookup)
    {
        lookup.setFlag(table, row, favList);
    }

    void installFavouriteRule(MemTable& table, const QStringList* favList)
    {
        // Shared, so that copies of the step use one cache, which lives as long as the last of
        // them.
        auto lookup = std::make_shared<FavouriteLookup>();
        table.setBeforePost([favList, lookup](MemTable& t, int row) {
            // The pointer is captured, not the list: a changed list counts from the next post on,
            // and it must outlive the step. A null pointer acts as an empty list. The conditional
            // makes a temporary QStringList, but that shares its data with *favList, so the
            // lookup's cache still holds.
            setFavouriteFlag(t, row, favList ? *favList : QStringList(), *lookup);
        });
    }
} // namespace TenderTable
