/*
 * Drives real main windows with a live web engine against a local fake site, covering the start
 * page, tender lookups, downloads, closing to the tray and pages that open windows. openWindow()
 * hands a test a window whose start page has loaded, and lookUp() then brings up the search result
 * whose links the download tests click. Pages are inspected through evaluate(), downloads through
 * a wrapper around the window's own OnDownloadUpdated. The site and the home folder serve the
 * whole run and must exist before the first window, while main() starts the engine before the
 * QApplication and ends it after.
 */
#include <algorithm>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "FakeServices.h"
#include "FakeSite.h"
#include "app/UMAIN.h"
#include "browser/CefStart.h"
#include "platform/engine/CefApplication.h"
#include "platform/engine/TChromium.h"
#include "platform/net/MemTable.h"
#include "platform/os/Paths.h"
#include "support/TestSupport.h"

using TestSupport::waitFor;

namespace
{
    /** Runs `script` in the page and answers its result (waits for it). */
    QVariant evaluate(TFMAIN& window, const QString& script)
    {
        QVariant result;
        bool done = false;
        auto* page = window.Chromium1->page();
        if (!page) {
            return {};
        }
        // The engine answers asynchronously, so the callback only notes the value and the wait
        // below keeps events running until it has come. Without a page, or without an answer
        // within 15 seconds, the result is an invalid QVariant, which converts to an empty string
        // or 0 in the comparisons.
        page->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        waitFor([&] { return done; }, 15000);
        return result;
    }

    QString searchPagePath()
    {
        return QStringLiteral("/EKAP/Ortak/IhaleArama/index.html");
    }
} // namespace

class TestX11Browser final : public QObject
{
    Q_OBJECT

private:
    // One site serves every test, so a setting changed on it, such as the page delay, outlives the
    // test that changed it unless init() puts it back.
    std::unique_ptr<FakeServices> m_site;
    QTemporaryDir m_home;

