/*
 * Builds and runs the main window's browser and download pages. Timer1 tries to create the
 * engine's browser, whose creation event leads to the loading of the address in edURL. The load
 * events keep isDone current, and a site lookup waits on that flag before it runs its scripts in
 * the page. Download events are turned into entries of m_downloads, which the gallery widget
 * mirrors row by row under the same index.
 */
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/MainWindowDesign.h"
#include "app/UMAIN.h"
#include "browser/DownloadList.h"
#include "browser/SiteLookup.h"
#include "platform/engine/CefWindowParent.h"
#include "platform/engine/TChromium.h"
#include "platform/net/MemTable.h"
#include "platform/os/Paths.h"
#include "platform/ui/NavBar.h"

namespace
{
    // These are positions in cxPageControl1 and have to follow the order of its pages.
    constexpr int BrowserPage = 3;
    constexpr int DownloadPage = 4;
    // How long a lookup waits at most for the page to finish loading.
    constexpr int LookupWaitMs = 30000;
} // namespace

// Stacks the toolbar, the engine's parent widget and the status bar in tabBroser, then connects
// the engine's events. The address box is filled here because WMBrowserCreated loads whatever it
// holds.
void TFMAIN::buildBrowserPage()
{
    auto* layout = new QVBoxLayout(tabBroser);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    barBROWSER = new QToolBar(tabBroser);
    barBROWSER->setObjectName(QStringLiteral("barBROWSER"));
    barBROWSER->setMovable(false);
    barBROWSER->setFloatable(false);
    barBROWSER->setFixedHeight(kMainWindowDesign.pixels(29));
    // The pictures that fit the bar's height within their buttons' frames.
    barBROWSER->setIconSize(QSize(16, 16));
    barBROWSER->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto addButton = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* action = barBROWSER->addAction(style()->standardIcon(icon), caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(caption);
        return action;
    };
    btBBGeri = addButton("btBBGeri", QStringLiteral("Geri"), QStyle::SP_ArrowBack);
    btBBIleri = addButton("btBBIleri", QStringLiteral("İleri"), QStyle::SP_ArrowForward);
    barBROWSER->addSeparator();
    btBBYenile = addButton("btBBYenile", QStringLiteral("Sayfayı Yenile"), QStyle::SP_BrowserReload);
    btBBAnasayfa = addButton("btBBAnasayfa", QStringLiteral("Anasayfa"), QStyle::SP_DirHomeIcon);
    edURL = new QLineEdit(barBROWSER);
    edURL->setObjectName(QStringLiteral("edURL"));
    edURL->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The box takes the width that the buttons leave (their captions show), so the toolbar never
    // moves it into its overflow.
    edURL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edURL->setText(startPageAddress());
    barBROWSER->addWidget(edURL);
    layout->addWidget(barBROWSER);

    connect(btBBGeri, &QAction::triggered, this, &TFMAIN::btBBGeriClick);
    connect(btBBIleri, &QAction::triggered, this, &TFMAIN::btBBIleriClick);
    connect(btBBYenile, &QAction::triggered, this, &TFMAIN::btBBYenileClick);
    connect(btBBAnasayfa, &QAction::triggered, this, &TFMAIN::btBBAnasayfaClick);

    CEFWindowParent1 = new TCEFWindowParent(tabBroser);
    CEFWindowParent1->setObjectName(QStringLiteral("CEFWindowParent1"));
    // The stretch factor gives the browser the height that the two fixed bars leave.
    layout->addWidget(CEFWindowParent1, 1);

    sbar = new QStatusBar(tabBroser);
    sbar->setObjectName(QStringLiteral("sbar"));
    sbar->setSizeGripEnabled(false);
    sbar->setFixedHeight(kMainWindowDesign.pixels(26));
    sbarTextPanel = new QLabel(sbar);
    sbar->addWidget(sbarTextPanel, 1);
    barWB = new QProgressBar(sbar);
    barWB->setObjectName(QStringLiteral("barWB"));
    barWB->setTextVisible(false);
    barWB->setFixedWidth(kMainWindowDesign.pixels(130));
    barWB->setValue(0);
    sbar->addPermanentWidget(barWB);
    layout->addWidget(sbar);

    // The handlers are set before Timer1 can create a browser, so its creation event already finds
    // its receiver. They capture this window, which is also the parent of Chromium1.
    Chromium1 = new TChromium(this);
    Chromium1->setObjectName(QStringLiteral("Chromium1"));
    Chromium1->OnLoadStart = [this](ICefBrowser b) { Chromium1LoadStart(b); };
    Chromium1->OnLoadingStateChange = [this](ICefBrowser b, bool loading, bool back, bool forward) {
        Chromium1LoadingStateChange(b, loading, back, forward);
    };
    Chromium1->OnAfterCreated = [this](ICefBrowser b) { Chromium1AfterCreated(b); };
    Chromium1->OnBeforeDownload = [this](ICefBrowser b,
                                         const TCefDownloadItem& item,
                                         const QString& suggestedName,
                                         ICefBeforeDownloadCallback& callback,
                                         bool& handled) {
        Chromium1BeforeDownload(b, item, suggestedName, callback, handled);
    };
    Chromium1->OnDownloadUpdated =
        [this](ICefBrowser b, const TCefDownloadItem& item, ICefDownloadItemCallback& callback) {
            Chromium1DownloadUpdated(b, item, callback);
        };

    // The timer is only prepared here, not started; its interval is the pause between two attempts
    // to create the browser.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &TFMAIN::Timer1Timer);
}

