#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "FakeServices.h"
#include "platform/net/RestRequest.h"
#include "platform/net/TrustedCertificates.h"
#include "support/FakeServicesSupport.h"
#include "support/TestSupport.h"

namespace
{
    // The exact member set of a tender object: tendersLookReal compares the number of keys with
    // this list and then looks up each name, so an added, missing or renamed member fails the
    // test.
    const QStringList kTenderMembers{"BagliOlduguEnUstIdare",
                                     "BagliOlduguIdare",
                                     "DuzeltmeIlanlari",
                                     "IKN",
                                     "IdareAdi",
                                     "IdareIlAdi",
                                     "IdariSartnameHtml",
                                     "IhaleAdi",
                                     "IhaleDurumu",
                                     "IhaleIlani",
                                     "IhaleKapsamTurUsul",
                                     "IhaleTarihi",
                                     "IhaleTipi",
                                     "IhaleYer",
                                     "Ilan2015SonrasiMi",
                                     "IlanHtml",
                                     "IlanSekli",
                                     "IptalIlani",
                                     "IsinYeri",
                                     "OnIlan",
                                     "OnayTarihi",
                                     "SonucIlanlari"};

    // Children of the IlanXml root that must carry text. TeslimTarihi and IsinSuresi are left out
    // because a notice needs only one of the two, which servesDetailAndResultNotices checks
    // separately.
    const QStringList kRequiredNoticeElements{"IhaleTarih",
                                              "IhaleUsul",
                                              "IhaleYaklasikMaliyet",
                                              "IhaleAdi",
                                              "TeslimYeri",
                                              "DokumanSatinAlanSayisi",
                                              "EImzaliIndirenSayisi",
                                              "ToplamTeklifSayisi",
                                              "ToplamGecereliTeklifSayisi",
                                              "SozlesmeTarih",
                                              "SozlesmeBedel",
                                              "SozlesmeSuresi",
                                              "YukleniciUyruk",
                                              "IhaleKazanan",
                                              "IstekliAdres"};

    // GETs a path of the services (POSTs `body` when given) and answers the reply's JSON (null on failure).
    QJsonDocument fetch(const QString& url, const QString& body = {})
    {
        RestRequest request;
        QJsonDocument document;
        bool done = false;
        QObject context;
        request.setUrl(QUrl(url));
        // An empty body leaves the request's method at its default, so this helper cannot send a
        // POST without content.
        if (!body.isEmpty()) {
            request.setMethod(RestRequest::Method::Post);
            request.setBody(body);
        }
        // Both callbacks set `done`, so a failed request ends the wait at once instead of using up
        // the timeout.
        request.executeAsync(
            &context,
            [&] {
                // fromJson answers a null document for text that is not JSON, so a malformed reply
                // looks to the caller like a failed one.
                document = QJsonDocument::fromJson(request.response().body);
                done = true;
            },
            [&](const QString& error) {
                qWarning() << error;
                done = true;
            });
        // Runs until a callback has fired, for 20 seconds at most. After a timeout the document is
        // still null, which array() and object() turn into an empty array or object.
        TestSupport::waitFor([&] { return done; }, 20000);
        return document;
    }
} // namespace

class TestFakeServices final : public QObject
{
    Q_OBJECT

private:
    // Shared by the rows of the search test, which sets the tenders again for each row and so
    // depends on nothing an earlier row left.
    FakeServices m_services;

private slots:
    // A failure here makes Qt Test skip the remaining test functions, so they can rely on a
    // started server.
    void initTestCase() { QVERIFY2(m_services.start(), qPrintable(m_services.error())); }

    void tendersLookReal()
    {
        // A fixed day keeps the result independent of the clock; its year is the one the number
        // pattern below expects.
        const QDate around(2026, 10, 7);
        const QJsonArray tenders = FakeServices::makeTenders(40, around);
        QCOMPARE(tenders.size(), 40);
        QSet<QString> numbers;
        // Tenders must fall on both sides of `around`. The comparison is strict, so one held on
        // that very day counts as future.
        bool past = false;
        bool future = false;
        for (const auto& value : tenders) {
            const QJsonObject tender = value.toObject();
            QCOMPARE(tender.keys().size(), kTenderMembers.size());
            for (const auto& member : kTenderMembers) {
                // isString() is also false for an absent member, so this covers presence and type
                // together.
                QVERIFY2(tender.value(member).isString(), qPrintable(member));
            }
            const QString ikn = tender.value("IKN").toString();
            // Four-digit year, slash and exactly six digits: 2026/100001 passes, 2026/1 does not.
            QVERIFY2(QRegularExpression("^2026/\\d{6}$").match(ikn).hasMatch(), qPrintable(ikn));
            // The set drops duplicates, so its final size of 40 proves that the numbers are
            // distinct.
            numbers.insert(ikn);
            QVERIFY(QStringList({"1", "2", "3", "4"}).contains(tender.value("IhaleTipi").toString()));
            const QDateTime held = QDateTime::fromString(tender.value("IhaleTarihi").toString(), "dd.MM.yyyy HH:mm");
            QVERIFY2(held.isValid(), qPrintable(tender.value("IhaleTarihi").toString()));
            (held.date() < around ? past : future) = true;
            QVERIFY(!tender.value("IhaleAdi").toString().isEmpty());
            QVERIFY(!tender.value("IdareIlAdi").toString().isEmpty());
        }
        QCOMPARE(numbers.size(), 40);
        QVERIFY(past && future);
    }

