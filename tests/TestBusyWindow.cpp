#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/UBAR.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/MessageDialog.h"
#include "support/TestSupport.h"

using TestSupport::onNextModal;

class TestBusyWindow final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_bar = std::make_unique<TFBAR>(); }
    void cleanup() { m_bar.reset(); }

    void looksAsDesigned()
    {
        QVERIFY(m_bar->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(m_bar->size(), QSize(264, 96));
        QCOMPARE(m_bar->dxActivityIndicator1->geometry(), QRect(0, 0, 113, 96));
        QVERIFY(m_bar->dxActivityIndicator1->isActive());
        QCOMPARE(m_bar->cxGroupBox1->geometry(), QRect(72, 0, 192, 97));
        QCOMPARE(m_bar->cxLabel1->text(), QStringLiteral("Yükleniyor"));
        QCOMPARE(m_bar->cxLabel1->font().pixelSize(), 24);
        QCOMPARE(m_bar->cxLabel1->alignment(), Qt::AlignCenter);
        QVERIFY(!m_bar->isVisible());
    }

    // The indicator's arc keeps moving and never vanishes or closes into a full ring.
    void indicatorMoves()
    {
        QSet<int> starts;
        for (qint64 ms = 0; ms < 5000; ms += 50) {
            const auto [start, span] = ActivityIndicator::arcAt(ms);
            QVERIFY(span >= 19.9 && span <= 270.1);
            QVERIFY(start >= 0 && start < 360);
            starts.insert(int(start));
        }
        QVERIFY(starts.size() > 50);
    }

    // The request ended before its caller reached the modal show: the show returns at once.
    void closeBeforeShow()
    {
        m_bar->Close();
        QVERIFY(m_bar->closePending());
        m_bar->ShowModal();
        QVERIFY(!m_bar->isVisible());
        QVERIFY(!m_bar->closePending());

        // The pending close is used up: the next wait lasts until its own handler closes it.
        bool wasUp = false;
        QTimer::singleShot(0, m_bar.get(), [&] {
            wasUp = m_bar->isVisible() && m_bar->isShowingModal();
            m_bar->Close();
        });
        m_bar->ShowModal();
        QVERIFY(wasUp);
        QVERIFY(!m_bar->isVisible());
    }

    // The handler arrives through the event queue while the window is up, and ends the wait.
    void closeFromQueuedHandler()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QPoint centre;
        bool escapeIgnored = false;
        bool secondShowReturned = false;
        QTimer::singleShot(0, m_bar.get(), [&] {
            centre = m_bar->geometry().center();
            QTest::keyClick(m_bar.get(), Qt::Key_Escape);
            m_bar->close(); // as the window manager would
            escapeIgnored = m_bar->isVisible();
            // A second show while it is up does not nest.
            m_bar->ShowModal();
            secondShowReturned = m_bar->isVisible();
            QMetaObject::invokeMethod(
                m_bar.get(), [this] { m_bar->Close(); }, Qt::QueuedConnection);
        });
        m_bar->ShowModal();
        QVERIFY(escapeIgnored);
        QVERIFY(secondShowReturned);
        QVERIFY(!m_bar->isVisible());
        QVERIFY(!m_bar->closePending());
        QCOMPARE(centre, screen->geometry().center());
    }

    // A handler that shows a message over the busy window and closes it afterwards, and one that
    // closes it first and then shows its message: both end the wait.
    void messageOverBusyWindow_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("message, then close") << false;
        QTest::newRow("close, then message") << true;
    }

    void messageOverBusyWindow()
    {
        QFETCH(bool, closeFirst);
        bool barUnderMessage = false;
        bool messageShown = false;
        QTimer::singleShot(0, m_bar.get(), [&] {
            if (closeFirst) {
                m_bar->Close();
            }
            onNextModal([&](QWidget* modal) {
                messageShown = qobject_cast<MessageDialog*>(modal) != nullptr;
                barUnderMessage = m_bar->isVisible() != closeFirst;
                qobject_cast<MessageDialog*>(modal)->buttons().constFirst()->click();
            });
            MessageDialog message(QStringLiteral("EKAP Suncularına Bağlanılamıyor."), mtInformation, mbOK);
            message.exec();
            if (!closeFirst) {
                m_bar->Close();
            }
        });
        m_bar->ShowModal();
        QVERIFY(messageShown);
        QVERIFY(barUnderMessage);
        QVERIFY(!m_bar->isVisible());
        QVERIFY(!m_bar->closePending());
    }

    // The first request's handler has closed the window and keeps its message up: a second request
    // meanwhile shows the window again and waits until its own handler closes it.
    void nextRequestWhileTheMessageIsUp()
    {
        bool secondWasUp = false;
        bool secondEndedByItsClose = false;
        bool firstStillWaiting = false;
        bool firstReturned = false;
        QTimer::singleShot(0, m_bar.get(), [&] {
            m_bar->Close();
            onNextModal([&](QWidget* modal) {
                auto* message = qobject_cast<MessageDialog*>(modal);
                QVERIFY(message);
                QVERIFY(!m_bar->isVisible());
                QVERIFY(!m_bar->isShowingModal());
                bool secondClosed = false;
                QTimer::singleShot(50, m_bar.get(), [&] {
                    secondWasUp = m_bar->isVisible() && m_bar->isShowingModal();
                    secondClosed = true;
                    m_bar->Close();
                });
                m_bar->ShowModal();
                secondEndedByItsClose = secondClosed && !m_bar->isVisible();
                firstStillWaiting = !firstReturned;
                message->buttons().constFirst()->click();
            });
            MessageDialog message(QStringLiteral("EKAP Suncularına Bağlanılamıyor."), mtInformation, mbOK);
            message.exec();
        });
        m_bar->ShowModal();
        firstReturned = true;
        QVERIFY(secondWasUp);
        QVERIFY(secondEndedByItsClose);
        QVERIFY(firstStillWaiting);
        QVERIFY(!m_bar->isVisible());
        QVERIFY(!m_bar->isShowingModal());
        QVERIFY(!m_bar->closePending());
    }

private:
    std::unique_ptr<TFBAR> m_bar;
};

QTEST_MAIN(TestBusyWindow)
#include "TestBusyWindow.moc"
