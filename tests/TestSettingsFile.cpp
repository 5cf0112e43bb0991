/*
 * Checks three things: how settings survive a trip through an ini file, how province lines are
 * parsed, and at which second the daily schedule falls due. The settings tests put a ProfileIni on
 * a path in a fresh temporary folder and hand it, with a mock clock, to SettingsFile. The province
 * and schedule tests are table driven: each _data slot fills the rows that its namesake fetches.
 * The default locale is process-wide state, so it is put back after every test.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "app/Cities.h"
#include "app/LocaleFormats.h"
#include "app/Schedule.h"
#include "app/SettingsFile.h"
#include "common/Error.h"
#include "platform/ini/ProfileIni.h"
#include "support/MockClock.h"

namespace
{
    // The bytes reach the disk when `file` goes out of scope and closes, so a caller can read the
    // path as soon as this returns.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
} // namespace

class TestSettingsFile final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, so a row's locale cannot
    // leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        const ProfileIni ini(dir.filePath(QStringLiteral("Ayarlar.ini")));
        // Both dates fall back to the clock's day, so a fixed clock makes the expected defaults
        // independent of the real date.
        MockClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
        const StoredSettings s = SettingsFile::read(ini, clock);
        QCOMPARE(s.ihaleTuru, 2);
        QCOMPARE(s.ihaleUsulu, 0);
        QCOMPARE(s.tarih, 0);
        QCOMPARE(s.basTar, QDate(2025, 3, 5));
        QCOMPARE(s.bitTar, QDate(2025, 3, 5));
        QCOMPARE(s.sehir, 0);
        QCOMPARE(s.zamanlamaSaati, QTime(15, 0));
        QCOMPARE(s.baslangictaBaslat, true);
        QCOMPARE(s.temalar, QStringLiteral("Volcano"));
        // Reading must not leave an empty file behind.
        QVERIFY(!QFile::exists(ini.path()));
    }

    // The locales differ in date order and separators. The US short date has a two-digit year, in
    // which 1999 would become 99 and lose its century.
    void roundTripInTheUsersFormats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Turkish") << "tr_TR";
        QTest::newRow("US, two-digit short year") << "en_US";
        QTest::newRow("German") << "de_DE";
    }

    void roundTripInTheUsersFormats()
    {
        QFETCH(QString, locale);
        // Set before the write, because the text is written and then read back in the default
        // locale's formats.
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir dir;
        ProfileIni ini(dir.filePath(QStringLiteral("Ayarlar.ini")));
        MockClock clock;
        StoredSettings s;
        // The values compared below differ from the defaults, for example 0 against 2 for
        // ihaleTuru and 8:05 against 15:00, so a key that was not stored shows up as a mismatch.
        s.ihaleTuru = 0;
        s.ihaleUsulu = 9;
        s.tarih = 3;
        s.basTar = QDate(1999, 12, 31);
        s.bitTar = QDate(2031, 1, 2);
        s.sehir = 81;
        s.yasaKapsami = 3;
        s.ihaleDurumu = 7;
        s.orderBy = -1;
        s.zamanlamaSaati = QTime(8, 5);
        s.baslangictaBaslat = false;
        s.temalar = QString();
        SettingsFile::write(ini, s);

        const StoredSettings r = SettingsFile::read(ini, clock);
        QCOMPARE(r.ihaleTuru, 0);
        QCOMPARE(r.ihaleUsulu, 9);
        QCOMPARE(r.tarih, 3);
        QCOMPARE(r.basTar, s.basTar);
        QCOMPARE(r.bitTar, s.bitTar);
        QCOMPARE(r.sehir, 81);
        QCOMPARE(r.orderBy, -1);
        QCOMPARE(r.zamanlamaSaati, QTime(8, 5));
        QCOMPARE(r.baslangictaBaslat, false);
        // An empty theme stays empty; only a missing key gives the default.
        QCOMPARE(r.temalar, QString());
        // Dates and times are written in the user's formats, the year with four digits.
        QCOMPARE(ini.readString("F", "edBasTar", {}), LocaleFormats::dateText(s.basTar));
        QVERIFY(ini.readString("F", "edBasTar", {}).contains(QStringLiteral("1999")));
        QCOMPARE(ini.readString("Z", "edZamanlamaSaati", {}),
                 QLocale().toString(QTime(8, 5), LocaleFormats::longTimeFormat()));
        // In a Qt time format `t` stands for the time zone, which a plain QTime does not have.
        QVERIFY(!LocaleFormats::longTimeFormat().contains(QLatin1Char('t')));
    }

    void unreadableValuesGiveDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        // Each line has its own flaw: abc is no number, 31/31/2020 no date and 25:99 no time. 0x3
        // is read as hexadecimal 3, although its key is spelt in another case than its neighbours.
        writeFile(path,
                  "[F]\r\nedFiltre_ihaleTuru=abc\r\nedfiltre_ihaleUsulu=0x3\r\nedFiltre_Tarih=-7\r\n"
                  "edBasTar=31/31/2020\r\nedBitTar=\r\n[Z]\r\nedZamanlamaSaati=25:99\r\n"
                  "[D]\r\nedBaslangictaBaslat=yes\r\nedTemalar=\r\n");
        MockClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
        const StoredSettings s = SettingsFile::read(ProfileIni(path), clock);
        QCOMPARE(s.ihaleTuru, 2);
        QCOMPARE(s.ihaleUsulu, 3);
        QCOMPARE(s.tarih, -7); // out of range: the editor decides, it keeps its default
        QCOMPARE(s.basTar, QDate(2025, 3, 5));
        QCOMPARE(s.bitTar, QDate(2025, 3, 5));
        QCOMPARE(s.zamanlamaSaati, QTime(15, 0));
        QCOMPARE(s.baslangictaBaslat, true);
        QCOMPARE(s.temalar, QString());
    }

    void unwritableFileNamesItsPath()
    {
        // A folder that is a file cannot be written by anyone, root included.
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("notafolder"));
        writeFile(notAFolder, "x");
        ProfileIni ini(notAFolder + QStringLiteral("/Ayarlar.ini"));
        // Without the flag, a write that returned normally would skip the catch block and pass.
        bool thrown = false;
        try {
            SettingsFile::write(ini, StoredSettings());
        } catch (const MeltoraError& error) {
            thrown = true;
            QCOMPARE(error.message(), QStringLiteral("Unable to write to ") + ini.path());
        }
        QVERIFY(thrown);
    }

    void provinceLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QStringList>("values");
        // Values stay text: Ankara keeps 06 and is not turned into 6.
        QTest::newRow("plain, CR LF") << QByteArray("Adana=1\r\nAnkara=06\r\n") << QStringList{"Adana", "Ankara"}
                                      << QStringList{"1", "06"};
        // The three leading bytes are the UTF-8 byte order mark, which must not become part of the
        // first name.
        QTest::newRow("mark, LF, no final break")
            << QByteArray("\xEF\xBB\xBFİzmir=35\nDüzce=81") << QStringList{"İzmir", "Düzce"} << QStringList{"35", "81"};
        // BURSA gets 16, not its own 99: the first entry whose name matches, case ignored,
        // supplies the value.
        QTest::newRow("same name twice, other case")
            << QByteArray("Bursa=16\r\nBURSA=99\r\n") << QStringList{"Bursa", "BURSA"} << QStringList{"16", "16"};
        QTest::newRow("line without =") << QByteArray("Adana=1\r\nBozuk\r\n") << QStringList{"Adana", ""}
                                        << QStringList{"1", ""};
        // The blank line in the middle gives an empty item, while the break after `B=` adds none.
        QTest::newRow("first = splits, empty line kept")
            << QByteArray("A=1=2\r\n\r\nB=\r\n") << QStringList{"A", "", "B"} << QStringList{"1=2", "", ""};
    }

    void provinceLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, values);
        const QList<CityItem> items = Cities::parse(file);
        QStringList d;
        QStringList v;
        for (const CityItem& item : items) {
            d << item.description;
            v << item.value;
        }
        QCOMPARE(d, descriptions);
        QCOMPARE(v, values);
    }

    void shippedProvinceList()
    {
        QFile file(QStringLiteral(MELTORA_SOURCE_DATA_DIR "/iller.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<CityItem> items = Cities::parse(file.readAll());
        QCOMPARE(items.size(), 81);
        QCOMPARE(items.first().description, QStringLiteral("Adana"));
        QCOMPARE(items.at(33).description, QStringLiteral("İstanbul"));
        QCOMPARE(items.at(33).value, QStringLiteral("34"));
        QCOMPARE(items.last().description, QStringLiteral("Düzce"));
        // Each value is the one-based position without padding, so index 33 holds 34 and index 0
        // holds 1, not 01.
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i).value, QString::number(i + 1));
        }
    }

    void scheduleMatchesTheSetSecond_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("set");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("the set second") << "tr_TR" << QTime(15, 0) << QTime(15, 0, 0) << true;
        QTest::newRow("one second later") << "tr_TR" << QTime(15, 0) << QTime(15, 0, 1) << false;
        QTest::newRow("12-hour format") << "en_US" << QTime(15, 0) << QTime(15, 0, 0) << true;
        // 15:00 and 3:00 read alike on a 12-hour clock except for the AM or PM mark, so a
        // comparison that lost it would fire twice a day.
        QTest::newRow("12 hours off") << "en_US" << QTime(15, 0) << QTime(3, 0, 0) << false;
        QTest::newRow("seconds set by hand") << "de_DE" << QTime(7, 30, 15) << QTime(7, 30, 15) << true;
        // A default-constructed QTime is invalid, yet it has to count as 0:00:00.
        QTest::newRow("empty editor is midnight") << "tr_TR" << QTime() << QTime(0, 0, 0) << true;
    }

    void scheduleMatchesTheSetSecond()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, set);
        QFETCH(QTime, now);
        QFETCH(bool, due);
        QLocale::setDefault(QLocale(locale));
        MockClock clock(QDateTime(QDate(2025, 3, 5), now));
        QCOMPARE(Schedule::isDue(set, clock), due);
    }
};

// No window is used here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "TestSettingsFile.moc"
