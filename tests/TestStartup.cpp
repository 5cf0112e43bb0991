/*
 * Checks that the program's global window pointers are set while an AppWindows object lives and
 * null again after it.
 */
#include <QTest>

#include "app/AppWindows.h"
#include "app/UBAR.h"
#include "app/UDETAY.h"
#include "app/UMAIN.h"
#include "vendor/UDM.h"
#include "vendor/UDUYURULAR.h"
#include "vendor/ULOGIN.h"
#include "vendor/UUPDATE.h"

class TestStartup final : public QObject
{
    Q_OBJECT

private slots:
    void windowsAreCreatedAndReleased()
    {
        {
            AppWindows windows;
            QVERIFY(DM && FMAIN && FBAR && FDETAY && FUPDATE && FDUYURULAR && FLOGIN);
            QCOMPARE(FMAIN->windowTitle(), QStringLiteral("Meltora"));
        }
        // The inner scope has ended, so the destructor of AppWindows has already run here.
        QVERIFY(!DM && !FMAIN && !FBAR && !FDETAY && !FUPDATE && !FDUYURULAR && !FLOGIN);
    }
};

QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
