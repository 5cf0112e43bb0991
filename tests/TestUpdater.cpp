// The update manifest, the updater's download, question, signature check and hand-over, against the
// fake maker's host, with xdg-open handing the installer to a handler of the test's own desktop.
#include <memory>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeMaker.h"
#include "FakeServices.h"
#include "app/AppWindows.h"
#include "app/PlainMessageBox.h"
#include "app/UMAIN.h"
#include "app/USPLASH.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/os/Paths.h"
#include "platform/os/SignatureCheck.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageDialog.h"
#include "support/FakeServicesSupport.h"
#include "support/TestDesktop.h"
#include "support/TestSupport.h"
#include "vendor/DownloadProgress.h"
#include "vendor/UDUYURULAR.h"
#include "vendor/UUPDATE.h"
#include "vendor/UpdateManifest.h"

using TestSupport::onNextModal;
using TestSupport::waitFor;

namespace
{
    // Path of the manifest on the fake host. Tests use it to script a reply, to delay one and to
    // count the requests that came in.
    const QString kManifest = QStringLiteral("/Upd/mlt/upd.json");
    // Expected box when the key is empty or cannot be read as a key of the right kind. install()
    // also compares against it to decide that no signature request may have reached the host.
    const QString kNoKey =
        QStringLiteral("Kurulum dosyası doğrulanamadı, çalıştırılmadı: güncelleme anahtarı yok ya da geçersiz.");
    // Expected box when the key itself reads but the signature is missing on the host or does not
    // match the file. Unlike with kNoKey, one request for the .sig file is expected here.
    const QString kNotVerified =
        QStringLiteral("Kurulum dosyası doğrulanamadı, çalıştırılmadı: imzası alınamadı ya da geçersiz.");
    const QString kQuestion = QStringLiteral("İndirme Tamamlandı. Şimdi Yüklemek İster misiniz?");
    // 262144 bytes, which the updater shows as "256,00 Kb". When the host sends a length, this is
    // also the maximum of the progress bar.
    constexpr qint64 kSmallInstaller = 256 * 1024;

    /** The public key of a P-256 pair made here, in the text form of `GuncellemeAnahtari`. */
    QString otherKindOfKey()
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        // Must start as null: i2d_PUBKEY then allocates the buffer itself and stores its address
        // here. The caller owns that buffer and releases it with OPENSSL_free.
        unsigned char* der = nullptr;
        const int length = i2d_PUBKEY(key, &der);
        // QByteArray copies the bytes and the text is a string of its own, so neither depends on
        // the buffer or the key once they are freed below.
        const QString text = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(der), length).toBase64());
        OPENSSL_free(der);
        EVP_PKEY_free(key);
        return text;
    }

    QByteArray readAll(const QString& path)
    {
        QFile file(path);
        // A missing file and an empty one both give an empty array. Comparing the result with an
        // installer's content therefore also fails when the file is not there.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /** Presses the dialog's button of `kind` (a message dialog) or closes it through its title bar. */
    void answer(QWidget* modal, TMsgDlgBtn kind)
    {
        auto* dialog = qobject_cast<MessageDialog*>(modal);
        // A failed QVERIFY returns from this helper only, not from the test that called it. The
        // failure is still recorded, but the window stays open, so the caller may go on to run
        // into its time-out.
        QVERIFY(dialog);
        // mbClose stands for the title bar here and not for a button, so the dialog is rejected
        // instead of looking up a button for it.
        if (kind == mbClose) {
            dialog->reject();
        } else {
            dialog->button(kind)->click();
        }
    }
} // namespace

// Drives the real windows through their global pointers against one fake host and one test
// desktop, both shared by all tests. init() rebuilds the windows and clears the recorded requests,
// boxes, errors and launches before each test and each data row, so a row may count them from
// zero. Modal windows block the call that opens them, so a test sets its onNextModal() hook before
// the step that opens one.
class TestUpdater final : public QObject
{
    Q_OBJECT

private:
    // Declared before the desktop that works inside it. Members are destroyed in reverse order, so
    // the folder is removed only after the desktop is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<TestSupport::TestDesktop> m_desktop;
    FakeServices m_services;
    std::unique_ptr<AppWindows> m_windows;
    // Texts of the plain message boxes since init(). The observer that fills this list also ends
    // the running event loop with code 2, which install() reads as "a box came".
    QStringList m_boxes;
    // Texts of the error boxes since init(). Their observer only records and leaves the event loop
    // running.
    QStringList m_errors;

    // Read anew at each call because init() replaces the windows, and with them the settings a
    // test may have changed.
    QString site() const { return FMAIN->Sunucular.UreticiSite; }

    /** Presses "Şimdi Güncelle" for `file` and waits for the download's end. */
    bool download(const QString& file)
    {
        FMAIN->UpdateInfo.Dosya = file;
        // The spy must exist before the click, or a download that ends quickly could emit
        // completed() unseen and the wait below would run into its time-out.
        QSignalSpy completed(FUPDATE->clDownloder, &FileDownloader::completed);
        FUPDATE->btGuncelle->click();
        // A name the updater refuses starts no transfer, so the downloader is not busy and there
        // is nothing to wait for. True means only that the download is over; whether it succeeded
        // has to be read from the window.
        return FUPDATE->clDownloder->isBusy() ? completed.wait(30000) : true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_desktop = std::make_unique<TestSupport::TestDesktop>(m_dir.path());
        QString error;
        // The services are started before the ini file is written, since the file is made from
        // them. The windows come later still, in init().
        QVERIFY2(TestSupport::startTrusted(m_services, &error), qPrintable(error));
        TestSupport::writeMeltoraIni(m_services, m_desktop->programFolder());
        // Ends the event loop with 2 so that install() can tell a box (2) from a normal program
        // end (0) and from its own time-out (1). Outside a running loop the exit call has no
        // effect and only the text is kept.
        setPlainMessageBoxObserver([this](const QString&, const QString& text) {
            m_boxes << text;
            QCoreApplication::exit(2);
        });
        setErrorBoxObserver([this](const QString& text) { m_errors << text; });
    }

