#pragma once

#include <QString>

namespace TextUtils
{
    /** Drops the characters up to U+0020 (blanks and control characters) at both ends, as Delphi's Trim does. */
    QString trimControl(const QString& text);
} // namespace TextUtils
