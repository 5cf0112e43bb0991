/*
 * Drives the Excel and PDF exports of the main window as a user would, then reads the written
 * files back. Each test gets fresh windows, an empty output folder and five known tenders. As the
 * export dialogs block, a helper first queues handlers for the coming windows, then triggers the
 * action; the handlers fill in the dialogs, answer questions and note what they saw in a Run.
 * Errors and skin changes are collected on the side by an observer and an event filter.
 */
#include <memory>
#include <optional>

#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppWindows.h"
#include "app/PdfOptionsDialog.h"
#include "app/TenderTable.h"
#include "app/TenderTableModel.h"
#include "app/UMAIN.h"
#include "platform/net/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalShade.h"
#include "platform/ui/Skins.h"
#include "support/ExportReaders.h"
#include "support/FileSizeLimit.h"
#include "support/MockClock.h"
#include "support/TestSupport.h"

namespace
{
    // These two texts must equal the dialog's file types character for character: they are both
    // selected and compared, and the choice between them decides the file format.
    const QString xlsFilter = QStringLiteral("Microsoft Office Excel 97-2003 (*.xls)");
    const QString xlsxFilter = QStringLiteral("Microsoft Office Excel 2010 - 2016 (*.xlsx)");
    const QByteArray compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

    // The values as the table stores them: the type is a digit in text form, the date a day-first
    // text.
    struct Tender
    {
        QString ikn;
        QString name;
        QString type;
        QString authority;
        QString province;
        QString date;
    };

    // Places values by field name, so the table's column order may change without touching the
    // tests. Each name must exist in the table's list, since an unknown one gives index -1. Fields
    // not named here stay unset.
    MemTableRows rowsOf(const QList<Tender>& tenders)
    {
        const QStringList& names = TenderTable::fieldNames();
        MemTableRows rows;
        for (const Tender& t : tenders) {
            MemTableRow row(names.size());
            row[names.indexOf(QStringLiteral("IKN"))] = t.ikn;
            row[names.indexOf(QStringLiteral("IhaleAdi"))] = t.name;
            row[names.indexOf(QStringLiteral("IhaleTipi"))] = t.type;
            row[names.indexOf(QStringLiteral("IdareAdi"))] = t.authority;
            row[names.indexOf(QStringLiteral("IdareIlAdi"))] = t.province;
            row[names.indexOf(QStringLiteral("IhaleTarihi"))] = t.date;
            rows.append(row);
        }
        return rows;
    }

    // Tests refer to these by position. Positions 1 and 4 are the favourites set in init, 0 and 3
    // share the province Ankara, and the name of the last looks like a formula, which must reach a
    // spreadsheet as plain text.
    const QList<Tender> tenders{
        {QStringLiteral("2025/100001"),
         QStringLiteral("Okul binası onarımı"),
         QStringLiteral("2"),
         QStringLiteral("Çankaya Belediyesi"),
         QStringLiteral("Ankara"),
         QStringLiteral("07.10.2026 11:00")},
        {QStringLiteral("2025/100002"),
         QStringLiteral("Kırtasiye alımı"),
         QStringLiteral("1"),
         QStringLiteral("Şişli İlçe Milli Eğitim Müdürlüğü"),
         QStringLiteral("İstanbul"),
         QStringLiteral("03.10.2026 09:30")},
        {QStringLiteral("2025/100003"),
         QStringLiteral("Temizlik hizmeti"),
         QStringLiteral("3"),
         QStringLiteral("Ege Üniversitesi"),
         QStringLiteral("İzmir"),
         QStringLiteral("12.11.2026 14:00")},
        {QStringLiteral("2025/100004"),
         QStringLiteral("Yol etüdü danışmanlığı"),
         QStringLiteral("4"),
         QStringLiteral("Karayolları Genel Müdürlüğü"),
         QStringLiteral("Ankara"),
         QStringLiteral("01.09.2026 10:00")},
        {QStringLiteral("2025/100005"),
         QStringLiteral("=HYPERLINK(\"http://x\")"),
         QStringLiteral("1"),
         QStringLiteral("Ağrı İl Özel İdaresi"),
         QStringLiteral("Ağrı"),
         QStringLiteral("20.12.2026 16:45")},
    };

