/*
 * Drives the main window's tender search against a fake service and checks the request sent, the
 * rows stored, the grid, the caption and the messages, also when searches overlap or come from the
 * splash or the schedule. Every test gets a new SearchFixture from init and loses it in cleanup. A
 * handler for a dialog is registered before the search that raises the dialog, and verifySettled
 * is the common check that a search has left the window usable. Tests with a MockClock stop the
 * window's timer and give the ticks themselves.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "FakeServices.h"
#include "app/FilterDocument.h"
#include "app/TenderTableModel.h"
#include "app/UBAR.h"
#include "app/UMAIN.h"
#include "common/Result.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridFilterModel.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/ImageComboBox.h"
#include "platform/ui/ModalShade.h"
#include "support/MockClock.h"
#include "support/SearchFixture.h"
#include "support/TestSupport.h"

namespace
{
    // The dialog shows the message's CR LF as one line break.
    const QString unreachable =
        QStringLiteral("EKAP Suncularına Bağlanılamıyor.\nUyarı Devam Ederse Modeminizi Kapatıp Açınız.");
    // The fake service uses this path both to pick the prepared answer or failure and to look up
    // the requests it recorded.
    const QString searchPath = QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/IhaleArama");

    // Gives the few fields the tests look at. Type "2" is the one the grid shows as "Yapım", and
    // the date is written day first, so 07.10.2026 is 7 October.
    QJsonObject tender(const QString& ikn, const QString& name)
    {
        QJsonObject t;
        t.insert(QStringLiteral("IKN"), ikn);
        t.insert(QStringLiteral("IhaleAdi"), name);
        t.insert(QStringLiteral("IhaleTipi"), QStringLiteral("2"));
        t.insert(QStringLiteral("IhaleTarihi"), QStringLiteral("07.10.2026 11:00"));
        return t;
    }
} // namespace

class TestTenderSearch final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SearchFixture> m_fixture;
    // Filled by the observer that init installs; a test that causes two error boxes finds both
    // here, in order.
    QStringList m_errorBoxes;
    // Filled only by the handler from expectDialog, one entry for each dialog it answered.
    QStringList m_dialogs;

    /** Answers the next message dialog, recording its text. */
    void expectDialog()
    {
        // The handler closes the dialog itself, since nobody is there to press its button. It
        // serves the next dialog only, so call this once for each expected message and before the
        // step that raises it.
        SearchFixture::onNextDialog(m_fixture.get(), [this](QWidget* dialog) {
            m_dialogs << SearchFixture::labelTexts(dialog);
            dialog->close();
        });
    }

    /** The state a finished search leaves: nothing shaded, detached or busy. */
    void verifySettled()
    {
        // A failed check here returns from this helper only: the test is marked as failed, but the
        // calling slot runs on.
        QVERIFY(!FBAR->isVisible());
        QVERIFY(!FMAIN->ADOMAN->guidesActive());
        QVERIFY(FMAIN->cxGrid1DBTableView1->isAttached());
        QVERIFY(!FMAIN->cxGrid1DBTableView1->isUpdating());
        QVERIFY(!FMAIN->isSearchBlocked());
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<SearchFixture>();
        QVERIFY(m_fixture->startServices());
        m_fixture->createWindows();
        // Every type, so that the fake service's type filter lets each tender through.
        FMAIN->edFiltre_ihaleTuru->setItemIndex(0);
        // One test object serves all slots and data rows, so texts from the previous run have to
        // be removed.
        m_errorBoxes.clear();
        m_dialogs.clear();
        setErrorBoxObserver([this](const QString& text) { m_errorBoxes << text; });
    }

    void cleanup()
    {
        // The observer is taken away before the windows are destroyed, so that an error box raised
        // on the way down is not recorded.
        setErrorBoxObserver({});
        m_fixture.reset();
    }

    void ordinaryAnswerFillsTheGrid()
    {
        m_fixture->services().setTenders(FakeServices::makeTenders(12));
        // The tester listens to the model while the rows arrive and turns a broken model rule,
        // such as a wrong insert notice, into a test failure.
        QAbstractItemModelTester tester(FMAIN->DSIHALE, QAbstractItemModelTester::FailureReportingMode::QtTest);
        FMAIN->setWindowTitle(QStringLiteral("Meltora"));

        // The click returns when the search is over, so the checks below need no waiting.
        FMAIN->nbihaleListeClick();

        verifySettled();
        QCOMPARE(FMAIN->VTIHALE->rowCount(), 12);
        QCOMPARE(FMAIN->cxGrid1DBTableView1->recordCount(), 12);
        QCOMPARE(FMAIN->cxGrid1DBTableView1->navigatorText(), QStringLiteral("1 / 12"));
        // An ordinary answer empties the caption, which is why a text was put there first.
        QCOMPARE(FMAIN->windowTitle(), QString());
        QVERIFY(m_dialogs.isEmpty());

        // What went out: the filter document, as the service wants it.
        const QList<RecordedRequest> sent = m_fixture->services().requests(searchPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        QCOMPARE(sent.at(0).header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.at(0).header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
        QVERIFY(sent.at(0).header("Content-Type").startsWith("application/json"));
        // The filter is built again from the unchanged editors, so it must equal the body that was
        // sent, character for character.
        QCOMPARE(QString::fromUtf8(sent.at(0).body), *FMAIN->FiltreOlustur());

        // A list with rows is not searched again.
        FMAIN->nbihaleListeClick();
        QCOMPARE(m_fixture->searchRequests(), 1);
    }

    void failuresAreReported_data()
    {
        // The status and body are what the service answers; rows, caption and message are what is
        // expected afterwards. The caption is "before" when the search starts, so "before" as the
        // expected value means it was left alone.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("message");
        // The refused reply is still stored: its text becomes the single row and the caption, and
        // the message is expected on top of that.
        QTest::newRow("refusal with 300")
            << 300 << QByteArray("\"CAPTCHA_REQUIRED\"") << 1 << "CAPTCHA_REQUIRED" << true;
        // The refusal word is matched with its case. In lower case it counts as data: one row, its
        // text in the caption and no message expected.
        QTest::newRow("refusal in lower case is a row")
            << 200 << QByteArray("[\"captcha_required\"]") << 1 << "captcha_required" << false;
        // The body is the same valid empty list as in the "empty array" row, so it is the status
        // alone that makes this a failure and keeps the caption.
        QTest::newRow("server error 500") << 500 << QByteArray("[]") << 0 << "before" << true;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>Bakım</html>") << 0 << "before" << true;
        QTest::newRow("empty array") << 200 << QByteArray("[]") << 0 << "" << false;
        // An answer without a single byte counts as an empty list, not as broken JSON.
        QTest::newRow("empty body") << 200 << QByteArray() << 0 << "" << false;
        // A value outside an array also makes one row, but unlike a text it does not reach the
        // caption.
        QTest::newRow("bare number") << 200 << QByteArray("42") << 1 << "" << false;
        // The structure is valid JSON and only the two bytes in the text are wrong, yet the whole
        // reply is rejected and no row is kept.
        QTest::newRow("invalid UTF-8") << 200 << QByteArray("[{\"IKN\": \"2026/\xff\xfe\"}]") << 0 << "before" << true;
        QByteArray many = "[";
        // The comma goes before each element but the first: i = 0 gives
        // {"IKN":"2026/0","IhaleTipi":2} and i = 1 the same with a leading comma and 2026/1.
        for (int i = 0; i < 10000; ++i) {
            many += (i ? ",{\"IKN\":\"2026/" : "{\"IKN\":\"2026/") + QByteArray::number(i) + "\",\"IhaleTipi\":2}";
        }
        many += "]";
        QTest::newRow("10 000 elements") << 200 << many << 10000 << "" << false;
    }

    void failuresAreReported()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(QString, caption);
        QFETCH(bool, message);
        m_fixture->services().setResponse(searchPath, status, body);
        FMAIN->setWindowTitle(QStringLiteral("before"));
        if (message) {
            expectDialog();
        }

        FMAIN->GetTumListe();

        if (message) {
            // The message may come up after GetTumListe has returned, so it is waited for.
            QVERIFY(TestSupport::waitFor([this] { return !m_dialogs.isEmpty(); }));
            QVERIFY2(m_dialogs.at(0).contains(unreachable), qPrintable(m_dialogs.at(0)));
        } else {
            QTest::qWait(100);
            QVERIFY(m_dialogs.isEmpty());
        }
        verifySettled();
        QCOMPARE(FMAIN->VTIHALE->rowCount(), rows);
        QCOMPARE(FMAIN->windowTitle(), caption);
        QCOMPARE(FMAIN->cxGrid1DBTableView1->recordCount(), rows);
    }

    void newReplyReplacesTheRowsAndFlagsFavourites()
    {
        // The second tender has blanks around its IKN and the third a name of 300 characters, for
        // the matching and length checks below.
        QJsonArray tenders{tender(QStringLiteral("2026/100001"), QStringLiteral("Yol yapımı")),
                           tender(QStringLiteral(" 2026/100002 "), QStringLiteral("Bina onarımı")),
                           tender(QStringLiteral("2026/100003"), QString(300, QLatin1Char('x')))};
        // Mixes the value kinds a text field may meet: the number 3 is stored as "3", null and a
        // nested object become empty text, and a key the table does not know is ignored.
        QJsonObject odd = tender(QStringLiteral("2026/100004"), QStringLiteral("Garip"));
        odd.insert(QStringLiteral("IhaleTipi"), 3);
        odd.insert(QStringLiteral("IdareAdi"), QJsonValue::Null);
        odd.insert(QStringLiteral("IsinYeri"), QJsonObject{{QStringLiteral("a"), 1}});
        odd.insert(QStringLiteral("Fazladan"), QStringLiteral("yok sayılır"));
        tenders.append(odd);
        m_fixture->services().setTenders(tenders);
        // The favourites are kept without blanks. Rows 1 and 3 are to be flagged, row 1 only if
        // its IKN is trimmed before the comparison.
        FMAIN->FavList = QStringList{QStringLiteral("2026/100002"), QStringLiteral("2026/100004")};

        FMAIN->GetTumListe();
        verifySettled();
        MemTable* table = FMAIN->VTIHALE;
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->fieldInt(0, QStringLiteral("FAV")), 0);
        QCOMPARE(table->fieldInt(1, QStringLiteral("FAV")), 1); // blanks around the IKN
        // The name of 300 characters is cut to the field's 255, and the row is kept.
        QCOMPARE(table->fieldText(2, QStringLiteral("IhaleAdi")).size(), 255);
        QCOMPARE(table->fieldText(3, QStringLiteral("IhaleTipi")), QStringLiteral("3"));
        QCOMPARE(table->fieldText(3, QStringLiteral("IdareAdi")), QString());
        QCOMPARE(table->fieldText(3, QStringLiteral("IsinYeri")), QString());
        QCOMPARE(table->fieldInt(3, QStringLiteral("FAV")), 1);

        // The grid shows the date in its own format and the type as its description.
        TenderTableModel* model = FMAIN->DSIHALE;
        QCOMPARE(model->index(0, model->columnOf(QStringLiteral("IhaleTarihi"))).data().toString(),
                 QStringLiteral("07.10.2026 11:00"));
        QCOMPARE(model->index(0, model->columnOf(QStringLiteral("IhaleTipi"))).data().toString(),
                 QStringLiteral("Yapım"));
        QCOMPARE(model->index(1, model->columnOf(QStringLiteral("FAV"))).data().toString(),
                 QStringLiteral("Favori İhale"));
        // The date column's filter places the row by its day.
        QCOMPARE(FMAIN->cxGrid1DBTableView1->filterModel()->keyOf(0, model->columnOf(QStringLiteral("IhaleTarihi"))),
                 QStringLiteral("2026-10-07"));

        // The next reply replaces every row.
        m_fixture->services().setTenders(QJsonArray{tender(QStringLiteral("2026/9"), QStringLiteral("Tek"))});
        FMAIN->FavList.clear();
        FMAIN->GetTumListe();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->fieldInt(0, QStringLiteral("FAV")), 0);
    }

    void refusalIsReportedInTheFavouritesView()
    {
        // This is the same refusal as in failuresAreReported, this time with a table filter that
        // hides the row carrying it.
        m_fixture->services().setResponse(searchPath, 300, QByteArray("\"CAPTCHA_REQUIRED\""));
        // The favourites view lets no row through, yet the refusal is the reply's first row.
        FMAIN->VTIHALE->setFilter([](int) { return false; });
        FMAIN->VTIHALE->setFiltered(true);
        expectDialog();
        FMAIN->GetTumListe();
        QVERIFY(TestSupport::waitFor([this] { return !m_dialogs.isEmpty(); }));
        // The caption shows that the refusal was read from the reply although the filter hides its
        // row.
        QCOMPARE(FMAIN->windowTitle(), QStringLiteral("CAPTCHA_REQUIRED"));
        QCOMPARE(FMAIN->cxGrid1DBTableView1->recordCount(), 0);
        // The search must leave the filter switched on, or the favourites view would start to show
        // every row.
        QVERIFY(FMAIN->VTIHALE->filtered());
    }

    void unbuildableFilterStartsNothing()
    {
        // A province line without "=" gives an item with no code.
        FMAIN->edFiltre_Sehir->addItem(QString(), QString(), 6);
        // The new item was appended, so it has the last index.
        FMAIN->edFiltre_Sehir->setItemIndex(FMAIN->edFiltre_Sehir->count() - 1);
        FMAIN->GetTumListe();
        // The filter document is built before anything is sent. When that fails, the error box
        // names the editor at fault and the request count stays at 0.
        QCOMPARE(m_errorBoxes.size(), 1);
        QVERIFY2(m_errorBoxes.at(0).contains(QStringLiteral("İhaleyi Yapan İdarenin İli")),
                 qPrintable(m_errorBoxes.at(0)));
        verifySettled();
        QCOMPARE(m_fixture->searchRequests(), 0);

        // The splash's first search stops the same way, and the program goes on.
        FMAIN->SplashFirstSearch();
        // The list has not been cleared since the first error box, so two entries mean one more
        // from this call.
        QCOMPARE(m_errorBoxes.size(), 2);
        verifySettled();
        QCOMPARE(m_fixture->searchRequests(), 0);
    }

    void splashSearchLeavesTheCaption()
    {
        m_fixture->services().setResponse(searchPath, 300, QByteArray("\"CAPTCHA_REQUIRED\""));
        FMAIN->setWindowTitle(QStringLiteral("Meltora"));
        expectDialog();
        FMAIN->SplashFirstSearch();
        // Unlike GetTumListe, SplashFirstSearch returns while its search is still running: the
        // window is blocked and the grid is detached from its rows.
        QVERIFY(FMAIN->isSearchBlocked());
        QVERIFY(!FMAIN->cxGrid1DBTableView1->isAttached());
        QVERIFY(TestSupport::waitFor([this] { return !m_dialogs.isEmpty(); }));
        QVERIFY(m_dialogs.at(0).contains(unreachable));
        // The end of the search is awaited on its own, because the message's arrival does not say
        // that the window has been released.
        QVERIFY(TestSupport::waitFor([] { return !FMAIN->isSearchBlocked(); }));
        verifySettled();
        // With GetTumListe the same reply puts CAPTCHA_REQUIRED in the caption; the splash's
        // search stores the row but leaves "Meltora" standing.
        QCOMPARE(FMAIN->windowTitle(), QStringLiteral("Meltora"));
        QCOMPARE(FMAIN->VTIHALE->rowCount(), 1);
    }

    void scheduledSearchRunsOnTheSetSecondOnly()
    {
        // The ticks are given by hand: the window's own timer would find the stopped clock due again and again.
        FMAIN->tmOtoUpdate->stop();
        // The clock starts one second before the set time of 15:00:00, so the first tick must send
        // nothing and the second exactly one request.
        MockClock clock(QDateTime(QDate(2025, 3, 5), QTime(14, 59, 59)));
        FMAIN->setClock(&clock);
        m_fixture->services().setTenders(FakeServices::makeTenders(3));

        FMAIN->tmOtoUpdateTimer();
        QCOMPARE(m_fixture->searchRequests(), 0);
        clock.set(QDateTime(QDate(2025, 3, 5), QTime(15, 0, 0)));
        FMAIN->tmOtoUpdateTimer();
        QCOMPARE(m_fixture->searchRequests(), 1);
        verifySettled();
        // The search is over within the set second: a further tick in that second does not repeat it.
        FMAIN->tmOtoUpdateTimer();
        QCOMPARE(m_fixture->searchRequests(), 1);

        // The clock is a local variable, so the window has to let go of it before it is destroyed,
        // and before the timer runs again and asks for the time.
        FMAIN->setClock(nullptr);
        FMAIN->tmOtoUpdate->start();
    }

    // A search asked for while another search or request holds the busy window follows it, once,
    // with the editors' values of the moment it starts.
    void searchAskedForMeanwhileFollows_data()
    {
        QTest::addColumn<QString>("asker");
        QTest::addColumn<bool>("behindSearch");
        for (const char* asker : {"Ayarları Kaydet", "schedule", "İhale Listesi"}) {
            QTest::addRow("%s during a search", asker) << QString::fromUtf8(asker) << true;
        }
        QTest::newRow("Ayarları Kaydet during another request") << QStringLiteral("Ayarları Kaydet") << false;
        QTest::newRow("schedule during another request") << QStringLiteral("schedule") << false;
    }

    void searchAskedForMeanwhileFollows()
    {
        QFETCH(QString, asker);
        QFETCH(bool, behindSearch);
        FMAIN->tmOtoUpdate->stop();
        // The clock stands on the set second, so the single tick given for "schedule" is due.
        MockClock clock(QDateTime(QDate(2025, 3, 5), QTime(15, 0, 0)));
        FMAIN->setClock(&clock);
        m_fixture->services().setTenders(FakeServices::makeTenders(3));
        // The type is changed only after the first search has gone out. The follow-up must
        // therefore carry 3, which shows that it reads the editors when it starts and not when the
        // earlier search did.
        const auto ask = [&] {
            FMAIN->edFiltre_ihaleTuru->setItemIndex(3);
            if (asker == u"Ayarları Kaydet") {
                FMAIN->nbKaydetClick();
            } else if (asker == u"schedule") {
                FMAIN->tmOtoUpdateTimer();
            } else {
                FMAIN->nbihaleListeClick();
            }
            // A second ask meanwhile adds nothing: one search waits at most.
            FMAIN->GetTumListe();
            QVERIFY(FMAIN->isSearchQueued());
        };

        if (behindSearch) {
            // The slow answer keeps the first search running, and SplashFirstSearch returns at
            // once, so the new request for a search falls into the middle of it.
            m_fixture->services().setFailure(searchPath, FakeServices::Failure::Slow, 400);
            FMAIN->SplashFirstSearch();
            ask();
        } else {
            // Another request's busy wait, such as a tender detail or a login.
            QTimer::singleShot(0, FMAIN, ask);
            QTimer::singleShot(300, FBAR, [] { FBAR->Close(); });
            // ShowModal does not return until the window is closed, so both timers are set before
            // it: the first asks from inside its event loop, the second closes it after 300 ms.
            FBAR->ShowModal();
        }
        // Behind a search there are two requests, the first one and its follow-up; behind another
        // request only the follow-up is counted.
        const int expected = behindSearch ? 2 : 1;
        // All three conditions are needed: between the two searches the window may be free for a
        // moment while the second is still queued.
        QVERIFY(TestSupport::waitFor([&] {
            return m_fixture->searchRequests() == expected && !FMAIN->isSearchBlocked() && !FMAIN->isSearchQueued();
        }));
        // A surplus search would start only after this point, so the event loop gets time to run
        // before the count is checked again.
        QTest::qWait(200);
        QCOMPARE(m_fixture->searchRequests(), expected);
        verifySettled();
        const QList<RecordedRequest> sent = m_fixture->services().requests(searchPath);
        QCOMPARE(QString::fromUtf8(sent.constLast().body), *FMAIN->FiltreOlustur());
        // Besides the comparison above, this pins the value itself: item 3 is sent as the text
        // "3", with one blank after the colon.
        QVERIFY(sent.constLast().body.contains("\"ihaleTuru\": \"3\""));
        // Whichever way the search was asked for, the window ends on its first page.
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        FMAIN->setClock(nullptr);
        FMAIN->tmOtoUpdate->start();
    }

    // The failed search's message is still up when the set time comes: the scheduled search runs
    // then, and is not made to wait for the message.
    void messageHoldsNoSearchBack_data()
    {
        QTest::addColumn<bool>("fromSplash");
        QTest::newRow("search") << false;
        QTest::newRow("splash's first search") << true;
    }

    void messageHoldsNoSearchBack()
    {
        QFETCH(bool, fromSplash);
        FMAIN->tmOtoUpdate->stop();
        MockClock clock(QDateTime(QDate(2025, 3, 5), QTime(14, 59, 58)));
        FMAIN->setClock(&clock);
        m_fixture->services().setFailure(searchPath, FakeServices::Failure::ServerError);
        int sentWhileUp = 0;
        // Starts at -1, so a handler that never ran cannot be mistaken for one that saw an empty
        // table.
        int rowsWhileUp = -1;
        bool messageSeen = false;
        // Everything in this handler happens while the message is still open. The service is
        // mended, the clock is moved to the set second and one tick is given; the results go into
        // local variables, to be checked once the dialog is gone.
        SearchFixture::onNextDialog(m_fixture.get(), [&](QWidget* dialog) {
            messageSeen = SearchFixture::labelTexts(dialog).contains(unreachable);
            m_fixture->services().clearFailures();
            m_fixture->services().setTenders(FakeServices::makeTenders(4));
            clock.set(QDateTime(QDate(2025, 3, 5), QTime(15, 0, 0)));
            // The tick returns after its search has finished, so both counts can be read straight
            // away, before the dialog is closed.
            FMAIN->tmOtoUpdateTimer();
            sentWhileUp = m_fixture->searchRequests();
            rowsWhileUp = FMAIN->VTIHALE->rowCount();
            dialog->close();
        });
        if (fromSplash) {
            FMAIN->SplashFirstSearch();
        } else {
            FMAIN->GetTumListe();
        }
        // The handler writes to this function's locals by reference, so the test waits until it
        // has run before it goes on.
        QVERIFY(TestSupport::waitFor([&] { return messageSeen && !FMAIN->isSearchBlocked(); }));
        // The failed search and the scheduled one make two; a count of 1 would mean that the
        // message had held the second back.
        QCOMPARE(sentWhileUp, 2);
        QCOMPARE(rowsWhileUp, 4);
        verifySettled();
        FMAIN->setClock(nullptr);
        FMAIN->tmOtoUpdate->start();
    }

    void gridDoubleClickAndMenu()
    {
        QCOMPARE(FMAIN->btDetayGoster->text(), QStringLiteral("Detayları Göster"));
        QCOMPARE(FMAIN->btDetayGoster->statusTip(), QStringLiteral("İhale detaylarını görmek için tıklayın."));
        // The blank at the end belongs to the expected text.
        QCOMPARE(FMAIN->btIhaleSonucGoster->statusTip(), QStringLiteral("İhale sonucunu görmek için tıklayınız. "));
        QCOMPARE(FMAIN->btTarayicidaAc->text(), QStringLiteral("Tarayıcıda Göster"));
        QCOMPARE(FMAIN->btAktar->text(), QStringLiteral("Dışarı Aktar"));
        QVERIFY(FMAIN->btAktar->menu());
        QCOMPARE(FMAIN->btAktarExcel->text(), QStringLiteral("XLS, XLSX"));
        QCOMPARE(FMAIN->btAktarPDF->text(), QStringLiteral("PDF"));
        QVERIFY(FMAIN->btAktar->menu()->actions().contains(FMAIN->btAktarPDF));
        DataGrid* grid = FMAIN->cxGrid1DBTableView1;
        QCOMPARE(grid->emptyText(), QStringLiteral("<İhale Verisi Bulunamadı>"));
        const int ikn = FMAIN->DSIHALE->columnOf(QStringLiteral("IKN"));
        QCOMPARE(grid->filterModel()->headerData(ikn, Qt::Horizontal).toString(), QStringLiteral("İKN"));
        // The model has this column, but the view hides it: fields can be stored without being
        // shown.
        QVERIFY(grid->view()->isColumnHidden(FMAIN->DSIHALE->columnOf(QStringLiteral("OnIlan"))));
        QVERIFY(!grid->view()->isColumnHidden(FMAIN->DSIHALE->columnOf(QStringLiteral("IhaleTarihi"))));

        // The detail command itself belongs to the detail window; here we only see that it is given.
        QObject::disconnect(FMAIN->btDetayGoster, nullptr, FMAIN, nullptr);
        // The spy is a receiver of its own, so it still counts the command after the window has
        // been disconnected from it.
        QSignalSpy detail(FMAIN->btDetayGoster, &QAction::triggered);
        m_fixture->services().setTenders(QJsonArray{tender(QStringLiteral("2026/1"), QStringLiteral("Bir"))});
        FMAIN->GetTumListe();
        // The signals are emitted directly, so no mouse position is involved. Row -1 is no record
        // and gives no command; row 0 gives one.
        emit grid->cellDoubleClicked(-1, 2, true);
        QCOMPARE(detail.size(), 0);
        emit grid->cellDoubleClicked(0, 2, false);
        QCOMPARE(detail.size(), 1);

        // A large menu item runs its command on a click and closes the menu.
        FMAIN->ppIhale->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN->ppIhale));
        // An item's widget is found by its action's name with "Item" added, so renaming the action
        // breaks this lookup.
        auto* item = FMAIN->ppIhale->findChild<QWidget*>(QStringLiteral("btDetayGosterItem"));
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        // The spy keeps counting: one from the double click and one from this item.
        QCOMPARE(detail.size(), 2);
        QVERIFY(!FMAIN->ppIhale->isVisible());
    }

    void popupItemHighlightEndsWithTheMenu_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("closed by a click on the item") << true;
        QTest::newRow("closed by Escape") << false;
    }

    // The item under the cursor when the menu closes gets no leave event; it must not open highlighted.
    void popupItemHighlightEndsWithTheMenu()
    {
        QFETCH(bool, byClick);
        // Without its link to the window, a click on the item closes the menu but does not start
        // the detail command.
        QObject::disconnect(FMAIN->btDetayGoster, nullptr, FMAIN, nullptr);
        m_fixture->services().setTenders(QJsonArray{tender(QStringLiteral("2026/7"), QStringLiteral("Yedi"))});
        FMAIN->GetTumListe();
        const auto highlighted = [] {
            QStringList names;
            // Goes through every item of the menu and not just the one used, so a highlight that
            // moved to another item is found too.
            for (QWidget* item : FMAIN->ppIhale->findChildren<QWidget*>(QRegularExpression(QStringLiteral("Item$")))) {
                if (item->backgroundRole() == QPalette::Highlight) {
                    names << item->objectName();
                }
            }
            return names;
        };
        FMAIN->ppIhale->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN->ppIhale));
        auto* item = FMAIN->ppIhale->findChild<QWidget*>(QStringLiteral("btDetayGosterItem"));
        QTest::mouseMove(item, item->rect().center());
        // The highlight follows the mouse move through events, so it is polled. It must be seen
        // here first, or the empty list at the end would prove nothing.
        QTRY_COMPARE(highlighted(), QStringList{QStringLiteral("btDetayGosterItem")});
        if (byClick) {
            QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        } else {
            QTest::keyClick(FMAIN->ppIhale, Qt::Key_Escape);
        }
        QVERIFY(!FMAIN->ppIhale->isVisible());

        // Opened again away from the cursor: nothing is highlighted.
        FMAIN->ppIhale->popup(QPoint(600, 400));
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN->ppIhale));
        QCOMPARE(highlighted(), QStringList());
        FMAIN->ppIhale->close();
    }

    // The large items draw their pictures beside their captions; the favourite command's follows its face.
    void popupItemsShowTheirPictures()
    {
        m_fixture->services().setTenders(QJsonArray{tender(QStringLiteral("2026/7"), QStringLiteral("Yedi"))});
        FMAIN->GetTumListe();
        FMAIN->ppIhale->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN->ppIhale));
        // The strip left of an item's caption, as drawn.
        const auto picture = [](const char* name) {
            auto* item = FMAIN->ppIhale->findChild<QWidget*>(QString::fromLatin1(name));
            auto* caption = item ? item->findChild<QLabel*>(QStringLiteral("caption")) : nullptr;
            // A missing item or caption gives a null image. Its size is 0 by 0, so drawn() answers
            // false and the test fails without a crash.
            return caption ? item->grab(QRect(0, 0, caption->x(), item->height())).toImage() : QImage();
        };
        const auto drawn = [](const QImage& strip) {
            int differing = 0;
            for (int y = 0; y < strip.height(); ++y) {
                for (int x = 0; x < strip.width(); ++x) {
                    // The top left pixel is taken as the background, and more than 100 pixels must
                    // differ from it for the strip to count as holding a picture.
                    differing += strip.pixel(x, y) != strip.pixel(0, 0) ? 1 : 0;
                }
            }
            return differing > 100;
        };
        const QImage add = picture("btFavEkleItem");
        QVERIFY(drawn(add));
        QVERIFY(drawn(picture("btTarayicidaAcItem")));

        // The command is triggered while the menu is open, so the item has to change its picture
        // in place.
        FMAIN->btFavEkle->trigger();
        QCOMPARE(FMAIN->btFavEkle->text(), QStringLiteral("Favorilerden Çıkar"));
        const QImage remove = picture("btFavEkleItem");
        QVERIFY(drawn(remove));
        QVERIFY(remove != add);
        FMAIN->btFavEkle->trigger();
        // The second trigger takes the favourite off again, and the strip must match the first
        // image pixel for pixel.
        QCOMPARE(picture("btFavEkleItem"), add);
        FMAIN->ppIhale->close();
    }
};

QTEST_MAIN(TestTenderSearch)
#include "TestTenderSearch.moc"
