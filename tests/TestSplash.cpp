#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeServices.h"
#include "app/AppWindows.h"
#include "app/UMAIN.h"
#include "app/USPLASH.h"
#include "platform/ui/MessageDialog.h"
#include "support/FakeServicesSupport.h"
#include "support/MockClock.h"
#include "support/TestSupport.h"

using TestSupport::onNextModal;

namespace
{
    // Fires a timer's tick as its interval would.
    void tick(QTimer* timer)
    {
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    }
} // namespace

class TestSplash final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("MELTORA_HOME", m_home.path().toUtf8());
        // The splash starts the first search: let it reach a service that answers.
        QString error;
        QVERIFY2(TestSupport::startTrusted(m_services, &error), qPrintable(error));
        TestSupport::writeMeltoraIni(m_services, m_home.path());
    }

    void init()
    {
        m_windows = std::make_unique<AppWindows>();
        FMAIN->setClock(&m_clock);
    }

    void cleanup() { m_windows.reset(); }

    void layout()
    {
        TFSPLASH splash;
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        // The design's 818 x 576 at 120 pixels per inch, on a 96 pixels-per-inch screen.
        QCOMPARE(splash.size(), QSize(654, 461));
        QCOMPARE(splash.font().pixelSize(), 11);
        QCOMPARE(splash.Image1->geometry(), splash.rect());
        QCOMPARE(splash.Image1->pixmap().size(), splash.size());
        QCOMPARE(splash.cxProgressBar1->geometry(), QRect(26, 375, 151, 8));
        QCOMPARE(splash.cxProgressBar1->value(), 0);
        QVERIFY(!splash.cxProgressBar1->isTextVisible());
        QCOMPARE(splash.Timer1->interval(), 5000);
        QVERIFY(!splash.Timer1->isActive());
        QCOMPARE(splash.Timer2->interval(), 1000);

        // The bar is drawn in its green.
        splash.cxProgressBar1->setValue(50);
        const QImage bar = splash.cxProgressBar1->grab().toImage();
        QCOMPARE(bar.pixelColor(bar.width() / 2, bar.height() / 2), QColor(40, 211, 0));
    }

    void progressStopsAtFifty()
    {
        TFSPLASH splash;
        const QList<int> expected{10, 20, 30, 40, 50, 50, 50};
        for (int second = 0; second < expected.size(); ++second) {
            tick(splash.Timer2);
            QCOMPARE(splash.cxProgressBar1->value(), expected.at(second));
        }
    }

    void dragByAnyButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void dragByAnyButton()
    {
        QFETCH(Qt::MouseButton, button);
        TFSPLASH splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        int moves = 0;
        connect(&splash, &TFSPLASH::moveRequested, this, [&moves] { ++moves; });
        QTest::mousePress(splash.Image1, button, Qt::NoModifier, QPoint(400, 300));
        QTest::mouseRelease(splash.Image1, button, Qt::NoModifier, QPoint(400, 300));
        QCOMPARE(moves, 1);
    }

    // Execute sets the main window's texts, runs the timers and returns once Timer1 has closed it.
    void executeSetsTextsAndClosesOnTimer1()
    {
        m_clock.set(QDateTime(QDate(2031, 6, 15), QTime(9, 30)));
        FMAIN->setWindowTitle(QStringLiteral("eski"));
        TFSPLASH splash;
        bool upWithTimers = false;
        bool stillUpAfterSecondTick = false;
        onNextModal([&](QWidget* modal) {
            upWithTimers = modal == &splash && splash.Timer1->isActive() && splash.Timer2->isActive();
            tick(splash.Timer2);
            tick(splash.Timer2);
            stillUpAfterSecondTick = splash.isVisible();
            tick(splash.Timer1);
        });
        splash.Execute();
        QVERIFY(upWithTimers);
        QVERIFY(stillUpAfterSecondTick);
        QVERIFY(!splash.isVisible());
        QCOMPARE(splash.cxProgressBar1->value(), 20);

        const QString version = QStringLiteral("4.0.0.3");
        QCOMPARE(FMAIN->windowTitle(), QStringLiteral("Meltora"));
        QCOMPARE(FMAIN->dxStatusBar1Panel0->text(), QStringLiteral("Norvane - Meltora (v2031 - %1)").arg(version));
        QCOMPARE(FMAIN->lbVersion->text(), QStringLiteral("Versiyon 2020.1 (%1)").arg(version));
    }

    // A connection message is up as the five seconds run out: the splash closes once it is dismissed.
    void messageUpWhenTimer1Fires()
    {
        TFSPLASH splash;
        bool splashWaited = false;
        bool messageDismissed = false;
        onNextModal([&](QWidget* modal) {
            QCOMPARE(modal, &splash);
            // As the first search's handler would, from inside the splash's loop.
            QTimer::singleShot(0, FMAIN, [&] {
                onNextModal([&](QWidget* message) {
                    QVERIFY(qobject_cast<MessageDialog*>(message));
                    tick(splash.Timer1);
                    QTest::qWait(50);
                    splashWaited = splash.isVisible();
                    messageDismissed = true;
                    qobject_cast<MessageDialog*>(message)->buttons().constFirst()->click();
                });
                FMAIN->MMD(QStringLiteral("EKAP Suncularına Bağlanılamıyor.\r\nUyarı Devam Ederse Modeminizi "
                                          "Kapatıp Açınız."),
                           mtInformation,
                           mbOK,
                           {QStringLiteral("Tamam")},
                           QStringLiteral("Meltora"));
            });
        });
        splash.Execute();
        QVERIFY(messageDismissed);
        QVERIFY(splashWaited);
        QVERIFY(!splash.isVisible());
    }

    // "Programı Kapat" or the session's end while the splash is up ends the program there: no main
    // window and no message loop afresh.
    void programEndsDuringTheSplash_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("tray Programı Kapat") << QStringLiteral("btCikis");
        QTest::newRow("session end") << QStringLiteral("session");
        QTest::newRow("Programı Kapat over the splash's message") << QStringLiteral("message");
    }

    void programEndsDuringTheSplash()
    {
        QFETCH(QString, command);
        bool splashUp = false;
        onNextModal([&](QWidget* modal) {
            splashUp = qobject_cast<TFSPLASH*>(modal) != nullptr;
            if (command == u"btCikis") {
                FMAIN->btCikis->trigger();
            } else if (command == u"session") {
                FMAIN->SessionEnding();
            } else {
                QTimer::singleShot(0, FMAIN, [] {
                    onNextModal([](QWidget*) { FMAIN->btCikis->trigger(); });
                    FMAIN->MMD(QStringLiteral("EKAP Suncularına Bağlanılamıyor."),
                               mtInformation,
                               mbOK,
                               {QStringLiteral("Tamam")},
                               QStringLiteral("Meltora"));
                });
            }
        });
        // A program that went on would sit in its message loop: end that after a while with another code.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(8000);

        const int exitCode = RunSplashAndMessageLoop();

        QVERIFY(splashUp);
        QCOMPARE(exitCode, 0);
        QVERIFY(guard.isActive());
        QVERIFY(!FMAIN->isVisible());
        // The windows go as the program's end has them go, with the loops' "end now" still in force.
        m_windows.reset();
        // That is kept until the message loop has run once: clear it for the next tests.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

private:
    QTemporaryDir m_home;
    FakeServices m_services;
    MockClock m_clock;
    std::unique_ptr<AppWindows> m_windows;
};

QTEST_MAIN(TestSplash)
#include "TestSplash.moc"
