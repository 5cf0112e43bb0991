#pragma once

#include <QString>
#include <QStringList>

/**
 * Starts `program` with `arguments`, detached, never through a shell: each argument reaches the
 * program as it is. False when the program could not be started.
 */
bool launchDetached(const QString& program, const QStringList& arguments);
