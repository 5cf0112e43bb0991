/*
 * Runs RestRequest against fake services on this machine and checks three things: what was sent,
 * which rows reached the table, and how failures are reported. A reply travels from the request
 * through a JsonTableAdapter into a MemTable. init() builds that chain anew for each row and
 * cleanup() takes it down, while the services run for the whole test program. Tests usually set up
 * a request with prepareSearch(), start it with run() and inspect the returned Outcome.
 * initTestCase() must come first, because it adds the certificate authority that the later https
 * tests rely on.
 */
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

#include "FakeServices.h"
#include "common/Error.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/net/TrustedCertificates.h"
#include "support/TestSupport.h"

// Lets these values be test data: addColumn() and QFETCH store them through Qt's meta type system.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FakeServices::Failure)

namespace
{
    // Three states matter to the tests: done with completed is success, done without completed is
    // a reported failure, and not done means that no handler ran before the wait ended.
    struct Outcome
    {
        bool done = false;
        bool completed = false;
        QString error;
    };

    // Starts the request and waits for its one handler. `syncDelivery` tells whether a handler ran
    // before executeAsync() returned (it never may).
    std::shared_ptr<Outcome> run(RestRequest& request, QObject* context, bool* syncDelivery = nullptr)
    {
        // Shared with both handlers, because the wait below can end first. A late handler then
        // still writes to a living object, not to a dead stack frame.
        auto outcome = std::make_shared<Outcome>();
        request.executeAsync(
            context,
            [outcome] {
                outcome->done = true;
                outcome->completed = true;
            },
            [outcome](const QString& error) {
                outcome->done = true;
                outcome->error = error;
            });
        // Must be read before waiting. No event loop has run since the start, so a true value here
        // can only come from a handler called inside executeAsync().
        if (syncDelivery) {
            *syncDelivery = outcome->done;
        }
        // The result is not checked here; callers see a wait that ran out as an Outcome with done
        // still false.
        TestSupport::waitFor([outcome] { return outcome->done; }, 20000);
        return outcome;
    }

    QString path(const QString& operation)
    {
        return FakeServices::kMobileBase + operation;
    }

    // IKN has to stay the first field: tests seed the table with rows of a single value, such as
    // {{"2025/999999"}}, and read it back as IKN.
    void addTenderFields(MemTable& table)
    {
        for (const char* name : {"IKN", "IhaleAdi", "IhaleTarihi", "IhaleTipi", "IdareAdi", "IdareIlAdi"}) {
            table.addTextField(QString::fromLatin1(name));
        }
        table.addIntegerField(QStringLiteral("FAV"));
        table.addTextField(QStringLiteral("JSONString"));
    }
} // namespace

class TestRestRequest final : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests, so failures, recorded requests and tenders set by one test stay until
    // init() resets them.
    FakeServices m_services;
    MemTable* m_table = nullptr;
    JsonTableAdapter* m_adapter = nullptr;
    std::unique_ptr<RestRequest> m_request;

    // Takes the base address so that a test can aim the same search at the fake services, a silent
    // port or a closed one. It does not start the request, which leaves room to set time-outs or
    // limits before run().
    void prepareSearch(const QString& base)
    {
        m_request->setMethod(RestRequest::Method::Post);
        m_request->setUrl(QUrl(base + path(QStringLiteral("IhaleArama"))));
        m_request->setAccept("application/json");
        m_request->setBody(QStringLiteral("{\r\n\"ihaleTuru\": \"-1\",\r\n\"icerik\": \"Yapım İşi\"\r\n}"));
    }

