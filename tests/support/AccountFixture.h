#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "support/SearchFixture.h"

class QTimer;

/**
 * The program's windows against the fake services over HTTPS (their authority trusted, every address
 * of their "Meltora.ini"), the account service included. Every message dialog that comes up is
 * recorded and answered with its first button.
 */
class AccountFixture
{
public:
    struct Dialog
    {
        QString title;
        /** The text as shown (a CR LF shows as one line break). */
        QString text;
        /** "error", "information", "warning", "question" or "none", from the dialog's icon. */
        QString kind;
        QStringList buttons;
    };

    AccountFixture();
    ~AccountFixture();

    /** Starts the services and creates the windows; false when the services cannot start. */
    bool start();

    /** The busy window is down, and no close is left pending that would cut the next busy wait short. */
    static void verifyBusySettled();

    FakeServices& services() { return m_world.services(); }
    const QList<Dialog>& dialogs() const { return m_dialogs; }
    void clearDialogs() { m_dialogs.clear(); }

private:
    void answerDialog();

    SearchFixture m_world;
    std::unique_ptr<QTimer> m_watch;
    QList<Dialog> m_dialogs;
};
