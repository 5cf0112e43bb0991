#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/AlertState.h"
#include "common/Error.h"

using AlertState::Decision;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace
{
    void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
} // namespace

class TestAlertState final : public QObject
{
    Q_OBJECT

private slots:
    void decision_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<int>("decision");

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
        QCOMPARE(int(AlertState::decide(current, stored)), decision);
    }

    void readsWhatTheFileHolds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<std::optional<QString>>("stored");

        QTest::newRow("no file") << QByteArray() << std::optional<QString>();
        QTest::newRow("value") << QByteArray("[R]\r\nD=2024/77\r\n")
                               << std::optional<QString>(QStringLiteral("2024/77"));
        QTest::newRow("empty value") << QByteArray("[R]\r\nD=\r\n") << std::optional<QString>(QString());
        QTest::newRow("other section") << QByteArray("[X]\r\nD=2024/77\r\n") << std::optional<QString>();
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xFF\xFE\r\n[R\r\n=\r\n") << std::optional<QString>();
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
        QVERIFY(file.readAll().startsWith("[Other]\r\nX=1\r\n"));

        // A folder in the way of the file: the write reports it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked.ini")));
        QVERIFY_THROWS_EXCEPTION(
            MeltoraError, AlertState::writeStored(dir.filePath(QStringLiteral("blocked.ini")), QStringLiteral("1")));
    }
};

QTEST_GUILESS_MAIN(TestAlertState)
#include "TestAlertState.moc"
