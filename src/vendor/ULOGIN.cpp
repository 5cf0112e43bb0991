/*
 * Builds a fixed-size dialog with a sign-in page and a registration page in a tab control whose
 * strip is hidden, so a link and a button change the page. The constructor makes the widgets
 * first, then hands out fonts, then connects signals, since the later steps need the earlier
 * widgets. Signing in checks two editors and accepts the dialog without sending a request.
 * Registering sends one through DM and blocks in FBAR's modal run, where the reply's handlers
 * normally run. m_busyWait ties these together: it tells a handler whether that modal run is still
 * this window's to close.
 */
#include "vendor/ULOGIN.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/CaptionMarkup.h"
#include "app/LayoutItem.h"
#include "app/UBAR.h"
#include "app/UMAIN.h"
#include "platform/ui/ClickLabel.h"
#include "platform/ui/DesignScale.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/NavBar.h"
#include "vendor/AccountJson.h"
#include "vendor/LoginChecks.h"
#include "vendor/UDM.h"

// Starts null, and the constructor does not store the new window here: whoever creates the window
// has to do so.
TFLOGIN* FLOGIN = nullptr;

namespace
{
    // The window's sizes are design numbers at 120 pixels per inch.
    constexpr DesignScale design(120);
    // The layout's look: space between items, between a caption and its editor, around the page.
    constexpr int kItemOffset = design.pixels(5);
    constexpr int kControlOffset = design.pixels(4);
    constexpr int kRootOffset = design.pixels(9);
    constexpr int kEmptySpace = design.pixels(13);

    const QString kConsentMissing = QStringLiteral("KVKK Metnini Kabul Etmeniz Gerekmektedir.");
    const QString kFailure = QStringLiteral("Hata Oluştu :(\r\n");

    // Goes through the main window's message dialog, so without FMAIN the text is dropped and the
    // caller simply carries on.
    void message(const QString& text, TMsgDlgType type)
    {
        if (FMAIN) {
            FMAIN->MMD(text, type, mbOK, {QStringLiteral("Tamam")}, QStringLiteral("Meltora"));
        }
    }

    QLabel* captionLabel(const QString& caption, QWidget* parent)
    {
        // The format is fixed to rich text because the caption has been turned into HTML; QLabel's
        // default would guess the format from the text.
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::RichText);
        label->setText(CaptionMarkup::toHtml(caption));
        return label;
    }

    /** An item of the page's column: the caption above its editor. */
    LayoutItem* captionedItem(const QString& caption, QWidget* editor, QWidget* parent)
    {
        auto* item = new LayoutItem(caption, editor, LayoutItem::CaptionPlace::Above, parent);
        item->layout()->setSpacing(kControlOffset);
        return item;
    }

    QVBoxLayout* pageColumn(QWidget* page)
    {
        // Passing the page to the constructor installs the layout on it, so the page owns the
        // column and no setLayout call is needed.
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(kRootOffset, kRootOffset, kRootOffset, kRootOffset);
        column->setSpacing(kItemOffset);
        return column;
    }

    /** The reveal button's picture: an eye, struck through while the text shows. */
    QIcon eyeIcon(bool struck)
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink(90, 90, 90);
        painter.setPen(QPen(ink, 2.5));
        QPainterPath eye;
        // Two curves between (3,16) and (29,16) form the outline. A quadratic curve reaches only
        // halfway to its control point, so with controls at y 3 and 29 the lids lie at y 9.5 and
        // 22.5. The pupil, with radius 4.5 around y 16, spans 11.5 to 20.5 and fits between them.
        eye.moveTo(3, 16);
        eye.quadTo(16, 3, 29, 16);
        eye.quadTo(16, 29, 3, 16);
        painter.drawPath(eye);
        // Set after the outline is drawn, so that the eye stays hollow and just the pupil is
        // filled.
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(16, 16), 4.5, 4.5);
        if (struck) {
            painter.drawLine(QPointF(6, 27), QPointF(26, 5));
        }
        return QIcon(pixmap);
    }
} // namespace

