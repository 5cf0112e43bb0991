#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPointer>

class QSystemTrayIcon;
class QWidget;

/**
 * The notification-area icon of a window. It minimises the window to the tray (hiding it) and brings it
 * back. Where no tray is available, hiding would lose the window, so minimising leaves it minimised on
 * the taskbar instead; `showsMessages()` is then false and callers show their notices some other way.
 */
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QWidget* window, QObject* parent = nullptr);
    ~TrayIcon() override;

    void setIcon(const QIcon& icon);
    /** Puts the icon into the tray (when there is one). */
    void show();

    /** A tray host is running now. */
    bool isTrayAvailable() const;
    /** The tray can show balloon notices. */
    bool showsMessages() const;

    static constexpr int kBalloonTitleLength = 63;
    static constexpr int kBalloonTextLength = 511;
    static constexpr int kBalloonTimeoutMs = 10000;

    /** A balloon at the icon with the information sign for 10 s; title and text are cut to their limits. */
    void showBalloon(const QString& title, const QString& text);

    /** Minimises the window to the tray, then emits `minimizedToTray()`. */
    void minimizeApp();
    /** True while `minimizeApp()` runs (the window's own state change comes back during it). */
    bool isMinimizing() const { return m_minimizing; }
    /** Shows the window again out of the tray or the taskbar, in its state without minimised, in front. */
    void restoreApp();
    /** The same, into `state` (without its minimised flag). */
    void restoreApp(Qt::WindowStates state);

signals:
    /** After the window has been minimised to the tray. */
    void minimizedToTray();
    /**
     * A left click or double click on the icon; the window has been restored already. A desktop's
     * D-Bus tray reports a click as a single activation; a double click counts once.
     */
    void activated();
    /** The right button over the icon: the owner pops its menu. */
    void rightButtonReleased();

private:
    void onActivated(int reason);

    QPointer<QWidget> m_window;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_minimizing = false;
    QElapsedTimer m_lastActivation;
};
