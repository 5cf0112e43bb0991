/*
 * Checks the JSON text that FilterDocument::build makes from a FilterInputs and a clock, and the
 * error it returns when a setting cannot be used. Each case starts from defaults(), changes the
 * few inputs it is about, and compares the result with the text from document(). The comparison
 * covers the whole string, so member order, spacing and CRLF line ends count as much as the
 * values. The slots ending in _data supply rows to the slot of the same name.
 */
#include <QLocale>
#include <QTest>

#include "app/FilterDocument.h"
#include "support/MockClock.h"

namespace
{
    // Holds a usable value for each setting that badSettingIsNamed spoils, so an error there can
    // only come from the one setting the row replaces. The two dates stay unset, which position 0
    // accepts.
    FilterInputs defaults()
    {
        FilterInputs in;
        in.ihaleTuru = QStringLiteral("2");
        in.ihaleUsulu = QStringLiteral("0");
        in.tarihPosition = 0;
        in.ilKod = QStringLiteral("0");
        in.yasaKapsam = QStringLiteral("1");
        in.ihaleDurumu = QStringLiteral("0");
        // Given without a direction: document() expects "IKN Desc", so build has to add the "
        // Desc" itself.
        in.orderBy = QStringLiteral("IKN");
        return in;
    }

    // Only the type, the city and the date lines vary; the other members are fixed to what
    // defaults() should give.
    QString document(const QStringList& dateLines,
                     const QString& type = QStringLiteral("2"),
                     const QString& city = QStringLiteral("0"))
    {
        QStringList lines{QStringLiteral("\"iknYili\": \"0\""),
                          QStringLiteral("\"iknSayi\": \"0\""),
                          QStringLiteral("\"ihaleTuru\": \"%1\"").arg(type)};
        // Date members sit between ihaleTuru and ilKod. An empty list adds nothing, so the two
        // then follow each other directly.
        lines += dateLines;
        lines += QStringList{QStringLiteral("\"ilKod\": \"%1\"").arg(city),
                             QStringLiteral("\"icerik\": \"\""),
                             QStringLiteral("\"ihaleBilgiSecim\": \"0\""),
                             QStringLiteral("\"ihaleBilgiOpsiyon\": \"2\""),
                             QStringLiteral("\"aramaTuru\": \"1\""),
                             QStringLiteral("\"ihaleUsulu\": \"0\""),
                             QStringLiteral("\"ihaleDurumu\": \"0\""),
                             QStringLiteral("\"orderBy\": \"IKN Desc\""),
                             QStringLiteral("\"yasaKapsam\": \"1\"")};
        // The separator goes between members only, so no comma follows the last one.
        return QStringLiteral("{\r\n") + lines.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n}");
    }
} // namespace