TFLOGIN::TFLOGIN(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FLOGIN"));
    setWindowTitle(QStringLiteral("Giriş Yap"));
    FixedDialog::setUp(this);
    setFixedSize(design.size(555, 451));
    const QFont tahoma = design.font(QStringLiteral("Tahoma"), 14);
    setFont(tahoma);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setDocumentMode(true);
    // With the tab strip hidden, neither it nor the control may take the focus: Tab would stop there.
    cxPageControl1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(cxPageControl1);
    tabGirisYap = buildLoginPage();
    tabUyeOl = buildRegistrationPage();
    cxPageControl1->addTab(tabGirisYap, QStringLiteral("Giriş Yap"));
    cxPageControl1->addTab(tabUyeOl, QStringLiteral("Üye Ol"));
    buildPhoneTip();
    // The application's style sheet keeps fonts from passing to children: each takes the window's.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Widgets that were given a font of their own are passed over. That keeps the phone hint
        // and its two labels in their own font, which is why buildPhoneTip has to run before this
        // loop.
        if (!child->testAttribute(Qt::WA_SetFont)) {
            child->setFont(tahoma);
        }
    }

    // Connected after the tabs were added: adding the first tab already made page 0 current, and
    // the title set above covers that first state.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, &TFLOGIN::cxPageControl1PageChanging);
    connect(liKayitFormunaGit, &ClickLabel::clicked, this, &TFLOGIN::liKayitFormunaGitCaptionClick);
    connect(btGeri, &QPushButton::clicked, this, &TFLOGIN::btGeriClick);
    connect(btGirisYap, &QPushButton::clicked, this, &TFLOGIN::btGirisYapClick);
    connect(dxLayoutItem13, &ClickLabel::clicked, this, &TFLOGIN::dxLayoutItem13CaptionClick);
    connect(btUyeOl, &QPushButton::clicked, this, &TFLOGIN::btUyeOlClick);
    // The editor has no signals for gaining and losing the focus, so its events are watched
    // through eventFilter, which shows and hides the phone hint.
    edKayitTelefon->installEventFilter(this);
    FormCreate();
}

TFLOGIN::~TFLOGIN() = default;

// Makes an editor and registers its error icon in m_errorIcons, where ValidateEdit finds it again.
// The actions' object names derive from the editor's: "edGirisSifre" gives "edGirisSifreErrorIcon"
// and "edGirisSifreReveal". The name is read as Latin-1, so it should stay plain ASCII.
QLineEdit* TFLOGIN::editor(const char* name, bool password, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    QAction* icon = edit->addAction(style()->standardIcon(QStyle::SP_MessageBoxCritical), QLineEdit::TrailingPosition);
    icon->setObjectName(QString::fromLatin1(name) + QStringLiteral("ErrorIcon"));
    icon->setVisible(false);
    m_errorIcons.insert(edit, icon);
    if (password) {
        edit->setEchoMode(QLineEdit::Password);
        // 8226 is the decimal code of the bullet character, U+2022; the property takes a number,
        // not a character.
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
        QAction* reveal = edit->addAction(eyeIcon(false), QLineEdit::TrailingPosition);
        reveal->setObjectName(QString::fromLatin1(name) + QStringLiteral("Reveal"));
        reveal->setCheckable(true);
        // The editor is the connection's context and also the parent of the reveal action, so both
        // captured pointers stay valid for as long as the lambda can be called.
        connect(reveal, &QAction::toggled, edit, [edit, reveal](bool shown) {
            edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
            reveal->setIcon(eyeIcon(shown));
        });
    }
    return edit;
}

