/*
 * Checks the login window FLOGIN: its look, focus order and captions, the phone tip, the privacy
 * link, the entry checks of the login page, and registration through the fake service. As init()
 * makes a new AccountFixture for each test and row, requests and dialogs are read from that run's
 * fixture. Most registration tests call fillRegistration() first and then registerInModalRun(),
 * which opens the window modally, presses the button from inside the modal loop and returns how
 * the window closed. They then compare that result with the recorded request, the dialogs and the
 * state of the main window. Only the set of reference codes outlives a single row.
 */
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeServices.h"
#include "app/CaptionMarkup.h"
#include "app/UBAR.h"
#include "app/UMAIN.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/ui/ClickLabel.h"
#include "platform/ui/NavBar.h"
#include "support/AccountFixture.h"
#include "support/TestSupport.h"
#include "vendor/LoginChecks.h"
#include "vendor/ULOGIN.h"

namespace
{
    const QString kFailure = QStringLiteral("Hata Oluştu :(\n");

    // Returns steps + 1 object names: the first widget, then the one focused after each Tab key.
    // Passing as many steps as the page has stops makes the first name appear again at the end,
    // which proves that the order wraps around. The window must be active and the page showing,
    // since the code dereferences QApplication::focusWidget(), which is null when nothing has the
    // focus.
    QStringList focusOrder(QWidget* first, int steps)
    {
        first->setFocus(Qt::TabFocusReason);
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        return order;
    }

    // Finds the caption through the buddy link and not by position, searching the whole subtree of
    // the editor's parent. An editor without a buddy label gives an empty string, so the
    // comparison in the caller fails.
    QString captionOf(QWidget* editor)
    {
        for (QLabel* label : editor->parentWidget()->findChildren<QLabel*>()) {
            if (label->buddy() == editor) {
                return label->text();
            }
        }
        return {};
    }

    /** Fills the registration page and gives consent. */
    void fillRegistration(const QStringList& entries, bool consent)
    {
        // Entries go by position: name, company, mail, phone, password. value() gives an empty
        // string for an index past the end, so a short list leaves the remaining editors empty.
        FLOGIN->edKayitAdiSoyadi->setText(entries.value(0));
        FLOGIN->edKayitFirma->setText(entries.value(1));
        FLOGIN->edKayitMail->setText(entries.value(2));
        FLOGIN->edKayitTelefon->setText(entries.value(3));
        FLOGIN->edKayitSifre->setText(entries.value(4));
        FLOGIN->tsKVKKOnay->setChecked(consent);
    }
} // namespace

class TestLoginWindow final : public QObject
{
    Q_OBJECT

private:
    // Owned for one test function or data row: created in init(), destroyed in cleanup().
    // services() and registrations() need it to be set.
    std::unique_ptr<AccountFixture> m_fixture;
    // Reference codes seen so far. Neither init() nor cleanup() empties it, so registrationBody()
    // can compare codes across its rows.
    QSet<QString> m_refkods;

    FakeServices& services() { return m_fixture->services(); }
    // Only requests to the registration path, so its size tells how often the form was sent.
    QList<RecordedRequest> registrations() { return services().requests(QStringLiteral("/uyeol")); }

    /** Shows the login window modally on the registration page, presses "Üye Ol", and answers its run's result. */
    int registerInModalRun()
    {
        // Stays 0 if the handler never ran for FLOGIN, which the return value below turns into -2.
        int pressed = 0;
        // Installed before exec(), because exec() blocks until the window closes and the button
        // has to be pressed while it runs. The handler works only on FLOGIN and returns at once
        // for another modal window.
        TestSupport::onNextModal([&pressed](QWidget* modal) {
            if (modal != FLOGIN) {
                return;
            }
            FLOGIN->liKayitFormunaGitCaptionClick();
            FLOGIN->btUyeOl->click();
            pressed = 1;
            // Still visible after the click means that the registration did not close the window.
            // The test closes it with -1, a value that differs from both Accepted (1) and Rejected
            // (0), so callers can tell the two endings apart.
            if (FLOGIN->isVisible()) {
                FLOGIN->done(-1);
            }
        });
        const int result = FLOGIN->exec();
        // -2 reports that the button was never pressed, so that a result from some other ending is
        // not taken for the registration's.
        return pressed ? result : -2;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<AccountFixture>();
        QVERIFY(m_fixture->start());
    }

    void cleanup() { m_fixture.reset(); }

    // ---- the window as built ---------------------------------------------------------------

