/*
 * Checks a DataGrid from the outside: rows go in through setDataSource, and the result is read
 * back from the filter model, the header's editors and buttons, the signals or the painted pixels.
 * makeModel supplies the shared sample rows, and column reads what the grid shows, so expected
 * lists are in filtered and sorted order, not in source order. Sort keys travel apart from the
 * shown text, under DataGrid::SortRole. Some tests change the default locale, the palette or the
 * style sheet, which belong to the whole process, so the order of set, act and restore matters
 * there.
 */
#include <algorithm>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumnFilter.h"
#include "platform/ui/DataGridFilterModel.h"
#include "platform/ui/DataGridHeader.h"

namespace
{
    // name, city, date
    struct Row
    {
        // Plain bytes of the UTF-8 literal; makeModel must decode them with fromUtf8, or the
        // Turkish letters would be garbled.
        const char* name;
        const char* city;
        // Ends up in the model twice: as display text and as a real QDateTime for sorting.
        QDateTime date;
    };

    // The sample rows are picked for their traps. Rows 0 and 2 share "yol" and the city Ankara in
    // different letter case, every name contains "ı", and the dates sort differently as text than
    // as times. The caller owns the model, and the tests hand the grid only a bare pointer to it.
    std::unique_ptr<QStandardItemModel> makeModel()
    {
        const QList<Row> rows{
            {"yol yapımı", "Ankara", QDateTime(QDate(2026, 10, 7), QTime(11, 0))},
            {"Bina Onarımı", "izmir", QDateTime(QDate(2026, 10, 8), QTime(10, 0))},
            {"YOL bakımı", "ANKARA", QDateTime(QDate(2026, 11, 1), QTime(9, 30))},
            {"ilaç alımı", "Bursa", QDateTime(QDate(2025, 1, 2), QTime(14, 0))},
        };
        auto model = std::make_unique<QStandardItemModel>(0, 3);
        for (const Row& row : rows) {
            auto* name = new QStandardItem(QString::fromUtf8(row.name));
            auto* city = new QStandardItem(QString::fromUtf8(row.city));
            auto* date = new QStandardItem(row.date.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
            // The text starts with the day, so by text "01.11.2026" would sort before
            // "02.01.2025"; the QDateTime gives the sort something in true time order.
            date->setData(row.date, DataGrid::SortRole);
            // appendRow hands the three items over to the model, which deletes them.
            model->appendRow({name, city, date});
        }
        return model;
    }

    // Walks the filter model's rows from top to bottom, so rows that a filter hides are absent and
    // a sort shows in the order. A hidden column can be read too, as the view is not asked.
    QStringList column(const DataGrid& grid, int col)
    {
        QStringList out;
        for (int r = 0; r < grid.recordCount(); ++r) {
            out << grid.filterModel()->index(r, col).data().toString();
        }
        return out;
    }
} // namespace

// Qt Test runs the private slots one after the other; a slot whose name ends in _data fills the
// table that its namesake reads with QFETCH.
class TestDataGrid final : public QObject
{
    Q_OBJECT

private slots:
    void filterRowMatchesWithoutLetterCase()
    {
        auto model = makeModel();
        DataGrid grid;
        // Attached before the source is set, so the model's own consistency is checked while rows
        // arrive and while filters remove them and bring them back.
        QAbstractItemModelTester tester(grid.filterModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.setDataSource(model.get());
        grid.show();

        // Typing into the filter row's editor filters at once.
        QLineEdit* editor = grid.header()->filterEditor(0);
        // Stops here if the header has no editor for the column; keyClicks needs a real widget.
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("yol"));
        QCOMPARE(column(grid, 0), (QStringList{QStringLiteral("yol yapımı"), QStringLiteral("YOL bakımı")}));
        // Filters of two columns apply together. The rows left by "yol" hold "Ankara" and
        // "ANKARA", so the count stays at 2 only if the city is matched without letter case as
        // well.
        grid.setFilterRowText(1, QStringLiteral("ankara"));
        QCOMPARE(grid.recordCount(), 2);
        // Empty text lifts a column's filter. With both emptied, all four rows must be back.
        grid.setFilterRowText(0, QString());
        grid.setFilterRowText(1, QString());
        QCOMPARE(grid.recordCount(), 4);
    }

