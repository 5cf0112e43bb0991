#pragma once

#include <QString>

// The per-user autostart entry stands in for the machine's Run value: a desktop file that the
// desktop starts at login.

/** $XDG_CONFIG_HOME/autostart/Meltora.desktop ($XDG_CONFIG_HOME defaults to ~/.config). */
QString autostartEntryPath();

/**
 * Writes the entry, its Exec the full path of `executable` (the running one when empty), quoted as
 * the Desktop Entry specification asks. Replaces the file atomically; false when it cannot be written.
 */
bool writeAutostartEntry(const QString& executable = QString());

/** Deletes the entry; true when it is gone afterwards. */
bool deleteAutostartEntry();

bool autostartEntryExists();