QWidget* TFLOGIN::buildLoginPage()
{
    // The dialog is the parent until addTab moves the page into the tab control. This also puts
    // the editors in one window from the start, which setTabOrder requires.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabGirisYap"));
    QVBoxLayout* column = pageColumn(page);

    edGirisMailAdresi = editor("edGirisMailAdresi", false, page);
    column->addWidget(captionedItem(QStringLiteral("Mail Adresiniz"), edGirisMailAdresi, page));
    edGirisSifre = editor("edGirisSifre", true, page);
    column->addWidget(captionedItem(QStringLiteral("Şifre"), edGirisSifre, page));
    tsBeniHatirla = new QCheckBox(QStringLiteral("Beni Hatırla"), page);
    tsBeniHatirla->setObjectName(QStringLiteral("tsBeniHatirla"));
    column->addWidget(tsBeniHatirla, 0, Qt::AlignRight);
    column->addSpacing(kEmptySpace);
    // Its picture would be number 4 of a list of four: there is none.
    btGirisYap = new QPushButton(QStringLiteral("Giriş Yap"), page);
    btGirisYap->setObjectName(QStringLiteral("btGirisYap"));
    btGirisYap->setFixedHeight(design.pixels(49));
    column->addWidget(btGirisYap);
    column->addSpacing(kEmptySpace);
    liKayitFormunaGit = new ClickLabel(page);
    liKayitFormunaGit->setObjectName(QStringLiteral("liKayitFormunaGit"));
    liKayitFormunaGit->setTextFormat(Qt::RichText);
    liKayitFormunaGit->setText(CaptionMarkup::toHtml(QStringLiteral("[U]Kayıt olmak için tıklayın.l[/U]")));
    liKayitFormunaGit->setAlignment(Qt::AlignCenter);
    column->addWidget(liKayitFormunaGit);
    // Takes up the height left over, so the items keep their own heights and stay together at the
    // top of the page.
    column->addStretch(1);

    // Each call puts its second widget right after its first, so the calls must follow the chain
    // from its start; in another order a later call could pull an earlier pair apart.
    setTabOrder(edGirisMailAdresi, edGirisSifre);
    setTabOrder(edGirisSifre, tsBeniHatirla);
    setTabOrder(tsBeniHatirla, btGirisYap);
    return page;
}

