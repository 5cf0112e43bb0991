#include "vendor/LoginChecks.h"

#include <QRegularExpression>

namespace LoginChecks
{
    bool isMailAddress(const QString& text)
    {
        // PCRE2 refuses "[\w-\.]" (a range from a class); "[\w\-.]" is the same set. Without the
        // Unicode-properties option \w is ASCII only, and $ also matches before a final line break.
        static const QRegularExpression pattern(QStringLiteral(R"(^[\w\-.]+@([\w-]+\.)+[\w-]{2,4}$)"));
        return pattern.match(text).hasMatch();
    }

    bool isPassword(const QString& text)
    {
        return !text.isEmpty();
    }
} // namespace LoginChecks
