#pragma once

#include <QString>
#include <QStringList>

#include "common/Result.h"
#include "platform/os/DesktopEntry.h"

/** The desktop's default program for web pages. */
struct DefaultBrowser
{
    QString desktopFile; ///< the desktop file that names it
    DesktopExec exec; ///< its Exec line, parsed
};

/**
 * Asks the XDG MIME database for the default handler of "text/html" (`xdg-mime query default
 * text/html`, run without a shell and waited for a few seconds at most), then finds that desktop file
 * in $XDG_DATA_HOME/applications and $XDG_DATA_DIRS/applications and reads its Exec line. Fails when
 * any step does, or when the program it names cannot be run.
 */
Result<DefaultBrowser> findDefaultBrowser();

/**
 * The desktop file of the id `desktopId` ("firefox-esr.desktop"; a "-" may stand for a subfolder), in
 * the XDG data folders' applications folders, first match wins. Empty when none holds it.
 */
QString findDesktopFile(const QString& desktopId);

/**
 * True for an http or https address (letter case of the scheme ignored, blanks around it allowed)
 * with a host: the only addresses handed to a browser, so that none reaches it as one of its options.
 */
bool isWebAddress(const QString& address);

/**
 * The form in which `address` goes to a browser: blanks and control characters around it dropped,
 * blanks inside it percent-encoded. Empty when it is no web address (isWebAddress()), or when it holds
 * a character that RFC 3986 does not allow in an address (another control character, a non-ASCII
 * letter, one of "<>\^`{|}, or a "%" not followed by two hexadecimal digits).
 */
QString browserAddress(const QString& address);
