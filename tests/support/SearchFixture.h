#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class AppWindows;
class FakeServices;
class QWidget;

/**
 * The main window's world for tests of the settings page and the tender search: a program folder of
 * its own ($MELTORA_HOME) with a "Meltora.ini" that points at the fake services, a private autostart
 * folder ($XDG_CONFIG_HOME), and the program's windows.
 */
class SearchFixture
{
public:
    SearchFixture();
    ~SearchFixture();

    /** Starts the fake services; false when they cannot start. */
    bool startServices();
    /** Writes a file into the program folder before the windows exist. */
    void writeProgramFile(const QString& name, const QByteArray& bytes);
    /** Creates the windows (their creation reads the program folder's files). */
    void createWindows();

    QString programFolder() const { return m_home.path(); }
    QString autostartEntry() const;
    FakeServices& services() { return *m_services; }

    /** The search requests recorded so far. */
    int searchRequests() const;

    /** The texts of every label of a window, joined with line breaks. */
    static QString labelTexts(QWidget* window);

    /**
     * Runs `step` on the next modal window other than the busy window (polled every 20 ms, for at
     * most `timeoutMs`). The wait ends with the fixture, so it never reaches into a later test.
     */
    static void onNextDialog(SearchFixture* fixture, std::function<void(QWidget*)> step, int timeoutMs = 15000);

private:
    std::unique_ptr<QObject> m_scope;
    QTemporaryDir m_home;
    QTemporaryDir m_config;
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<AppWindows> m_windows;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};