    void windowAsBuilt()
    {
        QCOMPARE(FLOGIN->windowTitle(), QStringLiteral("Giriş Yap"));
        // 555 × 451 and a font of height 14 at the window's 120 pixels per inch.
        QCOMPARE(FLOGIN->size(), QSize(444, 361));
        // Equal limits make the size fixed. The numbers come from scaling by 96/120 = 0.8 and
        // rounding: 555 gives 444, 451 gives 360.8 and so 361, and the font height 14 gives 11.2
        // and so 11.
        QCOMPARE(FLOGIN->minimumSize(), FLOGIN->maximumSize());
        // Every part in the window's font, though the application's style sheet passes no font down.
        for (QWidget* part :
             QList<QWidget*>{FLOGIN, FLOGIN->edGirisMailAdresi, FLOGIN->btUyeOl, FLOGIN->liKayitFormunaGit}) {
            QCOMPARE(part->font().family(), QStringLiteral("Tahoma"));
            QCOMPARE(part->font().pixelSize(), 11);
        }
        // With the tab bar hidden, the user changes pages only through the window's own links and
        // buttons.
        QVERIFY(FLOGIN->cxPageControl1->tabBar()->isHidden());
        QCOMPARE(FLOGIN->cxPageControl1->currentIndex(), 0);
        QCOMPARE(FLOGIN->cxPageControl1->tabText(0), QStringLiteral("Giriş Yap"));
        QCOMPARE(FLOGIN->cxPageControl1->tabText(1), QStringLiteral("Üye Ol"));

        QCOMPARE(captionOf(FLOGIN->edGirisMailAdresi), QStringLiteral("Mail Adresiniz"));
        // The expected caption is the HTML form, since the label holds its italics as rich text.
        QCOMPARE(captionOf(FLOGIN->edKayitMail),
                 QStringLiteral("Mail Adresiniz (<i>Onay mailiniz bu adrese gelecek.</i>)"));
        QCOMPARE(captionOf(FLOGIN->edKayitTelefon), QStringLiteral("Telefon Numaranız"));
        QCOMPARE(FLOGIN->liKayitFormunaGit->text(), QStringLiteral("<u>Kayıt olmak için tıklayın.l</u>"));
        QCOMPARE(FLOGIN->liKayitFormunaGit->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(FLOGIN->dxLayoutItem13->text(),
                 QStringLiteral("<u>KVKK Aydınlatma metnini okumak için tıklayın.</u>"));
        QCOMPARE(FLOGIN->tsBeniHatirla->text(), QStringLiteral("Beni Hatırla"));
        QVERIFY(!FLOGIN->tsBeniHatirla->isChecked());
        QVERIFY(!FLOGIN->tsKVKKOnay->isChecked());
        // 118 × 26, 49, 94 × 31 and 164 × 31 at 120 pixels per inch.
        QCOMPARE(FLOGIN->tsKVKKOnay->size(), QSize(94, 21));
        // The same factor of 0.8 applies to the buttons: 49 gives 39.2 and so 39, 94 × 31 gives
        // 75.2 × 24.8 and so 75 × 25, and 164 gives 131.2 and so 131.
        QCOMPARE(FLOGIN->btGirisYap->height(), 39);
        QCOMPARE(FLOGIN->btGeri->size(), QSize(75, 25));
        QCOMPARE(FLOGIN->btUyeOl->size(), QSize(131, 25));
        QVERIFY(!FLOGIN->btGeri->icon().isNull());
        QVERIFY(FLOGIN->btGirisYap->icon().isNull());
        QVERIFY(FLOGIN->btUyeOl->icon().isNull());

        // Error icons without text, hidden at start; the password editors masked, with a reveal button.
        for (QLineEdit* editor : FLOGIN->findChildren<QLineEdit*>()) {
            // findChildren() descends through both pages, so an editor added to either one needs
            // an error icon too. On failure the editor's object name is printed, as the loop would
            // otherwise not say which one it was.
            QAction* icon = FLOGIN->errorIcon(editor);
            QVERIFY2(icon && !icon->isVisible() && icon->text().isEmpty() && icon->toolTip().isEmpty(),
                     qPrintable(editor->objectName()));
        }
        for (QLineEdit* editor : {FLOGIN->edGirisSifre, FLOGIN->edKayitSifre}) {
            QCOMPARE(editor->echoMode(), QLineEdit::Password);
            // The style is asked with the editor as its widget, so a style sheet set for that
            // editor counts. The hint is a Unicode code point, here the bullet.
            QCOMPARE(editor->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, editor), 0x2022);
            // The reveal action is found by its name, the editor's own name plus "Reveal", for
            // example edGirisSifreReveal. Renaming an editor therefore breaks this lookup unless
            // the action follows.
            auto* reveal = editor->findChild<QAction*>(editor->objectName() + QStringLiteral("Reveal"));
            QVERIFY(reveal);
            // Triggered twice to show that the action toggles both ways; the second time also
            // masks the text again.
            reveal->trigger();
            QCOMPARE(editor->echoMode(), QLineEdit::Normal);
            reveal->trigger();
            QCOMPARE(editor->echoMode(), QLineEdit::Password);
        }

        // Tab order, page by page.
        FLOGIN->show();
        // Focus moves only in an active window, and focusOrder() depends on it.
        QVERIFY(QTest::qWaitForWindowActive(FLOGIN));
        QCOMPARE(
            focusOrder(FLOGIN->edGirisMailAdresi, 4),
            QStringList({"edGirisMailAdresi", "edGirisSifre", "tsBeniHatirla", "btGirisYap", "edGirisMailAdresi"}));
        // The registration editors can take the focus only while their page is the current one, so
        // the page is switched before the second run.
        FLOGIN->liKayitFormunaGitCaptionClick();
        QCOMPARE(focusOrder(FLOGIN->edKayitAdiSoyadi, 8),
                 QStringList({"edKayitAdiSoyadi",
                              "edKayitFirma",
                              "edKayitMail",
                              "edKayitTelefon",
                              "edKayitSifre",
                              "tsKVKKOnay",
                              "btGeri",
                              "btUyeOl",
                              "edKayitAdiSoyadi"}));
        FLOGIN->hide();
    }

