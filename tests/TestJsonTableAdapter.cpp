/*
 * Feeds reply bodies to JsonTableAdapter and checks the rows that end up in a MemTable. A good
 * reply replaces the table's rows, and a broken one returns an error and leaves them alone. Both
 * outcomes are tested on a table that already holds a row, so a missed replacement or a lost row
 * shows up. The expected rows are written as texts joined with bars, which rowTexts() builds from
 * the table.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"

namespace
{
    // The order matters: a row given with one value fills IKN. IhaleAdi is only 10 wide so that a
    // short title already tests the cutting, and JSONString is the field that receives plain
    // strings.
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
        // An empty field leaves nothing between the bars, so "|||" is a row whose four fields are
        // all empty.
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
    // "root" is a path of member names joined with dots, and a null one takes the body as a whole.
    // Objects give one row, arrays one row per element.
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
        // 12345678901234567 lies above 2^53, where a double can no longer hold every whole number;
        // it would turn into 12345678901234568, so the digits must survive another way. Objects,
        // arrays and null leave the field empty. The integer field takes the text "2" but stays
        // empty for "x".
        QTest::newRow("numbers, booleans, null, nested")
            << QByteArray(
                   "[{\"IKN\":12345678901234567,\"IhaleAdi\":1.5,\"FAV\":1},"
                   "{\"IKN\":true,\"IhaleAdi\":null,\"FAV\":\"2\"},{\"IKN\":{\"a\":1},\"IhaleAdi\":[1],\"FAV\":\"x\"}]")
            << QString() << QStringList{"12345678901234567|1.5|1|", "true||2|", "|||"};
        QTest::newRow("bare number gives an empty row") << QByteArray("42") << QString() << QStringList{"|||"};
        // The width counts characters, not UTF-8 bytes: "Şehir İçi " is 10 characters with its
        // last blank, but 13 bytes.
        QTest::newRow("text over the width is cut")
            << QByteArray("{\"IhaleAdi\":\"Şehir İçi Yol Yapım İşi\"}") << QString() << QStringList{"|Şehir İçi ||"};
        QTest::newRow("escapes and Turkish letters")
            << QByteArray("{\"IKN\":\"\\u0130\\\"\\\\ ığüşöç\"}") << QString() << QStringList{"İ\"\\ ığüşöç|||"};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[{\"IKN\":\"2026/1\"}]") << QString()
                                         << QStringList{"2026/1|||"};
        QTest::newRow("byte-order mark and a bare string")
            << QByteArray("\xEF\xBB\xBF\"CAPTCHA_REQUIRED\"") << QString() << QStringList{"|||CAPTCHA_REQUIRED"};
        // Once the mark is taken off only blanks remain, and that counts as an empty body, not as
        // broken JSON.
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF \r\n") << QString() << QStringList{};
        QTest::newRow("empty body") << QByteArray() << QString() << QStringList{};
        QTest::newRow("blank body") << QByteArray(" \r\n") << QString() << QStringList{};
        QTest::newRow("empty array") << QByteArray("[]") << QString() << QStringList{};
        QTest::newRow("root element path") << QByteArray("{\"d\":{\"list\":[{\"IKN\":\"a\"},{\"IKN\":\"b\"}]}}")
                                           << QStringLiteral("d.list") << QStringList{"a|||", "b|||"};
        // A path that leads nowhere gives no rows and no error.
        QTest::newRow("missing root element") << QByteArray("{\"d\":[]}") << QStringLiteral("x") << QStringList{};
    }

    void readsReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, root);
        QFETCH(QStringList, rows);

        MemTable table;
        table.setFields(fields());
        // A row from before, so that the comparison below fails if load adds rows instead of
        // replacing them.
        table.replaceRows({{QStringLiteral("earlier")}});
        JsonTableAdapter adapter;
        // The adapter works on this table through the pointer. The table is declared first and so
        // outlives it.
        adapter.setTable(&table);
        adapter.setRootElement(root);
        const Status status = adapter.load(body);
        QVERIFY2(status.ok(), qPrintable(status.error()));
        QCOMPARE(rowTexts(table), rows);
        // The first row becomes current after a load; -1 means there is none.
        QCOMPARE(table.currentRow(), rows.isEmpty() ? -1 : 0);
    }

    void rejectsBrokenReplies_data()
    {
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("not JSON") << QByteArray("<html>hata</html>");
        QTest::newRow("cut short") << QByteArray("[{\"IKN\":\"2026/1\"},{\"IKN\":");
        QTest::newRow("two values") << QByteArray("{\"IKN\":\"a\"} {\"IKN\":\"b\"}");
        QTest::newRow("two values with a comma") << QByteArray("1, 2");
        // The bytes FF and FE never occur in UTF-8. They sit inside a string here, where the JSON
        // structure around them is sound.
        QTest::newRow("invalid UTF-8") << QByteArray("[\"a\xff\xfe\"]");
        // C0 AF is a two-byte spelling of "/", which UTF-8 allows only as the single byte 2F.
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\xaf\"]");
        // The brackets match, so only the depth of 100000 levels can be the reason for the error.
        QTest::newRow("too deep") << QByteArray(100000, '[') + QByteArray(100000, ']');
        // Well formed as JSON, but far above the largest double, about 1.8e308.
        QTest::newRow("number out of range") << QByteArray("[1e999]");
        QTest::newRow("byte-order mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[]");
        // The mark is accepted only as the very first bytes of the body.
        QTest::newRow("byte-order mark after a blank") << QByteArray(" \xEF\xBB\xBF[]");
        // The length is given because the text contains zero bytes; without it the array would end
        // at the first one.
        QTest::newRow("UTF-16 byte-order mark") << QByteArray("\xFF\xFE[\0]\0", 6);
    }

    void rejectsBrokenReplies()
    {
        QFETCH(QByteArray, body);

        // Calls the parser without a table to see its message; the second half goes through load
        // to see the effect on a table.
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
        // Counts the calls made before a row is posted. The total must equal the number of rows,
        // so none is skipped or posted twice.
        table.setBeforePost([&posted](MemTable&, int) { ++posted; });
        JsonTableAdapter adapter;
        adapter.setTable(&table);
        QVERIFY(adapter.load(QJsonDocument(elements).toJson(QJsonDocument::Compact)).ok());
        QCOMPARE(table.rowCount(), 10000);
        QCOMPARE(posted, 10000);
        QCOMPARE(table.fieldText(0, QStringLiteral("IKN")), QStringLiteral("2026/0"));
        // The first and last rows together show that the order of the array is kept.
        QCOMPARE(table.fieldText(9999, QStringLiteral("IKN")), QStringLiteral("2026/9999"));
    }
};

QTEST_APPLESS_MAIN(TestJsonTableAdapter)
#include "TestJsonTableAdapter.moc"
