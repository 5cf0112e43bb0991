#include "platform/os/ProcessLaunch.h"

#include <QProcess>

bool launchDetached(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments);
}
