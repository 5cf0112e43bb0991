#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

/**
 * The splash window: starts the first requests and holds the screen for five seconds, its progress
 * bar advancing by 10 every second up to 50.
 *
 * When a message (or any other modal window) is up as the five seconds run out, the splash waits
 * for it and closes as soon as it is dismissed.
 */
class TFSPLASH final : public QDialog
{
    Q_OBJECT

public:
    explicit TFSPLASH(QWidget* parent = nullptr);
    ~TFSPLASH() override;

    /** Prepares the main window's texts, starts the first requests and shows the splash modally. */
    void Execute();

    void Timer1Timer();
    void Timer2Timer();
    void Image1MouseDown();

    QLabel* Image1 = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

signals:
    /** The picture was pressed: the window asked the window manager to move it. */
    void moveRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_closeWhenUnblocked = false;
};

/**
 * The entry's steps once the windows exist: the splash, the main window's first (maximised) show and
 * the message loop until the program is told to end; answers the exit code. A program ended before
 * the loop (while the splash or a window of the first show was up) ends there: nothing more is shown
 * and no message loop starts.
 */
int RunSplashAndMessageLoop();
