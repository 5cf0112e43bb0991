/*
 * Exercises the settings page of the main window through its own widgets: what a start restores
 * from Ayarlar.ini and iller.txt, what a save writes back and searches for, and how a change of
 * skin palette reaches fonts, colours and disabled editors. Tests of the whole program go through
 * start(), which puts the files in place first and then builds the windows, after which the global
 * FMAIN can be examined. Tests of the skin alone use a local Skins object and no fixture. The
 * default locale, the application palette and the error box observer are process-wide, so init()
 * and cleanup() bracket each test.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>

#include "FakeServices.h"
#include "app/LocaleFormats.h"
#include "app/UMAIN.h"
#include "platform/ini/ProfileIni.h"
#include "platform/net/MemTable.h"
#include "platform/os/Clock.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/ImageComboBox.h"
#include "platform/ui/Skins.h"
#include "support/SearchFixture.h"

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name without that ending, and init() and cleanup() run around each row.
class TestSettings final : public QObject
{
    Q_OBJECT

private:
    // Owns the services, program folder and windows of the current test. Stays null in tests that
    // don't call start().
    std::unique_ptr<SearchFixture> m_fixture;
    // Texts of the error boxes raised since init(), in order. Comparing the whole list also
    // catches an unexpected extra box.
    QStringList m_errorBoxes;

    // A null array means "no such file", which is what the default arguments give; an empty but
    // non-null array would still write an empty file.
    void start(const QByteArray& settings = {}, const QByteArray& cities = {})
    {
        m_fixture = std::make_unique<SearchFixture>();
        QVERIFY(m_fixture->startServices());
        if (!settings.isNull()) {
            m_fixture->writeProgramFile(QStringLiteral("Ayarlar.ini"), settings);
        }
        if (!cities.isNull()) {
            m_fixture->writeProgramFile(QStringLiteral("iller.txt"), cities);
        }
        // Must come last: the windows take their settings and provinces from the files while being
        // built, so a file written later would not show in the editors.
        m_fixture->createWindows();
    }

private slots:
    void init()
    {
        m_errorBoxes.clear();
        // The observer holds this object's pointer and stays registered process-wide until
        // cleanup() replaces it with an empty one.
        setErrorBoxObserver([this](const QString& text) { m_errorBoxes << text; });
    }

    void cleanup()
    {
        setErrorBoxObserver({});
        m_fixture.reset();
        // Undoes the Turkish locale that some tests set, so date formats in the following tests
        // don't depend on the order of execution.
        QLocale::setDefault(QLocale::c());
    }

    // Two names set between beginUpdate() and endUpdate() give one paletteChanged signal, sent at
    // the end, and the last name wins: Glacier, then Harbor, leaves Harbor.
    void paletteChangesRestyleEveryWindowOnce()
    {
        Skins skins;
        QWidget before;
        // Shown before the palette changes, so the test proves that a window already on screen is
        // recoloured, not just one created later.
        before.show();
        QVERIFY(QTest::qWaitForWindowExposed(&before));
        QSignalSpy applied(&skins, &Skins::paletteChanged);
        skins.beginUpdate();
        skins.setPaletteName(QStringLiteral("Glacier"));
        skins.setPaletteName(QStringLiteral("Harbor"));
        QCOMPARE(applied.size(), 0);
        skins.endUpdate();
        QCOMPARE(applied.size(), 1);
        QCOMPARE(before.palette().color(QPalette::Window), Skins::colours(QStringLiteral("Harbor")).window);
        // A name that is no palette of the skin changes nothing.
        skins.setPaletteName(QStringLiteral("harbor"));
        QCOMPARE(skins.paletteName(), QStringLiteral("Harbor"));
        QCOMPARE(applied.size(), 1);
    }

    // A theme chosen while the program runs changes colours only: every widget keeps its font.
    void themeChangeKeepsTheFonts()
    {
        // As at the program's start: no application style sheet before the windows are built.
        qApp->setStyleSheet(QString());
        start();
        // Snapshots each child widget's font with its object name and class as a label. The label
        // serves the failure message; the snapshots are matched by index, hence the size
        // comparison before the loop.
        const auto fontsOf = [] {
            QList<std::pair<QString, QFont>> fonts;
            const QList<QWidget*> widgets = FMAIN->findChildren<QWidget*>();
            for (QWidget* widget : widgets) {
                fonts.append({widget->objectName() + u' ' + QString::fromLatin1(widget->metaObject()->className()),
                              widget->font()});
            }
            return fonts;
        };
        const auto before = fontsOf();
        QCOMPARE(FMAIN->cxGrid1DBTableView1->font().pixelSize(), FMAIN->font().pixelSize());
        // Volcano is the theme of a first start, so the second pass also covers the way back. Both
        // passes compare with the fonts taken before the first change.
        for (const char* theme : {"Graphite", "Volcano"}) {
            // Choosing the item is enough to apply the theme; the palette name is checked straight
            // afterwards, without a save.
            FMAIN->edTemalar->setItemIndex(FMAIN->edTemalar->findText(QString::fromLatin1(theme)));
            QCOMPARE(FMAIN->SKINMAN->paletteName(), QString::fromLatin1(theme));
            const auto after = fontsOf();
            QCOMPARE(after.size(), before.size());
            for (int i = 0; i < before.size(); ++i) {
                QVERIFY2(after.at(i).second == before.at(i).second,
                         qPrintable(before.at(i).first + u' ' + after.at(i).second.toString()));
            }
        }
    }

    // In every palette a disabled editor shows its text in the palette's disabled colour, fainter than
    // an enabled one's.
    void disabledEditorsLookDisabled_data()
    {
        QTest::addColumn<QString>("palette");
        // Rows come from the skin's own list, so a palette added there is tested without a change
        // here.
        for (const QString& name : Skins().paletteNames()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void disabledEditorsLookDisabled()
    {
        QFETCH(QString, palette);
        Skins skins;
        skins.setPaletteName(palette);
        // Both editors hold the same date, so they draw the same digits and differ in colour
        // alone.
        QDateEdit enabled(QDate(2026, 12, 21));
        QDateEdit disabled(QDate(2026, 12, 21));
        disabled.setEnabled(false);
        enabled.show();
        disabled.show();
        QVERIFY(QTest::qWaitForWindowExposed(&disabled));
        // On screen: the digits stand out less from the field than an enabled editor's do.
        const auto strongestInk = [](QDateEdit& editor) {
            const QImage image = editor.grab().toImage();
            // Cuts four pixels off the frame, and a strip as wide as the editor is high on the
            // right, where the drop-down button sits. The top left pixel of what remains must be
            // plain background, as it is the reference for the ink: ground 250 and darkest digit
            // pixel 30 give 220.
            const QRect digits = editor.rect().adjusted(4, 4, -editor.height(), -4);
            const int ground = qGray(image.pixel(digits.topLeft()));
            int strongest = 0;
            for (int y = digits.top(); y <= digits.bottom(); ++y) {
                for (int x = digits.left(); x <= digits.right(); ++x) {
                    strongest = std::max(strongest, std::abs(qGray(image.pixel(x, y)) - ground));
                }
            }
            return strongest;
        };
        // Demands a visible gap, not just a difference: if the enabled digits reach 200, the
        // disabled ones must stay below 180.
        QVERIFY(strongestInk(disabled) < strongestInk(enabled) - 20);

        const QPalette colours = QApplication::palette();
        const auto contrast =
            [&colours](QPalette::ColorGroup group, QPalette::ColorRole text, QPalette::ColorRole ground) {
                return std::abs(colours.color(group, text).lightness() - colours.color(group, ground).lightness());
            };
        // Repeats the check on the palette's own numbers for fields, labels and buttons. A
        // disabled text of lightness 120 on a ground of 240 differs by 120 and is readable; one of
        // 210 differs by 30 and fails the limit of 40.
        for (const auto& [text, ground] : {std::pair{QPalette::Text, QPalette::Base},
                                           std::pair{QPalette::WindowText, QPalette::Window},
                                           std::pair{QPalette::ButtonText, QPalette::Button}}) {
            QVERIFY(contrast(QPalette::Disabled, text, ground) < contrast(QPalette::Active, text, ground));
            // Still readable.
            QVERIFY(contrast(QPalette::Disabled, text, ground) > 40);
        }
    }

    void firstStartShowsTheDefaults()
    {
        start();
        QCOMPARE(FMAIN->edFiltre_ihaleTuru->text(), QStringLiteral("Yapım"));
        QCOMPARE(FMAIN->edfiltre_ihaleUsulu->text(), QStringLiteral("Tümü"));
        QCOMPARE(FMAIN->edFiltre_Tarih->text(), QStringLiteral("Bugünden İtibaren"));
        // The date editors open in range mode alone, and the default mode is another one.
        QVERIFY(!FMAIN->edBasTar->isEnabled());
        QVERIFY(!FMAIN->edBitTar->isEnabled());
        QCOMPARE(FMAIN->edBasTar->date(), Clock::system().today());
        QCOMPARE(FMAIN->edFiltre_Sehir->text(), QStringLiteral("Tümü"));
        QCOMPARE(FMAIN->edFiltre_YasaKapsami->text(), QStringLiteral("4734 Kapsamında"));
        QCOMPARE(FMAIN->edFiltre_IhaleDurumu->text(), QStringLiteral("Tümü"));
        QCOMPARE(FMAIN->edFiltre_OrderBy->text(), QStringLiteral("Seçiniz"));
        QCOMPARE(FMAIN->edZamanlamaSaati->time(), QTime(15, 0));
        QVERIFY(FMAIN->edBaslangictaBaslat->isChecked());
        QCOMPARE(FMAIN->edTemalar->text(), QStringLiteral("Volcano"));
        QCOMPARE(FMAIN->SKINMAN->paletteName(), QStringLiteral("Volcano"));
        QVERIFY(FMAIN->SKINMAN->paletteNames().size() >= 8);
        QCOMPARE(FMAIN->edTemalar->count(), FMAIN->SKINMAN->paletteNames().size());
        // The installed province list completes the editor: 81 provinces behind "Tümü".
        QCOMPARE(FMAIN->edFiltre_Sehir->count(), 82);
        // "Tümü" takes position 0, so position 6 is the sixth province. Its value is the plain
        // number, without a leading zero.
        QCOMPARE(FMAIN->edFiltre_Sehir->itemValue(6), QStringLiteral("6"));
        // The switch shows on, so the autostart entry is there; nothing is written to the settings file.
        QVERIFY(QFile::exists(m_fixture->autostartEntry()));
        QVERIFY(!QFile::exists(m_fixture->programFolder() + QStringLiteral("/Ayarlar.ini")));
    }

    void savedPositionsAreRestored_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("cities");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("dateMode");
        QTest::addColumn<bool>("datesEnabled");
        QTest::addColumn<QString>("city");
        // Theme and palette are separate columns because the editor can be blank while the skin
        // keeps its default.
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("palette");

        // Deliberately not in code order, so that a position can't be mistaken for a province
        // code: 1 is Bursa, 2 is Ankara.
        const QByteArray cities = "Bursa=16\r\nAnkara=06\r\n";
        QTest::newRow("range mode, second province") << QByteArray(
            "[F]\r\nedFiltre_ihaleTuru=4\r\nedFiltre_Tarih=3\r\nedFiltre_Sehir=2\r\n[D]\r\nedTemalar=Graphite\r\n")
                                                     << cities << "Danışmanlık"
                                                     << "Tarih Aralığı Seçeceğim" << true << "Ankara"
                                                     << "Graphite"
                                                     << "Graphite";
        // Each number lies outside its list. With "Tümü" and two provinces the valid positions are
        // 0 to 2, so 3 is the first one refused.
        QTest::newRow("positions beyond the lists keep the defaults")
            << QByteArray("[F]\r\nedFiltre_ihaleTuru=5\r\nedFiltre_Tarih=9\r\nedFiltre_Sehir=3\r\n") << cities
            << "Yapım"
            << "Bugünden İtibaren" << false << "Tümü"
            << "Volcano"
            << "Volcano";
        // -1 is a valid saved value meaning an empty editor, while text that is no number falls
        // back to the default position.
        QTest::newRow("-1 chooses nothing; garbage keeps the default")
            << QByteArray("[F]\r\nedFiltre_ihaleTuru=-1\r\nedFiltre_Tarih=abc\r\nedFiltre_Sehir=-1\r\n") << cities << ""
            << "Bugünden İtibaren" << false << ""
            << "Volcano"
            << "Volcano";
        // The theme is stored by name and matched exactly, so the editor goes blank, yet the skin
        // stays on Volcano.
        QTest::newRow("theme differing in letter case selects nothing")
            << QByteArray("[D]\r\nedTemalar=volcano\r\n") << cities << "Yapım"
            << "Bugünden İtibaren" << false << "Tümü"
            << ""
            << "Volcano";
        // The file stores a position, not a province: the same 2 that meant Ankara in the first
        // row means Bursa here.
        QTest::newRow("reordered province file, same position")
            << QByteArray("[F]\r\nedFiltre_Sehir=2\r\n") << QByteArray("Ankara=06\r\nBursa=16\r\n") << "Yapım"
            << "Bugünden İtibaren" << false << "Bursa"
            << "Volcano"
            << "Volcano";
    }

    void savedPositionsAreRestored()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, cities);
        QFETCH(QString, type);
        QFETCH(QString, dateMode);
        QFETCH(bool, datesEnabled);
        QFETCH(QString, city);
        QFETCH(QString, theme);
        QFETCH(QString, palette);
        start(settings, cities);
        QCOMPARE(FMAIN->edFiltre_ihaleTuru->text(), type);
        QCOMPARE(FMAIN->edFiltre_Tarih->text(), dateMode);
        QCOMPARE(FMAIN->edBasTar->isEnabled(), datesEnabled);
        QCOMPARE(FMAIN->edBitTar->isEnabled(), datesEnabled);
        QCOMPARE(FMAIN->edFiltre_Sehir->text(), city);
        QCOMPARE(FMAIN->edTemalar->text(), theme);
        QCOMPARE(FMAIN->SKINMAN->paletteName(), palette);
        // "Tümü" plus the two provinces of the test's file, which therefore replaces the installed
        // list instead of adding to it.
        QCOMPARE(FMAIN->edFiltre_Sehir->count(), 3);
    }

    void saveWritesEverythingThenSearches()
    {
        // Set before the windows exist, because the saved date is expected in the Turkish short
        // format.
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        start();
        // The service narrows the list by province: serve four tenders of the province chosen below.
        QJsonArray tenders = FakeServices::makeTenders(4);
        for (auto&& tender : tenders) {
            // toObject() returns a copy, so the changed object has to be assigned back into the
            // array.
            QJsonObject object = tender.toObject();
            object.insert(QStringLiteral("IdareIlAdi"), QStringLiteral("ANKARA"));
            tender = object;
        }
        m_fixture->services().setTenders(tenders);
        // Starts on the settings page, so that the jump to page 0 after the save can be seen.
        FMAIN->cxPageControl1->setCurrentIndex(1);
        FMAIN->edFiltre_ihaleTuru->setItemIndex(0);
        // Position 3 is the range mode, which unlocks both date editors.
        FMAIN->edFiltre_Tarih->setItemIndex(3);
        QVERIFY(FMAIN->edBasTar->isEnabled());
        FMAIN->edBasTar->setDate(QDate(2026, 1, 2));
        // Ends before it begins: the request below carries both dates as entered, neither swapped
        // nor corrected.
        FMAIN->edBitTar->setDate(QDate(2025, 12, 31));
        FMAIN->edFiltre_Sehir->setItemIndex(6);
        FMAIN->edZamanlamaSaati->setTime(QTime(9, 45));
        FMAIN->edBaslangictaBaslat->setChecked(false);
        // Turning the switch off removes the entry at once.
        QVERIFY(!QFile::exists(m_fixture->autostartEntry()));
        FMAIN->edTemalar->setItemIndex(FMAIN->edTemalar->findText(QStringLiteral("Meadow")));
        // The theme takes effect on selection, before anything is saved.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), Skins::colours(QStringLiteral("Meadow")).accent);

        FMAIN->nbKaydetClick();

        QCOMPARE(m_fixture->searchRequests(), 1);
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 0);
        QCOMPARE(FMAIN->VTIHALE->rowCount(), 4);
        const QByteArray body = m_fixture->services().requests().last().body;
        // "Tümü" at position 0 is sent as -1, not as its position.
        QVERIFY2(body.contains("\"ihaleTuru\": \"-1\""), body.constData());
        QVERIFY(body.contains("\"ihaleTarihiBaslangic\": \"2026-01-02 00:00:00\""));
        // The end date goes out with the last second of the day, so that tenders on that day still
        // fall within the range.
        QVERIFY(body.contains("\"ihaleTarihiBitis\": \"2025-12-31 23:59:59\""));
        QVERIFY(body.contains("\"ilKod\": \"6\""));

        const ProfileIni ini(m_fixture->programFolder() + QStringLiteral("/Ayarlar.ini"));
        // The fallback 99 differs from the values expected here, so a missing key can't pass for a
        // saved one.
        QCOMPARE(ini.readInteger("F", "edFiltre_ihaleTuru", 99), 0);
        QCOMPARE(ini.readInteger("F", "edFiltre_Tarih", 99), 3);
        QCOMPARE(ini.readString("F", "edBasTar", {}),
                 QStringLiteral("2.01.2026")); // Turkish short date, four-digit year
        QCOMPARE(ini.readInteger("F", "edFiltre_Sehir", 99), 6);
        QCOMPARE(ini.readString("Z", "edZamanlamaSaati", {}), QStringLiteral("09:45:00"));
        QCOMPARE(ini.readString("D", "edBaslangictaBaslat", {}), QStringLiteral("0"));
        QCOMPARE(ini.readString("D", "edTemalar", {}), QStringLiteral("Meadow"));

        // The next start reads it all back; the switch read as off leaves the entry absent.
        m_fixture->createWindows();
        // Position 0 differs from the default "Yapım", so this text can only come from the saved
        // file.
        QCOMPARE(FMAIN->edFiltre_ihaleTuru->text(), QStringLiteral("Tümü"));
        QCOMPARE(FMAIN->edBasTar->date(), QDate(2026, 1, 2));
        QCOMPARE(FMAIN->edZamanlamaSaati->time(), QTime(9, 45));
        QVERIFY(!FMAIN->edBaslangictaBaslat->isChecked());
        QVERIFY(!QFile::exists(m_fixture->autostartEntry()));
        QCOMPARE(FMAIN->edTemalar->text(), QStringLiteral("Meadow"));
    }

    void secondsWrittenByHandAreKept()
    {
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        start(QByteArray("[Z]\r\nedZamanlamaSaati=07:30:15\r\n"));
        // The full hh:mm:ss text is read, so 15 seconds survive the start instead of being cut to
        // 07:30.
        QCOMPARE(FMAIN->edZamanlamaSaati->time(), QTime(7, 30, 15));
    }

    void unwritableSettingsFileStopsTheSave()
    {
        start();
        // A folder where the file should be: nobody can write the file, root included.
        QVERIFY(QDir(m_fixture->programFolder()).mkdir(QStringLiteral("Ayarlar.ini")));
        // Leaves page 0, so that staying on page 1 afterwards shows the save was abandoned.
        FMAIN->cxPageControl1->setCurrentIndex(1);
        FMAIN->nbKaydetClick();
        QCOMPARE(m_errorBoxes,
                 QStringList{QStringLiteral("Unable to write to ") + m_fixture->programFolder()
                             + QStringLiteral("/Ayarlar.ini")});
        // Writing comes before searching: when it fails, no request goes out and the user remains
        // on the settings page.
        QCOMPARE(m_fixture->searchRequests(), 0);
        QCOMPARE(FMAIN->cxPageControl1->currentIndex(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestSettings)
#include "TestSettings.moc"
