/*
 * Drives the main window's result page against a fake service and checks three small readers:
 * caption markup, the tender number as an address path, and tender dates. A page test gives the
 * fake service its notices for a number, starts a query from the number field or the tender table,
 * and in the normal case waits for ResultListReady before it looks at the lot list and the fields.
 * The window, the service and the list of reported errors live for the whole run. init() resets
 * locale, clock, failures, requests and errors, but not what the page shows, so a test sets up the
 * page state it depends on.
 */
#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "FakeServices.h"
#include "app/AppWindows.h"
#include "app/CaptionMarkup.h"
#include "app/IknPath.h"
#include "app/ResultWidgets.h"
#include "app/TenderDate.h"
#include "app/UMAIN.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageDialog.h"
#include "support/FakeServicesSupport.h"
#include "support/MockClock.h"
#include "support/TestSupport.h"

using TestSupport::waitFor;

namespace
{
    // Numbers are appended directly, so the closing slash is needed. Requests are also looked up
    // by this beginning, and a full path adds the encoded number and "/10/1".
    const QString resultPath = QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/SonucIlanlari/");

    using Elements = QList<QPair<QString, QString>>;

    // A complete notice; `tag` marks the values that tell lots apart.
    Elements lot(const QString& winner, const QString& tag)
    {
        // Just the winner, the tender name and the address differ between lots: tag "2" gives
        // "Kısım 2" and "Kızılay 2". The amounts use decimal commas and so need the Turkish locale
        // that init() sets.
        return {
            {QStringLiteral("IhaleTarih"), QStringLiteral("12.02.2025 10:30")},
            {QStringLiteral("IhaleUsul"), QStringLiteral("Açık İhale Usulü")},
            {QStringLiteral("IhaleYaklasikMaliyet"), QStringLiteral("1250000,50")},
            {QStringLiteral("IhaleKisimYaklasikMaliyet"), QStringLiteral("400000")},
            {QStringLiteral("IhaleAdi"), QStringLiteral("Kısım ") + tag},
            {QStringLiteral("TeslimYeri"), QStringLiteral("Ankara")},
            {QStringLiteral("TeslimTarihi"), QStringLiteral("30 gün")},
            {QStringLiteral("DokumanSatinAlanSayisi"), QStringLiteral("7")},
            {QStringLiteral("EImzaliIndirenSayisi"), QStringLiteral("5")},
            {QStringLiteral("ToplamTeklifSayisi"), QStringLiteral("4")},
            {QStringLiteral("ToplamGecereliTeklifSayisi"), QStringLiteral("3")},
            {QStringLiteral("Avantaj"), QStringLiteral("1")},
            {QStringLiteral("FiyatAvantaj"), QStringLiteral("15")},
            {QStringLiteral("FiyatAvantajYuzde"), QStringLiteral("1")},
            {QStringLiteral("SozlesmeTarih"), QStringLiteral("03.03.2025")},
            {QStringLiteral("SozlesmeBedel"), QStringLiteral("1175000,25")},
            {QStringLiteral("SozlesmeSuresi"), QStringLiteral("90 Gün")},
            {QStringLiteral("YukleniciUyruk"), QStringLiteral("Yerli")},
            {QStringLiteral("IhaleKazanan"), winner},
            {QStringLiteral("IstekliAdres"), QStringLiteral("Kızılay ") + tag},
        };
    }

    // Drops the elements of that name from a copy. Calls are nested to leave out several.
    Elements without(Elements elements, const QString& name)
    {
        elements.removeIf([&](const auto& element) { return element.first == name; });
        return elements;
    }

    // Keeps the order of the lots, which is the order the list on the page is later compared with.
    QJsonArray notices(const QList<Elements>& lots)
    {
        QJsonArray array;
        for (const Elements& elements : lots) {
            array.append(FakeServices::makeResultNotice(elements));
        }
        return array;
    }

    // Reads what the list really shows, so order, repeated names and a list that ended early all
    // become visible.
    QStringList lotNames()
    {
        QStringList names;
        for (int i = 0; i < FMAIN->edKisimlar->count(); ++i) {
            names << FMAIN->edKisimlar->itemText(i);
        }
        return names;
    }
} // namespace

// Qt Test runs initTestCase() before the first test and init() before each row, wherever they are
// declared. The reader tests above them therefore run with the window already open.
class TestResultQuery final : public QObject
{
    Q_OBJECT

private slots:
    // ---- the small readers ------------------------------------------------------------------

    void captionMarkup_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("html");

