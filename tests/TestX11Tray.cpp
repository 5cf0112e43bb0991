#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "FakeServices.h"
#include "app/AppWindows.h"
#include "app/UMAIN.h"
#include "platform/ui/AlertWindowManager.h"
#include "platform/ui/TrayIcon.h"
#include "support/FakeServicesSupport.h"
#include "support/TestSupport.h"

using TestSupport::waitFor;

namespace
{
    /** The texts of the balloon on screen (Qt draws it as a widget of its own under X11), empty without one. */
    QStringList balloonTexts()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) == u"QBalloonTip") {
                QStringList texts;
                for (const QLabel* label : widget->findChildren<QLabel*>()) {
                    if (!label->text().isEmpty()) {
                        texts << label->text();
                    }
                }
                return texts;
            }
        }
        return {};
    }

    bool balloonShows()
    {
        const QStringList texts = balloonTexts();
        return texts.contains(QStringLiteral("Meltora v4.0.0.3"))
               && texts.contains(QStringLiteral("Meltora Çalışmaya Devam Ediyor.."));
    }

    /** The icon's own window in the tray host (Qt's XEmbed icon), or null. */
    QWidget* trayIconWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (QLatin1String(widget->metaObject()->className()) == u"QSystemTrayIconSys") {
                return widget;
            }
        }
        return nullptr;
    }

    void hideBalloons()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (QLatin1String(widget->metaObject()->className()) == u"QBalloonTip") {
                widget->hide();
            }
        }
    }
} // namespace

class TestX11Tray final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(TestSupport::startTrusted(m_services, &error), qPrintable(error));
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("MELTORA_HOME", m_home->path().toUtf8());
        // "Göster" searches while the list is empty: let the search reach a service that answers.
        TestSupport::writeMeltoraIni(m_services, m_home->path());
        // A failed init skips cleanup: the old windows must go before the new ones take the globals.
        m_windows.reset();
        m_windows = std::make_unique<AppWindows>();
        QVERIFY2(waitFor([] { return FMAIN->RzTrayIcon1->isTrayAvailable(); }, 10000),
                 "no tray host: run the tests through test.sh, which starts one");
        FMAIN->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN));
    }

    void cleanup()
    {
        hideBalloons();
        m_windows.reset();
        m_home.reset();
        qunsetenv("MELTORA_HOME");
    }

    void closeGoesToTheTrayAndShowBringsItBack()
    {
        QVERIFY(FMAIN->RzTrayIcon1->showsMessages());
        FMAIN->nbAyarlarClick();

        FMAIN->close();
        QVERIFY(!FMAIN->isVisible());
        QVERIFY(FMAIN->FClosing);

        // The handshake completes, the window stays in the tray and the balloon tells so.
        QVERIFY(waitFor(balloonShows));
        QVERIFY(FMAIN->FCanClose);
        QVERIFY(!FMAIN->isVisible());
        QVERIFY(FMAIN->MSJMAN->windows().isEmpty());

        FMAIN->btShowForm->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN));
        QVERIFY(FMAIN->isVisible());
        QVERIFY(waitFor([] { return FMAIN->isMaximized(); }));
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);

        // Later closes go straight to the tray.
        hideBalloons();
        FMAIN->close();
        QVERIFY(!FMAIN->isVisible());
        QVERIFY(waitFor(balloonShows));
    }

    void minimiseGoesToTheTrayAndAClickBringsItBack_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("click") << false;
        QTest::newRow("double click") << true;
    }

    void minimiseGoesToTheTrayAndAClickBringsItBack()
    {
        QFETCH(bool, doubleClick);
        FMAIN->nbHakkindaClick();
        FMAIN->showMinimized();
        QVERIFY(waitFor([] { return !FMAIN->isVisible(); }));
        QVERIFY(waitFor(balloonShows));

        QTest::qWait(100);
        QVERIFY(!FMAIN->isVisible());
        QVERIFY(!FMAIN->windowHandle()->isExposed());

        // The icon's own window in the tray host, clicked as the user clicks it.
        QWidget* icon = trayIconWindow();
        QVERIFY2(icon, "no icon window in the tray host");
        QSignalSpy shows(FMAIN->btShowForm, &QAction::triggered);
        if (doubleClick) {
            QTest::mouseDClick(icon, Qt::LeftButton);
        } else {
            QTest::mouseClick(icon, Qt::LeftButton);
        }
        // Xvfb runs no window manager, which would report the state back: only the return is checked.
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN));
        QVERIFY(FMAIN->isVisible());
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        QTest::qWait(QApplication::doubleClickInterval());
        QCOMPARE(shows.size(), 1);
    }

private:
    FakeServices m_services;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AppWindows> m_windows;
};

QTEST_MAIN(TestX11Tray)
#include "TestX11Tray.moc"