    // The counts belong to the 60 tenders made in the test for 7 October 2026; another number of
    // tenders or a change in how makeTenders spreads types and provinces changes them.
    void searchNarrowsByTypeAndProvince_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("province");
        QTest::addColumn<int>("count");

        // Type "-1" and province "0" leave their filter open, so all 60 tenders come back.
        QTest::newRow("everything") << "-1"
                                    << "0" << 60;
        QTest::newRow("works") << "2"
                               << "0" << 15;
        QTest::newRow("Ankara") << "-1"
                                << "6" << 4;
        // Both filters apply together: of the four Ankara tenders, one has type 1.
        QTest::newRow("goods in Ankara") << "1"
                                         << "6" << 1;
        // No match must give an empty array; the loop over the results then has nothing to check.
        QTest::newRow("a province without tenders") << "-1"
                                                    << "81" << 0;
    }

    void searchNarrowsByTypeAndProvince()
    {
        QFETCH(QString, type);
        QFETCH(QString, province);
        QFETCH(int, count);

        FakeServices& services = m_services;
        services.setTenders(FakeServices::makeTenders(60, QDate(2026, 10, 7)));
        // The body is not empty, so fetch() posts it. Both codes go out as JSON strings: the
        // "goods in Ankara" row sends ihaleTuru "1" and ilKod "6".
        const QString filter =
            QStringLiteral("{\r\n\"ihaleTuru\": \"%1\",\r\n\"ilKod\": \"%2\"\r\n}").arg(type, province);
        const QJsonArray found = fetch(services.httpUrl() + FakeServices::kMobileBase + "IhaleArama", filter).array();
        QCOMPARE(found.size(), count);
        for (const auto& tender : found) {
            if (type != "-1") {
                QCOMPARE(tender.toObject().value("IhaleTipi").toString(), type);
            }
            // The filter takes a province code but the tender carries the name, so the one code
            // the rows use with results, 6, is compared with its name.
            if (province == "6") {
                QCOMPARE(tender.toObject().value("IdareIlAdi").toString(), QStringLiteral("ANKARA"));
            }
        }
    }

    void servesDetailAndResultNotices()
    {
        FakeServices services;
        QString error;
        QVERIFY2(TestSupport::startTrusted(services, &error), qPrintable(error));
        // Dates are spread around today, because the loop below looks for a tender held before the
        // current date.
        services.setTenders(FakeServices::makeTenders(30, QDate::currentDate()));
        const QJsonArray tenders = services.tenders();
        QJsonObject held;
        for (const auto& tender : tenders) {
            const QDateTime date =
                QDateTime::fromString(tender.toObject().value("IhaleTarihi").toString(), "dd.MM.yyyy HH:mm");
            if (date.date() < QDate::currentDate()) {
                held = tender.toObject();
                break;
            }
        }
        // Stops the test if no tender lies in the past, since `held` supplies the number for the
        // requests that follow.
        QVERIFY(!held.isEmpty());
        const QString ikn = held.value("IKN").toString();
        const QString base = FakeServices::kMobileBase;

        const QJsonDocument detail = fetch(services.httpUrl() + base + "IhaleV2/" + ikn);
        // The detail answer must be the same object as in the list, member for member. The number
        // holds a slash and so fills two path segments.
        QCOMPARE(detail.object(), held);
        QCOMPARE(fetch(services.httpUrl() + base + "IhaleV2/2026/1").object(), QJsonObject());

        const QJsonArray notices = fetch(services.httpsUrl() + base + "SonucIlanlari/" + ikn + "/10/1").array();
        QVERIFY(!notices.isEmpty());
        for (const auto& value : notices) {
            const QJsonObject notice = value.toObject();
            for (const char* member : {"IlanHtml", "IlanTarihi", "IlanTipi", "IlanXml"}) {
                QVERIFY2(notice.value(member).isString(), member);
            }
            QDomDocument xml;
            // IlanXml is a whole XML document inside a JSON string, so it has to parse on its own.
            QVERIFY(xml.setContent(notice.value("IlanXml").toString()));
            const QDomElement root = xml.documentElement();
            for (const auto& name : kRequiredNoticeElements) {
                // A missing child gives a null element with empty text, so absent and empty
                // elements both fail.
                QVERIFY2(!root.firstChildElement(name).text().isEmpty(), qPrintable(name));
            }
            QVERIFY(!root.firstChildElement("TeslimTarihi").isNull() || !root.firstChildElement("IsinSuresi").isNull());
        }
        // A tender not held yet has no result.
        const QString ahead = tenders.first().toObject().value("IKN").toString();
        // Takes the first tender as one still ahead, so it relies on makeTenders putting such a
        // tender at the front.
        QCOMPARE(fetch(services.httpsUrl() + base + "SonucIlanlari/" + ahead + "/10/1").array().size(), 0);

        const QJsonArray given{FakeServices::makeResultNotice({{"IhaleKazanan", "A & B <Ltd>"}})};
        // Notices set for a number are served even though its tender has not been held, replacing
        // the empty answer just checked.
        services.setResultNotices(ahead, given);
        QCOMPARE(fetch(services.httpsUrl() + base + "SonucIlanlari/" + ahead + "/10/1").array(), given);
        QDomDocument xml;
        QVERIFY(xml.setContent(given.first().toObject().value("IlanXml").toString()));
        // The ampersand and angle brackets must be escaped when the notice is built; otherwise the
        // XML would not parse or the text would come back changed.
        QCOMPARE(xml.documentElement().firstChildElement("IhaleKazanan").text(), QStringLiteral("A & B <Ltd>"));
    }

    void fixedAnswersServeAnyPath()
    {
        FakeServices services;
        QString error;
        QVERIFY2(TestSupport::startTrusted(services, &error), qPrintable(error));
        // A path no route serves, as another host's fixtures are.
        services.setResponse("/Upd/mlt/upd.json", 200, R"({"NewVersion":"4.0.0.4"})");
        QCOMPARE(fetch(services.httpsUrl() + "/Upd/mlt/upd.json").object().value("NewVersion").toString(),
                 QStringLiteral("4.0.0.4"));
        // Prefix keys reach every path below them; the longest key wins.
        services.setResponse("/Upd/", 200, "[1]");
        services.setResponse("/Upd/mlt/", 200, "[2]");
        // slider.json lies under both keys and gets [2] from the longer one; /Upd/x lies only
        // under /Upd/ and gets [1].
        QCOMPARE(fetch(services.httpUrl() + "/Upd/mlt/slider.json").array(), QJsonArray({2}));
        QCOMPARE(fetch(services.httpUrl() + "/Upd/x").array(), QJsonArray({1}));
        const auto recorded = services.requests("/Upd/");
        // The three requests of this test, in order of arrival: upd.json over https, then
        // slider.json and x over http. The last is therefore a plain http GET.
        QCOMPARE(recorded.size(), 3);
        QCOMPARE(recorded.last().scheme, QStringLiteral("http"));
        QCOMPARE(recorded.last().method, QByteArray("GET"));
    }

    void programPrintsItsSettings()
    {
        // Found relative to the test binary, so both must keep their places in the build tree.
        const QString program = QCoreApplication::applicationDirPath() + "/../tools/fake-services/fake-services";
        QVERIFY2(QFileInfo::exists(program), qPrintable(program));
        QProcess process;
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        QStringList lines;
        QVERIFY(TestSupport::waitFor(
            [&] {
                // Reads complete lines only, so a setting that arrives in two pieces is not stored
                // cut in half.
                while (process.canReadLine()) {
                    lines << QString::fromUtf8(process.readLine()).trimmed();
                }
                // The wait ends once this setting is in, so the checks below count on the others
                // having been printed by then.
                return lines.filter("GuvenilirSertifikalar=").size() == 1;
            },
            20000));
        QVERIFY(lines.contains("[Sunucular]"));
        auto setting = [&lines](const QString& key) {
            const QStringList found = lines.filter(QRegularExpression("^" + key + "="));
            // Takes everything after the first "=", so a value that contains one stays whole:
            // "A=b=c" gives "b=c". A missing key gives an empty string.
            return found.isEmpty() ? QString() : found.first().section('=', 1);
        };
        QVERIFY(setting("EkapServis").startsWith("https://127.0.0.1:"));
        QVERIFY(setting("EkapDetay").startsWith("http://127.0.0.1:"));
        QVERIFY(setting("EkapSite").startsWith("http://127.0.0.1:"));
        QVERIFY(setting("UreticiSite").startsWith("https://"));
        // Paths are appended directly to this value, as in the fetch below, so it must not end in
        // a slash.
        QVERIFY(!setting("EkapServis").endsWith('/'));

        // Has to come before the fetch: the program's https certificate is accepted in this
        // process only once it has been added.
        QVERIFY(TrustedCertificates::addFromPemFile(setting("GuvenilirSertifikalar")).ok());
        const QJsonDocument notices =
            fetch(setting("EkapServis") + FakeServices::kMobileBase + "SonucIlanlari/2026/100001/10/1");
        // A failed fetch gives a null document, which is not an array; an empty list of notices
        // passes.
        QVERIFY(notices.isArray());

        process.terminate();
        QVERIFY(process.waitForFinished(20000));
        // The program must handle the termination request and leave by itself with code 0; being
        // killed by the signal would count as a crash exit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFakeServices)
#include "TestFakeServices.moc"
