/*
 * Checks the script handler that keeps one text: SetMyParam stores its first argument if that is a
 * string, GetMyParam answers it, and the other names tried are left unhandled. The helpers call
 * the handler directly, and stored() reads back through GetMyParam, so the setter tests exercise
 * both directions. Each test builds its own handler, because the stored text lives in the handler.
 * The last test goes through the application's initialisation callback instead and compares the
 * handlers which that registers.
 */
#include <QTest>

#include "browser/CefStart.h"
#include "browser/uMyV8Handler.h"
#include "platform/engine/CefApplication.h"
#include "platform/engine/ScriptExtension.h"

// Lets arrays of these values travel through the test-data columns, which rely on Qt's meta-type
// system.
Q_DECLARE_METATYPE(ICefv8Value)

namespace
{
    struct Call
    {
        bool handled;
        ICefv8Value retval;
    };

    Call call(TMyV8Handler& handler, const QString& name, const TCefv8ValueArray& arguments = {})
    {
        ICefv8Value retval;
        QString exception;
        const bool handled = handler.HandleCall(name, TCefv8Value::NewUndefined(), arguments, retval, exception);
        // QVERIFY leaves its function with a bare return, which a function returning Call cannot
        // have. Inside the lambda a failure is recorded and the caller still gets its result.
        [&] { QVERIFY(exception.isEmpty()); }();
        return {handled, retval};
    }

    QString stored(TMyV8Handler& handler)
    {
        const Call c = call(handler, QStringLiteral("GetMyParam"));
        // A missing or non-text value becomes a marker that differs from the empty string, so a
        // comparison with an empty QString() cannot pass by accident.
        return c.retval && c.retval->IsString() ? c.retval->GetStringValue() : QStringLiteral("<not a string>");
    }
} // namespace

class TestV8Handler final : public QObject
{
    Q_OBJECT

private slots:
    void getBeforeSetAnswersEmptyString()
    {
        TMyV8Handler handler;
        // The argument is there to show that reading ignores it: the answer stays empty instead of
        // becoming x.
        const Call c = call(handler, QStringLiteral("GetMyParam"), {TCefv8Value::NewString(QStringLiteral("x"))});
        QVERIFY(c.handled);
        QVERIFY(c.retval && c.retval->IsString());
        QCOMPARE(c.retval->GetStringValue(), QString());
    }

    void setMyParam_data()
    {
        QTest::addColumn<TCefv8ValueArray>("arguments");
        QTest::addColumn<QString>("expected");
        const QString before = QStringLiteral("önce");
        QTest::newRow("one string") << TCefv8ValueArray{TCefv8Value::NewString(QStringLiteral("İhale"))}
                                    << QStringLiteral("İhale");
        QTest::newRow("two strings: the first") << TCefv8ValueArray{TCefv8Value::NewString(QStringLiteral("a")),
                                                                    TCefv8Value::NewString(QStringLiteral("b"))}
                                                << QStringLiteral("a");
        QTest::newRow("empty string") << TCefv8ValueArray{TCefv8Value::NewString(QString())} << QString();
        QTest::newRow("no argument: unchanged") << TCefv8ValueArray{} << before;
        QTest::newRow("a number: unchanged") << TCefv8ValueArray{TCefv8Value::NewDouble(42)} << before;
        // The first argument is a boolean here. The string behind it is not looked for, so b is
        // not stored.
        QTest::newRow("a number then a string: unchanged")
            << TCefv8ValueArray{TCefv8Value::NewBool(true), TCefv8Value::NewString(QStringLiteral("b"))} << before;
        QTest::newRow("undefined: unchanged") << TCefv8ValueArray{TCefv8Value::NewUndefined()} << before;
        QTest::newRow("null value: unchanged") << TCefv8ValueArray{ICefv8Value()} << before;
    }

    void setMyParam()
    {
        QFETCH(TCefv8ValueArray, arguments);
        QFETCH(QString, expected);
        TMyV8Handler handler;
        // A known text is stored first, so that a row that leaves it unchanged can be told from
        // one that stores an empty string.
        QVERIFY(call(handler, QStringLiteral("SetMyParam"), {TCefv8Value::NewString(QStringLiteral("önce"))}).handled);
        const Call c = call(handler, QStringLiteral("SetMyParam"), arguments);
        QVERIFY(c.handled);
        QVERIFY(!c.retval);
        QCOMPARE(stored(handler), expected);
    }

    void otherNamesAreNotHandled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case get") << QStringLiteral("getMyParam");
        QTest::newRow("upper case set") << QStringLiteral("SETMYPARAM");
        QTest::newRow("trailing blank") << QStringLiteral("GetMyParam ");
        QTest::newRow("empty") << QString();
        QTest::newRow("other") << QStringLiteral("Baska");
    }

    void otherNamesAreNotHandled()
    {
        QFETCH(QString, name);
        TMyV8Handler handler;
        const Call c = call(handler, name, {TCefv8Value::NewString(QStringLiteral("x"))});
        QVERIFY(!c.handled);
        QVERIFY(!c.retval);
        // Reading back proves that the refused call did not store its x either.
        QCOMPARE(stored(handler), QString());
    }

    void eachRegistrationHasItsOwnHandler()
    {
        CreateGlobalCEFApp();
        QVERIFY(GlobalCEFApp && GlobalCEFApp->OnWebKitInitialized);
        QList<ScriptExtension> first;
        QList<ScriptExtension> second;
        {
            // While the scope lives, registrations go into its list, so each run of the callback
            // fills a list of its own.
            ScriptExtensionScope scope(first);
            GlobalCEFApp->OnWebKitInitialized();
        }
        {
            ScriptExtensionScope scope(second);
            GlobalCEFApp->OnWebKitInitialized();
        }
        DestroyGlobalCEFApp();
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QCOMPARE(first.first().name, QStringLiteral("v8/test"));
        QCOMPARE(first.first().code, QString());
        QVERIFY(first.first().handler != second.first().handler);

        ICefv8Value retval;
        QString exception;
        QVERIFY(first.first().handler->HandleCall(
            QStringLiteral("SetMyParam"), nullptr, {TCefv8Value::NewString(QStringLiteral("bir"))}, retval, exception));
        QVERIFY(second.first().handler->HandleCall(QStringLiteral("GetMyParam"), nullptr, {}, retval, exception));
        QCOMPARE(retval->GetStringValue(), QString());

        // Outside a page's set-up there is nothing to register with.
        RegisterScriptExtension();
        QCOMPARE(first.size(), 1);
    }
};

QTEST_APPLESS_MAIN(TestV8Handler)
#include "TestV8Handler.moc"
