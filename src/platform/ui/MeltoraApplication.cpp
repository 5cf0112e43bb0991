#include "platform/ui/MeltoraApplication.h"

#include "platform/ui/ErrorBox.h"

MeltoraApplication::MeltoraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool MeltoraApplication::notify(QObject* receiver, QEvent* event)
{
    // The handlers catch their own exceptions (runGuarded); this is the last resort for one that a
    // handler let through: show it, and the program goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showDefaultErrorBox(currentExceptionText());
    }
    return false;
}
