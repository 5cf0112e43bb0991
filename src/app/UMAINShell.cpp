#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSessionManager>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "app/MainWindowDesign.h"
#include "app/UMAIN.h"
#include "common/TextUtils.h"
#include "platform/os/Clock.h"
#include "platform/ui/AlertWindowManager.h"
#include "platform/ui/ClickLabel.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/ModalShade.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/TrayIcon.h"

// Outside any namespace, as the resource's initialiser is declared there.
static void initShellResources()
{
    // The pictures live in the app's static library; this keeps the linker from dropping them.
    Q_INIT_RESOURCE(icons);
}

namespace
{
    QIcon shellIcon(const char* name)
    {
        return QIcon(QStringLiteral(":/shell/icons/%1.svg").arg(QLatin1String(name)));
    }

    QPixmap banner(QSize size)
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QSvgRenderer(QStringLiteral(":/shell/icons/banner.svg")).render(&painter);
        return pixmap;
    }
} // namespace

QIcon TFMAIN::popupImage(int index)
{
    switch (index) {
    case 0:
        return shellIcon("fav-add");
    case 4:
        return shellIcon("fav-remove");
    case 6:
        return shellIcon("alert");
    case 7:
        return shellIcon("web");
    case 8:
        return shellIcon("info");
    default:
        return {};
    }
}

void TFMAIN::buildShell(QHBoxLayout* body)
{
    initShellResources();
    // Closing the window never ends the program: only "Programı Kapat" (or the updater) does.
    QApplication::setQuitOnLastWindowClosed(false);

    // Height 14 at the design's 125 pixels per inch is 10.75 pixels: the whole 11, as Windows rounds
    // a form's font on a 96-dpi screen; a whole pixel size keeps the glyphs hinted.
    setFont(kMainWindowDesign.font(QStringLiteral("Tahoma"), 14));
    setWindowIcon(shellIcon("meltora"));

    // Navigation bar: five groups at the top, three at the bottom, one item each.
    dxNavBar1 = new NavBar(kMainWindowDesign, this);
    dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
    using Place = NavBar::Place;
    const auto add =
        [this](const char* group, const char* name, const QString& caption, const char* icon, Place place) {
            return dxNavBar1->addItem(
                QString::fromLatin1(group), QString::fromLatin1(name), caption, shellIcon(icon), place);
        };
    nbihaleListe = add("ngIhaleListe", "nbihaleListe", QStringLiteral("İhale Listesi"), "list", Place::Top);
    nbFavoriler = add("ngFavoriler", "nbFavoriler", QStringLiteral("Favori İhaleler"), "star", Place::Top);
    nbSonucSorgula =
        add("ngSonucSorgula", "nbSonucSorgula", QStringLiteral("İhale Sonucu Sorgula"), "databrowser", Place::Top);
    nbAyarlar = add("ngAyarlar", "nbAyarlar", QStringLiteral("Ayarlar"), "tools", Place::Top);
    nbIndirmePaneli =
        add("ngIndirmeListesi", "nbIndirmePaneli", QStringLiteral("İndirme Paneli"), "download", Place::Top);
    nbHakkinda = add("ngHakkinda", "nbHakkinda", QStringLiteral("Hakkında"), "info", Place::Bottom);
    nbKaydet = add("ngKaydet", "nbKaydet", QStringLiteral("Ayarları Kaydet"), "save-settings", Place::Bottom);
    nbKapat = add("ngKapat", "nbKapat", QStringLiteral("Kapat"), "exit", Place::Bottom);
    dxNavBar1->selectItem(nbihaleListe);
    nbKaydet->setVisible(false);
    body->addWidget(dxNavBar1);

    connect(nbihaleListe, &NavBarItem::clicked, this, guarded(this, &TFMAIN::nbihaleListeClick));
    connect(nbSonucSorgula, &NavBarItem::clicked, this, guarded(this, &TFMAIN::nbSonucSorgulaClick));
    connect(nbAyarlar, &NavBarItem::clicked, this, guarded(this, &TFMAIN::nbAyarlarClick));
    connect(nbIndirmePaneli, &NavBarItem::clicked, this, guarded(this, &TFMAIN::nbIndirmePaneliClick));
    connect(nbHakkinda, &NavBarItem::clicked, this, guarded(this, &TFMAIN::nbHakkindaClick));
    // "Kapat" ends the program, as the tray menu's "Programı Kapat" does, so the window always offers a way out.
    connect(nbKapat, &NavBarItem::clicked, this, guarded(this, &TFMAIN::btCikisClick));
    connect(cxPageControl1, &QStackedWidget::currentChanged, this, guarded(this, &TFMAIN::cxPageControl1PageChanging));

    // Tray icon and its menu; the program pops the menu itself.
    RzTrayIcon1 = new TrayIcon(this, this);
    RzTrayIcon1->setObjectName(QStringLiteral("RzTrayIcon1"));
    RzTrayIcon1->setIcon(shellIcon("meltora"));
    ppTrayIcon = new QMenu(this);
    ppTrayIcon->setObjectName(QStringLiteral("ppTrayIcon"));
    spIslemSeciniz = ppTrayIcon->addAction(QStringLiteral("İşlem Seçiniz"));
    spIslemSeciniz->setObjectName(QStringLiteral("spIslemSeciniz"));
    spIslemSeciniz->setEnabled(false);
    QFont heading = spIslemSeciniz->font();
    heading.setBold(true);
    spIslemSeciniz->setFont(heading);
    ppTrayIcon->addSeparator();
    btShowForm = ppTrayIcon->addAction(shellIcon("window"), QStringLiteral("Göster"));
    btShowForm->setObjectName(QStringLiteral("btShowForm"));
    btHakkinda = ppTrayIcon->addAction(shellIcon("info"), QStringLiteral("Hakkında"));
    btHakkinda->setObjectName(QStringLiteral("btHakkinda"));
    btCikis = ppTrayIcon->addAction(shellIcon("exit"), QStringLiteral("Programı Kapat"));
    btCikis->setObjectName(QStringLiteral("btCikis"));
    connect(btShowForm, &QAction::triggered, this, guarded(this, &TFMAIN::btShowFormClick));
    connect(btHakkinda, &QAction::triggered, this, guarded(this, &TFMAIN::btHakkindaClick));
    connect(btCikis, &QAction::triggered, this, guarded(this, &TFMAIN::btCikisClick));
    connect(RzTrayIcon1, &TrayIcon::minimizedToTray, this, guarded(this, &TFMAIN::RzTrayIcon1MinimizeApp));
    connect(RzTrayIcon1, &TrayIcon::activated, this, guarded(this, &TFMAIN::RzTrayIcon1LButtonDblClick));
    connect(RzTrayIcon1, &TrayIcon::rightButtonReleased, this, guarded(this, &TFMAIN::RzTrayIcon1RButtonUp));
    RzTrayIcon1->show();

    // Alert windows: the tray's fallback notice and the new-tender alert.
    MSJMAN = new AlertWindowManager(kMainWindowDesign, this);
    MSJMAN->setObjectName(QStringLiteral("MSJMAN"));
    MSJMAN->setImages(&TFMAIN::popupImage);
    connect(MSJMAN, &AlertWindowManager::clicked, this, guarded(this, &TFMAIN::MSJMANClick));

    // Modal begin and end shade the window once around the outermost modal window.
    APPMAN = new ModalHook(this);
    APPMAN->setObjectName(QStringLiteral("APPMAN"));
    connect(APPMAN, &ModalHook::modalBegin, this, guarded(this, &TFMAIN::APPMANModalBegin));
    connect(APPMAN, &ModalHook::modalEnd, this, guarded(this, &TFMAIN::APPMANModalEnd));

    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { SessionEnding(); });
}