        // Tags in square brackets become their HTML counterparts in place, and the text around
        // them is kept.
        QTest::newRow("bold in red") << QStringLiteral("[B][COLOR=#FF0000]c)[/COLOR][/B] Teslim Tarihi")
                                     << QStringLiteral("<b><span style=\"color:#FF0000\">c)</span></b> Teslim Tarihi");
        QTest::newRow("red around bold and a blank")
            << QStringLiteral("[COLOR=#FF0000][B]d)[/B] [/COLOR]Yaklaşık Maliyeti")
            << QStringLiteral("<span style=\"color:#FF0000\"><b>d)</b> </span>Yaklaşık Maliyeti");
        QTest::newRow("plain text is escaped")
            << QStringLiteral("a < b & \"c\"") << QStringLiteral("a &lt; b &amp; &quot;c&quot;");
        // Tags are converted one by one and not checked for pairs. The unknown colour leaves its
        // opening tag as text, while the lone closing B is still converted.
        QTest::newRow("a colour that is no colour stays text")
            << QStringLiteral("[COLOR=red]x[/B]") << QStringLiteral("[COLOR=red]x</b>");
        // More than a colour stands after the equals sign, so the whole tag stays text, with its
        // quote and angle brackets escaped. None of it gets into a style attribute.
        QTest::newRow("markup cannot inject") << QStringLiteral("[COLOR=#FF0000\"><script>]x")
                                              << QStringLiteral("[COLOR=#FF0000&quot;&gt;&lt;script&gt;]x");
    }

    void captionMarkup()
    {
        QFETCH(QString, caption);
        QFETCH(QString, html);
        QCOMPARE(CaptionMarkup::toHtml(caption), html);
    }

    void iknPath_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("path");

        QTest::newRow("ordinary") << QStringLiteral("2020/123456") << QStringLiteral("2020/123456");
        // The slash between year and serial is kept. "?" and "#" would end the path of an address,
        // so they become %3F and %23.
        QTest::newRow("query and fragment") << QStringLiteral("2020/12?3#4") << QStringLiteral("2020/12%3F3%234");
        // The percent sign has to become %25, or what follows it could be taken for an escape when
        // the path is decoded.
        QTest::newRow("percent and blank") << QStringLiteral("20 20/1%2") << QStringLiteral("20%2020/1%252");
        // Just the first slash separates. The later ones become %2F, so the dots are part of a
        // longer serial and no longer a step upwards.
        QTest::newRow("further slashes and dots") << QStringLiteral("2020/../x/y") << QStringLiteral("2020/..%2Fx%2Fy");
        QTest::newRow("unreserved kept") << QStringLiteral("a-b._~/9") << QStringLiteral("a-b._~/9");
        // The letter ş is U+015F, in UTF-8 the two bytes C5 and 9F, and each byte is escaped
        // separately.
        QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("2020/ş") << QStringLiteral("2020/%C5%9F");
        QTest::newRow("no slash") << QStringLiteral("2020?") << QStringLiteral("2020%3F");
        // A part is refused when it is exactly "." or ".."; longer names with dots in them are
        // ordinary.
        QTest::newRow("dots that are no step") << QStringLiteral(".../a..") << QStringLiteral(".../a..");
        // Refused: the address would climb out of the service's path.
        QTest::newRow("year and serial ..") << QStringLiteral("../..") << QString();
        QTest::newRow("serial ..") << QStringLiteral("2020/..") << QString();
        QTest::newRow("year .") << QStringLiteral("./123456") << QString();
        QTest::newRow("serial .") << QStringLiteral("2020/.") << QString();
        QTest::newRow("no slash, ..") << QStringLiteral("..") << QString();
        // The first part is "..", which is enough for a refusal although the slashes in the rest
        // would be encoded.
        QTest::newRow("deep climb") << QStringLiteral("../../../../etc/passwd") << QString();
    }

    void iknPath()
    {
        QFETCH(QString, number);
        QFETCH(QString, path);
        const Result<QString> encoded = IknPath::encode(number);
        // An empty expected path stands for a refusal. The encoded value may be read just when the
        // result is ok.
        QCOMPARE(encoded.ok(), !path.isEmpty());
        if (encoded.ok()) {
            QCOMPARE(*encoded, path);
        }
    }

    void tenderDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: the text does not convert

        // 7 October, with day and month both possible as a month, so a reader that swaps them
        // gives 10 July and is noticed.
        const QDateTime held(QDate(2026, 10, 7), QTime(11, 0));
        QTest::newRow("service form, Turkish") << QStringLiteral("tr_TR") << QStringLiteral("07.10.2026 11:00") << held;
        // The service's form puts the day first whatever the locale: under en_US 07.10.2026 is
        // still 7 October.
        QTest::newRow("service form, US") << QStringLiteral("en_US") << QStringLiteral("07.10.2026 11:00") << held;
        QTest::newRow("service form, German") << QStringLiteral("de_DE") << QStringLiteral("07.10.2026 11:00") << held;
        // The regional form follows its locale, so here the month comes first and 10/7 is the same
        // day.
        QTest::newRow("regional US form") << QStringLiteral("en_US") << QStringLiteral("10/7/2026 11:00 AM") << held;
        QTest::newRow("regional date alone")
            << QStringLiteral("en_US") << QStringLiteral("10/7/2026") << QDateTime(QDate(2026, 10, 7), QTime(0, 0));
        QTest::newRow("empty") << QStringLiteral("tr_TR") << QString() << QDateTime();
        QTest::newRow("not a date") << QStringLiteral("tr_TR") << QStringLiteral("yarın") << QDateTime();
        // The shape is right but February has no 31st; the text is refused and not carried over
        // into March.
        QTest::newRow("no such day") << QStringLiteral("tr_TR") << QStringLiteral("31.02.2026 11:00") << QDateTime();
    }

    void tenderDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const Result<QDateTime> parsed = TenderDate::parse(text, QLocale(locale));
        // An invalid expected date stands for a text that does not convert.
        QCOMPARE(parsed.ok(), expected.isValid());
        if (parsed.ok()) {
            QCOMPARE(*parsed, expected);
        } else {
            // The error has to quote the refused text, so that the message shows which date was
            // meant.
            QVERIFY(parsed.error().contains(text));
        }
    }

    // ---- the result page against the fake service -------------------------------------------

    void initTestCase()
    {
        QString error;
        QVERIFY2(TestSupport::startTrusted(m_fake, &error), qPrintable(error));
        // Set before the windows are built, together with the settings file, so that they start
        // from this temporary directory and the fake service.
        qputenv("MELTORA_HOME", m_home.path().toUtf8());
        TestSupport::writeMeltoraIni(m_fake, m_home.path());
        // FMAIN is first used after this line, since the main window comes with AppWindows.
        m_windows = std::make_unique<AppWindows>();
        // Remembered so that init() can put the address back before each test.
        m_address = FMAIN->Sunucular.EkapServis;
        // Whether a tender counts as held depends on today's date, so the window gets a clock that
        // the tests set themselves.
        FMAIN->setClock(&m_clock);
        FMAIN->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN));
        // The observer captures this object, so cleanupTestCase() has to take it away again before
        // the object goes.
        setErrorBoxObserver([this](const QString& text) { m_errors << text; });
    }

    void cleanupTestCase()
    {
        // The observer goes first, because it writes to this object. The windows follow while the
        // service they talk to is still running.
        setErrorBoxObserver({});
        m_windows.reset();
        m_fake.stop();
    }

    void init()
    {
        // Both sides depend on this default: the notices' decimal commas are read with it, and the
        // expected currency texts are made with QLocale().
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        // Today is 7 October 2026, 09:00, for the rows that compare tender dates.
        m_clock.set(QDateTime(QDate(2026, 10, 7), QTime(9, 0)));
        m_fake.clearFailures();
        // Lets a test count requests or take the first one without seeing those of the test before
        // it.
        m_fake.clearRequests();
        m_errors.clear();
        FMAIN->Sunucular.EkapServis = m_address;
    }

    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void refusesTendersNotHeldYet_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("refused");

        // The day counts, not the hour: at 09:00 midnight has already passed, yet a tender of
        // today is refused. Yesterday at 23:59 is accepted.
        QTest::newRow("today at midnight") << QStringLiteral("07.10.2026 00:00") << true;
        QTest::newRow("today late") << QStringLiteral("07.10.2026 23:59") << true;
        QTest::newRow("next year") << QStringLiteral("01.01.2027 10:00") << true;
        QTest::newRow("yesterday") << QStringLiteral("06.10.2026 23:59") << false;
    }

    void refusesTendersNotHeldYet()
    {
        QFETCH(QString, date);
        QFETCH(bool, refused);

        // The notice exists for the refused rows too, so a missing request there comes from the
        // date and not from a lack of results.
        m_fake.setResultNotices(QStringLiteral("2026/100010"),
                                notices({lot(QStringLiteral("Birinci A.Ş."), QStringLiteral("1"))}));
        // Known starting values: a refusal must leave both the current tab and the number field as
        // they are.
        FMAIN->cxPageControl1->setCurrentIndex(0);
        FMAIN->edISNO->setText(QStringLiteral("önceki"));
        // The blanks around the number are deliberate. The field shows them unchanged, while the
        // request path has to come without them.
        focusTender(QStringLiteral(" 2026/100010 "), date);

        QString warning;
        if (refused) {
            // Set up before the click, so that something is waiting to close the message when it
            // opens.
            closeNextMessage(&warning);
        }
        FMAIN->btIhaleSonucGosterClick();

        if (refused) {
            QVERIFY(waitFor([&] { return !warning.isEmpty(); }));
            QCOMPARE(warning, QStringLiteral("Sonucunu öğrenmek istediğiniz ihale daha gerçekleşmedi!"));
            QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
            QCOMPARE(FMAIN->edISNO->text(), QStringLiteral("önceki"));
            QVERIFY(m_fake.requests(resultPath).isEmpty());
        } else {
            QVERIFY(waitFor([] { return FMAIN->ResultListReady; }));
            QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 5);
            QCOMPARE(FMAIN->edISNO->text(), QStringLiteral(" 2026/100010 "));
            const auto requests = m_fake.requests(resultPath);
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.first().path, resultPath + QStringLiteral("2026/100010/10/1"));
            QCOMPARE(FMAIN->ed4yuklenici->text(), QStringLiteral("Birinci A.Ş."));
        }
    }

    void unconvertibleDateGoesToTheErrorBox()
    {
        // An empty date cannot be parsed. The error is reported during the click itself, so no
        // waiting is needed, and the query is not sent.
        focusTender(QStringLiteral("2026/100010"), QString());
        FMAIN->btIhaleSonucGosterClick();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_fake.requests(resultPath).isEmpty());
    }

    // Three lots in reply order; the first is shown; another lot shows its own notice; the
    // navigation item shows the page unchanged without asking again.
    void listsLotsInReplyOrder()
    {
        m_fake.setResultNotices(QStringLiteral("2026/100020"),
                                notices({lot(QStringLiteral("Birinci A.Ş."), QStringLiteral("1")),
                                         lot(QStringLiteral("İkinci Ltd."), QStringLiteral("2")),
                                         lot(QStringLiteral("Üçüncü Koop."), QStringLiteral("3"))}));
        // The white space around the number, including the line break, must not reach the path
        // checked below.
        query(QStringLiteral("  2026/100020 \n"));

        QCOMPARE(m_fake.requests(resultPath).first().path, resultPath + QStringLiteral("2026/100020/10/1"));
        QCOMPARE(m_fake.requests(resultPath).first().header("Accept"), QByteArray("application/json"));
        QCOMPARE(lotNames(),
                 QStringList(
                     {QStringLiteral("Birinci A.Ş."), QStringLiteral("İkinci Ltd."), QStringLiteral("Üçüncü Koop.")}));
        QCOMPARE(FMAIN->edKisimlar->currentIndex(), 0);
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 1"));
        QCOMPARE(FMAIN->ed4yuklenici->text(), QStringLiteral("Birinci A.Ş."));
        QCOMPARE(FMAIN->ed1turu->text(), QString());
        QCOMPARE(FMAIN->ed3fiyatAvantaji->text(), QStringLiteral("Uygulanmıştır/15%"));
        // Formatted with the same default locale as the page, so the check does not rest on one
        // spelling of the currency.
        QCOMPARE(FMAIN->ed4bedeli->text(), QLocale().toCurrencyString(1175000.25));

        // Goes from the first lot straight to the third, so the notice must be found by the chosen
        // lot and not by moving on one row.
        FMAIN->edKisimlar->setCurrentIndex(2);
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 3"));
        QCOMPARE(FMAIN->ed4yukleniciAdres->text(), QStringLiteral("Kızılay 3"));

        // A typed text that names no lot refills from the notice shown last.
        FMAIN->edKisimlar->setEditText(QStringLiteral("yok böyle"));
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 3"));

        // Leaves the result page, so that the navigation item has something to bring back.
        FMAIN->cxPageControl1->setCurrentIndex(0);
        FMAIN->nbSonucSorgulaClick();
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 5);
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 3"));
        // One request for the whole test: choosing lots, typing and coming back all use the reply
        // already received.
        QCOMPARE(m_fake.requests(resultPath).size(), 1);
        QVERIFY(m_errors.isEmpty());
    }

    // The same winner twice is listed twice; moving between the two raises no change.
    void sameWinnerTwice()
    {
        m_fake.setResultNotices(QStringLiteral("2026/100021"),
                                notices({lot(QStringLiteral("Aynı A.Ş."), QStringLiteral("1")),
                                         lot(QStringLiteral("Aynı A.Ş."), QStringLiteral("2"))}));
        query(QStringLiteral("2026/100021"));
        QCOMPARE(lotNames(), QStringList({QStringLiteral("Aynı A.Ş."), QStringLiteral("Aynı A.Ş.")}));
        // The index moves from 0 to 1 but the text stays the same, and the page follows the text.
        // The first lot's notice therefore remains on show.
        FMAIN->edKisimlar->setCurrentIndex(1);
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 1"));
    }

    // Optional items follow each lot; a lot without its contract price fails there and says so
    // when the user chose it, not when the reply shows it first.
    void optionalItemsAndFailingLot()
    {
        // The first lot lacks lot cost, contract price and delivery date, and gets a duration
        // instead. The second is complete, so moving between them has to switch each optional item
        // back and forth.
        Elements bare = without(
            without(lot(QStringLiteral("Eksik"), QStringLiteral("1")), QStringLiteral("IhaleKisimYaklasikMaliyet")),
            QStringLiteral("SozlesmeBedel"));
        bare = without(bare, QStringLiteral("TeslimTarihi"));
        bare.append({QStringLiteral("IsinSuresi"), QStringLiteral("120 gün")});
        m_fake.setResultNotices(QStringLiteral("2026/100022"),
                                notices({bare, lot(QStringLiteral("Tam"), QStringLiteral("2"))}));
        query(QStringLiteral("2026/100022"));

        // The first lot has already failed at its price by now, but it was shown by the reply and
        // not chosen, so nothing is reported.
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(FMAIN->edKisimlar->currentIndex(), 0);
        // isHidden() looks at the item's own state; isVisible() would also depend on the parents
        // being shown.
        QVERIFY(FMAIN->liKisimMaliyeti->isHidden());
        QCOMPARE(FMAIN->li2TeslimTarihi->caption(), QStringLiteral("[B][COLOR=#FF0000]c)[/COLOR][/B] İşin Süresi"));
        QVERIFY(FMAIN->li2TeslimTarihi->captionLabel()->text().contains(QStringLiteral("<b>")));
        QCOMPARE(FMAIN->ed2teslimTarihi->text(), QStringLiteral("120 gün"));
        // The fill stopped at the price: the contract date before it is there, the price shows
        // zero and the duration after it is empty.
        QCOMPARE(FMAIN->ed4tarihi->text(), QStringLiteral("03.03.2025"));
        QCOMPARE(FMAIN->ed4bedeli->text(), QLocale().toCurrencyString(0.0));
        QCOMPARE(FMAIN->ed4Suresi->text(), QString());

        // The complete lot must show again what the first one hid, and put the date caption back.
        FMAIN->edKisimlar->setCurrentIndex(1);
        QVERIFY(!FMAIN->liKisimMaliyeti->isHidden());
        QCOMPARE(FMAIN->li2TeslimTarihi->caption(), QStringLiteral("[B][COLOR=#FF0000]c)[/COLOR][/B] Teslim Tarihi"));
        QCOMPARE(FMAIN->ed4Suresi->text(), QStringLiteral("90 Gün"));

        // The same failure is reported this time, once and with the element's name, and the page
        // ends up as it did before.
        FMAIN->edKisimlar->setCurrentIndex(0);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_errors.first().contains(QStringLiteral("SozlesmeBedel")));
        QCOMPARE(FMAIN->ed4tarihi->text(), QStringLiteral("03.03.2025"));
        QCOMPARE(FMAIN->ed4yuklenici->text(), QString());
    }

    // A broken third notice ends the list after the second: nothing is selected, and each listed lot
    // still shows its own notice, not the one read last.
    void brokenThirdNotice_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::newRow("notice does not parse") << QStringLiteral("<SonucIlani><IhaleKazanan>Yarım");
        // This one parses, but the list shows lots by their winner, so without one there is
        // nothing to list.
        QTest::newRow("notice without a winner") << FakeServices::resultNoticeXml(
            without(lot(QStringLiteral("Üçüncü"), QStringLiteral("3")), QStringLiteral("IhaleKazanan")));
    }

    void brokenThirdNotice()
    {
        QFETCH(QString, xml);
        QJsonArray answer = notices(
            {lot(QStringLiteral("Birinci"), QStringLiteral("1")), lot(QStringLiteral("İkinci"), QStringLiteral("2"))});
        // Made without elements first, so the entry has the usual shape, and then its XML is
        // replaced by the row's text.
        QJsonObject broken = FakeServices::makeResultNotice({});
        broken.insert(QStringLiteral("IlanXml"), xml);
        answer.append(broken);
        // A good fourth notice follows the broken one. A list that still ends at two shows that
        // building stops there and does not skip ahead.
        answer.append(FakeServices::makeResultNotice(lot(QStringLiteral("Dördüncü"), QStringLiteral("4"))));
        m_fake.setResultNotices(QStringLiteral("2026/100023"), answer);

        // query() cannot be used here: it waits for ResultListReady, which stays false after a
        // broken notice.
        FMAIN->edISNO->setText(QStringLiteral("2026/100023"));
        FMAIN->btIhaleSorgulaClick();
        QVERIFY(waitFor([] { return FMAIN->edKisimlar->count() == 2; }));
        // A longer list would also pass through a count of 2, so wait a moment before concluding
        // that nothing follows.
        QTest::qWait(50);
        QCOMPARE(lotNames(), QStringList({QStringLiteral("Birinci"), QStringLiteral("İkinci")}));
        QCOMPARE(FMAIN->edKisimlar->currentIndex(), -1);
        QVERIFY(!FMAIN->ResultListReady);
        QCOMPARE(FMAIN->ed2adi->text(), QString());
        QVERIFY(m_errors.isEmpty());

        // The list is incomplete, but the lots in it can still be chosen, and doing so must not
        // bring up the broken notice.
        FMAIN->edKisimlar->setCurrentIndex(0);
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 1"));
        QCOMPARE(FMAIN->ed4yuklenici->text(), QStringLiteral("Birinci"));
        FMAIN->edKisimlar->setCurrentIndex(1);
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 2"));
        QCOMPARE(FMAIN->ed4yuklenici->text(), QStringLiteral("İkinci"));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    // Replies that fill nothing: no rows gives the information message, a server error nothing.
    void emptyAndFailedReplies()
    {
        m_fake.setResultNotices(QStringLiteral("2026/100024"), QJsonArray());
        QString information;
        // The message is closed from here; its text arriving in the variable is also the sign that
        // the empty reply has been handled.
        closeNextMessage(&information);
        FMAIN->edISNO->setText(QStringLiteral("2026/100024"));
        FMAIN->btIhaleSorgulaClick();
        QVERIFY(waitFor([&] { return !information.isEmpty(); }));
        QCOMPARE(information, QStringLiteral("İhale Sonucu Bilgisi Yayınlanmamış!"));
        QCOMPARE(FMAIN->edKisimlar->count(), 0);

        m_fake.setFailure(resultPath + QStringLiteral("2026/100025/10/1"), FakeServices::Failure::ServerError);
        FMAIN->edISNO->setText(QStringLiteral("2026/100025"));
        FMAIN->btIhaleSorgulaClick();
        // ResultListReady does not become true after a failure, so the end of the request is
        // awaited instead. The short pause leaves time for what follows the reply.
        QVERIFY(waitFor([] { return !FMAIN->RESTRequestIhaleSonuc->isRunning(); }));
        QTest::qWait(50);
        QCOMPARE(FMAIN->edKisimlar->count(), 0);
        QVERIFY(!FMAIN->ResultListReady);
        // A cleared cost shows as a formatted zero, not as an empty field.
        QCOMPARE(FMAIN->ed1yaklasikMaliyeti->text(), QLocale().toCurrencyString(0.0));
        QVERIFY(m_errors.isEmpty());
    }

    // A blank number, or one that would climb out of the service's path, marks the editor, sends
    // nothing and keeps the shown result usable.
    void refusedNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("blank") << QStringLiteral(" \t ");
        QTest::newRow("year and serial ..") << QStringLiteral("../..");
        // The blanks are taken off before the check, so the serial is a single dot and refused.
        QTest::newRow("serial .") << QStringLiteral(" 2026/. ");
    }

    void refusedNumber()
    {
        QFETCH(QString, number);
        m_fake.setResultNotices(QStringLiteral("2026/100026"),
                                notices({lot(QStringLiteral("Birinci"), QStringLiteral("1")),
                                         lot(QStringLiteral("İkinci"), QStringLiteral("2"))}));
        // A result is loaded first, so that there is something the refused number could damage.
        query(QStringLiteral("2026/100026"));
        QVERIFY(!FMAIN->edISNOErrorIcon->isVisible());
        m_fake.clearRequests();

        FMAIN->edISNO->setText(number);
        FMAIN->btIhaleSorgula->click();
        QVERIFY(FMAIN->edISNOErrorIcon->isVisible());
        // Leaves time for a request to arrive if one were sent after all. The next check looks at
        // every path, not just the result path.
        QTest::qWait(50);
        QVERIFY(m_fake.requests().isEmpty());
        QVERIFY(FMAIN->ResultListReady);
        // The list still answers with the notices of the earlier query, although the number field
        // now holds a refused text.
        FMAIN->edKisimlar->setCurrentIndex(1);
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 2"));

        // A good number takes the mark away as soon as it is queried, before the reply is in.
        FMAIN->edISNO->setText(QStringLiteral("2026/100026"));
        FMAIN->btIhaleSorgula->click();
        QVERIFY(!FMAIN->edISNOErrorIcon->isVisible());
        QVERIFY(waitFor([] { return FMAIN->ResultListReady; }));
    }

    // Characters that would change the address are encoded in the path.
    void numberIsEncodedInThePath()
    {
        // Stored under the number as typed, not in its encoded form. The reply found below shows
        // that the path decodes to exactly this text.
        m_fake.setResultNotices(QStringLiteral("2026/12?3#4 5"),
                                notices({lot(QStringLiteral("Kodlu"), QStringLiteral("1"))}));
        FMAIN->edISNO->setText(QStringLiteral("2026/12?3#4 5"));
        FMAIN->btIhaleSorgulaClick();
        QVERIFY(waitFor([this] { return !m_fake.requests(resultPath).isEmpty(); }));
        // Sent encoded, so "?" and "#" stay in the path; the record may show it decoded.
        const QString path = m_fake.requests(resultPath).first().path;
        QVERIFY2(path == resultPath + QStringLiteral("2026/12%3F3%234%205/10/1")
                     || path == resultPath + QStringLiteral("2026/12?3#4 5/10/1"),
                 qPrintable(path));
        QVERIFY(waitFor([] { return FMAIN->ResultListReady; }));
        QCOMPARE(FMAIN->ed4yuklenici->text(), QStringLiteral("Kodlu"));
    }

    // Only the latest query's reply fills the list: an older one in flight is dropped.
    void staleReplyDropped()
    {
        m_fake.setResultNotices(QStringLiteral("2026/100030"),
                                notices({lot(QStringLiteral("Eski"), QStringLiteral("1"))}));
        m_fake.setResultNotices(QStringLiteral("2026/100031"),
                                notices({lot(QStringLiteral("Yeni"), QStringLiteral("2"))}));
        // Holds the first reply back for 400 ms, long enough for the second query to be answered
        // before it.
        m_fake.setFailure(resultPath + QStringLiteral("2026/100030/10/1"), FakeServices::Failure::Slow, 400);

        FMAIN->edISNO->setText(QStringLiteral("2026/100030"));
        FMAIN->btIhaleSorgulaClick();
        // The first request has to be on its way before the second query starts, or there would be
        // no older reply to drop.
        QVERIFY(waitFor([this] { return !m_fake.requests(resultPath).isEmpty(); }));
        FMAIN->edISNO->setText(QStringLiteral("2026/100031"));
        FMAIN->btIhaleSorgulaClick();
        QVERIFY(waitFor([] { return FMAIN->ResultListReady; }));
        // Longer than the 400 ms delay, so the old reply has had its chance to arrive and
        // overwrite the list.
        QTest::qWait(600);
        QCOMPARE(lotNames(), QStringList({QStringLiteral("Yeni")}));
        QCOMPARE(FMAIN->ed4yuklenici->text(), QStringLiteral("Yeni"));
    }

    // A query started while a reply still builds its list stops that build.
    void newerQueryStopsTheBuild()
    {
        QList<Elements> many;
        // Five lots, so that three are still to come when the second has been listed.
        for (int i = 1; i <= 5; ++i) {
            many << lot(QStringLiteral("Eski %1").arg(i), QString::number(i));
        }
        m_fake.setResultNotices(QStringLiteral("2026/100032"), notices(many));
        m_fake.setResultNotices(QStringLiteral("2026/100033"),
                                notices({lot(QStringLiteral("Yeni 1"), QStringLiteral("a")),
                                         lot(QStringLiteral("Yeni 2"), QStringLiteral("b"))}));

        // Once the old reply has listed its second lot, the user starts another query.
        bool started = false;
        QMetaObject::Connection hook =
            connect(FMAIN->edKisimlar->model(), &QAbstractItemModel::rowsInserted, this, [&] {
                // The new list reaches a count of 2 as well. Without the flag its second lot would
                // start the query again.
                if (!started && FMAIN->edKisimlar->count() == 2) {
                    started = true;
                    // Runs from the event loop, after the insertion that raised the signal is
                    // finished. It takes effect during the build because events are handled
                    // between lots.
                    QTimer::singleShot(0, this, [] {
                        FMAIN->edISNO->setText(QStringLiteral("2026/100033"));
                        FMAIN->btIhaleSorgulaClick();
                    });
                }
            });
        FMAIN->edISNO->setText(QStringLiteral("2026/100032"));
        FMAIN->btIhaleSorgulaClick();
        QVERIFY(waitFor([&] { return started && FMAIN->ResultListReady; }));
        // The lambda refers to a local variable, so the connection must not outlive this function.
        disconnect(hook);
        QTest::qWait(50);
        QCOMPARE(lotNames(), QStringList({QStringLiteral("Yeni 1"), QStringLiteral("Yeni 2")}));
        QCOMPARE(FMAIN->ed4yuklenici->text(), QStringLiteral("Yeni 1"));
        // The rows behind the list must also be the two of the new reply, with none left from the
        // old one.
        QCOMPARE(FMAIN->QIHALESONUC->rowCount(), 2);
    }

    // A lot the user chose while the list was built is shown once the list is complete.
    void lotChosenDuringTheBuild()
    {
        m_fake.setResultNotices(QStringLiteral("2026/100034"),
                                notices({lot(QStringLiteral("Birinci"), QStringLiteral("1")),
                                         lot(QStringLiteral("İkinci"), QStringLiteral("2")),
                                         lot(QStringLiteral("Üçüncü"), QStringLiteral("3"))}));
        bool chosen = false;
        QMetaObject::Connection hook =
            connect(FMAIN->edKisimlar->model(), &QAbstractItemModel::rowsInserted, this, [&] {
                if (!chosen && FMAIN->edKisimlar->count() == 2) {
                    chosen = true;
                    // Chooses the second lot from the event loop, as a user would while the third
                    // is still to come.
                    QTimer::singleShot(0, this, [] { FMAIN->edKisimlar->setCurrentIndex(1); });
                }
            });
        query(QStringLiteral("2026/100034"));
        disconnect(hook);
        QVERIFY(chosen);
        QCOMPARE(lotNames().size(), 3);
        // A finished list otherwise selects its first lot, so index 1 shows that the choice was
        // kept.
        QCOMPARE(FMAIN->edKisimlar->currentIndex(), 1);
        QCOMPARE(FMAIN->ed2adi->text(), QStringLiteral("Kısım 2"));
        QVERIFY(m_errors.isEmpty());
    }

    // From the tender list: the popup command fills the result page with the tender's notices.
    void fromTheTenderList()
    {
        // Tenders held weeks ago, so every one has its result.
        m_fake.setTenders(FakeServices::makeTenders(8, m_clock.today().addDays(-60)));
        // Loads the tender table; the rows are checked right after the call, without waiting.
        FMAIN->GetTumListe();
        QVERIFY(FMAIN->VTIHALE->rowCount() > 0);
        int held = -1;
        for (int row = 0; row < FMAIN->VTIHALE->rowCount() && held < 0; ++row) {
            const auto date =
                TenderDate::parse(FMAIN->VTIHALE->fieldText(row, QStringLiteral("IhaleTarihi")), QLocale());
            // Same rule as the command itself: the tender's day must lie before today.
            if (date.ok() && date->date() < m_clock.today()) {
                held = row;
            }
        }
        QVERIFY(held >= 0);
        QVERIFY(FMAIN->VTIHALE->setCurrentRow(held));
        // Drops the requests made while the tender list was loading.
        m_fake.clearRequests();

        FMAIN->btIhaleSonucGoster->trigger();
        QVERIFY(waitFor([] { return FMAIN->ResultListReady; }));
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 5);
        const QString ikn = FMAIN->VTIHALE->fieldText(held, QStringLiteral("IKN"));
        // The number is appended as it stands, which fits as long as the made-up tender numbers
        // contain nothing that needs encoding.
        QCOMPARE(m_fake.requests(resultPath).first().path, resultPath + ikn + QStringLiteral("/10/1"));
        QVERIFY(FMAIN->edKisimlar->count() > 0);
        QCOMPARE(FMAIN->edKisimlar->currentIndex(), 0);
        QCOMPARE(FMAIN->ed4yuklenici->text(), FMAIN->edKisimlar->itemText(0));
        QVERIFY(!FMAIN->ed2adi->text().isEmpty());
        QVERIFY(m_errors.isEmpty());
    }

    void pageLayout()
    {
        QCOMPARE(FMAIN->edISNO->placeholderText(), QStringLiteral("Örnek : 2020/123456"));
        QCOMPARE(FMAIN->btIhaleSorgula->text(), QStringLiteral("Sorgula"));
        QVERIFY(FMAIN->edKisimlar->isEditable());
        QCOMPARE(FMAIN->edKisimlar->maxVisibleItems(), 8);
        QCOMPARE(FMAIN->edKisimlar->lineEdit()->placeholderText(), QStringLiteral("Kısım Seçiniz"));
        // The other tests recognise the result page by index 5; this ties that number to the tab
        // itself.
        QCOMPARE(FMAIN->cxPageControl1->indexOf(FMAIN->tabIhaleSorgula), 5);
        for (CollapsibleGroup* group :
             {FMAIN->gpIhalenin, FMAIN->gpIhaleKonusuMalin, FMAIN->gpTeklifler, FMAIN->gpSozlesmenin}) {
            QVERIFY(group->isExpanded());
            // Collapsed and expanded again, so the shared window is left as it was found.
            group->collapseButton()->click();
            QVERIFY(!group->isExpanded());
            group->collapseButton()->click();
        }
        const QLabel* caption = FMAIN->li3fiyatAvantaji->captionLabel();
        QCOMPARE(caption->textFormat(), Qt::RichText);
        // The caption is written in square-bracket markup; the label must hold the converted HTML
        // and be set to show it as rich text.
        QVERIFY(caption->text().startsWith(QStringLiteral("<b><span style=\"color:#FF0000\">e)</span></b>")));
        // findChildren() looks at every depth, so an editor added to this group later is checked
        // too and has to be read-only.
        for (QLineEdit* editor : FMAIN->lgKisimlar->findChildren<QLineEdit*>()) {
            QVERIFY2(editor->isReadOnly(), qPrintable(editor->objectName()));
        }
    }

