#include "TestSupport.h"

#include <memory>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace TestSupport
{
    void onNextModal(std::function<void(QWidget*)> step, int timeoutMs, QObject* scope, const QWidget* skip)
    {
        auto* timer = new QTimer(scope ? scope : qApp);
        auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
        const QPointer<QWidget> before = QApplication::activeModalWidget();
        const QPointer<const QWidget> skipped = skip;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step), deadline, before, skipped] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != before && modal != skipped && modal->isVisible()) {
                timer->stop();
                timer->deleteLater();
                step(modal);
            } else if (deadline->hasExpired()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start(20);
    }

    bool waitFor(const std::function<bool()>& done, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done() && !deadline.hasExpired()) {
            QTest::qWait(10);
        }
        return done();
    }
} // namespace TestSupport
