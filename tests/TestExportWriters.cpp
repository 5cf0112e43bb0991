/*
 * Puts the export writers through round trips: a table built in memory is written to a temporary
 * folder, read back by independent readers behind ExportReaders, and compared with what went in.
 * The helpers at the top split that path into building tables (tableOf, tenderTable), choosing a
 * writer or reader by format name, and stating the expected result. The test slots then probe
 * limits as well as content: strings split across records, a full sheet, large compound files, a
 * full disk, and page layout. Tests share no files, since each one that writes makes its own
 * folder, so they can run alone or in any order.
 */
#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/export/CompoundFile.h"
#include "platform/export/ExportTable.h"
#include "platform/export/PdfReport.h"
#include "platform/export/XlsWriter.h"
#include "platform/export/XlsxWriter.h"
#include "support/ExportReaders.h"
#include "support/FileSizeLimit.h"

namespace
{
    // The eight bytes that open a compound file. readSpreadsheet compares them with the start of
    // the file, because a successful read alone does not prove the container format.
    const QByteArray compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

    // Builds a text-only table without pictures. Widths may be left out or be shorter than the
    // captions, and missing ones become 0. Row lengths are not checked against the captions, so
    // callers must keep them equal.
    ExportTable tableOf(const QStringList& captions, const QList<QStringList>& rows, const QList<double>& widths = {})
    {
        ExportTable table;
        for (qsizetype c = 0; c < captions.size(); ++c) {
            table.columns.append({captions.at(c), c < widths.size() ? widths.at(c) : 0.0, false});
        }
        for (const QStringList& texts : rows) {
            QList<ExportCell> cells;
            for (const QString& text : texts) {
                cells.append({text, {}});
            }
            table.rows.append(cells);
        }
        return table;
    }

    /** What a reader's "rows" should hold: the captions, then the rows; empty texts read as `empty`. */
    QJsonArray expectedRows(const ExportTable& table, const QJsonValue& empty)
    {
        // Both arms must yield a QJsonValue, hence the explicit conversion. The caller chooses
        // `empty` because the readers differ: an empty text comes back from .xls as an empty
        // string and from .xlsx as null.
        const auto value = [&](const QString& text) { return text.isEmpty() ? empty : QJsonValue(text); };
        QJsonArray rows;
        QJsonArray header;
        for (const ExportColumn& column : table.columns) {
            header.append(value(column.caption));
        }
        rows.append(header);
        for (const QList<ExportCell>& cells : table.rows) {
            QJsonArray row;
            for (const ExportCell& cell : cells) {
                row.append(value(cell.text));
            }
            rows.append(row);
        }
        return rows;
    }

    // Anything other than "xls" goes to the XLSX writer, so a misspelt format in a data row would
    // not be noticed here.
    Status writeSpreadsheet(const QString& format, const ExportTable& table, const QString& path)
    {
        return format == QLatin1String("xls") ? XlsWriter::write(table, path) : XlsxWriter::write(table, path);
    }

    /** Reads a spreadsheet back with the reader of its format; an .xls must really be BIFF8 in a compound file. */
    QJsonObject readSpreadsheet(const QString& format, const QString& path)
    {
        if (format == QLatin1String("xlsx")) {
            return ExportReaders::readXlsx(path);
        }
        QJsonObject read = ExportReaders::readXls(path);
        // xlrd opens an .xlsx as well, by its ZIP signature.
        if (!read.contains(QStringLiteral("error"))
            && (ExportReaders::signature(path) != compoundSignature
                || read.value(QStringLiteral("biff")).toInt() != 80)) {
            // A wrong container or version is reported under the same key as the reader's own
            // failures, so callers need one check only. A missing "biff" value reads as 0 and is
            // refused too.
            read.insert(QStringLiteral("error"), QStringLiteral("not a BIFF8 compound file"));
        }
        return read;
    }

    /** A text of `length` characters drawn from `alphabet`, different for every `seed`. */
    QString textOf(const QString& alphabet, int length, int seed)
    {
        // The index mixes seed and position, and the square keeps the text from being a plain
        // cycle. With 27 letters, seed 1 and i = 2 give 7 + 26 + 4 = 37, and 37 % 27 = 10. The
        // alphabet must not be empty, as its size is the divisor.
        QString text;
        for (int i = 0; i < length; ++i) {
            text += alphabet.at((seed * 7 + i * 13 + i * i) % alphabet.size());
        }
        return text;
    }

