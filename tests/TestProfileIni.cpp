/*
 * Checks ProfileIni against real files in a temporary folder, comparing what it returns and, after
 * a write, the exact bytes on disk. The table-driven tests take one row at a time: the row's bytes
 * go to m_path, a ProfileIni is made on that path, and the result of its calls is compared. init()
 * deletes m_path first, so a row starts without a file unless it writes one. Read rows cover
 * names, quotes, line ends and encodings; write rows cover which bytes may change and which must
 * stay. The remaining tests cover absent files, outside changes, failed writes and refused values.
 */
#include <optional>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "common/Error.h"
#include "platform/ini/ProfileIni.h"
#include "support/FileSizeLimit.h"

namespace
{
    // The encoder puts the byte order mark first, so "[F]" in little endian becomes FF FE 5B 00 46
    // 00 5D 00. Rows use it for both the input and the expected bytes.
    QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
    {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return encoder(text);
    }

    // A file that cannot be opened gives a null array, which compares equal to an empty one. That
    // is why writes() checks the file's existence separately.
    QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The check macros return from this helper alone: after a failure here the test is marked
    // failed, but the calling test function still runs on. The file is closed on return, so the
    // bytes are on disk before the caller's next step.
    void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
} // namespace

class TestProfileIni final : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run and is deleted with the test object, so tests share it and
    // must not leave other files behind.
    QTemporaryDir m_dir;
    QString m_path;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the file of the row before.
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("Ayarlar.ini"));
        QFile::remove(m_path);
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // A marker that no row stores as a value. It tells "not found" from "found but empty": the
        // empty-value rows expect "", not this.
        const QString def = QStringLiteral("<def>");
        QTest::newRow("missing key") << QByteArray("[F]\r\na=1\r\n") << "F"
                                     << "b" << def;
        QTest::newRow("missing section") << QByteArray("[F]\r\na=1\r\n") << "G"
                                         << "a" << def;
        // Blanks go from around the section name, the key and the value, but the two blanks inside
        // the value stay. The literal is split after \x9F because the "e" that follows is a hex
        // digit and would otherwise be read as part of the escape.
        QTest::newRow("blanks and letter case") << QByteArray("  [ Filtre ]  \r\n \t Anahtar \t=  de\xC4\x9F"
                                                              "er  x \r\n")
                                                << "filtre"
                                                << "ANAHTAR" << QStringLiteral("değer  x");
        QTest::newRow("blanks around the asked names") << QByteArray("[F]\na=1\n") << " F "
                                                       << " a "
                                                       << "1";
        // The outer blanks go first, then one pair of quotes. What stood inside the quotes stays
        // as it is, so the result keeps its own blanks.
        QTest::newRow("double quotes dropped") << QByteArray("[F]\na= \" x \" \n") << "F"
                                               << "a"
                                               << " x ";
        QTest::newRow("single quotes dropped") << QByteArray("[F]\na='x'\n") << "F"
                                               << "a"
                                               << "x";
        QTest::newRow("unmatched quotes kept") << QByteArray("[F]\na=\"x'\n") << "F"
                                               << "a"
                                               << "\"x'";
        // A single quote character is both first and last in the value, so a check of the two ends
        // alone would wrongly take it for a pair.
        QTest::newRow("lone quote kept") << QByteArray("[F]\na=\"\n") << "F"
                                         << "a"
                                         << "\"";
        QTest::newRow("empty quotes give empty") << QByteArray("[F]\na=\"\"\n") << "F"
                                                 << "a"
                                                 << "";
        QTest::newRow("empty value stays empty") << QByteArray("[F]\na=\n") << "F"
                                                 << "a"
                                                 << "";
        // Such a line has no value to read, yet the key counts as existing:
        // everyCallGoesToTheFile() expects valueExists() to be true for a line "b".
        QTest::newRow("line without = gives default") << QByteArray("[F]\na\n") << "F"
                                                      << "a" << def;
        QTest::newRow("value holding =") << QByteArray("[F]\na=b=c\n") << "F"
                                         << "a"
                                         << "b=c";
        QTest::newRow("first of duplicate keys") << QByteArray("[F]\na=1\nA=2\n") << "F"
                                                 << "a"
                                                 << "1";
        // The search ends with the first [F], which holds only a. The later [f] is the same name
        // in another case, and its b=2 is not reached.
        QTest::newRow("only the first of duplicate sections") << QByteArray("[F]\na=1\n[G]\n[f]\nb=2\n") << "F"
                                                              << "b" << def;
        // "[F" does not close section G, so the a=1 after it still belongs to G.
        QTest::newRow("header without ] is a line of the section before") << QByteArray("[G]\n[F\na=1\n") << "G"
                                                                          << "a"
                                                                          << "1";
        QTest::newRow("header without ] opens nothing") << QByteArray("[F\na=1\n") << "F"
                                                        << "a" << def;
        QTest::newRow("text after the header") << QByteArray("[F] ; note\na=1\n") << "F"
                                               << "a"
                                               << "1";
        // Asks for the key with its semicolon, to show that a comment line is not matched even by
        // its literal text.
        QTest::newRow("comment line") << QByteArray("[F]\n;a=1\n") << "F"
                                      << ";a" << def;
        QTest::newRow("key before any section") << QByteArray("a=1\n[F]\n") << "F"
                                                << "a" << def;
        // Control characters, bytes that are not valid UTF-8, an empty key and a stray "]]" are
        // passed over. None of them ends section F or hides the good line after them.
        QTest::newRow("garbage lines") << QByteArray("\x01\x02 junk\n[F]\n\x80\x81\xFF\n=\n]]\na=v\n") << "F"
                                       << "a"
                                       << "v";
        QTest::newRow("CR line ends") << QByteArray("[F]\ra=1\rb=2\r") << "F"
                                      << "b"
                                      << "2";
        QTest::newRow("LF line ends") << QByteArray("[F]\na=1\nb=2") << "F"
                                      << "b"
                                      << "2";
        // "\n\r" is two line ends with an empty line between them, while "\r\n" is one. The empty
        // lines must not end the section.
        QTest::newRow("mixed line ends") << QByteArray("[G]\r\n[F]\n\ra=1\r\n\rb=2") << "F"
                                         << "b"
                                         << "2";
        // The mark must be taken off before parsing, or the first line would not begin with "["
        // and the section would be missed.
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF[F]\r\na=\xC3\xA7\r\n") << "F"
                                         << "a" << QStringLiteral("ç");
        // Section names are matched without regard to case beyond ASCII as well: the file has Ş,
        // the call asks for ş.
        QTest::newRow("UTF-16 LE with mark") << utf16(QStringLiteral("[Ş]\r\nğ=İl\r\n"), QStringConverter::Utf16LE)
                                             << QStringLiteral("ş") << QStringLiteral("ğ") << QStringLiteral("İl");
        QTest::newRow("UTF-16 BE with mark") << utf16(QStringLiteral("[F]\na=çay\n"), QStringConverter::Utf16BE) << "F"
                                             << "a" << QStringLiteral("çay");
        // reads() still creates the file, with no bytes in it. The case of no file at all is in
        // missingFileGivesDefaults().
        QTest::newRow("empty file") << QByteArray() << "F"
                                    << "a" << def;
    }

    void reads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeAll(m_path, content);
        const ProfileIni ini(m_path);
        QCOMPARE(ini.readString(section, key, QStringLiteral("<def>")), expected);
    }

    void missingFileGivesDefaults()
    {
        // The folder "none" is not created by any test, so here the file's parent is missing too.
        // Each read must return the caller's default and not throw.
        const ProfileIni ini(m_dir.filePath(QStringLiteral("none/Ayarlar.ini")));
        QCOMPARE(ini.readString(QStringLiteral("F"), QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(ini.readInteger(QStringLiteral("F"), QStringLiteral("a"), -4), -4);
        QCOMPARE(ini.readBool(QStringLiteral("F"), QStringLiteral("a"), true), true);
        QVERIFY(!ini.valueExists(QStringLiteral("F"), QStringLiteral("a")));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // the default is 7

        QTest::newRow("decimal") << "12" << 12;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("plus sign") << "+3" << 3;
        // The number goes through the same trimming and unquoting as a string, so the digits are
        // parsed last.
        QTest::newRow("blanks and quotes dropped first") << " \"42\" " << 42;
        QTest::newRow("hex") << "0x1A" << 26;
        QTest::newRow("hex capital X") << "0X1a" << 26;
        // Hex digits are taken as a 32-bit pattern, not as a magnitude: all bits set is -1 in a
        // signed int. The next row needs a 33rd bit and so gives the default.
        QTest::newRow("hex 32-bit pattern") << "0xFFFFFFFF" << -1;
        QTest::newRow("hex too long") << "0x100000000" << 7;
        QTest::newRow("bare 0x") << "0x" << 7;
        QTest::newRow("bad hex digit") << "0x1G" << 7;
        QTest::newRow("dollar hex is not read") << "$1A" << 7;
        QTest::newRow("trailing text") << "12abc" << 7;
        QTest::newRow("text") << "abc" << 7;
        QTest::newRow("empty") << "" << 7;
        QTest::newRow("sign alone") << "-" << 7;
        // Beyond the int maximum of 2147483647, so the default is returned instead of a wrapped or
        // clamped number.
        QTest::newRow("too large") << "99999999999" << 7;
        QTest::newRow("fraction") << "1.5" << 7;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        writeAll(m_path, QByteArray("[F]\r\nn=") + text.toUtf8() + "\r\n");
        const ProfileIni ini(m_path);
        QCOMPARE(ini.readInteger(QStringLiteral("F"), QStringLiteral("n"), 7), expected);
        // A Boolean reads like a number: any number but 0 is on, anything else the default.
        QCOMPARE(ini.readBool(QStringLiteral("F"), QStringLiteral("n"), true), expected != 0);
        // An expected 7 doubles as the sign for "not a number", because 7 is the default above. A
        // new row must therefore not store a real 7, or this line would expect false for it. With
        // "12" both calls give true; with "abc" each call gives its own default.
        QCOMPARE(ini.readBool(QStringLiteral("F"), QStringLiteral("n"), false), expected == 7 ? false : expected != 0);
    }

    void writes_data()
    {
        // Null and empty differ in this table: a null array means no file, both here and in the
        // "after" column.
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // A file made from nothing has no byte order mark, uses CRLF and stores UTF-8: the dotless
        // ı becomes C4 B1.
        QTest::newRow("new file") << QByteArray() << "string"
                                  << "F"
                                  << "edFiltre_ihaleTuru" << QStringLiteral("Yapım")
                                  << QByteArray("[F]\r\nedFiltre_ihaleTuru=Yap\xC4\xB1m\r\n");
        // The matched line is written anew as "a=9", losing its blanks but keeping its own LF. All
        // other bytes stay, including the missing line end after a=3.
        QTest::newRow("replace keeps every other line")
            << QByteArray("; top\n[F]\n  a = 1 \nb=2\n\n[G]\na=3") << "string"
            << "F"
            << "a"
            << "9" << QByteArray("; top\n[F]\na=9\nb=2\n\n[G]\na=3");
        // The call's spelling serves only to find the line; the section and key keep the case they
        // have in the file.
        QTest::newRow("stored spelling kept") << QByteArray("[Filtre]\r\nEdKey=1\r\n") << "integer"
                                              << "FILTRE"
                                              << "edkey"
                                              << "-12" << QByteArray("[Filtre]\r\nEdKey=-12\r\n");
        QTest::newRow("first duplicate replaced") << QByteArray("[F]\na=1\na=2\n[F]\na=3\n") << "bool"
                                                  << "F"
                                                  << "a"
                                                  << "0" << QByteArray("[F]\na=0\na=2\n[F]\na=3\n");
        // A new key goes after the section's last filled line, so the blank line still separates
        // it from [G].
        QTest::newRow("new key before the blank line") << QByteArray("[F]\r\na=1\r\n\r\n[G]\r\n") << "bool"
                                                       << "F"
                                                       << "b"
                                                       << "1" << QByteArray("[F]\r\na=1\r\nb=1\r\n\r\n[G]\r\n");
        // The open last line must get an end first, or the result would be "a=1b=2". Added line
        // ends are CRLF even though this file uses LF.
        QTest::newRow("new key after a last line without end") << QByteArray("[F]\na=1") << "string"
                                                               << "F"
                                                               << "b"
                                                               << "2" << QByteArray("[F]\na=1\r\nb=2\r\n");
        QTest::newRow("new section after a last line without end") << QByteArray("[F]\ra=1") << "string"
                                                                   << "G"
                                                                   << "k"
                                                                   << "v" << QByteArray("[F]\ra=1\r\n[G]\r\nk=v\r\n");
        // The first two bytes are not valid UTF-8, so decoding and encoding the whole file again
        // would change them. "[F" is no header, so the write goes to the real [F] below it.
        QTest::newRow("garbage bytes kept") << QByteArray("\x80\x81 junk\n[F\n[F]\na=1\n") << "string"
                                            << "F"
                                            << "a"
                                            << "2" << QByteArray("\x80\x81 junk\n[F\n[F]\na=2\n");
        QTest::newRow("UTF-8 mark kept") << QByteArray("\xEF\xBB\xBF[F]\r\na=1\r\n") << "string"
                                         << "F"
                                         << "b" << QStringLiteral("ş")
                                         << QByteArray("\xEF\xBB\xBF[F]\r\na=1\r\nb=\xC5\x9F\r\n");
        QTest::newRow("UTF-16 LE kept") << utf16(QStringLiteral("[F]\na=1\n"), QStringConverter::Utf16LE) << "string"
                                        << "F"
                                        << "a" << QStringLiteral("ğ")
                                        << utf16(QStringLiteral("[F]\na=ğ\n"), QStringConverter::Utf16LE);
        QTest::newRow("UTF-16 BE new section")
            << utf16(QStringLiteral("[F]\r\na=1"), QStringConverter::Utf16BE) << "string"
            << "G"
            << "b"
            << "2" << utf16(QStringLiteral("[F]\r\na=1\r\n[G]\r\nb=2\r\n"), QStringConverter::Utf16BE);
        // The extra byte is half a UTF-16 unit. The new line must go in front of it: placed after
        // it, each following unit would be shifted by one byte and become unreadable.
        QTest::newRow("UTF-16 odd last byte stays last")
            << utf16(QStringLiteral("[F]\r\n"), QStringConverter::Utf16LE) + 'x' << "string"
            << "F"
            << "a"
            << "1" << utf16(QStringLiteral("[F]\r\na=1\r\n"), QStringConverter::Utf16LE) + 'x';
        QTest::newRow("delete key") << QByteArray("[F]\r\na=1\r\nb=2\r\n") << "delete"
                                    << "f"
                                    << "A"
                                    << "" << QByteArray("[F]\r\nb=2\r\n");
        // Nothing to delete means nothing to write, so the last line does not gain a line end
        // either.
        QTest::newRow("delete missing key leaves the file") << QByteArray("[F]\na=1") << "delete"
                                                            << "F"
                                                            << "b"
                                                            << "" << QByteArray("[F]\na=1");
        QTest::newRow("delete in a missing file creates none") << QByteArray() << "delete"
                                                               << "F"
                                                               << "a"
                                                               << "" << QByteArray();
    }

    void writes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, op);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // Writing an empty array here would create a file and spoil the rows that start without
        // one.
        if (!before.isNull()) {
            writeAll(m_path, before);
        }
        ProfileIni ini(m_path);
        if (op == QLatin1String("string")) {
            ini.writeString(section, key, value);
        } else if (op == QLatin1String("integer")) {
            ini.writeInteger(section, key, value.toInt());
        } else if (op == QLatin1String("bool")) {
            ini.writeBool(section, key, value == QLatin1String("1"));
        } else {
            ini.deleteKey(section, key);
        }
        // Tells an absent file from an empty one, which the byte comparison below cannot do.
        QCOMPARE(QFile::exists(m_path), !after.isNull());
        QCOMPARE(readAll(m_path), after);
        if (op != QLatin1String("delete")) {
            // Reads back through the object that wrote, so the value must survive its own quoting
            // and trimming rules.
            QCOMPARE(ini.readString(section, key, QStringLiteral("<def>")), value);
        } else {
            QVERIFY(!ini.valueExists(section, key));
        }
    }

    void everyCallGoesToTheFile()
    {
        ProfileIni ini(m_path);
        ini.writeString(QStringLiteral("D"), QStringLiteral("a"), QStringLiteral("1"));
        QVERIFY(ini.valueExists(QStringLiteral("D"), QStringLiteral("a")));
        // Changes the file behind the object's back. The calls below must see the new bytes, so
        // the object may not answer from an earlier read.
        writeAll(m_path, "[D]\r\na=2\r\nb\r\n");
        QCOMPARE(ini.readInteger(QStringLiteral("D"), QStringLiteral("a"), 0), 2);
        QVERIFY(ini.valueExists(QStringLiteral("d"), QStringLiteral("B")));
        // Keys come in file order, and the bare line "b" is listed although it has no "=".
        QCOMPARE(ini.sectionKeys(QStringLiteral("D")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(QFile::remove(m_path));
        QCOMPARE(ini.readInteger(QStringLiteral("D"), QStringLiteral("a"), 5), 5);
    }

    void failedWriteRaisesTheWindowsText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fullDisk");
        // Paths are built from m_dir, because Qt Test calls a data function before init() has set
        // m_path for its rows.
        QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("none/Ayarlar.ini")) << false;
        QTest::newRow("path is a folder") << m_dir.path() << false;
        QTest::newRow("full disk") << m_dir.filePath(QStringLiteral("Ayarlar.ini")) << true;
    }

    void failedWriteRaisesTheWindowsText()
    {
        QFETCH(QString, path);
        QFETCH(bool, fullDisk);
        const QByteArray earlier = "[F]\r\nb=2\r\n";
        if (fullDisk) {
            writeAll(path, earlier);
        }
        ProfileIni ini(path);
        try {
            // The optional applies the limit to the one row that needs it. Leaving the try block
            // destroys it, also on a throw, so the limit is gone before the handler and the checks
            // below run.
            std::optional<TestSupport::FileSizeLimit> limit;
            if (fullDisk) {
                limit.emplace(0);
            }
            ini.writeString(QStringLiteral("F"), QStringLiteral("a"), QStringLiteral("1"));
            QFAIL("the write did not fail");
        } catch (const MeltoraError& error) {
            // The whole text is compared, path included, so a change of wording in ProfileIni must
            // be made here too.
            QCOMPARE(error.message(), QStringLiteral("Unable to write to ") + path);
        }
        // A failed write must not create the missing parent folder as a side effect.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none"))));
        if (fullDisk) {
            // The earlier contents must survive a write that fails, and the listing below shows
            // that no helper file stays beside them.
            QCOMPARE(readAll(path), earlier);
            QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Ayarlar.ini")});
        }
    }

    void lineBreakInAValueIsRefused()
    {
        writeAll(m_path, "[R]\r\nD=2026/1\r\n");
        ProfileIni ini(m_path);
        // Written as it stands, this value would add a line "[X]" that later reads take for a
        // section header. The call must throw before touching the file, which the last check
        // confirms.
        QVERIFY_THROWS_EXCEPTION(MeltoraError,
                                 ini.writeString(QStringLiteral("R"), QStringLiteral("D"), QStringLiteral("1\r\n[X]")));
        QCOMPARE(readAll(m_path), QByteArray("[R]\r\nD=2026/1\r\n"));
    }
};

// No application object is created, since these tests need no event loop. The .moc include below
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestProfileIni)
#include "TestProfileIni.moc"
