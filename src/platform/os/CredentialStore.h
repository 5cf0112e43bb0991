#pragma once

#include <QString>

// The remembered login. The registry key with its two values becomes one entry of the desktop's
// Secret Service (service "Meltora"), which keeps it encrypted for the user. Name and password go
// into the one entry together, so a failed store can never pair a new name with an old password.
// Nothing is written anywhere else: without a Secret Service nothing is stored.

namespace CredentialStore
{
    /** The Secret Service's service name of the entry. */
    inline constexpr auto kService = "Meltora";
    /** The entry's key within the service. */
    inline constexpr auto kKey = "login";

    /**
     * Stores `user` and `password` as they are, replacing an earlier entry. Waits for the Secret Service
     * in a local event loop (which also ends with the program); answers false when nothing was stored.
     */
    bool store(const QString& user, const QString& password);

    /**
     * Reads the entry. True when it exists: `user` and `password` then hold its values, a value the entry
     * lacks (or an entry that holds no readable values) giving the empty text. False, both left as they
     * were, when there is no entry or the Secret Service cannot be asked (none running, unlock refused).
     */
    bool read(QString& user, QString& password);
} // namespace CredentialStore
