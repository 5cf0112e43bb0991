#pragma once

#include <atomic>
#include <optional>

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "app/FavouritesFile.h"
#include "app/ResultNoticeReader.h"
#include "app/Schedule.h"
#include "app/ServiceAddresses.h"
#include "app/TenderTable.h"
#include "browser/DownloadList.h"
#include "common/Result.h"
#include "common/Types.h"
#include "platform/engine/CefWindowParent.h"
#include "platform/engine/TChromium.h"
#include "platform/ui/MessageDialog.h"

class QStackedWidget;
class QStatusBar;
class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class Clock;
class ModalShade;
class TChromium;
class MemTable;
class DataGrid;
class QMenu;
class QAction;
class QTimer;
class QToolBar;
class QLineEdit;
class QProgressBar;
class QListWidget;
class QEventLoop;
class QPushButton;
class QFileDialog;
class NavBar;
class NavBarItem;
class TrayIcon;
class AlertWindow;
class AlertWindowManager;
class ModalHook;
class ClickLabel;
class QComboBox;
class RestRequest;
class JsonTableAdapter;
class CurrencyEdit;
class LayoutItem;
class CollapsibleGroup;
class QCheckBox;
class QDateEdit;
class QTimeEdit;
class ImageComboBox;
class Skins;
class TenderTableModel;
struct FilterInputs;
template <typename T>
class Result;

/**
 * The main window. Its members keep the names of the components they stand for; the methods are
 * spread over UMAIN*.cpp by concern (each section below names its file).
 */