QString TFMAIN::startPageAddress() const
{
    return Sunucular.EkapSite + QStringLiteral("/EKAP/Ortak/IhaleArama/index.html");
}

// Makes one attempt per timeout. The timer is stopped first, so no further timeout arrives during
// the attempt, and it starts again only when CreateBrowser returned false and the browser is still
// not initialized.
void TFMAIN::Timer1Timer()
{
    Timer1->stop();
    if (!Chromium1->CreateBrowser(CEFWindowParent1) && !Chromium1->Initialized()) {
        Timer1->start();
    }
}

void TFMAIN::Chromium1AfterCreated(ICefBrowser browser)
{
    Q_UNUSED(browser);
    // The queued call lets the engine's event handler return before the browser is resized and
    // given an address; WMBrowserCreated runs from the event loop afterwards.
    QMetaObject::invokeMethod(this, &TFMAIN::WMBrowserCreated, Qt::QueuedConnection);
}

void TFMAIN::WMBrowserCreated()
{
    // The parent widget is fitted before the load, so the page starts out in the right size.
    if (CEFWindowParent1) {
        CEFWindowParent1->UpdateSize();
    }
    Chromium1->LoadURL(edURL->text());
}

void TFMAIN::Chromium1LoadStart(ICefBrowser browser)
{
    Q_UNUSED(browser);
    // Both load events write isDone, and waitForPageLoaded polls it; a load that begins takes back
    // an earlier "done".
    isDone = false;
}

void TFMAIN::Chromium1LoadingStateChange(ICefBrowser browser, bool isLoading, bool canGoBack, bool canGoForward)
{
    Q_UNUSED(browser);
    Q_UNUSED(canGoBack);
    Q_UNUSED(canGoForward);
    // The end of loading is reported here, which is what releases a waiting lookup.
    isDone = !isLoading;
}

void TFMAIN::btBBGeriClick()
{
    Chromium1->GoBack();
}

void TFMAIN::btBBIleriClick()
{
    Chromium1->GoForward();
}

void TFMAIN::btBBYenileClick()
{
    Chromium1->Reload();
}

