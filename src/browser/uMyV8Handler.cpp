/*
 * Answers two script functions by name around one stored text, and reports other names as not
 * handled.
 */
#include "browser/uMyV8Handler.h"

bool TMyV8Handler::HandleCall(const QString& name,
                              const ICefv8Value& object,
                              const TCefv8ValueArray& arguments,
                              ICefv8Value& retval,
                              QString& exception)
{
    Q_UNUSED(object);
    Q_UNUSED(exception);
    if (name == QLatin1String("GetMyParam")) {
        retval = TCefv8Value::NewString(FMyParam);
        return true;
    }
    if (name == QLatin1String("SetMyParam")) {
        // Without a string as first argument the stored text stays, yet the call still counts as
        // handled.
        if (!arguments.isEmpty() && arguments.first() && arguments.first()->IsString()) {
            FMyParam = arguments.first()->GetStringValue();
        }
        return true;
    }
    return false;
}
