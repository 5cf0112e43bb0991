#include "platform/ui/MeltoraApplication.h"

MeltoraApplication::MeltoraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool MeltoraApplication::notify(QObject* receiver, QEvent* event)
{
    return QApplication::notify(receiver, event);
}
