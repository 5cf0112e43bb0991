/*
 * Exercises an in-memory table, from field conversion and cursor moves to filtering and whole-row
 * swaps, and then the tender code built on it. Each test builds its own table, sets its fields
 * first, and fills it either by replaceRows() or by the append or edit, setField, post sequence. A
 * before-post step can rewrite a row on its way in, and signal spies check what observers hear and
 * in which order. The last test carries date texts from the table through a model and a grid
 * filter model to check display, filter key and sort order together.
 */
#include <ctime>

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "app/TenderTable.h"
#include "app/TenderTableModel.h"
#include "common/Error.h"
#include "platform/net/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridFilterModel.h"

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row. No state is kept in members, so the tests do not
// depend on each other's order.
class TestMemTable final : public QObject
{
    Q_OBJECT

private:
    // IKN (width 12), name (width 5), FAV integer.
    static void makeFields(MemTable& table)
    {
        // Field order matters here: rows given as plain lists fill IKN, Ad and FAV by position.
        // The width of 5 on Ad is what the cut cases rely on, so widening it changes their
        // expected texts.
        table.setFields({{QStringLiteral("IKN"), MemTableField::Type::Text, 12},
                         {QStringLiteral("Ad"), MemTableField::Type::Text, 5},
                         {QStringLiteral("FAV"), MemTableField::Type::Integer, 0}});
    }

    // Only the middle row has FAV set to 1. The filter test depends on that, expecting row 1 to be
    // the single visible row.
    static MemTableRows threeRows()
    {
        return {{QStringLiteral("2026/1"), QStringLiteral("bir"), 0},
                {QStringLiteral("2026/2"), QStringLiteral("iki"), 1},
                {QStringLiteral("2026/3"), QStringLiteral("üç"), 0}};
    }

private slots:
    void valuesAreStoredAsTheFieldsSay_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");

