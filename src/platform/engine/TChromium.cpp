/*
 * Hosts one web page in a window and turns the engine's signals into the component's callbacks.
 * CreateBrowser collects the script extensions, builds the view and page, connects the signals and
 * queues OnAfterCreated. From then on the guarded pointer m_page tells whether a browser exists,
 * and calls such as LoadURL do nothing without one. A download goes through downloadRequested,
 * which gets its target from OnBeforeDownload and stores it by id, and followDownload then has
 * later changes reported. The profile belongs to the component, so it serves again when a browser
 * is created after an earlier one has gone.
 */
#include "platform/engine/TChromium.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "platform/engine/CefApplication.h"
#include "platform/engine/CefWindowParent.h"

namespace
{
    std::function<QString(const QString&)> s_nextSaveDialog;
    int s_refusals = 0;

    /**
     * An address a new window may load in the page: http or https only. Loaded by the program, any
     * other (javascript:, data:, file:) would run or show in the page with more rights than the
     * page that asked for it has.
     */
    bool isWebAddress(const QUrl& url)
    {
        return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
               && !url.host().isEmpty();
    }

    QString askSaveFileName(QWidget* parent, const QString& proposed)
    {
        if (s_nextSaveDialog) {
            // Taken out before the call, so that one answer serves one dialog; a moved-from
            // function has no defined content, hence the explicit reset.
            const auto answer = std::move(s_nextSaveDialog);
            s_nextSaveDialog = nullptr;
            return answer(proposed);
        }
        return QFileDialog::getSaveFileName(parent, QString(), proposed);
    }

    // Records the decision made during OnBeforeDownload without acting on it; downloadRequested
    // reads it when the event returns. The object lives on that method's stack, so a handler must
    // not keep a reference to it.
    class BeforeDownloadCallback final : public ICefBeforeDownloadCallback
    {
    public:
        explicit BeforeDownloadCallback(QWidget* dialogParent)
            : m_dialogParent(dialogParent)
        {
        }

        void Cont(const QString& downloadPath, bool showDialog) override
        {
            if (m_done) {
                return;
            }
            // Set before the dialog opens, so that a second call is ignored even while the dialog
            // is still up.
            m_done = true;
            m_proposed = downloadPath;
            m_path = showDialog ? askSaveFileName(m_dialogParent, downloadPath) : downloadPath;
        }

        bool continued() const { return m_done; }
        /** The chosen path; empty when the dialog was cancelled. */
        const QString& path() const { return m_path; }
        // Kept apart from the path, which is empty after a cancelled dialog, so that the cancelled
        // download can still be reported with a file name.
        const QString& proposed() const { return m_proposed; }

    private:
        QWidget* m_dialogParent;
        bool m_done = false;
        QString m_path;
        QString m_proposed;
    };

    class DownloadItemCallback final : public ICefDownloadItemCallback
    {
    public:
        explicit DownloadItemCallback(QWebEngineDownloadRequest* request)
            : m_request(request)
        {
        }
        void Cancel() override
        {
            if (m_request) {
                m_request->cancel();
            }
        }
        void Pause() override
        {
            if (m_request) {
                m_request->pause();
            }
        }
        void Resume() override
        {
            if (m_request) {
                m_request->resume();
            }
        }

    private:
        // Becomes null when the request is deleted, which turns the three controls into no-ops.
        QPointer<QWebEngineDownloadRequest> m_request;
    };

    TCefDownloadItem snapshot(const QWebEngineDownloadRequest* request, const QElapsedTimer& started)
    {
        TCefDownloadItem item;
        item.IsValid = true;
        item.Id = request->id();
        item.Url = request->url().toString();
        // Before the download is accepted these two values are only the engine's defaults, not a
        // chosen target.
        if (request->state() != QWebEngineDownloadRequest::DownloadRequested) {
            item.FullPath = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
        }
        const auto state = request->state();
        item.IsInProgress = state == QWebEngineDownloadRequest::DownloadInProgress;
        item.IsComplete = state == QWebEngineDownloadRequest::DownloadCompleted;
        item.IsCanceled = state == QWebEngineDownloadRequest::DownloadCancelled;
        item.IsInterrupted = state == QWebEngineDownloadRequest::DownloadInterrupted;
        item.ReceivedBytes = request->receivedBytes();
        item.TotalBytes = request->totalBytes();
        // 512 of 2048 bytes give 25. Without a positive total the answer is -1 until completion,
        // which gives 100, so a finished empty file also shows 100.
        item.PercentComplete = item.TotalBytes > 0 ? int(item.ReceivedBytes * 100 / item.TotalBytes)
                               : item.IsComplete   ? 100
                                                   : -1;
        const qint64 elapsedMs = started.isValid() ? started.elapsed() : 0;
        // Multiplied by 1000 first to keep precision: 3000 bytes in 1500 ms give 2000 bytes per
        // second. With no time elapsed the speed is 0, which avoids a division by zero.
        item.CurrentSpeed = elapsedMs > 0 ? item.ReceivedBytes * 1000 / elapsedMs : 0;
        return item;
    }
} // namespace

