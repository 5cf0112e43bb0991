/*
 * Sends each registration to the list of the scope opened last. A scope restores the list before
 * it, so nested scopes must end in reverse order.
 */
#include "platform/engine/ScriptExtension.h"

namespace
{
    QList<ScriptExtension>* s_current = nullptr;
}

bool CefRegisterExtension(const QString& name, const QString& code, const ICefv8Handler& handler)
{
    if (!s_current || name.isEmpty() || !handler) {
        return false;
    }
    s_current->append({name, code, handler});
    return true;
}

ScriptExtensionScope::ScriptExtensionScope(QList<ScriptExtension>& target)
    : m_previous(s_current)
{
    s_current = &target;
}

ScriptExtensionScope::~ScriptExtensionScope()
{
    s_current = m_previous;
}
