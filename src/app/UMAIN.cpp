/*
 * Assembles the main window and runs its start-up in a fixed order. The constructor makes the
 * pages, lets each concern build its widgets, and ends in FormCreate(), which loads lists,
 * favourites and settings into those widgets and first tries to create the browser. The first show
 * by the program then runs FormShow(): a known update is offered first, then new tenders are
 * checked, and the announcements are posted to follow.
 */
#include "app/UMAIN.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/MainWindowDesign.h"
#include "platform/engine/TChromium.h"
#include "platform/net/MemTable.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/ImageComboBox.h"
#include "platform/ui/ModalShade.h"
#include "platform/ui/Skins.h"
#include "vendor/UDUYURULAR.h"
#include "vendor/UUPDATE.h"

TFMAIN* FMAIN = nullptr;

TFMAIN::TFMAIN(QWidget* parent)
    : QMainWindow(parent)
    , Sunucular(ServiceAddresses::load(programFolder()))
    , m_clock(&Clock::system())
{
    setObjectName(QStringLiteral("FMAIN"));
    setWindowTitle(QStringLiteral("Meltora"));
    resize(kMainWindowDesign.size(1818, 1186));

    auto* central = new QWidget(this);
    auto* body = new QHBoxLayout(central);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    cxPageControl1 = new QStackedWidget(central);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    const auto addPage = [this](const char* name) {
        auto* page = new QWidget(cxPageControl1);
        page->setObjectName(QString::fromLatin1(name));
        cxPageControl1->addWidget(page);
        return page;
    };
    // The order of these calls fixes the page indexes 0 to 5, and FormCreate() selects the start
    // page by index; a page inserted in between would shift the later ones.
    tabIhaleListe = addPage("tabIhaleListe");
    tabAyarlarFiltre = addPage("tabAyarlarFiltre");
    tabHakkinda = addPage("tabHakkinda");
    tabBroser = addPage("tabBroser");
    tabDownloadList = addPage("tabDownloadList");
    tabIhaleSorgula = addPage("tabIhaleSorgula");

    // Called before the pages join the layout, so whatever the shell adds to it comes ahead of
    // them.
    buildShell(body);
    body->addWidget(cxPageControl1, 1);
    setCentralWidget(central);

    dxStatusBar1 = new QStatusBar(this);
    dxStatusBar1->setObjectName(QStringLiteral("dxStatusBar1"));
    dxStatusBar1->setSizeGripEnabled(false);
    dxStatusBar1->setFixedHeight(kMainWindowDesign.pixels(26));
    dxStatusBar1Panel0 = new QLabel(dxStatusBar1);
    dxStatusBar1->addWidget(dxStatusBar1Panel0, 1);
    setStatusBar(dxStatusBar1);

    ADOMAN = new ModalShade(this);

    buildSearchPage();
    buildFavourites();
    buildDetail();
    buildSettingsPage();
    buildAboutPage();
    buildResultPage();
    buildBrowserPage();
    buildDownloadPage();

    // Has to stay last: it uses SKINMAN, edTemalar, Chromium1 and Timer1 without a null check, so
    // the build steps must have made them.
    FormCreate();
}

TFMAIN::~TFMAIN() = default;

void TFMAIN::setClock(const Clock* clock)
{
    // The pointer is kept and not owned, so the given clock must outlive its use here. Null goes
    // back to the system clock, so clock() has an object to refer to.
    m_clock = clock ? clock : &Clock::system();
}

void TFMAIN::FormCreate()
{
    ResultListReady = false;

    // The theme list first: the settings select a theme by its name.
    for (const QString& name : SKINMAN->paletteNames()) {
        edTemalar->addItem(name, name, 12);
    }

    FavPath = programFile(QStringLiteral("FavList.txt"));
    FavList.clear();
    LoadFavourites();
    // The provinces before the settings, which select a province by its position.
    LoadCities();
    LoadSettings();

    cxPageControl1->setCurrentIndex(0);

    // The first creation attempt; Timer1 retries while the engine refuses it.
    Chromium1->MultiBrowserMode = true;
    if (!Chromium1->CreateBrowser(CEFWindowParent1)) {
        Timer1->start();
    }
}

void TFMAIN::FormShow()
{
    if (UpdateInfo.GuncellemeVar && FUPDATE) {
        FUPDATE->edOld->setText(UpdateInfo.Eski);
        FUPDATE->edNew->setText(UpdateInfo.Yeni);
        FUPDATE->edContent->setPlainText(UpdateInfo.Icerik);
        FUPDATE->exec();
        // The installer was handed over before the message loop began: end it as soon as it runs.
        if (FUPDATE->handedOver()) {
            // The zero timer fires on the message loop's first pass. Returning here skips the
            // tender check and the announcements, as the program is about to end.
            QTimer::singleShot(0, this, &TFMAIN::btCikisClick);
            return;
        }
    }
    CheckNewRec();
    // Queued because the announcements open with exec(), which would otherwise keep the show event
    // from returning until they were closed.
    QMetaObject::invokeMethod(this, &TFMAIN::WMShowAnnouncements, Qt::QueuedConnection);
}

void TFMAIN::WMShowAnnouncements()
{
    // The rows are counted when the posted call runs, not when it was posted.
    if (FDUYURULAR && FDUYURULAR->FDMemTable1->rowCount() > 0) {
        FDUYURULAR->exec();
    }
}

void TFMAIN::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The show event of the Parts runs once per process; later returns from the tray do not repeat it.
    if (!m_shown && !event->spontaneous()) {
        // Set before FormShow(), whose update dialog runs an event loop of its own: a show event
        // arriving meanwhile must not start it again.
        m_shown = true;
        runGuarded([this] { FormShow(); });
    }
}
