#include "platform/ui/MeltoraApplication.h"

#include <QLibraryInfo>
#include <QLocale>

#include "platform/ui/ErrorBox.h"

MeltoraApplication::MeltoraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    if (m_qtTranslations.load(QLocale::system(),
                              QStringLiteral("qt"),
                              QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&m_qtTranslations);
    }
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
