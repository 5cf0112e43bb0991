/*
 * Formats a UUID from Qt, whose null value here means failure.
 */
#include "platform/os/Guid.h"

#include <QUuid>

QString createGuidString()
{
    const QUuid uuid = QUuid::createUuid();
    if (uuid.isNull()) {
        return QString();
    }
    return uuid.toString(QUuid::WithBraces).toUpper();
}
