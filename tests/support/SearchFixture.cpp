/*
 * Gives a test its own program and configuration folders through two environment variables, with
 * fake services and the application's windows inside them. The constructor sets the environment;
 * startServices() and writeProgramFile() then fill the program folder, and createWindows() comes
 * after them because the windows read those files as they are made.
 */
#include "SearchFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "FakeServices.h"
#include "TestSupport.h"
#include "app/AppWindows.h"
#include "app/UBAR.h"

SearchFixture::SearchFixture()
    : m_scope(std::make_unique<QObject>())
    , m_services(std::make_unique<FakeServices>())
{
    m_oldHome = qgetenv("MELTORA_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("MELTORA_HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

SearchFixture::~SearchFixture()
{
    // The scope goes first because it owns the polling timers of onNextDialog(): no step can then
    // run on windows that are being torn down. The windows go before the services stop.
    m_scope.reset();
    m_windows.reset();
    m_services->stop();
    qputenv("MELTORA_HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

bool SearchFixture::startServices()
{
    if (!m_services->start()) {
        return false;
    }
    // One arg() call replaces both places marked %1, so the two entries share one address.
    const QString ini = QStringLiteral("[Sunucular]\r\nEkapServis=%1\r\nEkapDetay=%1\r\n").arg(m_services->httpUrl());
    writeProgramFile(QStringLiteral("Meltora.ini"), ini.toUtf8());
    return true;
}

void SearchFixture::writeProgramFile(const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(m_home.path()).filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

void SearchFixture::createWindows()
{
    // Without this reset the new windows would be built while the old ones still lived.
    m_windows.reset();
    m_windows = std::make_unique<AppWindows>();
}

QString SearchFixture::autostartEntry() const
{
    return QDir(m_config.path()).filePath(QStringLiteral("autostart/Meltora.desktop"));
}

int SearchFixture::searchRequests() const
{
    return int(
        m_services->requests(QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/IhaleArama")).size());
}

QString SearchFixture::labelTexts(QWidget* window)
{
    QStringList texts;
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        texts << label->text();
    }
    return texts.join(QLatin1Char('\n'));
}

void SearchFixture::onNextDialog(SearchFixture* fixture, std::function<void(QWidget*)> step, int timeoutMs)
{
    // The busy window is modal too: the dialog wanted is the one over it.
    TestSupport::onNextModal(std::move(step), timeoutMs, fixture->m_scope.get(), FBAR);
}