    /** A round mark on a transparent ground, as the grid's icons are drawn. */
    QImage mark(QColor colour)
    {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before painting. The disc
        // leaves a 6-pixel border transparent, which gives the PDF test an image with real
        // transparency to look for.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(6, 6, 36, 36));
        return image;
    }

    /** A tender list as the grid shows it: two picture columns, then texts. `name` gives the tender names. */
    ExportTable tenderTable(int rows, const std::function<QString(int)>& name)
    {
        // Only the name varies at the caller's wish, so tests use its length to drive the table's
        // total width and its letters to check text output. The three images are made once and
        // reused by the rows.
        ExportTable table;
        table.columns = {{QString(), 40, true},
                         {QStringLiteral("Türü"), 55, true},
                         {QStringLiteral("İKN"), 81, false},
                         {QStringLiteral("IhaleAdi"), 445, false},
                         {QStringLiteral("İdare Adı"), 374, false},
                         {QStringLiteral("İdare İli"), 96, false},
                         {QStringLiteral("İhale Tarihi"), 130, false}};
        const QImage favourite = mark(Qt::red);
        const QImage normal = mark(Qt::gray);
        const QImage goods = mark(Qt::blue);
        for (int r = 0; r < rows; ++r) {
            // Every fifth row, starting with row 0, is a favourite. The number 2025/300000 + r is
            // unique per row and keeps its leading 3 up to 100000 rows, which is what the PDF
            // test's search pattern relies on.
            table.rows.append({{r % 5 == 0 ? QStringLiteral("Favori İhale") : QStringLiteral("Normal Kayıt"),
                                r % 5 == 0 ? favourite : normal},
                               {QStringLiteral("Mal"), goods},
                               {QStringLiteral("2025/%1").arg(300000 + r), {}},
                               {name(r), {}},
                               {QStringLiteral("Şişli İlçe Müdürlüğü"), {}},
                               {QStringLiteral("İstanbul"), {}},
                               {QStringLiteral("03.10.2025 10:30"), {}}});
        }
        return table;
    }

    // The values repeat on purpose for counting: the title is also the centre header, and the same
    // time stands twice on the right. The PDF test expects exactly those numbers of occurrences on
    // a page.
    PdfReport::Settings reportSettings(PdfReport::Orientation orientation)
    {
        PdfReport::Settings settings;
        settings.title = QStringLiteral("İHALE LİSTESİ");
        settings.headerCentre = settings.title;
        settings.headerRight = {QStringLiteral("05.03.2025 14:30:07"), QStringLiteral("05.03.2025 14:30:07")};
        settings.footerFormat = QStringLiteral("Sayfa %1 / %2");
        settings.headerFont = QFont(QStringLiteral("Tahoma"));
        // The sizes are fractions of a point, 13 * 72 / 125 = 7.488 here and 9.792 for the report
        // font, so the floating-point setter is needed.
        settings.headerFont.setPointSizeF(13 * 72.0 / 125);
        settings.reportFont = QFont(QStringLiteral("Times New Roman"));
        settings.reportFont.setPointSizeF(17 * 72.0 / 125);
        settings.orientation = orientation;
        return settings;
    }