    void captionMarkup_data()
    {
        // Each row gives a caption in square-bracket markup and the HTML that
        // CaptionMarkup::toHtml() must make of it.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("html");

        QTest::newRow("underline") << QStringLiteral("[U]Kayıt olmak için tıklayın.l[/U]")
                                   << QStringLiteral("<u>Kayıt olmak için tıklayın.l</u>");
        QTest::newRow("italic inside text") << QStringLiteral("a ([I]b[/I])") << QStringLiteral("a (<i>b</i>)");
        // Tags match whatever their case, even within one pair: [i] is closed by [/I]. The output
        // is in lower case throughout.
        QTest::newRow("nested, any case")
            << QStringLiteral("[b][u]x[/u][/b][i]y[/I]") << QStringLiteral("<b><u>x</u></b><i>y</i>");
        // A tag with a value after it is not taken for a style tag, so the caption comes back
        // unchanged.
        QTest::newRow("a colour on a style tag stays text")
            << QStringLiteral("[U=#FF0000]x[/I=#00FF00]") << QStringLiteral("[U=#FF0000]x[/I=#00FF00]");
    }

    void captionMarkup()
    {
        QFETCH(QString, caption);
        QFETCH(QString, html);
        QCOMPARE(CaptionMarkup::toHtml(caption), html);
    }

    void captionFollowsThePage()
    {
        FLOGIN->show();
        // A real mouse click on the label, so the connection from the label to its handler is
        // tested as well; other tests call the handler directly.
        QTest::mouseClick(FLOGIN->liKayitFormunaGit, Qt::LeftButton);
        QCOMPARE(FLOGIN->cxPageControl1->currentIndex(), 1);
        QCOMPARE(FLOGIN->windowTitle(), QStringLiteral("Üye Ol"));
        FLOGIN->btGeri->click();
        QCOMPARE(FLOGIN->cxPageControl1->currentIndex(), 0);
        QCOMPARE(FLOGIN->windowTitle(), QStringLiteral("Giriş Yap"));
        // Sets the page without link or button: the title must follow the change of page itself
        // and not the handlers that usually cause it.
        FLOGIN->cxPageControl1->setCurrentIndex(1);
        QCOMPARE(FLOGIN->windowTitle(), QStringLiteral("Üye Ol"));
        FLOGIN->hide();
    }

    void phoneTip()
    {
        FLOGIN->show();
        QVERIFY(QTest::qWaitForWindowActive(FLOGIN));
        FLOGIN->liKayitFormunaGitCaptionClick();
        QFrame* tip = FLOGIN->stTelefon;
        QVERIFY(!tip->isVisible());

        // The tip must appear however the focus arrives: by mouse here, by Tab further down.
        FLOGIN->edKayitTelefon->setFocus(Qt::MouseFocusReason);
        QVERIFY(tip->isVisible());
        // The tip is placed in screen coordinates, 20 pixels below the top left corner of the
        // phone editor, so the editor's local point is mapped before comparing.
        QCOMPARE(tip->pos(), FLOGIN->edKayitTelefon->mapToGlobal(QPoint(0, 20)));
        QCOMPARE(tip->width(), 240);
        // Both labels are looked up by object name, so these names are part of what the tip has to
        // keep.
        auto* header = tip->findChild<QLabel*>(QStringLiteral("header"));
        auto* description = tip->findChild<QLabel*>(QStringLiteral("description"));
        QVERIFY(header && description);
        QCOMPARE(header->text(), QStringLiteral("Bilgi"));
        QVERIFY(header->font().bold());
        QCOMPARE(
            description->text(),
            QStringLiteral("Meltora Mobile erken erişim için gerekmektedir.Çok yakında PlayStore ve AppStore'da!"));
        for (QLabel* label : {header, description}) {
            QCOMPARE(label->font().family(), QStringLiteral("Segoe UI"));
            QCOMPARE(label->font().pixelSize(), 12);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(76, 76, 76));
        }
        // The editor keeps the focus while the tip shows.
        QCOMPARE(QApplication::focusWidget(), FLOGIN->edKayitTelefon);

