/*
 * Drives the program's real windows through global pointers such as FMAIN and checks navigation,
 * closing, tray commands, notices, error boxes and modal shading. One fake service runs for the
 * whole test program, while init builds a new home folder and a new set of windows for each test
 * and cleanup takes them down. Tests call handlers directly or reach them through clicks, menu
 * actions and timers, then read the outcome from widgets, notices and the requests the service
 * logged. The windows hold a pointer to the shared mock clock, which is set to the same moment
 * before each test.
 */
#include <stdexcept>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeAccount.h"
#include "FakeServices.h"
#include "app/AppWindows.h"
#include "app/UBAR.h"
#include "app/UDETAY.h"
#include "app/UMAIN.h"
#include "platform/net/MemTable.h"
#include "platform/ui/AlertWindowManager.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/ModalShade.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/TrayIcon.h"
#include "support/FakeServicesSupport.h"
#include "support/MockClock.h"
#include "support/TestSupport.h"
#include "vendor/UDM.h"
#include "vendor/ULOGIN.h"

using TestSupport::waitFor;

namespace
{
    // Compared letter for letter with the caption, so this has to change together with the version
    // the program shows.
    const QString kNoticeTitle = QStringLiteral("Meltora v4.0.0.3");
    const QString kNoticeText = QStringLiteral("Meltora Çalışmaya Devam Ediyor..");

    // Counts the notices that are on display now, not those ever shown. Title, text and image must
    // all match, so other alerts in the same manager are left out.
    int noticeCount()
    {
        int count = 0;
        for (AlertWindow* window : FMAIN->MSJMAN->windows()) {
            if (window->caption() == kNoticeTitle && window->text() == kNoticeText && window->imageIndex() == 8) {
                ++count;
            }
        }
        return count;
    }

    // Serves both as the thrown message and as the expected start of the box's text. Its non-ASCII
    // letters also show that the encoding survives the way through std::string.
    const QString kClockFailure = QStringLiteral("Saat okunamadı");

    /** A clock that cannot be read: every handler that asks it for the time fails. */
    class FailingClock final : public Clock
    {
    public:
        // The text travels as UTF-8, which is what toStdString produces.
        QDateTime now() const override { throw std::runtime_error(kClockFailure.toStdString()); }
    };

    /** Takes the field `name` out of `table`, as if the program had misspelt it. */
    void dropField(MemTable* table, const QString& name)
    {
        // Edits a copy and sets the list back as a whole. A name that is not in the table leaves
        // the fields as they were.
        QList<MemTableField> fields = table->fields();
        fields.removeIf([&name](const MemTableField& field) { return field.name == name; });
        table->setFields(fields);
    }

    /** Runs `step` inside the application's message loop and tells whether the step ended that loop. */
    bool endsTheMessageLoop(const std::function<void()>& step)
    {
        // The application's own loop, since an exit also stops every loop opened after it until that one returns.
        bool timedOut = false;
        // A local timer, so returning early destroys it and cancels the deadline. Otherwise it
        // could end a loop that a later test runs.
        QTimer guard;
        // A zero timer fires only once exec is running. An exit requested before that would have
        // no effect, and the loop would run on until the deadline.
        QTimer::singleShot(0, qApp, step);
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [&] {
            // Both outcomes leave exec, so this flag tells the deadline from an exit made by the
            // step.
            timedOut = true;
            QCoreApplication::exit(1);
        });
        guard.start(5000);
        QCoreApplication::exec();
        return !timedOut;
    }
} // namespace

