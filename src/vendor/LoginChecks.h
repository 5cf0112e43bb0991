#pragma once

#include <QString>

/** The login page's input checks. */
namespace LoginChecks
{
    /**
     * Whether `text` holds an e-mail address: a run of ASCII letters, digits, underscores, hyphens and
     * dots, an at sign, one or more labels of letters, digits, underscores and hyphens each followed by
     * a dot, and a last label of 2 to 4 such characters. Case-sensitive; a final line break may follow.
     */
    bool isMailAddress(const QString& text);

    /** Whether `text` holds a password: anything but the empty text (blanks count). */
    bool isPassword(const QString& text);
} // namespace LoginChecks
