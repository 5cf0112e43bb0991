/*
 * Checks the text logic of a download list without any window: sizes, status lines, save paths and
 * the one-entry-per-name rule. Most checks are tables: a function ending in _data declares the
 * columns and rows, and Qt runs the function of the same name once per row, which fetches the
 * columns by name, calls the code and compares. Sizes and letter case depend on the process-wide
 * default locale, so the tests concerned set it first and cleanup puts the C locale back
 * afterwards.
 */
#include <limits>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

#include "browser/DownloadList.h"
#include "platform/engine/TChromium.h"

// Lets the struct travel in a QVariant, which the "report" column and its QFETCH in the
// descriptions test rely on.
Q_DECLARE_METATYPE(TCefDownloadItem)

using namespace DownloadList;

namespace
{
    // Builds a report in at most one state. A word other than the four compared below leaves all
    // state flags false, so a misspelt state would silently test a stateless download. The default
    // percentage of -1 is the case of an unknown total size.
    TCefDownloadItem item(const QString& path,
                          const char* state,
                          int percent = -1,
                          qint64 received = 0,
                          qint64 speed = 0)
    {
        TCefDownloadItem i;
        i.IsValid = true;
        i.FullPath = path;
        i.IsInProgress = qstrcmp(state, "progress") == 0;
        i.IsComplete = qstrcmp(state, "complete") == 0;
        i.IsCanceled = qstrcmp(state, "cancelled") == 0;
        i.IsInterrupted = qstrcmp(state, "interrupted") == 0;
        i.PercentComplete = percent;
        i.ReceivedBytes = received;
        i.CurrentSpeed = speed;
        return i;
    }
} // namespace

