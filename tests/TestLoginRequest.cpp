/*
 * Runs FMAIN's girisYap() against a fake service and checks what it sends, what it returns, which
 * dialog appears and which page the main window ends on. init() builds a new AccountFixture before
 * each test function and each data row, and cleanup() destroys it again. A test arranges an answer
 * or a failure through services(), usually moves the main window to page 2 so that a change of
 * page shows, calls girisYap(), and then reads the recorded requests and dialogs. Functions ending
 * in _data() supply the rows that the function with the same base name fetches by column name.
 */
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "FakeAccount.h"
#include "FakeServices.h"
#include "app/UBAR.h"
#include "app/UMAIN.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/ui/ImageComboBox.h"
#include "support/AccountFixture.h"
#include "support/TestSupport.h"

namespace
{
    // Error dialogs begin with this text and its line break; the cause follows, so expected
    // messages are built as kFailure plus the cause.
    const QString kFailure = QStringLiteral("Hata Oluştu :(\n");
    const QString kLoginPath = QStringLiteral("/girisyap");
    const QString kSearchPath = QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/IhaleArama");
    const QString kMail = QString::fromUtf8(FakeAccountMail);
    const QString kPassword = QString::fromUtf8(FakeAccountPassword);
} // namespace

class TestLoginRequest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AccountFixture> m_fixture;

    // Dereferences m_fixture, so it can be used only between init() and cleanup(), and not while a
    // _data() function builds its rows.
    FakeServices& services() { return m_fixture->services(); }

    /** The paths requested so far, in their order. */
    QStringList paths()
    {
        // Built from the unfiltered request list, so comparing the result with an expected list
        // also fails when an extra request went out.
        QStringList seen;
        for (const RecordedRequest& request : services().requests()) {
            seen << request.path;
        }
        return seen;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<AccountFixture>();
        // A failure here makes Qt Test skip the test function, so no test runs against a fixture
        // that did not start.
        QVERIFY(m_fixture->start());
        // Every type, so that the fake service's type filter lets each tender through.
        FMAIN->edFiltre_ihaleTuru->setItemIndex(0);
    }

    void cleanup() { m_fixture.reset(); }

    void acceptedLogin()
    {
        // Starts away from page 0, the page a refused login switches to, so that the check below
        // would notice a switch.
        FMAIN->cxPageControl1->setCurrentIndex(2);

        // Both entries carry white space around them, and the body below must hold them without
        // it. The blank inside the password stays.
        QVERIFY(FMAIN->girisYap(QStringLiteral(" \t") + kMail + QStringLiteral(" \r\n"), kPassword + u' '));

        QVERIFY(m_fixture->dialogs().isEmpty());
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 2);
        AccountFixture::verifyBusySettled();
        const QList<RecordedRequest> sent = services().requests(kLoginPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).scheme, QStringLiteral("https"));
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        QCOMPARE(sent.at(0).header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.at(0).header("Accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
        QCOMPARE(sent.at(0).header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
        QCOMPARE(sent.at(0).body,
                 QByteArray(R"({"refkod":"","sifre":"gizli\/\u015eifre 1","mail":"uye@meltora.test"})"));
        QCOMPARE(paths(), QStringList{kLoginPath});
    }

    void emptyEntriesAreSentEmpty()
    {
        // Empty entries are not stopped locally: girisYap() returns false, yet a request with
        // empty members has gone out.
        QVERIFY(!FMAIN->girisYap(QString(), QString()));
        QCOMPARE(services().requests(kLoginPath).at(0).body, QByteArray(R"({"refkod":"","sifre":"","mail":""})"));
    }

    void refusedLoginShowsTheTenderList_data()
    {
        QTest::addColumn<bool>("listFilled");
        QTest::newRow("empty list: searched once the busy window has closed") << false;
        QTest::newRow("filled list: not searched again") << true;
    }

    void refusedLoginShowsTheTenderList()
    {
        QFETCH(bool, listFilled);
        if (listFilled) {
            // The filled row searches first and then drops the recorded requests, so that paths()
            // below holds only what the login caused.
            FMAIN->nbihaleListeClick();
            QVERIFY(FMAIN->VTIHALE->rowCount() > 0);
            services().clearRequests();
        }
        QVERIFY(FMAIN->VTIHALE->rowCount() == 0 || listFilled);
        // Switched on here so that the check after the call can tell that a refusal takes the
        // filter off.
        FMAIN->VTIHALE->setFiltered(true);
        FMAIN->cxPageControl1->setCurrentIndex(2);

        QVERIFY(!FMAIN->girisYap(kMail, QStringLiteral("yanlış")));

        QCOMPARE(m_fixture->dialogs().size(), 1);
        QCOMPARE(m_fixture->dialogs().at(0).text, QStringLiteral("Mail adresi veya şifre hatalı."));
        QCOMPARE(m_fixture->dialogs().at(0).kind, QStringLiteral("information"));
        QCOMPARE(m_fixture->dialogs().at(0).title, QStringLiteral("Meltora"));
        QCOMPARE(m_fixture->dialogs().at(0).buttons, QStringList{QStringLiteral("Tamam")});
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        QVERIFY(!FMAIN->VTIHALE->filtered());
        AccountFixture::verifyBusySettled();
        if (listFilled) {
            QCOMPARE(paths(), QStringList{kLoginPath});
        } else {
            // The rows arrive after girisYap() has returned, so the test waits for them and for
            // the search block to lift before it compares the order: login first, then search.
            QVERIFY(TestSupport::waitFor([] { return FMAIN->VTIHALE->rowCount() > 0 && !FMAIN->isSearchBlocked(); }));
            QCOMPARE(paths(), QStringList({kLoginPath, kSearchPath}));
        }
    }

    // The rows show that kod decides the outcome and the HTTP status does not: 1 is accepted even
    // with status 500, another integer refuses and shows result as the dialog's text, and a reply
    // without a usable kod is an error that leaves the page alone.
    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text"); // empty: no message
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("tenderList");

        const QString error = QStringLiteral("error");
        QTest::newRow("kod 1 with 500, no result")
            << 500 << QByteArray(R"({"kod":1})") << true << QString() << QString() << false;
        // Covers two shapes at once: the reply as the first element of an array, and the number
        // given as text.
        QTest::newRow("kod 1 as text") << 200 << QByteArray(R"([{"kod":"1","result":""}])") << true << QString()
                                       << QString() << false;
        QTest::newRow("kod 1 as an integral fraction")
            << 200 << QByteArray(R"({"kod":1.0})") << true << QString() << QString() << false;
        QTest::newRow("kod 0 with 401") << 401 << QByteArray(R"({"kod":0,"result":"Oturum açılamadı."})") << false
                                        << QStringLiteral("Oturum açılamadı.") << QStringLiteral("information") << true;
        // An empty result still brings up a dialog, with empty text. That is why replies() goes by
        // kind, not by text, when it decides whether to expect one.
        QTest::newRow("refused with an empty result") << 200 << QByteArray(R"({"kod":2,"result":""})") << false
                                                      << QString() << QStringLiteral("information") << true;
        // The lack of result matters only for a refusal; beside kod 1 the first row accepts it.
        QTest::newRow("refused without result")
            << 200 << QByteArray(R"({"kod":2})") << false
            << kFailure + QStringLiteral("The reply has no member \"result\"") << error << false;
        // The expected cause is taken from the parser itself, so the row does not depend on its
        // wording.
        QTest::newRow("not JSON") << 200 << QByteArray("Bakım") << false
                                  << kFailure + JsonTableAdapter::parse("Bakım", {}).error() << error << false;
        QTest::newRow("no kod") << 200 << QByteArray(R"({"result":"x"})") << false
                                << kFailure + QStringLiteral("The reply has no member \"kod\"") << error << false;
        // A null kod reads as an empty string, hence the empty quotes at the end of the message.
        QTest::newRow("kod null") << 200 << QByteArray(R"({"kod":null,"result":"x"})") << false
                                  << kFailure + QStringLiteral("The reply's \"kod\" is not an integer: \"\"") << error
                                  << false;
        QTest::newRow("kod x") << 200 << QByteArray(R"({"kod":"x","result":"x"})") << false
                               << kFailure + QStringLiteral("The reply's \"kod\" is not an integer: \"x\"") << error
                               << false;
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(bool, tenderList);
        services().setResponse(kLoginPath, status, reply);
        FMAIN->cxPageControl1->setCurrentIndex(2);

        QCOMPARE(FMAIN->girisYap(kMail, kPassword), accepted);

        if (kind.isEmpty()) {
            QVERIFY(m_fixture->dialogs().isEmpty());
        } else {
            QCOMPARE(m_fixture->dialogs().size(), 1);
            QCOMPARE(m_fixture->dialogs().at(0).text, text);
            QCOMPARE(m_fixture->dialogs().at(0).kind, kind);
        }
        // Page 2 was set before the call, so finding it again means that girisYap() did not change
        // the page.
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), tenderList ? 0 : 2);
        if (tenderList) {
            // The search that follows a refusal outlasts the call, so its requests are counted
            // only after it has ended.
            QVERIFY(TestSupport::waitFor([] { return !FMAIN->isSearchBlocked() && FMAIN->VTIHALE->rowCount() > 0; }));
        }
        QCOMPARE(services().requests(kSearchPath).size(), tenderList ? 1 : 0);
        AccountFixture::verifyBusySettled();
    }

    void failures_data()
    {
        QTest::addColumn<QString>("service"); // "fake": the fake service over HTTPS
        QTest::addColumn<QString>("text"); // empty: the transport's own text, not checked

        QTest::newRow("connection dropped") << QStringLiteral("fake") << QString();
        // An empty service reaches the last branch of failures(), which sets the address to an
        // empty string.
        QTest::newRow("no address") << QString()
                                    << kFailure + QStringLiteral("The account service's address is not set");
        // The %1 stays open because Qt Test builds the rows before init() has started the service;
        // failures() fills in the address.
        QTest::newRow("plain HTTP") << QStringLiteral(
            "http") << kFailure + QStringLiteral("The account service's address is not an https address: %1");
        // The scheme is right but the host is missing, so a check of the prefix alone would let
        // this address through.
        QTest::newRow("no host") << QStringLiteral(
            "https://") << kFailure + QStringLiteral("The account service's address is not an https address: https://");
    }

    void failures()
    {
        QFETCH(QString, service);
        QFETCH(QString, text);
        if (service == QLatin1String("fake")) {
            services().setFailure(kLoginPath, FakeServices::Failure::Drop);
        } else if (service == QLatin1String("http")) {
            // The fake services answer the account paths over plain HTTP too: nothing may reach them.
            FMAIN->Sunucular.HesapServis = services().httpUrl();
            text = text.arg(services().httpUrl());
        } else {
            FMAIN->Sunucular.HesapServis = service;
        }

        QVERIFY(!FMAIN->girisYap(kMail, kPassword));

        QCOMPARE(m_fixture->dialogs().size(), 1);
        const AccountFixture::Dialog& shown = m_fixture->dialogs().at(0);
        QCOMPARE(shown.kind, QStringLiteral("error"));
        if (text.isEmpty()) {
            // The cause may have any wording, but there must be one after the prefix.
            QVERIFY2(shown.text.startsWith(kFailure) && shown.text.size() > kFailure.size(), qPrintable(shown.text));
        } else {
            QCOMPARE(shown.text, text);
        }
        // The dropped connection counts as one request, so it reached the service and was not
        // repeated. The address errors are found before anything is sent.
        QCOMPARE(services().requests(kLoginPath).size(), service == QLatin1String("fake") ? 1 : 0);
        AccountFixture::verifyBusySettled();
    }

    void busyWindowClosedBeforeTheAnswer()
    {
        // Something else ends the busy wait early: the call still waits for its answer, and its
        // handler leaves no close behind that would cut the next busy wait short.
        services().setFailure(kLoginPath, FakeServices::Failure::Slow, 500);
        // Armed before the call because girisYap() blocks until its answer is there; the timer
        // fires in the event loop that runs meanwhile. With FBAR as its context, the timer is
        // dropped if FBAR is destroyed first.
        QTimer::singleShot(100, FBAR, [] { FBAR->Close(); });

        QVERIFY(FMAIN->girisYap(kMail, kPassword));
        AccountFixture::verifyBusySettled();
    }
};

// Supplies main() with a QApplication. The moc output is included below it because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestLoginRequest)
#include "TestLoginRequest.moc"
