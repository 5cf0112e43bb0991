#pragma once

#include <optional>

#include <QString>

/**
 * The new-tender alert's memory: "LR.ini", section R, key D, the number of the first tender at the
 * last check that raised an alert.
 */
namespace AlertState
{
    /** What a check does with the current first tender. */
    enum class Decision
    {
        Nothing, ///< no alert, nothing written
        RecordOnly, ///< no number stored yet: this tender becomes the one to compare with
        RecordAndAlert, ///< a new first tender: store it and raise the alert
    };

    /** The stored value that means "never alert"; it keeps that meaning when it is there. */
    inline const QString kNeverAlert = QStringLiteral("666666");

    /**
     * The check's decision. `current` is the trimmed number of the first tender (empty for an empty
     * list); `stored` is the value under R/D, or nothing when the key is missing. An empty stored value
     * counts as stored.
     */
    Decision decide(const QString& current, const std::optional<QString>& stored);

    /** The value under R/D of the file at `path`, or nothing when the key (or the file) is missing. */
    std::optional<QString> readStored(const QString& path);

    /** Stores `number` under R/D. Throws MeltoraError when the file cannot be written. */
    void writeStored(const QString& path, const QString& number);
} // namespace AlertState
