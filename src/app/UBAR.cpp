/*
 * Holds the caller of ShowModal() in a local event loop while the busy window is up and lets
 * Close(), called from a handler running inside that loop, end it. The two meet through m_wait,
 * which points at the running loop on ShowModal()'s stack, and m_closePending, which carries a
 * Close() that came first. Neither member is locked, so both calls belong on the GUI thread.
 */
#include "app/UBAR.h"

#include <utility>

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include "platform/ui/ActivityIndicator.h"

TFBAR* FBAR = nullptr;

namespace
{
    // Differs from the 0 that ShowModal() answers while the window is already up, so a caller can
    // tell a finished request from a refused second show.
    constexpr int kClosedResult = 2;
}

TFBAR::TFBAR(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FBAR"));
    setModal(true);
    setFixedSize(264, 96);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    dxActivityIndicator1 = new ActivityIndicator(this);
    dxActivityIndicator1->setObjectName(QStringLiteral("dxActivityIndicator1"));
    dxActivityIndicator1->setGeometry(0, 0, 113, 96);

    // The panel starts at x = 72 and the indicator ends at 113, so they overlap by 41 pixels; the
    // translucent background keeps the indicator visible there.
    cxGroupBox1 = new QWidget(this);
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    cxGroupBox1->setAttribute(Qt::WA_TranslucentBackground);
    cxGroupBox1->setAttribute(Qt::WA_TransparentForMouseEvents);
    cxGroupBox1->setGeometry(72, 0, 192, 97);

    cxLabel1 = new QLabel(QStringLiteral("Yükleniyor"), cxGroupBox1);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(24);
    cxLabel1->setFont(tahoma);
    cxLabel1->setAlignment(Qt::AlignCenter);
    cxLabel1->setAttribute(Qt::WA_TranslucentBackground);
    cxLabel1->setGeometry(cxGroupBox1->rect());
}

TFBAR::~TFBAR() = default;

int TFBAR::ShowModal()
{
    // The flag does not count: two early closes still skip only one show.
    if (m_closePending) {
        m_closePending = false;
        return kClosedResult;
    }
    if (m_wait) {
        return 0;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    // A loop of each wait's own, not QDialog::exec(): a wait that Close() has ended may still be on the
    // stack under its handler's message while the next request shows the window again.
    QEventLoop wait;
    m_wait = &wait;
    show();
    const int result = wait.exec(QEventLoop::DialogExec);
    // After Close() the member is null or already holds a newer request's loop; comparing with
    // this loop's address keeps that newer wait and its window untouched.
    if (m_wait == &wait) {
        // The loop ended without Close(): the program is ending.
        m_wait = nullptr;
        hide();
    }
    return result;
}

void TFBAR::Close()
{
    if (!m_wait) {
        m_closePending = true;
        return;
    }
    // Cleared before exit() and closed(): exit() only asks the loop to end, so ShowModal() is
    // still on the stack, and a slot that shows the window again must find it free.
    QEventLoop* wait = std::exchange(m_wait, nullptr);
    hide();
    wait->exit(kClosedResult);
    emit closed();
}

void TFBAR::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFBAR::closeEvent(QCloseEvent* event)
{
    if (!m_wait) {
        QDialog::closeEvent(event);
        return;
    }
    // An accepted close would hide the window while its caller still waited in the loop.
    event->ignore();
}

void TFBAR::reject()
{
    // Only Close() ends the wait.
}
