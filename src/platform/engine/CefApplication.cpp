#include "platform/engine/CefApplication.h"

TCefApplication::TCefApplication() = default;
TCefApplication::~TCefApplication() = default;

bool TCefApplication::StartMainProcess(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return true;
}