class TestShell final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before all tests, and skips them if it fails. The service stays up
    // for the whole run, which is why init clears its request log.
    void initTestCase()
    {
        QString error;
        QVERIFY2(TestSupport::startTrusted(m_services, &error), qPrintable(error));
    }

    // The home folder, the ini file and the clock are ready before AppWindows is built, so
    // anything read during construction belongs to this test. FMAIN is used only after that point.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("MELTORA_HOME", m_home->path().toUtf8());
        // "Göster" and "Anladım !" search when the list is empty: against the fake service.
        TestSupport::writeMeltoraIni(m_services, m_home->path());
        m_services.setTenders(FakeServices::makeTenders(12));
        m_services.clearRequests();
        m_clock.set(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        m_windows = std::make_unique<AppWindows>();
        FMAIN->setClock(&m_clock);
        // Notices stay up for a minute, so noticeCount does not drop while a test waits.
        FMAIN->MSJMAN->setDisplayTime(60000);
        FMAIN->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN));
    }

    // The windows go first, while their home folder still exists; resetting m_home then deletes
    // the folder with its contents.
    void cleanup()
    {
        m_windows.reset();
        m_home.reset();
        qunsetenv("MELTORA_HOME");
    }

    // The window's design at 125 pixels per inch, in 96-dpi pixels: on a 1920-pixel screen the list's
    // seven columns fit beside the open navigation bar.
    void listShowsEveryColumnOnAWideScreen()
    {
        QCOMPARE(FMAIN->font().pixelSize(), 11);
        QCOMPARE(FMAIN->dxNavBar1->width(), 185);
        QCOMPARE(FMAIN->dxStatusBar1->height(), 20);
        // Maximised on 1920 × 1200 under a window manager: the title bar leaves 1181.
        FMAIN->setGeometry(0, 19, 1920, 1181);
        FMAIN->nbihaleListeClick();
        // Lets the pending resize and layout events run before any column is measured.
        QCoreApplication::processEvents();
        const QTableView* view = FMAIN->cxGrid1DBTableView1->view();
        const QHeaderView* header = view->horizontalHeader();
        int visible = 0;
        // Right edge of the rightmost visible column. It takes the maximum because the loop
        // follows logical indexes, which need not match the order on screen.
        int end = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (!view->isColumnHidden(column)) {
                ++visible;
                end = std::max(end, header->sectionViewportPosition(column) + header->sectionSize(column));
            }
        }
        QCOMPARE(visible, 7);
        QVERIFY2(end <= view->viewport()->width(),
                 qPrintable(QStringLiteral("columns end at %1 of %2").arg(end).arg(view->viewport()->width())));
    }

    void navigationHasItsItemsInOrder()
    {
        QStringList top;
        for (NavBarItem* item : FMAIN->dxNavBar1->items()) {
            // Name and caption are joined, so one comparison covers the order, the object names
            // and the texts.
            top << item->objectName() + u'=' + item->caption();
        }
        QCOMPARE(top,
                 QStringList({QStringLiteral("nbihaleListe=İhale Listesi"),
                              QStringLiteral("nbFavoriler=Favori İhaleler"),
                              QStringLiteral("nbSonucSorgula=İhale Sonucu Sorgula"),
                              QStringLiteral("nbAyarlar=Ayarlar"),
                              QStringLiteral("nbIndirmePaneli=İndirme Paneli"),
                              QStringLiteral("nbHakkinda=Hakkında"),
                              QStringLiteral("nbKaydet=Ayarları Kaydet"),
                              QStringLiteral("nbKapat=Kapat")}));
        QCOMPARE(FMAIN->dxNavBar1->selectedItem(), FMAIN->nbihaleListe);
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);

        // The bar folds and opens again; captions come back with it.
        FMAIN->dxNavBar1->setExpanded(false);
        // Width and button style are polled, which allows the fold to take several rounds of the
        // event loop.
        QVERIFY(waitFor([] { return FMAIN->dxNavBar1->width() == FMAIN->dxNavBar1->collapsedWidth(); }));
        QVERIFY(waitFor([] { return FMAIN->nbAyarlar->toolButtonStyle() == Qt::ToolButtonIconOnly; }));
        FMAIN->dxNavBar1->setExpanded(true);
        QVERIFY(waitFor([] { return FMAIN->dxNavBar1->width() == FMAIN->dxNavBar1->expandedWidth(); }));
        QCOMPARE(FMAIN->nbAyarlar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }

    void saveItemShowsExactlyWithTheSettingsPage()
    {
        // isHidden asks for the item's own state; isVisible would also depend on its parent
        // widgets.
        QVERIFY(FMAIN->nbKaydet->isHidden());
        QTest::mouseClick(FMAIN->nbAyarlar, Qt::LeftButton);
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 1);
        QVERIFY(!FMAIN->nbKaydet->isHidden());
        QCOMPARE(FMAIN->dxNavBar1->selectedItem(), FMAIN->nbAyarlar);

        QTest::mouseClick(FMAIN->nbHakkinda, Qt::LeftButton);
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 2);
        QVERIFY(FMAIN->nbKaydet->isHidden());

        // Any command that changes the page counts, not only the navigation.
        FMAIN->cxPageControl1->setCurrentIndex(1);
        QVERIFY(!FMAIN->nbKaydet->isHidden());
        FMAIN->btHakkindaAnladimClick();
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        QVERIFY(FMAIN->nbKaydet->isHidden());
    }

    void aboutPageRebuildsTheVersionLabel()
    {
        FMAIN->nbHakkindaClick();
        QCOMPARE(FMAIN->lbVersion->text(), QStringLiteral("Versiyon 2025 (4.0.0.3)"));
        // A new year on the clock must show at the next visit, which proves that the label is not
        // built just once.
        m_clock.set(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
        FMAIN->nbHakkindaClick();
        QCOMPARE(FMAIN->lbVersion->text(), QStringLiteral("Versiyon 2026 (4.0.0.3)"));
        // The 531 × 133 banner at the main window's 125 pixels per inch.
        QCOMPARE(FMAIN->cxImage1->pixmap().size(), QSize(408, 102));
        // The middle of the 408 × 102 picture; a pixel that is not transparent there shows that
        // the banner was really drawn.
        QVERIFY(FMAIN->cxImage1->pixmap().toImage().pixelColor(204, 51).alpha() != 0);
    }

    // Follows the two flags through a close. The first close sets FClosing and minimises the
    // window; once the browser part is done, FCanClose is set and a notice appears. From then on
    // each close adds its notice without another handshake.
    void closeStatesFollowTheHandshake()
    {
        // A precondition for the checks below: with no tray to go to, the window stays visible and
        // minimised instead of being hidden.
        QVERIFY(!FMAIN->RzTrayIcon1->isTrayAvailable());

        // First close: refused; the window leaves the screen and the browser's close starts.
        FMAIN->close();
        QVERIFY(FMAIN->FClosing);
        QVERIFY(FMAIN->isMinimized());
        // Still zero right after close returns, because the handshake finishes later, through the
        // event loop.
        QCOMPARE(noticeCount(), 0);

        // Without a browser the handshake completes at once: the allowed close follows, with its notice.
        QVERIFY(waitFor([] { return noticeCount() == 1; }));
        QVERIFY(FMAIN->FCanClose);
        QVERIFY(FMAIN->isVisible());
        QVERIFY(FMAIN->isMinimized());

        // Later closes go to the tray at once, each with its notice; the program keeps running.
        FMAIN->btShowFormClick();
        QVERIFY(!FMAIN->isMinimized());
        FMAIN->close();
        // Checked without waiting, since this close must act at once. The first notice is still
        // up, hence two.
        QCOMPARE(noticeCount(), 2);
        QVERIFY(FMAIN->isMinimized());
    }

    void closeWhileTheBrowserClosesDoesNothing()
    {
        // The state between the first close and the browser's answer.
        FMAIN->FClosing = true;
        FMAIN->FCanClose = false;
        FMAIN->close();
        // Gives a notice or a late minimise time to turn up before the test claims that nothing
        // happened.
        QTest::qWait(50);
        QCOMPARE(noticeCount(), 0);
        QVERIFY(!FMAIN->isMinimized());
        QVERIFY(FMAIN->isVisible());
    }

    void minimiseLeavesTheWindowMinimisedWithoutATray()
    {
        FMAIN->showMinimized();
        QVERIFY(waitFor([] { return noticeCount() == 1; }));
        // The wait above ends at the first notice; this pause would reveal a second one for the
        // same minimise.
        QTest::qWait(50);
        QCOMPARE(noticeCount(), 1);
        QVERIFY(FMAIN->isVisible());
        QVERIFY(FMAIN->isMinimized());

        // A click on the notice brings the window back in its normal state.
        AlertWindow* notice = FMAIN->MSJMAN->windows().constFirst();
        QTest::mouseClick(notice, Qt::LeftButton);
        QVERIFY(!FMAIN->isMinimized());
        // init showed the window maximised, so this tells a plain restore from a return to the
        // earlier state.
        QVERIFY(!FMAIN->isMaximized());
        QVERIFY(FMAIN->isVisible());
    }

    void showLandsOnTheListPage()
    {
        // An empty list: "Göster" searches.
        FMAIN->nbAyarlarClick();
        FMAIN->showMinimized();
        // The notice shows that the minimise has been handled, so the tray command acts on a
        // window that is really minimised.
        QVERIFY(waitFor([] { return noticeCount() == 1; }));
        FMAIN->btShowForm->trigger();
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        QVERIFY(FMAIN->isVisible());
        QVERIFY(FMAIN->isMaximized());
        // init cleared the log, so this is the total for the test: one search after the first
        // command, and still one after the second.
        QCOMPARE(m_services.requests(FakeServices::kMobileBase + QStringLiteral("IhaleArama")).size(), 1);
        QVERIFY(FMAIN->VTIHALE->rowCount() > 0);

        // With rows and the favourites view on, from another page: the whole list, no new search.
        FMAIN->nbFavorilerClick();
        // The favourites view is a filter on the same table. The tray command must lift the
        // filter, or the list page would show favourites only.
        QVERIFY(FMAIN->VTIHALE->filtered());
        FMAIN->nbHakkindaClick();
        FMAIN->btShowForm->trigger();
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        QVERIFY(!FMAIN->VTIHALE->filtered());
        QCOMPARE(m_services.requests(FakeServices::kMobileBase + QStringLiteral("IhaleArama")).size(), 1);
    }

    void listCommandsMarkTheListItem_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Anladım !") << QStringLiteral("btHakkindaAnladim");
        QTest::newRow("tray Göster") << QStringLiteral("btShowForm");
    }

    void listCommandsMarkTheListItem()
    {
        // Both commands leave the about page from outside the navigation bar. Starting with
        // nbHakkinda selected proves that the mark is moved and was not on the list item all
        // along.
        QFETCH(QString, command);
        QTest::mouseClick(FMAIN->nbHakkinda, Qt::LeftButton);
        QCOMPARE(FMAIN->dxNavBar1->selectedItem(), FMAIN->nbHakkinda);
        if (command == u"btHakkindaAnladim") {
            QTest::mouseClick(FMAIN->btHakkindaAnladim, Qt::LeftButton);
        } else {
            FMAIN->btShowForm->trigger();
        }
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        QCOMPARE(FMAIN->dxNavBar1->selectedItem(), FMAIN->nbihaleListe);
    }

    void trayAboutShowsTheAboutPage()
    {
        FMAIN->showMinimized();
        QVERIFY(waitFor([] { return noticeCount() == 1; }));
        FMAIN->btHakkinda->trigger();
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 2);
        QCOMPARE(FMAIN->dxNavBar1->selectedItem(), FMAIN->nbHakkinda);
        QVERIFY(FMAIN->isMaximized());
        QVERIFY(FMAIN->isVisible());
        QCOMPARE(FMAIN->lbVersion->text(), QStringLiteral("Versiyon 2025 (4.0.0.3)"));
    }

    void trayMenuHasItsItems()
    {
        QStringList captions;
        for (QAction* action : FMAIN->ppTrayIcon->actions()) {
            if (!action->isSeparator()) {
                captions << action->text();
            }
        }
        QCOMPARE(captions,
                 QStringList({QStringLiteral("İşlem Seçiniz"),
                              QStringLiteral("Göster"),
                              QStringLiteral("Hakkında"),
                              QStringLiteral("Programı Kapat")}));
        // The first entry is a heading, so it must not react to a click.
        QVERIFY(!FMAIN->spIslemSeciniz->isEnabled());

        // The right button over the icon pops the menu up.
        FMAIN->RzTrayIcon1RButtonUp();
        // Polled, because the menu may open only after the handler has returned.
        QVERIFY(waitFor([] { return FMAIN->ppTrayIcon->isVisible(); }));
        FMAIN->ppTrayIcon->hide();
    }

    void exitEndsTheMessageLoop_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("tray Programı Kapat") << QStringLiteral("btCikis");
        QTest::newRow("navigation Kapat") << QStringLiteral("nbKapat");
        QTest::newRow("session end") << QStringLiteral("session");
    }

    void exitEndsTheMessageLoop()
    {
        QFETCH(QString, command);
        // The step runs later, inside the loop, so it takes its own copy of the command.
        const bool ended = endsTheMessageLoop([command] {
            if (command == u"btCikis") {
                FMAIN->btCikis->trigger();
            } else if (command == u"nbKapat") {
                QTest::mouseClick(FMAIN->nbKapat, Qt::LeftButton);
            } else {
                // Comes before the close: it puts the window in the state in which close is
                // accepted.
                FMAIN->SessionEnding();
                // The session's own close of the window is not refused and starts no handshake.
                FMAIN->close();
            }
        });
        QVERIFY(ended);
        // Leaving the program must bypass the close handshake, so neither its flag nor its notice
        // may appear.
        QVERIFY(!FMAIN->FClosing);
        QCOMPARE(noticeCount(), 0);
    }

    // A handler that fails shows the default error box from its own boundary, and the program goes
    // on; nothing unwinds through the event delivery (this test's application has no last-chance catch).
    void handlerFailuresShowTheErrorBox_data()
    {
        // Selects the branch that triggers the handler in the test below.
        QTest::addColumn<QString>("command");
        // How the box's text begins.
        QTest::addColumn<QString>("failure");
        QTest::newRow("navigation Hakkında") << QStringLiteral("nbHakkinda") << kClockFailure;
        QTest::newRow("tray Hakkında") << QStringLiteral("btHakkinda") << kClockFailure;
        QTest::newRow("İhale Listesi's search") << QStringLiteral("nbihaleListe") << kClockFailure;
        QTest::newRow("daily schedule's tick") << QStringLiteral("tmOtoUpdate") << kClockFailure;
        QTest::newRow("PDF export's print date") << QStringLiteral("btAktarPDF") << kClockFailure;
        // The box's text goes on after this prefix, so only its beginning is compared.
        QTest::newRow("favourite command, FavList.txt a folder")
            << QStringLiteral("btFavEkle") << QStringLiteral("Cannot create file");
        // A table without a field that its handler reads: the program fault that MemTable reports.
        QTest::newRow("detail window's show")
            << QStringLiteral("btDetayGoster") << QStringLiteral("Field 'IhaleAdi' not found");
        QTest::newRow("result query's reply")
            << QStringLiteral("btIhaleSorgula") << QStringLiteral("Field 'IlanXml' not found");
        QTest::newRow("login reply") << QStringLiteral("girisYap") << QStringLiteral("Field 'kod' not found");
        QTest::newRow("registration reply") << QStringLiteral("btUyeOl") << QStringLiteral("Field 'kod' not found");
    }

    // Each row plants one fault, triggers its handler the way a user would where it can, and waits
    // for the error text. It then checks that nothing is left blocked and that the program still
    // works with a good clock.
    void handlerFailuresShowTheErrorBox()
    {
        QFETCH(QString, command);
        QFETCH(QString, failure);
        QStringList shown;
        // Collects the text of each error box, so the test can compare it without looking for the
        // window.
        setErrorBoxObserver([&shown](const QString& text) { shown << text; });
        // Runs on every way out, including a failed QVERIFY. Otherwise the window would keep a
        // pointer to the local clock, and the observer a reference to the local list.
        const auto restore = qScopeGuard([this] {
            FMAIN->setClock(&m_clock);
            setErrorBoxObserver({});
        });
        // Commands on a tender need the list's rows.
        if (command == u"btFavEkle" || command == u"btDetayGoster") {
            // The rows are loaded before the fault is planted, so the failure can come only from
            // the command under test.
            FMAIN->GetTumListe();
            QVERIFY(FMAIN->VTIHALE->rowCount() > 0);
            FMAIN->cxGrid1DBTableView1->setFocusedSourceRow(0);
        }
        FailingClock failing;
        // The other rows keep the working clock; a second fault could otherwise put its own box
        // first.
        if (failure == kClockFailure) {
            FMAIN->setClock(&failing);
        }
        // Context for the callbacks below. When it is destroyed on return, the connections made
        // with it end, so none runs with references to locals that are gone.
        QObject scope;
        if (command == u"nbHakkinda") {
            QTest::mouseClick(FMAIN->nbHakkinda, Qt::LeftButton);
        } else if (command == u"btHakkinda") {
            FMAIN->ppTrayIcon->popup(QPoint(10, 10));
            QVERIFY(QTest::qWaitForWindowExposed(FMAIN->ppTrayIcon));
            // Clicks the middle of the entry instead of triggering the action, so the failure has
            // to pass through real mouse delivery.
            const QRect item = FMAIN->ppTrayIcon->actionGeometry(FMAIN->btHakkinda);
            QTest::mouseClick(FMAIN->ppTrayIcon, Qt::LeftButton, {}, item.center());
        } else if (command == u"nbihaleListe") {
            QTest::mouseClick(FMAIN->nbihaleListe, Qt::LeftButton);
        } else if (command == u"btAktarPDF") {
            const QString path = m_home->filePath(QStringLiteral("liste.pdf"));
            // Two dialogs follow each other: the export options, then the file choice. The handler
            // for the second is set inside the first, before btTamam is clicked, because that
            // click may not return until the file dialog has closed.
            TestSupport::onNextModal(
                [&scope, path](QWidget* options) {
                    TestSupport::onNextModal(
                        [path](QWidget* files) {
                            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                            qobject_cast<QDialog*>(files)->accept();
                        },
                        10000,
                        &scope,
                        options);
                    options->findChild<QPushButton*>(QStringLiteral("btTamam"))->click();
                },
                10000,
                &scope);
            FMAIN->btAktarPDF->trigger();
            // When the print date cannot be read, no half-made PDF may stay behind.
            QVERIFY(!QFile::exists(path));
        } else if (command == u"btFavEkle") {
            // A folder that occupies the name keeps the file from being created, whatever the
            // user's rights are.
            QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("FavList.txt")));
            FMAIN->ppIhale->popup(QPoint(10, 10));
            QVERIFY(QTest::qWaitForWindowExposed(FMAIN->ppIhale));
            // The entry is a widget inside the popup, found by its object name. The menu must
            // close even though the handler fails.
            QTest::mouseClick(FMAIN->ppIhale->findChild<QWidget*>(QStringLiteral("btFavEkleItem")), Qt::LeftButton);
            QVERIFY(!FMAIN->ppIhale->isVisible());
        } else if (command == u"btDetayGoster") {
            dropField(FDETAY->FDMemTable1, QStringLiteral("IhaleAdi"));
            bool opened = false;
            QTimer watch;
            // Closes the window from inside the event loop, so the test goes on even if the
            // trigger returns only after the window has closed. `opened` proves that the window
            // came up in spite of the failure.
            connect(&watch, &QTimer::timeout, &scope, [&opened] {
                if (FDETAY->isVisible()) {
                    opened = true;
                    FDETAY->close();
                }
            });
            watch.start(10);
            FMAIN->btDetayGoster->trigger();
            QVERIFY(opened);
        } else if (command == u"btIhaleSorgula") {
            dropField(FMAIN->QIHALESONUC, QStringLiteral("IlanXml"));
            // Gives the service a notice for the number typed in below, so that the reply has a
            // record from which the dropped field is read.
            m_services.setResultNotices(
                QStringLiteral("2026/100010"),
                QJsonArray{FakeServices::makeResultNotice({{QStringLiteral("IhaleKazanan"), QStringLiteral("A")}})});
            FMAIN->nbSonucSorgulaClick();
            FMAIN->edISNO->setText(QStringLiteral("2026/100010"));
            QTest::mouseClick(FMAIN->btIhaleSorgula, Qt::LeftButton);
        } else if (command == u"girisYap") {
            dropField(DM->QGirisYap, QStringLiteral("kod"));
            // The failure has to end inside the call: it reports no login instead of letting the
            // exception out to the caller.
            QVERIFY(!FMAIN->girisYap(QString::fromUtf8(FakeAccountMail), QString::fromUtf8(FakeAccountPassword)));
        } else if (command == u"btUyeOl") {
            dropField(DM->QUyeOl, QStringLiteral("kod"));
            // The form is filled in and the consent ticked so that the command gets as far as the
            // service's reply, where the missing field is read.
            FLOGIN->edKayitAdiSoyadi->setText(QStringLiteral("Ayşe Yılmaz"));
            FLOGIN->edKayitFirma->setText(QStringLiteral("Örnek A.Ş."));
            FLOGIN->edKayitMail->setText(QString::fromUtf8(FakeAccountMail));
            FLOGIN->edKayitTelefon->setText(QStringLiteral("05321234567"));
            FLOGIN->edKayitSifre->setText(QString::fromUtf8(FakeAccountPassword));
            FLOGIN->tsKVKKOnay->setChecked(true);
            QTest::mouseClick(FLOGIN->btUyeOl, Qt::LeftButton);
        }
        // The schedule's timer ticks by itself.
        QVERIFY(waitFor([&shown] { return !shown.isEmpty(); }, 3000));
        // Only the first text counts. With a failing clock the schedule's timer may add boxes of
        // its own while the test waits.
        QVERIFY2(shown.constFirst().startsWith(failure), qPrintable(shown.constFirst()));
        // The handler must have released its search lock and the shade on the way out; left on,
        // they would keep the window blocked after the box is gone.
        QVERIFY(!FMAIN->isSearchBlocked());
        QVERIFY(!FMAIN->ADOMAN->guidesActive());
        // No busy window is left waiting, and no close of one is kept for the next.
        QVERIFY(!FBAR->isVisible());
        QVERIFY(!FBAR->isShowingModal());
        QVERIFY(!FBAR->closePending());

        // With a clock again, the same command works.
        FMAIN->setClock(&m_clock);
        FMAIN->nbHakkindaClick();
        QCOMPARE(FMAIN->lbVersion->text(), QStringLiteral("Versiyon 2025 (4.0.0.3)"));
    }

    void alertWindowsStackAtTheCornerAndGo()
    {
        // A manager of its own, so the short display time and the signal spy do not touch the one
        // FMAIN uses.
        AlertWindowManager manager;
        manager.setImages(&TFMAIN::popupImage);
        manager.setDisplayTime(300);
        QSignalSpy clicks(&manager, &AlertWindowManager::clicked);

        AlertWindow* first = manager.show(QStringLiteral("Yeni İhale (2024/1)"), QStringLiteral("<b>ad</b>"), 6);
        AlertWindow* second = manager.show(QStringLiteral("Meltora v4.0.0.3"), kNoticeText, 8);
        QCOMPARE(first->size(), QSize(391, 130));
        QVERIFY(first->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Texts are shown as they are, never as markup.
        QCOMPARE(first->text(), QStringLiteral("<b>ad</b>"));

        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(area.contains(first->frameGeometry()));
        QVERIFY(area.contains(second->frameGeometry()));
        // The first alert sits within 40 pixels of the right and bottom edges of the available
        // area, and the next one is stacked wholly above it.
        QVERIFY(first->geometry().right() > area.right() - 40);
        QVERIFY(first->geometry().bottom() > area.bottom() - 40);
        QVERIFY(second->geometry().bottom() < first->geometry().top());

        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        // The first argument of the first recorded signal must name the window that was clicked,
        // not merely some window.
        QCOMPARE(clicks.constFirst().constFirst().value<AlertWindow*>(), second);

        // One window was clicked and the other was not, so the list can empty only if the display
        // time removes alerts too.
        QVERIFY(waitFor([&] { return manager.windows().isEmpty(); }));
    }

    void nestedModalWindowsShadeOnce()
    {
        // The spies watch the hook, which must report one beginning and one end for a whole stack
        // of modal windows.
        QSignalSpy begins(FMAIN->APPMAN, &ModalHook::modalBegin);
        QSignalSpy ends(FMAIN->APPMAN, &ModalHook::modalEnd);
        QList<bool> shadeSeen;

        QDialog outer(FMAIN);
        QDialog inner(&outer);
        // Zero timers run once the dialog's own loop is up, so each block looks at the shade while
        // its dialog is open.
        QTimer::singleShot(0, &outer, [&] {
            shadeSeen << FMAIN->ADOMAN->guidesActive();
            QTimer::singleShot(0, &inner, [&] {
                shadeSeen << FMAIN->ADOMAN->guidesActive();
                inner.accept();
            });
            inner.exec();
            // The inner dialog has closed but the outer one is still up, so the shade must stay.
            // That is the third true in the list.
            shadeSeen << FMAIN->ADOMAN->guidesActive();
            outer.accept();
        });
        outer.exec();

        QCOMPARE(begins.count(), 1);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(shadeSeen, QList<bool>({true, true, true}));
        QVERIFY(!FMAIN->ADOMAN->guidesActive());

        // A file dialog does not count as a modal window.
        QFileDialog files(FMAIN);
        // Qt's own dialog is used, as a native one need not pass through the widget events that
        // the hook could see.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QTimer::singleShot(0, &files, [&] {
            shadeSeen << FMAIN->ADOMAN->guidesActive();
            files.reject();
        });
        files.exec();
        QCOMPARE(begins.count(), 1);
        QCOMPARE(shadeSeen.constLast(), false);

        // A modal window deleted while it is up ends its modality too.
        auto* gone = new QDialog(FMAIN);
        // Set before show, since a change of modality takes effect only when the window is next
        // shown.
        gone->setWindowModality(Qt::ApplicationModal);
        gone->show();
        // show returns at once, without a loop of its own, so the beginning must already have been
        // reported.
        QCOMPARE(begins.count(), 2);
        delete gone;
        QCOMPARE(ends.count(), 2);
        QVERIFY(!FMAIN->ADOMAN->guidesActive());
    }

private:
    // Shared by all tests; only its tenders and its request log are renewed in init.
    FakeServices m_services;
    // The main window keeps a pointer to this clock, so it has to outlive the windows.
    MockClock m_clock;
    std::unique_ptr<QTemporaryDir> m_home;
    // Declared last and therefore destroyed first, before the folder and the clock that the
    // windows use.
    std::unique_ptr<AppWindows> m_windows;
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestShell)
#include "TestShell.moc"
