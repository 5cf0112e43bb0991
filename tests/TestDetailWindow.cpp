/*
 * Runs the application's own windows against FakeServices and checks how a tender's detail is
 * requested, shown and laid out, and what happens when the request fails. The windows are made
 * once in initTestCase and shared through globals such as FMAIN and FDETAY, so init resets the
 * fake and the service address before each test. A typical test prepares an answer, puts one
 * tender into the main window's table with focusTender and lets showDetail run the command. The
 * command blocks while the detail window is up, so a timer reads the values and closes the window
 * from within.
 */
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeServices.h"
#include "app/AppWindows.h"
#include "app/LayoutItem.h"
#include "app/UBAR.h"
#include "app/UDETAY.h"
#include "app/UMAIN.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/ui/ModalShade.h"
#include "support/FakeServicesSupport.h"
#include "support/TestSupport.h"
#include "vendor/UDUYURULAR.h"
#include "vendor/ULOGIN.h"
#include "vendor/UUPDATE.h"

using TestSupport::waitFor;

namespace
{
    // The tender number is appended as it is; as it holds a slash itself, 2026/100001 makes two
    // more path segments.
    const QString detailPath = QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/IhaleV2/");

    // Field → editor of the window, in the window's order.
    const QList<QPair<QString, QString>> shownFields = {
        {QStringLiteral("IKN"), QStringLiteral("edIKN")},
        {QStringLiteral("IhaleAdi"), QStringLiteral("edihaleAdi")},
        {QStringLiteral("IhaleDurumu"), QStringLiteral("edihaleDurumu")},
        {QStringLiteral("IdareAdi"), QStringLiteral("edihaleyiYapanIdare")},
        {QStringLiteral("IdareIlAdi"), QStringLiteral("edidareSehri")},
        {QStringLiteral("BagliOlduguIdare"), QStringLiteral("edbagliOlduguIdare")},
        {QStringLiteral("BagliOlduguEnUstIdare"), QStringLiteral("edbagliOlduguEnUstIdare")},
        {QStringLiteral("IhaleKapsamTurUsul"), QStringLiteral("edihalekapsami")},
        {QStringLiteral("OnayTarihi"), QStringLiteral("edOnayTarihi")},
        {QStringLiteral("IlanSekli"), QStringLiteral("edilaninSekli")},
        {QStringLiteral("IsinYeri"), QStringLiteral("edisinYapilacagiYer")},
        {QStringLiteral("IhaleYer"), QStringLiteral("edihaleYeri")},
        {QStringLiteral("IhaleTarihi"), QStringLiteral("edihaleTarihi")},
    };

    // Finds the editor by object name, be it a single line or a memo. An unknown name gives a
    // marker text that matches no expected value, so the failure message names the editor.
    QString editorText(const QString& name)
    {
        if (auto* line = FDETAY->findChild<QLineEdit*>(name)) {
            return line->text();
        }
        if (auto* memo = FDETAY->findChild<QPlainTextEdit*>(name)) {
            return memo->toPlainText();
        }
        return QStringLiteral("<no editor %1>").arg(name);
    }

    // Copies all shown fields at once. The copy is taken while the window is up and is compared
    // after it has closed.
    QMap<QString, QString> shownValues()
    {
        QMap<QString, QString> values;
        for (const auto& [field, editor] : shownFields) {
            values.insert(field, editorText(editor));
        }
        return values;
    }

    // A tender record whose every shown field carries `tag`, with blanks and line breaks around it.
    QJsonObject tender(const QString& ikn, const QString& tag)
    {
        QJsonObject record;
        for (const auto& [field, editor] : shownFields) {
            // For the field IsinYeri and the tag "bir", the value has blanks, a tab and a line
            // break around "IsinYeri bir"; the window must show just the inner text.
            record.insert(field, QStringLiteral(" \t%1 %2 \r\n").arg(field, tag));
        }
        // Replaces the tagged value from the loop, since the number has to be the real one.
        record.insert(QStringLiteral("IKN"), ikn);
        // A field without an editor in the list above, so the record also carries something that
        // the window does not show.
        record.insert(QStringLiteral("IdariSartnameHtml"), QStringLiteral("<p>gösterilmez</p>"));
        return record;
    }

    // Takes one record or a list of them, the two forms in which the tests let the service answer.
    // Any value that is neither becomes an empty object.
    QByteArray json(const QJsonValue& value)
    {
        return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
    }
} // namespace

