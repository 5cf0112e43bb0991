#pragma once

#include <exception>
#include <functional>
#include <utility>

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
 * Every handler that Qt or a library calls (slots, timer ticks, request callbacks, event handlers)
 * and that can throw runs through it, so that no exception unwinds through their frames.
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

/**
 * As runGuarded, but on a failure `release` runs before the box is shown: it gives back what the
 * handler held, such as a busy wait that would otherwise stay up behind the box and never end.
 */
template <typename F, typename Release>
void runGuarded(F&& f, Release&& release)
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        const QString text = currentExceptionText();
        std::forward<Release>(release)();
        showDefaultErrorBox(text);
    }
}

/**
 * The handler `method` of `object` as a slot to connect, run through runGuarded. It takes the
 * method's own parameters, so it connects to the same signals as the method itself:
 * `connect(button, &QPushButton::clicked, this, guarded(this, &TFMAIN::btFavEkleClick));`
 */
template <typename Object, typename... Args>
auto guarded(Object* object, void (Object::*method)(Args...))
{
    return [object, method](Args... args) { runGuarded([&] { (object->*method)(std::forward<Args>(args)...); }); };
}
