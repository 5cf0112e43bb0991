/*
 * Shows an error text in a modal box, or hands it to the observer when one is set, and turns the
 * exception being handled into such a text.
 */
#include "platform/ui/ErrorBox.h"

#include <utility>

#include <QApplication>
#include <QMessageBox>

namespace
{
    ErrorBoxObserver& observer()
    {
        // Created on first use and returned by reference, so setErrorBoxObserver() can replace it
        // in place.
        static ErrorBoxObserver instance;
        return instance;
    }
} // namespace

void showDefaultErrorBox(const QString& text)
{
    if (observer()) {
        observer()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical,
                    QApplication::applicationDisplayName(),
                    text,
                    QMessageBox::Ok,
                    QApplication::activeWindow());
    // Keeps text that looks like HTML from being rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

ErrorBoxObserver setErrorBoxObserver(ErrorBoxObserver replacement)
{
    return std::exchange(observer(), std::move(replacement));
}

QString currentExceptionText()
{
    try {
        // Rethrows the exception being handled to sort it by type; with none in flight this ends
        // the program.
        throw;
    } catch (const MeltoraError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}
