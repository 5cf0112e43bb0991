/*
 * Checks how a tender result notice in XML is read into the values of a result page. A notice
 * starts as a list of name and value pairs, which small helpers change and write out as XML; that
 * text is parsed into a ResultNoticeDocument and filled into a ResultPage with a given locale. The
 * filled page and the expected one are both flattened into maps, so a case states just its
 * difference from the complete notice. A fill that fails is compared as well: values before the
 * failing one stay, that one and the later ones are cleared. The remaining tests cover optional
 * items across several fills and what the parser refuses or accepts.
 */
#include <QLocale>
#include <QTest>

#include "app/ResultNoticeReader.h"

namespace
{
    using Elements = QList<QPair<QString, QString>>;

    // A complete notice as the service sends one, numbers in the given locale's form.
    Elements fullNotice(const QString& cost, const QString& lotCost, const QString& price)
    {
        // The tender name has two blanks before it and one after, and fullPage() expects them back
        // unchanged, so a reader that trims its texts breaks the complete case.
        return {
            {QStringLiteral("IhaleTarih"), QStringLiteral("12.02.2025 10:30")},
            {QStringLiteral("IhaleUsul"), QStringLiteral("Açık İhale Usulü")},
            {QStringLiteral("IhaleYaklasikMaliyet"), cost},
            {QStringLiteral("IhaleKisimYaklasikMaliyet"), lotCost},
            {QStringLiteral("IhaleAdi"), QStringLiteral("  Kırtasiye Malzemesi Alımı ")},
            {QStringLiteral("TeslimYeri"), QStringLiteral("Çankaya / Ankara")},
            {QStringLiteral("TeslimTarihi"), QStringLiteral("30 gün")},
            {QStringLiteral("DokumanSatinAlanSayisi"), QStringLiteral("7")},
            {QStringLiteral("EImzaliIndirenSayisi"), QStringLiteral("5")},
            {QStringLiteral("ToplamTeklifSayisi"), QStringLiteral("4")},
            {QStringLiteral("ToplamGecereliTeklifSayisi"), QStringLiteral("3")},
            {QStringLiteral("Avantaj"), QStringLiteral("1")},
            {QStringLiteral("FiyatAvantaj"), QStringLiteral("15")},
            {QStringLiteral("FiyatAvantajYuzde"), QStringLiteral("1")},
            {QStringLiteral("SozlesmeTarih"), QStringLiteral("03.03.2025")},
            {QStringLiteral("SozlesmeBedel"), price},
            {QStringLiteral("SozlesmeSuresi"), QStringLiteral("90 Gün")},
            {QStringLiteral("YukleniciUyruk"), QStringLiteral("Yerli")},
            {QStringLiteral("IhaleKazanan"), QStringLiteral("Anadolu Kırtasiye Ltd. Şti.")},
            {QStringLiteral("IstekliAdres"), QStringLiteral("Kızılay Mah. 12 Ankara")},
        };
    }

    // Decimal commas without grouping: under tr_TR 1250000,50 reads as 1250000.5 and 1175000,25 as
    // 1175000.25, the numbers in fullPage(). The last en_US row uses the same commas to provoke a
    // refusal.
    Elements trNotice()
    {
        return fullNotice(QStringLiteral("1250000,50"), QStringLiteral("400000"), QStringLiteral("1175000,25"));
    }

    // Works on its own copy, so the notice passed in stays whole. remove_if moves the kept pairs
    // forward in their order and erase cuts off the tail; a name that no pair has changes nothing.
    Elements without(Elements elements, const QStringList& names)
    {
        elements.erase(std::remove_if(elements.begin(),
                                      elements.end(),
                                      [&](const auto& element) { return names.contains(element.first); }),
                       elements.end());
        return elements;
    }

    // Replaces the first pair of that name in place and appends a pair when there is none:
    // "Avantaj" is overwritten, "IsinSuresi" goes to the end. It cannot produce a second element
    // of the same name.
    Elements with(Elements elements, const QString& name, const QString& value)
    {
        for (auto& element : elements) {
            if (element.first == name) {
                element.second = value;
                return elements;
            }
        }
        elements.append({name, value});
        return elements;
    }