    /** pdfinfo's page size in points. */
    QSizeF pageSize(const QString& path)
    {
        // The pattern is anchored only at the start, so a paper name after "pts" does no harm.
        // Without a match the result is an invalid QSizeF of -1 by -1, which fails the callers'
        // size comparison.
        static const QRegularExpression size(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts"));
        const QRegularExpressionMatch m = size.match(ExportReaders::pdfInfo(path).value(QStringLiteral("Page size")));
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }

    QStringList files(const QString& folder)
    {
        // Hidden and system entries are listed as well, so a temporary file left behind under a
        // dotted name still makes the comparison of folder contents fail.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data supplies its
// rows. A failing QVERIFY or QCOMPARE returns from the slot at once, so later steps may rely on
// earlier checks.
class TestExportWriters final : public QObject
{
    Q_OBJECT

private slots:
    void extensionOfTheFileName_data()
    {
        // Columns have to be declared before the first row, and the values streamed into a row
        // must follow their order: typed, extension, written.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("written");
        QTest::newRow("appended") << "/d/liste"
                                  << "xlsx"
                                  << "/d/liste.xlsx";
        QTest::newRow("kept") << "/d/liste.xlsx"
                              << "xlsx"
                              << "/d/liste.xlsx";
        QTest::newRow("replaced") << "/d/liste.xlsx"
                                  << "xls"
                                  << "/d/liste.xls";
        QTest::newRow("letter case") << "/d/liste.XLS"
                                     << "xlsx"
                                     << "/d/liste.xlsx";
        // The dot belongs to a folder, so the search for an extension must not look past the last
        // slash.
        QTest::newRow("dot in a folder") << "/d/rapor.v2/liste"
                                         << "xlsx"
                                         << "/d/rapor.v2/liste.xlsx";
        // Only what follows the last dot is replaced: "liste.2025.pdf" keeps its "2025".
        QTest::newRow("last dot only") << "/d/liste.2025.pdf"
                                       << "xls"
                                       << "/d/liste.2025.xls";
        QTest::newRow("trailing dot") << "/d/liste."
                                      << "pdf"
                                      << "/d/liste.pdf";
        // A dot at the very start of a file name marks a hidden file, not an extension, so
        // ".liste" is kept whole and the extension is appended.
        QTest::newRow("leading dot") << "/d/.liste"
                                     << "pdf"
                                     << "/d/.liste.pdf";
    }

    void extensionOfTheFileName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, extension);
        QFETCH(QString, written);
        QCOMPARE(ExportFiles::withExtension(typed, extension), written);
    }

    void spreadsheetsHoldTheTextsAsTexts_data()
    {
        QTest::addColumn<QString>("format");
        // The row's value serves twice, as the choice of writer and reader and as the suffix of
        // the file name.
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }

    void spreadsheetsHoldTheTextsAsTexts()
    {
        QFETCH(QString, format);
        // Latin-1 letters and letters past U+00FF, texts that a spreadsheet would take for a formula or
        // a number, an empty caption and an empty cell.
        const ExportTable table =
            tableOf({QString(), QStringLiteral("Türü"), QStringLiteral("İKN"), QStringLiteral("IhaleAdi")},
                    {{QStringLiteral("Favori İhale"),
                      QStringLiteral("Mal"),
                      QStringLiteral("2025/1"),
                      QStringLiteral("çöü ÇÖÜ âî")},
                     {QStringLiteral("Normal Kayıt"),
                      QStringLiteral("Danışmanlık"),
                      QStringLiteral("2025/2"),
                      QStringLiteral("ğış İĞŞ")},
                     {QStringLiteral("=1+2"),
                      QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"),
                      QStringLiteral("+90 312"),
                      QStringLiteral("@SUM(A1)")},
                     {QStringLiteral("0012"), QStringLiteral("1.5"), QStringLiteral("-3"), QString()},
                     {QStringLiteral("03.10.2025 10:30"),
                      QStringLiteral("TRUE"),
                      QStringLiteral("#N/A"),
                      QStringLiteral("a\tb")}},
                    {40, 55.5, 81, 445.5});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.") + format);
        const Status written = writeSpreadsheet(format, table, path);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        // Exactly one file may remain, so any temporary file the writer used must be gone or
        // renamed by now.
        QCOMPARE(files(dir.path()), QStringList{QFileInfo(path).fileName()});

        const QJsonObject read = readSpreadsheet(format, path);
        QVERIFY2(!read.contains(QStringLiteral("error")), qPrintable(read.value(QStringLiteral("error")).toString()));
        QCOMPARE(read.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("İhale Listesi")});
        // The value must match what the reader gives for an empty cell; expectedRows puts it in
        // place of both the empty caption and the empty last text of the fourth row.
        const QJsonValue empty = format == QLatin1String("xls") ? QJsonValue(QString()) : QJsonValue();
        QCOMPARE(read.value(QStringLiteral("rows")).toArray(), expectedRows(table, empty));
        // Text cells only: openpyxl's "s", xlrd's XL_CELL_TEXT.
        const QJsonValue text = format == QLatin1String("xls") ? QJsonValue(1) : QJsonValue(QStringLiteral("s"));
        // The expected list has a single entry, so one cell stored as a number, boolean, error or
        // formula would add a second type and fail the test.
        QCOMPARE(read.value(QStringLiteral("types")).toArray(), QJsonArray{text});
        QCOMPARE(read.value(QStringLiteral("headerBold")).toArray(), QJsonArray({true, true, true, true}));
        // A column is as wide as the table says; both formats store pixels (at 96 per inch) / 7.
        const QJsonArray widths = read.value(QStringLiteral("widths")).toArray();
        // The loop below indexes four widths and four columns, so the count is settled first.
        QCOMPARE(widths.size(), 4);
        for (qsizetype c = 0; c < 4; ++c) {
            // For example, 40 points are 40 * 96 / 72 = 53.3 pixels, stored as about 7.6
            // characters. The tolerance of 1.5 pixels leaves room for rounding to whole pixels and
            // to the format's own width units.
            const double pixels = widths.at(c).toDouble() * 7;
            QVERIFY2(qAbs(pixels - table.columns.at(c).widthPoints * 96 / 72) < 1.5,
                     qPrintable(QStringLiteral("column %1: %2 characters").arg(c).arg(widths.at(c).toDouble())));
        }
        // The reader's log must be empty, so a file that opens only with complaints does not pass.
        QCOMPARE(read.value(QStringLiteral("log")).toString(), QString());
    }

