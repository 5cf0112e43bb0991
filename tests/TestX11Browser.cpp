#include <memory>
#include <thread>

#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWebEnginePage>

#include "FakeSite.h"
#include "support/TestSupport.h"
#include "app/UMAIN.h"
#include "browser/CefStart.h"
#include "platform/engine/CefApplication.h"
#include "platform/engine/TChromium.h"

using TestSupport::waitFor;

namespace
{
    /** The fake site on a local HTTP server of its own. */
    class SiteServer
    {
    public:
        SiteServer()
        {
            addFakeSiteRoutes(m_server);
            m_port = m_server.bind_to_any_port("127.0.0.1");
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
            while (!m_server.is_running()) {
                std::this_thread::yield();
            }
        }
        ~SiteServer()
        {
            m_server.stop();
            m_thread.join();
        }
        QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    private:
        httplib::Server m_server;
        std::thread m_thread;
        int m_port = 0;
    };

    /** Runs `script` in the page and answers its result (waits for it). */
    QVariant evaluate(TFMAIN& window, const QString& script)
    {
        QVariant result;
        bool done = false;
        auto* page = window.Chromium1->page();
        if (!page) {
            return {};
        }
        page->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        waitFor([&] { return done; }, 15000);
        return result;
    }

    QString searchPagePath()
    {
        return QStringLiteral("/EKAP/Ortak/IhaleArama/index.html");
    }
} // namespace

class TestX11Browser final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SiteServer> m_site;
    QTemporaryDir m_home;

    /** A main window against the fake site, its start page loaded. */
    std::unique_ptr<TFMAIN> openWindow()
    {
        auto window = std::make_unique<TFMAIN>();
        window->resize(1200, 800);
        window->show();
        [&] {
            QVERIFY(waitFor([&] { return window->Chromium1->Initialized() && window->isDone; }, 30000));
            QTRY_COMPARE_WITH_TIMEOUT(window->Chromium1->mainFrameUrl(), m_site->url() + searchPagePath(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(window->isDone, 30000);
        }();
        return window;
    }

    /** Clicks the page element `id` the way a user does (a trusted click on its centre). */
    void clickElement(TFMAIN& window, const QString& id)
    {
        const QVariantList rect = evaluate(window,
                                           QStringLiteral("(function(){var r=document.getElementById('%1')."
                                                          "getBoundingClientRect();return [r.left+r.width/2,"
                                                          "r.top+r.height/2];})()")
                                               .arg(id))
                                      .toList();
        QCOMPARE(rect.size(), 2);
        QWidget* target = window.CEFWindowParent1->findChild<QWidget*>(QStringLiteral("RenderWidgetHostViewQtDelegateWidget"));
        if (!target) {
            target = window.CEFWindowParent1->focusProxy();
        }
        const auto widgets = window.CEFWindowParent1->findChildren<QWidget*>();
        for (auto* w : widgets) {
            if (QByteArray(w->metaObject()->className()).contains("RenderWidgetHostViewQtDelegate")) {
                target = w;
            }
        }
        QVERIFY(target);
        const QPoint at(int(rect.at(0).toDouble()), int(rect.at(1).toDouble()));
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_site = std::make_unique<SiteServer>();
        QFile ini(QDir(m_home.path()).filePath(QStringLiteral("Meltora.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Sunucular]\r\nEkapSite=%1\r\n").arg(m_site->url()).toUtf8());
        ini.close();
        qputenv("MELTORA_HOME", m_home.path().toLocal8Bit());
    }

    void cleanupTestCase() { m_site.reset(); }

    void init() { setFakeSiteSlowPageMs(0); }

    void startPageLoadsAfterCreation()
    {
        auto window = openWindow();
        QCOMPARE(window->edURL->text(), m_site->url() + searchPagePath());
        QVERIFY(!window->Timer1->isActive());
        QCOMPARE(evaluate(*window, QStringLiteral("document.title")).toString(), QStringLiteral("EKAP - İhale Arama"));
    }
};

int main(int argc, char** argv)
{
    // The engine runs this executable as its sub-processes too.
    CreateGlobalCEFApp();
    if (!GlobalCEFApp->StartMainProcess(argc, argv)) {
        const int code = GlobalCEFApp->exitCode();
        DestroyGlobalCEFApp();
        return code;
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        TestX11Browser test;
        result = QTest::qExec(&test, argc, argv);
    }
    DestroyGlobalCEFApp();
    return result;
}

#include "TestX11Browser.moc"