    // The header row expected in a spreadsheet, in grid order. The first column has no caption.
    const QStringList captions{QString(),
                               QStringLiteral("Türü"),
                               QStringLiteral("İKN"),
                               QStringLiteral("IhaleAdi"),
                               QStringLiteral("İdare Adı"),
                               QStringLiteral("İdare İli"),
                               QStringLiteral("İhale Tarihi")};

    /** A tender as the grid shows it: the pictures' descriptions, the date as displayed. */
    QJsonArray shown(const Tender& t, bool favourite)
    {
        static const QStringList types{
            QStringLiteral("Mal"), QStringLiteral("Yapım"), QStringLiteral("Hizmet"), QStringLiteral("Danışmanlık")};
        // The stored type counts from 1, the list from 0: "2" gives "Yapım". Anything but "1" to
        // "4" would fall outside the list.
        return {favourite ? QStringLiteral("Favori İhale") : QStringLiteral("Normal Kayıt"),
                types.at(t.type.toInt() - 1),
                t.ikn,
                t.name,
                t.authority,
                t.province,
                t.date};
    }

    // Hidden and system files are included, so that a temporary file left behind by an export
    // shows up. Subfolders are not listed.
    QStringList folderFiles(const QString& folder)
    {
        QStringList files;
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            files << name;
        }
        return files;
    }

    // A file that cannot be opened reads as empty, so a comparison with known contents then fails.
    QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A failed check leaves only this helper and marks the test as failed; the calling test goes
    // on.
    void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    /** Types `path` into a save dialog with the file type `filter` chosen, and confirms it. */
    void choose(QWidget* modal, const QString& path, const QString& filter)
    {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog, modal->metaObject()->className());
        // An empty filter keeps the file type the program has preselected.
        if (!filter.isEmpty()) {
            dialog->selectNameFilter(filter);
        }
        // This is a child of Qt's own file dialog. It exists because init turns the native dialog
        // off.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(path);
        // The call is virtual, so QFileDialog's handling of the typed name still runs.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept() is not public
    }

    /** What one export run met on its way. */
    struct Run
    {
        QStringList dialogs; ///< the file dialogs' file types, in order
        QStringList questions; ///< the texts of the questions asked
        QList<bool> shadeAtDialogs; ///< ADOMAN's shading when each modal window was up
    };
} // namespace