    void xlsSharedStringsContinueAcrossRecords_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("one byte a character") << QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz ABCÇDÖÜ");
        QTest::newRow("UTF-16") << QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz ABCÇDĞİŞ");
        // An empty alphabet is the signal to mix: the test then picks a narrow or a wide alphabet
        // for each text.
        QTest::newRow("both") << QString();
    }

    void xlsSharedStringsContinueAcrossRecords()
    {
        QFETCH(QString, alphabet);
        // 255-character texts, each once, fill the string table far past one record, so strings are
        // split between records at every kind of place.
        const QString narrow = QStringLiteral("abcçdefghijklmnoöprstuüvyz ");
        // The narrow alphabet stays within Latin-1, while this one has letters past U+00FF. Mixing
        // them makes neighbouring strings differ in how many bytes a character takes.
        const QString wide = QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz İĞŞ");
        QList<QStringList> rows;
        for (int r = 0; r < 120; ++r) {
            QStringList row;
            for (int c = 0; c < 5; ++c) {
                // Numbers the cells 0 to 599, so each has its own seed. In the mixed case seeds 0,
                // 3, 6 and so on take the wide alphabet, and with five columns the pattern shifts
                // from row to row.
                const int seed = r * 5 + c;
                const QString& chars = alphabet.isEmpty() ? ((seed % 3 == 0) ? wide : narrow) : alphabet;
                // Lengths run from 200 to 255. Start letter and length repeat with different
                // periods, so no two of the 600 texts are equal and none is merged in the string
                // table. They make over 120 000 characters, against the 8224 bytes a BIFF8 record
                // can hold.
                row << textOf(chars, 200 + seed % 56, seed);
            }
            rows << row;
        }
        const ExportTable table = tableOf(
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
            rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("uzun.xls"));
        const Status written = XlsWriter::write(table, path);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        const QJsonObject read = readSpreadsheet(QStringLiteral("xls"), path);
        QVERIFY2(!read.contains(QStringLiteral("error")), qPrintable(read.value(QStringLiteral("error")).toString()));
        // A string joined wrongly at a record border would also shift those after it, so comparing
        // all rows covers the splits without knowing where they fall.
        QCOMPARE(read.value(QStringLiteral("rows")).toArray(), expectedRows(table, QString()));
        QCOMPARE(read.value(QStringLiteral("log")).toString(), QString());
    }

    void xlsHoldsOneFullSheetAndRefusesMore()
    {
        // 65 535 rows and the header: more than the 109 FAT sectors of the file's header can map.
        QList<QStringList> rows;
        for (int r = 0; r < 65535; ++r) {
            // The first three columns are different in every row, the others repeat: 977 offices,
            // 1440 times and two constant texts. The string table thus becomes large while still
            // having many repeats to share.
            rows << QStringList{QStringLiteral("%1").arg(r),
                                QStringLiteral("2025/%1").arg(100000 + r),
                                QStringLiteral("İhale %1 ğış").arg(r),
                                QStringLiteral("İdare %1").arg(r % 977),
                                QStringLiteral("Ankara"),
                                QStringLiteral("Mal"),
                                QStringLiteral("01.02.2025 %1").arg(r % 1440)};
        }
        ExportTable table = tableOf({QStringLiteral("Sıra"),
                                     QStringLiteral("İKN"),
                                     QStringLiteral("IhaleAdi"),
                                     QStringLiteral("İdare Adı"),
                                     QStringLiteral("İdare İli"),
                                     QStringLiteral("Türü"),
                                     QStringLiteral("İhale Tarihi")},
                                    rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tam.xls"));
        const Status written = XlsWriter::write(table, path);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        // Makes sure the test reaches its aim: 109 FAT sectors of 128 entries map 13 952 sectors
        // of 512 bytes, or 7 143 424 bytes. A smaller file would not need FAT sectors listed
        // outside the header.
        QVERIFY(QFileInfo(path).size() > 109 * 128 * 512);
        const QJsonObject read = ExportReaders::readXls(path, false);
        QVERIFY2(!read.contains(QStringLiteral("error")), qPrintable(read.value(QStringLiteral("error")).toString()));
        // This test calls the reader directly rather than through readSpreadsheet, so it checks
        // the BIFF version itself.
        QCOMPARE(read.value(QStringLiteral("biff")).toInt(), 80);
        QCOMPARE(read.value(QStringLiteral("rows")).toArray(), expectedRows(table, QString()));
        QCOMPARE(read.value(QStringLiteral("log")).toString(), QString());

        // One row more does not fit a sheet: refused before anything is written.
        table.rows.append(table.rows.constLast());
        // A second name in the same folder shows two things at once: the refused file must not
        // appear, and the full one must stay.
        const QString refused = dir.filePath(QStringLiteral("fazla.xls"));
        const Status failed = XlsWriter::write(table, refused);
        QVERIFY(!failed.ok());
        // The message has to name the limit, 65536 rows, which counts the header: 65 535 data rows
        // fit, and the row just added makes 65 537 in all.
        QVERIFY2(failed.error().contains(QStringLiteral("65536")), qPrintable(failed.error()));
        QCOMPARE(files(dir.path()), QStringList{QStringLiteral("tam.xls")});
    }

    void compoundFileListsFatSectorsBeyondTheHeader_data()
    {
        QTest::addColumn<int>("streamBytes");
        // The cut-off is the shortest length kept in ordinary sectors; shorter streams would
        // belong in the mini stream.
        QTest::newRow("smallest") << int(CompoundFile::miniStreamCutoff);
        // The stream takes 13 841 of the 13 952 sectors that 109 FAT sectors can map. Of the 111
        // entries left, 109 are for the FAT sectors themselves, which leaves two for other
        // sectors, so this row sits at the edge of what the header can list.
        QTest::newRow("109 FAT sectors") << (109 * 128 - 111) * 512;
        // Ten sectors more than 109 FAT sectors can map, so at least one FAT sector must be listed
        // in a DIFAT sector.
        QTest::newRow("one DIFAT sector") << (109 * 128 + 10) * 512;
        // A DIFAT sector of 512 bytes lists 127 FAT sectors and a link to the next, so header and
        // one DIFAT sector reach 109 + 127 = 236. Ten sectors beyond that mapping force a second
        // one and the link between them.
        QTest::newRow("two DIFAT sectors") << (236 * 128 + 10) * 512;
    }

    void compoundFileListsFatSectorsBeyondTheHeader()
    {
        // A workbook stream of the given length, padded after its EOF record: xlrd must find it whole.
        QFETCH(int, streamBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ham.xls"));
        const QString small = dir.filePath(QStringLiteral("kucuk.xls"));
        // The workbook content comes from the real writer, so only the container around it is
        // under test. One caption and one row are enough to see whether the stream was found.
        QVERIFY(XlsWriter::write(tableOf({QStringLiteral("A")}, {{QStringLiteral("ğ")}}), small).ok());
        QFile source(small);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // A small workbook's stream is padded to the cut-off and starts right after the 512-byte header.
        QByteArray stream = source.readAll().mid(512, CompoundFile::miniStreamCutoff);
        // For the smallest row this adds nothing, since the stream is already as long as the
        // cut-off.
        stream.append(streamBytes - stream.size(), '\0');
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(CompoundFile::write(file, QStringLiteral("Workbook"), stream));
        // Closing flushes the buffer; the reader opens the file by path and would otherwise miss
        // the last bytes.
        file.close();
        const QJsonObject read = ExportReaders::readXls(path, false);
        QVERIFY2(!read.contains(QStringLiteral("error")), qPrintable(read.value(QStringLiteral("error")).toString()));
        QCOMPARE(read.value(QStringLiteral("rows")).toArray(),
                 QJsonArray({QJsonArray{QStringLiteral("A")}, QJsonArray{QStringLiteral("ğ")}}));
        QCOMPARE(read.value(QStringLiteral("log")).toString(), QString());
    }

    void diskFullAtTheLastByteKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("format");
        // Not the XLSX writer: the limit would cut its library's own temporary files short first.
        for (const char* format : {"xls", "pdf"}) {
            QTest::newRow(format) << QString::fromLatin1(format);
        }
    }

    void diskFullAtTheLastByteKeepsTheEarlierFile()
    {
        QFETCH(QString, format);
        const ExportTable table = tenderTable(3, [](int r) { return QStringLiteral("Yol yapım işi %1").arg(r); });
        // Both runs must go through the same call with the same table, since the size measured in
        // the first sets the limit for the second.
        const auto write = [&](const QString& path) {
            return format == QLatin1String("pdf")
                       ? PdfReport::write(table, reportSettings(PdfReport::Orientation::Automatic), path)
                       : XlsWriter::write(table, path);
        };
        QTemporaryDir dir;
        const QString measure = dir.filePath(QStringLiteral("measure.") + format);
        QVERIFY(write(measure).ok());
        // The exact size can only be learned by writing once without a limit. The test relies on
        // the second run producing the same number of bytes.
        const qint64 size = QFileInfo(measure).size();
        // Removed so that the folder listing at the end can demand a single file.
        QVERIFY(QFile::remove(measure));

        const QString path = dir.filePath(QStringLiteral("liste.") + format);
        {
            // The inner block closes the file, so its seven bytes are on disk before the writer
            // meets it.
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        // Declared outside the block so that the result outlives the limit. The checks below then
        // run with normal file sizes again, including anything the test log writes.
        Status status;
        {
            // Room for all but the last byte: the write fails only where the file's buffer is flushed.
            const TestSupport::FileSizeLimit limit(rlim_t(size - 1));
            status = write(path);
        }
        QVERIFY(!status.ok());
        // The message must name the path the user asked for, not that of a temporary file.
        QVERIFY2(status.error().contains(path), qPrintable(status.error()));
        QCOMPARE(files(dir.path()), QStringList{QStringLiteral("liste.") + format});
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The old content must be intact, which rules out writing straight into the target: it
        // would have been emptied before the failure.
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    void pdfReportPagesCarryHeaderFooterAndEveryRow()
    {
        const ExportTable table =
            tenderTable(130, [](int r) { return QStringLiteral("Yol yapım işi %1 çğıöşü").arg(r); });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.pdf"));
        const Status written = PdfReport::write(table, reportSettings(PdfReport::Orientation::Automatic), path);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QCOMPARE(files(dir.path()), QStringList{QStringLiteral("liste.pdf")});

        const QMap<QString, QString> info = ExportReaders::pdfInfo(path);
        QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("İHALE LİSTESİ"));
        const int pages = info.value(QStringLiteral("Pages")).toInt();
        // With three pages or more there is a first, a middle and a last one. A missing page count
        // reads as 0 and fails here, before the loop could pass by doing nothing.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));

        // Gathers the tender numbers in reading order over all pages, so one comparison after the
        // loop finds rows that were lost, repeated at a page break or put out of order.
        QStringList ikns;
        static const QRegularExpression ikn(QStringLiteral("2025/3\\d{5}"));
        for (int page = 1; page <= pages; ++page) {
            const QString text = ExportReaders::pdfText(path, page);
            const QString where = QStringLiteral("page %1:\n%2").arg(page).arg(text);
            // The title stands in the page header, and above the table on the first page.
            QCOMPARE(text.count(QStringLiteral("İHALE LİSTESİ")), page == 1 ? 2 : 1);
            // Both occurrences come from the two right-hand header entries, so a count of two
            // means the header is drawn once, in full, on this page.
            QVERIFY2(text.count(QStringLiteral("05.03.2025 14:30:07")) == 2, qPrintable(where));
            QVERIFY2(text.contains(QStringLiteral("Sayfa %1 / %2").arg(page).arg(pages)), qPrintable(where));
            for (const QString& caption : {QStringLiteral("Türü"),
                                           QStringLiteral("İKN"),
                                           QStringLiteral("İdare Adı"),
                                           QStringLiteral("İhale Tarihi")}) {
                // The column captions are required on every page, so the table header must be
                // repeated after each page break.
                QVERIFY2(text.contains(caption), qPrintable(where));
            }
            // Extracting these letters as text needs a correct mapping from glyphs to Unicode; a
            // page could look right and still fail here.
            QVERIFY2(text.contains(QStringLiteral("çğıöşü")) && text.contains(QStringLiteral("Şişli İlçe Müdürlüğü")),
                     qPrintable(where));
            for (auto m = ikn.globalMatch(text); m.hasNext();) {
                ikns << m.next().captured();
            }
        }
        QStringList expected;
        for (int r = 0; r < 130; ++r) {
            expected << QStringLiteral("2025/%1").arg(300000 + r);
        }
        QCOMPARE(ikns, expected);

        // The fonts asked for by family name, as their stand-ins, embedded.
        const QList<QStringList> fonts = ExportReaders::pdfFonts(path);
        QVERIFY(!fonts.isEmpty());
        QSet<QString> names;
        for (const QStringList& font : fonts) {
            // The fields are counted from the end because a font type may itself contain spaces.
            // The last five are embedded, subset, Unicode and the two numbers of the object ID, so
            // the fifth from the end tells whether the font is embedded.
            QVERIFY2(font.size() > 4 && font.at(font.size() - 5) == QLatin1String("yes"), qPrintable(font.join(u' ')));
            // A subset's name may carry a tag ("ABCDEF+"); the style follows a hyphen.
            names << font.first().section(QLatin1Char('+'), -1).section(QLatin1Char('-'), 0, 0);
        }
        // The result depends on the fonts installed and on how the system replaces missing
        // families, so the machine running the test must provide these two.
        QCOMPARE(names, QSet<QString>({QStringLiteral("LiberationSerif"), QStringLiteral("DejaVuSans")}));
        // The pictures keep their transparency: each comes with a soft mask.
        const QStringList images = ExportReaders::pdfImageTypes(path);
        QVERIFY2(images.contains(QStringLiteral("image")) && images.contains(QStringLiteral("smask")),
                 qPrintable(images.join(u' ')));
    }

    void pdfReportOrientationAndFit_data()
    {
        // Each row pairs a requested orientation with a name length that sets the table's width,
        // and states whether the page should come out landscape.
        QTest::addColumn<PdfReport::Orientation>("orientation");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("automatic, fits portrait") << PdfReport::Orientation::Automatic << 10 << false;
        QTest::newRow("automatic, wider than portrait") << PdfReport::Orientation::Automatic << 60 << true;
        QTest::newRow("automatic, wider than landscape") << PdfReport::Orientation::Automatic << 250 << true;
        QTest::newRow("portrait, wide") << PdfReport::Orientation::Portrait << 60 << false;
        QTest::newRow("landscape, narrow") << PdfReport::Orientation::Landscape << 10 << true;
    }

    void pdfReportOrientationAndFit()
    {
        QFETCH(PdfReport::Orientation, orientation);
        QFETCH(int, nameLength);
        QFETCH(bool, landscape);
        const ExportTable table = tenderTable(3, [nameLength](int r) {
            // The name starts with "Son" and the row number and ends with "Son", so both ends are
            // words whose position is checked. The alphabet has a space, which gives the long
            // names places to break.
            return QStringLiteral("Son%1 ").arg(r) + textOf(QStringLiteral("abcdefgh "), nameLength, r)
                   + QStringLiteral(" Son");
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.pdf"));
        const Status written = PdfReport::write(table, reportSettings(orientation), path);
        QVERIFY2(written.ok(), qPrintable(written.error()));

        const QSizeF size = pageSize(path);
        // A4 is 595 by 842 points once rounded; landscape swaps the two.
        QCOMPARE(qRound(size.width()), landscape ? 842 : 595);
        QCOMPARE(qRound(size.height()), landscape ? 595 : 842);
        // Every text stands within the margins (12.701 mm = 36 pt).
        const double margin = 12.701 / 25.4 * 72;
        // Only the left and right edges are tested, with half a point of tolerance, as the width
        // is what the fitting changes.
        for (const auto& [word, box] : ExportReaders::pdfWords(path, 1)) {
            QVERIFY2(box.left() >= margin - 0.5 && box.right() <= size.width() - margin + 0.5,
                     qPrintable(QStringLiteral("%1 at %2..%3").arg(word).arg(box.left()).arg(box.right())));
        }
        // The table, seen by its grey header row at 72 pixels per inch (a pixel a point): centred, and
        // as wide as the page's printable width when it had to shrink.
        const QImage page = ExportReaders::pdfPage(path, 1, 72);
        QVERIFY(!page.isNull());
        // The header row's lines of pixels are those with a long run of the shading's grey (the edges
        // of a text are grey too, but never for long); the table spans their first to last grey pixel.
        const auto shaded = [&page](int x, int y) {
            // Accepts equal red, green and blue with a level from 210 to 224, around 0xD9 = 217,
            // so slight differences in rendering pass but coloured pixels do not.
            const QColor c = page.pixelColor(x, y);
            return qAbs(c.red() - 0xD9) < 8 && c.red() == c.green() && c.green() == c.blue();
        };
        // Both start outside the image, so the first shaded pixel found replaces them.
        int left = page.width();
        int right = -1;
        for (int y = 0; y < page.height(); ++y) {
            int longest = 0;
            for (int x = 0, run = 0; x < page.width(); ++x) {
                // Counts neighbouring shaded pixels and falls back to 0 at any other colour. A
                // line with 5 shaded, a gap and then 40 shaded has a longest run of 40 and counts
                // as part of the header row.
                run = shaded(x, y) ? run + 1 : 0;
                longest = qMax(longest, run);
            }
            if (longest < 12) {
                continue;
            }
            // A line that qualified is scanned again in full, because caption letters and borders
            // break the shading into pieces, and the outermost pixels may lie in a short one.
            for (int x = 0; x < page.width(); ++x) {
                if (shaded(x, y)) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        const double leftGap = left;
        // `right` is the index of the last shaded pixel, hence the 1 taken off: on a page 595
        // wide, a table from 36 to 558 has a gap of 36 on each side.
        const double rightGap = page.width() - 1 - right;
        QVERIFY2(qAbs(leftGap - rightGap) <= 2 && leftGap >= margin - 1,
                 qPrintable(QStringLiteral("table at %1..%2 of %3").arg(left).arg(right).arg(page.width())));
        // Names of 250 characters are too wide even for landscape, and those of 60 only for
        // portrait. The automatic row with 60 turns the page instead and keeps its size.
        const bool shrunk = nameLength == 250 || (nameLength == 60 && !landscape);
        if (shrunk) {
            // A shrunk table must fill the printable width, so its edge may lie at most two pixels
            // inside the margin. A table that fits has to stay clearly narrower, over 20 pixels
            // inside, which shows that it was not stretched.
            QVERIFY2(leftGap <= margin + 2, qPrintable(QStringLiteral("table at %1..%2").arg(left).arg(right)));
        } else {
            QVERIFY2(leftGap > margin + 20, qPrintable(QStringLiteral("table at %1..%2").arg(left).arg(right)));
        }
    }
};

// Supplies main and the application object that fonts and painting need. The class is declared in
// a source file, so its moc output has to be included after it.
QTEST_MAIN(TestExportWriters)
#include "TestExportWriters.moc"