class TFMAIN final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFMAIN(QWidget* parent = nullptr);
    ~TFMAIN() override;

    /** The clock that every use of "now" in the window goes through; tests set their own. */
    const Clock& clock() const { return *m_clock; }
    void setClock(const Clock* clock);

    // ---- Start-up (UMAIN.cpp) -------------------------------------------------------------
    void FormCreate();
    void FormShow();
    /** The posted message of the first show: opens the announcements modally when the list has rows. */
    void WMShowAnnouncements();

    // ---- Message dialog (UMAINMessage.cpp) -------------------------------------------------
    /**
     * Shows the standard message dialog for `Msg`, `DlgTypt` and `button`, with the captions of
     * `Caption` on the buttons from the left (each button as wide as its caption plus 16 pixels;
     * buttons past the list keep their standard caption) and `dlgcaption` as the window title.
     * Returns the result of the button that closed it, 2 when closed through the title bar.
     */
    int MMD(const QString& Msg,
            TMsgDlgType DlgTypt,
            TMsgDlgButtons button,
            const QStringList& Caption,
            const QString& dlgcaption);

    // ---- Version string and link opener (UMAINVersion.cpp) ----------------------------------
    /** The running program's file version, compiled in. */
    void GetBuildInfo(quint16& major, quint16& minor, quint16& release, quint16& build);
    /** The file version as "major.minor.release.build". */
    QString GetBuildInfoAsString();
    /**
     * Finds the default web browser through the desktop's association for web pages (probe file
     * "htmpl.htm" in the temporary folder, removed again). On failure shows the plain message box
     * "Can't determine the executable." and answers an empty record.
     */
    TBrowserInformation GetDefaultBrowser();
    /** The folder's canonical absolute form; the text as given when it names no folder. */
    static QString NormalizeFolderPath(const QString& folder);
    /**
     * Opens `ALink` in the default browser: the probe runs first, whatever `ALink` holds; a blank
     * address then stops; only an http or https address is handed over, as it came in.
     */
    void OpenLink(const QString& ALink);
    /** The about and privacy links' own launch: the probe, then an http or https address only. */
    void OpenInDefaultBrowser(const QString& address);

    // ---- Shell: navigation, tray, close handling, modal shading, about page (UMAINShell.cpp) --
    /** The close query: whether the close may proceed; the first is refused, hides the window and asks again. */
    bool FormCloseQuery();
    /** The allowed close: the window stays and goes to the tray. */
    void FormClose();
    void RzTrayIcon1MinimizeApp();
    void RzTrayIcon1LButtonDblClick();
    void RzTrayIcon1RButtonUp();
    void btShowFormClick();
    void btHakkindaClick();
    void btCikisClick();
    void APPMANModalBegin();
    void APPMANModalEnd();
    void nbAyarlarClick();
    void nbHakkindaClick();
    void btHakkindaAnladimClick();
    void lbLinkClick();
    void cxPageControl1PageChanging(int NewPage);
    void MSJMANClick(AlertWindow* AAlertWindow);
    /** The desktop session ends (log-off, shut-down): the program ends without asking anyone. */
    void SessionEnding();
    /**
     * Ends the program from any state: every event loop running now ends (the message loop's and
     * those of modal windows), and the message loop does not start afresh when the program has not
     * reached it yet (see RunSplashAndMessageLoop).
     */
    void TerminateApplication(int exitCode = 0);
    bool isTerminating() const { return m_terminating; }
    int terminationCode() const { return m_terminationCode; }
    /** The pictures of the 32 × 32 popup image list by index (6 alert sign, 8 information sign). */
    static QIcon popupImage(int index);

    // ---- Tender search and tender list (UMAINSearch.cpp) -----------------------------------
    /** The splash's first search, with the splash's own completion and error handlers. */
    void SplashFirstSearch();
    /**
     * Runs one search behind the busy window and returns when it has ended, with the new-tender
     * check. Asked for while isSearchBlocked(), it queues one search instead (at most one waits), which
     * starts with the editors' values of that moment once the blocking search or busy window has ended.
     */
    void GetTumListe();
    void nbihaleListeClick();
    /** The search's JSON body from the settings page, or an error that names the wrong setting. */
    Result<QString> FiltreOlustur() const;
    void GetTumListe_OnCompleted();
    void GetTumListe_OnError(const QString& error);
    void Execute_OnListCompleted();
    void Execute_OnListError(const QString& error);
    void VTIHALEBeforePost(MemTable& table, int row);
    /** Double click in the grid: a data row opens the detail; the filter row does nothing. */
    void cxGrid1DBTableView1CellDblClick(int row, int column, bool filterRow);
    /**
     * True while a tender search's request is outstanding (the splash's included) or another request
     * holds the busy window: a search asked for then waits in the queue. A search's message does not
     * block: the search has ended with its request.
     */
    bool isSearchBlocked() const;
    /** A search waits to start once the blocking one has ended. */
    bool isSearchQueued() const { return m_searchQueued; }

    // ---- Settings page (UMAINSettings.cpp) --------------------------------------------------
    void LoadCities();
    void LoadSettings();
    /** "Ayarları Kaydet": writes "Ayarlar.ini", searches, shows the list page. */
    void nbKaydetClick();
    void edFiltre_TarihPropertiesChange();
    void edTemalarPropertiesEditValueChanged();
    void edBaslangictaBaslatPropertiesEditValueChanged();
    void SetStartWithWindows(bool on);
    void tmOtoUpdateTimer();
    /** The editors' values as the filter document takes them. */
    FilterInputs filterInputs() const;

    // ---- Favourites and new-tender alert (UMAINFavourites.cpp) ------------------------------
    /** Fills FavList from FavPath; a file that cannot be read goes to the default error box. */
    void LoadFavourites();
    /** Adds `ikn` to the favourites or removes it, posts the current row and saves the list (throws on failure). */
    void ToggleFavourite(const QString& ikn);
    void btFavEkleClick();
    /** Rows are the grid's source rows (-1 for none). */
    void cxGrid1DBTableView1FocusedRecordChanged(int previousRow, int currentRow, bool filterRow);
    void nbFavorilerClick();
    /** Compares the list's first tender with the one recorded in "LR.ini"; true when it raised an alert. */
    bool CheckNewRec();

    // ---- Tender detail (UMAINDetail.cpp) ----------------------------------------------------
    /** Asks for the focused tender's detail behind the busy window and shows it in FDETAY. */
    void btDetayGosterClick();
    void btDetayGosterClick_OnCompleted();
    void btDetayGosterClick_OnError(const QString& error);
    RestRequest* RESTRequest1 = nullptr;
    JsonTableAdapter* RESTResponseDataSetAdapter1 = nullptr;

    // ---- Tender result query (UMAINResult.cpp) -----------------------------------------------
    /** The popup command: refuses a tender not held yet, else queries the focused tender's result. */
    void btIhaleSonucGosterClick();
    /** The navigation item: shows the result page as it was. */
    void nbSonucSorgulaClick();
    void btIhaleSorgulaClick();
    /** Marks edISNO with its error icon when its trimmed text is empty; answers whether it is valid. */
    bool edISNOPropertiesValidate();
    void btIhaleSorgulaClick_OnCompleted(quint64 generation);
    void btIhaleSorgulaClick_OnError(const QString& error);
    void edKisimlarPropertiesEditValueChanged();
    /** Fills the page from the chosen lot; answers the failure of the read that ended it. */
    Status populateForm();
    void ihaleSorguEkraniTemizle();
    /** True while the lot list matches the rows of QIHALESONUC. */
    bool ResultListReady = false;
    MemTable* QIHALESONUC = nullptr;
    RestRequest* RESTRequestIhaleSonuc = nullptr;
    JsonTableAdapter* RESTResponseIhaleSonucAdapter = nullptr;
    QLineEdit* edISNO = nullptr;
    QAction* edISNOErrorIcon = nullptr;
    QPushButton* btIhaleSorgula = nullptr;
    QComboBox* edKisimlar = nullptr;
    QWidget* lgKisimlar = nullptr;
    CollapsibleGroup* gpIhalenin = nullptr;
    CollapsibleGroup* gpIhaleKonusuMalin = nullptr;
    CollapsibleGroup* gpTeklifler = nullptr;
    CollapsibleGroup* gpSozlesmenin = nullptr;
    LayoutItem* liKisimMaliyeti = nullptr;
    LayoutItem* li2TeslimTarihi = nullptr;
    LayoutItem* li3fiyatAvantaji = nullptr;
    QLineEdit* ed1tarihi = nullptr;
    QLineEdit* ed1turu = nullptr;
    QLineEdit* ed1usulu = nullptr;
    CurrencyEdit* ed1yaklasikMaliyeti = nullptr;
    CurrencyEdit* ed1KisimYaklasikMaliyet = nullptr;
    QLineEdit* ed2adi = nullptr;
    QLineEdit* ed2teslimYeri = nullptr;
    QLineEdit* ed2teslimTarihi = nullptr;
    QLineEdit* ed3dokumanSatinAlanSayisi = nullptr;
    QLineEdit* ed3ekapEImzaIndiren = nullptr;
    QLineEdit* ed3teklifSayisi = nullptr;
    QLineEdit* ed3gecerliTeklifSayisi = nullptr;
    QLineEdit* ed3fiyatAvantaji = nullptr;
    QLineEdit* ed4tarihi = nullptr;
    CurrencyEdit* ed4bedeli = nullptr;
    QLineEdit* ed4Suresi = nullptr;
    QLineEdit* ed4yuklenicininUyrugu = nullptr;
    QLineEdit* ed4yuklenici = nullptr;
    QLineEdit* ed4yukleniciAdres = nullptr;

    // ---- Export of the tender list (UMAINExport.cpp) -----------------------------------------
    void btAktarExcelClick();
    void btAktarPDFClick();
    /**
     * Writes the rows that `grid` shows, as it shows them, to an XLS or XLSX file chosen in SD; the
     * grid has the plain skin meanwhile. A failure goes to the default error box.
     */
    void AktarExcel(DataGrid* grid);
    /** The spreadsheet export's save dialog. */
    QFileDialog* SD = nullptr;

    // ---- Browser page, site lookup and downloads (browser/UMAINBrowser.cpp) ----------------
    void btTarayicidaAcClick();
    void nbIndirmePaneliClick();
    /** The lookup's steps from the split on: wait for the page, fill the site's form, press search. */
    void runSiteLookup(const QString& ikn);
    /** The start page: the site's host (a setting) + the tender-search page's path. */
    QString startPageAddress() const;
    void Timer1Timer();
    void WMBrowserCreated();
    void Chromium1AfterCreated(ICefBrowser browser);
    void Chromium1LoadStart(ICefBrowser browser);
    void Chromium1LoadingStateChange(ICefBrowser browser, bool isLoading, bool canGoBack, bool canGoForward);
    void Chromium1BeforeDownload(ICefBrowser browser,
                                 const TCefDownloadItem& item,
                                 const QString& suggestedName,
                                 ICefBeforeDownloadCallback& callback,
                                 bool& handled);
    void Chromium1DownloadUpdated(ICefBrowser browser,
                                  const TCefDownloadItem& item,
                                  ICefDownloadItemCallback& callback);
    /** The download list's entry (its index) for the path's file name, made on first use. */
    int FindOrAddDownloadItem(const QString& fullPath);
    const DownloadList::Entries& downloadEntries() const { return m_downloads; }
    void btBBGeriClick();
    void btBBIleriClick();
    void btBBYenileClick();
    void btBBAnasayfaClick();

    // ---- Login request and remembered credentials (vendor/UMAINLogin.cpp) -------------------
    /** The state of one login call, shared by the call and its two handlers. */
    struct LoginCall;
    /**
     * Sends a login to the account service behind the busy window and answers whether the service
     * accepted it; returns only after the answer or the failure has been handled. A refusal shows the
     * service's text and the tender list (searched once the busy window has closed, when it is empty).
     */
    bool girisYap(const QString& KullaniciAdi, const QString& Sifre);
    void girisYap_OnCompleted(LoginCall& call);
    void girisYap_OnError(LoginCall& call, const QString& error);
    /** Stores the trimmed name and password as the remembered login; reports nothing. */
    void kullaniciBilgileriniKaydet(const QString& KullaniciAdi, const QString& Sifre);
    /** Reads the remembered login; false, both left as they were, when there is none. */
    bool kullaniciBilgileriniGetir(QString& KullaniciAdi, QString& Sifre);

    // ---- Fields -----------------------------------------------------------------------------
    std::atomic<bool> isDone{false};
    bool FCanClose = false;
    bool FClosing = false;
    QString FavPath;
    QStringList FavList;
    TUpdateInfo UpdateInfo;
    /** The services' addresses, from "Meltora.ini"; every request and link takes its address here. */
    ServiceAddresses Sunucular;

    // ---- Components -------------------------------------------------------------------------
    QStackedWidget* cxPageControl1 = nullptr;
    QWidget* tabIhaleListe = nullptr; // 0
    QWidget* tabAyarlarFiltre = nullptr; // 1
    QWidget* tabHakkinda = nullptr; // 2
    QWidget* tabBroser = nullptr; // 3
    QWidget* tabDownloadList = nullptr; // 4
    QWidget* tabIhaleSorgula = nullptr; // 5
    QStatusBar* dxStatusBar1 = nullptr;
    QLabel* dxStatusBar1Panel0 = nullptr;
    QLabel* lbVersion = nullptr;
    ModalShade* ADOMAN = nullptr;
    // the tender list (search section builds them; others connect to them)
    MemTable* VTIHALE = nullptr;
    DataGrid* cxGrid1DBTableView1 = nullptr;
    QMenu* ppIhale = nullptr;
    QAction* btFavEkle = nullptr;
    QAction* btDetayGoster = nullptr;
    QAction* btIhaleSonucGoster = nullptr;
    QAction* btTarayicidaAc = nullptr;
    QAction* btAktar = nullptr;
    QAction* btAktarExcel = nullptr;
    QAction* btAktarPDF = nullptr;
    QWidget* cxGrid1 = nullptr;
    TenderTableModel* DSIHALE = nullptr;
    RestRequest* RESTRequestIhale = nullptr;
    JsonTableAdapter* RRDA_Ihale = nullptr;
    // the settings page (settings section)
    ImageComboBox* edFiltre_ihaleTuru = nullptr;
    ImageComboBox* edfiltre_ihaleUsulu = nullptr;
    ImageComboBox* edFiltre_Tarih = nullptr;
    QWidget* lyBasTar = nullptr;
    QDateEdit* edBasTar = nullptr;
    QWidget* lyBitTar = nullptr;
    QDateEdit* edBitTar = nullptr;
    ImageComboBox* edFiltre_Sehir = nullptr;
    ImageComboBox* edFiltre_YasaKapsami = nullptr;
    ImageComboBox* edFiltre_IhaleDurumu = nullptr;
    ImageComboBox* edFiltre_OrderBy = nullptr;
    QTimeEdit* edZamanlamaSaati = nullptr;
    QCheckBox* edBaslangictaBaslat = nullptr;
    ImageComboBox* edTemalar = nullptr;
    QTimer* tmOtoUpdate = nullptr;
    /** The skin controller: the look of every window. */
    Skins* SKINMAN = nullptr;
    // the browser (browser section)
    TChromium* Chromium1 = nullptr;
    QPointer<TCEFWindowParent> CEFWindowParent1;
    QTimer* Timer1 = nullptr;
    QToolBar* barBROWSER = nullptr;
    QAction* btBBGeri = nullptr;
    QAction* btBBIleri = nullptr;
    QAction* btBBYenile = nullptr;
    QAction* btBBAnasayfa = nullptr;
    QLineEdit* edURL = nullptr;
    QStatusBar* sbar = nullptr;
    QLabel* sbarTextPanel = nullptr;
    QProgressBar* barWB = nullptr;
    QLabel* indirmeGrup = nullptr;
    QListWidget* dxRibbonBackstageViewGalleryControl1 = nullptr;
    // the shell
    NavBar* dxNavBar1 = nullptr;
    NavBarItem* nbihaleListe = nullptr;
    NavBarItem* nbFavoriler = nullptr;
    NavBarItem* nbSonucSorgula = nullptr;
    NavBarItem* nbAyarlar = nullptr;
    NavBarItem* nbIndirmePaneli = nullptr;
    NavBarItem* nbHakkinda = nullptr;
    NavBarItem* nbKaydet = nullptr;
    NavBarItem* nbKapat = nullptr;
    TrayIcon* RzTrayIcon1 = nullptr;
    QMenu* ppTrayIcon = nullptr;
    QAction* spIslemSeciniz = nullptr;
    QAction* btShowForm = nullptr;
    QAction* btHakkinda = nullptr;
    QAction* btCikis = nullptr;
    AlertWindowManager* MSJMAN = nullptr;
    ModalHook* APPMAN = nullptr;
    QLabel* cxImage1 = nullptr;
    ClickLabel* lbLink = nullptr;
    QPushButton* btHakkindaAnladim = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Each concern lays out its own part of the window; the constructor calls them in this order.
    void buildShell(QHBoxLayout* body);
    void buildSearchPage();
    void buildFavourites();
    void buildDetail();
    void buildSettingsPage();
    void buildAboutPage();
    void buildResultPage();
    void buildBrowserPage();
    void buildDownloadPage();

    const Clock* m_clock;
    bool m_shown = false;

    // ---- Private state of the sections (keep each in its section's block) -------------------
    // shell
    bool m_sessionEnding = false;
    bool m_terminating = false;
    int m_terminationCode = 0;

    // search
    bool m_searchRunning = false;
    bool m_searchQueued = false;
    /** Checks, builds the filter and detaches the grid; false when no search may start now. */
    bool beginSearch(bool shade);
    /** The request has ended and the grid is bound again: a queued search may start. */
    void endSearch();
    void queueSearch();
    void runQueuedSearch();
    TenderTable::FavouriteLookup m_favouriteLookup;
    void openGridMenu(const QPoint& globalPos, int row, bool filterRow);

    // settings
    Schedule::DailyTrigger m_schedule;

    // favourites
    void setFavouriteFace(bool addFace);
    FavouritesFile m_favouritesFile{QString()};
    QString m_favouritesReadError;

    // detail

    // result
    /** The navigation step; the popup command's call goes on to query. */
    void nbSonucSorgulaClickFrom(bool fromPopup);
    void selectResultNavigationItem();
    void applyResultPage();
    quint64 m_resultGeneration = 0;
    bool m_fillFromReply = false;
    ResultPage m_resultPage;
    std::optional<ResultNoticeDocument> XMLDoc;
    QString m_xmlDocError;

    // export
    /** Makes SD and binds the export submenu's items. */
    void buildExport();
    /** True when `path` names no file yet, or the user agrees to replace it. */
    bool confirmExportFile(const QString& path);

    // browser
    bool waitForPageLoaded();
    void selectDownloadNavigationItem();
    QString currentTenderIkn() const;
    void showDownloadEntry(int index);
    DownloadList::Entries m_downloads;
    QPointer<QEventLoop> m_lookupWait;
    int m_lookupGeneration = 0;
};

extern TFMAIN* FMAIN;