class TestExport final : public QObject
{
    Q_OBJECT

private slots:
    // The expected dates and texts are Turkish, so the locale is set once, before any window is
    // built.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_out = std::make_unique<QTemporaryDir>();
        // Set before the windows are created, so they start with an empty folder under this
        // variable and not with the user's own.
        qputenv("MELTORA_HOME", QFile::encodeName(m_home->path()));
        m_errors.clear();
        // The skin is read at the moment the error is reported, which shows whether the grid had
        // been restored before the box came up.
        setErrorBoxObserver([this](const QString& text) {
            m_errors << text;
            m_skinAtError << FMAIN->cxGrid1DBTableView1->skinName();
        });
        m_skinAtError.clear();
        m_windows = std::make_unique<AppWindows>();
        // The window keeps a pointer to the clock, which is a member of the test object and so
        // outlives the windows of each test.
        FMAIN->setClock(&m_clock);
        FMAIN->SD->setOption(QFileDialog::DontUseNativeDialog);
        FMAIN->FavList = {QStringLiteral("2025/100002"), QStringLiteral("2025/100005")};
        FMAIN->VTIHALE->replaceRows(rowsOf(tenders));
        // Cleared before the filter is installed, so skin changes made while the windows were
        // being built do not count.
        m_skins.clear();
        FMAIN->cxGrid1DBTableView1->installEventFilter(this);
    }

    void cleanup()
    {
        // The filter goes while the grid still exists, and the windows go before the folders they
        // may be using.
        FMAIN->cxGrid1DBTableView1->removeEventFilter(this);
        m_windows.reset();
        setErrorBoxObserver({});
        m_home.reset();
        m_out.reset();
        qunsetenv("MELTORA_HOME");
    }

    // The chosen file type decides both extension and format. A typed extension of the other type
    // is replaced, and a missing one is added.
    void excelNameAndFormatFollowTheFileType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("type left at xlsx") << "liste" << QString() << "liste.xlsx";
        QTest::newRow("other extension, type 1") << "liste.xlsx" << xlsFilter << "liste.xls";
        QTest::newRow("type 2 over .xls") << "liste.xls" << xlsxFilter << "liste.xlsx";
        // The last dot belongs to the folder. Taking it for the start of an extension would write
        // "rapor.xlsx" beside the folder.
        QTest::newRow("dot in a folder") << "rapor.v2/liste" << xlsxFilter << "rapor.v2/liste.xlsx";
        QTest::newRow("dot in a folder, type 1") << "rapor.v2/liste" << xlsFilter << "rapor.v2/liste.xls";
    }

    void excelNameAndFormatFollowTheFileType()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        // Made for every row; it does not disturb the listing below, which counts files only.
        QVERIFY(QDir(m_out->path()).mkdir(QStringLiteral("rapor.v2")));
        // The dialog as the program sets it up: its two file types, the second chosen.
        QCOMPARE(FMAIN->SD->nameFilters(), QStringList({xlsFilter, xlsxFilter}));
        QCOMPARE(FMAIN->SD->selectedNameFilter(), xlsxFilter);
        QCOMPARE(FMAIN->SD->acceptMode(), QFileDialog::AcceptSave);
        // The dialog itself must not ask about overwriting: it knows only the typed name, while
        // the program asks about the name it will really write.
        QVERIFY(FMAIN->SD->testOption(QFileDialog::DontConfirmOverwrite));
        // A suffix added by the dialog would alter the typed name before the program applies its
        // own rule.
        QVERIFY(FMAIN->SD->defaultSuffix().isEmpty());

        const Run run = exportExcel(m_out->filePath(typed), filter, false);
        QCOMPARE(run.dialogs.size(), 1);
        QVERIFY(run.questions.isEmpty());
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        const QString path = m_out->filePath(written);
        const QString folder = QFileInfo(path).absolutePath();
        // Exactly one file, so nothing was written under the typed name either.
        QCOMPARE(folderFiles(folder), QStringList{QFileInfo(path).fileName()});
        if (written.endsWith(QLatin1String(".xls"))) {
            QCOMPARE(ExportReaders::signature(path), compoundSignature);
        } else {
            // An .xlsx file is a ZIP archive, and these four bytes open its first entry. The check
            // shows that the contents, not just the name, follow the chosen type.
            QCOMPARE(ExportReaders::signature(path, 4), QByteArray("PK\x03\x04", 4));
        }
    }

    void theQuestionConcernsTheNameWritten_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("final name exists, no") << "liste.xlsx"
                                               << "liste" << xlsxFilter << true << false << false;
        QTest::newRow("final name exists, yes") << "liste.xlsx"
                                                << "liste" << xlsxFilter << true << true << true;
        // Typed liste.xlsx with the xls type gives liste.xls, which does not exist yet. So there
        // is no question, and the existing file stays beside the new one.
        QTest::newRow("typed name exists") << "liste.xlsx"
                                           << "liste.xlsx" << xlsFilter << false << false << false;
        // The typed name is free, but the name to be written, liste.xls, is taken, so the question
        // must come.
        QTest::newRow("xls, no") << "liste.xls"
                                 << "liste.xlsx" << xlsFilter << true << false << false;
    }

    void theQuestionConcernsTheNameWritten()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        QFETCH(bool, replaced);
        const QString earlier = m_out->filePath(existing);
        // A short marker that no export would produce, so finding it again proves that the file
        // was left alone.
        writeAll(earlier, "earlier");
        const Run run = exportExcel(m_out->filePath(typed), filter, answer);
        QCOMPARE(run.questions.size(), asked ? 1 : 0);
        if (asked) {
            QVERIFY2(run.questions.constFirst().contains(existing), qPrintable(run.questions.constFirst()));
        }
        QCOMPARE(readAll(earlier) == "earlier", !replaced);
        QVERIFY(m_errors.isEmpty());
        if (replaced) {
            const QJsonObject read = ExportReaders::readXlsx(earlier);
            // One row for each tender and one for the captions: 5 + 1 = 6.
            QCOMPARE(read.value(QStringLiteral("rows")).toArray().size(), tenders.size() + 1);
        }
        // After a question there is one file, whether replaced or kept. Without one, the earlier
        // file and the new one stand side by side, which makes two.
        const qsizetype expectedFiles = replaced || asked ? 1 : 2;
        QCOMPARE(folderFiles(m_out->path()).size(), expectedFiles);
    }

    void cancellingEndsTheExportQuietly()
    {
        // Queued before the trigger, because the action does not return until its dialog is
        // closed.
        TestSupport::onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        FMAIN->btAktarExcel->trigger();
        // The first window of the PDF export is the options dialog, so rejecting it must end the
        // export before a file is asked for.
        TestSupport::onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        FMAIN->btAktarPDF->trigger();
        QVERIFY(m_errors.isEmpty());
        QVERIFY(folderFiles(m_out->path()).isEmpty());
        // Nothing was written, so the grid's look never changed.
        QVERIFY(m_skins.isEmpty());
    }

    void spreadsheetRowsAreTheGridsRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("xls") << xlsFilter;
        QTest::newRow("xlsx") << xlsxFilter;
    }

    void spreadsheetRowsAreTheGridsRows()
    {
        QFETCH(QString, filter);
        DataGrid* grid = FMAIN->cxGrid1DBTableView1;
        // Looked up by field name, so the test does not depend on fixed column positions.
        const int nameColumn = FMAIN->DSIHALE->columnOf(QStringLiteral("IhaleAdi"));
        const int dateColumn = FMAIN->DSIHALE->columnOf(QStringLiteral("IhaleTarihi"));
        const int provinceColumn = FMAIN->DSIHALE->columnOf(QStringLiteral("IdareIlAdi"));
        const bool xls = filter == xlsFilter;
        // Exports the grid as it stands and reads the file back as JSON. Each call needs a new
        // name: an existing file would bring up the overwrite question.
        const auto exported = [&](const QString& name) {
            const QString path = m_out->filePath(name + (xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx")));
            exportExcel(path, filter, false);
            const QJsonObject read = xls ? ExportReaders::readXls(path) : ExportReaders::readXlsx(path);
            if (read.contains(QStringLiteral("error"))) {
                qWarning() << read.value(QStringLiteral("error")).toString();
            }
            return read;
        };
        // Both arguments hold positions in the tender list: the first gives the row order after
        // the captions, the second says which rows carry the favourite description.
        const auto expected = [](const QList<int>& order, const QSet<int>& favourites) {
            QJsonArray rows{QJsonArray::fromStringList(captions)};
            for (int i : order) {
                rows.append(shown(tenders.at(i), favourites.contains(i)));
            }
            return rows;
        };
        const auto rowsOf = [xls](const QJsonObject& read) {
            QJsonArray rows = read.value(QStringLiteral("rows")).toArray();
            // openpyxl reads the empty caption as null, xlrd as an empty text.
            QJsonArray header = rows.at(0).toArray();
            if (!xls && header.at(0).isNull()) {
                header.replace(0, QString());
                rows.replace(0, header);
            }
            return rows;
        };

        // The widths the grid shows, in pixels at 96 per inch.
        QList<double> gridPixels;
        for (int c = 0; c < int(captions.size()); ++c) {
            // Scales the screen width to 96 dots per inch: at 120 dpi, 150 pixels become 120.
            gridPixels << grid->view()->columnWidth(c) * 96.0 / grid->logicalDpiX();
        }
        // Every row, in the table's order, with the grid's display texts.
        QJsonObject read = exported(QStringLiteral("hepsi"));
        QCOMPARE(rowsOf(read), expected({0, 1, 2, 3, 4}, {1, 4}));
        // One cell type in the whole sheet: text, which is 1 for xlrd and "s" for openpyxl. Dates
        // and the name beginning with "=" must therefore be stored as text, not as a number or a
        // formula.
        QCOMPARE(read.value(QStringLiteral("types")).toArray(),
                 QJsonArray{xls ? QJsonValue(1) : QJsonValue(QStringLiteral("s"))});
        // The columns as wide as the grid showed them (stored as pixels / 7).
        const QJsonArray widths = read.value(QStringLiteral("widths")).toArray();
        QCOMPARE(widths.size(), captions.size());
        for (int c = 0; c < int(captions.size()); ++c) {
            // Multiplying by 7 turns the stored width back into pixels. The tolerance leaves room
            // for rounding: 10.1 gives 70.7, which still passes for a column of 70 pixels.
            QVERIFY2(qAbs(widths.at(c).toDouble() * 7 - gridPixels.at(c)) < 1.5,
                     qPrintable(QStringLiteral("column %1: %2 for %3 pixels")
                                    .arg(c)
                                    .arg(widths.at(c).toDouble())
                                    .arg(gridPixels.at(c))));
        }

        // The grid's sort: by date, latest first.
        grid->view()->sortByColumn(dateColumn, Qt::DescendingOrder);
        // By date that is 20.12, 12.11, 07.10, 03.10 and 01.09, the positions 4, 2, 0, 1, 3.
        QCOMPARE(rowsOf(exported(QStringLiteral("sirali"))), expected({4, 2, 0, 1, 3}, {1, 4}));
        // And its filter row on top: only Ankara.
        grid->setFilterRowText(provinceColumn, QStringLiteral("ankara"));
        // The sort is still active, so 07.10 comes before 01.09. The filter text in small letters
        // also shows that case does not matter.
        QCOMPARE(rowsOf(exported(QStringLiteral("ankara"))), expected({0, 3}, {1, 4}));
        // Neither favourite is in Ankara, so a filter left in place would empty the next list.
        grid->setFilterRowText(provinceColumn, QString());
        // The favourites view, sorted by name.
        FMAIN->nbFavorilerClick();
        grid->view()->sortByColumn(nameColumn, Qt::AscendingOrder);
        // "=HYPERLINK" sorts before "Kırtasiye", so position 4 comes first.
        QCOMPARE(rowsOf(exported(QStringLiteral("favoriler"))), expected({4, 1}, {1, 4}));
        QVERIFY(m_errors.isEmpty());

        // The plain skin while the file was written, the program's skin after.
        QVERIFY(m_skins.contains(QStringLiteral("DevexpressStyle")));
        // Only the last recorded skin counts here, since one change of skin may send several
        // events.
        QCOMPARE(m_skins.constLast(), FMAIN->SKINMAN->skinName());
        QCOMPARE(grid->skinName(), FMAIN->SKINMAN->skinName());
    }

    // Each format meets three failures: the folder is missing, space runs out while writing, or
    // space is lacking for even the first byte.
    void failuresReachTheErrorBox_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("room"); // bytes a file may take; -1: the folder is missing
        for (const char* format : {"xls", "xlsx", "pdf"}) {
            QTest::addRow("%s, missing folder", format) << QString::fromLatin1(format) << 300 << -1;
            // 8192 bytes are enough to begin a file of 300 rows but not to finish it, so the
            // failure comes midway.
            QTest::addRow("%s, full disk", format) << QString::fromLatin1(format) << 300 << 8 * 1024;
            // Small enough to stay in the file's write buffer until the end.
            QTest::addRow("%s, full disk, short list", format) << QString::fromLatin1(format) << 3 << 0;
        }
    }

    void failuresReachTheErrorBox()
    {
        QFETCH(QString, format);
        QFETCH(int, rows);
        QFETCH(int, room);
        const bool fullDisk = room >= 0;
        // Texts that do not compress, so that many rows fill more than the disk has room for.
        QList<Tender> many;
        for (int i = 0; i < rows; ++i) {
            // A hash in hex is 128 characters with 4 random bits each. Even perfectly packed, 300
            // of them need 300 * 64 = 19200 bytes, well over the 8192 allowed. Hashing the row
            // number keeps the texts the same on every run.
            const QString noise = QString::fromLatin1(
                QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha512).toHex());
            many.append({QStringLiteral("2025/%1").arg(200000 + i),
                         noise,
                         QStringLiteral("1"),
                         noise.right(60),
                         QStringLiteral("Ankara"),
                         QStringLiteral("07.10.2026 11:00")});
        }
        FMAIN->VTIHALE->replaceRows(rowsOf(many));

        const QString name = QStringLiteral("liste.") + format;
        // This folder is never created, so opening the file must fail.
        const QString folder = fullDisk ? m_out->path() : m_out->filePath(QStringLiteral("yok"));
        const QString path = QDir(folder).filePath(name);
        if (fullDisk) {
            // Written before the limit applies. This is the file that a failed export must leave
            // intact.
            writeAll(path, "earlier");
        }
        // Taken before the export, to compare with the skin at the moment of the error.
        const QString skin = FMAIN->cxGrid1DBTableView1->skinName();
        {
            // Optional, so that it exists only for the full-disk rows. The enclosing block ends it
            // right after the export, before the checks below run.
            std::optional<TestSupport::FileSizeLimit> limit;
            if (fullDisk) {
                limit.emplace(room);
            }
            if (format == QLatin1String("pdf")) {
                exportPdf(path, QStringLiteral("rbOtomatik"), true);
            } else {
                // The answer is yes because the earlier file brings up the overwrite question; a
                // no would end the export before it could fail.
                exportExcel(path, format == QLatin1String("xls") ? xlsFilter : xlsxFilter, true);
            }
        }
        // One failure gives one box, naming the file concerned.
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.constFirst().contains(name), qPrintable(m_errors.constFirst()));
        // The grid had its skin back when the box came up (the PDF export leaves it alone).
        QCOMPARE(m_skinAtError, QStringList{format == QLatin1String("pdf") ? skin : FMAIN->SKINMAN->skinName()});
        // No partial file, no temporary one; the earlier file as it was.
        QCOMPARE(folderFiles(m_out->path()), fullDisk ? QStringList{name} : QStringList());
        if (fullDisk) {
            QCOMPARE(readAll(path), QByteArray("earlier"));
        }
    }

    void pdfOptionsThenFileThenReport()
    {
        DataGrid* grid = FMAIN->cxGrid1DBTableView1;
        // A fixed moment makes the printed date and time predictable. The one-digit day and the
        // seconds show the format in use.
        m_clock.set(QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7)));
        FMAIN->nbFavorilerClick();
        grid->view()->sortByColumn(FMAIN->DSIHALE->columnOf(QStringLiteral("IhaleTarihi")), Qt::DescendingOrder);
        // Drops what the view change and sorting may have caused, so the later check covers the
        // PDF export alone.
        m_skins.clear();

        // Landscape asked for, though the two favourites would fit a portrait page.
        const QString path = m_out->filePath(QStringLiteral("rapor"));
        // The path has no extension; the export must add ".pdf".
        const Run run = exportPdf(path, QStringLiteral("rbYatay"), false);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        // The options dialog shades the window; the file dialog does not.
        QCOMPARE(run.shadeAtDialogs, QList<bool>({true, false}));
        QCOMPARE(run.dialogs, QStringList{QStringLiteral("PDF Belgesi (*.pdf)")});
        QVERIFY(run.questions.isEmpty());
        const QString pdf = path + QStringLiteral(".pdf");
        QCOMPARE(folderFiles(m_out->path()), QStringList{QStringLiteral("rapor.pdf")});
        const QMap<QString, QString> info = ExportReaders::pdfInfo(pdf);
        QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("İHALE LİSTESİ"));
        QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
        // A4 measures 595 by 842 points, so a width of 842 means landscape.
        QVERIFY2(info.value(QStringLiteral("Page size")).startsWith(QLatin1String("842")),
                 qPrintable(info.value(QStringLiteral("Page size"))));
        const QString text = ExportReaders::pdfText(pdf, 1);
        // The printed moment in the user's formats, twice; the favourites in the grid's order.
        QCOMPARE(text.count(QStringLiteral("5.03.2025 14:30:07")), 2);
        QVERIFY2(text.contains(QStringLiteral("Sayfa 1 / 1")), qPrintable(text));
        const qsizetype later = text.indexOf(QStringLiteral("2025/100005"));
        const qsizetype earlier = text.indexOf(QStringLiteral("2025/100002"));
        // Latest date first: 2025/100005 of 20.12 must be printed before 2025/100002 of 03.10.
        // Requiring a position above 0 also catches a number that is missing from the text.
        QVERIFY2(later > 0 && earlier > later, qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("2025/100001")));
        // Picture columns show pictures, not their descriptions.
        QVERIFY(!text.contains(QStringLiteral("Favori İhale")));
        // A soft mask is how a PDF stores an image's transparency, so its presence shows that real
        // pictures with see-through parts were embedded.
        QVERIFY(ExportReaders::pdfImageTypes(pdf).contains(QStringLiteral("smask")));
        // The grid's skin is not touched.
        QVERIFY(m_skins.isEmpty());

        // Automatic, over the same file: asked first, then the list that fits goes portrait.
        const Run again = exportPdf(pdf, QStringLiteral("rbOtomatik"), true);
        QCOMPARE(again.questions.size(), 1);
        // The typed name already ends in ".pdf", and the question must name that same file,
        // without a second extension.
        QVERIFY2(again.questions.constFirst().contains(QStringLiteral("rapor.pdf")),
                 qPrintable(again.questions.constFirst()));
        // 595 points wide is A4 portrait.
        QVERIFY(ExportReaders::pdfInfo(pdf).value(QStringLiteral("Page size")).startsWith(QLatin1String("595")));
    }

    // The orientation is read from the radio buttons at the time of the call, so checking another
    // one changes the answer at once.
    void optionsDialog()
    {
        PdfOptionsDialog dialog(FMAIN);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("PDF Seçenekleri"));
        QCOMPARE(dialog.orientation(), PdfReport::Orientation::Automatic);
        dialog.rbYatay->setChecked(true);
        QCOMPARE(dialog.orientation(), PdfReport::Orientation::Landscape);
        dialog.rbDikey->setChecked(true);
        QCOMPARE(dialog.orientation(), PdfReport::Orientation::Portrait);
        const QStringList texts{dialog.rbOtomatik->text(), dialog.rbDikey->text(), dialog.rbYatay->text()};
        QCOMPARE(texts, QStringList({QStringLiteral("Otomatik"), QStringLiteral("Dikey"), QStringLiteral("Yatay")}));
        // Found by object name, as in exportPdf. Renaming the buttons would break both places.
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btTamam"));
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btIptal"));
        QVERIFY(ok && cancel);
        QCOMPARE(ok->text(), QStringLiteral("Tamam"));
        QCOMPARE(cancel->text(), QStringLiteral("İptal"));
    }