    // Values starting with '<' go in as markup; the rest is escaped text.
    QString toXml(const Elements& elements)
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SonucIlani>\n");
        for (const auto& [name, value] : elements) {
            // An empty value takes the escaped branch and gives an element that is present but
            // empty. The cases below tell that apart from an absent element.
            const QString body = value.startsWith(QLatin1Char('<')) ? value : value.toHtmlEscaped();
            // The two-argument arg() fills its places in one pass, so a percent sequence inside a
            // value is not taken for a placeholder. The name goes into both the opening and the
            // closing tag.
            xml += QStringLiteral("  <%1>%2</%1>\n").arg(name, body);
        }
        return xml + QStringLiteral("</SonucIlani>\n");
    }

    // The page's values in page order, so an expectation can clear "everything from here on".
    const QStringList pageOrder = {
        QStringLiteral("ed1tarihi"),
        QStringLiteral("ed1turu"),
        QStringLiteral("ed1usulu"),
        QStringLiteral("ed1yaklasikMaliyeti"),
        QStringLiteral("liKisimMaliyeti"),
        QStringLiteral("ed1KisimYaklasikMaliyet"),
        QStringLiteral("ed2adi"),
        QStringLiteral("ed2teslimYeri"),
        QStringLiteral("li2TeslimTarihi"),
        QStringLiteral("li2TeslimTarihiCaption"),
        QStringLiteral("ed2teslimTarihi"),
        QStringLiteral("ed3dokumanSatinAlanSayisi"),
        QStringLiteral("ed3ekapEImzaIndiren"),
        QStringLiteral("ed3teklifSayisi"),
        QStringLiteral("ed3gecerliTeklifSayisi"),
        QStringLiteral("li3fiyatAvantaji"),
        QStringLiteral("ed3fiyatAvantaji"),
        QStringLiteral("ed4tarihi"),
        QStringLiteral("ed4bedeli"),
        QStringLiteral("ed4Suresi"),
        QStringLiteral("ed4yuklenicininUyrugu"),
        QStringLiteral("ed4yuklenici"),
        QStringLiteral("ed4yukleniciAdres"),
    };

    // Keys must match pageOrder. A name listed there but missing here would give an invalid
    // QVariant on both sides of the comparison and pass unnoticed. Costs stay numbers and the
    // visibility flags stay bool, so display formatting plays no part.
    QVariantMap toMap(const ResultPage& page)
    {
        return {
            {QStringLiteral("ed1tarihi"), page.ed1tarihi},
            {QStringLiteral("ed1turu"), page.ed1turu},
            {QStringLiteral("ed1usulu"), page.ed1usulu},
            {QStringLiteral("ed1yaklasikMaliyeti"), page.ed1yaklasikMaliyeti},
            {QStringLiteral("liKisimMaliyeti"), page.liKisimMaliyetiVisible},
            {QStringLiteral("ed1KisimYaklasikMaliyet"), page.ed1KisimYaklasikMaliyet},
            {QStringLiteral("ed2adi"), page.ed2adi},
            {QStringLiteral("ed2teslimYeri"), page.ed2teslimYeri},
            {QStringLiteral("li2TeslimTarihi"), page.li2TeslimTarihiVisible},
            {QStringLiteral("li2TeslimTarihiCaption"), page.li2TeslimTarihiCaption},
            {QStringLiteral("ed2teslimTarihi"), page.ed2teslimTarihi},
            {QStringLiteral("ed3dokumanSatinAlanSayisi"), page.ed3dokumanSatinAlanSayisi},
            {QStringLiteral("ed3ekapEImzaIndiren"), page.ed3ekapEImzaIndiren},
            {QStringLiteral("ed3teklifSayisi"), page.ed3teklifSayisi},
            {QStringLiteral("ed3gecerliTeklifSayisi"), page.ed3gecerliTeklifSayisi},
            {QStringLiteral("li3fiyatAvantaji"), page.li3fiyatAvantajiVisible},
            {QStringLiteral("ed3fiyatAvantaji"), page.ed3fiyatAvantaji},
            {QStringLiteral("ed4tarihi"), page.ed4tarihi},
            {QStringLiteral("ed4bedeli"), page.ed4bedeli},
            {QStringLiteral("ed4Suresi"), page.ed4Suresi},
            {QStringLiteral("ed4yuklenicininUyrugu"), page.ed4yuklenicininUyrugu},
            {QStringLiteral("ed4yuklenici"), page.ed4yuklenici},
            {QStringLiteral("ed4yukleniciAdres"), page.ed4yukleniciAdres},
        };
    }

    // What the complete Turkish notice shows.
    QVariantMap fullPage()
    {
        // The visibility flags, the delivery caption and ed1turu are not set here and keep the
        // defaults of a new ResultPage. For the complete notice to match, those defaults must show
        // the optional items under the date caption.
        ResultPage page;
        page.ed1tarihi = QStringLiteral("12.02.2025 10:30");
        page.ed1usulu = QStringLiteral("Açık İhale Usulü");
        // The number, not its text, so the grouped Turkish and the en_US spellings of the same
        // cost can share this expectation.
        page.ed1yaklasikMaliyeti = 1250000.5;
        page.ed1KisimYaklasikMaliyet = 400000;
        page.ed2adi = QStringLiteral("  Kırtasiye Malzemesi Alımı ");
        page.ed2teslimYeri = QStringLiteral("Çankaya / Ankara");
        page.ed2teslimTarihi = QStringLiteral("30 gün");
        page.ed3dokumanSatinAlanSayisi = QStringLiteral("7");
        page.ed3ekapEImzaIndiren = QStringLiteral("5");
        page.ed3teklifSayisi = QStringLiteral("4");
        page.ed3gecerliTeklifSayisi = QStringLiteral("3");
        // Put together from three elements: Avantaj 1 gives the word, FiyatAvantaj the 15 and
        // FiyatAvantajYuzde 1 the percent sign.
        page.ed3fiyatAvantaji = QStringLiteral("Uygulanmıştır/15%");
        page.ed4tarihi = QStringLiteral("03.03.2025");
        page.ed4bedeli = 1175000.25;
        page.ed4Suresi = QStringLiteral("90 Gün");
        page.ed4yuklenicininUyrugu = QStringLiteral("Yerli");
        page.ed4yuklenici = QStringLiteral("Anadolu Kırtasiye Ltd. Şti.");
        page.ed4yukleniciAdres = QStringLiteral("Kızılay Mah. 12 Ankara");
        return toMap(page);
    }

    // Lays the given values over a copy of the page. insert() replaces what a key held before, and
    // names not mentioned keep their value.
    QVariantMap changed(QVariantMap page, const QVariantMap& changes)
    {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            page.insert(it.key(), it.value());
        }
        return page;
    }

    // The page after a fill that failed at `field`: that value and every later one as cleared.
    QVariantMap failedAt(QVariantMap page, const QString& field, const QVariantMap& changes = {})
    {
        QVariantMap cleared = toMap(ResultPage());
        // The field must be a name from pageOrder: for an unknown one indexOf() gives -1 and at()
        // would be called out of range. With "ed4bedeli" the loop clears the price, ed4Suresi,
        // ed4yuklenicininUyrugu, ed4yuklenici and ed4yukleniciAdres, and ed4tarihi stays.
        for (qsizetype i = pageOrder.indexOf(field); i < pageOrder.size(); ++i) {
            const QString& name = pageOrder.at(i);
            // Names starting with "li" are the visibility flags and the delivery caption. They are
            // not reset with the values, so a case that expects another state passes it in as a
            // change.
            if (!name.startsWith(QLatin1String("li"))) {
                page.insert(name, cleared.value(name));
            }
        }
        // The cleared page keeps the price-advantage item shown and the designed delivery caption.
        if (pageOrder.indexOf(field) <= pageOrder.indexOf(QStringLiteral("ed3fiyatAvantaji"))) {
            page.insert(QStringLiteral("li3fiyatAvantaji"), true);
        }
        // Applied last, so the values a case gives win over the cleared ones.
        return changed(page, changes);
    }
} // namespace

// Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row. The
// class has no fields, so rows share nothing but the default locale.
class TestResultNotice final : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each row as well as after each plain test. The reader is handed its locale as an
    // argument; this keeps the default one the same for whatever runs next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // A failing row also states the page it leaves behind, which pins down how far the fill got
    // before it stopped.
    void fill_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<QString>("failure"); // empty: the fill succeeds; else a text the failure holds

        const QString tr = QStringLiteral("tr_TR");
        const QVariantMap full = fullPage();
        const QString teslim = ResultNoticeReader::teslimTarihiCaption();
        // Taken from the reader, so the rows check which caption is chosen and not how it is
        // worded.
        const QString isin = ResultNoticeReader::isinSuresiCaption();

        QTest::newRow("complete notice") << tr << toXml(trNotice()) << full << QString();
        QTest::newRow("advantage without percent")
            << tr << toXml(without(trNotice(), {QStringLiteral("FiyatAvantajYuzde")}))
            << changed(full, {{QStringLiteral("ed3fiyatAvantaji"), QStringLiteral("Uygulanmıştır/15")}}) << QString();
        // A percent flag of 0 gives the same text as an absent one: the amount without the sign.
        QTest::newRow("advantage percent 0")
            << tr << toXml(with(trNotice(), QStringLiteral("FiyatAvantajYuzde"), QStringLiteral("0")))
            << changed(full, {{QStringLiteral("ed3fiyatAvantaji"), QStringLiteral("Uygulanmıştır/15")}}) << QString();
        // An absent amount leaves its place empty and the fill still succeeds. An amount that is
        // present but empty fails, as a later row shows.
        QTest::newRow("advantage without amount")
            << tr << toXml(without(trNotice(), {QStringLiteral("FiyatAvantaj")}))
            << changed(full, {{QStringLiteral("ed3fiyatAvantaji"), QStringLiteral("Uygulanmıştır/%")}}) << QString();
        // Avantaj as 0, absent or empty all lead to this page, with the item hidden and its text
        // empty.
        const QVariantMap noAdvantage = changed(
            full, {{QStringLiteral("li3fiyatAvantaji"), false}, {QStringLiteral("ed3fiyatAvantaji"), QString()}});
        QTest::newRow("advantage 0") << tr << toXml(with(trNotice(), QStringLiteral("Avantaj"), QStringLiteral("0")))
                                     << noAdvantage << QString();
        QTest::newRow("advantage absent")
            << tr << toXml(without(trNotice(), {QStringLiteral("Avantaj")})) << noAdvantage << QString();
        QTest::newRow("advantage empty") << tr << toXml(with(trNotice(), QStringLiteral("Avantaj"), QString()))
                                         << noAdvantage << QString();
        // The flag is compared as a number in the notice's locale, so 1,0 counts as one under
        // tr_TR. A comparison of texts would hide the item.
        QTest::newRow("advantage 1,0 is one")
            << tr << toXml(with(trNotice(), QStringLiteral("Avantaj"), QStringLiteral("1,0"))) << full << QString();
        // A word can be taken neither as one nor as another number, so the fill stops here instead
        // of hiding the item. The delivery and bid values before it stay, the contract values are
        // cleared.
        QTest::newRow("advantage not a number")
            << tr << toXml(with(trNotice(), QStringLiteral("Avantaj"), QStringLiteral("evet")))
            << failedAt(full, QStringLiteral("ed3fiyatAvantaji")) << QStringLiteral("Avantaj");
        QTest::newRow("advantage amount present but empty")
            << tr << toXml(with(trNotice(), QStringLiteral("FiyatAvantaj"), QString()))
            << failedAt(full, QStringLiteral("ed3fiyatAvantaji")) << QStringLiteral("FiyatAvantaj");

        QTest::newRow("delivery date and duration: the date counts")
            << tr << toXml(with(trNotice(), QStringLiteral("IsinSuresi"), QStringLiteral("120 gün"))) << full
            << QString();
        // The duration takes the place of the date: same value field, item still shown, other
        // caption.
        QTest::newRow("duration only") << tr
                                       << toXml(with(without(trNotice(), {QStringLiteral("TeslimTarihi")}),
                                                     QStringLiteral("IsinSuresi"),
                                                     QStringLiteral("120 gün")))
                                       << changed(full,
                                                  {{QStringLiteral("li2TeslimTarihiCaption"), isin},
                                                   {QStringLiteral("ed2teslimTarihi"), QStringLiteral("120 gün")}})
                                       << QString();
        QTest::newRow("neither delivery date nor duration")
            << tr << toXml(without(trNotice(), {QStringLiteral("TeslimTarihi")}))
            << changed(full,
                       {{QStringLiteral("li2TeslimTarihi"), false}, {QStringLiteral("ed2teslimTarihi"), QString()}})
            << QString();
        // The caption is switched before the empty text is refused, so the failed page already
        // carries the duration caption. failedAt() alone would expect the date caption, hence the
        // extra change.
        QTest::newRow("empty duration fails under its caption")
            << tr
            << toXml(
                   with(without(trNotice(), {QStringLiteral("TeslimTarihi")}), QStringLiteral("IsinSuresi"), QString()))
            << failedAt(full, QStringLiteral("ed2teslimTarihi"), {{QStringLiteral("li2TeslimTarihiCaption"), isin}})
            << QStringLiteral("IsinSuresi");

        // The lot cost is optional: without it the item is hidden, the cost is 0 and the fill goes
        // on. A missing contract price, further down, stops the fill.
        QTest::newRow("no lot cost") << tr << toXml(without(trNotice(), {QStringLiteral("IhaleKisimYaklasikMaliyet")}))
                                     << changed(full,
                                                {{QStringLiteral("liKisimMaliyeti"), false},
                                                 {QStringLiteral("ed1KisimYaklasikMaliyet"), 0.0}})
                                     << QString();
        // Presence alone decides that the item is shown; its empty text then fails as a number.
        // The flag therefore stays true while the cost is cleared.
        QTest::newRow("empty lot cost fails")
            << tr << toXml(with(trNotice(), QStringLiteral("IhaleKisimYaklasikMaliyet"), QString()))
            << failedAt(full, QStringLiteral("ed1KisimYaklasikMaliyet")) << QStringLiteral("IhaleKisimYaklasikMaliyet");

        QTest::newRow("no contract price")
            << tr << toXml(without(trNotice(), {QStringLiteral("SozlesmeBedel")}))
            << failedAt(full, QStringLiteral("ed4bedeli")) << QStringLiteral("SozlesmeBedel");
        // A floating-point reader may accept "nan" and "inf" as values, but neither is an amount
        // of money. The error has to quote the refused text.
        QTest::newRow("contract price nan") << tr << toXml(with(trNotice(), QStringLiteral("SozlesmeBedel"), "nan"))
                                            << failedAt(full, QStringLiteral("ed4bedeli")) << QStringLiteral("'nan'");
        QTest::newRow("approximate cost inf")
            << tr << toXml(with(trNotice(), QStringLiteral("IhaleYaklasikMaliyet"), "inf"))
            << failedAt(full, QStringLiteral("ed1yaklasikMaliyeti")) << QStringLiteral("'inf'");
        // The approximate cost is written in en_US form so that it reads well and the fill gets as
        // far as the lot cost. Sign and capitals must not get the infinity through.
        QTest::newRow("lot cost -INF, en_US")
            << QStringLiteral("en_US")
            << toXml(fullNotice(QStringLiteral("1250000.50"), QStringLiteral("-INF"), QStringLiteral("1,175,000.25")))
            << failedAt(full, QStringLiteral("ed1KisimYaklasikMaliyet")) << QStringLiteral("'-INF'");
        // NaN is unequal to one, so a bare comparison would quietly hide the item; a failure is
        // expected instead.
        QTest::newRow("advantage nan") << tr
                                       << toXml(with(trNotice(), QStringLiteral("Avantaj"), QStringLiteral("NaN")))
                                       << failedAt(full, QStringLiteral("ed3fiyatAvantaji"))
                                       << QStringLiteral("Avantaj");
        QTest::newRow("approximate cost not a number")
            << tr << toXml(with(trNotice(), QStringLiteral("IhaleYaklasikMaliyet"), QStringLiteral("bilinmiyor")))
            << failedAt(full, QStringLiteral("ed1yaklasikMaliyeti")) << QStringLiteral("bilinmiyor");
        // This is the first value in page order, so the expected page has all its values cleared
        // and just the "li" entries left.
        QTest::newRow("first required element empty")
            << tr << toXml(with(trNotice(), QStringLiteral("IhaleTarih"), QString()))
            << failedAt(full, QStringLiteral("ed1tarihi")) << QStringLiteral("IhaleTarih");
        // The value starts with '<', so toXml() writes it as a child element. The field then has
        // no text of its own and fails, rather than giving the inner "Ankara".
        QTest::newRow("element holding elements")
            << tr << toXml(with(trNotice(), QStringLiteral("TeslimYeri"), QStringLiteral("<Il>Ankara</Il>")))
            << failedAt(full, QStringLiteral("ed2teslimYeri")) << QStringLiteral("TeslimYeri");
        QTest::newRow("winner missing") << tr << toXml(without(trNotice(), {QStringLiteral("IhaleKazanan")}))
                                        << failedAt(full, QStringLiteral("ed4yuklenici"))
                                        << QStringLiteral("IhaleKazanan");
        // with() would overwrite the winner, so the second IhaleKazanan is added by joining two
        // lists.
        QTest::newRow("the first element of a name counts")
            << tr << toXml(trNotice() + Elements{{QStringLiteral("IhaleKazanan"), QStringLiteral("İkinci")}}) << full
            << QString();

        // Grouping dots are accepted: 1.250.000,50 has to give the same 1250000.5 as the ungrouped
        // form.
        QTest::newRow("tr_TR grouped numbers")
            << tr
            << toXml(fullNotice(
                   QStringLiteral("1.250.000,50"), QStringLiteral("400.000"), QStringLiteral("1.175.000,25")))
            << full << QString();
        QTest::newRow("en_US numbers") << QStringLiteral("en_US")
                                       << toXml(fullNotice(QStringLiteral("1250000.50"),
                                                           QStringLiteral("400,000"),
                                                           QStringLiteral("1,175,000.25")))
                                       << full << QString();
        // In en_US the comma separates groups, and 1250000,50 is no valid grouping. It must be
        // refused and not read as 125000050. Since it is the first number on the page, just
        // ed1tarihi and ed1usulu remain filled.
        QTest::newRow("en_US refuses a Turkish decimal comma")
            << QStringLiteral("en_US") << toXml(trNotice()) << failedAt(full, QStringLiteral("ed1yaklasikMaliyeti"))
            << QStringLiteral("1250000,50");
    }

    void fill()
    {
        QFETCH(QString, locale);
        QFETCH(QString, xml);
        QFETCH(QVariantMap, expected);
        QFETCH(QString, failure);

        const Result<ResultNoticeDocument> notice = ResultNoticeDocument::parse(xml);
        // Must hold for the failing rows too: their XML is well formed, and what is wrong with the
        // values shows up in fill().
        QVERIFY2(notice.ok(), qPrintable(notice.error()));
        ResultPage page;
        const Status status = ResultNoticeReader::fill(*notice, QLocale(locale), page);
        if (failure.isEmpty()) {
            QVERIFY2(status.ok(), qPrintable(status.error()));
        } else {
            QVERIFY(!status.ok());
            QVERIFY2(status.error().contains(failure), qPrintable(status.error()));
        }
        const QVariantMap actual = toMap(page);
        for (const QString& name : pageOrder) {
            // Compared name by name, so a mismatch reports which value differs and what both sides
            // hold.
            QVERIFY2(actual.value(name) == expected.value(name),
                     qPrintable(QStringLiteral("%1: %2 != %3")
                                    .arg(name, actual.value(name).toString(), expected.value(name).toString())));
        }
        // No element in these notices supplies this value, so it stays empty after success and
        // failure alike.
        QCOMPARE(page.ed1turu, QString());
    }

    // Clearing leaves the optional items as the last notice left them; the next fill decides again.
    void optionalItemsAcrossNotices()
    {
        const QLocale tr(QStringLiteral("tr_TR"));
        // One page is used throughout, because the steps below depend on what the fill before them
        // left in it.
        ResultPage page;
        const auto bare = ResultNoticeDocument::parse(
            toXml(without(trNotice(), {QStringLiteral("IhaleKisimYaklasikMaliyet"), QStringLiteral("TeslimTarihi")})));
        QVERIFY(ResultNoticeReader::fill(*bare, tr, page).ok());
        QVERIFY(!page.liKisimMaliyetiVisible && !page.li2TeslimTarihiVisible);

        // IhaleUsul is read before both optional items, so this fill stops before deciding about
        // them. They stay hidden although this notice contains both elements; ed1tarihi, which
        // comes earlier, is filled.
        const auto early = ResultNoticeDocument::parse(toXml(without(trNotice(), {QStringLiteral("IhaleUsul")})));
        QVERIFY(!ResultNoticeReader::fill(*early, tr, page).ok());
        QVERIFY(!page.liKisimMaliyetiVisible && !page.li2TeslimTarihiVisible);
        QCOMPARE(page.ed1tarihi, QStringLiteral("12.02.2025 10:30"));

        // Clearing puts the delivery caption back but leaves the two hidden flags alone.
        page.clear();
        QVERIFY(!page.liKisimMaliyetiVisible && !page.li2TeslimTarihiVisible);
        QCOMPARE(page.li2TeslimTarihiCaption, ResultNoticeReader::teslimTarihiCaption());

        const auto full = ResultNoticeDocument::parse(toXml(trNotice()));
        QVERIFY(ResultNoticeReader::fill(*full, tr, page).ok());
        QVERIFY(page.liKisimMaliyetiVisible && page.li2TeslimTarihiVisible);
    }

    void parseRefuses_data()
    {
        QTest::addColumn<QString>("xml");

        // This row and the next three have no root element: nothing at all, white space, a bare
        // declaration and a lone comment.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks only") << QStringLiteral("  \n ");
        QTest::newRow("declaration only") << QStringLiteral("<?xml version=\"1.0\"?>");
        QTest::newRow("comment only") << QStringLiteral("<!-- yok -->");
        QTest::newRow("not xml") << QStringLiteral("İhale sonucu yok");
        // The winner element is complete, yet a document that ends early must not be read in part.
        QTest::newRow("unclosed root") << QStringLiteral("<SonucIlani><IhaleKazanan>A</IhaleKazanan>");
        QTest::newRow("two roots") << QStringLiteral("<a/><b/>");
        // A declared entity is refused even when it stands for a plain word. Predefined entities
        // and character references are still read, as parseReadsEscapesAndAnyRoot() shows.
        QTest::newRow("internal entity") << QStringLiteral(
            "<!DOCTYPE r [<!ENTITY w \"Kazanan\">]><r><IhaleKazanan>&w;</IhaleKazanan></r>");
        // Entity b stands for eight times the eight letters of a, 64 characters in all. One more
        // level of this kind would make it 512, so such declarations are refused instead of
        // expanded.
        QTest::newRow("entity expansion")
            << QStringLiteral("<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                              "<r><IhaleKazanan>&b;</IhaleKazanan></r>");
        QTest::newRow("external entity") << QStringLiteral(
            "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><IhaleKazanan>&x;</IhaleKazanan></r>");
        // The root uses no entity here; the reference to an outside DTD is enough for a refusal.
        QTest::newRow("external DTD") << QStringLiteral("<!DOCTYPE r SYSTEM \"http://127.0.0.1:1/r.dtd\"><r/>");
        QTest::newRow("undeclared entity") << QStringLiteral("<r><IhaleKazanan>&kazanan;</IhaleKazanan></r>");
    }

    void parseRefuses()
    {
        QFETCH(QString, xml);
        const Result<ResultNoticeDocument> notice = ResultNoticeDocument::parse(xml);
        QVERIFY(!notice.ok());
        QVERIFY(!notice.error().isEmpty());
    }

    void parseReadsEscapesAndAnyRoot()
    {
        // The root is not named as in toXml(), so its name must not matter. The hexadecimal
        // reference 15F is the letter ş, and the CDATA section gives its angle brackets as plain
        // text.
        const auto notice = ResultNoticeDocument::parse(QStringLiteral(
            "<Herhangi><IhaleKazanan>A &amp; B &#x15F;irketi</IhaleKazanan><Bos/><Cdata><![CDATA[<x>]]></Cdata>"
            "<Ic><Alt>1</Alt></Ic></Herhangi>"));
        QVERIFY2(notice.ok(), qPrintable(notice.error()));
        QCOMPARE(notice->text(QStringLiteral("IhaleKazanan")).value(), QStringLiteral("A & B şirketi"));
        QCOMPARE(notice->text(QStringLiteral("Cdata")).value(), QStringLiteral("<x>"));
        // Being present and having text are two questions: an empty element answers yes to the
        // first and fails the second. Optional fields depend on this difference.
        QVERIFY(notice->isPresent(QStringLiteral("Bos")));
        QVERIFY(!notice->text(QStringLiteral("Bos")).ok());
        QVERIFY(notice->isPresent(QStringLiteral("Ic")));
        QVERIFY(!notice->text(QStringLiteral("Ic")).ok());
        // For an element that holds elements, equalsOne() fails instead of answering "not one".
        QVERIFY(!notice->equalsOne(QStringLiteral("Ic"), QLocale::c()).ok());
        // Only the root's direct children are fields.
        QVERIFY(!notice->isPresent(QStringLiteral("Alt")));
        QVERIFY(!notice->isPresent(QStringLiteral("Herhangi")));
    }
};

// Starts without an application object, since parsing and filling work on plain values. The
// include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestResultNotice)
#include "TestResultNotice.moc"