    void filterRowFoldsTurkishAndPlainCase_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");

        // Bytes again rather than QString; they are decoded when the table's rows are made.
        struct Case
        {
            const char* name;
            const char* cell;
            const char* typed;
            bool found;
        };
        // "ığdır" finds "IĞDIR" by the Turkish pair ı/I, and "isparta" finds "ISPARTA" by the
        // plain pair i/I, so both rules must hold at once. The limits are tested too: "o" does not
        // stand for "Ö", and a typed "ı" does not stand for "İ".
        const Case cases[] = {
            {"izmir finds İZMİR", "İZMİR", "izmir", true},
            {"İzmir finds izmir", "izmir", "İzmir", true},
            {"ığdır finds IĞDIR", "IĞDIR", "ığdır", true},
            {"isparta finds ISPARTA", "ISPARTA", "isparta", true},
            {"ÇORUM finds çorum", "çorum", "ÇORUM", true},
            {"şanlı finds ŞANLIURFA", "ŞANLIURFA", "şanlı", true},
            {"ozu does not find ÖZÜ", "ÖZÜ", "ozu", false},
            {"ığdır does not find İĞDİR", "İĞDİR", "ığdır", false},
            // Typed without Turkish letters: "I" stands for "İ" too.
            {"ISTANBUL finds İSTANBUL", "İSTANBUL", "ISTANBUL", true},
            {"Istanbul finds İstanbul", "İstanbul", "Istanbul", true},
            {"IZMIR finds İzmir", "İzmir", "IZMIR", true},
        };
        // The desktop's language does not matter: the Turkish rules and the plain ones both apply.
        for (const char* locale : {"en_US", "tr_TR", "C"}) {
            // Eleven cases under three locales give 33 rows, with the locale in the row's name to
            // tell the same case apart.
            for (const Case& c : cases) {
                QTest::addRow("%s, %s", c.name, locale) << QString::fromLatin1(locale) << QString::fromUtf8(c.cell)
                                                        << QString::fromUtf8(c.typed) << c.found;
            }
        }
    }

    void filterRowFoldsTurkishAndPlainCase()
    {
        QFETCH(QString, locale);
        QFETCH(QString, cell);
        QFETCH(QString, typed);
        QFETCH(bool, found);

        const QLocale before;
        // Set before the grid is built and filtered, so that any use of the default locale along
        // the way would show up as a difference between the rows.
        QLocale::setDefault(QLocale(locale));
        auto model = makeModel();
        // Only row 1 gets the case's text. The other cities, Ankara, ANKARA and Bursa, match none
        // of the typed texts, so the result is either this one cell or nothing.
        model->item(1, 1)->setText(cell);
        DataGrid grid;
        grid.setDataSource(model.get());
        grid.setFilterRowText(1, typed);
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the changed locale to the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(column(grid, 1), found ? QStringList{cell} : QStringList());
    }