void TFMAIN::buildAboutPage()
{
    auto* outer = new QVBoxLayout(tabHakkinda);
    outer->addStretch(1);

    auto* centre = new QVBoxLayout;
    centre->setSpacing(kMainWindowDesign.pixels(12));
    cxImage1 = new QLabel(tabHakkinda);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setFixedSize(kMainWindowDesign.size(531, 133));
    cxImage1->setPixmap(banner(cxImage1->size()));
    cxImage1->setFocusPolicy(Qt::NoFocus);
    centre->addWidget(cxImage1, 0, Qt::AlignHCenter);

    lbVersion = new QLabel(tabHakkinda);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignCenter);
    centre->addWidget(lbVersion, 0, Qt::AlignHCenter);
    outer->addLayout(centre);
    outer->addStretch(1);

    auto* row = new QHBoxLayout;
    lbLink = new ClickLabel(tabHakkinda);
    lbLink->setObjectName(QStringLiteral("lbLink"));
    lbLink->setTextFormat(Qt::PlainText);
    lbLink->setAlignment(Qt::AlignCenter);
    lbLink->setFont(kMainWindowDesign.font(QStringLiteral("Segoe UI"), 17));
    // The maker's home page; without an address the label stays empty.
    lbLink->setText(Sunucular.UreticiSite);
    row->addWidget(lbLink);
    row->addStretch(1);
    btHakkindaAnladim = new QPushButton(QStringLiteral("Anladım !"), tabHakkinda);
    btHakkindaAnladim->setObjectName(QStringLiteral("btHakkindaAnladim"));
    btHakkindaAnladim->setFixedSize(kMainWindowDesign.size(108, 40));
    row->addWidget(btHakkindaAnladim);
    outer->addLayout(row);

    connect(lbLink, &ClickLabel::clicked, this, guarded(this, &TFMAIN::lbLinkClick));
    connect(btHakkindaAnladim, &QPushButton::clicked, this, guarded(this, &TFMAIN::btHakkindaAnladimClick));
}

