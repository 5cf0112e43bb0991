#pragma once

#include <QDialog>

class ActivityIndicator;
class QEventLoop;
class QLabel;
class QWidget;

/**
 * The busy window: borderless, "Yükleniyor" beside a running activity indicator, shown modally while
 * a web request runs. The caller starts its request, then calls ShowModal(); the request's handler
 * calls Close(), and ShowModal() returns.
 *
 * A Close() that arrives while the window is not up (the request ended before its caller reached
 * ShowModal(), e.g. a handler that ran synchronously) is kept as a pending close: the next
 * ShowModal() consumes it and returns at once without showing the window. Nothing clears the
 * pending close but that ShowModal().
 *
 * Close() while the window is up hides it at once and ends that wait, even while the handler goes on
 * with a message of its own (a nested event loop): ShowModal() returns once the handler has returned,
 * and meanwhile the window is free for the next request, whose own ShowModal() shows it again.
 *
 * One window serves every request and it is modal only once at a time: a ShowModal() while it is
 * already up does not nest; it returns 0 at once and leaves the window up for the first caller, whose
 * own ShowModal() returns when Close() comes.
 *
 * The window has no control with which to close it: Escape and the window manager's close are
 * ignored, so only the request's handler ends the wait.
 */
class TFBAR final : public QDialog
{
    Q_OBJECT

public:
    explicit TFBAR(QWidget* parent = nullptr);
    ~TFBAR() override;

    /** Shows the window modally, centred on the screen; returns when Close() comes (see above). */
    int ShowModal();
    /** Closes the window, or marks the next ShowModal() to return at once when it is not up. */
    void Close();

    /** The window is up for a request (from ShowModal() until its Close()). */
    bool isShowingModal() const { return m_wait != nullptr; }
    bool closePending() const { return m_closePending; }

    ActivityIndicator* dxActivityIndicator1 = nullptr;
    QWidget* cxGroupBox1 = nullptr;
    QLabel* cxLabel1 = nullptr;

signals:
    /** Close() ended a wait: the window is free for the next request. */
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    /** The loop of the wait that the window is up for; null while it is not up. */
    QEventLoop* m_wait = nullptr;
    bool m_closePending = false;
};

extern TFBAR* FBAR;
