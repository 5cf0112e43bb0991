/*
 * Checks how a change of the first tender in the list becomes a notice, from the stored value in
 * LR.ini to the windows on the screen. One test drives the main window against fake services; the
 * others take the parts alone: the stacking and text of the notices, the decision between nothing,
 * recording and alerting, and the reading and writing of the stored value. Tests that touch files
 * work in a temporary folder of their own.
 */
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "FakeServices.h"
#include "app/AlertState.h"
#include "app/AppWindows.h"
#include "app/UMAIN.h"
#include "common/Error.h"
#include "common/Result.h"
#include "platform/net/MemTable.h"
#include "platform/ui/AlertWindowManager.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/WrappedLabel.h"
#include "support/FakeServicesSupport.h"
#include "support/TestSupport.h"

using AlertState::Decision;

// Lets the data tables hold std::optional<QString> columns, so that a value that is missing and
// one that is empty stay different cases.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace
{
    // A failed check here returns from this helper only: the test is marked as failed, but the
    // caller goes on. The file is closed on return, so the caller can read the bytes back at once.
    void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // The caption and the image index must both match, so other notices of the main window do not
    // disturb the counts. Each entry has the form "caption|text".
    QStringList alertTexts()
    {
        QStringList texts;
        for (AlertWindow* window : FMAIN->MSJMAN->windows()) {
            if (window->caption().startsWith(QStringLiteral("Yeni İhale")) && window->imageIndex() == 6) {
                texts << window->caption() + u'|' + window->text();
            }
        }
        return texts;
    }

    /** `tenders` with a new first tender, all of the type that the settings page searches for. */
    QJsonArray withFirst(QJsonArray tenders, const QString& ikn, const QString& name)
    {
        // The type is taken from the filter that the main window itself builds, so the test
        // follows the settings instead of repeating them. An empty type or "-1" leaves the
        // tenders' own types alone.
        const QString type = QJsonDocument::fromJson(FMAIN->FiltreOlustur()->toUtf8())
                                 .object()
                                 .value(QStringLiteral("ihaleTuru"))
                                 .toString();
        for (qsizetype i = 0; i < tenders.size(); ++i) {
            QJsonObject tender = tenders.at(i).toObject();
            if (!type.isEmpty() && type != u"-1") {
                tender.insert(QStringLiteral("IhaleTipi"), type);
            }
            if (i == 0) {
                tender.insert(QStringLiteral("IKN"), ikn);
                tender.insert(QStringLiteral("IhaleAdi"), name);
            }
            // toObject() gave a copy, so the changed tender has to be put back into the array.
            tenders.replace(i, tender);
        }
        return tenders;
    }
} // namespace

