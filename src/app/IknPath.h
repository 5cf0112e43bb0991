#pragma once

#include <QString>

#include "common/Result.h"

namespace IknPath
{
    /**
     * The registration number as it goes into a request path: every character of the year and of the
     * serial outside letters, digits and "-._~" percent-encoded (UTF-8), with the one "/" between them
     * kept as the segment separator. Any further "/" is encoded, so a typed "?", "#", "%" or blank
     * cannot change the address. Fails when the year or the serial is "." or "..": the address would
     * resolve them as steps out of the service's path, encoded or not.
     */
    Result<QString> encode(const QString& number);
} // namespace IknPath