class TestDownloadList final : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row too, so a locale set for one row cannot leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The rule behind the rows: a count moves to the next unit only when it is greater than that
    // unit, not when it equals it. Up to two decimals are kept, trailing zeros are dropped, and
    // the decimal sign comes from the locale.
    void formatByteSize_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        // Typed as qint64 because a value streamed into a row must have exactly the type declared
        // for its column; the casts below serve the same end.
        const qint64 k = 1024;
        for (const char* locale : {"tr_TR", "en_US"}) {
            const bool comma = qstrcmp(locale, "tr_TR") == 0;
            // Starts a row and fills its first column, so the lines below stream only the count
            // and the text. The reference return type is needed: plain deduction would try to copy
            // the QTestData.
            const auto row = [locale](const char* name) -> QTestData& {
                return QTest::addRow("%s %s", locale, name) << QString::fromLatin1(locale);
            };
            row("zero") << qint64(0) << QStringLiteral("0 Bytes");
            row("1023") << qint64(1023) << QStringLiteral("1023 Bytes");
            row("1024 stays in bytes") << k << QStringLiteral("1024 Bytes");
            // 1025 / 1024 is 1.00098, which rounds to 1.00 and is shown without its zeros.
            row("1025") << k + 1 << QStringLiteral("1 KB");
            row("1536") << qint64(1536) << (comma ? QStringLiteral("1,5 KB") : QStringLiteral("1.5 KB"));
            // 1234567 / 1048576 is 1.1774, rounded up to 1.18.
            row("two decimals rounded") << qint64(1234567)
                                        << (comma ? QStringLiteral("1,18 MB") : QStringLiteral("1.18 MB"));
            // 1048575 bytes are still below 1 MiB, so the unit is KB: 1023.999 rounds to 1024. A
            // thousands separator would show here as 1.024 or 1,024.
            row("no grouping") << qint64(1023 * k + 1023)
                               << (comma ? QStringLiteral("1024 KB") : QStringLiteral("1024 KB"));
            row("1 MiB stays in KB") << k * k << QStringLiteral("1024 KB");
            row("one byte more") << k * k + 1 << QStringLiteral("1 MB");
            // 2^63 - 1 divided by 2^60 falls just short of 8 and rounds to it; the largest count
            // must not overflow on its way through the units.
            row("largest count") << std::numeric_limits<qint64>::max() << QStringLiteral("8 EB");
            // A negative count exceeds no unit, so it stays in bytes with its sign.
            row("negative") << qint64(-5) << QStringLiteral("-5 Bytes");
        }
    }

    void formatByteSize()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        // FormatByteSize gets no locale as an argument, so the default has to be in place before
        // the call.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(FormatByteSize(count), expected);
    }

    // Finished states build their text from the report's path, whereas an interruption continues
    // the text already shown when that belongs to the same download.
    void descriptions_data()
    {
        QTest::addColumn<TCefDownloadItem>("report");
        QTest::addColumn<QString>("shown"); // the entry's text so far; empty without an entry
        QTest::addColumn<QString>("expected"); // "-" = the list is left alone
        const QString path = QStringLiteral("/tmp/m/ilan.pdf");
        // The percent signs here are literal text. No arg() is applied to these strings, so %25 is
        // not a placeholder.
        const QString running = path + QStringLiteral(" : %25");
        QTest::newRow("complete") << item(path, "complete", 100) << running << path + QStringLiteral(" (Tamamlandı)");
        QTest::newRow("cancelled") << item(path, "cancelled", 40) << running
                                   << path + QStringLiteral(" (İptal Edildi)");
        // Zero is a known percentage; the form with bytes belongs to -1 alone, as in the row "no
        // total size".
        QTest::newRow("zero percent") << item(path, "progress", 0) << QString() << path + QStringLiteral(" : %0");
        QTest::newRow("100 percent still running")
            << item(path, "progress", 100) << running << path + QStringLiteral(" : %100");
        // 1536 received bytes go through the size format and become 1.5 KB, while the speed of
        // 2048 appears as a bare number.
        QTest::newRow("no total size") << item(path, "progress", -1, 1536, 2048) << QString()
                                       << path + QStringLiteral(" : 1.5 KB (2048)");
        QTest::newRow("interrupted") << item(path, "interrupted", 25) << running
                                     << running + QStringLiteral(" (Tamamlanamadı)");
        // A repeated interruption report must not append the suffix a second time, so no new text
        // is returned.
        QTest::newRow("interrupted twice")
            << item(path, "interrupted", 25) << running + QStringLiteral(" (Tamamlanamadı)") << QStringLiteral("-");
        QTest::newRow("interrupted before any progress")
            << item(path, "interrupted") << QString() << path + QStringLiteral(" (Tamamlanamadı)");
        // The entry of a name is shared: another folder's text is not this download's.
        QTest::newRow("interrupted, the entry showing another download")
            << item(path, "interrupted") << QStringLiteral("/home/u/ilan.pdf (Tamamlandı)")
            << path + QStringLiteral(" (Tamamlanamadı)");
        // Without a path, progress and interruption leave the list alone, but completion and
        // cancellation still return their suffix on its own.
        QTest::newRow("interrupted without a path")
            << item(QString(), "interrupted") << QString() << QStringLiteral("-");
        QTest::newRow("progress without a path") << item(QString(), "progress", 10) << QString() << QStringLiteral("-");
        QTest::newRow("complete without a path")
            << item(QString(), "complete") << QString() << QStringLiteral(" (Tamamlandı)");
        QTest::newRow("cancelled without a path")
            << item(QString(), "cancelled") << QString() << QStringLiteral(" (İptal Edildi)");
    }

    void descriptions()
    {
        QFETCH(TCefDownloadItem, report);
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        // Fixes the decimal point that the expected "1.5 KB" is written with.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const auto description = descriptionFor(report, shown);
        // A missing value turns into "-", which keeps "leave the list alone" distinct from an
        // empty text.
        QCOMPARE(description.value_or(QStringLiteral("-")), expected);
    }

    void targets_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder and name") << "/tmp/meltora-0"
                                         << "ilan.pdf"
                                         << "/tmp/meltora-0/ilan.pdf";
        QTest::newRow("delimiter kept") << "/tmp/meltora-0/"
                                        << "ilan.pdf"
                                        << "/tmp/meltora-0/ilan.pdf";
        // An empty suggestion has its own fallback name, different from the "indirilen" used below
        // when a given suggestion has no usable name in it.
        QTest::newRow("no suggestion") << "/tmp/meltora-0"
                                       << ""
                                       << "/tmp/meltora-0/IndirilenDosya";
        // With no folder the bare name comes back; a leading "/" would turn it into a path at the
        // root.
        QTest::newRow("no folder") << ""
                                   << "ilan.pdf"
                                   << "ilan.pdf";
        // A site's name stays a name inside the folder.
        QTest::newRow("parent steps") << "/tmp/m"
                                      << "../../x.pdf"
                                      << "/tmp/m/x.pdf";
        QTest::newRow("absolute path") << "/tmp/m"
                                       << "/etc/passwd"
                                       << "/tmp/m/passwd";
        // Backslashes separate folders here, unlike in fileNamePart, which treats them as part of
        // a name.
        QTest::newRow("windows path") << "/tmp/m"
                                      << "..\\..\\x.pdf"
                                      << "/tmp/m/x.pdf";
        QTest::newRow("parent alone") << "/tmp/m"
                                      << ".."
                                      << "/tmp/m/indirilen";
        QTest::newRow("dot after a folder") << "/tmp/m"
                                            << "a/."
                                            << "/tmp/m/indirilen";
        QTest::newRow("folder only") << "/tmp/m"
                                     << "belgeler/"
                                     << "/tmp/m/indirilen";
        // The literal keeps its embedded null character because its length is known at compile
        // time; a plain C string would end there and leave the rest untested.
        QTest::newRow("control characters")
            << "/tmp/m" << QStringLiteral("ra\npor\t\u0000\u007f\u0085.pdf") << "/tmp/m/rapor.pdf";
        QTest::newRow("blanks and controls only") << "/tmp/m" << QStringLiteral(" \r\n ") << "/tmp/m/indirilen";
        QTest::newRow("colon and dots are a name") << "/tmp/m"
                                                   << "rapor:2024..pdf"
                                                   << "/tmp/m/rapor:2024..pdf";
        // The name and the engine's ".crdownload" behind it fit in 255 bytes: the name takes 244.
        const QString longStem(400, QLatin1Char('a'));
        // The suffix takes 11 bytes, so 255 - 11 = 244 remain. ".pdf" needs 4 of them, which
        // leaves 240 for the stem.
        QTest::newRow("long name keeps its extension")
            << "/tmp/m" << longStem + QStringLiteral(".pdf")
            << QStringLiteral("/tmp/m/") + longStem.left(240) + QStringLiteral(".pdf");
        // 247 + 4 = 251 bytes would fit alone, but 251 + 11 = 262 would not, so the stem is cut to
        // 240.
        QTest::newRow("name that fits only without the engine's suffix")
            << "/tmp/m" << longStem.left(247) + QStringLiteral(".pdf")
            << QStringLiteral("/tmp/m/") + longStem.left(240) + QStringLiteral(".pdf");
        // Exactly 244 bytes: the limit itself is allowed and the name stays whole.
        QTest::newRow("name that fits with the engine's suffix")
            << "/tmp/m" << longStem.left(240) + QStringLiteral(".pdf")
            << QStringLiteral("/tmp/m/") + longStem.left(240) + QStringLiteral(".pdf");
        // 2 bytes a letter: 120 letters and the extension fit, a half letter never.
        const QString turkish = QString(150, QChar(0x00C7));
        QTest::newRow("long name in letters of two bytes")
            << "/tmp/m" << turkish + QStringLiteral(".pdf")
            << QStringLiteral("/tmp/m/") + turkish.left(120) + QStringLiteral(".pdf");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x84"); // 4 bytes, two UTF-16 units
        QString emojis;
        for (int i = 0; i < 100; ++i) {
            emojis += emoji;
        }
        // Of the 240 bytes for the stem, 60 emoji of 4 bytes fit. The expected text is built in a
        // loop because left() counts UTF-16 units, of which each emoji has two.
        QString cutEmojis;
        for (int i = 0; i < 60; ++i) {
            cutEmojis += emoji;
        }
        QTest::newRow("long name in letters of four bytes")
            << "/tmp/m" << emojis + QStringLiteral(".pdf")
            << QStringLiteral("/tmp/m/") + cutEmojis + QStringLiteral(".pdf");
        // An extension of 400 letters cannot be saved whole, so the name is simply cut at 244
        // bytes: "a." and 242 letters.
        QTest::newRow("long extension is cut with the name")
            << "/tmp/m" << QStringLiteral("a.") + longStem << QStringLiteral("/tmp/m/a.") + longStem.left(242);
    }

    void targets()
    {
        QFETCH(QString, folder);
        QFETCH(QString, suggested);
        QFETCH(QString, expected);
        QCOMPARE(downloadTarget(folder, suggested), expected);
        // Reached only when the result equals the expected path, so it holds for the result as
        // well. The length is measured in encoded bytes, not in characters.
        QVERIFY(QFile::encodeName(QFileInfo(expected).fileName() + QStringLiteral(".crdownload")).size() <= 255);
    }

    // Only "/" ends a folder here; colons and backslashes stay in the name, and a path ending in
    // "/" has an empty name.
    void fileNameParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder and name") << "/tmp/a/ilan.pdf"
                                         << "ilan.pdf";
        QTest::newRow("colon is part of the name") << "/tmp/a/rapor:2024.pdf"
                                                   << "rapor:2024.pdf";
        QTest::newRow("drive-like name") << "C:ilan.pdf"
                                         << "C:ilan.pdf";
        QTest::newRow("backslash is part of the name") << "/tmp/a\\b.pdf"
                                                       << "a\\b.pdf";
        QTest::newRow("folder only") << "/tmp/"
                                     << "";
        QTest::newRow("name only") << "ilan.pdf"
                                   << "ilan.pdf";
    }

    void fileNameParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(fileNamePart(path), name);
    }

    // The steps build on one list, so their order matters: findOrAdd returns the index of a
    // matching entry or appends a new one, and the later indexes count on the earlier additions.
    void oneEntryPerFileName()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        Entries list;
        QCOMPARE(list.findOrAdd(QStringLiteral("/tmp/a/Rapor.pdf")), 0);
        QCOMPARE(list.findOrAdd(QStringLiteral("/home/u/Belgeler/rapor.PDF")), 0); // other folder, other case
        QCOMPARE(list.findOrAdd(QStringLiteral("/tmp/a/R&apor.pdf")), 0); // a single "&" is a marker
        QCOMPARE(list.findOrAdd(QStringLiteral("/tmp/a/A&&B.pdf")), 1);
        QCOMPARE(list.findOrAdd(QStringLiteral("/tmp/b/a&&b.pdf")), 1); // "&&" stands for "&"
        QCOMPARE(list.findOrAdd(QStringLiteral("/tmp/b/AB.pdf")), 2);
        // The single "&" drops out, leaving "ab.pdf", which matches "AB.pdf" and not the entry
        // "A&&B.pdf".
        QCOMPARE(list.findOrAdd(QStringLiteral("/tmp/b/a&b.pdf")), 2);
        QCOMPARE(list.findOrAdd(QStringLiteral("/tmp/c/ilan.pdf")), 3);
        QCOMPARE(list.findOrAdd(QString()), 4);
        QCOMPARE(list.findOrAdd(QStringLiteral("/tmp/")), 4); // an empty name matches the empty caption
        QCOMPARE(list.find(QStringLiteral("/elsewhere/RAPOR.pdf")), 0);
        QCOMPARE(list.find(QStringLiteral("/tmp/a/yok.pdf")), -1); // looking does not add
        list.setDescription(0, QStringLiteral("yeni"));

        QCOMPARE(list.entries().size(), 5);
        const auto& first = list.entries().at(0);
        // The first spelling stays as the caption; later matches in another case or with a marker
        // do not rewrite it.
        QCOMPARE(first.caption, QStringLiteral("Rapor.pdf"));
        QCOMPARE(first.description, QStringLiteral("yeni"));
        QCOMPARE(first.imageIndex, 12);
        // A new entry's description starts as the full path it was added with, and the later match
        // from /tmp/b did not change it.
        QCOMPARE(list.entries().at(1).description, QStringLiteral("/tmp/a/A&&B.pdf"));
        QCOMPARE(list.entries().at(3).caption, QStringLiteral("ilan.pdf"));
        QCOMPARE(list.entries().at(4).caption, QString());
    }

    void letterCaseFollowsTheLocale()
    {
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        // In Turkish the capital of "i" is "İ" and that of "ı" is "I". A comparison blind to the
        // locale would not pair these names.
        QVERIFY(captionsMatch(QStringLiteral("İLAN.PDF"), QStringLiteral("ilan.pdf")));
        QVERIFY(captionsMatch(QStringLiteral("ŞARTNAME.ZIP"), QStringLiteral("şartname.zıp")));
        QVERIFY(!captionsMatch(QStringLiteral("ilan.pdf"), QStringLiteral("ilan2.pdf")));
    }
};

QTEST_APPLESS_MAIN(TestDownloadList)
#include "TestDownloadList.moc"