protected:
    // Notes the grid's skin name at each palette or style change. The event is passed on, so the
    // grid still reacts to it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FMAIN->cxGrid1DBTableView1
            && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
            m_skins << FMAIN->cxGrid1DBTableView1->skinName();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    /** Answers every question with `answer` and records it; ends with `scope`. */
    void answerQuestions(Run& run, bool answer, QObject* scope)
    {
        // Handles one question and then queues itself again, so a second, unexpected question is
        // answered and recorded too instead of blocking the test. The window that is modal right
        // now, such as the file dialog still open, is handed over because it is not the question
        // being waited for.
        TestSupport::onNextModal(
            [this, &run, answer, scope](QWidget* modal) {
                auto* question = qobject_cast<MessageDialog*>(modal);
                QVERIFY2(question, modal->metaObject()->className());
                run.questions << question->textLabel()->text();
                run.shadeAtDialogs << FMAIN->ADOMAN->guidesActive();
                question->button(answer ? mbYes : mbNo)->click();
                answerQuestions(run, answer, scope);
            },
            10000,
            scope,
            QApplication::activeModalWidget());
    }

    // Runs one Excel export from trigger to end and returns what was met. An empty filter keeps
    // the preselected type; the answer applies to any question.
    Run exportExcel(const QString& path, const QString& filter, bool answer)
    {
        Run run;
        // Declared after run, so it is destroyed first. The handlers tied to it hold a reference
        // to run and must not outlive it.
        QObject scope;
        TestSupport::onNextModal(
            [this, &run, &scope, path, filter, answer](QWidget* modal) {
                // Read before choose changes it, so this is the type the program had preselected.
                run.dialogs << qobject_cast<QFileDialog*>(modal)->selectedNameFilter();
                run.shadeAtDialogs << FMAIN->ADOMAN->guidesActive();
                // Has to come before choose: accepting the dialog is what brings up a question,
                // and by then the handler must be waiting.
                answerQuestions(run, answer, &scope);
                choose(modal, path, filter);
            },
            10000,
            &scope);
        // Returns only after the dialogs are done, so run is complete on the next line.
        FMAIN->btAktarExcel->trigger();
        return run;
    }

    /** The PDF export with the orientation of the options dialog's radio button `button`. */
    Run exportPdf(const QString& path, const QString& button, bool answer)
    {
        Run run;
        QObject scope;
        TestSupport::onNextModal(
            [this, &run, &scope, path, button, answer](QWidget* options) {
                run.shadeAtDialogs << FMAIN->ADOMAN->guidesActive();
                QVERIFY2(qobject_cast<PdfOptionsDialog*>(options), options->metaObject()->className());
                options->findChild<QRadioButton*>(button)->setChecked(true);
                // The file dialog's handler is queued before "Tamam" is clicked, because the click
                // leads to that dialog. The options window is passed along since it is still open
                // at this point.
                TestSupport::onNextModal(
                    [this, &run, &scope, path, answer](QWidget* modal) {
                        // Notes all the file types offered, not just the chosen one, so the test
                        // can show that there is only the PDF type.
                        run.dialogs << qobject_cast<QFileDialog*>(modal)->nameFilters();
                        run.shadeAtDialogs << FMAIN->ADOMAN->guidesActive();
                        answerQuestions(run, answer, &scope);
                        choose(modal, path, QString());
                    },
                    10000,
                    &scope,
                    options);
                options->findChild<QPushButton*>(QStringLiteral("btTamam"))->click();
            },
            10000,
            &scope);
        FMAIN->btAktarPDF->trigger();
        return run;
    }

    MockClock m_clock;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_out;
    // Declared after the clock and the folders. Members are destroyed in reverse order, so the
    // windows would go first even if cleanup had not released them.
    std::unique_ptr<AppWindows> m_windows;
    QStringList m_errors;
    QStringList m_skinAtError;
    QStringList m_skins;
};

// The windows need a full application object, which this macro creates before running the tests.
QTEST_MAIN(TestExport)
#include "TestExport.moc"
