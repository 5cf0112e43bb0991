/*
 * Checks that exceptions of several kinds end as text in one error box and that the program keeps
 * running. An observer stands in for the box and collects the texts in m_shown; one test removes
 * it to see the real box. The locale is set in main before the application exists.
 */
#include <stdexcept>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/Error.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MeltoraApplication.h"
#include "support/TestSupport.h"

class TestErrorBox final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_shown.clear();
        // The observer holds this object's pointer, so cleanup takes it away again after each
        // test.
        setErrorBoxObserver([this](const QString& text) { m_shown << text; });
    }

    void cleanup() { setErrorBoxObserver({}); }

    void guardedCallShowsTheText()
    {
        runGuarded([] { throw MeltoraError(QStringLiteral("Unable to write to /yok/Ayarlar.ini")); });
        runGuarded([] { throw std::runtime_error("Ağ hatası"); });
        // A thrown number carries no message, so the check below asks only for some text, not for
        // its wording.
        runGuarded([] { throw 42; });
        bool ran = false;
        // A call that does not throw runs as usual and adds nothing, so the count stays at three.
        runGuarded([&ran] { ran = true; });
        QVERIFY(ran);
        QCOMPARE(m_shown.size(), 3);
        QCOMPARE(m_shown.at(0), QStringLiteral("Unable to write to /yok/Ayarlar.ini"));
        QCOMPARE(m_shown.at(1), QStringLiteral("Ağ hatası"));
        QVERIFY(!m_shown.at(2).isEmpty());
    }

    // A handler's exception ends in the box at the handler's own boundary, and the program goes on;
    // one that a handler lets through ends there too, caught around the event's delivery.
    void escapingExceptionsAreShown()
    {
        QPushButton button(QStringLiteral("Kaydet"));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&clicks] {
            runGuarded([&clicks] {
                ++clicks;
                throw MeltoraError(QStringLiteral("Tıklama başarısız"));
            });
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        // The second click arrives only if the first exception left the button and its connection
        // working.
        QCOMPARE(clicks, 2);

        QTimer::singleShot(0, this, [] { throw std::runtime_error("Zamanlayıcı hatası"); });
        bool later = false;
        // Due after the throwing timer, so its run proves that the event loop survived.
        QTimer::singleShot(10, this, [&later] { later = true; });
        QVERIFY(TestSupport::waitFor([&later] { return later; }));

        QCOMPARE(m_shown, (QStringList{"Tıklama başarısız", "Tıklama başarısız", "Zamanlayıcı hatası"}));
    }

    // Without an observer the box itself comes up: an error message box with the text, its button
    // in the desktop's language (Turkish here, see main).
    void theBoxItself()
    {
        setErrorBoxObserver({});
        QString text;
        QString button;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Prepared beforehand because the box blocks until it is closed.
        TestSupport::onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            text = box->text();
            icon = box->icon();
            // The "&" marks the shortcut letter and is not part of the visible word.
            button = box->button(QMessageBox::Ok)->text().remove(QLatin1Char('&'));
            box->accept();
        });
        showDefaultErrorBox(QStringLiteral("<b>Hata</b> metni"));
        QCOMPARE(text, QStringLiteral("<b>Hata</b> metni"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(button, QStringLiteral("Tamam"));
    }

private:
    QStringList m_shown;
};

int main(int argc, char** argv)
{
    // A Turkish desktop.
    qputenv("LC_ALL", "tr_TR.UTF-8");
    // LANGUAGE can take precedence over LC_ALL when the interface language is chosen, so it must
    // not be inherited.
    qunsetenv("LANGUAGE");
    MeltoraApplication app(argc, argv);
    TestErrorBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestErrorBox.moc"
