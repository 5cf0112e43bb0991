// The program's windows on the test's X display: the grid's popup menu on a wide screen, and the
// fixed dialogs' frames under a real window manager.
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include "FakeServices.h"
#include "app/UDETAY.h"
#include "app/UMAIN.h"
#include "platform/ui/MessageDialog.h"
#include "support/SearchFixture.h"
#include "support/TestSupport.h"
#include "vendor/UDUYURULAR.h"
#include "vendor/ULOGIN.h"
#include "vendor/UUPDATE.h"

using TestSupport::waitFor;

namespace
{
    /** The actions the window manager allows on `window`, as it announces them; empty until it manages it. */
    QString allowedActions(const QWidget* window)
    {
        const QString line = TestSupport::commandOutput(
            QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
        return line.contains(QLatin1String("_NET_WM_ACTION_")) ? line : QString();
    }

    bool windowManagerRuns()
    {
        return TestSupport::commandOutput(QStringLiteral("xprop"),
                                          {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QLatin1String("window id"));
    }

    /**
     * Whether the window manager has come to manage new windows: a window mapped while it is still
     * starting may stay unmapped, so a probe window is shown until one is managed.
     */
    bool managesNewWindows()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            QWidget probe;
            probe.resize(40, 40);
            probe.show();
            if (QTest::qWaitForWindowExposed(&probe, 1000) && !allowedActions(&probe).isEmpty()) {
                return true;
            }
        }
        return false;
    }

    /** How many colours the part of a large item right of its texts shows. */
    int coloursRightOfTheTexts(QWidget* item)
    {
        const auto* description = item->findChild<QLabel*>(QStringLiteral("description"));
        const int from = description->geometry().right() + 1;
        const QImage strip = item->grab(QRect(from, 0, item->width() - from, item->height())).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x) {
                colours.insert(strip.pixel(x, y));
            }
        }
        return int(colours.size());
    }
} // namespace

class TestX11Windows final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<SearchFixture>();
        QVERIFY(m_fixture->startServices());
        m_fixture->createWindows();
    }

    void cleanup() { m_fixture.reset(); }

    // At the menu's first showing already, "Dışarı Aktar" opens its submenu beside the menu, clear of
    // its own texts (on the menu's other side at the screen's edge), and shows an arrow that the items
    // without a submenu lack.
    void exportSubmenuOpensBesideTheMenu_data()
    {
        QTest::addColumn<bool>("atTheRightEdge");
        QTest::newRow("room on the right") << false;
        QTest::newRow("at the screen's right edge") << true;
    }

    void exportSubmenuOpensBesideTheMenu()
    {
        QFETCH(bool, atTheRightEdge);
        m_fixture->services().setTenders(FakeServices::makeTenders(3));
        FMAIN->GetTumListe();
        QMenu* menu = FMAIN->ppIhale;
        QMenu* submenu = FMAIN->btAktar->menu();
        const QRect screen = menu->screen()->availableGeometry();
        const int x = atTheRightEdge ? screen.right() - menu->sizeHint().width() - 20 : screen.left() + 200;
        menu->popup(QPoint(x, 150));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        auto* item = menu->findChild<QWidget*>(QStringLiteral("btAktarItem"));
        QVERIFY(item);
        QTest::mouseMove(item, item->rect().center());
        QVERIFY(waitFor([submenu] { return submenu->isVisible(); }));
        const auto* description = item->findChild<QLabel*>(QStringLiteral("description"));
        const QRect text(description->mapToGlobal(QPoint(0, 0)), description->sizeHint());
        QVERIFY2(!submenu->geometry().intersects(text),
                 qPrintable(QStringLiteral("submenu %1..%2, text %3..%4")
                                .arg(submenu->geometry().left())
                                .arg(submenu->geometry().right())
                                .arg(text.left())
                                .arg(text.right())));
        QCOMPARE(submenu->geometry().left() > text.right(), !atTheRightEdge);

        QVERIFY(coloursRightOfTheTexts(item) > 1);
        QCOMPARE(coloursRightOfTheTexts(menu->findChild<QWidget*>(QStringLiteral("btDetayGosterItem"))), 1);
        submenu->close();
        menu->close();
    }

    // Under Openbox, which gives every dialog a minimise and a maximise button whatever the window's
    // hints say: the fixed dialogs may be moved and closed, not minimised, maximised or resized.
    void fixedDialogsOnlyMoveAndClose()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            QSKIP("openbox is not installed");
        }
        QVERIFY2(!windowManagerRuns(), "another window manager runs on the display");
        QProcess manager;
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        const auto stop = qScopeGuard([&manager] {
            manager.terminate();
            if (!manager.waitForFinished(5000)) {
                manager.kill();
                manager.waitForFinished();
            }
        });
        QVERIFY(waitFor([] { return windowManagerRuns(); }, 10000));
        QVERIFY2(managesNewWindows(), "the window manager manages no window");

        FMAIN->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN));
        MessageDialog message(QStringLiteral("Deneme"), mtInformation, mbOK, FMAIN);
        for (QDialog* dialog : QList<QDialog*>{FUPDATE, FDETAY, FDUYURULAR, FLOGIN, &message}) {
            dialog->show();
            QString actions;
            QVERIFY(waitFor([&] { return !(actions = allowedActions(dialog)).isEmpty(); }, 10000));
            for (const char* action : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE"}) {
                QVERIFY2(actions.contains(QLatin1String(action)), qPrintable(dialog->objectName() + u' ' + actions));
            }
            for (const char* action :
                 {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_RESIZE"}) {
                QVERIFY2(!actions.contains(QLatin1String(action)), qPrintable(dialog->objectName() + u' ' + actions));
            }
            dialog->hide();
        }
    }

private:
    std::unique_ptr<SearchFixture> m_fixture;
};

QTEST_MAIN(TestX11Windows)
#include "TestX11Windows.moc"
