#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/FavouritesFile.h"
#include "common/Error.h"

using Encoding = FavouritesFile::Encoding;

namespace
{
    QByteArray readAll(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return file.readAll();
    }

    void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QByteArray utf16(const QString& text, bool littleEndian)
    {
        QByteArray out;
        for (const QChar c : text) {
            const char hi = char(c.unicode() >> 8);
            const char lo = char(c.unicode() & 0xFF);
            out.append(littleEndian ? lo : hi);
            out.append(littleEndian ? hi : lo);
        }
        return out;
    }
} // namespace

class TestFavourites final : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryEncodingAndLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("encoding");

        const QStringList two{QStringLiteral("2024/1"), QStringLiteral("2024/2")};
        const auto utf8 = int(Encoding::Utf8WithMark);
        QTest::newRow("utf8 crlf") << QByteArray("2024/1\r\n2024/2\r\n") << two << utf8;
        QTest::newRow("utf8 lf") << QByteArray("2024/1\n2024/2\n") << two << utf8;
        QTest::newRow("utf8 cr") << QByteArray("2024/1\r2024/2\r") << two << utf8;
        QTest::newRow("mixed, no last line end") << QByteArray("2024/1\r2024/2") << two << utf8;
        QTest::newRow("utf8 mark") << QByteArray("\xEF\xBB\xBF"
                                                 "2024/1\r\n2024/2\r\n")
                                   << two << utf8;
        QTest::newRow("utf16 le") << QByteArray("\xFF\xFE") + utf16(QStringLiteral("2024/1\r\n2024/2\r\n"), true) << two
                                  << int(Encoding::Utf16LE);
        QTest::newRow("utf16 be, lf, no last end")
            << QByteArray("\xFE\xFF") + utf16(QStringLiteral("2024/1\n2024/2"), false) << two << int(Encoding::Utf16BE);
        QTest::newRow("mark only") << QByteArray("\xFF\xFE") << QStringList() << int(Encoding::Utf16LE);
        QTest::newRow("empty file") << QByteArray() << QStringList() << utf8;
        QTest::newRow("blank lines kept")
            << QByteArray("\r\n2024/1\r\n\r\n2024/2\r\n")
            << QStringList{QString(), QStringLiteral("2024/1"), QString(), QStringLiteral("2024/2")} << utf8;
        QTest::newRow("lf cr is two breaks")
            << QByteArray("2024/1\n\r2024/2")
            << QStringList{QStringLiteral("2024/1"), QString(), QStringLiteral("2024/2")} << utf8;
        QTest::newRow("entries unchanged") << QByteArray(" 2024/1 \r\nİhale\r\n")
                                           << QStringList{QStringLiteral(" 2024/1 "), QStringLiteral("İhale")} << utf8;
    }

    void readsEveryEncodingAndLineEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(int, encoding);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FavList.txt"));
        writeAll(path, bytes);
        FavouritesFile file(path);
        QCOMPARE(file.load(), lines);
        QCOMPARE(int(file.encoding()), encoding);
    }

    void writesBackInTheEncodingItWasReadIn_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("littleEndian");

        QTest::newRow("utf8 without mark gains its mark")
            << QByteArray("2024/1\n") << QByteArray("\xEF\xBB\xBF") << false << false;
        QTest::newRow("utf8 mark") << QByteArray("\xEF\xBB\xBF"
                                                 "2024/1\r")
                                   << QByteArray("\xEF\xBB\xBF") << false << false;
        QTest::newRow("utf16 le") << QByteArray("\xFF\xFE") + utf16(QStringLiteral("2024/1"), true)
                                  << QByteArray("\xFF\xFE") << true << true;
        QTest::newRow("utf16 be") << QByteArray("\xFE\xFF") + utf16(QStringLiteral("2024/1\n"), false)
                                  << QByteArray("\xFE\xFF") << true << false;
    }

    void writesBackInTheEncodingItWasReadIn()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, mark);
        QFETCH(bool, wide);
        QFETCH(bool, littleEndian);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FavList.txt"));
        writeAll(path, before);
        FavouritesFile file(path);
        QStringList lines = file.load();
        QCOMPARE(lines, QStringList{QStringLiteral("2024/1")});
        lines << QStringLiteral("2025/İ7");
        file.save(lines);

        const QString text = QStringLiteral("2024/1\r\n2025/İ7\r\n");
        QCOMPARE(readAll(path), mark + (wide ? utf16(text, littleEndian) : text.toUtf8()));
        // And it reads back the same.
        FavouritesFile again(path);
        QCOMPARE(again.load(), lines);
    }

    void absentFileIsWrittenWithoutMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FavList.txt"));
        FavouritesFile file(path);
        QCOMPARE(file.load(), QStringList());
        QVERIFY(!QFile::exists(path));

        file.save({QStringLiteral("2024/1"), QString(), QStringLiteral("2024/3")});
        QCOMPARE(readAll(path), QByteArray("2024/1\r\n\r\n2024/3\r\n"));
        file.save({});
        QVERIFY(QFile::exists(path));
        QCOMPARE(readAll(path), QByteArray());
    }

    void failedSaveReportsAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("name");
        // Root may write anywhere, so the failures come from what stands in the way, not from permissions.
        QTest::newRow("folder is a plain file") << QStringLiteral("folder") << QStringLiteral("folder/FavList.txt");
        QTest::newRow("name is a folder") << QStringLiteral("FavList.txt/") << QStringLiteral("FavList.txt");
    }

    void failedSaveReportsAndLeavesNoFile()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, name);

        QTemporaryDir dir;
        if (blocker.endsWith(u'/')) {
            QVERIFY(QDir(dir.path()).mkdir(blocker));
        } else {
            writeAll(dir.filePath(blocker), "x");
        }
        const QString path = dir.filePath(name);
        FavouritesFile file(path);
        bool thrown = false;
        try {
            file.save({QStringLiteral("2024/1")});
        } catch (const MeltoraError& error) {
            thrown = true;
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        QVERIFY(thrown);
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFavourites)
#include "TestFavourites.moc"
