#pragma once

#include <QApplication>
#include <QTranslator>

/**
 * The application object. The program's handlers catch their own exceptions at their boundary
 * (runGuarded, guarded); one that escapes a handler all the same ends in the default error box here.
 * Qt's own texts come in the desktop's language, from Qt's translations (English where there are none).
 */
class MeltoraApplication final : public QApplication
{
    Q_OBJECT

public:
    MeltoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    /** Qt's own texts: the file dialogs, the message boxes' buttons, the editors' context menu. */
    QTranslator m_qtTranslations;
};
