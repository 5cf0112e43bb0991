/*
 * Checks the helpers that split an IKN into year and serial and that build the page scripts which
 * enter such values and press the search button. Split and scripts are compared with fixed texts,
 * while the string literal is proven by letting a real script engine read it back. Qt Test feeds a
 * data-driven slot from the slot of the same name ending in _data.
 */
#include <QJSEngine>
#include <QTest>

#include "browser/SiteLookup.h"

using namespace SiteLookup;

class TestSiteLookup final : public QObject
{
    Q_OBJECT

private slots:
    void splitsByPosition_data()
    {
        QTest::addColumn<QString>("ikn");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("serial");
        QTest::newRow("well formed") << "2020/123456"
                                     << "2020"
                                     << "123456";
        // The outer blanks have to go before the positions are counted, or the year would begin
        // with them.
        QTest::newRow("blanks and controls around") << " \t2020/123456\r\n"
                                                    << "2020"
                                                    << "123456";
        // Each part is trimmed after the cut by position: the first four characters are "202 ",
        // the fifth is the skipped slash, and " 12345" remains.
        QTest::newRow("blanks inside the parts") << "202 / 12345 "
                                                 << "202"
                                                 << "12345";
        QTest::newRow("serial cut to ten") << "2020/123456789012"
                                           << "2020"
                                           << "1234567890";
        // The fifth character is dropped whatever it is: "20/2" is the year, the "0" after it
        // goes, and "123456" is the serial.
        QTest::newRow("slash elsewhere") << "20/20123456"
                                         << "20/2"
                                         << "123456";
        // Nothing follows the fourth character, so the serial is empty.
        QTest::newRow("short") << "2020"
                               << "2020"
                               << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void splitsByPosition()
    {
        QFETCH(QString, ikn);
        QFETCH(QString, year);
        QFETCH(QString, serial);
        const IknParts parts = splitIkn(ikn);
        QCOMPARE(parts.year, year);
        QCOMPARE(parts.serial, serial);
    }

    void scriptsAsTheSiteExpectsThem()
    {
        QCOMPARE(yearScript(QStringLiteral("2020")),
                 QStringLiteral("var event = document.createEvent('HTMLEvents');\r\n"
                                "event.initEvent('change', false, true);\r\n"
                                "var ys = document.querySelector('select.form-control.col-4');\r\n"
                                "ys.value = \"2020\";\r\n"
                                "ys.dispatchEvent(event);"));
        QCOMPARE(numberScript(QStringLiteral("123456")),
                 QStringLiteral("var event = document.createEvent('HTMLEvents');\r\n"
                                "event.initEvent('input', false, true);\r\n"
                                "var edt = document.querySelector('input.form-control.col-7');\r\n"
                                "edt.value = \"123456\";\r\n"
                                "edt.innerText = \"123456\";\r\n"
                                "edt.dispatchEvent(event);"));
        QCOMPARE(searchScript(),
                 QStringLiteral("var btn = document.querySelector('button.btn.btn-primary.btn-block'); btn.click();"));
    }

    // The literal read back by a script engine gives the text itself, whatever it holds.
    void literalsCannotBeBrokenOutOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("double quote") << QStringLiteral("12\"; alert(1); \"");
        QTest::newRow("backslash at the end") << QStringLiteral("123\\");
        QTest::newRow("backslash quote") << QStringLiteral("1\\\"2");
        QTest::newRow("line breaks") << QStringLiteral("1\r\n2\n3\r");
        QTest::newRow("script line separators") << QStringLiteral("1\u20282\u20293");
        QTest::newRow("controls and tags") << QStringLiteral("\t\x01</script><b>");
        QTest::newRow("single quote and Turkish") << QStringLiteral("'İğüş'");
        QTest::newRow("empty") << QString();
    }

    void literalsCannotBeBrokenOutOf()
    {
        QFETCH(QString, text);
        const QString literal = scriptStringLiteral(text);
        // A raw CR or LF inside a quoted literal is a script syntax error, so both must come out
        // escaped.
        QVERIFY(!literal.contains(QLatin1Char('\n')) && !literal.contains(QLatin1Char('\r')));
        QJSEngine engine;
        // The literal goes in without quotes around it, so it has to bring its own; the closing
        // "v" makes evaluate return the variable's value.
        const QJSValue value = engine.evaluate(QStringLiteral("var v = %1; v").arg(literal));
        QVERIFY2(!value.isError(), qPrintable(value.toString()));
        QCOMPARE(value.toString(), text);
    }
};

QTEST_GUILESS_MAIN(TestSiteLookup)
#include "TestSiteLookup.moc"