QWidget* TFLOGIN::buildRegistrationPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabUyeOl"));
    QVBoxLayout* column = pageColumn(page);

    edKayitAdiSoyadi = editor("edKayitAdiSoyadi", false, page);
    column->addWidget(captionedItem(QStringLiteral("Adınız Soyadınız"), edKayitAdiSoyadi, page));
    edKayitFirma = editor("edKayitFirma", false, page);
    column->addWidget(captionedItem(QStringLiteral("Çalıştığınız Firma"), edKayitFirma, page));
    edKayitMail = editor("edKayitMail", false, page);
    column->addWidget(
        captionedItem(QStringLiteral("Mail Adresiniz ([I]Onay mailiniz bu adrese gelecek.[/I])"), edKayitMail, page));
    edKayitTelefon = editor("edKayitTelefon", false, page);
    LayoutItem* telefon = captionedItem(QStringLiteral("Telefon Numaranız"), edKayitTelefon, page);
    telefon->captionLabel()->setWordWrap(true);
    column->addWidget(telefon);
    edKayitSifre = editor("edKayitSifre", true, page);
    column->addWidget(captionedItem(QStringLiteral("Şifreniz"), edKayitSifre, page));

    auto* consent = new QHBoxLayout();
    consent->setSpacing(kItemOffset);
    dxLayoutItem13 = new ClickLabel(page);
    dxLayoutItem13->setObjectName(QStringLiteral("dxLayoutItem13"));
    dxLayoutItem13->setTextFormat(Qt::RichText);
    dxLayoutItem13->setText(
        CaptionMarkup::toHtml(QStringLiteral("[U]KVKK Aydınlatma metnini okumak için tıklayın.[/U]")));
    // Wrapped rather than cut where the font is wider than the one the window was laid out for.
    dxLayoutItem13->setWordWrap(true);
    // The stretch gives this text the row's spare width; the separator, the caption and the check
    // box keep to their own sizes.
    consent->addWidget(dxLayoutItem13, 1);
    auto* separator = new QFrame(page);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    consent->addWidget(separator);
    tsKVKKOnay = new QCheckBox(page);
    tsKVKKOnay->setObjectName(QStringLiteral("tsKVKKOnay"));
    tsKVKKOnay->setFixedSize(design.size(118, 26));
    QLabel* consentCaption = captionLabel(QStringLiteral("Kabul ediyorum."), page);
    // The check box has no text of its own; the buddy link lets assistive tools take this label as
    // its name.
    consentCaption->setBuddy(tsKVKKOnay);
    consent->addWidget(consentCaption);
    consent->addWidget(tsKVKKOnay);
    column->addLayout(consent);
    column->addSpacing(kEmptySpace);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(kItemOffset);
    buttons->addStretch(1);
    btGeri = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Geri"), page);
    btGeri->setObjectName(QStringLiteral("btGeri"));
    btGeri->setFixedSize(design.size(94, 31));
    buttons->addWidget(btGeri);
    btUyeOl = new QPushButton(QStringLiteral("Üye Ol"), page);
    btUyeOl->setObjectName(QStringLiteral("btUyeOl"));
    btUyeOl->setFixedSize(design.size(164, 31));
    buttons->addWidget(btUyeOl);
    column->addLayout(buttons);
    column->addStretch(1);

    // The consent text is left out of this chain: it is no step between the password and the check
    // box. As on the login page, the calls must run from first to last.
    setTabOrder(edKayitAdiSoyadi, edKayitFirma);
    setTabOrder(edKayitFirma, edKayitMail);
    setTabOrder(edKayitMail, edKayitTelefon);
    setTabOrder(edKayitTelefon, edKayitSifre);
    setTabOrder(edKayitSifre, tsKVKKOnay);
    setTabOrder(tsKVKKOnay, btGeri);
    setTabOrder(btGeri, btUyeOl);
    return page;
}

void TFLOGIN::buildPhoneTip()
{
    // The ToolTip flag makes the hint a window of its own although the dialog owns it. It can
    // therefore reach past the dialog's edge, is placed in screen coordinates, and is not hidden
    // along with its parent, which hideEvent makes up for.
    stTelefon = new QFrame(this, Qt::ToolTip);
    stTelefon->setObjectName(QStringLiteral("stTelefon"));
    stTelefon->setFrameShape(QFrame::Box);
    stTelefon->setFixedWidth(design.pixels(300));
    stTelefon->setAutoFillBackground(true);
    QPalette tip = stTelefon->palette();
    // The frame fills its background with the Window role, so the tooltip colour is copied into
    // that role. The same palette goes to both labels below, so that their text has the grey
    // chosen here.
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, QColor(76, 76, 76));
    stTelefon->setPalette(tip);
    const QFont segoe = design.font(QStringLiteral("Segoe UI"), 15);
    stTelefon->setFont(segoe);

    auto* column = new QVBoxLayout(stTelefon);
    column->setContentsMargins(design.pixels(8), design.pixels(6), design.pixels(8), design.pixels(8));
    auto* header = new QLabel(QStringLiteral("Bilgi"), stTelefon);
    header->setObjectName(QStringLiteral("header"));
    QFont bold = segoe;
    bold.setBold(true);
    header->setFont(bold);
    auto* description = new QLabel(
        QStringLiteral("Meltora Mobile erken erişim için gerekmektedir.Çok yakında PlayStore ve AppStore'da!"),
        stTelefon);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    // Set on each label: the application's style sheet keeps them from passing down.
    description->setFont(segoe);
    for (QLabel* label : {header, description}) {
        label->setPalette(tip);
        column->addWidget(label);
    }
    stTelefon->hide();
}

