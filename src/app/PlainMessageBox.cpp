/*
 * Shows a modal message box, or hands its title and text to an observer if one is set.
 */
#include "app/PlainMessageBox.h"

#include <utility>

#include <QGuiApplication>
#include <QMessageBox>

#include "platform/ui/FixedDialog.h"

namespace
{
    PlainMessageBoxObserver& observer()
    {
        // Starts as an empty function, which tests as false, so the box is shown until an observer
        // is set.
        static PlainMessageBoxObserver instance;
        return instance;
    }
} // namespace

void showPlainMessageBox(const QString& text)
{
    const QString title = QGuiApplication::applicationDisplayName();
    if (observer()) {
        observer()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    FixedDialog::setUp(&box);
    box.exec();
}

void setPlainMessageBoxObserver(PlainMessageBoxObserver newObserver)
{
    observer() = std::move(newObserver);
}