void TFMAIN::btBBAnasayfaClick()
{
    // Replaces whatever the address box held, so that box and page agree again.
    edURL->setText(startPageAddress());
    Chromium1->LoadURL(edURL->text());
}

// Shows the browser page and starts a lookup for the current tender. The number is read after the
// pending events have run, so it is the one current at that moment.
void TFMAIN::btTarayicidaAcClick()
{
    cxPageControl1->setCurrentIndex(BrowserPage);
    // Lets the page switch take effect before the lookup, which may go on to wait for up to 30
    // seconds.
    QCoreApplication::processEvents();
    // Without a browser (not made yet) there is no page to wait for or to fill.
    if (!Chromium1->Initialized()) {
        return;
    }
    runSiteLookup(currentTenderIkn());
}

// The number is split before the wait, so a change of the current tender meanwhile does not affect
// this lookup. When the wait fails, no script runs and the form stays as it was.
void TFMAIN::runSiteLookup(const QString& ikn)
{
    const SiteLookup::IknParts parts = SiteLookup::splitIkn(ikn);
    if (!waitForPageLoaded()) {
        return;
    }
    const QString url = Chromium1->mainFrameUrl();
    // Year and number must be in the form before the search button is clicked. The page's address
    // goes with each script as its source.
    Chromium1->ExecuteJavaScript(SiteLookup::yearScript(parts.year), url, 0);
    Chromium1->ExecuteJavaScript(SiteLookup::numberScript(parts.serial), url, 0);
    Chromium1->ExecuteJavaScript(SiteLookup::searchScript(), url, 0);
    Chromium1->SetFocus(true);
}

// Returns true once the page has loaded, and false when the wait times out, the browser is gone or
// a newer lookup has taken over. It keeps processing events while it waits, so clicks and engine
// events still arrive and this method can be entered again.
bool TFMAIN::waitForPageLoaded()
{
    // A later lookup replaces one that is still waiting.
    const int generation = ++m_lookupGeneration;
    if (m_lookupWait) {
        m_lookupWait->exit(1);
    }
    if (isDone) {
        return true;
    }
    QEventLoop loop;
    m_lookupWait = &loop;
    QTimer poll;
    // isDone is a plain flag without a signal, hence the polling every 50 ms. A browser that is no
    // longer initialized ends the wait too, as no load event would.
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (isDone || !Chromium1->Initialized()) {
            loop.exit(0);
        }
    });
    poll.start(50);
    // The loop is the context of this call, so a timeout still pending when the wait ends is
    // dropped with it.
    QTimer::singleShot(LookupWaitMs, &loop, [&loop] { loop.exit(2); });
    // The exit code is not used: the result comes from the counter, the flag and the browser's
    // state after the loop, whichever way it ended.
    loop.exec();
    // The loop also ends when the application quits, which ends every event loop.
    return generation == m_lookupGeneration && isDone && Chromium1->Initialized();
}

// Sets up the heading and an empty gallery; the rows are made later by showDownloadEntry.
void TFMAIN::buildDownloadPage()
{
    auto* layout = new QVBoxLayout(tabDownloadList);
    const int space = kMainWindowDesign.pixels(8);
    layout->setContentsMargins(space, space, space, space);
    layout->setSpacing(space);
    indirmeGrup = new QLabel(QStringLiteral("İndirme Listesi"), tabDownloadList);
    indirmeGrup->setObjectName(QStringLiteral("indirmeGrup"));
    QFont groupFont = indirmeGrup->font();
    groupFont.setBold(true);
    indirmeGrup->setFont(groupFont);
    layout->addWidget(indirmeGrup);

    dxRibbonBackstageViewGalleryControl1 = new QListWidget(tabDownloadList);
    dxRibbonBackstageViewGalleryControl1->setObjectName(QStringLiteral("dxRibbonBackstageViewGalleryControl1"));
    dxRibbonBackstageViewGalleryControl1->setFrameShape(QFrame::NoFrame);
    const int picture = kMainWindowDesign.pixels(24);
    dxRibbonBackstageViewGalleryControl1->setIconSize(QSize(picture, picture));
    dxRibbonBackstageViewGalleryControl1->setSpacing(space);
    dxRibbonBackstageViewGalleryControl1->setViewMode(QListView::ListMode);
    dxRibbonBackstageViewGalleryControl1->setWordWrap(true);
    layout->addWidget(dxRibbonBackstageViewGalleryControl1, 1);
}