// Runs at the end of the constructor, once the tab control has both pages. Hiding the strip leaves
// the tab texts in place, and cxPageControl1PageChanging still reads them.
void TFLOGIN::FormCreate()
{
    cxPageControl1->tabBar()->hide();
    cxPageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    cxPageControl1->setCurrentIndex(0);
}

// Called after the page has changed, not before, as it is connected to currentChanged. The hidden
// tabs' texts serve as the window titles, so renaming a tab renames the window too.
void TFLOGIN::cxPageControl1PageChanging(int NewPage)
{
    setWindowTitle(cxPageControl1->tabText(NewPage));
}

void TFLOGIN::liKayitFormunaGitCaptionClick()
{
    cxPageControl1->setCurrentIndex(1);
}

void TFLOGIN::btGeriClick()
{
    cxPageControl1->setCurrentIndex(0);
}

void TFLOGIN::edGirisMailAdresiPropertiesValidate(const QString& DisplayValue, bool& Error)
{
    // The check answers "valid" while Error means "invalid", hence the negation. The editor and
    // its icon are left alone; ValidateEdit handles those.
    Error = !LoginChecks::isMailAddress(DisplayValue);
}

void TFLOGIN::edGirisSifrePropertiesValidate(const QString& DisplayValue, bool& Error)
{
    Error = !LoginChecks::isPassword(DisplayValue);
}

// Picks the check by comparing pointers. An editor without a branch here keeps error at false, so
// it passes and its icon is hidden; a new check needs its own branch. The icon is updated on
// success as well, which clears the mark of an earlier failed attempt.
bool TFLOGIN::ValidateEdit(QLineEdit* editor)
{
    bool error = false;
    if (editor == edGirisMailAdresi) {
        edGirisMailAdresiPropertiesValidate(editor->text(), error);
    } else if (editor == edGirisSifre) {
        edGirisSifrePropertiesValidate(editor->text(), error);
    }
    if (QAction* icon = errorIcon(editor)) {
        icon->setVisible(error);
    }
    return !error;
}

void TFLOGIN::btGirisYapClick()
{
    // The second check runs only when the first has passed. With a bad address, the password's
    // icon therefore keeps the state of the previous attempt until the address is corrected.
    if (!ValidateEdit(edGirisMailAdresi) || !ValidateEdit(edGirisSifre)) {
        return;
    }
    accept();
}

void TFLOGIN::edKayitTelefonEnter()
{
    // The width is fixed but the description wraps, so the height has to be worked out before the
    // hint is placed and shown.
    stTelefon->adjustSize();
    // The offset counts from the editor's top left corner: an editor at screen position (400, 300)
    // puts the hint at (400, 320).
    stTelefon->move(edKayitTelefon->mapToGlobal(QPoint(0, 20)));
    stTelefon->show();
}

void TFLOGIN::edKayitTelefonExit()
{
    stTelefon->hide();
}

void TFLOGIN::dxLayoutItem13CaptionClick()
{
    if (FMAIN) {
        // The path brings its own leading slash, so the configured site is expected without a
        // trailing one.
        FMAIN->OpenInDefaultBrowser(FMAIN->Sunucular.UreticiSite + QStringLiteral("/kvkk.html"));
    }
}

