#pragma once

#include "platform/engine/Cefv8Value.h"

/** The script extension's handler: "GetMyParam" answers the stored text, "SetMyParam" replaces it. */
class TMyV8Handler final : public TCefv8HandlerOwn
{
public:
    bool HandleCall(const QString& name,
                    const ICefv8Value& object,
                    const TCefv8ValueArray& arguments,
                    ICefv8Value& retval,
                    QString& exception) override;

private:
    QString FMyParam;
};
