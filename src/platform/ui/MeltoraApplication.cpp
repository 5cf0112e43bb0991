#include "platform/ui/MeltoraApplication.h"

#include "platform/ui/ErrorBox.h"

MeltoraApplication::MeltoraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool MeltoraApplication::notify(QObject* receiver, QEvent* event)
{
    // Last chance for an exception that escapes an event handler: show it, and the program goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showDefaultErrorBox(currentExceptionText());
    }
    return false;
}
