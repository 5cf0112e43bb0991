#pragma once

#include <QString>

namespace IknPath
{
    /**
     * The registration number as it goes into a request path: every character of the year and of the
     * serial outside letters, digits and "-._~" percent-encoded (UTF-8), with the one "/" between them
     * kept as the segment separator. Any further "/" is encoded, so a typed "?", "#", "%" or blank
     * cannot change the address.
     */
    QString encode(const QString& number);
} // namespace IknPath