    void cleanupTestCase()
    {
        // Both observers capture this object, so they are taken away before it is destroyed.
        setPlainMessageBoxObserver({});
        setErrorBoxObserver({});
        QLocale::setDefault(QLocale::c());
    }

    void init()
    {
        // The expected texts use Turkish number forms such as "256,00 Kb". transferSize() changes
        // the default locale, so it is set again before every test and row.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Has to come before the 404 for slider.json below: clearing also lifts scripted replies,
        // which is how firstShowOpensTheUpdaterThenTheAnnouncements() gets its announcements back.
        m_services.clearFailures();
        m_services.clearRequests();
        // No announcements unless a test asks: their window would open at the first show.
        m_services.setResponse(QStringLiteral("/Upd/mlt/slider.json"), 404, "{}");
        // New windows for each row, so an UpdateInfo, site or key set by one row does not reach
        // the next.
        m_windows = std::make_unique<AppWindows>();
        // A download that keeps failing is tried five times. A pause of 50 ms between tries keeps
        // such rows short.
        FUPDATE->clDownloder->setTryDelay(50);
        m_boxes.clear();
        m_errors.clear();
        m_desktop->clearLaunches();
        // Puts back the plain handler, since install() gives it a shell line that may sleep or
        // fail.
        m_desktop->setHandler(QStringLiteral("text/plain"));
        // downloads() lists the whole temporary folder and expects at most its own copy there, so
        // whatever an earlier row left has to go first.
        QDir(tempFolder()).removeRecursively();
    }

    // Destroys the windows while the fake host and the desktop still exist, after every row,
    // including failed ones.
    void cleanup() { m_windows.reset(); }

