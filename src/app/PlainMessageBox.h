#pragma once

#include <functional>

#include <QString>

/**
 * The platform's simple message box: the application's title, no icon, one OK button. Used where a
 * failure is shown outside the program's own message dialog.
 */
void showPlainMessageBox(const QString& text);

/** Receives the box's title and text in place of showing it (tests); an empty function shows it again. */
using PlainMessageBoxObserver = std::function<void(const QString& title, const QString& text)>;
void setPlainMessageBoxObserver(PlainMessageBoxObserver observer);
