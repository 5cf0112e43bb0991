// From the search reply's bytes to a bound grid model sorted by date, beside a bare JSON parse of the
// same bytes. Each iteration times both, so the ratios printed come from the same run and the same
// state of the machine.
#include <chrono>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/TenderTable.h"
#include "app/TenderTableModel.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/ui/DataGridFilterModel.h"

namespace
{
    using Clock = std::chrono::steady_clock;

    QByteArray replyOf(int count)
    {
        QJsonArray tenders;
        for (int i = 0; i < count; ++i) {
            QJsonObject t;
            for (const QString& name : TenderTable::serviceFieldNames()) {
                t.insert(name, QStringLiteral("%1 değeri %2").arg(name).arg(i));
            }
            t.insert(QStringLiteral("IKN"), QStringLiteral("2026/%1").arg(100000 + i));
            t.insert(QStringLiteral("IhaleAdi"), QStringLiteral("Yol yapım ve onarım işi %1").arg(i));
            t.insert(QStringLiteral("IhaleTipi"), QString::number(i % 4 + 1));
            t.insert(QStringLiteral("IhaleTarihi"),
                     QStringLiteral("%1.%2.2026 %3:%4")
                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 24, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0')));
            tenders.append(t);
        }
        return QJsonDocument(tenders).toJson(QJsonDocument::Compact);
    }

    double millis(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    /**
     * The path as the search runs it: the adapter's parse (on a worker in the program), replaceRows with
     * the favourite rule over a list of 500 (on the GUI thread), and the grid's sort by date. Reported
     * time is the path's; the counters give the bare parse and each step beside it.
     */
    void replyToSortedGrid(benchmark::State& state)
    {
        const QByteArray bytes = replyOf(int(state.range(0)));
        MemTable table;
        TenderTable::setUp(table);
        QStringList favourites;
        for (int i = 0; i < 500; ++i) {
            favourites << QStringLiteral("2026/%1").arg(100000 + i * 7);
        }
        TenderTable::installFavouriteRule(table, &favourites);
        TenderTableModel model(&table);
        DataGridFilterModel grid;
        grid.setSourceModel(&model);
        const int dateColumn = model.columnOf(QStringLiteral("IhaleTarihi"));

        Clock::duration bare{};
        Clock::duration parse{};
        Clock::duration load{};
        Clock::duration sort{};
        for (auto _ : state) {
            const auto start = Clock::now();
            {
                QJsonDocument document = QJsonDocument::fromJson(bytes);
                benchmark::DoNotOptimize(document);
            }
            const auto parseStart = Clock::now();
            auto rows = JsonTableAdapter::parse(bytes, table.fields());
            const auto loadStart = Clock::now();
            table.replaceRows(std::move(rows.value()));
            const auto sortStart = Clock::now();
            grid.sort(dateColumn, Qt::DescendingOrder);
            benchmark::DoNotOptimize(grid.rowCount());
            const auto end = Clock::now();

            bare += parseStart - start;
            parse += loadStart - parseStart;
            load += sortStart - loadStart;
            sort += end - sortStart;
            state.SetIterationTime(std::chrono::duration<double>(end - parseStart).count());
            // Back to the source's order, so that the next reply loads into an unsorted grid and its
            // sort is timed on its own.
            grid.sort(-1);
        }

        const double iterations = double(state.iterations());
        const double bareMs = millis(bare);
        state.counters["bare_ms"] = bareMs / iterations;
        state.counters["path_ms"] = millis(parse + load + sort) / iterations;
        state.counters["ratio"] = millis(parse + load + sort) / bareMs;
        state.counters["parse_ratio"] = millis(parse) / bareMs;
        state.counters["load_ratio"] = millis(load) / bareMs;
        state.counters["sort_ratio"] = millis(sort) / bareMs;
        state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    }
} // namespace

BENCHMARK(replyToSortedGrid)->Arg(250)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
