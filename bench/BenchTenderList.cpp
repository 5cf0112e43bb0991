// From the search reply's bytes to a bound, sorted grid model, beside a bare JSON parse of the
// same bytes.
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
    QByteArray replyOf(int count)
    {
        QJsonArray tenders;
        for (int i = 0; i < count; ++i) {
            QJsonObject t;
            for (const QString& name : TenderTable::fieldNames()) {
                if (name != QLatin1String("FAV") && name != QLatin1String("JSONString")) {
                    t.insert(name, QStringLiteral("%1 değeri %2").arg(name).arg(i));
                }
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

    void bareParse(benchmark::State& state)
    {
        const QByteArray bytes = replyOf(int(state.range(0)));
        for (auto _ : state) {
            QJsonDocument document = QJsonDocument::fromJson(bytes);
            benchmark::DoNotOptimize(document);
        }
        state.SetBytesProcessed(state.iterations() * bytes.size());
    }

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
        for (auto _ : state) {
            auto rows = JsonTableAdapter::parse(bytes, table.fields());
            table.replaceRows(std::move(rows.value()));
            grid.sort(dateColumn, Qt::DescendingOrder);
            benchmark::DoNotOptimize(grid.rowCount());
            grid.sort(-1);
        }
        state.SetBytesProcessed(state.iterations() * bytes.size());
    }
    // The path's steps on their own, to see where the time goes.
    void stepParse(benchmark::State& state)
    {
        const QByteArray bytes = replyOf(int(state.range(0)));
        MemTable table;
        TenderTable::setUp(table);
        for (auto _ : state) {
            auto rows = JsonTableAdapter::parse(bytes, table.fields());
            benchmark::DoNotOptimize(rows);
        }
    }

    void stepLoad(benchmark::State& state)
    {
        const QByteArray bytes = replyOf(int(state.range(0)));
        MemTable table;
        TenderTable::setUp(table);
        QStringList favourites{QStringLiteral("2026/100007")};
        TenderTable::installFavouriteRule(table, &favourites);
        const MemTableRows rows = JsonTableAdapter::parse(bytes, table.fields()).value();
        for (auto _ : state) {
            table.replaceRows(rows);
        }
    }

    void stepSort(benchmark::State& state)
    {
        const QByteArray bytes = replyOf(int(state.range(0)));
        MemTable table;
        TenderTable::setUp(table);
        table.replaceRows(JsonTableAdapter::parse(bytes, table.fields()).value());
        TenderTableModel model(&table);
        DataGridFilterModel grid;
        grid.setSourceModel(&model);
        const int dateColumn = model.columnOf(QStringLiteral("IhaleTarihi"));
        for (auto _ : state) {
            grid.sort(dateColumn, Qt::DescendingOrder);
            grid.sort(-1);
        }
    }
} // namespace

BENCHMARK(stepParse)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(stepLoad)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(stepSort)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareParse)->Arg(250)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(replyToSortedGrid)->Arg(250)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
