#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/engine/ScriptExtension.h"

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;
class TCEFWindowParent;

/** A browser of the component; compared by identity only (it may be gone when an event names it). */
using ICefBrowser = const void*;

/** What a download event reports of its download, read when the event is raised. */
struct TCefDownloadItem
{
    bool IsValid = false;
    quint32 Id = 0;
    QString Url;
    /** The target path; empty while no target has been chosen. */
    QString FullPath;
    bool IsInProgress = false;
    bool IsComplete = false;
    bool IsCanceled = false;
    /** Stopped by a failure (network, file); neither complete nor cancelled. */
    bool IsInterrupted = false;
    /** 0..100, or -1 when the total size is not known. */
    int PercentComplete = -1;
    qint64 ReceivedBytes = 0;
    qint64 TotalBytes = -1;
    /** Bytes per second, from the bytes received over the time since the download started. */
    qint64 CurrentSpeed = 0;
};

/** Continues a download that the engine asked about: to a target path, with or without the save dialog. */
class ICefBeforeDownloadCallback
{
public:
    virtual ~ICefBeforeDownloadCallback() = default;
    /**
     * Continues the download to `downloadPath`. With `showDialog` the save dialog opens filled with
     * the path, and the user may choose another place or cancel (which cancels the download).
     */
    virtual void Cont(const QString& downloadPath, bool showDialog) = 0;
};

/** Controls a running download; the program does not call it. */
class ICefDownloadItemCallback
{
public:
    virtual ~ICefDownloadItemCallback() = default;
    virtual void Cancel() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

/**
 * The browser component over Qt WebEngine: one browser in a host window, with an off-the-record
 * profile (no cache folder, nothing written to disk). The events are raised on the GUI thread,
 * the creation event queued after the call that causes it, as the engine would. The browser lives
 * as long as the component or its host window.
 *
 * A page gets no window of its own: a new window that the user's gesture asks for loads its address
 * (http or https) in the browser's page, one address per gesture; any other is dropped at once.
 * A download is reported with the browser that started it, also once that browser has gone.
 */
class TChromium final : public QObject
{
    Q_OBJECT

public:
    explicit TChromium(QObject* parent = nullptr);
    ~TChromium() override;

    /** Kept for the callers that set it; the component hosts one browser either way. */
    bool MultiBrowserMode = false;

    /**
     * Creates the browser in `host`. Answers false when it cannot be created yet: no engine running
     * in this process, no host, a browser already there, or a refusal asked for by refuseNextCreates().
     */
    bool CreateBrowser(TCEFWindowParent* host);
    /** True while the component has a browser. */
    bool Initialized() const;
    ICefBrowser Browser() const;
    bool IsSameBrowser(ICefBrowser browser) const;

    void LoadURL(const QString& url);
    void GoBack();
    void GoForward();
    void Reload();
    /** Runs `code` in the main frame; `scriptUrl` and `startLine` name the script. No answer. */
    void ExecuteJavaScript(const QString& code, const QString& scriptUrl, int startLine);
    void SetFocus(bool focus);
    /** The main frame's current address; empty without a browser. */
    QString mainFrameUrl() const;

    /** The script extensions registered while the page was set up. */
    const QList<ScriptExtension>& scriptExtensions() const { return m_extensions; }

    /** The live page, for tests that read it back; null without a browser. */
    QWebEnginePage* page() const;

    // Test seams.
    /** The next `count` creation attempts of any component answer false. */
    static void refuseNextCreates(int count);
    /**
     * The next save dialog is answered by `answer` (given the proposed path) instead of opening;
     * an empty answer cancels the download.
     */
    static void setNextSaveDialog(std::function<QString(const QString& proposed)> answer);

    std::function<void(ICefBrowser)> OnAfterCreated;
    std::function<void(ICefBrowser)> OnLoadStart;
    std::function<void(ICefBrowser, bool isLoading, bool canGoBack, bool canGoForward)> OnLoadingStateChange;
    std::function<void(ICefBrowser,
                       const TCefDownloadItem& item,
                       const QString& suggestedName,
                       ICefBeforeDownloadCallback& callback,
                       bool& handled)>
        OnBeforeDownload;
    std::function<void(ICefBrowser, const TCefDownloadItem& item, ICefDownloadItemCallback& callback)>
        OnDownloadUpdated;

private:
    void downloadRequested(QWebEngineDownloadRequest* request);
    void followDownload(QWebEngineDownloadRequest* request, ICefBrowser browser, const QElapsedTimer& started);
    void reportDownload(QWebEngineDownloadRequest* request, ICefBrowser browser, const QElapsedTimer& started);

    QWebEngineProfile* m_profile = nullptr;
    QPointer<QWebEngineView> m_view;
    QPointer<QWebEnginePage> m_page;
    ICefBrowser m_browser = nullptr;
    QList<ScriptExtension> m_extensions;
    struct DownloadTarget
    {
        QString path;
        ICefBrowser browser = nullptr;
    };
    QHash<quint32, DownloadTarget> m_downloadTargets;
    QList<QPointer<QWebEngineDownloadRequest>> m_followedDownloads;
};
