#pragma once

#include <QApplication>

/** The application object; an exception that escapes an event handler ends in the default error box. */
class MeltoraApplication final : public QApplication
{
    Q_OBJECT

public:
    MeltoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