// Checks the editors and then the consent, stopping at the first that fails, so that nothing is
// sent before all have passed. The call returns once the busy window has closed, by which time the
// handlers may already have shown their message and ended this dialog.
void TFLOGIN::btUyeOlClick()
{
    for (QLineEdit* editor : {edKayitAdiSoyadi, edKayitMail, edKayitFirma, edKayitTelefon, edKayitSifre}) {
        if (!ValidateEdit(editor)) {
            return;
        }
    }
    if (!tsKVKKOnay->isChecked()) {
        message(kConsentMissing, mtError);
        return;
    }
    // All three are used without another test further on: DM sends the request and holds the
    // reply, FBAR is the busy window, and FMAIN gives the service address and is used again by the
    // completion handler.
    if (!DM || !FBAR || !FMAIN) {
        return;
    }
    const QString refkod = DM->fnGetREFKOD();
    // The values are matched by position: name, firm, password, mail, phone. This is not the
    // page's order, where the password comes last, so moving an editor on the page must not move
    // its value here.
    const QString body = AccountJson::registrationBody({edKayitAdiSoyadi->text(),
                                                        edKayitFirma->text(),
                                                        edKayitSifre->text(),
                                                        edKayitMail->text(),
                                                        edKayitTelefon->text()},
                                                       refkod);
    // Set before the request goes out, so that a handler finds it set however early it runs.
    m_busyWait = true;
    DM->executeUyeOl(
        FMAIN->Sunucular.HesapServis,
        body,
        this,
        [this] { runGuarded([this] { btUyeOlClick_OnCompleted(); }, [this] { closeBusyWindow(); }); },
        [this](const QString& error) { btUyeOlClick_OnError(error); });
    FBAR->ShowModal();
    // The busy window may have closed before the reply came. Clearing the flag makes a later
    // handler skip the close, though it still shows its message.
    m_busyWait = false;
}

// Turns the stored reply into one result: a reply that could not be read and a reply without
// usable text both end in btUyeOlClick_OnError. FMAIN needs no test, since btUyeOlClick sends
// nothing without it.
void TFLOGIN::btUyeOlClick_OnCompleted()
{
    // Both members are read first: a reply that fails shows the failure alone, not its result too.
    const Result<AccountJson::Reply> reply = DM->replyUyeOl();
    const Result<QString> text = reply ? reply->resultText() : Result<QString>::failure(reply.error());
    if (!text) {
        btUyeOlClick_OnError(text.error());
        return;
    }
    // Closed before the message appears, so that the message does not have to compete with a modal
    // busy window.
    closeBusyWindow();
    message(*text, mtInformation);
    // Here 0 is the accepted case, unlike the login call, which looks for 1. With 0 the dialog
    // ends and the main window turns to its list page; with another code the dialog stays open
    // with the entries still in it.
    if (reply->kod == 0) {
        reject();
        FMAIN->dxNavBar1->selectItem(FMAIN->nbihaleListe);
        FMAIN->cxPageControl1->setCurrentIndex(0);
    }
}

void TFLOGIN::btUyeOlClick_OnError(const QString& error)
{
    closeBusyWindow();
    // kFailure ends with a line break, so the error text starts on a line of its own.
    message(kFailure + error, mtError);
}

void TFLOGIN::closeBusyWindow()
{
    // A close that found the window down would be kept for the next busy wait, which would then end
    // at once: only the wait this registration started is closed.
    if (m_busyWait) {
        // Cleared before the close, so a second call for the same registration does nothing.
        m_busyWait = false;
        FBAR->Close();
    }
}

bool TFLOGIN::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edKayitTelefon) {
        if (event->type() == QEvent::FocusIn) {
            edKayitTelefonEnter();
        } else if (event->type() == QEvent::FocusOut) {
            edKayitTelefonExit();
        }
    }
    // The focus events are observed, not consumed: the base class's answer is passed on, so the
    // editor still gets its cursor and selection handling.
    return QDialog::eventFilter(watched, event);
}

void TFLOGIN::showEvent(QShowEvent* event)
{
    // Runs at each show, so a reopened window returns to the middle of the primary screen even if
    // it had been dragged elsewhere. The available area leaves out panels and docks.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void TFLOGIN::hideEvent(QHideEvent* event)
{
    // The window can be hidden while the phone editor has the focus; without this the hint could
    // stay on the screen by itself.
    stTelefon->hide();
    QDialog::hideEvent(event);
}