// Each private slot runs as a test; one whose name ends in _data supplies the rows for the slot
// named without that ending.
class TestAlertState final : public QObject
{
    Q_OBJECT

private slots:
    // The steps share one home folder, one LR.ini and one set of windows, so each builds on the
    // record and the notices left by the step before. Their order cannot be changed freely.
    void alertsOnceWhenTheFirstTenderChanges()
    {
        QTemporaryDir home;
        qputenv("MELTORA_HOME", home.path().toUtf8());
        FakeServices services;
        QString error;
        QVERIFY2(TestSupport::startTrusted(services, &error), qPrintable(error));
        TestSupport::writeMeltoraIni(services, home.path());
        const QString lrIni = home.filePath(QStringLiteral("LR.ini"));
        QStringList errors;
        setErrorBoxObserver([&](const QString& text) { errors << text; });

        const QJsonArray tenders = FakeServices::makeTenders(3);
        AppWindows windows;
        // A long display time keeps the notices open while they are counted.
        FMAIN->MSJMAN->setDisplayTime(600000);
        services.setTenders(withFirst(tenders, QStringLiteral("2026/500001"), QStringLiteral("Kırtasiye alımı")));

        // The first check only records where the list stands.
        FMAIN->GetTumListe();
        QCOMPARE(FMAIN->VTIHALE->rowCount(), 3);
        QCOMPARE(AlertState::readStored(lrIni), std::optional<QString>(QStringLiteral("2026/500001")));
        QCOMPARE(alertTexts(), QStringList());

        // A new first tender: one alert, with the tender's name as it came.
        services.setTenders(withFirst(tenders, QStringLiteral("2026/500002"), QStringLiteral(" Yol yapımı ")));
        FMAIN->GetTumListe();
        QCOMPARE(alertTexts(), QStringList{QStringLiteral("Yeni İhale (2026/500002)| Yol yapımı ")});
        QCOMPARE(AlertState::readStored(lrIni), std::optional<QString>(QStringLiteral("2026/500002")));

        // The same first tender again, then an empty list: nothing more, and the record stays.
        FMAIN->GetTumListe();
        services.setTenders(QJsonArray());
        FMAIN->GetTumListe();
        QCOMPARE(FMAIN->VTIHALE->rowCount(), 0);
        QCOMPARE(alertTexts().size(), 1);
        QCOMPARE(AlertState::readStored(lrIni), std::optional<QString>(QStringLiteral("2026/500002")));

        // An unwritable state raises no alert and says why.
        services.setTenders(withFirst(tenders, QStringLiteral("2026/500003"), QStringLiteral("Yeni")));
        // A folder with the file's name makes the write fail even for a user whom file permissions
        // would not stop.
        QVERIFY(QFile::remove(lrIni));
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("LR.ini")));
        FMAIN->GetTumListe();
        QCOMPARE(alertTexts().size(), 1);
        // The list collects errors from the whole test, so a count of one also shows that the
        // earlier checks reported none.
        QCOMPARE(errors.size(), 1);

        // The observer refers to the local error list and must be gone before that list is.
        setErrorBoxObserver({});
        qunsetenv("MELTORA_HOME");
    }

    // When a notice goes, the ones above it move down into its place.
    void stackClosesUpWhenANoticeGoes()
    {
        AlertWindowManager manager;
        manager.setDisplayTime(600000);
        AlertWindow* first = manager.show(QStringLiteral("Bir"), QStringLiteral("1"), 8);
        AlertWindow* second = manager.show(QStringLiteral("İki"), QStringLiteral("2"), 8);
        AlertWindow* third = manager.show(QStringLiteral("Üç"), QStringLiteral("3"), 8);
        // Screen coordinates grow downwards: the first notice has the largest y and each later one
        // stands above it with a smaller y.
        const QPoint lowest = first->pos();
        const QPoint next = second->pos();
        QVERIFY(next.y() < lowest.y());
        QVERIFY(third->pos().y() < next.y());

        first->close();
        // The closed window leaves the list at once, before it is deleted.
        QCOMPARE(manager.windows(), (QList<AlertWindow*>{second, third}));
        // The move may take a moment, so the position is polled for up to a second. Only then is
        // the third notice expected in the second one's old place.
        QTRY_COMPARE_WITH_TIMEOUT(second->pos(), lowest, 1000);
        QCOMPARE(third->pos(), next);

        // Once the closed window is deleted too, the stack stays as it is.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(manager.windows(), (QList<AlertWindow*>{second, third}));
        QCOMPARE(second->pos(), lowest);
    }

    // Many notices: all of them inside the work area, the oldest giving way to the newest.
    void manyNoticesStayInsideTheWorkArea()
    {
        AlertWindowManager manager;
        manager.setDisplayTime(600000);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Three more than fit above one another: an area 800 high and windows 150 high give 5 + 3
        // = 8 notices, so some have to give way.
        const int count = area.height() / manager.windowSize().height() + 3;
        // A QPointer turns null when its window is deleted, so the loop below can still ask about
        // notices that are gone.
        QList<QPointer<AlertWindow>> shown;
        for (int i = 0; i < count; ++i) {
            shown.append(manager.show(QStringLiteral("Yeni İhale (2026/%1)").arg(i), QStringLiteral("İhale"), 6));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QList<AlertWindow*> open = manager.windows();
        QVERIFY(!open.isEmpty());
        QVERIFY(open.size() < count);
        for (AlertWindow* window : open) {
            QVERIFY2(area.contains(window->geometry()), qPrintable(window->caption()));
        }
        for (int i = 0; i < count; ++i) {
            // The survivors must be the newest ones: with 8 shown and 5 open, indexes 3 to 7 are
            // kept and 0 to 2 are null or hidden.
            const bool kept = i >= count - open.size();
            QCOMPARE(!shown.at(i).isNull() && shown.at(i)->isVisible(), kept);
        }
        QCOMPARE(open.constLast(), shown.constLast().data());
    }

    // A long tender name shows the lines that fit whole, the last one ending in "…".
    void longTextEndsInAnEllipsis()
    {
        AlertWindowManager manager;
        manager.setDisplayTime(600000);
        // The text has line breaks inside it and ends in a long run without a blank, where
        // wrapping at words alone finds no place to break.
        const QString name =
            QStringLiteral("2026 Yılı\r\nBüyükşehir Belediyesi Kırtasiye Malzemesi Alımı İşi ").repeated(4)
            + QStringLiteral("SONKELİMEÇOKUZUNDUR").repeated(6);
        AlertWindow* window = manager.show(QStringLiteral("Yeni İhale (2026/1)"), name, 6);
        auto* text = window->findChild<WrappedLabel*>(QStringLiteral("text"));
        QVERIFY(text);
        // The window keeps the full name; only the lines shown by the label are shortened.
        QCOMPARE(window->text(), name);
        const QFontMetrics metrics(text->font());
        // The first line needs the font's height and each further one the line spacing: a label 70
        // high with height 16 and spacing 18 holds (70 - 16) / 18 + 1 = 4 whole lines.
        const int whole = (text->height() - metrics.height()) / metrics.lineSpacing() + 1;
        QVERIFY(whole >= 2);

        // Nothing is drawn below the last whole line: no line is cut through.
        const QList<int> ink = TestSupport::inkRows(text);
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.constLast() < WrappedLabel::linesHeight(whole, text->font()),
                 qPrintable(QStringLiteral("ink at row %1 of %2").arg(ink.constLast()).arg(text->height())));
        // The last whole line must really be drawn: with four of them, the lowest ink lies beyond
        // the height of three.
        QVERIFY(ink.constLast() >= WrappedLabel::linesHeight(whole - 1, text->font()));

        const QStringList lines = text->shownLines();
        QCOMPARE(lines.size(), whole);
        QVERIFY(lines.constLast().endsWith(QChar(0x2026)));
        // Every line has to fit the label's width, the one with the ellipsis included, and no
        // carriage return may be left over from the "\r\n" in the name.
        for (const QString& line : lines) {
            QVERIFY(metrics.horizontalAdvance(line) <= text->width());
            QVERIFY(!line.contains(QLatin1Char('\r')));
        }
    }

    void decision_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<int>("decision");

        // No value at all, as opposed to the empty string in a later row: the first only sets a
        // baseline, the second counts as a change and alerts.
        const std::optional<QString> missing;
        QTest::newRow("empty list") << QString() << std::optional<QString>(QStringLiteral("2024/1"))
                                    << int(Decision::Nothing);
        QTest::newRow("empty list, nothing stored") << QString() << missing << int(Decision::Nothing);
        QTest::newRow("first check records a baseline")
            << QStringLiteral("2024/1") << missing << int(Decision::RecordOnly);
        QTest::newRow("same first tender")
            << QStringLiteral("2024/1") << std::optional<QString>(QStringLiteral("2024/1")) << int(Decision::Nothing);
        QTest::newRow("new first tender")
            << QStringLiteral("2024/2") << std::optional<QString>(QStringLiteral("2024/1"))
            << int(Decision::RecordAndAlert);
        QTest::newRow("empty value counts as stored")
            << QStringLiteral("2024/1") << std::optional<QString>(QString()) << int(Decision::RecordAndAlert);
        // The stored text differs from the current tender, yet this value suppresses both the
        // alert and the recording, so it stays in the file.
        QTest::newRow("never-alert value")
            << QStringLiteral("2024/1") << std::optional<QString>(QStringLiteral("666666")) << int(Decision::Nothing);
        QTest::newRow("never-alert value with blanks")
            << QStringLiteral("2024/1") << std::optional<QString>(QStringLiteral(" 666666\t"))
            << int(Decision::Nothing);
        QTest::newRow("letter case counts")
            << QStringLiteral("2024/a") << std::optional<QString>(QStringLiteral("2024/A"))
            << int(Decision::RecordAndAlert);
    }

    void decision()
    {
        QFETCH(QString, current);
        QFETCH(std::optional<QString>, stored);
        QFETCH(int, decision);
        // Compared as int because that is the type of the column.
        QCOMPARE(int(AlertState::decide(current, stored)), decision);
    }

    void readsWhatTheFileHolds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<std::optional<QString>>("stored");

        QTest::newRow("no file") << QByteArray() << std::optional<QString>();
        QTest::newRow("value") << QByteArray("[R]\r\nD=2024/77\r\n")
                               << std::optional<QString>(QStringLiteral("2024/77"));
        // A null and an empty QString compare equal, so this row tests that a value is present,
        // not which kind of empty it is.
        QTest::newRow("empty value") << QByteArray("[R]\r\nD=\r\n") << std::optional<QString>(QString());
        QTest::newRow("other section") << QByteArray("[X]\r\nD=2024/77\r\n") << std::optional<QString>();
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xFF\xFE\r\n[R\r\n=\r\n") << std::optional<QString>();
        // Unusable lines are skipped, and blanks around the key and the value are dropped: "D =
        // 2024/5 " reads as "2024/5".
        QTest::newRow("garbage around the key")
            << QByteArray("junk line\r\n[R]\r\nnot a pair\r\nD = 2024/5 \r\n\x7F\r\n")
            << std::optional<QString>(QStringLiteral("2024/5"));
    }

    void readsWhatTheFileHolds()
    {
        QFETCH(QByteArray, content);
        QFETCH(std::optional<QString>, stored);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LR.ini"));
        // Empty content stands for the "no file" row: nothing is written, and the path names a
        // file that does not exist.
        if (!content.isEmpty()) {
            writeAll(path, content);
        }
        QCOMPARE(AlertState::readStored(path), stored);
    }

    void writeKeepsTheRestAndFailsLoudly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LR.ini"));
        writeAll(path, "[Other]\r\nX=1\r\n[R]\r\nD=2024/1\r\n");
        AlertState::writeStored(path, QStringLiteral("2024/2"));
        QCOMPARE(AlertState::readStored(path), std::optional<QString>(QStringLiteral("2024/2")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The section in front of [R] must survive byte for byte, line endings included.
        QVERIFY(file.readAll().startsWith("[Other]\r\nX=1\r\n"));

        // A folder in the way of the file: the write reports it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked.ini")));
        // The write has to throw, because a silent failure would leave the old value in place with
        // the caller unaware of it.
        QVERIFY_THROWS_EXCEPTION(
            MeltoraError, AlertState::writeStored(dir.filePath(QStringLiteral("blocked.ini")), QStringLiteral("1")));
    }
};

// The test class is declared in a .cpp file, so the code that moc generates for it is included
// after the class.
QTEST_MAIN(TestAlertState)
#include "TestAlertState.moc"