TChromium::TChromium(QObject* parent)
    : QObject(parent)
{
}

TChromium::~TChromium()
{
    // Pages go before the profile they were made with.
    delete m_view.data();
    // The page is a child of the view and goes with it; the guarded pointer is null by then and
    // the delete does nothing.
    delete m_page.data();
}

void TChromium::setNextSaveDialog(std::function<QString(const QString& proposed)> answer)
{
    s_nextSaveDialog = std::move(answer);
}

void TChromium::refuseNextCreates(int count)
{
    s_refusals = count;
}

bool TChromium::CreateBrowser(TCEFWindowParent* host)
{
    // Counted before the other conditions, so a refusal is used up even by a call that would have
    // failed anyway.
    if (s_refusals > 0) {
        --s_refusals;
        return false;
    }
    auto* app = TCefApplication::running();
    // m_page turns null when the host window takes its page down, so a new browser can be created
    // afterwards.
    if (!app || !host || m_page) {
        return false;
    }
    if (!m_profile) {
        // A profile without a storage name is off the record: no cache folder, no cookies or
        // preferences on disk.
        m_profile = new QWebEngineProfile(this);
        // Connected once, together with the making of the profile; connecting for each browser
        // would handle one download several times.
        connect(m_profile, &QWebEngineProfile::downloadRequested, this, &TChromium::downloadRequested);
    }

    m_extensions.clear();
    if (app->OnWebKitInitialized) {
        // Registrations are accepted only while this scope lives, so it closes right after the
        // callback.
        ScriptExtensionScope scope(m_extensions);
        app->OnWebKitInitialized();
    }

    auto* view = new QWebEngineView(host);
    // The host owns the view and the view owns the page, so destroying the host removes both and
    // clears the guarded pointers.
    auto* page = new QWebEnginePage(m_profile, view);
    view->setPage(page);
    view->setGeometry(host->rect());
    view->show();
    m_view = view;
    m_page = page;
    m_browser = page;

    connect(page, &QWebEnginePage::loadStarted, this, [this, page] {
        // A late signal from a page that is no longer the current one is ignored.
        if (m_page != page) {
            return;
        }
        const auto* history = page->history();
        if (OnLoadingStateChange) {
            OnLoadingStateChange(page, true, history->canGoBack(), history->canGoForward());
        }
        if (OnLoadStart) {
            OnLoadStart(page);
        }
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool) {
        if (m_page != page) {
            return;
        }
        const auto* history = page->history();
        if (OnLoadingStateChange) {
            OnLoadingStateChange(page, false, history->canGoBack(), history->canGoForward());
        }
    });
    // No page is made for a window that a page asks for: left unanswered, the engine drops it at once.
    // Only a window asked for at the user's gesture loads its address, in this page; the engine spends
    // the gesture on the first window, so a gesture loads one address at most.
    connect(page, &QWebEnginePage::newWindowRequested, this, [this, page](QWebEngineNewWindowRequest& request) {
        // Copied because the request is only valid during this signal, while the load happens
        // later.
        const QUrl url = request.requestedUrl();
        if (!request.isUserInitiated() || !isWebAddress(url)) {
            return;
        }
        // The page may be deleted before the queued call runs.
        QPointer<QWebEnginePage> target = page;
        // Not from inside the engine's window call.
        QMetaObject::invokeMethod(
            this,
            [target, url] {
                if (target) {
                    target->load(url);
                }
            },
            Qt::QueuedConnection);
    });

    const ICefBrowser browser = page;
    // Queued so that the caller has the result of CreateBrowser before the event arrives. With
    // this object as context, the call is dropped if the component is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, browser] {
            if (OnAfterCreated) {
                OnAfterCreated(browser);
            }
        },
        Qt::QueuedConnection);
    return true;
}

bool TChromium::Initialized() const
{
    return !m_page.isNull();
}

ICefBrowser TChromium::Browser() const
{
    // m_browser keeps its old address after the page has gone, so it counts only while the page
    // lives.
    return Initialized() ? m_browser : nullptr;
}

