/*
 * Ties a tray icon to one window: a left or double click restores the window before `activated()`
 * goes out, while a right click is only passed on as a signal. Minimising hides the window when a
 * tray is available and otherwise minimises it in the usual way. The window is held through a
 * QPointer, so once it is destroyed, minimising and restoring do nothing.
 */
#include "platform/ui/TrayIcon.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

TrayIcon::TrayIcon(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_tray(new QSystemTrayIcon(this))
{
    connect(m_tray, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::onActivated(int reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        // One gesture, one show: a double click comes as a single activation first (some trays send two).
        if (m_lastActivation.isValid() && m_lastActivation.elapsed() <= QApplication::doubleClickInterval()) {
            return;
        }
        // Started only for an accepted activation, so swallowed ones do not extend the wait. With
        // a 400 ms interval, clicks at 0, 150 and 450 ms restore at 0 and 450.
        m_lastActivation.start();
        break;
    case QSystemTrayIcon::Context:
        emit rightButtonReleased();
        return;
    default:
        return;
    }
    // The icon restores the window itself, then tells its owner.
    restoreApp();
    emit activated();
}

void TrayIcon::setIcon(const QIcon& icon)
{
    m_tray->setIcon(icon);
}

void TrayIcon::show()
{
    m_tray->show();
}

bool TrayIcon::isTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::showsMessages() const
{
    return isTrayAvailable() && m_tray->isVisible() && QSystemTrayIcon::supportsMessages();
}

void TrayIcon::showBalloon(const QString& title, const QString& text)
{
    m_tray->showMessage(title.left(kBalloonTitleLength),
                        text.left(kBalloonTextLength),
                        QSystemTrayIcon::Information,
                        kBalloonTimeoutMs);
}

void TrayIcon::minimizeApp()
{
    if (!m_window) {
        return;
    }
    m_minimizing = true;
    if (isTrayAvailable()) {
        // The icon must be showing before the window is hidden, or nothing would be left to click.
        if (!m_tray->isVisible()) {
            m_tray->show();
        }
        m_window->hide();
    } else if (!m_window->isMinimized()) {
        m_window->showMinimized();
    }
    // Cleared before the signal, so its handlers already see isMinimizing() false.
    m_minimizing = false;
    emit minimizedToTray();
}

void TrayIcon::restoreApp()
{
    if (m_window) {
        restoreApp(m_window->windowState() & ~Qt::WindowMinimized);
    }
}

void TrayIcon::restoreApp(Qt::WindowStates state)
{
    if (!m_window) {
        return;
    }
    m_window->setWindowState(state & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
