/*
 * Follows favourite tenders from FavList.txt to the main window and back, then tests the file
 * class alone. The window tests open AppWindows on a temporary home folder, feed rows to the
 * VTIHALE table as a reply would, run the favourite command and compare the list, the row flags,
 * the command's caption and the bytes on disk. init() has to set the home folder before
 * openWindow() is called, and calling openWindow() again acts as a restart. The remaining tests
 * give FavouritesFile raw bytes and check lines, encodings, line ends and failed saves.
 */
#include <optional>

#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppWindows.h"
#include "app/FavouritesFile.h"
#include "app/TenderTable.h"
#include "app/TenderTableModel.h"
#include "app/UMAIN.h"
#include "common/Error.h"
#include "platform/net/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/NavBar.h"
#include "support/FileSizeLimit.h"

using Encoding = FavouritesFile::Encoding;

namespace
{
    // Gives empty bytes for a file that cannot be opened as well as for an empty one, so a test
    // that must tell them apart also checks that the file exists.
    QByteArray readAll(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return file.readAll();
    }

    void writeAll(const QString& path, const QByteArray& bytes)
    {
        // Opened without the Text flag, so line ends reach the disk exactly as given on every
        // platform.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Encodes without a byte order mark; the callers put the mark in front themselves.
    QByteArray utf16(const QString& text, bool littleEndian)
    {
        QByteArray out;
        for (const QChar c : text) {
            // Each code unit is split into two bytes. İ is U+0130, so hi is 01 and lo is 30;
            // little endian writes 30 01, big endian 01 30.
            const char hi = char(c.unicode() >> 8);
            const char lo = char(c.unicode() & 0xFF);
            out.append(littleEndian ? lo : hi);
            out.append(littleEndian ? hi : lo);
        }
        return out;
    }

    /** A reply's rows: each pair is an IKN and its tender's name. */
    MemTableRows tenderRows(const QList<QPair<QString, QString>>& tenders)
    {
        const QStringList& names = TenderTable::fieldNames();
        MemTableRows rows;
        for (const auto& [ikn, name] : tenders) {
            // Sized for all the table's fields, so the cells can be set by field position; those
            // not named here keep their default value.
            MemTableRow row(names.size());
            row[names.indexOf(QStringLiteral("IKN"))] = ikn;
            row[names.indexOf(QStringLiteral("IhaleAdi"))] = name;
            rows.append(row);
        }
        return rows;
    }

    // Reads the flags in table order through rowCount(), so rows hidden by the favourites view are
    // included.
    QList<qint64> favFlags()
    {
        QList<qint64> flags;
        for (int row = 0; row < FMAIN->VTIHALE->rowCount(); ++row) {
            flags << FMAIN->VTIHALE->fieldInt(row, QStringLiteral("FAV"));
        }
        return flags;
    }

    /** Focuses `row` in the grid, as a click would, and runs the favourite command on it. */
    void toggleRow(int row)
    {
        FMAIN->cxGrid1DBTableView1->setFocusedSourceRow(row);
        FMAIN->btFavEkle->trigger();
    }

    // One action carries both captions. The tests read its text to learn whether the next trigger
    // would add or remove.
    const QString kAddCaption = QStringLiteral("Favorilere Ekle");
    const QString kRemoveCaption = QStringLiteral("Favorilerden Çıkar");
} // namespace

class TestFavourites final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so none sees another's file, and m_errors
    // counts only the current test's messages.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("MELTORA_HOME", m_home->path().toUtf8());
        m_errors.clear();
        // Collects the texts of error boxes, so tests can count them. The observer captures this
        // object and is taken away again in cleanup().
        setErrorBoxObserver([this](const QString& text) { m_errors << text; });
    }

    void cleanup()
    {
        // The windows go first, while their home folder, the variable and the observer are still
        // in place.
        m_windows.reset();
        setErrorBoxObserver({});
        m_home.reset();
        qunsetenv("MELTORA_HOME");
    }

    void marksSurviveARestart()
    {
        const QString path = m_home->filePath(QStringLiteral("FavList.txt"));
        openWindow();
        // Shows that the window took its folder from MELTORA_HOME; the later comparisons of file
        // bytes depend on it.
        QCOMPARE(FMAIN->FavPath, path);
        FMAIN->VTIHALE->replaceRows(tenderRows({{QStringLiteral("2024/1"), QStringLiteral("A")},
                                                {QStringLiteral(" 2024/2 "), QStringLiteral("B")},
                                                {QStringLiteral("2024/3"), QStringLiteral("C")}}));
        QCOMPARE(FMAIN->btFavEkle->text(), kAddCaption);

        // Mark: a new last line, and the command offers the removal for the same row at once.
        toggleRow(1);
        // The row's number has a space on each side but is stored trimmed. The row is still
        // flagged, so the comparison with the list ignores those spaces as well.
        QCOMPARE(FMAIN->FavList, QStringList{QStringLiteral("2024/2")});
        QCOMPARE(favFlags(), QList<qint64>({0, 1, 0}));
        QCOMPARE(FMAIN->btFavEkle->text(), kRemoveCaption);
        // The command saves at once. The file did not exist when the window opened, so it is
        // written without a byte order mark.
        QCOMPARE(readAll(path), QByteArray("2024/2\r\n"));
        toggleRow(0);
        QCOMPARE(readAll(path), QByteArray("2024/2\r\n2024/1\r\n"));

        // Unmark removes the line; marking again appends it at the end.
        toggleRow(1);
        QCOMPARE(FMAIN->btFavEkle->text(), kAddCaption);
        QCOMPARE(readAll(path), QByteArray("2024/1\r\n"));
        toggleRow(1);
        QCOMPARE(readAll(path), QByteArray("2024/1\r\n2024/2\r\n"));

        // The focus sets the face from the row's flag.
        FMAIN->cxGrid1DBTableView1->setFocusedSourceRow(2);
        QCOMPARE(FMAIN->btFavEkle->text(), kAddCaption);
        QCOMPARE(FMAIN->btFavEkle->statusTip(),
                 QStringLiteral("Seçilen İhaleleri \"Favori İhaleler\" Listesine Ekler."));
        FMAIN->cxGrid1DBTableView1->setFocusedSourceRow(0);
        QCOMPARE(FMAIN->btFavEkle->text(), kRemoveCaption);
        QCOMPARE(FMAIN->btFavEkle->statusTip(),
                 QStringLiteral("Seçilen İhaleleri \"Favori İhaleler\" Listesinden Çıkarır."));

        // A new run reads the list back; a new reply's rows are marked from it.
        openWindow();
        QCOMPARE(FMAIN->FavList, QStringList({QStringLiteral("2024/1"), QStringLiteral("2024/2")}));
        FMAIN->VTIHALE->replaceRows(tenderRows({{QStringLiteral("2024/2"), QStringLiteral("B")},
                                                {QStringLiteral("2024/9"), QStringLiteral("Z")},
                                                {QStringLiteral("2024/1"), QStringLiteral("A")}}));
        // Flags follow the tender number, not the row position: 2024/2 and 2024/1 are now rows 0
        // and 2, and the unknown 2024/9 stays unmarked.
        QCOMPARE(favFlags(), QList<qint64>({1, 0, 1}));
        // A file present at start is written back with its mark.
        toggleRow(1);
        // The literal is split because a hex escape takes all the hex digits after it; joined,
        // \xBF would swallow the 2024 that follows.
        QCOMPARE(readAll(path),
                 QByteArray("\xEF\xBB\xBF"
                            "2024/1\r\n2024/2\r\n2024/9\r\n"));
        QVERIFY(m_errors.isEmpty());
    }

    void rowWithoutNumberIsLeftAlone()
    {
        writeAll(m_home->filePath(QStringLiteral("FavList.txt")), "\r\n2024/1\r\n");
        openWindow();
        // The blank first line is kept as an empty entry, which makes the next step a real test: a
        // row with a blank number could match it.
        QCOMPARE(FMAIN->FavList, QStringList({QString(), QStringLiteral("2024/1")}));
        // The refusal's row: no number, only the service's text.
        MemTableRows rows = tenderRows({{QStringLiteral("  "), QString()}});
        rows[0][TenderTable::fieldNames().indexOf(QStringLiteral("JSONString"))] = QStringLiteral("CAPTCHA_REQUIRED");
        FMAIN->VTIHALE->replaceRows(rows);
        // The file's blank line does not mark it either.
        QCOMPARE(favFlags(), QList<qint64>({0}));
        toggleRow(0);
        QCOMPARE(FMAIN->FavList, QStringList({QString(), QStringLiteral("2024/1")}));
        // Even the mark is missing, though a save of a file present at start would add it, so the
        // command did not write at all.
        QCOMPARE(readAll(m_home->filePath(QStringLiteral("FavList.txt"))), QByteArray("\r\n2024/1\r\n"));
        QVERIFY(m_errors.isEmpty());
    }

    void failedSaveKeepsTheChangeInMemory()
    {
        // The window must open while the name is still free. With the folder already there the
        // load would fail instead, which is the case of the next test.
        openWindow();
        FMAIN->VTIHALE->replaceRows(tenderRows({{QStringLiteral("2024/1"), QStringLiteral("A")}}));
        // Something in the way of the file: the save cannot replace it.
        QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("FavList.txt")));
        toggleRow(0);
        QCOMPARE(m_errors.size(), 1);
        // The message has to name the file. The mark itself stays in the list, the row flag and
        // the caption although nothing reached the disk.
        QVERIFY2(m_errors.constFirst().contains(FMAIN->FavPath), qPrintable(m_errors.constFirst()));
        QCOMPARE(FMAIN->FavList, QStringList{QStringLiteral("2024/1")});
        QCOMPARE(favFlags(), QList<qint64>({1}));
        QCOMPARE(FMAIN->btFavEkle->text(), kRemoveCaption);
    }

    void unreadableFileIsNeverOverwritten()
    {
        // A name that reads as a folder: the load fails, and no later save may replace what is there.
        QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("FavList.txt/keep")));
        openWindow();
        // This first message comes from the load while the window opens; the second, after
        // toggleRow, comes from the save that is refused.
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(FMAIN->FavList.isEmpty());
        FMAIN->VTIHALE->replaceRows(tenderRows({{QStringLiteral("2024/1"), QStringLiteral("A")}}));
        toggleRow(0);
        QCOMPARE(m_errors.size(), 2);
        // The inner folder shows that the content under that name survived, not just that
        // something with the name exists.
        QVERIFY(QDir(m_home->filePath(QStringLiteral("FavList.txt/keep"))).exists());
    }

    void favouritesViewLastsUntilTheList()
    {
        writeAll(m_home->filePath(QStringLiteral("FavList.txt")), "2024/2\r\n");
        openWindow();
        FMAIN->VTIHALE->replaceRows(tenderRows(
            {{QStringLiteral("2024/1"), QStringLiteral("A")}, {QStringLiteral("2024/2"), QStringLiteral("B")}}));
        // Runs another page's handler first, so page 0 below is the work of the click on
        // nbFavoriler and not merely the page the window started with.
        FMAIN->nbAyarlarClick();
        QTest::mouseClick(FMAIN->nbFavoriler, Qt::LeftButton);
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        QCOMPARE(FMAIN->VTIHALE->visibleRowCount(), 1);
        // visibleRow() turns a position in the view into a table row: the first visible row here
        // is table row 1, because 2024/1 is hidden.
        QCOMPARE(FMAIN->VTIHALE->fieldText(FMAIN->VTIHALE->visibleRow(0), QStringLiteral("IKN")),
                 QStringLiteral("2024/2"));

        // A later reply keeps the view; one without favourites shows nothing.
        FMAIN->VTIHALE->replaceRows(tenderRows(
            {{QStringLiteral("2024/2"), QStringLiteral("B")}, {QStringLiteral("2024/5"), QStringLiteral("E")}}));
        // The filter is applied to the new rows as well: 2024/2 stays visible and 2024/5 is
        // hidden.
        QCOMPARE(FMAIN->VTIHALE->visibleRowCount(), 1);
        FMAIN->VTIHALE->replaceRows(tenderRows({{QStringLiteral("2024/5"), QStringLiteral("E")}}));
        QCOMPARE(FMAIN->VTIHALE->visibleRowCount(), 0);

        // "Göster" comes back to the whole list.
        FMAIN->btShowForm->trigger();
        // With the filter gone, 2024/5 is visible again although it is not a favourite.
        QVERIFY(!FMAIN->VTIHALE->filtered());
        QCOMPARE(FMAIN->VTIHALE->visibleRowCount(), 1);
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
    }

    void removingInTheFavouritesViewFollowsTheNextFavourite()
    {
        writeAll(m_home->filePath(QStringLiteral("FavList.txt")), "2024/1\r\n2024/3\r\n2024/4\r\n");
        openWindow();
        FMAIN->VTIHALE->replaceRows(tenderRows({{QStringLiteral("2024/1"), QStringLiteral("A")},
                                                {QStringLiteral("2024/2"), QStringLiteral("B")},
                                                {QStringLiteral("2024/3"), QStringLiteral("C")},
                                                {QStringLiteral("2024/4"), QStringLiteral("D")}}));
        FMAIN->nbFavorilerClick();
        DataGrid* grid = FMAIN->cxGrid1DBTableView1;
        QCOMPARE(grid->recordCount(), 3);
        // In this view the grid's source rows count only the favourites, so the focused row goes
        // through DSIHALE->tableRow() before the table is read.
        const auto focusedIkn = [grid] {
            return FMAIN->VTIHALE->fieldText(FMAIN->DSIHALE->tableRow(grid->focusedSourceRow()), QStringLiteral("IKN"));
        };

        // Unmarked, the row leaves the view; the command is the newly focused favourite's.
        grid->setFocusedSourceRow(1);
        // The view holds 2024/1, 2024/3 and 2024/4, so source row 1 is 2024/3, which is row 2 of
        // the table.
        QCOMPARE(focusedIkn(), QStringLiteral("2024/3"));
        QCOMPARE(FMAIN->btFavEkle->text(), kRemoveCaption);
        FMAIN->btFavEkle->trigger();
        QCOMPARE(grid->recordCount(), 2);
        // The caption still offers removal because the focus moved to another favourite. Had it
        // kept following the removed row, it would offer to add.
        QCOMPARE(FMAIN->btFavEkle->text(), kRemoveCaption);
        QCOMPARE(FMAIN->btFavEkle->statusTip(),
                 QStringLiteral("Seçilen İhaleleri \"Favori İhaleler\" Listesinden Çıkarır."));
        // The table's current row is the focused one, so the command does what it says.
        const QString next = focusedIkn();
        // The command must work on the tender the grid shows as focused; if the table's current
        // row lagged behind, the trigger below would change a different one.
        QCOMPARE(FMAIN->VTIHALE->fieldText(FMAIN->VTIHALE->currentRow(), QStringLiteral("IKN")), next);
        FMAIN->btFavEkle->trigger();
        QVERIFY(!FMAIN->FavList.contains(next));
        QCOMPARE(grid->recordCount(), 1);
        QCOMPARE(FMAIN->btFavEkle->text(), kRemoveCaption);

        // The last one goes too, and the view is empty.
        FMAIN->btFavEkle->trigger();
        QCOMPARE(grid->recordCount(), 0);
        QVERIFY(FMAIN->FavList.isEmpty());
        // The file existed at start, so the emptied list is saved as the mark alone, with no
        // lines.
        QCOMPARE(readAll(FMAIN->FavPath), QByteArray("\xEF\xBB\xBF"));
        QVERIFY(m_errors.isEmpty());
    }

    void readsEveryEncodingAndLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("encoding");

        const QStringList two{QStringLiteral("2024/1"), QStringLiteral("2024/2")};
        // Text without any mark is also expected to load as Utf8WithMark, which is why such a file
        // gains the mark when it is saved.
        const auto utf8 = int(Encoding::Utf8WithMark);
        QTest::newRow("utf8 crlf") << QByteArray("2024/1\r\n2024/2\r\n") << two << utf8;
        QTest::newRow("utf8 lf") << QByteArray("2024/1\n2024/2\n") << two << utf8;
        QTest::newRow("utf8 cr") << QByteArray("2024/1\r2024/2\r") << two << utf8;
        // A lone CR ends a line, and the text after the last break counts as a line even without
        // an end of its own.
        QTest::newRow("mixed, no last line end") << QByteArray("2024/1\r2024/2") << two << utf8;
        QTest::newRow("utf8 mark") << QByteArray("\xEF\xBB\xBF"
                                                 "2024/1\r\n2024/2\r\n")
                                   << two << utf8;
        QTest::newRow("utf16 le") << QByteArray("\xFF\xFE") + utf16(QStringLiteral("2024/1\r\n2024/2\r\n"), true) << two
                                  << int(Encoding::Utf16LE);
        QTest::newRow("utf16 be, lf, no last end")
            << QByteArray("\xFE\xFF") + utf16(QStringLiteral("2024/1\n2024/2"), false) << two << int(Encoding::Utf16BE);
        // The mark alone settles the encoding, so an otherwise empty file would still be saved as
        // UTF-16.
        QTest::newRow("mark only") << QByteArray("\xFF\xFE") << QStringList() << int(Encoding::Utf16LE);
        QTest::newRow("empty file") << QByteArray() << QStringList() << utf8;
        // Four entries come back, two of them empty. The final line end closes the last line and
        // adds no fifth entry.
        QTest::newRow("blank lines kept")
            << QByteArray("\r\n2024/1\r\n\r\n2024/2\r\n")
            << QStringList{QString(), QStringLiteral("2024/1"), QString(), QStringLiteral("2024/2")} << utf8;
        // Only CR followed by LF is a single break. Here LF ends 2024/1 and the CR after it ends
        // an empty line, which gives three entries.
        QTest::newRow("lf cr is two breaks")
            << QByteArray("2024/1\n\r2024/2")
            << QStringList{QStringLiteral("2024/1"), QString(), QStringLiteral("2024/2")} << utf8;
        // The file class does not trim; as the window tests show, spaces are dealt with when
        // numbers are marked and compared.
        QTest::newRow("entries unchanged") << QByteArray(" 2024/1 \r\nİhale\r\n")
                                           << QStringList{QStringLiteral(" 2024/1 "), QStringLiteral("İhale")} << utf8;
    }

    void readsEveryEncodingAndLineEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(int, encoding);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FavList.txt"));
        writeAll(path, bytes);
        FavouritesFile file(path);
        QCOMPARE(file.load(), lines);
        // Read after load(), which is what determines the encoding from the file's first bytes.
        QCOMPARE(int(file.encoding()), encoding);
    }

    // `mark` is what the saved file must begin with. `littleEndian` matters only where `wide` is
    // true; the UTF-8 rows ignore it.
    void writesBackInTheEncodingItWasReadIn_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("littleEndian");

        QTest::newRow("utf8 without mark gains its mark")
            << QByteArray("2024/1\n") << QByteArray("\xEF\xBB\xBF") << false << false;
        QTest::newRow("utf8 mark") << QByteArray("\xEF\xBB\xBF"
                                                 "2024/1\r")
                                   << QByteArray("\xEF\xBB\xBF") << false << false;
        // The input has no last line end, yet the expected text has one after each line.
        QTest::newRow("utf16 le") << QByteArray("\xFF\xFE") + utf16(QStringLiteral("2024/1"), true)
                                  << QByteArray("\xFF\xFE") << true << true;
        QTest::newRow("utf16 be") << QByteArray("\xFE\xFF") + utf16(QStringLiteral("2024/1\n"), false)
                                  << QByteArray("\xFE\xFF") << true << false;
    }

    void writesBackInTheEncodingItWasReadIn()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, mark);
        QFETCH(bool, wide);
        QFETCH(bool, littleEndian);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FavList.txt"));
        writeAll(path, before);
        FavouritesFile file(path);
        QStringList lines = file.load();
        QCOMPARE(lines, QStringList{QStringLiteral("2024/1")});
        // İ lies outside ASCII and Latin-1: C4 B0 in UTF-8 and the unit 0130 in UTF-16. A save in
        // the wrong encoding or byte order therefore changes the bytes.
        lines << QStringLiteral("2025/İ7");
        file.save(lines);

        // Line ends are written as CR LF whatever the input used, so the rows with a lone CR, a
        // lone LF or none expect the same text.
        const QString text = QStringLiteral("2024/1\r\n2025/İ7\r\n");
        QCOMPARE(readAll(path), mark + (wide ? utf16(text, littleEndian) : text.toUtf8()));
        // And it reads back the same.
        FavouritesFile again(path);
        QCOMPARE(again.load(), lines);
    }

    void absentFileIsWrittenWithoutMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FavList.txt"));
        FavouritesFile file(path);
        // A missing file is an empty list and not an error, and loading must not create it.
        QCOMPARE(file.load(), QStringList());
        QVERIFY(!QFile::exists(path));

        file.save({QStringLiteral("2024/1"), QString(), QStringLiteral("2024/3")});
        // The empty entry in the middle becomes an empty line, so it is still there after the next
        // load.
        QCOMPARE(readAll(path), QByteArray("2024/1\r\n\r\n2024/3\r\n"));
        // Saving an empty list leaves a file of zero bytes and does not delete it. The existence
        // check is needed because readAll() gives empty bytes for a missing file too.
        file.save({});
        QVERIFY(QFile::exists(path));
        QCOMPARE(readAll(path), QByteArray());
    }

    // `blocker` is created before the save and `name` is the file to be saved, both relative to
    // the temporary folder. A trailing slash makes the blocker a folder.
    void failedSaveReportsAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fullDisk");
        // Root may write anywhere, so the failures come from what stands in the way, not from permissions.
        QTest::newRow("folder is a plain file")
            << QStringLiteral("folder") << QStringLiteral("folder/FavList.txt") << false;
        QTest::newRow("name is a folder") << QStringLiteral("FavList.txt/") << QStringLiteral("FavList.txt") << false;
        // The target already exists with the content "x", so this row also shows that a save which
        // fails while writing leaves the old content alone.
        QTest::newRow("full disk") << QStringLiteral("FavList.txt") << QStringLiteral("FavList.txt") << true;
    }

    void failedSaveReportsAndLeavesNoFile()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, name);
        QFETCH(bool, fullDisk);

        QTemporaryDir dir;
        if (blocker.endsWith(u'/')) {
            QVERIFY(QDir(dir.path()).mkdir(blocker));
        } else {
            writeAll(dir.filePath(blocker), "x");
        }
        const QString path = dir.filePath(name);
        FavouritesFile file(path);
        bool thrown = false;
        try {
            // Lives inside the try block, so unwinding destroys it before the catch block and the
            // checks after it run. It stays empty for the rows that are blocked by a file or
            // folder.
            std::optional<TestSupport::FileSizeLimit> limit;
            if (fullDisk) {
                // Set only after the blocker has been written, because its one byte would already
                // exceed a limit of zero.
                limit.emplace(0);
            }
            file.save({QStringLiteral("2024/1")});
        } catch (const MeltoraError& error) {
            // Failures must arrive as MeltoraError with the full path in the message; an exception
            // of another type is not caught here.
            thrown = true;
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        // The folder must then hold a single entry, the blocker. Hidden entries are counted too,
        // so a leftover temporary file with a dot name would show.
        QVERIFY(thrown);
        // What stood there is as it was, and no temporary file is left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 1);
        if (!blocker.endsWith(u'/')) {
            QCOMPARE(readAll(dir.filePath(blocker)), QByteArray("x"));
        }
    }

private:
    void openWindow()
    {
        // Destroys the old windows before the new ones are built. Assigning directly would
        // construct the second set while the first was still alive, and the tests reach both
        // through the same FMAIN.
        m_windows.reset();
        m_windows = std::make_unique<AppWindows>();
    }

    // Has to outlive m_windows, whose favourites file lies in this folder; both the order in
    // cleanup() and the order of declaration here see to that.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AppWindows> m_windows;
    QStringList m_errors;
};

// Creates a full widget application, which the windows, the grid and the mouse click need.
QTEST_MAIN(TestFavourites)
#include "TestFavourites.moc"