        // Moving the focus to another editor hides the tip, and coming back shows it again, so it
        // is not a one-time hint.
        FLOGIN->edKayitSifre->setFocus(Qt::TabFocusReason);
        QVERIFY(!tip->isVisible());
        FLOGIN->edKayitTelefon->setFocus(Qt::TabFocusReason);
        QVERIFY(tip->isVisible());
        // The phone editor still has the focus at this point, so the tip has to go because the
        // window is hidden and not because the focus moved.
        FLOGIN->hide();
        QVERIFY(!tip->isVisible());
    }

    void privacyLink_data()
    {
        QTest::addColumn<bool>("hostSet");
        QTest::newRow("the maker's host") << true;
        QTest::newRow("no host: nothing opens") << false;
    }

    void privacyLink()
    {
        QFETCH(bool, hostSet);
        // A desktop of its own whose default program for web pages logs its arguments.
        QTemporaryDir desktop;
        // The fake browser appends one line here for each start, and the test reads it back
        // through launches().
        const QString log = desktop.filePath(QStringLiteral("launches.log"));
        const QString browser = desktop.filePath(QStringLiteral("fake-browser"));
        // Creates the missing directories first and returns false when opening or writing fails.
        // The file closes when the lambda returns, so its content is on hand before the script is
        // started.
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // Each argument is written in its own brackets and each start ends its line, so a link
        // passed as one argument gives a single bracketed entry, while a split one would give
        // several on one line.
        QVERIFY(write(browser,
                      "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" + log.toUtf8() + "'\necho >> '"
                          + log.toUtf8() + "'\n"));
        // Without the execute permission the desktop entry's Exec line could not start the script.
        QVERIFY(QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(write(desktop.filePath(QStringLiteral("data/applications/fake.desktop")),
                      "[Desktop Entry]\nType=Application\nName=Fake\nExec=" + browser.toUtf8() + " %u\n"));
        // Names the fake entry as the default for text/html, so that opening a web link leads to
        // the script.
        QVERIFY(write(desktop.filePath(QStringLiteral("config/mimeapps.list")),
                      "[Default Applications]\ntext/html=fake.desktop\n"));
        // Keeps the earlier values so that the guard below can put them back; the environment
        // belongs to the process and would otherwise affect later tests.
        QList<QPair<const char*, QByteArray>> saved;
        // The home directories lead to the files written above, and the system directories to a
        // path that is never created, so programs installed on the machine stay out. The desktop
        // name and BROWSER are emptied so that neither of them picks another browser.
        for (const auto& [name, value] :
             QList<QPair<const char*, QString>>{{"XDG_DATA_HOME", desktop.filePath("data")},
                                                {"XDG_CONFIG_HOME", desktop.filePath("config")},
                                                {"XDG_DATA_DIRS", desktop.filePath("none")},
                                                {"XDG_CONFIG_DIRS", desktop.filePath("none")},
                                                {"XDG_CURRENT_DESKTOP", QString()},
                                                {"BROWSER", QString()}}) {
            saved.append({name, qgetenv(name)});
            qputenv(name, QFile::encodeName(value));
        }
        // Runs on each way out, also when a failing QVERIFY returns early. Being declared after
        // the temporary directory, it is destroyed first, so the variables no longer point there
        // when the directory is removed.
        const auto restore = qScopeGuard([&saved] {
            for (const auto& [name, value] : saved) {
                qputenv(name, value);
            }
        });
        const QString site = services().httpsUrl();
        // The link is built from this host, so an empty value is the case in which the click must
        // open nothing.
        FMAIN->Sunucular.UreticiSite = hostSet ? site : QString();

        FLOGIN->show();
        FLOGIN->liKayitFormunaGitCaptionClick();
        // The label is on the registration page, so that page has to be showing before the click.
        QTest::mouseClick(FLOGIN->dxLayoutItem13, Qt::LeftButton);
        // A start of its own marks the end of what the click started.
        FMAIN->OpenLink(QStringLiteral("https://mark.example/"));
        // Reads the log anew at each call. A log that does not exist yet gives an empty list,
        // which lets waitFor() keep asking until the first start has written to it.
        const auto launches = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                                  : QStringList();
        };
        // The browser runs as a process of its own, so its line appears some time after the call
        // and has to be waited for.
        QVERIFY(TestSupport::waitFor([&] { return launches().contains(QStringLiteral("[https://mark.example/]")); }));
        QStringList opened = launches();
        // With the test's own start taken out, only what the click caused is left: exactly one
        // entry when the host is set, none when it is not.
        opened.removeAll(QStringLiteral("[https://mark.example/]"));
        QCOMPARE(opened, hostSet ? QStringList{u'[' + site + QStringLiteral("/kvkk.html]")} : QStringList());
        // The program only hands the link over; it must not fetch the page itself.
        QVERIFY(services().requests(QStringLiteral("/kvkk.html")).isEmpty());
        FLOGIN->hide();
    }

    // ---- the login page ----------------------------------------------------------------------

    void mailCheck_data()
    {
        // The rows mark the borders of what LoginChecks::isMailAddress() accepts, mostly as pairs
        // with one address on each side of a border.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");

        QTest::newRow("plain") << QStringLiteral("uye@meltora.test") << true;
        QTest::newRow("dots before the at sign, labels after it") << QStringLiteral(".ad.soyad.@firma.com.tr") << true;
        QTest::newRow("letters of both cases, digits, underscores, hyphens")
            << QStringLiteral("A_b-9@X-y_1.ORG") << true;
        // One line break at the end still passes and a second one does not. A rewrite of the check
        // has to keep this difference.
        QTest::newRow("a final line break") << QStringLiteral("uye@meltora.test\n") << true;
        QTest::newRow("two final line breaks") << QStringLiteral("uye@meltora.test\n\n") << false;
        // The last label may have 2 to 4 characters: "tr", "ORG" and "info" pass in these rows,
        // while "t" and "tests" fail.
        QTest::newRow("last label of 1") << QStringLiteral("uye@meltora.t") << false;
        QTest::newRow("last label of 4") << QStringLiteral("uye@meltora.info") << true;
        QTest::newRow("last label of 5") << QStringLiteral("uye@meltora.tests") << false;
        QTest::newRow("a plus sign") << QStringLiteral("uye+1@meltora.test") << false;
        QTest::newRow("a non-ASCII letter") << QStringLiteral("ayşe@meltora.test") << false;
        // U+0661 is a digit in Unicode but not in ASCII, so a check that accepts every Unicode
        // digit would fail here.
        QTest::newRow("a non-ASCII digit") << QStringLiteral("uye\u0661@meltora.test") << false;
        QTest::newRow("no dot after the at sign") << QStringLiteral("uye@meltora") << false;
        QTest::newRow("an empty label") << QStringLiteral("uye@meltora..test") << false;
        // The check does not trim, so a blank at the end makes the address invalid.
        QTest::newRow("a blank at the end") << QStringLiteral("uye@meltora.test ") << false;
        QTest::newRow("a line before it") << QStringLiteral("x\nuye@meltora.test") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void mailCheck()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(LoginChecks::isMailAddress(address), valid);
    }

    void loginButton_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("mailMarked");
        QTest::addColumn<bool>("passwordMarked");

        // An invalid address stops the command before the password is checked.
        QTest::newRow("invalid address") << QStringLiteral("uye@meltora") << QString() << -1 << true << false;
        // With a valid address the empty password is what stops the command, and only its own icon
        // is shown.
        QTest::newRow("no password") << QStringLiteral("uye@meltora.test") << QString() << -1 << false << true;
        // Only an empty password is refused. Three blanks count as an entry, and the window closes
        // with Accepted.
        QTest::newRow("a password of blanks")
            << QStringLiteral("uye@meltora.test") << QStringLiteral("   ") << int(QDialog::Accepted) << false << false;
    }

    void loginButton()
    {
        QFETCH(QString, mail);
        QFETCH(QString, password);
        QFETCH(int, result);
        QFETCH(bool, mailMarked);
        QFETCH(bool, passwordMarked);

        // Tells a window that closed because of the button from one that closed before the handler
        // got to press it.
        bool pressed = false;
        TestSupport::onNextModal([&](QWidget* modal) {
            if (modal != FLOGIN) {
                return;
            }
            FLOGIN->edGirisMailAdresi->setText(mail);
            FLOGIN->edGirisSifre->setText(password);
            // Ticked so that the check after the run can show that the command leaves it alone.
            FLOGIN->tsBeniHatirla->setChecked(true);
            FLOGIN->btGirisYap->click();
            pressed = true;
            // A refused entry leaves the window open, so the test closes it itself; -1 in a row
            // therefore means that the button did not close it.
            if (FLOGIN->isVisible()) {
                FLOGIN->done(-1);
            }
        });
        QCOMPARE(FLOGIN->exec(), result);
        QVERIFY(pressed);
        // The visibility of a QAction is a property of the action and not of the window, so it can
        // still be read after the window has closed.
        QCOMPARE(FLOGIN->errorIcon(FLOGIN->edGirisMailAdresi)->isVisible(), mailMarked);
        QCOMPARE(FLOGIN->errorIcon(FLOGIN->edGirisSifre)->isVisible(), passwordMarked);
        // Nothing is cleared, nothing sent, nothing said.
        QCOMPARE(FLOGIN->edGirisMailAdresi->text(), mail);
        QCOMPARE(FLOGIN->edGirisSifre->text(), password);
        QVERIFY(FLOGIN->tsBeniHatirla->isChecked());
        // The login button only checks the entries and closes the window; no login request may
        // come from the window itself.
        QVERIFY(services().requests(QStringLiteral("/girisyap")).isEmpty());
        QVERIFY(m_fixture->dialogs().isEmpty());
    }

    // ---- registration ------------------------------------------------------------------------

    void consentOffSendsNothing()
    {
        fillRegistration({"Ali Veli", "Firma", "uye@meltora.test", "0532", "gizli"}, false);
        // -1 shows that the window stayed open, so the user can still give consent and try again.
        QCOMPARE(registerInModalRun(), -1);
        QCOMPARE(m_fixture->dialogs().size(), 1);
        const AccountFixture::Dialog& shown = m_fixture->dialogs().at(0);
        QCOMPARE(shown.text, QStringLiteral("KVKK Metnini Kabul Etmeniz Gerekmektedir."));
        QCOMPARE(shown.kind, QStringLiteral("error"));
        QCOMPARE(shown.title, QStringLiteral("Meltora"));
        QCOMPARE(shown.buttons, QStringList{QStringLiteral("Tamam")});
        QVERIFY(registrations().isEmpty());
        AccountFixture::verifyBusySettled();
    }

    void registrationBody_data()
    {
        QTest::addColumn<QStringList>("entries"); // name, company, mail, phone, password
        QTest::addColumn<QString>("body"); // with R for the reference code (' for " where it holds \")

        // The form does not refuse empty entries: with consent given, they go out as empty
        // strings. The members have an order of their own, which is not that of the entries.
        QTest::newRow("all empty") << QStringList{"", "", "", "", ""}
                                   << QStringLiteral(
                                          R"({"adi":"","refkod":"R","firma":"","sifre":"","mail":"","telefon":""})");
        // Trimming takes blanks and control characters off both ends, \x01 and \x1f among them,
        // but not \x7f. So "\x7f gizli \x1f" becomes "\x7f gizli": the first character stays and
        // shields the blank after it. The double blank inside the name stays too.
        QTest::newRow("trimmed around, not inside")
            << QStringList{" \t Ali  Veli \r\n",
                           "\nFirma A.Ş.\t",
                           "  uye@meltora.test",
                           "0532 111 22 33\x01",
                           "\x7f gizli \x1f"}
            << QStringLiteral(R"({"adi":"Ali  Veli","refkod":"R","firma":"Firma A.\u015e.","sifre":")"
                              "\x7f"
                              R"( gizli",)"
                              R"("mail":"uye@meltora.test","telefon":"0532 111 22 33"})");
        QTest::newRow("escaped") << QStringList{QStringLiteral("Ali \"Deli\" \\ 😀"),
                                                QStringLiteral("Çınar"),
                                                QStringLiteral("a\x02z"),
                                                QStringLiteral("1\t2\b3\f4\n5\r6"),
                                                QStringLiteral("a/b~")}
                                 << QStringLiteral(R"({'adi':'Ali \'Deli\' \\ \ud83d\ude00','refkod':'R',)"
                                                   R"('firma':'\u00c7\u0131nar','sifre':'a\/b~','mail':'a\u0002z',)"
                                                   R"('telefon':'1\t2\b3\f4\n5\r6'})")
                                        .replace(u'\'', u'"');
    }

    void registrationBody()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, body);
        fillRegistration(entries, true);

        // Rejected is the result of a successful registration: the window closes with Cancel, as
        // the user is not logged in by it.
        QCOMPARE(registerInModalRun(), int(QDialog::Rejected));
        QCOMPARE(registrations().size(), 1);
        const RecordedRequest sent = registrations().at(0);
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.scheme, QStringLiteral("https"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
        QCOMPARE(sent.header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));

        // A fresh reference code each time: a GUID in its registry form.
        static const QRegularExpression refkod(
            QStringLiteral(R"re("refkod":"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})")re"));
        // Every byte lies between 32 and 127, so reading the body as Latin-1 changes nothing and
        // the positions in the text match those in the body.
        QVERIFY(
            std::all_of(sent.body.begin(), sent.body.end(), [](char c) { return uchar(c) >= 32 && uchar(c) < 128; }));
        const QString text = QString::fromLatin1(sent.body);
        const QRegularExpressionMatch code = refkod.match(text);
        QVERIFY2(code.hasMatch(), sent.body.constData());
        // 38 characters: 32 hex digits, 4 hyphens and 2 braces.
        QCOMPARE(code.captured(1).size(), 38);
        // Compared with the codes of the rows before it, so a constant or reused code fails from
        // the second row on.
        QVERIFY(!m_refkods.contains(code.captured(1)));
        m_refkods.insert(code.captured(1));
        QString withoutCode = text;
        // The code differs in each run, so it is replaced by R at the place where it was found.
        // The rest of the body can then be compared in full, order of members included.
        withoutCode.replace(code.capturedStart(1), code.capturedLength(1), QStringLiteral("R"));
        QCOMPARE(withoutCode, body);
    }

    void registrationReply_data()
    {
        // Here kod 0 means success, the reverse of the login, where kod 1 is accepted and 0
        // refused. As there, the HTTP status plays no part.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");

        const QString info = QStringLiteral("information");
        const QString error = QStringLiteral("error");
        const QString noKod = kFailure + QStringLiteral("The reply has no member \"kod\"");
        QTest::newRow("kod 0") << 200 << QByteArray(R"({"kod":0,"result":"Üyeliğiniz oluşturuldu."})")
                               << QStringLiteral("Üyeliğiniz oluşturuldu.") << info << true;
        QTest::newRow("kod 0 with 400") << 400 << QByteArray(R"({"kod":0,"result":"Tamam"})") << QStringLiteral("Tamam")
                                        << info << true;
        QTest::newRow("kod 0 with 500") << 500 << QByteArray(R"({"kod":0,"result":"Tamam"})") << QStringLiteral("Tamam")
                                        << info << true;
        // Only the first element of an array counts: its kod 0 is accepted although the second
        // element says 1.
        QTest::newRow("kod 0 as text, first of an array")
            << 200 << QByteArray(R"([{"result":"Tamam","kod":"0"},{"kod":1,"result":"ikinci"}])")
            << QStringLiteral("Tamam") << info << true;
        QTest::newRow("kod 1") << 200 << QByteArray(R"({"kod":1,"result":"Bu adres kayıtlı."})")
                               << QStringLiteral("Bu adres kayıtlı.") << info << false;
        QTest::newRow("kod 1 with 500, an empty result")
            << 500 << QByteArray(R"({"kod":1,"result":""})") << QString() << info << false;
        // The cause comes from the parser, so the row holds whatever wording the parser uses.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>Bakımdayız</html>")
                                  << kFailure + JsonTableAdapter::parse("<html>Bakımdayız</html>", {}).error() << error
                                  << false;
        // An empty body is not reported as broken JSON but as a reply without kod.
        QTest::newRow("empty body") << 200 << QByteArray() << noKod << error << false;
        QTest::newRow("no kod") << 200 << QByteArray(R"({"result":"Tamam"})") << noKod << error << false;
        // Success needs a result as well, because its text is what the dialog shows; without it
        // the registration ends as an error although kod is 0.
        QTest::newRow("kod 0 without result")
            << 200 << QByteArray(R"({"kod":0})") << kFailure + QStringLiteral("The reply has no member \"result\"")
            << error << false;
        // The string in first place is not skipped in favour of the object after it, so kod is
        // missing.
        QTest::newRow("a first element that is no object")
            << 200 << QByteArray(R"(["x",{"kod":0,"result":"Tamam"}])") << noKod << error << false;
        // `kod` as the table holds it, beside its JSON.
        const QList<QPair<const char*, QString>> notIntegers{{"null", QString()},
                                                             {"\"x\"", QStringLiteral("x")},
                                                             {"\" 0\"", QStringLiteral(" 0")},
                                                             {"0.5", QStringLiteral("0.5")},
                                                             {"true", QStringLiteral("true")},
                                                             {"{}", QString()},
                                                             {"4294967296", QStringLiteral("4294967296")}};
        // Each pair becomes a row of its own, such as kod 0.5 with the message ending in "0.5".
        // The value 4294967296 is 2 to the power of 32: cut down to 32 bits it would be 0 and pass
        // for success, so it has to be refused as out of range.
        for (const auto& [kod, held] : notIntegers) {
            QTest::addRow("kod %s", kod)
                << 200 << QByteArray(R"({"kod":)") + kod + R"(,"result":"Tamam"})"
                << kFailure + QStringLiteral("The reply's \"kod\" is not an integer: \"%1\"").arg(held) << error
                << false;
        }
    }

    void registrationReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        services().setResponse(QStringLiteral("/uyeol"), status, reply);
        // Page 2 and the nbHakkinda item are starting points that differ from the tender list, so
        // the checks below can tell a switch from no change.
        FMAIN->cxPageControl1->setCurrentIndex(2);
        FMAIN->dxNavBar1->selectItem(FMAIN->nbHakkinda);
        const QStringList entries{"Ali Veli", "Firma", "uye@meltora.test", "0532", "gizli"};
        fillRegistration(entries, true);

        const int result = registerInModalRun();

        QCOMPARE(m_fixture->dialogs().size(), 1);
        QCOMPARE(m_fixture->dialogs().at(0).text, text);
        QCOMPARE(m_fixture->dialogs().at(0).kind, kind);
        QCOMPARE(m_fixture->dialogs().at(0).title, QStringLiteral("Meltora"));
        QCOMPARE(m_fixture->dialogs().at(0).buttons, QStringList{QStringLiteral("Tamam")});
        AccountFixture::verifyBusySettled();
        // Only success closes the window and moves the main window. A refusal and an error both
        // leave the two windows as they were, apart from the dialog.
        if (accepted) {
            // The window closed with Cancel; the main window shows the tender list, without a search.
            QCOMPARE(result, int(QDialog::Rejected));
            QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
            QCOMPARE(FMAIN->dxNavBar1->selectedItem(), FMAIN->nbihaleListe);
        } else {
            QCOMPARE(result, -1); // still open on the registration page when the test closed it
            QCOMPARE(FLOGIN->cxPageControl1->currentIndex(), 1);
            QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 2);
            QCOMPARE(FMAIN->dxNavBar1->selectedItem(), FMAIN->nbHakkinda);
        }
        // The entries survive every outcome, so after a refusal the user can correct them without
        // typing everything again.
        QCOMPARE(FLOGIN->edKayitAdiSoyadi->text(), entries.at(0));
        QCOMPARE(FLOGIN->edKayitSifre->text(), entries.at(4));
        QVERIFY(services().requests(QStringLiteral("/KikServisleri/")).isEmpty());
    }

    void registrationFailure_data()
    {
        QTest::addColumn<QString>("service"); // empty: the fake service over HTTPS
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("text"); // empty: the transport's own text, not checked
        QTest::addColumn<bool>("sent");

        // An empty service leaves the address that the fixture has set, so the failure comes from
        // the connection and not from the address.
        QTest::newRow("connection dropped") << QString() << true << QString() << true;
        // Needs a word of its own, since an empty service already stands for the fake one;
        // registrationFailure() clears the address when it sees "none".
        QTest::newRow("no address") << QStringLiteral("none") << false
                                    << kFailure + QStringLiteral("The account service's address is not set") << false;
        // The %1 is filled in by the test, because no service is running yet while the rows are
        // built.
        QTest::newRow("plain HTTP") << QStringLiteral("http") << false
                                    << kFailure
                                           + QStringLiteral("The account service's address is not an https address: %1")
                                    << false;
    }

    void registrationFailure()
    {
        QFETCH(QString, service);
        QFETCH(bool, drop);
        QFETCH(QString, text);
        QFETCH(bool, sent);
        if (service == QLatin1String("none")) {
            FMAIN->Sunucular.HesapServis.clear();
        } else if (service == QLatin1String("http")) {
            // The fake services answer the account paths over plain HTTP too: nothing may reach them.
            FMAIN->Sunucular.HesapServis = services().httpUrl();
            text = text.arg(services().httpUrl());
        }
        // Set on the registration path only, before the button is pressed, so that the first
        // request already meets it.
        if (drop) {
            services().setFailure(QStringLiteral("/uyeol"), FakeServices::Failure::Drop);
        }
        fillRegistration({"Ali Veli", "Firma", "uye@meltora.test", "0532", "gizli"}, true);

        // No failure closes the window, so the test has to do it and gets its own -1 back.
        QCOMPARE(registerInModalRun(), -1);
        QCOMPARE(m_fixture->dialogs().size(), 1);
        const AccountFixture::Dialog& shown = m_fixture->dialogs().at(0);
        QCOMPARE(shown.kind, QStringLiteral("error"));
        if (text.isEmpty()) {
            // The wording of the transport is left open, but some cause has to follow the prefix.
            QVERIFY2(shown.text.startsWith(kFailure) && shown.text.size() > kFailure.size(), qPrintable(shown.text));
        } else {
            QCOMPARE(shown.text, text);
        }
        // A dropped connection still leaves one recorded request and no second try, while an
        // unusable address is refused before anything is sent.
        QCOMPARE(registrations().size(), sent ? 1 : 0);
        AccountFixture::verifyBusySettled();
    }

    void registrationAnsweredAfterTheBusyWindowClosed()
    {
        // Something else ends the busy wait early; the answer that comes later closes nothing, so no
        // close is left behind to cut the next busy wait short.
        services().setFailure(QStringLiteral("/uyeol"), FakeServices::Failure::Slow, 500);
        fillRegistration({"Ali Veli", "Firma", "uye@meltora.test", "0532", "gizli"}, true);
        // The page is chosen without running the window modally, since this test calls the command
        // itself and needs no modal result.
        FLOGIN->liKayitFormunaGitCaptionClick();
        // Armed before the command because the command blocks in the busy wait; the close at 100
        // ms comes well before the delayed answer.
        QTimer::singleShot(100, FBAR, [] { FBAR->Close(); });

        FLOGIN->btUyeOlClick();

        // The command can return as soon as the busy window is closed, with the answer still on
        // its way, so the test waits for the dialog that the answer brings.
        QVERIFY(TestSupport::waitFor([this] { return !m_fixture->dialogs().isEmpty(); }));
        QCOMPARE(m_fixture->dialogs().at(0).text, QStringLiteral("Üyeliğiniz oluşturuldu. Onay maili gönderildi."));
        AccountFixture::verifyBusySettled();
    }

    void acceptedRegistrationAgainstTheService()
    {
        // No answer is set up here, so the fake service's own handling of the registration
        // decides, and its text must reach the dialog.
        fillRegistration({"Ali Veli", "Firma", "uye@meltora.test", "0532", "gizli"}, true);
        QCOMPARE(registerInModalRun(), int(QDialog::Rejected));
        QCOMPARE(m_fixture->dialogs().size(), 1);
        QCOMPARE(m_fixture->dialogs().at(0).text, QStringLiteral("Üyeliğiniz oluşturuldu. Onay maili gönderildi."));
        AccountFixture::verifyBusySettled();
    }
};

// Provides main() with a QApplication, which the widgets need. The moc output has to be included
// here because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestLoginWindow)
#include "TestLoginWindow.moc"