private:
    // Replaces the table's contents with one tender and makes it current, because the result
    // command takes number and date from the current row. The fields are set between append() and
    // post(), and first() then moves to the row.
    void focusTender(const QString& ikn, const QString& date)
    {
        MemTable* table = FMAIN->VTIHALE;
        QVERIFY(table);
        table->clear();
        table->append();
        table->setField(QStringLiteral("IKN"), ikn);
        table->setField(QStringLiteral("IhaleTarihi"), date);
        table->post();
        table->first();
    }

    // For replies that give a complete list. After a broken notice or a server error the flag
    // stays false, and this wait would run out.
    void query(const QString& number)
    {
        FMAIN->edISNO->setText(number);
        FMAIN->btIhaleSorgulaClick();
        QVERIFY(waitFor([] { return FMAIN->ResultListReady; }));
    }

    // Reads and closes the next message dialog.
    void closeNextMessage(QString* text)
    {
        // Just registers the handler; the text is written later, when the dialog opens. The
        // caller's variable must therefore still exist then, and callers wait until it is no
        // longer empty.
        TestSupport::onNextModal([text](QWidget* modal) {
            // Another kind of modal window is left open and the text stays empty, so the caller's
            // wait reports it.
            if (auto* dialog = qobject_cast<MessageDialog*>(modal)) {
                *text = dialog->textLabel()->text();
                dialog->done(1);
            }
        });
    }

    FakeServices m_fake;
    // The service address the window had after starting, copied back by init().
    QString m_address;
    QTemporaryDir m_home;
    // The window is given a pointer to this clock. It is declared before m_windows and so
    // destroyed after it.
    MockClock m_clock;
    std::unique_ptr<AppWindows> m_windows;
    // Filled by the observer set in initTestCase() and emptied before each test, so an empty list
    // means that this test reported no error.
    QStringList m_errors;
};

// Creates a full application object, which the widgets and the waiting for replies need.
QTEST_MAIN(TestResultQuery)
#include "TestResultQuery.moc"
