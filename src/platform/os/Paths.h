#pragma once

#include <QString>

#include "common/Result.h"

// The program's folders. The program keeps its files beside the executable; on Linux that folder is
// often not the user's to write, hence the fallbacks of programFolder().

/**
 * The folder of the program's own files: $MELTORA_HOME when set (tests, portable use), else the
 * executable's folder when isTrustedProgramFolder() says so, else the per-user data folder. Created
 * when missing. Fails when $MELTORA_HOME is set but is no folder and cannot be made one: the program
 * refuses to start then rather than keep its files elsewhere.
 */
Result<QString> locateProgramFolder();

/**
 * locateProgramFolder()'s folder. Start-up has refused a $MELTORA_HOME that cannot be made; should it
 * go later, its name is still the answer, so that writes fail there instead of landing elsewhere.
 */
QString programFolder();

/**
 * Whether the executable's folder may hold the program's files for the user `uid`: a folder that
 * `uid` owns and the process may write, which neither its group nor others may write (anyone who
 * could would choose the services the program talks to).
 */
bool isTrustedProgramFolder(const QString& folder, uint uid);

/** `name` in the program folder. */
QString programFile(const QString& name);

/**
 * The user's private temporary folder, ending with "/": "meltora-<uid>" under the system's temporary
 * folder, mode 0700. When another user holds that name (or it is a link or no folder), a folder of a
 * name nobody can guess ("meltora-<uid>-XXXXXX", made by mkdtemp, found again by its owner) takes its
 * place. Empty when neither can be made, or when the system's temporary folder does not exist;
 * callers must not write anything then.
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