    /** A main window against the fake site, its start page loaded. */
    std::unique_ptr<TFMAIN> openWindow()
    {
        auto window = std::make_unique<TFMAIN>();
        window->resize(1200, 800);
        // Index 3 is the page that holds the browser. It has to be the current one for the view to
        // be visible and to take mouse clicks.
        window->cxPageControl1->setCurrentIndex(3);
        window->show();
        // The test macros return without a value on failure, which this function cannot do, so
        // they run in a void lambda. A failed wait is recorded as a test failure and the window is
        // handed back all the same.
        [&] {
            QVERIFY(waitFor([&] { return window->Chromium1->Initialized() && window->isDone; }, 30000));
            QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), m_site->httpUrl() + searchPagePath(), 30000);
            // Asked again because a load may have begun after the first check: the address can
            // already be the right one while the page is still loading.
            QTRY_VERIFY_WITH_TIMEOUT(window->isDone, 30000);
        }();
        return window;
    }

    /** Makes `ikn` the tender table's current record. */
    static void selectTender(TFMAIN& window, const QString& ikn)
    {
        MemTable& table = *window.VTIHALE;
        table.append();
        table.setField(QStringLiteral("IKN"), ikn);
        table.post();
        table.first();
        // Searches from the top instead of relying on where post() leaves the cursor. If a number
        // is in the table twice, the first record with it becomes the current one.
        while (!table.eof() && table.fieldText(QStringLiteral("IKN")) != ikn) {
            table.next();
        }
    }

    /** Runs a lookup and waits until the site shows the number searched for. */
    void lookUp(TFMAIN& window, const QString& ikn, const QString& shown)
    {
        selectTender(window, ikn);
        window.btTarayicidaAc->trigger();
        // The lookup itself must bring the browser page to the front, whichever page was showing
        // before.
        QCOMPARE(window.cxPageControl1->currentIndex(), 3);
        // The form is filled and the result drawn after the trigger has returned, so the page is
        // asked repeatedly. Until the element exists, the empty object stands in for it and the
        // text reads as an empty string instead of raising a script error.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(window, QStringLiteral("(document.getElementById('ikn') || {}).textContent")).toString(),
            shown,
            15000);
    }

    // What one download left behind: the path offered to the save dialog, the list entry's text
    // after each report, and the last report itself.
    struct DownloadRun
    {
        QString proposed;
        QStringList descriptions; // of the entry after each report
        TCefDownloadItem last;
    };

    /**
     * Starts the download behind the search result's link `id`, answers the save dialog with
     * `answer` (given the proposed path) and records every report until `finished` says so.
     */
    DownloadRun download(TFMAIN& window,
                         const QString& id,
                         const std::function<QString(const QString&)>& answer,
                         const std::function<bool(const TCefDownloadItem&)>& finished)
    {
        DownloadRun run;
        // The answer is used in place of a real dialog. An empty answer counts as cancelling it,
        // as the cancelled download in downloadsAreListed() shows.
        TChromium::setNextSaveDialog([&run, answer](const QString& proposed) {
            run.proposed = proposed;
            return answer(proposed);
        });
        bool done = false;
        // The window's own handler is kept and called first, so the entry's description is already
        // up to date when it is recorded below.
        const auto original = window.Chromium1->OnDownloadUpdated;
        window.Chromium1->OnDownloadUpdated =
            [&](ICefBrowser b, const TCefDownloadItem& item, ICefDownloadItemCallback& cb) {
                original(b, item, cb);
                const auto& entries = window.downloadEntries().entries();
                if (!entries.isEmpty()) {
                    // Entries are found by file name, not by full path, so a second download of
                    // the same name is followed in the entry of the first.
                    const int index = findEntry(window, DownloadList::fileNamePart(item.FullPath));
                    if (index >= 0) {
                        run.descriptions << entries.at(index).description;
                    }
                }
                run.last = item;
                // Once set, the flag stays set, so a further report that does not satisfy the
                // condition cannot undo it.
                done = done || finished(item);
            };
        // An earlier download may have switched to the list page, and the link can be clicked only
        // while the browser is showing.
        window.cxPageControl1->setCurrentIndex(3);
        clickElement(window, id);
        waitFor([&] { return done; }, 60000);
        // The wrapper refers to locals of this function, so it must be gone before the return. The
        // same holds for the dialog answer on the next line, which writes into run.
        window.Chromium1->OnDownloadUpdated = original;
        TChromium::setNextSaveDialog(nullptr);
        return run;
    }

    /** Clicks the page element `id` as the user does: a mouse click on its centre. */
    static void clickElement(TFMAIN& window, const QString& id)
    {
        // The rectangle is relative to the visible part of the page, so its centre can serve as a
        // position in the view. A link with left 40 and width 100 is clicked at x = 40 + 100 / 2 =
        // 90.
        const QVariantList centre =
            evaluate(window,
                     QStringLiteral("(function () { var r = document.getElementById('%1')"
                                    ".getBoundingClientRect();"
                                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                         .arg(id))
                .toList();
        // The web view does not handle the mouse itself: its focus proxy is the widget that the
        // engine draws into and takes input from, so the events have to be sent there.
        auto* view = window.CEFWindowParent1->findChild<QWebEngineView*>();
        QWidget* target = view ? view->focusProxy() : nullptr;
        if (centre.size() != 2 || !target) {
            // Marks the test as failed without leaving the caller, which is why
            // startSlowDownload() looks at currentTestFailed() afterwards. A script error in the
            // page, for instance for an unknown id, leaves the list empty and ends up here as
            // well.
            QTest::qFail("no element to click", __FILE__, __LINE__);
            return;
        }
        const QPoint at(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    /**
     * Looks a tender up, starts the download of the slow document into `target` and waits until
     * bytes arrive; `last` follows the download's every report from then on.
     */
    bool startSlowDownload(TFMAIN& window, const QString& target, TCefDownloadItem& last)
    {
        lookUp(window, QStringLiteral("2026/123456"), QStringLiteral("2026/123456"));
        TChromium::setNextSaveDialog([target](const QString&) { return target; });
        const auto original = window.Chromium1->OnDownloadUpdated;
        // Unlike in download(), this wrapper stays in place after the return so that the test can
        // go on watching. The caller's item must therefore outlive the window: the tests declare
        // it before the window, so it is destroyed later.
        window.Chromium1->OnDownloadUpdated =
            [original, &last](ICefBrowser b, const TCefDownloadItem& item, ICefDownloadItemCallback& cb) {
                original(b, item, cb);
                last = item;
            };
        clickElement(window, QStringLiteral("yavas"));
        // Bytes must have arrived, not merely a first report, so that the tests act on a transfer
        // that is really under way.
        return !QTest::currentTestFailed()
               && waitFor([&] { return last.IsInProgress && last.ReceivedBytes > 0; }, 30000);
    }

    static int findEntry(TFMAIN& window, const QString& caption)
    {
        const auto& entries = window.downloadEntries().entries();
        for (int i = 0; i < entries.size(); ++i) {
            // The comparison is exact, and the first match wins. The answer is -1 when no entry
            // has the caption.
            if (entries.at(i).caption == caption) {
                return i;
            }
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_site = std::make_unique<FakeServices>();
        QVERIFY2(m_site->start(), qPrintable(m_site->error()));
        // The settings name the fake site's addresses. The file is closed before its folder is
        // announced through MELTORA_HOME, so the first window finds it complete.
        QFile ini(QDir(m_home.path()).filePath(QStringLiteral("Meltora.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(m_site->iniLines().join(QStringLiteral("\r\n")).toUtf8());
        ini.close();
        qputenv("MELTORA_HOME", m_home.path().toLocal8Bit());
        // Downloads land in the temporary folder: one of the run's own, so no earlier run's file is there.
        QVERIFY(QDir(m_home.path()).mkdir(QStringLiteral("tmp")));
        qputenv("TMPDIR", QFile::encodeName(QDir(m_home.path()).filePath(QStringLiteral("tmp"))));
    }

    void cleanupTestCase() { m_site.reset(); }

    // Runs before every test and data row, and takes back the delay that the waiting test sets.
    void init() { setFakeSiteSlowPageMs(0); }

    void startPageLoadsAfterCreation()
    {
        auto window = openWindow();
        QCOMPARE(window->edURL->text(), m_site->httpUrl() + searchPagePath());
        // The timer belongs to the retries of the browser's creation, so it must be idle once the
        // browser exists.
        QVERIFY(!window->Timer1->isActive());
        QCOMPARE(evaluate(*window, QStringLiteral("document.title")).toString(), QStringLiteral("EKAP - İhale Arama"));
        // Each page registers the script extension once, with an empty script text.
        QCOMPARE(window->Chromium1->scriptExtensions().size(), 1);
        QCOMPARE(window->Chromium1->scriptExtensions().first().name, QStringLiteral("v8/test"));
        QVERIFY(window->Chromium1->scriptExtensions().first().code.isEmpty());
    }

    void refusedCreationIsRetried()
    {
        // With refusals pending, the constructor ends without a browser and leaves Timer1 running.
        // The later attempts come from that timer, which stops when one succeeds.
        TChromium::refuseNextCreates(2);
        auto window = std::make_unique<TFMAIN>();
        QVERIFY(!window->Chromium1->Initialized());
        QVERIFY(window->Timer1->isActive());
        // The address typed before the browser exists is what it loads first.
        const QString typed = m_site->httpUrl() + QStringLiteral("/EKAP/Ortak/Duyurular.html");
        window->edURL->setText(typed);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->Chromium1->Initialized(), 30000);
        QVERIFY(!window->Timer1->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), typed, 30000);
    }

    void toolbarAndAddressBox()
    {
        auto window = openWindow();
        const QString start = m_site->httpUrl() + searchPagePath();
        const QString other = m_site->httpUrl() + QStringLiteral("/EKAP/Ortak/Duyurular.html");
        // Leaves the page by script, as a link would, without going through the window's own
        // controls. The trailing true gives the script a plain result.
        evaluate(*window, QStringLiteral("location.href = '%1'; true").arg(other));
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), other, 15000);
        QCOMPARE(window->edURL->text(), start); // following a link leaves the box alone
        // The engine skips entries that a script added without the user's gesture: navigate as the user.
        window->Chromium1->LoadURL(start);
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), start, 15000);
        window->Chromium1->LoadURL(other);
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), other, 15000);
        QCOMPARE(window->edURL->text(), start); // following a link leaves the box alone
        window->btBBGeri->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), start, 15000);
        window->btBBIleri->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), other, 15000);

        // Nothing is expected to answer at this address. The button must then both put the start
        // address back into the box and load it, so text left in the box does not influence where
        // it leads.
        window->edURL->setText(QStringLiteral("http://127.0.0.1:1/yok"));
        QTest::keyClick(window->edURL, Qt::Key_Return); // Enter loads nothing
        window->btBBAnasayfa->trigger();
        QCOMPARE(window->edURL->text(), start);
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), start, 15000);
    }

    void addressBoxTakesTheFreeWidth_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(900, 700);
        QTest::newRow("1600 wide") << QSize(1600, 1000);
        QTest::newRow("1920 wide") << QSize(1920, 1200);
    }

    void addressBoxTakesTheFreeWidth()
    {
        QFETCH(QSize, size);
        auto window = std::make_unique<TFMAIN>();
        window->cxPageControl1->setCurrentIndex(3);
        // Shown at one size first and resized afterwards, so that the box has to follow a change
        // and not just receive its first layout.
        window->resize(1200, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        QTRY_VERIFY(window->edURL->isVisible());
        QVERIFY2(window->edURL->width() >= 200, qPrintable(QString::number(window->edURL->width())));
        // Not in the toolbar's overflow: the box ends inside the toolbar, whose overflow button stays hidden.
        const QRect box(window->edURL->mapTo(window->barBROWSER, QPoint(0, 0)), window->edURL->size());
        QVERIFY(window->barBROWSER->rect().contains(box));
        // This is the name Qt gives to the button that opens a toolbar's overflow. It exists even
        // when everything fits, so its visibility is what counts.
        for (const auto* button : window->barBROWSER->findChildren<QToolButton*>()) {
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) {
                QVERIFY(!button->isVisible());
            }
        }
        // It takes what the buttons leave: the toolbar has no room to spare beside it.
        const QWidget* lastButton = window->barBROWSER->widgetForAction(window->btBBAnasayfa);
        QVERIFY(lastButton && lastButton->isVisible());
        // The gap is measured to the toolbar's right edge. In a toolbar 1600 pixels wide, a box
        // ending at 1590 leaves 10 and passes, while one ending at 1500 leaves 100 and fails.
        QVERIFY(window->barBROWSER->width() - box.right() < 20);
    }

    void lookupFillsTheFormAndSearches_data()
    {
        QTest::addColumn<QString>("ikn");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("events");
        // The number is split at its first slash: 2020 goes into the year field, reported as a
        // change, and 123456 into the serial field, reported as an input.
        QTest::newRow("well formed") << "2020/123456"
                                     << "2020/123456" << QStringList{"change:2020", "input:123456"};
        // The surrounding blanks and the tab are dropped, and the serial's 14 digits are cut to
        // 10: 12345678901234 becomes 1234567890.
        QTest::newRow("blanks, long serial") << "  2026/12345678901234 \t"
                                             << "2026/1234567890" << QStringList{"change:2026", "input:1234567890"};
        // These characters would end or alter a script string if they were pasted in unescaped.
        // They must reach the field unchanged, including the second slash, which belongs to the
        // serial.
        QTest::newRow("quote and backslash") << "2024/1\"2\\3'</"
                                             << "2024/1\"2\\3'</" << QStringList{"change:2024", "input:1\"2\\3'</"};
        QTest::newRow("script in the number") << "2025/\";x=1;\""
                                              << "2025/\";x=1;\"" << QStringList{"change:2025", "input:\";x=1;\""};
    }

    void lookupFillsTheFormAndSearches()
    {
        QFETCH(QString, ikn);
        QFETCH(QString, shown);
        QFETCH(QStringList, events);
        auto window = openWindow();
        lookUp(*window, ikn, shown);
        QCOMPARE(evaluate(*window, QStringLiteral("window.olaylar")).toStringList(), events);
        // Had the row with x=1 been run as script instead of being typed into the field, x would
        // now exist in the page and be a number.
        QCOMPARE(evaluate(*window, QStringLiteral("typeof x")).toString(), QStringLiteral("undefined"));
        // After a lookup the keyboard focus has to lie inside the browser area, so that the user
        // can go on typing in the page.
        QVERIFY(window->CEFWindowParent1->isAncestorOf(window->focusWidget()));
    }

    void lookupWaitsForTheLoadAndALaterOneReplacesIt()
    {
        auto window = openWindow();
        setFakeSiteSlowPageMs(3000);
        window->btBBAnasayfaClick();
        // Waits until the slow load has really begun. Otherwise the lookup could still see the old
        // page as finished and would not have to wait.
        QVERIFY(waitFor([&] { return !window->isDone; }, 15000));
        bool secondReturned = false;
        // Set up before the first lookup, because that call does not return until it is over. The
        // timer fires while it waits, so the second lookup runs nested inside the first one.
        QTimer::singleShot(100, window.get(), [&] {
            selectTender(*window, QStringLiteral("2025/111111"));
            window->btTarayicidaAcClick();
            // Records the load state at the moment the second lookup returns. It stays false if
            // that lookup came back while the page was still loading.
            secondReturned = window->isDone;
        });
        selectTender(*window, QStringLiteral("2024/222222"));
        window->btTarayicidaAcClick();
        QVERIFY(secondReturned); // the later lookup ran only once the page had loaded
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(*window, QStringLiteral("(document.getElementById('ikn') || {}).textContent")).toString(),
            QStringLiteral("2025/111111"),
            15000);
        // Just one change and one input are found, both from the second number, so the first
        // lookup wrote nothing into the form on its way out.
        QCOMPARE(evaluate(*window, QStringLiteral("window.olaylar")).toStringList(),
                 (QStringList{"change:2025", "input:111111"}));
    }

    void lookupOnAPageWithoutTheForm()
    {
        auto window = openWindow();
        const QString other = m_site->httpUrl() + QStringLiteral("/EKAP/Ortak/Duyurular.html");
        window->edURL->setText(other);
        window->WMBrowserCreated(); // loads the box's address into the browser
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), other, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(window->isDone, 15000);
        selectTender(*window, QStringLiteral("2020/123456"));
        window->btTarayicidaAcClick();
        // The page's text is exactly what the site sent, so the lookup neither added anything nor
        // moved to another page.
        QCOMPARE(evaluate(*window, QStringLiteral("document.body.innerText.trim()")).toString(),
                 QStringLiteral("Duyurular\n\nYeni duyuru yok."));
    }

    void downloadsAreListed()
    {
        // The progress texts are formatted by the default locale. Turkish writes a decimal comma,
        // which the pattern for downloads of unknown size expects.
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        auto window = openWindow();
        lookUp(*window, QStringLiteral("2026/123456"), QStringLiteral("2026/123456"));
        QTemporaryDir chosen;
        QVERIFY(chosen.isValid());
        const QString folder = tempFolder();

        // With a size: the proposed target in the temporary folder, progress in percent, completed.
        const QString target = chosen.filePath(QStringLiteral("ilan.pdf"));
        const DownloadRun withSize = download(
            *window,
            QStringLiteral("ilan"),
            [&](const QString&) { return target; },
            [](const TCefDownloadItem& i) { return i.IsComplete || i.IsCanceled || i.IsInterrupted; });
        // The dialog is offered the temporary folder, but the entry's texts below carry the path
        // that was chosen in it.
        QCOMPARE(withSize.proposed, folder + QStringLiteral("ilan.pdf"));
        // A starting download brings its list to the front.
        QCOMPARE(window->cxPageControl1->currentIndex(), 4);
        QVERIFY(withSize.last.IsComplete);
        QCOMPARE(QFileInfo(target).size(), qint64(FakeSiteDocumentSize));
        QVERIFY(withSize.descriptions.contains(target + QStringLiteral(" : %100")) || withSize.descriptions.size() > 1);
        QVERIFY(std::any_of(withSize.descriptions.cbegin(), withSize.descriptions.cend(), [&](const QString& d) {
            return d.startsWith(target + QStringLiteral(" : %"));
        }));
        QCOMPARE(withSize.descriptions.last(), target + QStringLiteral(" (Tamamlandı)"));

        // Without a size: the bytes received and the speed.
        const QString zip = chosen.filePath(QStringLiteral("sartname.zip"));
        const DownloadRun noSize = download(
            *window,
            QStringLiteral("sartname"),
            [&](const QString&) { return zip; },
            [](const TCefDownloadItem& i) { return i.IsComplete || i.IsCanceled || i.IsInterrupted; });
        QVERIFY2(noSize.last.IsComplete, qPrintable(noSize.descriptions.join(QLatin1Char('|'))));
        // Matches a path followed by, for example, " : 12,5 KB (2048)": at most two decimals, the
        // unit, and the speed as a whole number in brackets. The path is escaped because its dots
        // would otherwise match any character.
        const QRegularExpression progress(
            QStringLiteral("^%1 : [0-9]+(,[0-9]{1,2})? (Bytes|KB) \\([0-9]+\\)$").arg(QRegularExpression::escape(zip)));
        QVERIFY2(std::any_of(noSize.descriptions.cbegin(),
                             noSize.descriptions.cend(),
                             [&](const QString& d) { return progress.match(d).hasMatch(); }),
                 qPrintable(noSize.descriptions.join(QLatin1Char('|'))));
        QCOMPARE(noSize.descriptions.last(), zip + QStringLiteral(" (Tamamlandı)"));
        QCOMPARE(QFileInfo(zip).size(), qint64(FakeSiteDocumentSize));

        // Cancelled in the save dialog: listed as cancelled, nothing written.
        window->cxPageControl1->setCurrentIndex(3);
        const DownloadRun cancelled = download(
            *window,
            QStringLiteral("ilan"),
            [](const QString&) { return QString(); },
            [](const TCefDownloadItem& i) { return i.IsCanceled; });
        QVERIFY(cancelled.last.IsCanceled);
        // No target was chosen, so the text falls back to the proposed path in the temporary
        // folder.
        QCOMPARE(cancelled.descriptions.last(), folder + QStringLiteral("ilan.pdf (İptal Edildi)"));
        // Same file name: the same entry, the caption of the first.
        QCOMPARE(findEntry(*window, QStringLiteral("ilan.pdf")), 0);

        // Broken off by the server: the last progress text stays.
        const QString broken = chosen.filePath(QStringLiteral("kesik.pdf"));
        const DownloadRun interrupted = download(
            *window,
            QStringLiteral("kesik"),
            [&](const QString&) { return broken; },
            [](const TCefDownloadItem& i) { return i.IsComplete || i.IsCanceled || i.IsInterrupted; });
        // The end by the server is told apart from a cancellation by the user: it sets another
        // flag and gets another closing text.
        QVERIFY(interrupted.last.IsInterrupted);
        const int entry = findEntry(*window, QStringLiteral("kesik.pdf"));
        QVERIFY(entry >= 0);
        const QString description = window->downloadEntries().entries().at(entry).description;
        QVERIFY2(description.startsWith(broken + QStringLiteral(" : %")), qPrintable(description));
        // The last progress text stays, marked as not finished.
        const QString unfinished = QStringLiteral(" (Tamamlanamadı)");
        // Goes backwards from the newest record to the last one without the suffix. If that was
        // "path : %40", the entry must now read "path : %40 (Tamamlanamadı)".
        const auto lastProgress = std::find_if(interrupted.descriptions.crbegin(),
                                               interrupted.descriptions.crend(),
                                               [&](const QString& d) { return !d.endsWith(unfinished); });
        QVERIFY(lastProgress != interrupted.descriptions.crend());
        QCOMPARE(description, *lastProgress + unfinished);

        // Four downloads make three entries, because ilan.pdf was requested twice. The gallery
        // shows the same three in the same order.
        QCOMPARE(window->downloadEntries().entries().size(), 3);
        QCOMPARE(window->dxRibbonBackstageViewGalleryControl1->count(), 3);
        QCOMPARE(window->dxRibbonBackstageViewGalleryControl1->item(0)->data(Qt::UserRole).toString(),
                 QStringLiteral("ilan.pdf"));
        QLocale::setDefault(QLocale::c());
    }

    void longNameIsCutSoThatTheEngineCanWriteIt()
    {
        auto window = openWindow();
        lookUp(*window, QStringLiteral("2026/123456"), QStringLiteral("2026/123456"));
        // The site suggests FakeSiteLongNameLetters × "Ç" + ".pdf"; the engine first writes the name
        // with ".crdownload" behind it, which must fit the file system's 255 bytes too.
        const DownloadRun run = download(
            *window,
            QStringLiteral("uzun"),
            [](const QString& proposed) { return proposed; },
            [](const TCefDownloadItem& i) { return i.IsComplete || i.IsCanceled || i.IsInterrupted; });
        QVERIFY2(run.last.IsComplete, qPrintable(run.descriptions.join(QLatin1Char('|'))));
        QCOMPARE(QFileInfo(run.proposed).size(), qint64(FakeSiteDocumentSize));
        // Ç takes two bytes in UTF-8, so 120 of them make 240. With 4 for ".pdf" and 11 for
        // ".crdownload" that comes to exactly 255, and a single letter more would no longer fit.
        QCOMPARE(run.proposed, tempFolder() + QString(120, QChar(0x00C7)) + QStringLiteral(".pdf"));
        // This file was saved in the temporary folder shared by the run, not in a folder of the
        // test's own, so it is removed here.
        QVERIFY(QFile::remove(run.proposed));
    }

    void saveDialogIsFilledWithTheTarget()
    {
        auto window = openWindow();
        lookUp(*window, QStringLiteral("2026/123456"), QStringLiteral("2026/123456"));
        QString offered;
        // No dialog answer is set in this test, so the real file dialog opens. The name it was
        // filled with is noted, then closing it cancels the download.
        TestSupport::onNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                offered = dialog->selectedFiles().value(0);
            }
            modal->close();
        });
        bool cancelled = false;
        const auto original = window->Chromium1->OnDownloadUpdated;
        window->Chromium1->OnDownloadUpdated =
            [&](ICefBrowser b, const TCefDownloadItem& item, ICefDownloadItemCallback& cb) {
                original(b, item, cb);
                cancelled = cancelled || item.IsCanceled;
            };
        window->cxPageControl1->setCurrentIndex(3);
        clickElement(*window, QStringLiteral("ilan"));
        QVERIFY(waitFor([&] { return cancelled; }, 30000));
        // Put back before the test ends, because the wrapper refers to local variables here.
        window->Chromium1->OnDownloadUpdated = original;
        QCOMPARE(offered, tempFolder() + QStringLiteral("ilan.pdf"));
        QVERIFY(!QFileInfo::exists(offered));
    }

    void downloadPageBeforeAnyDownload()
    {
        auto window = std::make_unique<TFMAIN>();
        // The window is never shown and no browser is waited for: the list page has to work
        // without either.
        window->nbIndirmePaneliClick();
        QCOMPARE(window->cxPageControl1->currentIndex(), 4);
        QCOMPARE(window->dxRibbonBackstageViewGalleryControl1->count(), 0);
    }

    void closeToTheTrayKeepsTheBrowserAndItsDownload()
    {
        QTemporaryDir chosen;
        QVERIFY(chosen.isValid());
        const QString target = chosen.filePath(QStringLiteral("yavas.pdf"));
        TCefDownloadItem last;
        auto window = openWindow();
        QVERIFY(startSlowDownload(*window, target, last));

        // Closed to the tray while the download runs: it goes on to its end.
        window->close();
        // Where there is no tray to hide in, the window may be minimized instead, so both outcomes
        // are accepted.
        QVERIFY(!window->isVisible() || window->isMinimized());
        QTRY_VERIFY_WITH_TIMEOUT(window->FCanClose, 15000);
        // Makes sure that the download is still running at this point. Had it ended already, the
        // rest would say nothing about closing during a transfer.
        QVERIFY(!last.IsComplete);
        QVERIFY(waitFor([&] { return last.IsComplete || last.IsCanceled || last.IsInterrupted; }, 60000));
        QVERIFY(last.IsComplete);
        QCOMPARE(QFileInfo(target).size(), qint64(FakeSiteDocumentSize));
        const int entry = findEntry(*window, QStringLiteral("yavas.pdf"));
        QVERIFY(entry >= 0);
        QCOMPARE(window->downloadEntries().entries().at(entry).description, target + QStringLiteral(" (Tamamlandı)"));

        // Back from the tray, the page works as before: its layout, the toolbar and the lookup.
        window->btShowFormClick();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->Chromium1->Initialized());
        QVERIFY(!window->CEFWindowParent1.isNull());
        // The spy is created before the button is triggered, so a quickly finished load cannot
        // slip past it.
        QSignalSpy loaded(window->Chromium1->page(), &QWebEnginePage::loadFinished);
        window->btBBAnasayfa->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 15000);
        // Another number than before, so that the old result, if it were still on the page, could
        // not satisfy the check.
        lookUp(*window, QStringLiteral("2025/654321"), QStringLiteral("2025/654321"));
        // After the return from the tray the browser area must fill its tab again, and the view
        // must fill the area, instead of keeping a collapsed size.
        QVERIFY(window->CEFWindowParent1->height() > window->tabBroser->height() / 2);
        const auto* view = window->CEFWindowParent1->findChild<QWebEngineView*>();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->size(), window->CEFWindowParent1->size());

        // Every later close goes to the tray too, and the browser stays.
        window->close();
        QTRY_VERIFY(!window->isVisible() || window->isMinimized());
        QVERIFY(window->Chromium1->Initialized());
    }

    void programEndsWhileADownloadRuns()
    {
        QTemporaryDir chosen;
        QVERIFY(chosen.isValid());
        const QString target = chosen.filePath(QStringLiteral("yavas.pdf"));
        TCefDownloadItem last;
        auto window = openWindow();
        QVERIFY(startSlowDownload(*window, target, last));
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(window->FCanClose, 15000);
        // The windows go as the program ends: the download is cancelled with them, its partial file
        // goes, and nothing reports to a window that has gone.
        window.reset();
        // Hidden files are counted too, so a partial file left under any name keeps the folder
        // from being empty. Removal may take a moment after the window has gone, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(chosen.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                                 10000);
    }

    void closeBeforeTheBrowserExists()
    {
        // A number this large keeps every attempt failing for as long as the test needs. Setting
        // it to 0 further down lets the next attempt succeed.
        TChromium::refuseNextCreates(1000000);
        auto window = std::make_unique<TFMAIN>();
        QVERIFY(window->Timer1->isActive());
        window->show();
        window->close();
        QTRY_VERIFY(window->FCanClose);
        // The creation goes on while the window is in the tray; the browser then loads its start page.
        QVERIFY(window->Timer1->isActive());
        TChromium::refuseNextCreates(0);
        QTRY_VERIFY_WITH_TIMEOUT(window->Chromium1->Initialized(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), m_site->httpUrl() + searchPagePath(), 30000);
    }

    void pagesThatOpenWindows_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("click"); // the element clicked once the page has loaded, or none
        QTest::addColumn<int>("asked"); // the windows the page has asked for when nothing loads
        QTest::addColumn<QString>("loaded"); // the one address loaded afterwards, or none
        const QString windows = QStringLiteral("/EKAP/Ortak/Pencereler.html");
        const QString notices = QStringLiteral("/EKAP/Ortak/Duyurular.html");
        // The page asks for 20 windows that have no address. All the requests arrive, yet none of
        // them may lead to a load.
        QTest::newRow("windows without an address") << windows << "bos" << 20 << QString();
        // Both windows are asked for by the same click, but only the first address, the one with
        // ?ilk, is loaded, and it goes into the existing browser.
        QTest::newRow("two windows at one click") << windows << "iki" << 0 << notices + QStringLiteral("?ilk");
        QTest::newRow("a link to a new window") << windows << "yeni" << 0 << notices;
        // The request is counted, but its script must not run. It would set the page's title to
        // betik, which the last check of the test rules out.
        QTest::newRow("a script address") << windows << "betik" << 1 << QString();
        // Here the page asks by itself, without a click, and the address is not loaded. The next
        // row expects the same of a frame inside the page.
        QTest::newRow("a window on load") << windows + QStringLiteral("?acilista") << QString() << 1 << QString();
        QTest::newRow("a frame of another origin on load")
            << windows + QStringLiteral("?cerceve") << QString() << 1 << QString();
    }

    void pagesThatOpenWindows()
    {
        QFETCH(QString, page);
        QFETCH(QString, click);
        QFETCH(int, asked);
        QFETCH(QString, loaded);
        auto window = openWindow();
        auto* browserPage = window->Chromium1->page();
        const QString start = m_site->httpUrl() + page;
        // Counts loads from here on, so the start page that openWindow() has already loaded is not
        // mistaken for the page under test.
        QSignalSpy finished(browserPage, &QWebEnginePage::loadFinished);
        window->Chromium1->LoadURL(start);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 15000);
        QCOMPARE(window->Chromium1->mainFrameUrl(), start);
        QStringList visited;
        // Connected only after the test page has loaded, so its own address is not among those
        // visited.
        connect(browserPage, &QWebEnginePage::urlChanged, window.get(), [&](const QUrl& url) {
            visited << url.toString();
        });
        if (!click.isEmpty()) {
            clickElement(*window, click);
        }
        // When nothing is to load, the page's own counter is the sign that it has made its
        // requests. Otherwise that counter would go with the page, so the first change of address
        // is waited for.
        if (loaded.isEmpty()) {
            QVERIFY(waitFor([&] { return evaluate(*window, QStringLiteral("window.acilan")).toInt() >= asked; }));
        } else {
            QVERIFY(waitFor([&] { return !visited.isEmpty(); }));
        }
        const QStringList expected = loaded.isEmpty() ? QStringList() : QStringList{m_site->httpUrl() + loaded};
        // Nothing further comes: no second address, no page of its own for any window.
        QTest::qWait(1500);
        QCOMPARE(visited, expected);
        // A window that was granted a page of its own would show up as a second page below the
        // main window.
        QCOMPARE(window->findChildren<QWebEnginePage*>().size(), 1);
        QVERIFY(evaluate(*window, QStringLiteral("document.title")).toString() != QLatin1String("betik"));
    }
};

int main(int argc, char** argv)
{
    // The engine runs this executable as its sub-processes too.
    CreateGlobalCEFApp();
    // A false answer means that this process is not the one to run the tests: it leaves with the
    // engine's exit code before any QApplication exists.
    if (!GlobalCEFApp->StartMainProcess(argc, argv)) {
        const int code = GlobalCEFApp->exitCode();
        DestroyGlobalCEFApp();
        return code;
    }
    int result = 0;
    {
        // The inner block ends the lives of the test object and then of the application before the
        // engine is taken down below. The result is therefore kept outside it.
        QApplication app(argc, argv);
        TestX11Browser test;
        result = QTest::qExec(&test, argc, argv);
    }
    DestroyGlobalCEFApp();
    return result;
}

#include "TestX11Browser.moc"
