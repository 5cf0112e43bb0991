#pragma once

#include <QList>
#include <QString>

#include "platform/engine/Cefv8Value.h"

/** One script extension as registered for a page: its name, its script text and its handler. */
struct ScriptExtension
{
    QString name;
    QString code;
    ICefv8Handler handler;
};

/**
 * Registers a script extension with the page whose set-up is running (inside the application
 * object's OnWebKitInitialized); each page keeps its own extensions, as each renderer process does.
 * Answers false when no page is being set up.
 */
bool CefRegisterExtension(const QString& name, const QString& code, const ICefv8Handler& handler);

/** Collects the registrations made while it lives, for the page being set up. */
class ScriptExtensionScope final
{
public:
    explicit ScriptExtensionScope(QList<ScriptExtension>& target);
    ~ScriptExtensionScope();
    ScriptExtensionScope(const ScriptExtensionScope&) = delete;
    ScriptExtensionScope& operator=(const ScriptExtensionScope&) = delete;

private:
    QList<ScriptExtension>* m_previous;
};
