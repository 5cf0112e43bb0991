#pragma once

#include <QString>
#include <QStringList>

#include "common/Result.h"

/**
 * The command of a desktop file's Exec line, read as the Desktop Entry specification gives it: the
 * string escapes (\s \n \t \r \\) first, then the quoting rules, then the field codes. %f %F %u %U mark
 * where a launch puts its address; %i gives "--icon" and the Icon value (nothing without one); %c the
 * Name; %k the desktop file's own path; %% a "%"; the deprecated and unknown codes are dropped.
 */
struct DesktopExec
{
    QString program; ///< full path of the program; a bare name is looked up on PATH
    QStringList arguments; ///< the line's own arguments, without the address
    int addressSlot = -1; ///< index in `arguments` where the address goes; -1: after them
    QString addressPrefix; ///< text before the field code in that argument ("--url=%u")
    QString addressSuffix;

    /** The arguments of a launch on `address`: it replaces the %u (%U, %f, %F), or follows the others. */
    QStringList launchArguments(const QString& address) const;
};

/** The keys of a desktop file's "Desktop Entry" group that a launch needs. */
struct DesktopEntry
{
    QString file; ///< the desktop file's path
    QString name;
    QString icon;
    QString exec; ///< the Exec value as it stands in the file

    /** Reads the "Desktop Entry" group of `path`; fails on a missing file or one without Exec. */
    static Result<DesktopEntry> read(const QString& path);
};

/**
 * Parses an Exec value. `entry` gives Name, Icon and the file for %c, %i and %k. Fails on a broken
 * quote, a field code other than %% inside a quoted argument, an empty command, a relative program
 * path, or a bare name that PATH does not hold.
 */
Result<DesktopExec> parseDesktopExec(const QString& exec, const DesktopEntry& entry = {});

/**
 * The Exec value that starts `program` (a full path) without arguments: quoted, with the quoting
 * and string escapes that the Desktop Entry format asks for.
 */
QString quotedDesktopExec(const QString& program);
