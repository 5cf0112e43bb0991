#pragma once

#include <QApplication>

/**
 * The application object. The program's handlers catch their own exceptions at their boundary
 * (runGuarded, guarded); one that escapes a handler all the same ends in the default error box here.
 */
class MeltoraApplication final : public QApplication
{
    Q_OBJECT

public:
    MeltoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
