#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"

namespace
{
    QList<MemTableField> fields()
    {
        return {{QStringLiteral("IKN"), MemTableField::Type::Text, 255},
                {QStringLiteral("IhaleAdi"), MemTableField::Type::Text, 10},
                {QStringLiteral("FAV"), MemTableField::Type::Integer, 0},
                {QStringLiteral("JSONString"), MemTableField::Type::Text, 255}};
    }

    // Rows as "IKN|IhaleAdi|FAV|JSONString" texts, easy to compare in a table.
    QStringList rowTexts(const MemTable& table)
    {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row) {
            texts << QStringList{table.fieldText(row, QStringLiteral("IKN")),
                                 table.fieldText(row, QStringLiteral("IhaleAdi")),
                                 table.fieldText(row, QStringLiteral("FAV")),
                                 table.fieldText(row, QStringLiteral("JSONString"))}
                         .join(QLatin1Char('|'));
        }
        return texts;
    }
} // namespace

class TestJsonTableAdapter final : public QObject
{
    Q_OBJECT

private slots:
    void readsReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("object gives one row")
            << QByteArray("{\"IKN\":\"2026/1\",\"IhaleAdi\":\"Yol\"}") << QString() << QStringList{"2026/1|Yol||"};
        QTest::newRow("array in order, missing members empty, others dropped")
            << QByteArray("[{\"IKN\":\"2026/1\",\"Extra\":5},{\"IhaleAdi\":\"Su\"}]") << QString()
            << QStringList{"2026/1|||", "|Su||"};
        QTest::newRow("bare string") << QByteArray("\"CAPTCHA_REQUIRED\"") << QString()
                                     << QStringList{"|||CAPTCHA_REQUIRED"};
        QTest::newRow("string elements") << QByteArray("[\"a\", {\"IKN\":\"2026/2\"}]") << QString()
                                         << QStringList{"|||a", "2026/2|||"};
        QTest::newRow("numbers, booleans, null, nested")
            << QByteArray(
                   "[{\"IKN\":12345678901234567,\"IhaleAdi\":1.5,\"FAV\":1},"
                   "{\"IKN\":true,\"IhaleAdi\":null,\"FAV\":\"2\"},{\"IKN\":{\"a\":1},\"IhaleAdi\":[1],\"FAV\":\"x\"}]")
            << QString() << QStringList{"12345678901234567|1.5|1|", "true||2|", "|||"};
        QTest::newRow("bare number gives an empty row") << QByteArray("42") << QString() << QStringList{"|||"};
        QTest::newRow("text over the width is cut")
            << QByteArray("{\"IhaleAdi\":\"Şehir İçi Yol Yapım İşi\"}") << QString() << QStringList{"|Şehir İçi ||"};
        QTest::newRow("escapes and Turkish letters")
            << QByteArray("{\"IKN\":\"\\u0130\\\"\\\\ ığüşöç\"}") << QString() << QStringList{"İ\"\\ ığüşöç|||"};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[{\"IKN\":\"2026/1\"}]") << QString()
                                         << QStringList{"2026/1|||"};
        QTest::newRow("byte-order mark and a bare string")
            << QByteArray("\xEF\xBB\xBF\"CAPTCHA_REQUIRED\"") << QString() << QStringList{"|||CAPTCHA_REQUIRED"};
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF \r\n") << QString() << QStringList{};
        QTest::newRow("empty body") << QByteArray() << QString() << QStringList{};
        QTest::newRow("blank body") << QByteArray(" \r\n") << QString() << QStringList{};
        QTest::newRow("empty array") << QByteArray("[]") << QString() << QStringList{};
        QTest::newRow("root element path") << QByteArray("{\"d\":{\"list\":[{\"IKN\":\"a\"},{\"IKN\":\"b\"}]}}")
                                           << QStringLiteral("d.list") << QStringList{"a|||", "b|||"};
        QTest::newRow("missing root element") << QByteArray("{\"d\":[]}") << QStringLiteral("x") << QStringList{};
    }