    void versionsDiffer_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("differ");
        QTest::newRow("same") << "1.2.3.4"
                              << "1.2.3.4" << false;
        QTest::newRow("newer") << "1.2.3.4"
                               << "1.2.3.5" << true;
        QTest::newRow("older") << "1.2.3.4"
                               << "1.2.3.3" << true;
        QTest::newRow("shorter") << "1.2.3.4"
                                 << "1.2.3" << true;
        QTest::newRow("empty") << "1.2.3.4" << QString() << true;
        // Case is ignored for the ASCII letters only. The three rows below hold the limit: ı, İ
        // and ü are not folded, so a comparison that followed Turkish or Unicode case rules would
        // fail here.
        QTest::newRow("a-z fold onto A-Z") << "4.0.0.3-beta"
                                           << "4.0.0.3-BETA" << false;
        QTest::newRow("dotless i is no I") << "4.0-ı"
                                           << "4.0-I" << true;
        QTest::newRow("dotted I is no i") << "4.0-i"
                                          << "4.0-İ" << true;
        QTest::newRow("other letters match exactly") << "4.0-ü"
                                                     << "4.0-Ü" << true;
    }

    void versionsDiffer()
    {
        QFETCH(QString, running);
        QFETCH(QString, offered);
        QFETCH(bool, differ);
        QCOMPARE(UpdateManifest::versionsDiffer(running, offered), differ);
        // The same question with the sides swapped: the answer must not depend on which version is
        // the running one.
        QCOMPARE(UpdateManifest::versionsDiffer(offered, running), differ);
    }

    void fileNamePart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "kurulum.bin"
                               << "kurulum.bin";
        QTest::newRow("slashes") << "a/b/kurulum.bin"
                                 << "kurulum.bin";
        // Both separators count, even mixed in one name. With "a\b/c\kurulum.bin" the cut is at
        // the last separator of either kind, here a backslash, which leaves "kurulum.bin".
        QTest::newRow("backslashes") << "a\\b/c\\kurulum.bin"
                                     << "kurulum.bin";
        // Nothing follows the last separator, so the name is empty. downloads() checks with "alt/"
        // that such a file is refused before anything is fetched.
        QTest::newRow("ends with a separator") << "a/" << QString();
    }

    void fileNamePart()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(UpdateManifest::fileNamePart(file), name);
    }

    void transferSize_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("tr zero") << tr << 0.0 << "0,00 b";
        // The unit changes at 1024 and not at 1000, so 1023 bytes stay in b and need the thousands
        // separator. One byte more gives "1,00 Kb".
        QTest::newRow("tr 1023 b") << tr << 1023.0 << "1.023,00 b";
        QTest::newRow("tr 1024 b") << tr << 1024.0 << "1,00 Kb";
        QTest::newRow("tr 1.5 Kb") << tr << 1536.0 << "1,50 Kb";
        QTest::newRow("tr 1 Mb") << tr << 1048576.0 << "1,00 Mb";
        // Mb is the largest unit: 1073741824 / 1048576 = 1024, shown as "1.024,00 Mb" with the
        // Turkish separators.
        QTest::newRow("tr 1 GiB stays in Mb") << tr << 1073741824.0 << "1.024,00 Mb";
        QTest::newRow("us zero") << us << 0.0 << "0.00 b";
        QTest::newRow("us 1023 b") << us << 1023.0 << "1,023.00 b";
        QTest::newRow("us 1 Mb") << us << 1048576.0 << "1.00 Mb";
        QTest::newRow("us 5 GiB") << us << 5.0 * 1073741824.0 << "5,120.00 Mb";
    }

    void transferSize()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, bytes);
        QFETCH(QString, text);
        // The formatter takes no locale and follows the default one, so the row's locale is set
        // globally. init() sets Turkish again before the next row.
        QLocale::setDefault(locale);
        QCOMPARE(FormatTransferSize(bytes), text);
    }

    // Seconds are always shown, and minutes only when they are not zero. Hours also appear as 0
    // once there are days, so 86400 s gives "1 g 0 sa 0 sn" without minutes. In the last row,
    // 65536 minutes are 45 days (64800 minutes) and 736 minutes, which are 12 hours and 16
    // minutes.
    void remainingTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0 sn";
        QTest::newRow("65 s") << 65.0 << "1 dk 5 sn";
        QTest::newRow("an hour") << 3600.0 << "1 sa 0 sn";
        QTest::newRow("1 h 2 min 5 s") << 3725.0 << "1 sa 2 dk 5 sn";
        QTest::newRow("a day") << 86400.0 << "1 g 0 sa 0 sn";
        QTest::newRow("25 hours") << 90000.0 << "1 g 1 sa 0 sn";
        // Cut and not rounded: 59.99 s stays "59 sn" and does not become a full minute.
        QTest::newRow("fractions dropped") << 59.99 << "59 sn";
        // A time below zero is shown as zero, so no minus sign can reach the window.
        QTest::newRow("negative counts as 0") << -12.0 << "0 sn";
        // 65 536 minutes: a 16-bit minute count would start again at 0.
        QTest::newRow("65536 minutes") << 65536.0 * 60 << "45 g 12 sa 16 dk 0 sn";
    }

    void remainingTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(FormatRemainingTime(seconds), text);
    }

    void progressTexts_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("indirilen");
        QTest::addColumn<QString>("hiz");
        QTest::addColumn<QString>("sure");
        QTest::addColumn<int>("barMaximum");
        QTest::addColumn<int>("barValue");
        // 1048576 - 524288 = 524288 bytes are left; at 262144 bytes a second that makes 2 seconds.
        // The bar counts plain bytes while the total fits an int.
        QTest::newRow("half way") << qint64(512 * 1024) << qint64(1024 * 1024) << 262144.0 << "512,00 Kb / 1,00 Mb"
                                  << "256,00 Kb/s"
                                  << "2 sn" << 1024 * 1024 << 512 * 1024;
        // A total of 0 means the host sent no length. No remaining time can be worked out, so it
        // shows "0 sn", and the bar gets the range 0 to 1 with value 0 instead of an empty range.
        // 3000 / 1024 gives 2,93 Kb.
        QTest::newRow("no total size") << qint64(3000) << qint64(0) << 1500.0 << "2,93 Kb / 0,00 b"
                                       << "1,46 Kb/s"
                                       << "0 sn" << 1 << 0;
        // With a speed of 0 the time left must not be found by dividing; it shows "0 sn" although
        // 4096 bytes are still to come.
        QTest::newRow("no speed yet") << qint64(0) << qint64(4096) << 0.0 << "0,00 b / 4,00 Kb"
                                      << "0,00 b/s"
                                      << "0 sn" << 4096 << 0;
        // 6 GiB do not fit the bar's range: both ends are scaled alike.
        QTest::newRow("beyond 2^31 bytes") << qint64(3) * 1024 * 1024 * 1024 << qint64(6) * 1024 * 1024 * 1024
                                           << 1048576.0 << "3.072,00 Mb / 6.144,00 Mb"
                                           << "1,00 Mb/s"
                                           << "51 dk 12 sn" << 1610612736 << 805306368;
    }

    // In the 6 GiB row both bar values are the byte counts divided by 4: 6442450944 becomes
    // 1610612736 and 3221225472 becomes 805306368. Half the total, 3221225472, would still be
    // above the int limit of 2147483647. The 3072 Mb left at 1 Mb/s take 3072 s, which is 51
    // minutes and 12 seconds.
    void progressTexts()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, speed);
        const DownloadProgressTexts texts = downloadProgressTexts({received, total, speed});
        QTEST(texts.indirilen, "indirilen");
        QTEST(texts.indirmeHizi, "hiz");
        QTEST(texts.sure, "sure");
        QTEST(texts.barMaximum, "barMaximum");
        QTEST(texts.barValue, "barValue");
    }

    void manifest_data()
    {
        QTest::addColumn<int>("status"); // 0: the fake host's own manifest
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("yeni");
        QTest::addColumn<QString>("icerik");
        QTest::addColumn<QString>("dosya");
        QTest::addColumn<bool>("offered");
        // Status 0 makes manifest() script nothing, so the host's built-in reply is read.
        QTest::newRow("the host's manifest")
            << 0 << QByteArray() << true << "4.0.0.4"
            << "- İhale sonuçları daha hızlı açılır.\r\n- Duyurular yeni pencerede.\r\n- Küçük hatalar giderildi."
            << FakeMakerInstaller << true;
        // The manifest is read and its fields are filled, but an equal version is not an offer.
        QTest::newRow("the running version")
            << 200 << QByteArray(R"({"NewVersion":"4.0.0.3","Content":"c","File":"f"})") << true << "4.0.0.3"
            << "c"
            << "f" << false;
        QTest::newRow("empty NewVersion") << 200 << QByteArray(R"({"NewVersion":"","Content":"","File":"","X":1})")
                                          << true << "" << QString() << QString() << true;
        QTest::newRow("texts cut to 5000")
            << 200
            << QJsonDocument(QJsonObject{{"NewVersion", "5"}, {"Content", QString(6000, u'x')}, {"File", "f"}}).toJson()
            << true << "5" << QString(5000, u'x') << "f" << true;
        // One missing key discards the whole manifest: even the version and the content that did
        // arrive are not taken over.
        QTest::newRow("no File") << 200 << QByteArray(R"({"NewVersion":"4.0.0.4","Content":"c"})") << false << QString()
                                 << QString() << QString() << false;
        // The body is valid, yet 203 is turned down, so being some 2xx status is not enough.
        QTest::newRow("status 203") << 203 << QByteArray(R"({"NewVersion":"4.0.0.4","Content":"c","File":"f"})")
                                    << false << QString() << QString() << QString() << false;
        QTest::newRow("an array") << 200 << QByteArray(R"([{"NewVersion":"4.0.0.4","Content":"c","File":"f"}])")
                                  << false << QString() << QString() << QString() << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>bakım</html>") << false << QString() << QString()
                                  << QString() << false;
    }

    void manifest()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        if (status != 0) {
            m_services.setResponse(kManifest, status, body);
        }
        UpdateManifest manifest;
        manifest.execute(site());
        // The request runs asynchronously and its object belongs to the local manifest, so the
        // test waits for its end before it reads the result or leaves the function.
        QVERIFY(waitFor([&] { return !manifest.RESTRequestUpd->isRunning(); }));
        const TUpdateInfo& info = FMAIN->UpdateInfo;
        // The running version is filled in only together with a manifest that was read. After a
        // failed read all the texts stay empty and nothing is offered.
        QCOMPARE(info.Eski, read ? QStringLiteral("4.0.0.3") : QString());
        QTEST(info.Yeni, "yeni");
        QTEST(info.Icerik, "icerik");
        QTEST(info.Dosya, "dosya");
        QTEST(info.GuncellemeVar, "offered");

        const auto requests = m_services.requests(kManifest);
        // Exactly one request in every row, the failing ones included: the manifest is not asked
        // for again.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
        QCOMPARE(requests.first().header("Accept"),
                 QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
        QCOMPARE(requests.first().header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
    }

    void splashAsksTheMakersHost_data()
    {
        QTest::addColumn<bool>("withSite");
        QTest::newRow("with the host") << true;
        QTest::newRow("UreticiSite empty") << false;
    }

    void splashAsksTheMakersHost()
    {
        QFETCH(bool, withSite);
        if (!withSite) {
            FMAIN->Sunucular.UreticiSite.clear();
        }
        TFSPLASH splash;
        onNextModal([&](QWidget*) {
            // The first search is asked for at the same time: once it is in, the others would be too.
            waitFor([&] { return m_services.requests(FakeServices::kMobileBase).size() == 1; });
            // With a site this ends as soon as both requests are in. Without one it waits the full
            // 300 ms on purpose, to give an unwanted request time to arrive.
            waitFor([&] { return m_services.requests(QStringLiteral("/Upd/")).size() == 2; }, withSite ? 10000 : 300);
            // Fires the splash timer by hand, so the test and not the clock decides when the
            // splash goes on, after the requests have been seen.
            QVERIFY(QMetaObject::invokeMethod(splash.Timer1, "timeout"));
        });
        splash.Execute();
        QStringList paths;
        for (const RecordedRequest& request : m_services.requests(QStringLiteral("/Upd/"))) {
            paths << request.path;
        }
        // The two requests go out independently and may arrive in either order, so they are sorted
        // before the comparison.
        paths.sort();
        QCOMPARE(paths,
                 withSite ? QStringList({QStringLiteral("/Upd/mlt/slider.json"), QStringLiteral("/Upd/mlt/upd.json")})
                          : QStringList());
        if (withSite) {
            // The splash does not wait for the manifest's answer, so the offer may show up only
            // after Execute() has returned.
            QVERIFY(waitFor([] { return FMAIN->UpdateInfo.GuncellemeVar; }));
        }
    }

    // A manifest that answers after the first show fills the notice, and opens nothing in this run.
    void lateManifestOpensNothing()
    {
        // The reply is held back 1.5 s, long enough for the splash to end and the main window to
        // show first.
        m_services.setFailure(kManifest, FakeServices::Failure::Slow, 1500);
        TFSPLASH splash;
        onNextModal([&](QWidget*) { QVERIFY(QMetaObject::invokeMethod(splash.Timer1, "timeout")); });
        splash.Execute();
        bool modalSeen = false;
        // Declared after modalSeen, which the hook captures by reference, so scope is destroyed
        // before that variable is.
        QObject scope;
        onNextModal(
            [&](QWidget* modal) {
                modalSeen = true;
                // Not expected to run. If a window does open, closing it lets the test go on and
                // fail at the check instead of hanging in the modal loop.
                modal->close();
            },
            5000,
            &scope);
        FMAIN->FormShow();
        // Confirms that the manifest really is late. Were it already in, the test would be looking
        // at the ordinary first show.
        QVERIFY(!FMAIN->UpdateInfo.GuncellemeVar);
        QVERIFY(waitFor([] { return FMAIN->UpdateInfo.GuncellemeVar; }));
        // A window could also be opened by an event queued when the manifest came in, so the loop
        // runs a little longer before the check.
        QTest::qWait(100);
        QVERIFY(!modalSeen);
        QVERIFY(!FUPDATE->isVisible());
    }

    // The first show: the updater first and modal, then the announcements once it is closed.
    void firstShowOpensTheUpdaterThenTheAnnouncements()
    {
        // Lifts the 404 that init() sets for slider.json, so that there are announcements to open.
        m_services.clearFailures();
        FDUYURULAR->execute(site());
        // The announcements must be loaded before FormShow(), as the first show opens only what is
        // there by then.
        QVERIFY(waitFor([] { return FDUYURULAR->imgColl.size() == 3; }));
        // Filled by hand instead of through the manifest: running version, offered version, notes,
        // file, offered. The file stays empty because this test downloads nothing.
        FMAIN->UpdateInfo = {QStringLiteral("4.0.0.3"), QStringLiteral("4.0.0.4"), QStringLiteral("notlar"), {}, true};

        QStringList order;
        onNextModal([&](QWidget* first) {
            order << first->objectName();
            QCOMPARE(FUPDATE->edOld->text(), QStringLiteral("4.0.0.3"));
            QCOMPARE(FUPDATE->edNew->text(), QStringLiteral("4.0.0.4"));
            QCOMPARE(FUPDATE->edContent->toPlainText(), QStringLiteral("notlar"));
            QVERIFY(!FDUYURULAR->isVisible());
            // Set from inside the first hook and before the updater is closed, because the second
            // window follows directly on the first one's closing.
            onNextModal([&](QWidget* second) {
                order << second->objectName();
                second->close();
            });
            FUPDATE->btKapat->click();
        });
        FMAIN->FormShow();
        // FormShow() may return before the announcements have opened, so the test waits until both
        // windows were seen and the second is closed again.
        QVERIFY(waitFor([&] { return order.size() == 2 && !FDUYURULAR->isVisible(); }));
        QCOMPARE(order, QStringList({QStringLiteral("FUPDATE"), QStringLiteral("FDUYURULAR")}));
    }

    // Handed over from the first show's updater, before the message loop runs: the loop ends as it starts.
    void handOverAtTheFirstShowEndsTheMessageLoop()
    {
        FMAIN->Sunucular.GuncellemeAnahtari = fakeMakerPublicKey();
        FMAIN->UpdateInfo = {QStringLiteral("4.0.0.3"),
                             QStringLiteral("4.0.0.4"),
                             QStringLiteral("notlar"),
                             QStringLiteral("Meltora-uzunluksuz.bin"),
                             true};
        QObject scope;
        onNextModal(
            [&scope](QWidget*) {
                // The question opens at the end of the download while the updater is still modal,
                // so its hook is nested in the updater's hook and set before the button is
                // pressed.
                onNextModal([](QWidget* question) { answer(question, mbYes); }, 30000, &scope);
                FUPDATE->btGuncelle->click();
            },
            10000,
            &scope);
        FMAIN->FormShow();
        // Checked with no further wait: FormShow() stays in the modal updater until the download,
        // the signature check and the launch are done.
        QVERIFY(FUPDATE->handedOver());
        QCOMPARE(m_desktop->launches().size(), 1);
        QTimer guard;
        guard.setSingleShot(true);
        // Fails the test instead of letting it hang: if the hand-over did not end the loop, exec()
        // returns 1 after 5 s.
        connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        // QCoreApplication::exit() has no effect before exec() runs, so the end asked for during
        // FormShow() has to be remembered and carried out once the loop starts. 0 shows that this
        // happened and that the guard did not fire.
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void updaterWindow()
    {
        FUPDATE->show();
        QVERIFY(QTest::qWaitForWindowExposed(FUPDATE));
        QCOMPARE(FUPDATE->windowTitle(), QStringLiteral("Güncelleme"));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(FUPDATE->minimumSize(), FUPDATE->maximumSize());
        // Fonts and style shift the size a little, so anything less than 60 pixels off passes:
        // widths from 446 to 564 and heights from 294 to 412.
        QVERIFY2(qAbs(FUPDATE->width() - 505) < 60 && qAbs(FUPDATE->height() - 353) < 60,
                 qPrintable(QStringLiteral("%1x%2").arg(FUPDATE->width()).arg(FUPDATE->height())));
        QCOMPARE(FUPDATE->cxImage1->size(), QSize(32, 32));
        QVERIFY(!FUPDATE->cxImage1->pixmap().isNull());
        QCOMPARE(FUPDATE->lbGuncelleme->text(), QStringLiteral("Güncelleme"));
        QCOMPARE(TestSupport::cutLabels(FUPDATE), QStringList());
        for (QLineEdit* field : {FUPDATE->edOld,
                                 FUPDATE->edNew,
                                 FUPDATE->edindirmeHizi,
                                 FUPDATE->edindirilen,
                                 FUPDATE->edsure,
                                 FUPDATE->eddurum}) {
            QVERIFY2(field->isReadOnly() && field->isVisible(), qPrintable(field->objectName()));
        }
        QVERIFY(FUPDATE->edContent->isReadOnly());
        QCOMPARE(FUPDATE->edContent->height(), 89);
        QCOMPARE(FUPDATE->edContent->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The download group shows from the start, with empty fields and an empty bar.
        QVERIFY(FUPDATE->gpDownload->isVisible());
        QVERIFY(FUPDATE->eddurum->text().isEmpty() && FUPDATE->edindirilen->text().isEmpty());
        QCOMPARE(FUPDATE->cxBar->height(), 9);
        QVERIFY(!FUPDATE->cxBar->isTextVisible());
        QCOMPARE(FUPDATE->cxBar->value(), FUPDATE->cxBar->minimum());
        QVERIFY(FUPDATE->cxBar->maximum() > FUPDATE->cxBar->minimum());
        QCOMPARE(FUPDATE->btGuncelle->text(), QStringLiteral("Şimdi Güncelle"));
        QCOMPARE(FUPDATE->btGuncelle->size(), QSize(110, 25));
        QVERIFY(!FUPDATE->btGuncelle->icon().isNull());
        QCOMPARE(FUPDATE->btKapat->text(), QStringLiteral("Kapat"));
        QCOMPARE(FUPDATE->btKapat->size(), QSize(75, 25));
        QVERIFY(!FUPDATE->btKapat->icon().isNull());
        QCOMPARE(FUPDATE->btKurulumuBaslat->text(), QStringLiteral("Kurulumu Başlat"));
        // isHidden() asks about the button itself. Unlike !isVisible(), it would not hold merely
        // because a parent is not shown.
        QVERIFY(FUPDATE->btKurulumuBaslat->isHidden());

        const QList<QWidget*> expected{FUPDATE->edOld,
                                       FUPDATE->edNew,
                                       FUPDATE->edContent,
                                       FUPDATE->edindirmeHizi,
                                       FUPDATE->edindirilen,
                                       FUPDATE->edsure,
                                       FUPDATE->eddurum,
                                       FUPDATE->cxBar,
                                       FUPDATE->btGuncelle,
                                       FUPDATE->btKapat};
        QList<QWidget*> order;
        QWidget* widget = FUPDATE->edOld;
        // The focus chain is a ring, so the walk ends when it is back at edOld. It also runs
        // through labels, containers and inner widgets, so only the expected fields that accept
        // Tab are noted, each once. A field that Tab cannot reach is missing from the list and
        // fails the comparison.
        do {
            if (expected.contains(widget) && (widget->focusPolicy() & Qt::TabFocus) && !order.contains(widget)) {
                order << widget;
            }
            widget = widget->nextInFocusChain();
        } while (widget != FUPDATE->edOld);
        QCOMPARE(order, expected);
        FUPDATE->btKapat->click();
        QVERIFY(!FUPDATE->isVisible());
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("requestPath"); // empty: nothing is fetched
        QTest::addColumn<int>("tries");
        QTest::addColumn<QString>("received"); // "İndirilen" at the end, when the download succeeds
        QTest::addColumn<int>("barMaximum");
        const QString received = QStringLiteral("256,00 Kb / 256,00 Kb");
        // The host states the length, so the total is shown and the bar ends full at 262144.
        QTest::newRow("with a length") << "Meltora-imzasiz.bin" << true << "/Upd/mlt/Meltora-imzasiz.bin" << 1
                                       << received << int(kSmallInstaller);
        // Without a length the total stays "0,00 b" and the bar keeps the range 0 to 1 at value 0,
        // even though the download succeeds.
        QTest::newRow("without a length")
            << "Meltora-uzunluksuz.bin" << true << "/Upd/mlt/Meltora-uzunluksuz.bin" << 1 << "256,00 Kb / 0,00 b" << 1;
        QTest::newRow("folder parts") << "alt/klasör/Meltora-uzunluksuz.bin" << true
                                      << "/Upd/mlt/alt/klasör/Meltora-uzunluksuz.bin" << 1 << "256,00 Kb / 0,00 b" << 1;
        // A transfer that breaks off may work the next time, so it is tried five times. The
        // missing file in the next row gets a definite answer and is asked for once.
        QTest::newRow("broken off: every try")
            << "Meltora-kesik.bin" << false << "/Upd/mlt/Meltora-kesik.bin" << 5 << QString() << 0;
        QTest::newRow("missing: one try")
            << "Meltora-yok.bin" << false << "/Upd/mlt/Meltora-yok.bin" << 1 << QString() << 0;
        // The characters #, ? and % must be encoded as part of the path. Otherwise the request
        // would stop at # or treat the rest as a query, and the recorded path would be shorter.
        // The host has no such file, hence one try and no success.
        QTest::newRow("a name that needs encoding")
            << "Meltora 4 #1?%ş.bin" << false << "/Upd/mlt/Meltora 4 #1?%ş.bin" << 1 << QString() << 0;
        // A "." or ".." part would name another file on the host: nothing is asked for.
        QTest::newRow("parent steps") << "a b#c?d/../../x y.bin" << false << QString() << 0 << QString() << 0;
        QTest::newRow("a dot step") << "./Meltora-imzasiz.bin" << false << QString() << 0 << QString() << 0;
        QTest::newRow("file-name part ..") << "alt/.." << false << QString() << 0 << QString() << 0;
        QTest::newRow("file-name part .") << "." << false << QString() << 0 << QString() << 0;
        QTest::newRow("no file-name part") << "alt/" << false << QString() << 0 << QString() << 0;
    }

    void downloads()
    {
        QFETCH(QString, file);
        QFETCH(bool, succeeds);
        QFETCH(QString, requestPath);
        QFETCH(int, tries);
        // The folder and the name are joined without a separator, so tempFolder() has to end with
        // one. Folder parts in the file's name are dropped, and the copy lies flat.
        const QString copy = tempFolder() + UpdateManifest::fileNamePart(file);
        // Stays false when the download fails, which shows that the question comes only after a
        // success.
        bool asked = false;
        QObject scope;
        onNextModal(
            [&](QWidget* modal) {
                asked = true;
                answer(modal, mbNo);
            },
            30000,
            &scope);
        QVERIFY(download(file));
        QCOMPARE(FUPDATE->eddurum->text(), succeeds ? QStringLiteral("Tamamlandı.") : QStringLiteral("Tamamlanamadı."));
        QCOMPARE(asked, succeeds);

        // What is asked of the host, anywhere on it.
        QStringList paths;
        for (const RecordedRequest& request : m_services.requests(QStringLiteral("/"))) {
            paths << request.path;
        }
        // Compares every request made to the host, in order: five tries are the same path five
        // times. As the question is answered with No, this also shows that no signature is fetched
        // before the user agrees.
        QCOMPARE(paths, requestPath.isEmpty() ? QStringList() : QStringList(QList<QString>(tries, requestPath)));
        // The copy lies directly in the temporary folder, and only after a success.
        QCOMPARE(QDir(tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 succeeds ? QStringList{UpdateManifest::fileNamePart(file)} : QStringList());
        if (succeeds) {
            QCOMPARE(readAll(copy), fakeMakerInstaller(UpdateManifest::fileNamePart(file)));
            QTEST(FUPDATE->edindirilen->text(), "received");
            QTEST(FUPDATE->cxBar->maximum(), "barMaximum");
            // A range of 1 is the mark of an unknown length, and there the bar stays at 0. With a
            // known length it ends full.
            QCOMPARE(FUPDATE->cxBar->value(), FUPDATE->cxBar->maximum() == 1 ? 0 : FUPDATE->cxBar->maximum());
        }
    }

    void downloaderLimits_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("maxSize"); // 0: the downloader's own cap
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("slowMs"); // the host waits this long before it answers
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("tries");
        // The file has 262144 bytes and the cap is 100000. Another try could not make it smaller,
        // so there is just one.
        QTest::newRow("larger than the cap") << "Meltora-imzasiz.bin" << qint64(100000) << 5000 << 0 << false << 1;
        // The host answers after 3000 ms but each wait ends after 300 ms. A time-out counts as
        // passing trouble and uses up all five tries.
        QTest::newRow("no answer within the time-out")
            << "Meltora-imzasiz.bin" << qint64(0) << 300 << 3000 << false << 5;
        // Some 2.6 s in pieces 40 ms apart: the time-out bounds each wait, not the transfer.
        QTest::newRow("a long transfer within the time-out")
            << QString::fromLatin1(FakeMakerInstaller) << qint64(0) << 1000 << 0 << true << 1;
    }

    void downloaderLimits()
    {
        QFETCH(QString, file);
        QFETCH(qint64, maxSize);
        QFETCH(int, timeoutMs);
        QFETCH(int, slowMs);
        QFETCH(bool, succeeds);
        const QString path = QStringLiteral("/Upd/mlt/") + file;
        if (slowMs > 0) {
            m_services.setFailure(path, FakeServices::Failure::Slow, slowMs);
        }
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("copy"));
        // The target exists before the download starts. When it is gone after a failure, the
        // downloader must have removed it.
        QVERIFY(createFreshFile(local));
        FileDownloader downloader;
        downloader.setTryDelay(20);
        downloader.setTimeout(timeoutMs);
        // With 0 the setter is not called at all, so the downloader's built-in cap stays in force.
        if (maxSize > 0) {
            downloader.setMaxSize(maxSize);
        }
        QSignalSpy completed(&downloader, &FileDownloader::completed);
        QVERIFY(downloader.start(QUrl(site() + path), local));
        QVERIFY(completed.wait(30000));
        QCOMPARE(downloader.status(),
                 succeeds ? FileDownloader::ProcessStatus::Success : FileDownloader::ProcessStatus::Failed);
        QCOMPARE(QFile::exists(local), succeeds);
        QTEST(int(m_services.requests(path).size()), "tries");
        // One completed() for the whole download, also after five tries: the single failures in
        // between are not reported.
        QCOMPARE(completed.size(), 1);
    }

    void secondPressWhileRunning()
    {
        int questions = 0;
        QObject scope;
        onNextModal(
            [&](QWidget* modal) {
                ++questions;
                answer(modal, mbNo);
            },
            30000,
            &scope);
        FMAIN->UpdateInfo.Dosya = QStringLiteral("Meltora-uzunluksuz.bin");
        QSignalSpy completed(FUPDATE->clDownloder, &FileDownloader::completed);
        FUPDATE->btGuncelle->click();
        // The click sets this text before it returns; no event loop has run yet.
        QCOMPARE(FUPDATE->eddurum->text(), QStringLiteral("İndiriliyor."));
        // Gives the first download time to get under way, so the second press meets a running
        // transfer.
        QTest::qWait(100);
        FUPDATE->btGuncelle->click();
        // The second press is answered with an error box, and the running download goes on
        // undisturbed: one request, a complete copy and one question.
        QCOMPARE(m_errors, QStringList{QStringLiteral("Operation is in progress")});
        QVERIFY(completed.wait(30000));
        QCOMPARE(FUPDATE->eddurum->text(), QStringLiteral("Tamamlandı."));
        QCOMPARE(m_services.requests(QStringLiteral("/Upd/mlt/")).size(), 1);
        QCOMPARE(readAll(tempFolder() + QStringLiteral("Meltora-uzunluksuz.bin")),
                 fakeMakerInstaller(QStringLiteral("Meltora-uzunluksuz.bin")));
        QCOMPARE(questions, 1);
    }

    void question_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::addColumn<int>("answerWith"); // TMsgDlgBtn; mbClose: the title bar
        QTest::addColumn<bool>("openAfter");
        QTest::newRow("no closes the updater") << false << int(mbNo) << false;
        // Closing the question is not the same as No: the updater stays open, whereas No closes
        // it.
        QTest::newRow("the title bar changes nothing") << false << int(mbClose) << true;
        // Closing the updater does not cancel the download. The question still comes at its end,
        // and closing the question does not bring the updater back.
        QTest::newRow("closed during the download, still asked") << true << int(mbClose) << false;
    }

    void question()
    {
        QFETCH(bool, closeFirst);
        QFETCH(int, answerWith);
        FUPDATE->show();
        QVERIFY(QTest::qWaitForWindowExposed(FUPDATE));
        QString text;
        QString title;
        QStringList captions;
        bool updaterVisible = false;
        QObject scope;
        onNextModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<MessageDialog*>(modal);
                QVERIFY(dialog);
                text = dialog->textLabel()->text();
                title = dialog->windowTitle();
                for (QPushButton* button : dialog->buttons()) {
                    captions << button->text();
                }
                QVERIFY(dialog->iconLabel());
                updaterVisible = FUPDATE->isVisible();
                answer(modal, TMsgDlgBtn(answerWith));
            },
            30000,
            &scope);
        FMAIN->UpdateInfo.Dosya = QStringLiteral("Meltora-uzunluksuz.bin");
        QSignalSpy completed(FUPDATE->clDownloder, &FileDownloader::completed);
        FUPDATE->btGuncelle->click();
        if (closeFirst) {
            FUPDATE->btKapat->click();
        }
        // The values compared next are set by the hook, so the question must have been answered by
        // the time this wait returns.
        QVERIFY(completed.wait(30000));
        QCOMPARE(text, kQuestion);
        QCOMPARE(title, QStringLiteral("Otomatik Güncelleme"));
        QCOMPARE(captions, QStringList({QStringLiteral("Şimdi Yükle"), QStringLiteral("Daha Sonra Hatırlat")}));
        QCOMPARE(updaterVisible, !closeFirst);
        QTEST(FUPDATE->isVisible(), "openAfter");
        QVERIFY(m_boxes.isEmpty());
        // Neither No nor the title bar starts the installer.
        QVERIFY(m_desktop->launches().isEmpty());
    }

    void install_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key"); // "maker": the fake host's key
        QTest::addColumn<QByteArray>("handler"); // the handler's last shell line
        QTest::addColumn<bool>("withXdgOpen");
        QTest::addColumn<QString>("box"); // empty: the program ends
        QTest::addColumn<bool>("handedToHandler");
        const QString good = QStringLiteral("Meltora-uzunluksuz.bin");
        const QString maker = QStringLiteral("maker");
        QTest::newRow("good: the handler ends at once")
            << good << maker << QByteArray("exit 0") << true << QString() << true;
        // The handler sleeps for 5 s and so outlasts the updater's wait. Still running counts as a
        // successful hand-over.
        QTest::newRow("good: the handler still runs after 2 s")
            << good << maker << QByteArray("sleep 5") << true << QString() << true;
        // The handler did get the file, but its exit code 4 comes back through xdg-open and is
        // shown in the box. The program then does not end.
        QTest::newRow("good: the handler fails") << good << maker << QByteArray("exit 4") << true << "Error: 4" << true;
        // Here the launch itself fails, so the code is 3 and the handler sees nothing.
        QTest::newRow("good: no xdg-open") << good << maker << QByteArray("exit 0") << false << "Error: 3" << false;
        QTest::newRow("unsigned") << "Meltora-imzasiz.bin" << maker << QByteArray("exit 0") << true << kNotVerified
                                  << false;
        QTest::newRow("signed by another key")
            << "Meltora-yanlis-imza.bin" << maker << QByteArray("exit 0") << true << kNotVerified << false;
        QTest::newRow("no key") << good << QString() << QByteArray("exit 0") << true << kNoKey << false;
        // The key is well-formed base64 of a real public key, only for another algorithm. It is
        // treated like a missing key and not like a bad signature.
        QTest::newRow("a key of another kind")
            << good << otherKindOfKey() << QByteArray("exit 0") << true << kNoKey << false;
        // The setting takes the bare base64 text. The BEGIN and END lines are not stripped, so the
        // key counts as unreadable.
        QTest::newRow("a PEM key") << good
                                   << "-----BEGIN PUBLIC KEY-----" + fakeMakerPublicKey() + "-----END PUBLIC KEY-----"
                                   << QByteArray("exit 0") << true << kNoKey << false;
    }

    void install()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QByteArray, handler);
        QFETCH(bool, withXdgOpen);
        QFETCH(QString, box);
        QFETCH(bool, handedToHandler);
        FMAIN->Sunucular.GuncellemeAnahtari = key == QLatin1String("maker") ? fakeMakerPublicKey() : key;
        m_desktop->setHandler(QStringLiteral("text/plain"), handler);
        const QByteArray pathVariable = qgetenv("PATH");
        // A failing check returns from the test early. The scope guard restores PATH in that case
        // too, so later rows still find xdg-open.
        const auto restorePath = qScopeGuard([&pathVariable] { qputenv("PATH", pathVariable); });
        if (!withXdgOpen) {
            // Leaves only the desktop's own bin folder on the path, so a system-wide xdg-open is
            // not found either.
            qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("bin"))));
        }
        FMAIN->UpdateInfo.Dosya = file;
        FUPDATE->show();
        QVERIFY(QTest::qWaitForWindowExposed(FUPDATE));

        QObject scope;
        onNextModal([](QWidget* modal) { answer(modal, mbYes); }, 30000, &scope);
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
        guard.start(30000);
        // Queued and not pressed directly, so that the click happens inside exec(). An exit()
        // called before the loop runs would be lost.
        QTimer::singleShot(0, FUPDATE->btGuncelle, &QPushButton::click);
        // 0: the program ends; 2: a plain message box came; 1: neither in time.
        const int ended = QCoreApplication::exec();

        const QString copy = tempFolder() + file;
        if (box.isEmpty()) {
            QCOMPARE(ended, 0);
            QVERIFY(FUPDATE->handedOver());
            QVERIFY(m_boxes.isEmpty());
        } else {
            QCOMPARE(ended, 2);
            QCOMPARE(m_boxes, QStringList{box});
            QVERIFY(!FUPDATE->handedOver());
            // After a refusal or a failed launch the updater stays open and the program goes on.
            QVERIFY(FUPDATE->isVisible());
        }
        // The handler gets the very file that was checked.
        QCOMPARE(m_desktop->launches(),
                 handedToHandler ? QStringList{QLatin1Char('[') + copy + QLatin1Char(']')} : QStringList());
        // Holds for every row, also where the installer was refused: the copy is kept in the
        // temporary folder and just not run.
        QCOMPARE(readAll(copy), fakeMakerInstaller(file));
        // The signature is asked for only with a usable key.
        QCOMPARE(m_services.requests(QStringLiteral("/Upd/mlt/") + file + QStringLiteral(".sig")).size(),
                 box == kNoKey ? 0 : 1);
    }

    void signatureKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("keyRead");
        QTest::addColumn<bool>("verifies");
        const QByteArray content("Meltora kurulum\n");
        const QByteArray signature = fakeMakerSign(content);
        const QString key = fakeMakerPublicKey();
        QByteArray changed = content;
        changed[3] = 'X';
        // The key's bytes with one zero byte added. A decoder that stops at the end of the key
        // would accept them, so the reader also has to check that nothing is left over.
        QByteArray trailing = QByteArray::fromBase64(key.toLatin1()) + '\0';
        QTest::newRow("good") << key << content << signature << true << true;
        QTest::newRow("blanks around the key") << "  " + key + " \t" << content << signature << true << true;
        // No content is still something that can be signed, so an empty file with its own
        // signature must pass.
        QTest::newRow("an empty file") << key << QByteArray() << fakeMakerSign(QByteArray()) << true << true;
        // The signature belongs to the original text, while the fourth byte of this copy is 'X'
        // instead of 't'.
        QTest::newRow("a changed byte") << key << changed << signature << true << false;
        // An Ed25519 signature has 64 bytes. With 63 the check has to fail as "not valid", while
        // the key still reads.
        QTest::newRow("a short signature") << key << content << signature.left(63) << true << false;
        QTest::newRow("no key") << QString() << content << signature << false << false;
        QTest::newRow("not base64") << "MCowBQYDK2VwAyEA!!" << content << signature << false << false;
        QTest::newRow("bytes after the key")
            << QString::fromLatin1(trailing.toBase64()) << content << signature << false << false;
        QTest::newRow("not Ed25519") << otherKindOfKey() << content << signature << false << false;
    }

    void signatureKey()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, signature);
        QFETCH(bool, keyRead);
        QFETCH(bool, verifies);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kurulum.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes the buffered bytes to disk. verifyFile() opens the file by its path and
        // could otherwise find it empty.
        file.close();
        const Result<SignatureKey> read = SignatureKey::fromBase64(key);
        QCOMPARE(read.ok(), keyRead);
        // Without a key the result holds no value, so it may be used only in this branch.
        if (keyRead) {
            // The file and the same bytes in memory are checked in turn and must give the same
            // verdict.
            QCOMPARE(read->verifyFile(path, signature).ok(), verifies);
            QCOMPARE(read->verify(content, signature).ok(), verifies);
        }
    }
};

// Builds the main function with the application object that the windows need. The class is
// declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestUpdater)
#include "TestUpdater.moc"