private slots:
    // The test authority is trusted only once TrustedCertificates has added it, for the whole process:
    // so the check without it comes first, here.
    void initTestCase()
    {
        QVERIFY2(m_services.start(), qPrintable(m_services.error()));
        // Local objects are needed here: Qt Test calls initTestCase() before the first init(), so
        // the members are still null.
        MemTable table;
        addTenderFields(table);
        JsonTableAdapter adapter;
        adapter.setTable(&table);
        auto request = std::make_unique<RestRequest>();
        request->setAdapter(&adapter);
        request->setMethod(RestRequest::Method::Post);
        request->setUrl(QUrl(m_services.httpsUrl() + path(QStringLiteral("IhaleArama"))));
        auto outcome = run(*request, this);
        // Checked apart from completed, since a request that merely hung would also have completed
        // at false.
        QVERIFY(outcome->done);
        QVERIFY2(!outcome->completed, "a certificate from an unknown authority must fail the request");
        QVERIFY(!outcome->error.isEmpty());
        QCOMPARE(table.rowCount(), 0);

        // Three outcomes of loading: an unreadable file is an error, an empty path is a success
        // that adds nothing, and the services' own file adds exactly one authority.
        QVERIFY(!TrustedCertificates::addFromPemFile(QStringLiteral("/nonexistent/ca.pem")));
        QCOMPARE(TrustedCertificates::addFromPemFile(QString()).value(), 0);
        const auto added = TrustedCertificates::addFromPemFile(m_services.caPemPath());
        QVERIFY2(added.ok(), qPrintable(added.error()));
        QCOMPARE(added.value(), 1);

        // Requests made from now on trust it (the program adds it at start, before any request).
        request = std::make_unique<RestRequest>();
        request->setAdapter(&adapter);
        request->setMethod(RestRequest::Method::Post);
        request->setUrl(QUrl(m_services.httpsUrl() + path(QStringLiteral("IhaleArama"))));
        request->setBody(QStringLiteral("{\"ihaleTuru\": \"-1\"}"));
        outcome = run(*request, this);
        QVERIFY2(outcome->completed, qPrintable(outcome->error));
        // init() has not run yet, so these 60 rows come from the tenders the services hold from
        // the start.
        QCOMPARE(table.rowCount(), 60);
    }

    void init()
    {
        m_services.clearFailures();
        m_services.clearRequests();
        // Also undoes tests that put in their own tenders, as searchSendsAtMost250() does with
        // 300.
        m_services.setTenders(FakeServices::makeTenders(60, QDate(2026, 10, 7)));
        // A new table each time, so neither rows nor a hook such as the throwing one in
        // failingBeforePostFailsTheRequest() reach the next test.
        m_table = new MemTable(this);
        addTenderFields(*m_table);
        m_adapter = new JsonTableAdapter(this);
        m_adapter->setTable(m_table);
        m_request = std::make_unique<RestRequest>();
        m_request->setAdapter(m_adapter);
    }

    // Goes against the order of building: the request goes before the adapter it uses, and the
    // adapter before its table. Both raw pointers also have this object as parent; deleting a
    // child takes it off the parent's list, so it is not deleted twice.
    void cleanup()
    {
        m_request.reset();
        delete m_adapter;
        delete m_table;
    }

    void requestIsSentAsSet_data()
    {
        QTest::addColumn<bool>("https");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("accept");
        QTest::addColumn<int>("rows");

        QTest::newRow("search over https")
            << true << true << QStringLiteral("IhaleArama") << QByteArray("application/json") << 60;
        // The trailing comma in the Accept value is intended to arrive unchanged. A detail reply
        // gives one row, where the search gives one per tender.
        QTest::newRow("detail over http") << false << false << QStringLiteral("IhaleV2/2026/100003")
                                          << QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,") << 1;
        QTest::newRow("result notices") << true << false << QStringLiteral("SonucIlanlari/2026/100003/10/1")
                                        << QByteArray("application/json") << 2;
    }

    void requestIsSentAsSet()
    {
        QFETCH(bool, https);
        QFETCH(bool, post);
        QFETCH(QString, operation);
        QFETCH(QByteArray, accept);
        QFETCH(int, rows);

        // Holds CRLF and Turkish letters, so the comparison below shows that the body goes out as
        // UTF-8 with its line breaks unchanged.
        const QString body = QStringLiteral("{\r\n\"ihaleTuru\": \"-1\",\r\n\"icerik\": \"Çağrı Şöför İğne\"\r\n}");
        m_request->setMethod(post ? RestRequest::Method::Post : RestRequest::Method::Get);
        m_request->setUrl(QUrl((https ? m_services.httpsUrl() : m_services.httpUrl()) + path(operation)));
        if (post) {
            m_request->setBody(body);
        }
        // Set only when it differs from what the request already has, so a row that names the
        // default tests the untouched default.
        if (accept != m_request->accept()) {
            m_request->setAccept(accept);
        }
        const auto outcome = run(*m_request, this);
        QVERIFY2(outcome->completed, qPrintable(outcome->error));

        const auto sent = m_services.requests();
        // Exactly one, so a silent retry or an extra request would fail the test.
        QCOMPARE(sent.size(), 1);
        const RecordedRequest& request = sent.first();
        QCOMPARE(request.scheme, https ? QStringLiteral("https") : QStringLiteral("http"));
        QCOMPARE(request.method, post ? QByteArray("POST") : QByteArray("GET"));
        QCOMPARE(request.path, path(operation));
        QCOMPARE(request.header("Accept"), accept);
        // The test sets neither this header nor User-Agent or Content-Type; the request has to
        // supply them itself.
        QCOMPARE(request.header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
        QCOMPARE(request.header("User-Agent"), RestRequest::defaultUserAgent());
        if (post) {
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(request.body, body.toUtf8());
        } else {
            QVERIFY(request.body.isEmpty());
        }

        QCOMPARE(m_request->response().statusCode, 200);
        QCOMPARE(m_table->rowCount(), rows);
        if (operation.startsWith(QLatin1String("IhaleV2"))) {
            QCOMPARE(m_table->fieldText(QStringLiteral("IKN")), QStringLiteral("2026/100003"));
        } else if (post) {
            // After a successful reply the table stands on its first row, which is why the next
            // check can read IKN without naming a row.
            QCOMPARE(m_table->currentRow(), 0);
            QCOMPARE(m_table->fieldText(QStringLiteral("IKN")),
                     m_services.tenders().first().toObject().value(QStringLiteral("IKN")).toString());
        }
    }

    // Of the 300 tenders on offer, 250 must reach the table. The count is taken at the end of the
    // chain, so it covers the sending as well as the filling of rows.
    void searchSendsAtMost250()
    {
        m_services.setTenders(FakeServices::makeTenders(300));
        prepareSearch(m_services.httpsUrl());
        const auto outcome = run(*m_request, this);
        QVERIFY2(outcome->completed, qPrintable(outcome->error));
        QCOMPARE(m_table->rowCount(), 250);
    }

    void statusAndBody_data()
    {
        QTest::addColumn<FakeServices::Failure>("failure");
        // The lowest status that counts as a failure. With 500, status 500 fails but 300 is still
        // handed on; 0 switches the rule off.
        QTest::addColumn<int>("failFrom");
        QTest::addColumn<bool>("completes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("jsonString");

        using F = FakeServices::Failure;
        QTest::newRow("refusal 300 hands on") << F::Refuse << 500 << true << 1 << QStringLiteral("CAPTCHA_REQUIRED");
        QTest::newRow("500 fails") << F::ServerError << 500 << false << 0 << QString();
        // With the rule off the error reply is treated as data and makes one row, with no text in
        // JSONString or IKN.
        QTest::newRow("500 with the rule off") << F::ServerError << 0 << true << 1 << QString();
        QTest::newRow("not JSON fails") << F::NotJson << 500 << false << 0 << QString();
        // Turning the status rule off does not help here: the body cannot be parsed, whatever the
        // status is.
        QTest::newRow("not JSON fails with the rule off") << F::NotJson << 0 << false << 0 << QString();
        // An empty body is a valid answer with no rows, so it must also remove the row that stood
        // in the table before.
        QTest::newRow("empty body, no rows") << F::EmptyBody << 500 << true << 0 << QString();
    }

    void statusAndBody()
    {
        QFETCH(FakeServices::Failure, failure);
        QFETCH(int, failFrom);
        QFETCH(bool, completes);
        QFETCH(int, rows);
        QFETCH(QString, jsonString);

        // An earlier reply's rows: replaced on success, kept on failure.
        m_table->replaceRows({{QStringLiteral("2025/999999")}});
        m_services.setFailure(path(QStringLiteral("IhaleArama")), failure);
        prepareSearch(m_services.httpsUrl());
        m_request->setFailStatusFrom(failFrom);
        const auto outcome = run(*m_request, this);
        QVERIFY(outcome->done);
        QCOMPARE(outcome->completed, completes);
        if (!completes) {
            QVERIFY(!outcome->error.isEmpty());
            QCOMPARE(m_table->rowCount(), 1);
            QCOMPARE(m_table->fieldText(0, QStringLiteral("IKN")), QStringLiteral("2025/999999"));
            return;
        }
        QCOMPARE(m_table->rowCount(), rows);
        // With no rows there is no current row to read. The empty IKN shows that the row came from
        // this reply, as the earlier one held 2025/999999.
        if (rows > 0) {
            QCOMPARE(m_table->fieldText(QStringLiteral("JSONString")), jsonString);
            QCOMPARE(m_table->fieldText(QStringLiteral("IKN")), QString());
        }
    }

    void unreadableBodiesFail_data()
    {
        QTest::addColumn<QByteArray>("body");

        // The bytes FF and FE cannot occur in UTF-8, so the text is invalid although its brackets
        // and quotes match.
        QTest::newRow("invalid UTF-8") << QByteArray("[{\"IKN\":\"2026/\xff\xfe\"}]");
        // The brackets balance, so depth alone makes this unreadable. A parser that recursed
        // without a limit could run out of stack here.
        QTest::newRow("deep nesting") << QByteArray(200000, '[') + QByteArray(200000, ']');
        // The first object is complete, yet it must not reach the table: a reply is taken whole or
        // not at all.
        QTest::newRow("cut short") << QByteArray("[{\"IKN\":\"2026/1\"},{");
    }

    void unreadableBodiesFail()
    {
        QFETCH(QByteArray, body);

        m_table->replaceRows({{QStringLiteral("2025/999999")}});
        // Status 200 rules out the status check, so the failure can only come from the body.
        m_services.setResponse(path(QStringLiteral("IhaleArama")), 200, body);
        prepareSearch(m_services.httpsUrl());
        const auto outcome = run(*m_request, this);
        QVERIFY(outcome->done && !outcome->completed);
        QVERIFY2(outcome->error.contains(QStringLiteral("not valid JSON")), qPrintable(outcome->error));
        QCOMPARE(m_table->fieldText(0, QStringLiteral("IKN")), QStringLiteral("2025/999999"));
    }

    void failingBeforePostFailsTheRequest()
    {
        m_table->replaceRows({{QStringLiteral("2025/999999")}});
        // Set after the table is seeded, so the hook meets only the rows of the reply. Its
        // exception has to be caught on the way and end as the request's error with the same text,
        // while the earlier row stays.
        m_table->setBeforePost([](MemTable&, int) { throw MeltoraError(QStringLiteral("Favori listesi okunamadı")); });
        prepareSearch(m_services.httpsUrl());
        const auto outcome = run(*m_request, this);
        QVERIFY(outcome->done && !outcome->completed);
        QCOMPARE(outcome->error, QStringLiteral("Favori listesi okunamadı"));
        QCOMPARE(m_table->fieldText(0, QStringLiteral("IKN")), QStringLiteral("2025/999999"));
    }

    void clientStatusIsAnAnswer()
    {
        // Registered for the start of the path, while the request goes on with "2026/1". A 404
        // lies below the request's default failure limit, so its body is read into the table like
        // any other.
        m_services.setResponse(path(QStringLiteral("IhaleV2/")), 404, QByteArrayLiteral("{\"IKN\":\"yok\"}"));
        m_request->setUrl(QUrl(m_services.httpUrl() + path(QStringLiteral("IhaleV2/2026/1"))));
        const auto outcome = run(*m_request, this);
        QVERIFY2(outcome->completed, qPrintable(outcome->error));
        QCOMPARE(m_request->response().statusCode, 404);
        QCOMPARE(m_table->fieldText(QStringLiteral("IKN")), QStringLiteral("yok"));
    }

    void brokenTransfers_data()
    {
        QTest::addColumn<FakeServices::Failure>("failure");
        // In bytes. The usual 64 << 20 is 67108864, far above these replies, so the cap matters
        // only in the row that sets 1000.
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("errorPart");
        QTest::addColumn<int>("readTimeout");
        QTest::addColumn<int>("delayMs");

        using F = FakeServices::Failure;
        // The 300 ms read time-out runs out long before the 60000 ms delay ends.
        QTest::newRow("slow answer") << F::Slow << qint64(64 << 20) << QStringLiteral("sent nothing") << 300 << 60000;
        // A byte every 200 ms never lets the read time-out pass; the whole request ends after 2 s + 1 s.
        QTest::newRow("trickling answer") << F::Trickle << qint64(64 << 20)
                                          << QStringLiteral("did not finish its answer within 3000 ms") << 1000 << 200;
        // Nothing is broken on the service side here: the normal reply with 60 tenders is simply
        // larger than 1000 bytes.
        QTest::newRow("over the size cap")
            << F::None << qint64(1000) << QStringLiteral("larger than 1000 bytes") << 30000 << 0;
        // In this row and the next the connection ends early. The long read time-out keeps it from
        // being the cause, so the error has to name the closed connection.
        QTest::newRow("truncated") << F::Truncate << qint64(64 << 20) << QStringLiteral("closed") << 30000 << 0;
        QTest::newRow("dropped") << F::Drop << qint64(64 << 20) << QStringLiteral("closed") << 30000 << 0;
    }

    void brokenTransfers()
    {
        QFETCH(FakeServices::Failure, failure);
        QFETCH(qint64, cap);
        QFETCH(QString, errorPart);
        QFETCH(int, readTimeout);
        QFETCH(int, delayMs);

        m_table->replaceRows({{QStringLiteral("2025/999999")}});
        m_services.setFailure(path(QStringLiteral("IhaleArama")), failure, delayMs);
        prepareSearch(m_services.httpsUrl());
        // Part of the total limit as well: this 2000 plus a read time-out of 1000 gives the 3000
        // ms that the trickling row expects in its message.
        m_request->setConnectTimeout(2000);
        m_request->setReadTimeout(readTimeout);
        m_request->setMaxReplySize(cap);
        const auto outcome = run(*m_request, this);
        QVERIFY(outcome->done);
        QVERIFY2(!outcome->completed, "a broken transfer must fail the request");
        QVERIFY2(outcome->error.contains(errorPart), qPrintable(outcome->error));
        // The loss of the connection must be reported as such, not as a TLS problem, although the
        // transfer runs over https.
        QVERIFY2(!outcome->error.contains(QStringLiteral("SSL")), qPrintable(outcome->error));
        QVERIFY(!m_request->isRunning());
        QCOMPARE(m_table->rowCount(), 1);
        QCOMPARE(m_table->fieldText(0, QStringLiteral("IKN")), QStringLiteral("2025/999999"));
    }

    void connectTimeout()
    {
        // A listener that never answers the TLS handshake: the connection never gets to send the request.
        QTcpServer silent;
        // Without a port number the system picks a free one. The TCP connection itself succeeds,
        // so the connect time-out has to cover the TLS handshake too.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        prepareSearch(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
        m_request->setConnectTimeout(300);
        const auto outcome = run(*m_request, this);
        QVERIFY(outcome->done);
        QVERIFY(!outcome->completed);
        QVERIFY2(outcome->error.contains(QStringLiteral("Could not connect")), qPrintable(outcome->error));
    }

    void refusedConnectionFails()
    {
        QTcpServer closed;
        // Listening for a moment finds a port that was free; once it is closed, nothing answers
        // there and the connection is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        prepareSearch(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const auto outcome = run(*m_request, this);
        QVERIFY(outcome->done);
        QVERIFY(!outcome->completed);
        QVERIFY(!outcome->error.isEmpty());
    }

    void handlersNeverRunInsideExecute()
    {
        // Starts as true, so the checks below pass only if run() has really written false.
        bool sync = true;
        // A hopeless address can be recognised at once, which makes it the likeliest case for
        // calling the error handler too early.
        m_request->setUrl(QUrl(QStringLiteral("not a web address")));
        auto outcome = run(*m_request, this, &sync);
        QVERIFY(!sync);
        QVERIFY(outcome->done && !outcome->completed);

        // Reuses the request that has just failed, so a failure must leave it ready for another
        // start.
        prepareSearch(m_services.httpsUrl());
        outcome = run(*m_request, this, &sync);
        QVERIFY(!sync);
        QVERIFY(outcome->completed);

        // A second start while one runs is refused later, through its own error handler; the first goes on.
        m_services.setFailure(path(QStringLiteral("IhaleArama")), FakeServices::Failure::Slow, 300);
        auto first = std::make_shared<Outcome>();
        // Started without an error handler. Only success sets done, so if this request failed, the
        // wait below would run out.
        m_request->executeAsync(this, [first] { first->done = first->completed = true; });
        QVERIFY(m_request->isRunning());
        // Same request object, while the first reply is still held back for 300 ms. The refusal
        // must reach the second caller alone and leave the first transfer untouched.
        auto second = run(*m_request, this, &sync);
        QVERIFY(!sync);
        QVERIFY(second->done && !second->completed);
        QVERIFY(second->error.contains(QStringLiteral("already running")));
        QVERIFY(TestSupport::waitFor([first] { return first->done; }, 20000));
        QVERIFY(first->completed);
        QVERIFY(!m_request->isRunning());
    }

    void goneContextDropsHandlers()
    {
        m_services.setFailure(path(QStringLiteral("IhaleArama")), FakeServices::Failure::Slow, 300);
        prepareSearch(m_services.httpsUrl());
        auto context = std::make_unique<QObject>();
        bool called = false;
        m_request->executeAsync(
            context.get(), [&called] { called = true; }, [&called](const QString&) { called = true; });
        // Destroying the context must end the request at once, before any event loop runs, as the
        // next check shows.
        context.reset();
        QVERIFY(!m_request->isRunning());
        // Twice the 300 ms delay of the reply, so a handler that was still connected would have
        // been called by now.
        QTest::qWait(600);
        QVERIFY(!called);

        // Aborting drops the handlers too, and the request can be used again at once.
        m_request->executeAsync(
            this, [&called] { called = true; }, [&called](const QString&) { called = true; });
        m_request->abort();
        QVERIFY(!m_request->isRunning());
        m_services.clearFailures();
        // Address, method and body are still those of prepareSearch(): aborting ends the transfer,
        // not the settings. The new run also gives the aborted handlers a last chance to show up
        // before called is checked.
        const auto outcome = run(*m_request, this);
        QVERIFY(outcome->completed);
        QVERIFY(!called);
    }
};

// Creates a QCoreApplication, whose event loop the network classes need, but no GUI, so no display
// is required.
QTEST_GUILESS_MAIN(TestRestRequest)
#include "TestRestRequest.moc"
