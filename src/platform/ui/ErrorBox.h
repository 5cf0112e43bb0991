#pragma once

#include <exception>
#include <functional>

#include <QString>

#include "common/Error.h"

/**
 * The default error box: an error message box with `text`, titled with the application's name.
 * Returns when the user has closed it.
 *
 * When an observer is set (setErrorBoxObserver) the box is not shown: the observer receives the
 * text instead. Tests use this to read what would have been shown without a modal box blocking.
 */
void showDefaultErrorBox(const QString& text);

using ErrorBoxObserver = std::function<void(const QString& text)>;

/** Replaces the observer (an empty function shows the box again); returns the previous one. */
ErrorBoxObserver setErrorBoxObserver(ErrorBoxObserver observer);

/** The text that the default error box shows for the exception in flight (call inside a catch). */
QString currentExceptionText();

/**
 * Runs `f`; an exception that leaves it is shown in the default error box and goes no further.
 * Use it where a handler runs under code that is not ours (library callbacks).
 */
template <typename F>
void runGuarded(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        showDefaultErrorBox(currentExceptionText());
    }
}