void TFMAIN::nbIndirmePaneliClick()
{
    cxPageControl1->setCurrentIndex(DownloadPage);
}

// Answers the engine with a proposed target and brings the download page to the front. No entry is
// made here; that happens in Chromium1DownloadUpdated, once a report yields a text.
void TFMAIN::Chromium1BeforeDownload(ICefBrowser browser,
                                     const TCefDownloadItem& item,
                                     const QString& suggestedName,
                                     ICefBeforeDownloadCallback& callback,
                                     bool& handled)
{
    Q_UNUSED(handled);
    if (!Chromium1->IsSameBrowser(browser) || !item.IsValid) {
        return;
    }
    // The true asks the engine to show its save dialog, so the user can still choose another path
    // than the proposed one.
    callback.Cont(DownloadList::downloadTarget(tempFolder(), suggestedName), true);
    selectDownloadNavigationItem();
    cxPageControl1->setCurrentIndex(DownloadPage);
}

void TFMAIN::Chromium1DownloadUpdated(ICefBrowser browser,
                                      const TCefDownloadItem& item,
                                      ICefDownloadItemCallback& callback)
{
    Q_UNUSED(callback);
    if (!Chromium1->IsSameBrowser(browser)) {
        return;
    }
    // The earlier text is needed first, because an interrupted download keeps it and adds a
    // marker. An unknown file passes an empty text.
    const int known = m_downloads.find(item.FullPath);
    const QString shown = known >= 0 ? m_downloads.entries().at(known).description : QString();
    // The entry is made only when there is a text to show, so a report that descriptionFor passes
    // over leaves no empty row behind.
    if (const auto description = DownloadList::descriptionFor(item, shown)) {
        const int index = FindOrAddDownloadItem(item.FullPath);
        m_downloads.setDescription(index, *description);
        showDownloadEntry(index);
    }
}

// Shows the row at once; for a new entry it holds the path as description until the caller sets
// the real text.
int TFMAIN::FindOrAddDownloadItem(const QString& fullPath)
{
    const int index = m_downloads.findOrAdd(fullPath);
    showDownloadEntry(index);
    return index;
}

// The index must be valid in m_downloads, and it is used unchanged for the gallery row.
void TFMAIN::showDownloadEntry(int index)
{
    auto* gallery = dxRibbonBackstageViewGalleryControl1;
    const auto& entry = m_downloads.entries().at(index);
    // Adds rows until the index exists: with two rows and index 2, one is added. An existing row
    // is reused and just gets new texts.
    while (gallery->count() <= index) {
        // The download picture that the "İndirme Paneli" item also shows.
        auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/shell/icons/download.svg")), QString(), gallery);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    auto* item = gallery->item(index);
    item->setText(entry.caption + QLatin1Char('\n') + entry.description);
    // Caption and description are also stored apart, so they can be read without splitting the
    // two-line text.
    item->setData(Qt::UserRole, entry.caption);
    item->setData(Qt::UserRole + 1, entry.description);
}

void TFMAIN::selectDownloadNavigationItem()
{
    if (dxNavBar1 && nbIndirmePaneli) {
        dxNavBar1->selectItem(nbIndirmePaneli);
    }
}

QString TFMAIN::currentTenderIkn() const
{
    // Without a tender record the number is empty, and splitIkn then yields two empty parts.
    return VTIHALE ? VTIHALE->fieldText(QStringLiteral("IKN")) : QString();
}
