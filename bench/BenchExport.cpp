// The export writers on a 10 000-row list (the grid holds at most the service's 250 rows, so this
// measures the writers), beside libxlsxwriter writing the same cells directly.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "platform/export/ExportTable.h"
#include "platform/export/PdfReport.h"
#include "platform/export/XlsWriter.h"
#include "platform/export/XlsxWriter.h"

namespace
{
    constexpr int rows = 10000;

    // Built on the first call and kept for the life of the program, so the four benchmarks write
    // the same 10 000 rows. The reference stays valid throughout.
    const ExportTable& table()
    {
        static const ExportTable table = [] {
            ExportTable t;
            t.columns = {{QString(), 40, true},
                         {QStringLiteral("Türü"), 55, true},
                         {QStringLiteral("İKN"), 81, false},
                         {QStringLiteral("IhaleAdi"), 445, false},
                         {QStringLiteral("İdare Adı"), 374, false},
                         {QStringLiteral("İdare İli"), 96, false},
                         {QStringLiteral("İhale Tarihi"), 130, false}};
            // A new QImage has uninitialised pixels, so the fill is what makes the mark defined.
            // QImage shares its data on copying, so the 20 000 cells that carry the mark refer to
            // one block of 9216 bytes.
            QImage mark(48, 48, QImage::Format_ARGB32_Premultiplied);
            mark.fill(Qt::transparent);
            for (int r = 0; r < rows; ++r) {
                // The cells follow the order of the columns above, and each row needs all seven.
                // Row 8 reads "Normal Kayıt", "Yapım", "2026/100008", part 8, region 8, "İstanbul"
                // and "09.10.2026 11:00"; the day runs from 01 to 28, so it is a real date in
                // October.
                t.rows.append({{r % 7 == 0 ? QStringLiteral("Favori İhale") : QStringLiteral("Normal Kayıt"), mark},
                               {QStringLiteral("Yapım"), mark},
                               {QStringLiteral("2026/%1").arg(100000 + r), {}},
                               {QStringLiteral("Yol yapım ve onarım işi, %1. kısım (çğıöşü)").arg(r), {}},
                               {QStringLiteral("Karayolları %1. Bölge Müdürlüğü").arg(r % 18), {}},
                               {QStringLiteral("İstanbul"), {}},
                               {QStringLiteral("%1.10.2026 11:00").arg(r % 28 + 1, 2, 10, QLatin1Char('0')), {}}});
            }
            return t;
        }();
        return table;
    }

    // Times repeated writes to one path, so from the second iteration on the writer meets the file
    // of the round before. The callable takes the path and returns true on success.
    template <typename Write>
    void writeFile(benchmark::State& state, const QString& name, Write write)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        for (auto _ : state) {
            if (!write(path)) {
                // SkipWithError only marks the run as failed; a range-for loop has to be left by
                // hand.
                state.SkipWithError("the write failed");
                break;
            }
        }
        // Read while the temporary directory still exists, since its destructor removes the
        // directory with the file. The figure is the size of the last file written.
        state.counters["bytes"] = double(QFileInfo(path).size());
    }

    void xlsx(benchmark::State& state)
    {
        writeFile(state, QStringLiteral("liste.xlsx"), [](const QString& path) {
            return XlsxWriter::write(table(), path).ok();
        });
    }

    void xls(benchmark::State& state)
    {
        writeFile(state, QStringLiteral("liste.xls"), [](const QString& path) {
            return XlsWriter::write(table(), path).ok();
        });
    }

    void pdf(benchmark::State& state)
    {
        // The settings are made before the timed loop. The lambda holds them by reference, which
        // works because writeFile returns before they go out of scope.
        PdfReport::Settings settings;
        settings.title = QStringLiteral("İHALE LİSTESİ");
        settings.headerCentre = settings.title;
        settings.headerRight = {QStringLiteral("05.03.2025 14:30:07"), QStringLiteral("05.03.2025 14:30:07")};
        settings.footerFormat = QStringLiteral("Sayfa %1 / %2");
        settings.headerFont = QFont(QStringLiteral("Tahoma"));
        // This gives 7.488 points, and the report font below gets 9.792. The 72.0 keeps the sum in
        // floating point; whole numbers would cut 7.488 down to 7.
        settings.headerFont.setPointSizeF(13 * 72.0 / 125);
        settings.reportFont = QFont(QStringLiteral("Times New Roman"));
        settings.reportFont.setPointSizeF(17 * 72.0 / 125);
        writeFile(state, QStringLiteral("liste.pdf"), [&settings](const QString& path) {
            return PdfReport::write(table(), settings, path).ok();
        });
    }

    /** The same cells straight into libxlsxwriter: the floor under the XLSX writer. */
    void libxlsxwriterDirect(benchmark::State& state)
    {
        writeFile(state, QStringLiteral("direkt.xlsx"), [](const QString& path) {
            // The encoded name is a temporary that lives until the end of this statement, so the
            // pointer is good for the whole call.
            lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
            lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
            const ExportTable& t = table();
            for (qsizetype c = 0; c < t.columns.size(); ++c) {
                worksheet_write_string(sheet, 0, lxw_col_t(c), t.columns.at(c).caption.toUtf8().constData(), nullptr);
            }
            for (qsizetype r = 0; r < t.rows.size(); ++r) {
                for (qsizetype c = 0; c < t.columns.size(); ++c) {
                    // Sheet row 0 holds the captions, so list row 0 goes to sheet row 1 and the
                    // last, 9999, to row 10000. Only the text is written; the marks are left out.
                    worksheet_write_string(
                        sheet, lxw_row_t(r + 1), lxw_col_t(c), t.rows.at(r).at(c).text.toUtf8().constData(), nullptr);
                }
            }
            // Closing assembles and saves the file and frees the book with its sheet, so it
            // belongs in the timed part and neither pointer may be used after it.
            return workbook_close(book) == LXW_NO_ERROR;
        });
    }
} // namespace

BENCHMARK(xlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(libxlsxwriterDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(xls)->Unit(benchmark::kMillisecond);
BENCHMARK(pdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The report measures its fonts: a GUI application, offscreen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Has to come before the application object, which loads the platform plugin in its
        // constructor.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