// ---- Close handling -------------------------------------------------------------------------

void TFMAIN::closeEvent(QCloseEvent* event)
{
    // The window is never closed or destroyed: an allowed close sends it to the tray.
    event->ignore();
    if (m_sessionEnding) {
        return;
    }
    if (FormCloseQuery()) {
        FormClose();
    }
}

bool TFMAIN::FormCloseQuery()
{
    const bool canClose = FCanClose;
    if (FClosing) {
        return canClose;
    }
    FClosing = true;
    if (RzTrayIcon1->isTrayAvailable()) {
        hide();
    } else {
        // Without a tray a hidden window could never be brought back.
        showMinimized();
    }
    // The browser stays alive in the hidden window (its page and its downloads go on) and goes only
    // with the program: there is nothing to wait for, so the close completes at once.
    FCanClose = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return canClose;
}

void TFMAIN::FormClose()
{
    RzTrayIcon1->minimizeApp();
}

void TFMAIN::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !RzTrayIcon1) {
        return;
    }
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool minimisedNow = windowState().testFlag(Qt::WindowMinimized);
    const bool minimisedBefore = change->oldState().testFlag(Qt::WindowMinimized);
    // While the browser closes the window stays as the close left it, without a notice.
    if (!minimisedNow || minimisedBefore || RzTrayIcon1->isMinimizing() || (FClosing && !FCanClose)) {
        return;
    }
    // Every minimise goes to the tray; hide once the state change itself has been handled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (windowState().testFlag(Qt::WindowMinimized) && isVisible()) {
                RzTrayIcon1->minimizeApp();
            }
        },
        Qt::QueuedConnection);
}

void TFMAIN::SessionEnding()
{
    // Log-off or shut-down: end without refusing and without the browser's handshake.
    m_sessionEnding = true;
    QMetaObject::invokeMethod(
        this, [this] { TerminateApplication(0); }, Qt::QueuedConnection);
}

void TFMAIN::TerminateApplication(int exitCode)
{
    m_terminating = true;
    m_terminationCode = exitCode;
    QCoreApplication::exit(exitCode);
}

// ---- Tray -------------------------------------------------------------------------------------

void TFMAIN::RzTrayIcon1MinimizeApp()
{
    const QString title = QStringLiteral("Meltora v") + GetBuildInfoAsString();
    const QString text = QStringLiteral("Meltora Çalışmaya Devam Ediyor..");
    if (RzTrayIcon1->showsMessages()) {
        RzTrayIcon1->showBalloon(title, text);
    } else {
        MSJMAN->show(title, text, 8);
    }
}

void TFMAIN::RzTrayIcon1LButtonDblClick()
{
    btShowForm->trigger();
}

void TFMAIN::RzTrayIcon1RButtonUp()
{
    ppTrayIcon->popup(QCursor::pos());
}

void TFMAIN::btShowFormClick()
{
    nbihaleListeClick();
    RzTrayIcon1->restoreApp(Qt::WindowMaximized);
}

void TFMAIN::btHakkindaClick()
{
    nbHakkindaClick();
    dxNavBar1->selectItem(nbHakkinda);
    // Maximised, and out of the tray as well: a hidden window would show nothing of it.
    RzTrayIcon1->restoreApp(Qt::WindowMaximized);
}

void TFMAIN::btCikisClick()
{
    // Ends the message loop without a close request, so no close handshake runs.
    TerminateApplication(0);
}

void TFMAIN::MSJMANClick(AlertWindow* AAlertWindow)
{
    Q_UNUSED(AAlertWindow);
    // Normal state, and out of the tray as well: a hidden window would stay hidden with only its state changed.
    RzTrayIcon1->restoreApp(Qt::WindowNoState);
}

// ---- Modal shading ----------------------------------------------------------------------------

void TFMAIN::APPMANModalBegin()
{
    ADOMAN->setGuidesActive(true);
}

void TFMAIN::APPMANModalEnd()
{
    ADOMAN->setGuidesActive(false);
}

// ---- Pages ------------------------------------------------------------------------------------

void TFMAIN::nbAyarlarClick()
{
    cxPageControl1->setCurrentIndex(1);
}

void TFMAIN::nbHakkindaClick()
{
    cxPageControl1->setCurrentIndex(2);
    lbVersion->setText(QStringLiteral("Versiyon %1 (%2)").arg(clock().today().year()).arg(GetBuildInfoAsString()));
}

void TFMAIN::btHakkindaAnladimClick()
{
    nbihaleListeClick();
}

void TFMAIN::lbLinkClick()
{
    // Without the maker's address the link shows nothing and opens nothing.
    if (TextUtils::trimControl(lbLink->text()).isEmpty()) {
        return;
    }
    OpenInDefaultBrowser(lbLink->text());
}

void TFMAIN::cxPageControl1PageChanging(int NewPage)
{
    nbKaydet->setVisible(NewPage == 1);
}