class TestFilterDocument final : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each row, so a locale set for one row cannot reach the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void dateMembersFollowThePosition_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("position");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("dateLines");

        // Every row gets both dates, but only position 3 expects them in the text. The rows for 0,
        // 1 and 2 expect the clock's day, which shows that the chosen dates are ignored there.
        const QDate s(2025, 1, 10);
        const QDate e(2024, 12, 31);
        // Position 0 has no upper limit: the end member is still written, but empty.
        QTest::newRow("from today") << "tr_TR" << 0 << s << e
                                    << QStringList{"\"ihaleTarihiBaslangic\": \"2025-03-05 00:00:00\"",
                                                   "\"ihaleTarihiBitis\": \"\"",
                                                   "\"ilanTarihiBaslangic\": \"\"",
                                                   "\"ilanTarihiBitis\": \"\""};
        QTest::newRow("held today") << "en_US" << 1 << s << e
                                    << QStringList{"\"ihaleTarihiBaslangic\": \"2025-03-05 00:00:00\"",
                                                   "\"ihaleTarihiBitis\": \"2025-03-05 23:59:59\"",
                                                   "\"ilanTarihiBaslangic\": \"\"",
                                                   "\"ilanTarihiBitis\": \"\""};
        // Position 2 leaves the ihaleTarihi members out altogether, whereas positions 0 and 1
        // write the ilanTarihi members as empty texts.
        QTest::newRow("announced today") << "de_DE" << 2 << s << e
                                         << QStringList{"\"ilanTarihiBaslangic\": \"2025-03-05 00:00:00\"",
                                                        "\"ilanTarihiBitis\": \"2025-03-05 23:59:59\""};
        // The end lies before the start: both go out as they are.
        QTest::newRow("range, reversed") << "tr_TR" << 3 << s << e
                                         << QStringList{"\"ihaleTarihiBaslangic\": \"2025-01-10 00:00:00\"",
                                                        "\"ihaleTarihiBitis\": \"2024-12-31 23:59:59\""};
        // Finnish writes times with dots; the service reads colons only.
        QTest::newRow("range, dotted time separator")
            << "fi_FI" << 3 << s << e
            << QStringList{"\"ihaleTarihiBaslangic\": \"2025-01-10 00:00:00\"",
                           "\"ihaleTarihiBitis\": \"2024-12-31 23:59:59\""};
        // At -1 no date member appears, not even an empty one.
        QTest::newRow("nothing chosen") << "tr_TR" << -1 << s << e << QStringList{};
    }

    void dateMembersFollowThePosition()
    {
        QFETCH(QString, locale);
        QFETCH(int, position);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QStringList, dateLines);
        QLocale::setDefault(QLocale(locale));
        // Late in the evening on purpose: the expected texts still say 00:00:00 and 23:59:59, so
        // the clock gives the day and not the time.
        MockClock clock(QDateTime(QDate(2025, 3, 5), QTime(23, 30)));

        FilterInputs in = defaults();
        in.tarihPosition = position;
        in.basTar = start;
        in.bitTar = end;
        const auto doc = FilterDocument::build(in, clock);
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        QCOMPARE(*doc, document(dateLines));
    }

    // Codes are read as numbers and written back: "06" comes out as "6", while "-1" keeps its sign
    // and is accepted.
    void valuesAreWholeNumbersInDecimal()
    {
        MockClock clock;
        FilterInputs in = defaults();
        in.tarihPosition = -1;
        in.ihaleTuru = QStringLiteral("-1");
        in.ilKod = QStringLiteral("06");
        const auto doc = FilterDocument::build(in, clock);
        QVERIFY(doc.ok());
        QCOMPARE(*doc, document({}, QStringLiteral("-1"), QStringLiteral("6")));
    }

    // The number in "which" selects the setting in the switch of badSettingIsNamed, so the two
    // must be changed together. "named" is the label the error must show.
    void badSettingIsNamed_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("named");
        QTest::newRow("type not chosen") << 0 << QString() << "İhale Türü";
        QTest::newRow("province from a line without =") << 1 << ""
                                                        << "İhaleyi Yapan İdarenin İli";
        QTest::newRow("province code not a number") << 1 << "A6"
                                                    << "İhaleyi Yapan İdarenin İli";
        QTest::newRow("procedure not chosen") << 2 << QString() << "İhale Usulü";
        // Made of digits only, but above 2147483647, the largest 32-bit signed number, so it is
        // refused for its size.
        QTest::newRow("status too large") << 3 << "99999999999"
                                          << "İhale Durumu";
        QTest::newRow("order not chosen") << 4 << QString() << "Sıralama";
        QTest::newRow("scope not chosen") << 5 << QString() << "İhale Yasa Kapsamı";
        QTest::newRow("range without start date") << 6 << QString() << "Başlangıç Tarihi";
    }

    void badSettingIsNamed()
    {
        QFETCH(int, which);
        QFETCH(QString, value);
        QFETCH(QString, named);
        MockClock clock;
        FilterInputs in = defaults();
        // A null text means the setting was never chosen and becomes nullopt; other texts are
        // passed on as they are.
        const std::optional<QString> v = value.isNull() ? std::nullopt : std::optional<QString>(value);
        switch (which) {
        case 0:
            in.ihaleTuru = v;
            break;
        case 1:
            in.ilKod = v;
            break;
        case 2:
            in.ihaleUsulu = v;
            break;
        case 3:
            in.ihaleDurumu = v;
            break;
        case 4:
            in.orderBy = v;
            break;
        case 5:
            in.yasaKapsam = v;
            break;
        // Row 6 ignores "value": it asks for a range and gives only the end, so the missing start
        // is what must be reported.
        default:
            in.tarihPosition = 3;
            in.bitTar = QDate(2025, 1, 1);
            break;
        }
        const auto doc = FilterDocument::build(in, clock);
        QVERIFY(!doc.ok());
        // The quotes are part of the search, so the label has to appear whole and not as a piece
        // of a longer one.
        QVERIFY2(doc.error().contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(doc.error()));
    }
};

QTEST_APPLESS_MAIN(TestFilterDocument)
#include "TestFilterDocument.moc"
