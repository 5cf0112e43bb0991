#pragma once

#include <QString>

// The program's folders. The program keeps its files beside the executable; on Linux that folder is
// often not the user's to write, hence the fallbacks of programFolder().

/**
 * The folder of the program's own files: $MELTORA_HOME when set (tests, portable use), else the
 * executable's folder when the user may write there, else the per-user data folder. Created when
 * missing.
 */
QString programFolder();

/** `name` in the program folder. */
QString programFile(const QString& name);

/**
 * The user's private temporary folder, ending with "/": a folder of the user's own under the
 * system's temporary folder, mode 0700. A folder of that name that another user owns, or that is a
 * link or no folder, is refused: the answer is then empty, and callers must not write anything.
 */
QString tempFolder();

/**
 * Creates `path` anew and empty (an earlier file of that name is removed first), exclusively and
 * never through a link, mode 0600. Meant for fixed names in tempFolder().
 */
bool createFreshFile(const QString& path);

/** A data file shipped with the program: the installed data folder, then the source tree's data/. Empty when neither
 * has it. */
QString installedDataFile(const QString& name);

/** The full path of the running executable. */
QString executablePath();