        // The number column holds what fieldInt() gives for the same value; text that is not a
        // number reads as 0.
        QTest::newRow("text within width") << "Ad" << QVariant(QStringLiteral("abc")) << "abc" << qint64(0);
        QTest::newRow("text cut to width") << "Ad" << QVariant(QStringLiteral("İhaleler")) << "İhale" << qint64(0);
        // The emoji takes two UTF-16 units, so the text is 6 units long. A plain cut at 5 would
        // keep half of the pair; the expected result drops the whole character and ends at 4.
        QTest::newRow("cut never splits a pair")
            << "Ad" << QVariant(QStringLiteral("abcd\U0001F600")) << "abcd" << qint64(0);
        QTest::newRow("numeric text reads as number") << "Ad" << QVariant(QStringLiteral("42")) << "42" << qint64(42);
        QTest::newRow("null text is empty") << "Ad" << QVariant() << "" << qint64(0);
        QTest::newRow("integer") << "FAV" << QVariant(1) << "1" << qint64(1);
        QTest::newRow("integer from text") << "FAV" << QVariant(QStringLiteral("7")) << "7" << qint64(7);
        // The empty text tells a null from a stored zero, which would read as "0"; fieldInt()
        // gives 0 for both.
        QTest::newRow("integer from junk is null") << "FAV" << QVariant(QStringLiteral("x")) << "" << qint64(0);
    }

    void valuesAreStoredAsTheFieldsSay()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(qint64, number);

        MemTable table;
        makeFields(table);
        table.append();
        table.setField(field, value);
        table.post();
        QCOMPARE(table.rowCount(), 1);
        // Reading without a row number uses the cursor, so this also checks that post() leaves the
        // cursor on the appended row.
        QCOMPARE(table.fieldText(field), text);
        QCOMPARE(table.fieldInt(0, field), number);

        // The same values through a whole-row swap.
        MemTableRow row{QVariant(), QVariant(), QVariant()};
        // The other two values stay null, so only the tested field differs from an empty row.
        row[table.fieldIndex(field)] = value;
        table.replaceRows({row});
        QCOMPARE(table.fieldText(0, field), text);
    }

    void cursorWalksRowsInOrder()
    {
        MemTable table;
        makeFields(table);
        // With no rows the cursor is at the end and has no row, and reading a known field yields
        // an empty string instead of throwing.
        QVERIFY(table.eof());
        QCOMPARE(table.currentRow(), -1);
        QCOMPARE(table.fieldText(QStringLiteral("IKN")), QString());

        table.replaceRows(threeRows());
        QStringList seen;
        for (table.first(); !table.eof(); table.next()) {
            seen << table.fieldText(QStringLiteral("IKN"));
        }
        QCOMPARE(seen, QStringList({"2026/1", "2026/2", "2026/3"}));
        // The loop stops only once eof() is true, so the cursor is brought back to a row before
        // the direct moves are tried.
        table.first();
        QVERIFY(table.setCurrentRow(2));
        QCOMPARE(table.fieldText(QStringLiteral("Ad")), QStringLiteral("üç"));
        // A move to a row that does not exist is refused and leaves the cursor where it was, on
        // row 2.
        QVERIFY(!table.setCurrentRow(7));
        QCOMPARE(table.currentRow(), 2);
    }

    void unknownFieldIsAnError()
    {
        MemTable table;
        makeFields(table);
        table.replaceRows(threeRows());
        // Reading an unknown name throws, while fieldIndex() reports one by returning -1.
        QVERIFY_THROWS_EXCEPTION(MeltoraError, table.fieldText(QStringLiteral("Yok")));
        QVERIFY_THROWS_EXCEPTION(MeltoraError, table.setField(QStringLiteral("IKN"), 1)); // not editing
        QCOMPARE(table.fieldIndex(QStringLiteral("ikn")), -1); // names are exact
    }

    void beforePostRunsForEveryPostedRow()
    {
        MemTable table;
        makeFields(table);
        QList<int> posted;
        // The step uses the setField() overload that takes a row number and needs no edit() of its
        // own. It derives FAV from the trimmed IKN, so " 2026/3 " gives 1 and "2026/1" gives 0.
        table.setBeforePost([&posted](MemTable& t, int row) {
            posted << row;
            t.setField(
                row, QStringLiteral("FAV"), t.fieldText(row, QStringLiteral("IKN")).trimmed() == "2026/3" ? 1 : 0);
        });

        table.replaceRows({{QStringLiteral("2026/1")}, {QStringLiteral(" 2026/3 ")}});
        QCOMPARE(posted, QList<int>({0, 1}));
        QCOMPARE(table.fieldInt(0, QStringLiteral("FAV")), 0);
        QCOMPARE(table.fieldInt(1, QStringLiteral("FAV")), 1);
        QCOMPARE(table.currentRow(), 0);

        // An edit: the step sees the new values and its change is stored with them.
        QSignalSpy changed(&table, &MemTable::rowChanged);
        table.edit();
        table.setField(QStringLiteral("IKN"), QStringLiteral("2026/3"));
        QCOMPARE(table.fieldText(0, QStringLiteral("IKN")), QStringLiteral("2026/3")); // the buffer, while editing
        // cancel() drops the buffered IKN, so the stored 2026/1 shows again.
        table.cancel();
        QCOMPARE(table.fieldText(0, QStringLiteral("IKN")), QStringLiteral("2026/1"));
        table.edit();
        table.setField(QStringLiteral("IKN"), QStringLiteral("2026/3"));
        table.post();
        QCOMPARE(posted.last(), 0);
        QCOMPARE(table.fieldInt(0, QStringLiteral("FAV")), 1);
        // One signal for the whole sequence: the cancelled edit sends none, and the step's own
        // write to FAV adds none to the one from post().
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 0);

        table.append();
        table.setField(QStringLiteral("IKN"), QStringLiteral("2026/3"));
        table.post();
        QCOMPARE(posted.last(), 2);
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.fieldInt(2, QStringLiteral("FAV")), 1);
    }

    void filterHidesRowsAndFollowsEdits()
    {
        MemTable table;
        makeFields(table);
        table.replaceRows(threeRows());
        // The predicate gets the stored row number, not a visible position, and reads the table
        // itself. Setting it hides nothing until setFiltered(true).
        table.setFilter([&table](int row) { return table.fieldInt(row, QStringLiteral("FAV")) == 1; });
        QCOMPARE(table.visibleRowCount(), 3); // not filtered yet

        QSignalSpy filterChanged(&table, &MemTable::filterChanged);
        table.setFiltered(true);
        QCOMPARE(filterChanged.count(), 1);
        QCOMPARE(table.visibleRowCount(), 1);
        QCOMPARE(table.rowCount(), 3);
        // visibleRow() maps a visible position to a stored row, and visiblePosition() goes the
        // other way, with -1 for a hidden row. Here position 0 is row 1, and row 0 has no
        // position.
        QCOMPARE(table.visibleRow(0), 1);
        QCOMPARE(table.visiblePosition(0), -1);
        // The cursor stood on row 0, which is now hidden, so it moves to the first visible row; a
        // hidden row cannot be made current either.
        QCOMPARE(table.currentRow(), 1);
        QVERIFY(!table.setCurrentRow(0));

        // Un-marking the only visible row hides it; the cursor has nowhere to go. Observers hear of the new
        // visible set before the row's change.
        QStringList order;
        connect(&table, &MemTable::filterChanged, this, [&order] { order << "filter"; });
        connect(&table, &MemTable::rowChanged, this, [&order](int) { order << "row"; });
        table.edit();
        table.setField(QStringLiteral("FAV"), 0);
        table.post();
        QCOMPARE(order, QStringList({"filter", "row"}));
        // The spy has counted since before setFiltered(true), so 2 means one signal from that call
        // and one from this post().
        QCOMPARE(filterChanged.count(), 2);
        // isEmpty() goes by the visible rows; the stored rows are hidden, not removed.
        QVERIFY(table.isEmpty());
        QCOMPARE(table.currentRow(), -1);

        // New rows are filtered too: the first visible row is the first favourite.
        table.replaceRows(threeRows() + MemTableRows{{QStringLiteral("2026/4"), QString(), 1}});
        // FAV is now 0, 1, 0, 1, so rows 1 and 3 show and the cursor starts on row 1.
        QCOMPARE(table.visibleRowCount(), 2);
        QCOMPARE(table.fieldText(QStringLiteral("IKN")), QStringLiteral("2026/2"));

        table.setFiltered(false);
        QCOMPARE(table.visibleRowCount(), 4);
        // Turning the filter off puts the cursor on the first row instead of leaving it on 2026/2.
        QCOMPARE(table.currentRow(), 0);
    }

    void replaceRowsSwapsInOneStep()
    {
        MemTable table;
        makeFields(table);
        table.replaceRows(threeRows());
        QSignalSpy replaced(&table, &MemTable::rowsReplaced);
        QSignalSpy changed(&table, &MemTable::rowChanged);
        // Short rows are padded, long ones cut; the before-post step's writes send no row signals.
        table.setBeforePost([](MemTable& t, int row) { t.setField(row, QStringLiteral("FAV"), 5); });
        // The first row gets nulls for Ad and FAV, and the second loses its 99. The step then
        // writes 5 to FAV in both, replacing the given 0.
        table.replaceRows({{QStringLiteral("2027/1")}, {QStringLiteral("2027/2"), QStringLiteral("x"), 0, 99}});
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.fieldText(0, QStringLiteral("Ad")), QString());
        QCOMPARE(table.fieldInt(1, QStringLiteral("FAV")), 5);
        QCOMPARE(table.currentRow(), 0);

        // A failing step keeps the earlier rows.
        table.setBeforePost([](MemTable&, int row) {
            // Row 0 passes before row 1 throws, so a swap that stored rows as it went would leave
            // 2026/1 behind. The checks below expect the two earlier rows untouched.
            if (row == 1) {
                throw MeltoraError(QStringLiteral("no"));
            }
        });
        QVERIFY_THROWS_EXCEPTION(MeltoraError, table.replaceRows(threeRows()));
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.fieldText(0, QStringLiteral("IKN")), QStringLiteral("2027/1"));

        table.setBeforePost({});
        table.clear();
        QCOMPARE(table.rowCount(), 0);
        QVERIFY(table.eof());
    }

    void favouriteFlagFollowsEachTablesFields()
    {
        // One lookup serves tables whose fields stand in other places, and fields that change.
        QStringList favourites{QStringLiteral("2026/2"), QStringLiteral("2026/ABC")};
        // Both tables' steps hold references to this lookup and to favourites, so the two must
        // outlive any load.
        TenderTable::FavouriteLookup lookup;
        MemTable tenders;
        TenderTable::setUp(tenders);
        MemTable other;
        makeFields(other);
        const auto install = [&](MemTable& table) {
            // The step stays in the table after install() returns. That works because its
            // references reach the test's own favourites and lookup, not anything local to
            // install().
            table.setBeforePost(
                [&](MemTable& t, int row) { TenderTable::setFavouriteFlag(t, row, favourites, lookup); });
        };
        install(tenders);
        install(other);
        const auto load = [](MemTable& table, const QStringList& numbers) {
            MemTableRows rows;
            for (const QString& ikn : numbers) {
                // Each row starts as nulls in the table's full width, and IKN is placed by name
                // because its position differs between the tables.
                rows.append(MemTableRow(table.fields().size()));
                rows.last()[table.fieldIndex(QStringLiteral("IKN"))] = ikn;
            }
            table.replaceRows(rows);
            QList<qint64> flags;
            for (int row = 0; row < table.rowCount(); ++row) {
                flags << table.fieldInt(row, QStringLiteral("FAV"));
            }
            return flags;
        };

        QCOMPARE(load(tenders, {" 2026/2 ", "2026/1"}), QList<qint64>({1, 0}));
        // Matching ignores case, so 2026/abc finds 2026/ABC, and an empty number is no favourite.
        QCOMPARE(load(other, {"2026/abc", "2026/2", ""}), QList<qint64>({1, 1, 0}));
        // IKN moves from position 0 to 1 and FAV from 2 to 0, so positions remembered from the
        // previous load would be wrong.
        other.setFields({{QStringLiteral("FAV"), MemTableField::Type::Integer, 0},
                         {QStringLiteral("IKN"), MemTableField::Type::Text, 20}});
        QCOMPARE(load(other, {"2026/1", "2026/2"}), QList<qint64>({0, 1}));
        favourites.clear();
        // The list is read through its reference at each load, so a lookup still answering from
        // the old list would give 1 here.
        QCOMPARE(load(tenders, {"2026/2"}), QList<qint64>({0}));
    }

    void tenderDatesShowSortAndFilterAsDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("day"); // the date filter's key; empty: "(Boş)"
        QTest::addColumn<int>("place"); // among 1.1.2020, 7.10.2026 11:00:15 and 31.12.2026, sorted

        QTest::newRow("service's usual form") << "07.10.2026 11:00"
                                              << "07.10.2026 11:00"
                                              << "2026-10-07" << 1;
        // Seconds are not shown but still count in sorting: 11:00:30 falls after 11:00:15, hence
        // place 2, while the row above falls before it at place 1.
        QTest::newRow("with seconds") << "07.10.2026 11:00:30"
                                      << "07.10.2026 11:00"
                                      << "2026-10-07" << 2;
        QTest::newRow("one-digit day, month, hour") << "7.3.2026 9:05"
                                                    << "07.03.2026 09:05"
                                                    << "2026-03-07" << 1;
        QTest::newRow("one digit and seconds") << " 1.2.2027 8:00:00 "
                                               << "01.02.2027 08:00"
                                               << "2027-02-01" << 3;
        // What is no date is shown as it came, sorts first and falls under "(Boş)".
        QTest::newRow("no such day") << "31.02.2026 11:00"
                                     << "31.02.2026 11:00"
                                     << "" << 0;
        // Hour 24 is not rolled over to midnight of the next day; the text counts as no date.
        QTest::newRow("no such hour") << "07.10.2026 24:00"
                                      << "07.10.2026 24:00"
                                      << "" << 0;
        QTest::newRow("two-digit year") << "07.10.26 11:00"
                                        << "07.10.26 11:00"
                                        << "" << 0;
        QTest::newRow("one-digit minute") << "07.10.2026 11:0"
                                          << "07.10.2026 11:0"
                                          << "" << 0;
        // A malformed seconds part spoils the whole text; it does not fall back to 11:00.
        QTest::newRow("seconds cut short") << "07.10.2026 11:00:3"
                                           << "07.10.2026 11:00:3"
                                           << "" << 0;
        QTest::newRow("no time") << "07.10.2026"
                                 << "07.10.2026"
                                 << "" << 0;
        QTest::newRow("not a date") << "yarın"
                                    << "yarın"
                                    << "" << 0;
        // The service's times are Turkey's, read alike wherever the program runs (the test runs where
        // the clocks skip this hour).
        QTest::newRow("an hour the local clocks skip") << "29.03.2026 02:30"
                                                       << "29.03.2026 02:30"
                                                       << "2026-03-29" << 1;
    }

    void tenderDatesShowSortAndFilterAsDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, day);
        QFETCH(int, place);

        const QByteArray zone = qgetenv("TZ");
        // A failing QCOMPARE returns from the function at once, so the guard is what restores the
        // zone for later rows. A null value means TZ was not set, which differs from set but
        // empty.
        const auto restoreZone = qScopeGuard([&zone] {
            if (zone.isNull()) {
                qunsetenv("TZ");
            } else {
                qputenv("TZ", zone);
            }
            tzset();
        });
        // Berlin clocks jump from 02:00 to 03:00 on 29.03.2026, so 02:30 does not exist there.
        // tzset() makes the C library take up the new value, and both calls come before any date
        // is loaded.
        qputenv("TZ", "Europe/Berlin");
        tzset();

        MemTable table;
        TenderTable::setUp(table);
        const int dateField = table.fieldIndex(QStringLiteral("IhaleTarihi"));
        MemTableRows rows;
        // The tested text is always row 1; the fixed dates around it are rows 0, 2 and 3,
        // deliberately out of date order.
        for (const QString& date : {QStringLiteral("31.12.2026 23:59"),
                                    text,
                                    QStringLiteral("01.01.2020 00:00"),
                                    QStringLiteral("07.10.2026 11:00:15")}) {
            rows.append(MemTableRow(table.fields().size()));
            rows.last()[dateField] = date;
        }
        table.replaceRows(rows);
        TenderTableModel model(&table);
        DataGridFilterModel grid;
        grid.setSourceModel(&model);
        const int column = model.columnOf(QStringLiteral("IhaleTarihi"));
        grid.setDateColumn(column, true);

        QCOMPARE(model.index(1, column).data().toString(), shown);
        // Both checks run before sort(), while row 1 is still the tested text in the grid as well
        // as in the model.
        QCOMPARE(grid.keyOf(1, column), day);

        grid.sort(column, Qt::AscendingOrder);
        QList<int> order;
        for (int row = 0; row < grid.rowCount(); ++row) {
            // The grid's rows are in sorted order, so each is mapped back to its table row for
            // comparison.
            order << grid.mapToSource(grid.index(row, column)).row();
        }
        // Rows 2, 3 and 0 are the fixed dates from earliest to latest. Inserting row 1 at place 2,
        // for example, gives 2, 3, 1, 0.
        QList<int> expected{2, 3, 0};
        expected.insert(place, 1);
        QCOMPARE(order, expected);
    }
};

// This main creates no application object, so the tests cannot count on a running event loop. The
// moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestMemTable)
#include "TestMemTable.moc"
