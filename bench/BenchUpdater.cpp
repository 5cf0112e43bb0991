// The updater's download of a 256 MiB installer from the local fake host beside a bare
// QNetworkAccessManager download of the same file, and the signature check of that file.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include "FakeMaker.h"
#include "FakeServices.h"
#include "platform/net/FileDownloader.h"
#include "platform/os/Paths.h"
#include "platform/os/SignatureCheck.h"

namespace
{
    // That is 268 435 456 bytes, which at one piece a call takes the server 256 calls to send.
    constexpr std::size_t kSize = 256 * 1024 * 1024;
    constexpr std::size_t kPiece = 1024 * 1024;
    const char* const kPath = "/bench/kurulum.bin";

    /** The fake host with one large installer, made once for the run. */
    struct Host
    {
        // Declared before the server so that it is destroyed after it: the route hands out
        // pointers into this buffer.
        std::string content;
        FakeServices services;
        QTemporaryDir dir;
        // The one target path that the benchmarks share; each of them writes it afresh.
        QString copy;
        QUrl url;

        Host()
            : content(kSize, '\0')
        {
            // Gives capital letters whose run shifts by one every 4096 bytes, so that blocks
            // differ. Byte 0 is A, byte 1 is H, and byte 4096 is V where the plain step of 7 would
            // give U.
            for (std::size_t i = 0; i < kSize; ++i) {
                content[i] = char('A' + (i * 7 + i / 4096) % 26);
            }
            // The routes capture this object's address, so a Host has to stay where it was built;
            // host() keeps it in a static.
            services.addRoutes([this](httplib::Server& server) {
                server.Get(kPath, [this](const httplib::Request&, httplib::Response& res) {
                    res.set_content_provider(content.size(),
                                             "application/octet-stream",
                                             [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                                 // The server calls this again with a growing offset
                                                 // until the whole length is sent, so a piece may be
                                                 // shorter than what was asked for.
                                                 return sink.write(content.data() + offset, std::min(length, kPiece));
                                             });
                });
            });
            services.start();
            url = QUrl(services.httpUrl() + QString::fromLatin1(kPath));
            copy = dir.filePath(QStringLiteral("kurulum.bin"));
        }
    };

    // Built on first use. The benchmarks call it ahead of their loops, which keeps filling the
    // buffer and starting the server out of the times.
    Host& host()
    {
        static Host instance;
        return instance;
    }

    void fileDownloader(benchmark::State& state)
    {
        Host& h = host();
        FileDownloader downloader;
        for (auto _ : state) {
            createFreshFile(h.copy);
            QEventLoop loop;
            // Connected before the start so that the signal finds a receiver. The loop is the
            // receiver, so the connection ends with it and the next iteration's signal reaches
            // only its own loop.
            QObject::connect(&downloader, &FileDownloader::completed, &loop, &QEventLoop::quit);
            downloader.start(h.url, h.copy);
            loop.exec();
            // The signal ends the wait; whether the download worked is told by the status.
            if (downloader.status() != FileDownloader::ProcessStatus::Success) {
                state.SkipWithError(downloader.errorText().toStdString().c_str());
                break;
            }
        }
        state.SetBytesProcessed(state.iterations() * qint64(kSize));
    }

    void bareNetworkAccessManager(benchmark::State& state)
    {
        Host& h = host();
        QNetworkAccessManager manager;
        for (auto _ : state) {
            QFile file(h.copy);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            QNetworkRequest request(h.url);
            // Asks for the bytes as they are and keeps Qt from negotiating compression itself, so
            // the size check compares like with like.
            request.setRawHeader("Accept-Encoding", "identity");
            QNetworkReply* reply = manager.get(request);
            QEventLoop loop;
            // Writing on arrival keeps the installer from piling up in memory. The loop is the
            // context object and is destroyed before the file, so the lambda cannot run on a
            // closed scope.
            QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { file.write(reply->readAll()); });
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            // Takes whatever is still in the reply's buffer once it has finished.
            file.write(reply->readAll());
            const bool whole = reply->error() == QNetworkReply::NoError && file.size() == qint64(kSize);
            reply->deleteLater();
            if (!whole) {
                state.SkipWithError("the bare download failed");
                break;
            }
        }
        state.SetBytesProcessed(state.iterations() * qint64(kSize));
    }

    // Writes the installer itself, so it can run alone, without either download before it. Signing
    // and writing stay outside the timed loop.
    void verifyFile(benchmark::State& state)
    {
        Host& h = host();
        // Wraps the host's buffer without copying it, which holds as long as the host lives.
        const QByteArray content = QByteArray::fromRawData(h.content.data(), qsizetype(h.content.size()));
        const QByteArray signature = fakeMakerSign(content);
        const auto key = SignatureKey::fromBase64(fakeMakerPublicKey());
        QFile file(h.copy);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        // Closing flushes the last buffered bytes; the check opens the file by its path and has to
        // find all of them.
        file.close();
        for (auto _ : state) {
            if (!key->verifyFile(h.copy, signature)) {
                state.SkipWithError("the signature did not verify");
                break;
            }
        }
        state.SetBytesProcessed(state.iterations() * qint64(kSize));
    }
} // namespace

// Real time is used because the thread mostly waits for the server, and waiting does not show in
// its processor time.
BENCHMARK(fileDownloader)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(bareNetworkAccessManager)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(verifyFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
