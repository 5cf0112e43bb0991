#pragma once

#include <stdexcept>

#include <QString>

/**
 * An error meant for the default error box: a handler that throws it (or lets it pass) has the box
 * show its text, and the program goes on.
 */
class MeltoraError : public std::runtime_error
{
public:
    explicit MeltoraError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