    void readsReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, root);
        QFETCH(QStringList, rows);

        MemTable table;
        table.setFields(fields());
        table.replaceRows({{QStringLiteral("earlier")}});
        JsonTableAdapter adapter;
        adapter.setTable(&table);
        adapter.setRootElement(root);
        const Status status = adapter.load(body);
        QVERIFY2(status.ok(), qPrintable(status.error()));
        QCOMPARE(rowTexts(table), rows);
        QCOMPARE(table.currentRow(), rows.isEmpty() ? -1 : 0);
    }

    void rejectsBrokenReplies_data()
    {
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("not JSON") << QByteArray("<html>hata</html>");
        QTest::newRow("cut short") << QByteArray("[{\"IKN\":\"2026/1\"},{\"IKN\":");
        QTest::newRow("two values") << QByteArray("{\"IKN\":\"a\"} {\"IKN\":\"b\"}");
        QTest::newRow("two values with a comma") << QByteArray("1, 2");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"a\xff\xfe\"]");
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\xaf\"]");
        QTest::newRow("too deep") << QByteArray(100000, '[') + QByteArray(100000, ']');
        QTest::newRow("number out of range") << QByteArray("[1e999]");
        QTest::newRow("byte-order mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[]");
        QTest::newRow("byte-order mark after a blank") << QByteArray(" \xEF\xBB\xBF[]");
        QTest::newRow("UTF-16 byte-order mark") << QByteArray("\xFF\xFE[\0]\0", 6);
    }

    void rejectsBrokenReplies()
    {
        QFETCH(QByteArray, body);

        const auto parsed = JsonTableAdapter::parse(body, fields());
        QVERIFY(!parsed.ok());
        QVERIFY(parsed.error().startsWith(QStringLiteral("The reply is not valid JSON")));

        // The table keeps what it had.
        MemTable table;
        table.setFields(fields());
        table.replaceRows({{QStringLiteral("earlier")}});
        JsonTableAdapter adapter;
        adapter.setTable(&table);
        QVERIFY(!adapter.load(body).ok());
        QCOMPARE(rowTexts(table), QStringList{"earlier|||"});
    }

    void readsManyElementsInOrder()
    {
        QJsonArray elements;
        for (int i = 0; i < 10000; ++i) {
            elements.append(QJsonObject{{QStringLiteral("IKN"), QStringLiteral("2026/%1").arg(i)}});
        }
        MemTable table;
        table.setFields(fields());
        int posted = 0;
        table.setBeforePost([&posted](MemTable&, int) { ++posted; });
        JsonTableAdapter adapter;
        adapter.setTable(&table);
        QVERIFY(adapter.load(QJsonDocument(elements).toJson(QJsonDocument::Compact)).ok());
        QCOMPARE(table.rowCount(), 10000);
        QCOMPARE(posted, 10000);
        QCOMPARE(table.fieldText(0, QStringLiteral("IKN")), QStringLiteral("2026/0"));
        QCOMPARE(table.fieldText(9999, QStringLiteral("IKN")), QStringLiteral("2026/9999"));
    }

    // Replies read the same whichever reader takes them: simdjson, or Qt's for what simdjson refuses.
    void readsAsQtsReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("a name given twice: the last counts")
            << QByteArray("[{\"IKN\":\"a\",\"IKN\":\"b\"},{\"IhaleAdi\":\"x\",\"IhaleAdi\":null},"
                          "{\"IhaleAdi\":\"x\",\"IhaleAdi\":[1]}]")
            << QStringList{"b|||", "|||", "|||"};
        QTest::newRow("names with escapes, names are exact")
            << QByteArray("[{\"\\u0049KN\":\"esc\"},{\"ikn\":\"x\"}]") << QStringList{"esc|||", "|||"};
        QTest::newRow("numbers as Qt writes them")
            << QByteArray("[{\"IKN\":1e18},{\"IKN\":9223372036854775808},{\"IKN\":-0},{\"IKN\":1e-7},"
                          "{\"IKN\":0.30000000000000004},{\"IKN\":-9223372036854775808}]")
            << QStringList{"1000000000000000000|||",
                           "9223372036854776000|||",
                           "0|||",
                           "1e-07|||",
                           "0.30000000000000004|||",
                           "-9223372036854775808|||"};
        QTest::newRow("a number's text is cut too")
            << QByteArray("{\"IhaleAdi\":12345678901.5}") << QStringList{"|1234567890||"};
        QTest::newRow("no pair cut in half") << QByteArray("[{\"IhaleAdi\":\"abcdefghi\xF0\x9F\x98\x80\"},"
                                                           "{\"IhaleAdi\":\"abcdefghi\\ud83d\\ude00\"}]")
                                             << QStringList{"|abcdefghi||", "|abcdefghi||"};
        QTest::newRow("integer field") << QByteArray("[{\"FAV\":\" 7 \"},{\"FAV\":1.5},{\"FAV\":true}]")
                                       << QStringList{"||7|", "|||", "|||"};
        // What simdjson refuses, Qt's reader takes.
        QTest::newRow("raw control character") << QByteArray("{\"IKN\":\"a\tb\"}") << QStringList{"a\tb|||"};
        QTest::newRow("unknown escape") << QByteArray("{\"IKN\":\"\\x\"}") << QStringList{"x|||"};
        QTest::newRow("lone surrogate") << QByteArray("{\"IKN\":\"\\ud800\"}")
                                        << QStringList{QString(QChar(0xD800)) + "|||"};
        QTest::newRow("numbers only Qt reads")
            << QByteArray("[{\"IKN\":1.},{\"IKN\":.5},{\"IKN\":18446744073709551616},{\"IKN\":0.0}]")
            << QStringList{"1|||", "0.5|||", "18446744073709552000|||", "0|||"};
        QTest::newRow("1023 levels of objects")
            << QByteArray("{\"a\":").repeated(1023) + "1" + QByteArray(1023, '}') << QStringList{"|||"};
    }

    void readsAsQtsReaderDoes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, rows);

        // The rows come in their fields' form, as the table keeps them.
        const auto parsed = JsonTableAdapter::parse(body, fields());
        QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
        for (const MemTableRow& row : *parsed) {
            for (int i = 0; i < fields().size(); ++i) {
                QCOMPARE(MemTable::normalised(fields().at(i), row.at(i)), row.at(i));
            }
        }

        MemTable table;
        table.setFields(fields());
        table.replaceRows(*parsed);
        QCOMPARE(rowTexts(table), rows);
    }

    void failsWithQtsTexts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("error");

        const QString prefix = QStringLiteral("The reply is not valid JSON: ");
        QTest::newRow("not JSON") << QByteArray("<html>hata</html>") << QString()
                                  << prefix + "illegal number (at byte 0)";
        QTest::newRow("invalid UTF-8") << QByteArray("[\"a\xff\xfe\"]") << QString()
                                       << prefix + "invalid UTF8 string (at byte 3)";
        QTest::newRow("1024 levels") << QByteArray(1024, '[') + QByteArray(1024, ']') << QString()
                                     << prefix + "too deeply nested document (at byte 1024)";
        QTest::newRow("offsets count the byte-order mark")
            << QByteArray("\xEF\xBB\xBF[1 2]") << QString() << prefix + "missing value separator (at byte 7)";
        QTest::newRow("two values") << QByteArray("1, 2") << QString()
                                    << prefix + "more than one value at the top level";
        // simdjson reads these as 0.
        QTest::newRow("number too small to tell from zero")
            << QByteArray("[1e-400]") << QString() << prefix + "illegal number (at byte 7)";
        QTest::newRow("in a member no field takes")
            << QByteArray("{\"Extra\":1e-400,\"IKN\":\"a\"}") << QString() << prefix + "illegal number (at byte 15)";
        QTest::newRow("beside the root element") << QByteArray("{\"d\":[{\"IKN\":\"a\"}],\"z\":1e-400}")
                                                 << QStringLiteral("d") << prefix + "illegal number (at byte 29)";
    }

    void failsWithQtsTexts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, root);
        QFETCH(QString, error);

        const auto parsed = JsonTableAdapter::parse(body, fields(), root);
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.error(), error);
    }

    void readsTheBodyAndNothingPastIt()
    {
        // A body that ends where readable memory ends, before a page that may not be read: simdjson reads
        // ahead of where it is, and must do so in a copy of its own.
        const QByteArray text("[{\"IKN\":\"2026/1\"},\"CAPTCHA_REQUIRED\"]");
        const auto page = std::size_t(sysconf(_SC_PAGESIZE));
        void* memory = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        QVERIFY(memory != MAP_FAILED);
        const auto unmap = qScopeGuard([memory, page] { munmap(memory, 2 * page); });
        char* guard = static_cast<char*>(memory) + page;
        QCOMPARE(mprotect(guard, page, PROT_NONE), 0);
        char* body = guard - text.size();
        std::copy(text.cbegin(), text.cend(), body);

        const auto parsed = JsonTableAdapter::parse(QByteArray::fromRawData(body, text.size()), fields());
        QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
        QCOMPARE(parsed->size(), 2);
        QCOMPARE(parsed->at(0).at(0).toString(), QStringLiteral("2026/1"));
        QCOMPARE(parsed->at(1).at(3).toString(), QStringLiteral("CAPTCHA_REQUIRED"));
    }
};

QTEST_APPLESS_MAIN(TestJsonTableAdapter)
#include "TestJsonTableAdapter.moc"