    void sortIgnoresLetterCaseAndDatesSortAsDates()
    {
        auto model = makeModel();
        DataGrid grid;
        QAbstractItemModelTester tester(grid.filterModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.setDataSource(model.get());
        grid.view()->sortByColumn(1, Qt::AscendingOrder);
        // The two spellings differ only in case, so neither sorts before the other; they are
        // expected in source order, row 0 ahead of row 2.
        QCOMPARE(column(grid, 1).mid(0, 2), (QStringList{QStringLiteral("Ankara"), QStringLiteral("ANKARA")}));
        // Sorted by the shown text, 01.11.2026 would come first. Sorted by the QDateTime, it comes
        // last, after both October days.
        grid.view()->sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(column(grid, 2),
                 (QStringList{"02.01.2025 14:00", "07.10.2026 11:00", "08.10.2026 10:00", "01.11.2026 09:30"}));
    }

    void sortsTextsInTurkishOrder()
    {
        // Given in no order; expected in the Turkish alphabet's, letter case aside.
        const QStringList cities{QStringLiteral("ZONGULDAK"),
                                 QStringLiteral("Ödemiş"),
                                 QStringLiteral("ığdır"),
                                 QStringLiteral("ÇORUM"),
                                 QStringLiteral("İZMİR"),
                                 QStringLiteral("Ankara"),
                                 QStringLiteral("şanlıurfa"),
                                 QStringLiteral("ÜSKÜDAR"),
                                 QStringLiteral("Giresun"),
                                 QStringLiteral("ISPARTA"),
                                 QStringLiteral("uşak"),
                                 QStringLiteral("Ağrı"),
                                 QStringLiteral("ordu"),
                                 QStringLiteral("Çanakkale"),
                                 QStringLiteral("ĞÖKÇE"),
                                 QStringLiteral("sinop"),
                                 QStringLiteral("cide")};
        // The places that a plain code point sort gets wrong: "Ç" follows "c", "Ğ" follows "G",
        // dotless "I" comes before "İ", and "Ö", "Ş" and "Ü" follow their plain letters.
        const QStringList turkishOrder{QStringLiteral("Ağrı"),
                                       QStringLiteral("Ankara"),
                                       QStringLiteral("cide"),
                                       QStringLiteral("Çanakkale"),
                                       QStringLiteral("ÇORUM"),
                                       QStringLiteral("Giresun"),
                                       QStringLiteral("ĞÖKÇE"),
                                       QStringLiteral("ığdır"),
                                       QStringLiteral("ISPARTA"),
                                       QStringLiteral("İZMİR"),
                                       QStringLiteral("ordu"),
                                       QStringLiteral("Ödemiş"),
                                       QStringLiteral("sinop"),
                                       QStringLiteral("şanlıurfa"),
                                       QStringLiteral("uşak"),
                                       QStringLiteral("ÜSKÜDAR"),
                                       QStringLiteral("ZONGULDAK")};

        // Counts how often a sort asks a cell for its key.
        class Model final : public QStandardItemModel
        {
        public:
            using QStandardItemModel::QStandardItemModel;
            QVariant data(const QModelIndex& index, int role) const override
            {
                // Only requests for the sort key count. The items here carry no data for that
                // role, so the order has to come from their text.
                if (role == DataGrid::SortRole) {
                    ++asked;
                }
                return QStandardItemModel::data(index, role);
            }
            // Mutable because data() is const and still has to count.
            mutable int asked = 0;
        };
        Model model(0, 1);
        // Appended in the order of the list, so a city's index in it is also its source row; the
        // change of "Ankara" further down relies on that.
        for (const QString& city : cities) {
            model.appendRow(new QStandardItem(city));
        }
        DataGrid grid;
        QAbstractItemModelTester tester(grid.filterModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.setDataSource(&model);
        const QLocale before;
        // An English default locale during the sort shows that the Turkish order does not come
        // from the desktop's language. It is put back before the first check that could end the
        // test.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        grid.view()->sortByColumn(0, Qt::AscendingOrder);
        QLocale::setDefault(before);
        QCOMPARE(column(grid, 0), turkishOrder);
        // Once per cell, not once per comparison; the other way round reuses the keys.
        QCOMPARE(model.asked, int(cities.size()));
        // Turning the order round must not read the source again: the count is still 17, one for
        // each city.
        grid.view()->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(model.asked, int(cities.size()));
        // No two cities are equal when case is ignored, so the descending order is exactly the
        // reverse.
        QStringList reversed = turkishOrder;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(column(grid, 0), reversed);

        // A changed cell gets a new key and moves to its new place.
        model.item(int(cities.indexOf(QStringLiteral("Ankara"))), 0)->setText(QStringLiteral("Zile"));
        // The sort is still descending, and "o" comes after "i", so "Zile" lands between
        // "ZONGULDAK" and "ÜSKÜDAR" without a new call to sort.
        QCOMPARE(column(grid, 0).mid(0, 3),
                 (QStringList{QStringLiteral("ZONGULDAK"), QStringLiteral("Zile"), QStringLiteral("ÜSKÜDAR")}));
        // Seventeen keys from the first sort and one for the changed cell: 18. A higher count
        // would mean that untouched cells lost their keys.
        QCOMPARE(model.asked, int(cities.size()) + 1);

        // The column's checklist lists its values in the same order.
        grid.view()->sortByColumn(-1, Qt::AscendingOrder);
        // Opened after the view's sort was switched off with column -1, so the order found here is
        // the checklist's own and not one taken over from the rows.
        DataGridColumnFilter* popup = grid.openColumnFilter(0);
        QStringList listed;
        for (int i = 0; i < popup->allItem()->childCount(); ++i) {
            listed << popup->allItem()->child(i)->text(0);
        }
        popup->close();
        QStringList expected = turkishOrder;
        // With "Ankara" gone, 16 names remain and "ZONGULDAK" is the last. Inserting at index 15
        // puts "Zile" directly before it.
        expected.removeOne(QStringLiteral("Ankara"));
        expected.insert(expected.size() - 1, QStringLiteral("Zile"));
        QCOMPARE(listed, expected);
    }

    void columnFilterChecklistAppliesAtOnce()
    {
        auto model = makeModel();
        DataGrid grid;
        grid.setDataSource(model.get());
        grid.show();

        // A text column lists its distinct values.
        QTest::mouseClick(grid.header()->filterButton(1), Qt::LeftButton);
        auto* popup = grid.findChild<DataGridColumnFilter*>();
        QVERIFY(popup);
        // "Ankara" and "ANKARA" are two entries: filtering ignores letter case, but the checklist
        // keeps the values apart.
        QCOMPARE(popup->allItem()->childCount(), 4);
        // One row holds Bursa, so the count falls from 4 to 3 with the drop-down still open and
        // nothing confirmed.
        popup->itemForKey(QStringLiteral("Bursa"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(grid.recordCount(), 3);
        // The top item passes its state on to the values below it: unchecked it hides all rows,
        // checked again it also brings back Bursa, which was unchecked singly.
        popup->allItem()->setCheckState(0, Qt::Unchecked);
        QCOMPARE(grid.recordCount(), 0);
        popup->allItem()->setCheckState(0, Qt::Checked);
        QCOMPARE(grid.recordCount(), 4);
        popup->close();

        // A date column lists year / month / day; unchecking a month hides its days.
        grid.setColumnKind(2, DataGrid::ColumnKind::DateTime);
        // The kind was set to DateTime just before, which is what turns the list of single values
        // into a tree of years, months and days.
        DataGridColumnFilter* dates = grid.openColumnFilter(2);
        QCOMPARE(dates->allItem()->childCount(), 2); // 2025, 2026
        // Years run upwards, so index 1 is 2026.
        QTreeWidgetItem* year2026 = dates->allItem()->child(1);
        QCOMPARE(year2026->text(0), QStringLiteral("2026"));
        QCOMPARE(year2026->childCount(), 2); // October, November
        // Child 0 is October, with the rows of the 7th and the 8th. The row of November 2026 and
        // the one of 2025 stay, in source order as no sort is active.
        year2026->child(0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(column(grid, 0), (QStringList{QStringLiteral("YOL bakımı"), QStringLiteral("ilaç alımı")}));
        // Reopened, the drop-down shows what is filtered.
        dates->close();
        DataGridColumnFilter* again = grid.openColumnFilter(2);
        // Day items are found by a key of the form year-month-day. The day was never unchecked
        // itself; it has its state from its month.
        QCOMPARE(again->itemForKey(QStringLiteral("2026-10-07"))->checkState(0), Qt::Unchecked);
        QCOMPARE(again->itemForKey(QStringLiteral("2026-11-01"))->checkState(0), Qt::Checked);
        again->close();
    }

    void navigatorAndEmptyText()
    {
        auto model = makeModel();
        DataGrid grid;
        grid.setEmptyText(QStringLiteral("<İhale Verisi Bulunamadı>"));
        // Without a source, both the position and the count are 0.
        QCOMPARE(grid.navigatorText(), QStringLiteral("0 / 0"));
        grid.setDataSource(model.get());
        // A new set of rows starts on its first row.
        QCOMPARE(grid.navigatorText(), QStringLiteral("1 / 4"));
        // The argument is a zero-based source row, while the navigator counts from 1, so row 2
        // reads as 3.
        grid.setFocusedSourceRow(2);
        QCOMPARE(grid.navigatorText(), QStringLiteral("3 / 4"));
        // Removes all rows, which gives "0 / 0" and also the empty grid that the painting check
        // below needs.
        grid.setFilterRowText(0, QStringLiteral("nothing matches"));
        QCOMPARE(grid.navigatorText(), QStringLiteral("0 / 0"));

        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage image = grid.view()->viewport()->grab().toImage();
        // Something is drawn on the empty grid: the empty text.
        bool drawn = false;
        // A pixel near the corner stands for the background. Any other colour in the top 60 pixel
        // rows counts as drawn text, so the check depends on neither font nor text colour.
        const QRgb background = image.pixel(2, 2);
        for (int x = 0; x < image.width() && !drawn; ++x) {
            for (int y = 0; y < qMin(image.height(), 60) && !drawn; ++y) {
                drawn = image.pixel(x, y) != background;
            }
        }
        QVERIFY(drawn);
    }

    void keepsPaintingWhileANewSourceIsAwaited()
    {
        // As at start: the window is first shown while the first search has the grid detached.
        auto model = makeModel();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The window owns the grid, as its parent, so it is not deleted here.
        auto* grid = new DataGrid(&window);
        layout->addWidget(grid);
        grid->setEmptyText(QStringLiteral("<İhale Verisi Bulunamadı>"));
        grid->setDataSource(model.get());
        // Opens the waiting state: from here until endUpdate the grid has no rows, yet it must not
        // claim that nothing was found.
        grid->beginUpdate();
        grid->setDataSource(nullptr);
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets pending paint events run before the screen is read.
        QCoreApplication::processEvents();

        // What is on the screen: the empty grid in its own colour, with no "nothing found" yet.
        QWidget* viewport = grid->view()->viewport();
        // Reads the pixels from the screen instead of rendering the widget anew, since a fresh
        // rendering would hide a viewport that was never painted. The viewport's corner is mapped
        // to the window because grabWindow takes window coordinates.
        const auto shot = [&window, viewport] {
            const QPoint at = viewport->mapTo(&window, QPoint(0, 0));
            return window.screen()
                ->grabWindow(window.winId(), at.x(), at.y(), viewport->width(), viewport->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // rgb() is fully opaque, and the shots are converted to RGB32, so both sides compare as
        // plain colours.
        const QRgb base = viewport->palette().color(QPalette::Base).rgb();
        const QImage empty = shot();
        QVERIFY(!empty.isNull());
        // Tests every third pixel in both directions, which is quicker and still dense enough to
        // meet text or an unpainted area.
        for (int y = 0; y < empty.height(); y += 3) {
            for (int x = 0; x < empty.width(); x += 3) {
                QVERIFY2(empty.pixel(x, y) == base, qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
            }
        }

        // The new rows are drawn once the update ends.
        grid->setDataSource(model.get());
        // The rows are set while the update is still open; ending it is what has to bring them to
        // the screen.
        grid->endUpdate();
        QCoreApplication::processEvents();
        const QImage filled = shot();
        bool drawn = false;
        for (int y = 0; y < filled.height() && !drawn; ++y) {
            for (int x = 0; x < filled.width() && !drawn; ++x) {
                drawn = filled.pixel(x, y) != base;
            }
        }
        QVERIFY(drawn);
    }

    void columnWidthsFollowTheFont()
    {
        // The program's font; a registration number fits the İKN column's design width, bold too.
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(14);
        QStandardItemModel model(0, 1);
        model.appendRow(new QStandardItem(QStringLiteral("2026/1234567")));
        DataGrid grid;
        grid.setFont(font);
        // A width in design units, which the grid scales by its font; the pixel width read further
        // down is the result.
        grid.setColumnDesignWidth(0, 108);
        grid.setDataSource(&model);
        grid.show();
        QFont bold = font;
        bold.setBold(true);
        // The item delegate leaves the focus frame margin plus one pixel free on both sides of a
        // text, so a cell needs that much more than the text itself.
        const int margins = 2 * (grid.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const int needed = QFontMetrics(bold).horizontalAdvance(QStringLiteral("2026/1234567")) + margins;
        const int width = grid.view()->columnWidth(0);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));

        // A larger font widens the columns with it.
        font.setPixelSize(28);
        grid.setFont(font);
        // From 14 to 28 pixels the width must double. Two pixels of play allow for rounding: a
        // width of 130 may become 258 to 262.
        QVERIFY2(qAbs(grid.view()->columnWidth(0) - 2 * width) <= 2,
                 qPrintable(QString::number(grid.view()->columnWidth(0))));
    }

    void filterRowAndButtonsFollowTheColumns_data()
    {
        QTest::addColumn<bool>("resize");
        QTest::newRow("scrolled sideways") << false;
        QTest::newRow("scrolled, then a column resized") << true;
    }

    void filterRowAndButtonsFollowTheColumns()
    {
        QFETCH(bool, resize);
        QStandardItemModel model(3, 8);
        DataGrid grid;
        grid.setDataSource(&model);
        for (int c = 0; c < 8; ++c) {
            // Widths from 120 to 190 add up to 1240 pixels, far more than the 500 of the grid, so
            // there is room to scroll; being unequal, they also expose a mix-up of columns.
            grid.view()->setColumnWidth(c, 120 + 10 * c);
        }
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTableView* view = grid.view();
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
        if (resize) {
            // columnAt(0) is the column at the viewport's left edge, which may be partly scrolled
            // out. Widening it moves all columns to its right.
            view->setColumnWidth(view->columnAt(0), 200);
        }
        // Without a real scroll offset, the comparison below would prove nothing about scrolling.
        QVERIFY(view->horizontalHeader()->offset() > 0);
        QApplication::processEvents();

        DataGridHeader* header = grid.header();
        int checked = 0;
        for (int c = 0; c < 8; ++c) {
            // The cells' left and right edges, and those of the column's editor and button, in the view.
            const QRect cell = view->visualRect(view->model()->index(0, c)).translated(view->viewport()->pos());
            // Columns wholly outside the viewport are skipped; only those in sight have to line
            // up.
            if (cell.right() < 0 || cell.left() > view->viewport()->width()) {
                continue;
            }
            const QRect editor(header->filterEditor(c)->mapTo(view, QPoint()), header->filterEditor(c)->size());
            const QRect button(header->filterButton(c)->mapTo(view, QPoint()), header->filterButton(c)->size());
            QVERIFY2(qAbs(editor.left() - cell.left()) <= 1 && qAbs(editor.right() - cell.right()) <= 1,
                     qPrintable(QStringLiteral("column %1: editor %2..%3, cells %4..%5")
                                    .arg(c)
                                    .arg(editor.left())
                                    .arg(editor.right())
                                    .arg(cell.left())
                                    .arg(cell.right())));
            // Only the right edge is compared, as the button sits at the end of its column and
            // does not fill it.
            QVERIFY2(qAbs(button.right() - cell.right()) <= 1,
                     qPrintable(QStringLiteral("column %1: button ends at %2, cells at %3")
                                    .arg(c)
                                    .arg(button.right())
                                    .arg(cell.right())));
            ++checked;
        }
        // Keeps the test from passing with every column skipped.
        QVERIFY(checked >= 2);
    }

    void signalsTellWhetherTheFilterRowWasHit()
    {
        auto model = makeModel();
        DataGrid grid;
        grid.setDataSource(model.get());
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The spies start after the source is set and the grid is shown, so focus changes from
        // that phase are not recorded.
        QSignalSpy clicks(&grid, &DataGrid::cellDoubleClicked);
        QSignalSpy focus(&grid, &DataGrid::focusedRecordChanged);

        QTest::mouseDClick(grid.header()->filterEditor(0), Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
        // Argument 2 tells whether the filter row was hit, here true.
        QCOMPARE(clicks.at(0).at(2).toBool(), true);

        QTableView* view = grid.view();
        const QRect cell = view->visualRect(view->model()->index(1, 0));
        // Clicked once before the double click, so that the focus moves from the first row to row
        // 1.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks.at(1).at(0).toInt(), 1);
        QCOMPARE(clicks.at(1).at(2).toBool(), false);
        // Guards the calls of last(), which need a non-empty list.
        QVERIFY(!focus.isEmpty());
        QCOMPARE(focus.last().at(1).toInt(), 1);
        QCOMPARE(focus.last().at(2).toBool(), false);
    }

    void plainStyleAndBack()
    {
        DataGrid grid;
        grid.show();
        grid.setSkinName(QStringLiteral("DevexpressStyle"));
        QCOMPARE(grid.view()->palette().color(QPalette::Base), QColor(Qt::white));
        QPalette dark = QApplication::palette();
        dark.setColor(QPalette::Base, QColor(20, 20, 40));
        // Changed while the plain skin is on: the view must keep its white base and not follow the
        // application.
        QApplication::setPalette(dark);
        QCOMPARE(grid.view()->palette().color(QPalette::Base), QColor(Qt::white));
        // Leaving the plain skin takes up the application's palette as it is now, with the dark
        // base, not as it was when the skin was set.
        grid.setSkinName(QStringLiteral("TheBezier"));
        QCOMPARE(grid.view()->palette().color(QPalette::Base), QColor(20, 20, 40));
    }

    // The export's plain skin and back leave the grid with the font that it has from its window, and
    // with the column widths of that font, also under an application style sheet such as the skins'.
    void plainStyleKeepsTheWindowsFont()
    {
        // Kept so that the end of the test can put it back, as the style sheet applies to the
        // whole application.
        const QString sheet = qApp->styleSheet();
        qApp->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 3px; }"));
        QWidget window;
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(14);
        window.setFont(font);
        auto* grid = new DataGrid(&window);
        auto model = makeModel();
        grid->setColumnDesignWidth(0, 108);
        grid->setDataSource(model.get());
        window.show();
        const QFont before = grid->view()->font();
        const int width = grid->view()->columnWidth(0);
        // Shows that the grid really took the window's font; otherwise the comparisons with
        // `before` would hold for a default font too.
        QCOMPARE(before.pixelSize(), 14);

        grid->setSkinName(QStringLiteral("DevexpressStyle"));
        QCOMPARE(grid->view()->font(), before);
        QCOMPARE(grid->view()->columnWidth(0), width);
        grid->setSkinName(QStringLiteral("TheBezier"));
        QCOMPARE(grid->view()->font(), before);
        QCOMPARE(grid->view()->columnWidth(0), width);

        qApp->setStyleSheet(sheet);
    }

    void detachKeepsColumnsAndShowsNothing()
    {
        auto model = makeModel();
        DataGrid grid;
        grid.setDataSource(model.get());
        grid.setColumnVisible(1, false);
        grid.setColumnCaption(0, QStringLiteral("Adı"));
        // Every sample name contains "ı", so this filter hides nothing and only its survival is
        // under test.
        grid.setFilterRowText(0, QStringLiteral("ı"));
        grid.setDataSource(nullptr);
        QCOMPARE(grid.recordCount(), 0);
        // The source may change freely while detached.
        model->removeRow(0);
        grid.setDataSource(model.get());
        // The filter row's text is still shown and still filters.
        QCOMPARE(grid.header()->filterEditor(0)->text(), QStringLiteral("ı"));
        // One of four rows was removed while detached, and the three that remain all match "ı".
        QCOMPARE(grid.recordCount(), 3);
        // Only "ilaç alımı" contains this, which shows that the editor still drives the filter
        // after the source came back.
        grid.setFilterRowText(0, QStringLiteral("alımı"));
        QCOMPARE(grid.recordCount(), 1);
        // The hidden column and the caption were set before the detach and must outlast it.
        QVERIFY(grid.view()->isColumnHidden(1));
        QCOMPARE(grid.filterModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Adı"));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestDataGrid)
#include "TestDataGrid.moc"
