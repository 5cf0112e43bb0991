// The program's windows on the test's X display: the grid's popup menu on a wide screen.
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTest>

#include "FakeServices.h"
#include "app/UMAIN.h"
#include "support/SearchFixture.h"
#include "support/TestSupport.h"

using TestSupport::waitFor;

namespace
{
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

private:
    std::unique_ptr<SearchFixture> m_fixture;
};

QTEST_MAIN(TestX11Windows)
#include "TestX11Windows.moc"