// The private slots share one set of windows and one fake service, and Qt Test runs them in the
// order of their declaration.
class TestDetailWindow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // Starts the fake before the settings are written, as they are made from it. On failure,
        // the text in `error` becomes the test's message.
        QVERIFY2(TestSupport::startTrusted(m_fake, &error), qPrintable(error));
        qputenv("MELTORA_HOME", m_home.path().toUtf8());
        TestSupport::writeMeltoraIni(m_fake, m_home.path());
        // Made only after the home folder and the ini file are in place, so the windows start with
        // the fake's settings.
        m_windows = std::make_unique<AppWindows>();
        // Remembered because a failure test overwrites it; init puts it back.
        m_address = FMAIN->Sunucular.EkapDetay;
        FMAIN->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMAIN));
    }

    void cleanupTestCase()
    {
        // The windows go before the service that they talk to is stopped.
        m_windows.reset();
        m_fake.stop();
    }

    void init()
    {
        // Runs before every test and every data row. Without it, a failure set for one row, or its
        // requests, would leak into the next.
        m_fake.clearFailures();
        m_fake.clearRequests();
        FMAIN->Sunucular.EkapDetay = m_address;
    }

    // The request carries the focused tender's number trimmed; the window shows the first record's
    // values trimmed, while the main window stays shaded behind it.
    void showsFirstRecordTrimmed()
    {
        // Two records in the answer: the second, tagged "iki", must leave no trace in the window.
        const QJsonArray answer = {tender(QStringLiteral("2026/100001"), QStringLiteral("bir")),
                                   tender(QStringLiteral("2026/100002"), QStringLiteral("iki"))};
        m_fake.setResponse(detailPath + QStringLiteral("2026/100001"), 200, json(answer));
        // Blanks and line breaks around the number; the request path checked below must not
        // contain them.
        focusTender(QStringLiteral(" \r\n2026/100001\t "));

        bool shadedBehind = false;
        QMap<QString, QString> shown;
        const bool opened = showDetail([&] {
            // Evaluated while the detail window is up: the shade still lies over the main window,
            // but the busy window has already gone.
            shadedBehind = FMAIN->ADOMAN->guidesActive() && !FBAR->isVisible();
            shown = shownValues();
        });

        QVERIFY(opened);
        QVERIFY(shadedBehind);
        // The command has returned by now, so the shade must be lifted again.
        QVERIFY(!FMAIN->ADOMAN->guidesActive());
        const auto requests = m_fake.requests(detailPath);
        // Exactly one request, as init emptied the list and the command may not ask twice.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
        QCOMPARE(requests.first().path, detailPath + QStringLiteral("2026/100001"));
        QCOMPARE(requests.first().header("Accept"),
                 QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
        QCOMPARE(shown.value(QStringLiteral("IKN")), QStringLiteral("2026/100001"));
        QCOMPARE(shown.value(QStringLiteral("IhaleAdi")), QStringLiteral("IhaleAdi bir"));
        QCOMPARE(shown.value(QStringLiteral("IsinYeri")), QStringLiteral("IsinYeri bir"));
        QCOMPARE(shown.value(QStringLiteral("IhaleTarihi")), QStringLiteral("IhaleTarihi bir"));
    }

    // A second tender's detail replaces every field; one the answer lacks shows empty.
    void secondTenderReplacesEveryField()
    {
        m_fake.setResponse(detailPath + QStringLiteral("2026/100001"),
                           200,
                           json(tender(QStringLiteral("2026/100001"), QStringLiteral("ilk"))));
        // This answer is a single object, not a list, so both forms have to be understood.
        QJsonObject second = tender(QStringLiteral("2026/100009"), QStringLiteral("ikinci"));
        // One field is missing and another is present but empty; both must show as empty instead
        // of keeping the first tender's text.
        second.remove(QStringLiteral("IhaleYer"));
        second.insert(QStringLiteral("OnayTarihi"), QString());
        m_fake.setResponse(detailPath + QStringLiteral("2026/100009"), 200, json(second));

        focusTender(QStringLiteral("2026/100001"));
        // An empty function: the window is only opened and closed, to fill it with the first
        // tender's values.
        QVERIFY(showDetail({}));
        focusTender(QStringLiteral("2026/100009"));
        QMap<QString, QString> shown;
        QVERIFY(showDetail([&] { shown = shownValues(); }));

        for (const auto& [field, editor] : shownFields) {
            // Fields of the first tender carry the tag "ilk", so finding it in a field now means
            // that the field was not replaced.
            QVERIFY2(!shown.value(field).contains(QStringLiteral("ilk")), qPrintable(field));
        }
        QCOMPARE(shown.value(QStringLiteral("IKN")), QStringLiteral("2026/100009"));
        QCOMPARE(shown.value(QStringLiteral("IdareAdi")), QStringLiteral("IdareAdi ikinci"));
        QCOMPARE(shown.value(QStringLiteral("IhaleYer")), QString());
        QCOMPARE(shown.value(QStringLiteral("OnayTarihi")), QString());
    }

    // Every status is an answer; a body without content opens an empty window.
    void answersThatOpenTheWindow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("ikn");

        // The status is an error, but the body is a full record, and it is the body that counts.
        QTest::newRow("500 with JSON") << 500 << json(tender(QStringLiteral("2026/100003"), QStringLiteral("hata")))
                                       << QStringLiteral("2026/100003");
        QTest::newRow("404 with JSON") << 404 << QByteArray(R"({"IKN":"2026/100003"})")
                                       << QStringLiteral("2026/100003");
        // An empty body and an empty list both hold no record; the window opens with an empty
        // number.
        QTest::newRow("empty body") << 200 << QByteArray() << QString();
        QTest::newRow("empty array") << 200 << QByteArray("[]") << QString();
    }

    void answersThatOpenTheWindow()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, ikn);

        // A previous tender's values must not linger.
        m_fake.setResponse(detailPath + QStringLiteral("2026/100001"),
                           200,
                           json(tender(QStringLiteral("2026/100001"), QStringLiteral("önceki"))));
        focusTender(QStringLiteral("2026/100001"));
        // Must open, or there would be no earlier values whose lingering could be noticed.
        QVERIFY(showDetail({}));

        m_fake.setResponse(detailPath + QStringLiteral("2026/100003"), status, body);
        focusTender(QStringLiteral("2026/100003"));
        QMap<QString, QString> shown;
        QVERIFY(showDetail([&] { shown = shownValues(); }));
        QCOMPARE(shown.value(QStringLiteral("IKN")), ikn);
        // Only the row with status 500 has a body tagged "hata" and therefore a name to show. The
        // others, including the 404 with nothing but a number, must leave the name empty.
        if (!body.contains("hata")) {
            QCOMPARE(shown.value(QStringLiteral("IhaleAdi")), QString());
        } else {
            QCOMPARE(shown.value(QStringLiteral("IhaleAdi")), QStringLiteral("IhaleAdi hata"));
        }
        QVERIFY(!FMAIN->ADOMAN->guidesActive());
    }

    // A failed request closes the busy window, removes the shade and shows nothing.
    void failuresShowNothing_data()
    {
        QTest::addColumn<QString>("failure");

        // The words are keys for the branches in the test itself; one that no branch names falls
        // through to the dropped connection.
        QTest::newRow("not JSON") << QStringLiteral("notjson");
        QTest::newRow("unreachable service") << QStringLiteral("unreachable");
        QTest::newRow("no answer within the time-out") << QStringLiteral("slow");
        QTest::newRow("dropped connection") << QStringLiteral("drop");
    }

    void failuresShowNothing()
    {
        QFETCH(QString, failure);

        const QString path = detailPath + QStringLiteral("2026/100004");
        if (failure == QLatin1String("notjson")) {
            m_fake.setFailure(path, FakeServices::Failure::NotJson);
        } else if (failure == QLatin1String("unreachable")) {
            // Leads to a local port at which the fake does not answer. init puts the real address
            // back before the next row.
            FMAIN->Sunucular.EkapDetay = QStringLiteral("http://127.0.0.1:1");
        } else if (failure == QLatin1String("slow")) {
            // The answer is held back far longer than the shortened read time-out of 300, so the
            // time-out strikes first and the row stays quick.
            m_fake.setFailure(path, FakeServices::Failure::Slow, 5000);
            FMAIN->RESTRequest1->setReadTimeout(300);
        } else {
            m_fake.setFailure(path, FakeServices::Failure::Drop);
        }
        focusTender(QStringLiteral("2026/100004"));

        const bool opened = showDetail([] {});
        // Set back before the checks, because a failing check leaves the function and the request
        // object is shared with the later tests.
        FMAIN->RESTRequest1->setReadTimeout(30000);

        // The command has to come back by itself with the window never shown, leaving neither the
        // busy window nor the shade behind.
        QVERIFY(!opened);
        QVERIFY(!FBAR->isVisible());
        QVERIFY(!FMAIN->ADOMAN->guidesActive());
    }

    // From the tender list: the popup item opens the focused tender's detail as the service gives it.
    void fromTheTenderList()
    {
        const QJsonArray tenders = FakeServices::makeTenders(8);
        m_fake.setTenders(tenders);
        // Fills the table through the program's own list request, unlike the other tests, which
        // write the record with focusTender.
        FMAIN->GetTumListe();
        const int last = FMAIN->VTIHALE->rowCount() - 1;
        QVERIFY(last >= 0);
        // The last row rather than the first, so a detail that ignored the focus and took the
        // first tender would be noticed.
        QVERIFY(FMAIN->VTIHALE->setCurrentRow(last));
        QJsonObject focused;
        // Looks the record up by its number instead of by position, so the test does not depend on
        // the order of the table.
        for (const auto& value : tenders) {
            if (value.toObject().value(QStringLiteral("IKN")) == FMAIN->VTIHALE->fieldText(QStringLiteral("IKN"))) {
                focused = value.toObject();
            }
        }
        QVERIFY(!focused.isEmpty());

        QMap<QString, QString> shown;
        bool opened = false;
        // Same pattern as showDetail, written out here because the popup item's action is
        // triggered instead of calling its handler directly.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (FDETAY->isVisible() && !opened) {
                opened = true;
                shown = shownValues();
                FDETAY->close();
            }
        });
        watch.start(10);
        FMAIN->btDetayGoster->trigger();
        watch.stop();

        QVERIFY(opened);
        for (const auto& [field, editor] : shownFields) {
            // Expects the service's own values, trimmed. A field that the record lacks turns into
            // an empty string on this side too.
            QCOMPARE(shown.value(field), focused.value(field).toString().trimmed());
        }
        QVERIFY(!FMAIN->ADOMAN->guidesActive());
    }

    void windowLayout()
    {
        QCOMPARE(FDETAY->windowTitle(), QStringLiteral("İhale Detayı"));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(FDETAY->minimumSize(), QSize(799, 570));
        QCOMPARE(FDETAY->maximumSize(), QSize(799, 570));
        QVERIFY(!(FDETAY->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The table has more fields than the 13 that the window shows.
        QCOMPARE(FDETAY->FDMemTable1->fields().size(), 22);

        // Tab order: down the left column of rows 4 and 5, then down the right one.
        QWidget* next = FDETAY->edIKN;
        QStringList order;
        // Follows the focus chain for 13 editors, starting from the number's own.
        for (int i = 0; i < 13; ++i) {
            order << next->objectName();
            next = next->nextInFocusChain();
            // The chain also contains labels, containers and inner parts of editors. Whatever
            // takes no focus or has no name starting with "ed" is passed over, so only the
            // editors' order is compared.
            while (next->focusPolicy() == Qt::NoFocus || !next->objectName().startsWith(QLatin1String("ed"))) {
                next = next->nextInFocusChain();
            }
        }
        QCOMPARE(order,
                 QStringList({"edIKN",
                              "edihaleAdi",
                              "edihaleDurumu",
                              "edihaleyiYapanIdare",
                              "edbagliOlduguIdare",
                              "edidareSehri",
                              "edbagliOlduguEnUstIdare",
                              "edihalekapsami",
                              "edOnayTarihi",
                              "edilaninSekli",
                              "edisinYapilacagiYer",
                              "edihaleYeri",
                              "edihaleTarihi"}));

        // Shown first, because sizes and positions are settled only once the layout has run.
        FDETAY->show();
        QVERIFY(QTest::qWaitForWindowExposed(FDETAY));
        QCOMPARE(FDETAY->edisinYapilacagiYer->height(), 50);
        QCOMPARE(FDETAY->edihaleYeri->height(), 50);
        // The right column is about 142 pixels wide, or as wide as its captions need.
        QVERIFY(FDETAY->edidareSehri->width() >= 142);
        QVERIFY(FDETAY->edidareSehri->width() < 300);
        QVERIFY(FDETAY->edihaleyiYapanIdare->width() > 400);
        // Both positions are mapped to the window, since x() alone is relative to the parent;
        // equal values mean that the two editors stand in one column.
        QCOMPARE(FDETAY->edidareSehri->mapTo(FDETAY, QPoint()).x(),
                 FDETAY->edbagliOlduguEnUstIdare->mapTo(FDETAY, QPoint()).x());
        // Searches all levels of children, so an editor added later is covered without being
        // listed here.
        for (QWidget* editor : FDETAY->findChildren<QWidget*>()) {
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                QVERIFY2(line->isReadOnly(), qPrintable(line->objectName()));
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
                QVERIFY2(memo->isReadOnly(), qPrintable(memo->objectName()));
            }
        }
        FDETAY->close();
    }

    // Every caption of every window shows whole, at the windows' own fonts.
    void noCaptionIsCut_data()
    {
        QTest::addColumn<QString>("window");
        // The tab to open, with -1 for windows where there is none to choose.
        QTest::addColumn<int>("page");
        QTest::newRow("detail window") << "FDETAY" << -1;
        QTest::newRow("busy window") << "FBAR" << -1;
        QTest::newRow("updater") << "FUPDATE" << -1;
        QTest::newRow("announcements") << "FDUYURULAR" << -1;
        QTest::newRow("login page") << "FLOGIN" << 0;
        QTest::newRow("registration page") << "FLOGIN" << 1;
        const QStringList pages{"tender list", "settings", "about", "browser", "downloads", "result query"};
        // The index in this list is used as the tab's index, so the names have to keep the order
        // of the main window's pages.
        for (int page = 0; page < pages.size(); ++page) {
            QTest::newRow(qPrintable(pages.at(page) + QStringLiteral(" page"))) << "FMAIN" << page;
        }
    }

    void noCaptionIsCut()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        // Text widths depend on the screen's resolution, so at any other value the result would
        // not be comparable.
        QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
        const QMap<QString, QWidget*> windows{{QStringLiteral("FDETAY"), FDETAY},
                                              {QStringLiteral("FBAR"), FBAR},
                                              {QStringLiteral("FUPDATE"), FUPDATE},
                                              {QStringLiteral("FDUYURULAR"), FDUYURULAR},
                                              {QStringLiteral("FLOGIN"), FLOGIN},
                                              {QStringLiteral("FMAIN"), FMAIN}};
        QWidget* shown = windows.value(window);
        // A name missing from the map gives a null pointer, which stops the row here.
        QVERIFY(shown);
        if (shown == FMAIN && page >= 0) {
            FMAIN->cxPageControl1->setCurrentIndex(page);
        } else if (shown == FLOGIN) {
            FLOGIN->cxPageControl1->setCurrentIndex(page);
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // Collected while the window is visible, though checked only further down.
        const QStringList cut = TestSupport::cutLabels(shown);
        // The result page's captions stand left of their editors, in one column.
        QSet<int> captionEnds;
        for (const LayoutItem* item : shown->findChildren<LayoutItem*>()) {
            const QLabel* label = item->captionLabel();
            // Only the result query page has index 5; for other rows the set stays empty and the
            // check below passes. The right edges are mapped to the window, as the captions can
            // have different parents.
            if (page == 5 && item->isVisibleTo(shown)) {
                captionEnds.insert(label->mapTo(shown, QPoint(label->width(), 0)).x());
            }
        }
        QVERIFY2(captionEnds.size() <= 1, qPrintable(QString::number(captionEnds.size())));
        // The main window stays up for the other tests; the rest are hidden before the list of cut
        // captions is checked, so a cut caption does not leave its window open for the next row.
        if (shown != FMAIN) {
            shown->hide();
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

private:
    // Empties the list and posts a single record, so the focused tender is certain to be the one
    // given. The number is stored untrimmed, which lets a test pass blanks through to the command.
    void focusTender(const QString& ikn)
    {
        MemTable* table = FMAIN->VTIHALE;
        QVERIFY(table);
        table->clear();
        table->append();
        table->setField(QStringLiteral("IKN"), ikn);
        table->setField(QStringLiteral("IhaleAdi"), QStringLiteral("Deneme"));
        table->post();
        table->first();
    }

    // Clicks the command; `whileShown` runs with the detail window up, which is then closed.
    // Answers whether the window opened.
    bool showDetail(const std::function<void()>& whileShown)
    {
        // Set by the timer's handler and read after the command returns. It also keeps the handler
        // from running the callback twice if the timer fires again while the window is closing.
        bool opened = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (FDETAY->isVisible() && !opened) {
                opened = true;
                if (whileShown) {
                    whileShown();
                }
                // Closing the window is what lets the blocked command go on and return.
                FDETAY->close();
            }
        });
        // Has to start before the command: the handler runs in the event loop that the command
        // keeps going. If the request fails, the window never shows and the result stays false.
        watch.start(10);
        FMAIN->btDetayGosterClick();
        watch.stop();
        return opened;
    }

    FakeServices m_fake;
    // The detail service's address as the windows read it at the start.
    QString m_address;
    QTemporaryDir m_home;
    // Declared last and so destroyed first, before the temporary home and the fake that the
    // windows use, even if cleanup was not reached.
    std::unique_ptr<AppWindows> m_windows;
};

// Creates the QApplication before the test object, so the windows made in initTestCase have one to
// run in.
QTEST_MAIN(TestDetailWindow)
#include "TestDetailWindow.moc"