bool TChromium::IsSameBrowser(ICefBrowser browser) const
{
    // The first test keeps null from matching when there is no browser, as both sides would be
    // null.
    return browser && browser == Browser();
}

QWebEnginePage* TChromium::page() const
{
    return Initialized() ? m_page.data() : nullptr;
}

void TChromium::LoadURL(const QString& url)
{
    if (auto* p = page()) {
        p->load(QUrl::fromUserInput(url));
    }
}

void TChromium::GoBack()
{
    if (auto* p = page()) {
        p->triggerAction(QWebEnginePage::Back);
    }
}

void TChromium::GoForward()
{
    if (auto* p = page()) {
        p->triggerAction(QWebEnginePage::Forward);
    }
}

void TChromium::Reload()
{
    if (auto* p = page()) {
        p->triggerAction(QWebEnginePage::Reload);
    }
}

void TChromium::ExecuteJavaScript(const QString& code, const QString& scriptUrl, int startLine)
{
    // Qt WebEngine names no script address or first line; the script runs in the page's own world.
    Q_UNUSED(scriptUrl);
    Q_UNUSED(startLine);
    if (auto* p = page()) {
        p->runJavaScript(code);
    }
}

void TChromium::SetFocus(bool focus)
{
    if (m_view && Initialized()) {
        if (focus) {
            m_view->setFocus(Qt::OtherFocusReason);
        } else {
            m_view->clearFocus();
        }
    }
}

QString TChromium::mainFrameUrl() const
{
    const auto* p = page();
    return p ? p->url().toString() : QString();
}

void TChromium::downloadRequested(QWebEngineDownloadRequest* request)
{
    QElapsedTimer started;
    started.start();
    // The engine asks again for a download it restarts after a failure: it goes on to the same target.
    if (const auto known = m_downloadTargets.constFind(request->id()); known != m_downloadTargets.cend()) {
        const QFileInfo target(known->path);
        request->setDownloadDirectory(target.absolutePath());
        request->setDownloadFileName(target.fileName());
        // The same request object may come back with its signals still connected; following it
        // again would report each change twice.
        if (!m_followedDownloads.contains(request)) {
            followDownload(request, known->browser, started);
        }
        request->accept();
        return;
    }
    // The page is asked here only: it may be gone by a later report.
    const ICefBrowser browser = request->page();
    BeforeDownloadCallback callback(m_view ? m_view->window() : nullptr);
    bool handled = false;
    if (OnBeforeDownload) {
        // The target is still open at this point, so the item's FullPath is empty and the
        // suggested name is passed separately.
        OnBeforeDownload(browser, snapshot(request, started), request->suggestedFileName(), callback, handled);
    }
    if (!callback.continued()) {
        return; // not accepted: the engine cancels it
    }
    if (callback.path().isEmpty()) {
        // The request is not followed yet, so its signals would reach no one. The final report is
        // therefore built by hand, with the proposed path and the cancelled state set explicitly.
        request->cancel();
        TCefDownloadItem item = snapshot(request, started);
        item.FullPath = callback.proposed();
        item.IsInProgress = false;
        item.IsComplete = false;
        item.IsCanceled = true;
        DownloadItemCallback control(request);
        if (OnDownloadUpdated) {
            OnDownloadUpdated(browser, item, control);
        }
        return;
    }
    const QFileInfo target(callback.path());
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    // The target is stored and the signals are connected before accept(), so that no state change
    // raised by it is missed and a restart finds its path.
    m_downloadTargets.insert(request->id(), {target.absoluteFilePath(), browser});
    followDownload(request, browser, started);
    request->accept();
    // Gives the listener a first report without waiting for a signal from the engine.
    reportDownload(request, browser, started);
}

void TChromium::followDownload(QWebEngineDownloadRequest* request, ICefBrowser browser, const QElapsedTimer& started)
{
    m_followedDownloads.append(request);
    // Holds its own copies of the browser's identity and the timer: the caller's timer ends with
    // its call, and the browser may go before the download does.
    const auto report = [this, request, browser, started] { reportDownload(request, browser, started); };
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, report);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, report);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, report);
}

void TChromium::reportDownload(QWebEngineDownloadRequest* request, ICefBrowser browser, const QElapsedTimer& started)
{
    // Valid during the callback only, like the item passed with it.
    DownloadItemCallback control(request);
    if (OnDownloadUpdated) {
        OnDownloadUpdated(browser, snapshot(request, started), control);
    }
}
