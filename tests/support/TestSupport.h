#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace TestSupport
{
    /**
     * Runs `step` on the modal window that opens next (polled every 20 ms, for at most `timeoutMs`).
     * The step checks the window and closes it.
     */
    void onNextModal(std::function<void(QWidget*)> step, int timeoutMs = 10000);

    /** Processes events until `done` answers true or `timeoutMs` has passed; answers `done()`. */
    bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);
} // namespace TestSupport
