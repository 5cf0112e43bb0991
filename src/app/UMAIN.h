#pragma once

#include <atomic>

#include <QMainWindow>
#include <QStringList>

#include "app/ServiceAddresses.h"
#include "common/Types.h"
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

    // ---- Shell: navigation, tray, close handling, modal shading, about page (UMAINShell.cpp) --

    // ---- Tender search and tender list (UMAINSearch.cpp) -----------------------------------
    /** The splash's first search, with the splash's own completion and error handlers. */
    void SplashFirstSearch();
    void GetTumListe();
    void nbihaleListeClick();

    // ---- Settings page (UMAINSettings.cpp) --------------------------------------------------

    // ---- Favourites and new-tender alert (UMAINFavourites.cpp) ------------------------------
    bool CheckNewRec();
    void btFavEkleClick();

    // ---- Tender detail (UMAINDetail.cpp) ----------------------------------------------------
    void btDetayGosterClick();

    // ---- Tender result query (UMAINResult.cpp) -----------------------------------------------
    void btIhaleSonucGosterClick();
    void nbSonucSorgulaClick();

    // ---- Browser page, site lookup and downloads (browser/UMAINBrowser.cpp) ----------------
    /** Starts the browser's side of the close handshake; false when there is no browser to close. */
    bool BrowserCloseStart();
    void btTarayicidaAcClick();
    void nbIndirmePaneliClick();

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
    // the browser (browser section)
    TChromium* Chromium1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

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

    // search

    // settings

    // favourites

    // detail

    // result

    // browser
};

extern TFMAIN* FMAIN;
