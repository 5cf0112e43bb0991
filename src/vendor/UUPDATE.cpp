/*
 * Downloads an installer into the temporary folder, offers to install it, and hands it to the
 * desktop after its signature has been checked. The steps are chained by callbacks:
 * btGuncelleClick starts the download, clDownloderProcessCompleted asks the user, install fetches
 * the signature and checks the file on a worker thread, onVerified launches it and onLaunched ends
 * the program. The site, the file name and the key are read from FMAIN when needed. m_installing
 * covers the time after the download, so that no new download can overwrite the file while it is
 * checked or opened.
 */
#include "vendor/UUPDATE.h"

#include <memory>

#include <QFormLayout>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "app/PlainMessageBox.h"
#include "app/UMAIN.h"
#include "platform/net/RestRequest.h"
#include "platform/os/Paths.h"
#include "platform/os/ProcessLaunch.h"
#include "platform/os/SignatureCheck.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FixedDialog.h"
#include "vendor/DownloadProgress.h"
#include "vendor/UpdateManifest.h"
#include "vendor/VendorHost.h"

// Starts null, and the constructor does not set it.
TFUPDATE* FUPDATE = nullptr;

namespace
{
    // The server folder for both the installer and its signature; the two must lie side by side.
    const QString kFolder = QStringLiteral("/Upd/mlt/");
    const QString kNoKey =
        QStringLiteral("Kurulum dosyası doğrulanamadı, çalıştırılmadı: güncelleme anahtarı yok ya da geçersiz.");
    // Shown for each refusal after the key was read: no local path, no usable answer for the
    // signature, or a failed check.
    const QString kNotVerified =
        QStringLiteral("Kurulum dosyası doğrulanamadı, çalıştırılmadı: imzası alınamadı ya da geçersiz.");
    // xdg-open's own code for a tool it cannot find.
    constexpr int kNotStartedCode = 3;
    constexpr int kLaunchWaitMs = 2000;

    // Read anew at each call instead of being stored, so a changed setting takes effect at the
    // next step. Without a main window the result is empty.
    QString site()
    {
        return FMAIN ? FMAIN->Sunucular.UreticiSite : QString();
    }

    // An empty name makes localCopy return an empty path, which stops both the download and the
    // installing.
    QString installerFile()
    {
        return FMAIN ? FMAIN->UpdateInfo.Dosya : QString();
    }

    QFrame* separator(QWidget* parent)
    {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }

    QLineEdit* readOnlyText(QWidget* parent, const char* name)
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QString::fromLatin1(name));
        editor->setReadOnly(true);
        return editor;
    }

    QIcon picture(const char* name)
    {
        return QIcon(QStringLiteral(":/shell/icons/%1.svg").arg(QLatin1String(name)));
    }
} // namespace

// Builds the whole window in code: the version group, the download group in gpDownload, then the
// buttons. Captions are levelled and the tab order is set at the end, as both need all the
// widgets.
TFUPDATE::TFUPDATE(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FUPDATE"));
    setWindowTitle(QStringLiteral("Güncelleme"));
    FixedDialog::setUp(this);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    auto* outer = new QHBoxLayout(this);
    // The dialog takes the size of its layout and keeps it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(12);

    cxImage1 = new QLabel(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setFixedSize(32, 32);
    cxImage1->setPixmap(picture("download").pixmap(32, 32));
    auto* left = new QVBoxLayout();
    left->addWidget(cxImage1);
    left->addStretch(1);
    outer->addLayout(left);

    auto* column = new QVBoxLayout();
    column->setSpacing(6);
    outer->addLayout(column);

    lbGuncelleme = new QLabel(QStringLiteral("Güncelleme"), this);
    lbGuncelleme->setObjectName(QStringLiteral("lbGuncelleme"));
    QFont header = tahoma;
    header.setBold(true);
    lbGuncelleme->setFont(header);
    column->addWidget(lbGuncelleme);
    column->addWidget(separator(this));

    // Both groups come from this one recipe, so their fields line up and share the same spacing.
    const auto form = [this] {
        auto* layout = new QFormLayout();
        layout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        layout->setHorizontalSpacing(10);
        layout->setVerticalSpacing(4);
        return layout;
    };
    auto* versions = form();
    edOld = readOnlyText(this, "edOld");
    edNew = readOnlyText(this, "edNew");
    edContent = new QPlainTextEdit(this);
    edContent->setObjectName(QStringLiteral("edContent"));
    edContent->setReadOnly(true);
    edContent->setFixedHeight(89);
    edContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Makes Tab move on to the next field, so that the box does not hold up the tab order set
    // below.
    edContent->setTabChangesFocus(true);
    versions->addRow(QStringLiteral("Mevcut Sürüm"), edOld);
    versions->addRow(QStringLiteral("Yeni Sürüm"), edNew);
    versions->addRow(QStringLiteral("Güncelleme İçeriği"), edContent);
    column->addLayout(versions);

    gpDownload = new QWidget(this);
    gpDownload->setObjectName(QStringLiteral("gpDownload"));
    auto* download = new QVBoxLayout(gpDownload);
    download->setContentsMargins(0, 0, 0, 0);
    download->setSpacing(6);
    download->addWidget(separator(gpDownload));
    auto* fields = form();
    edindirmeHizi = readOnlyText(gpDownload, "edindirmeHizi");
    edindirilen = readOnlyText(gpDownload, "edindirilen");
    edsure = readOnlyText(gpDownload, "edsure");
    eddurum = readOnlyText(gpDownload, "eddurum");
    fields->addRow(QStringLiteral("İndirme Hızı"), edindirmeHizi);
    fields->addRow(QStringLiteral("İndirilen"), edindirilen);
    fields->addRow(QStringLiteral("Süre"), edsure);
    fields->addRow(QStringLiteral("Durum"), eddurum);
    download->addLayout(fields);
    cxBar = new QProgressBar(gpDownload);
    cxBar->setObjectName(QStringLiteral("cxBar"));
    cxBar->setFixedHeight(9);
    cxBar->setTextVisible(false);
    // An empty bar needs a maximum above 0: with a range of 0 to 0, Qt shows a moving busy
    // indicator instead.
    cxBar->setRange(0, 1);
    cxBar->setValue(0);
    cxBar->setFocusPolicy(Qt::TabFocus);
    download->addWidget(cxBar);
    column->addWidget(gpDownload);

    column->addWidget(separator(this));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btKurulumuBaslat = new QPushButton(QStringLiteral("Kurulumu Başlat"), this);
    btKurulumuBaslat->setObjectName(QStringLiteral("btKurulumuBaslat"));
    btKurulumuBaslat->hide();
    btGuncelle = new QPushButton(picture("download"), QStringLiteral("Şimdi Güncelle"), this);
    btGuncelle->setObjectName(QStringLiteral("btGuncelle"));
    btGuncelle->setFixedSize(110, 25);
    btKapat = new QPushButton(picture("exit"), QStringLiteral("Kapat"), this);
    btKapat->setObjectName(QStringLiteral("btKapat"));
    btKapat->setFixedSize(75, 25);
    for (QPushButton* button : {btKurulumuBaslat, btGuncelle, btKapat}) {
        // Buttons in a QDialog are auto-default unless told otherwise; without this, pressing
        // Enter in a field could start the download or close the window.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    // One caption column for both groups; with the fields' width it gives the dialog about 505 pixels.
    int captionWidth = 0;
    // Two passes are needed, because the widest caption of both groups must be known before a
    // width is set. If the groups' widest captions took 104 and 72 pixels, the captions of both
    // would get 104.
    for (QFormLayout* layout : {versions, fields}) {
        for (int row = 0; row < layout->rowCount(); ++row) {
            captionWidth = std::max(captionWidth, layout->itemAt(row, QFormLayout::LabelRole)->sizeHint().width());
        }
    }
    for (QFormLayout* layout : {versions, fields}) {
        for (int row = 0; row < layout->rowCount(); ++row) {
            layout->itemAt(row, QFormLayout::LabelRole)->widget()->setMinimumWidth(captionWidth);
        }
    }
    // One field is enough to widen the window: the forms share a column and let their fields grow,
    // so the others follow this width.
    edOld->setMinimumWidth(310);

    const QList<QWidget*> tabOrder{
        edOld, edNew, edContent, edindirmeHizi, edindirilen, edsure, eddurum, cxBar, btGuncelle, btKapat};
    // Links neighbours pairwise from the front, so the position in the list above is the position
    // in the tab order.
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    }

    clDownloder = new FileDownloader(this);
    clDownloder->setObjectName(QStringLiteral("clDownloder"));
    connect(clDownloder, &FileDownloader::statusChanged, this, &TFUPDATE::clDownloderStatusChanged);
    connect(clDownloder, &FileDownloader::progressed, this, &TFUPDATE::clDownloderDataItemProceed);
    connect(clDownloder, &FileDownloader::completed, this, &TFUPDATE::clDownloderProcessCompleted);

    // Kept as a member because install reads the response from it after the request has finished.
    // The body is taken as raw bytes, and the size limit keeps a long answer from being read as a
    // signature.
    m_signatureRequest = new RestRequest(this);
    m_signatureRequest->setAccept(QByteArrayLiteral("application/octet-stream"));
    m_signatureRequest->setMaxReplySize(64);

    connect(btGuncelle, &QPushButton::clicked, this, &TFUPDATE::btGuncelleClick);
    connect(btKapat, &QPushButton::clicked, this, &TFUPDATE::btKapatClick);
}

TFUPDATE::~TFUPDATE() = default;

void TFUPDATE::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred with the size its layout gave it, which the first placing did not know yet.
    if (!event->spontaneous()) {
        // Spontaneous events come from the window system, for example when a minimised window is
        // restored; those leave the window where the user put it.
        if (const QScreen* shown = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(shown->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

// Gives the download's path, or an empty string when there is none. Just the file name part is
// used, and "." and ".." are refused because they name folders. install works the path out again
// instead of remembering it, so the configured file name must not change between the download and
// the installing.
QString TFUPDATE::localCopy()
{
    const QString folder = tempFolder();
    const QString name = UpdateManifest::fileNamePart(installerFile());
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return QString();
    }
    // Joined without a separator, so tempFolder() has to end with one.
    return folder + name;
}

void TFUPDATE::btGuncelleClick()
{
    // The installing that follows a download holds the file as the download does.
    if (clDownloder->isBusy() || m_installing) {
        showDefaultErrorBox(QStringLiteral("Operation is in progress"));
        return;
    }
    const QString path = localCopy();
    // The target file is created before the download starts. If that fails, the status field shows
    // the failed text and no request is made; an error from the start itself gets a message box
    // instead.
    if (path.isEmpty() || !createFreshFile(path)) {
        eddurum->setText(downloadStatusText(FileDownloader::ProcessStatus::Failed));
        return;
    }
    const Status started = clDownloder->start(VendorHost::fileUrl(site(), kFolder, installerFile()), path);
    if (!started) {
        showDefaultErrorBox(started.error());
    }
}

void TFUPDATE::btKapatClick()
{
    close();
}

void TFUPDATE::clDownloderStatusChanged(FileDownloader::ProcessStatus status)
{
    eddurum->setText(downloadStatusText(status));
}

void TFUPDATE::clDownloderDataItemProceed(const FileDownloader::Progress& progress)
{
    const DownloadProgressTexts texts = downloadProgressTexts(progress);
    edindirilen->setText(texts.indirilen);
    edindirmeHizi->setText(texts.indirmeHizi);
    edsure->setText(texts.sure);
    // The range goes first because QProgressBar ignores a value outside its range: with the
    // initial 0 to 1, a value of 40 would be dropped.
    cxBar->setRange(0, texts.barMaximum);
    cxBar->setValue(texts.barValue);
}

// The signal also comes for downloads that did not succeed, so the status is tested before
// anything is offered.
void TFUPDATE::clDownloderProcessCompleted()
{
    if (clDownloder->status() != FileDownloader::ProcessStatus::Success || !FMAIN) {
        return;
    }
    // The captions belong to the buttons in order: the first to Yes, the second to No. An answer
    // that is neither leaves the window open, and the file stays in place in each case.
    const int answer = FMAIN->MMD(QStringLiteral("İndirme Tamamlandı. Şimdi Yüklemek İster misiniz?"),
                                  mtConfirmation,
                                  mbYes | mbNo,
                                  {QStringLiteral("Şimdi Yükle"), QStringLiteral("Daha Sonra Hatırlat")},
                                  QStringLiteral("Otomatik Güncelleme"));
    if (answer == MessageDialog::resultOf(mbYes)) {
        install();
    } else if (answer == MessageDialog::resultOf(mbNo)) {
        close();
    }
}

// Relies on its caller having tested FMAIN. The key is decoded first, so without a usable key no
// request is sent. From the point where m_installing is set, each failure has to pass through
// refuseInstaller or onLaunched, which clear it; otherwise the update button would stay blocked.
void TFUPDATE::install()
{
    auto key = SignatureKey::fromBase64(FMAIN->Sunucular.GuncellemeAnahtari);
    if (!key) {
        refuseInstaller(kNoKey);
        return;
    }
    const QString path = localCopy();
    if (path.isEmpty()) {
        refuseInstaller(kNotVerified);
        return;
    }
    m_installing = true;
    // Shared because this function returns long before the check runs: the callback and the
    // worker's lambda each hold the key, and it lives until the last of them is gone.
    auto shared = std::make_shared<const SignatureKey>(std::move(key.value()));
    // The signature's name is the installer's with a suffix: "setup.run" is looked up as
    // "setup.run.sig".
    m_signatureRequest->setUrl(VendorHost::fileUrl(site(), kFolder, installerFile() + QStringLiteral(".sig")));
    m_signatureRequest->executeAsync(
        this,
        [this, path, shared] {
            const RestResponse& answer = m_signatureRequest->response();
            // An HTTP error page can arrive as a normal answer, so anything but 200 is refused
            // before its body is taken for a signature.
            if (answer.statusCode != 200) {
                refuseInstaller(kNotVerified);
                return;
            }
            // The whole file is read for the check: away from the window's thread.
            auto* watcher = new QFutureWatcher<Status>(this);
            // Connected before the future is set, so that a check that ends at once is not missed.
            connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
                // Deletion waits for the event loop, so the result can still be read on the next
                // line.
                watcher->deleteLater();
                onVerified(path, watcher->result());
            });
            // The worker gets its own copies of the path and the signature, since the response
            // belongs to the request object. It touches no widget; the result comes back through
            // the watcher on the window's thread.
            watcher->setFuture(QtConcurrent::run(
                [shared, path, signature = answer.body] { return shared->verifyFile(path, signature); }));
        },
        [this](const QString&) { refuseInstaller(kNotVerified); });
}

// The error inside verified is not shown: the user gets the same text whatever the check failed
// on.
void TFUPDATE::onVerified(const QString& path, const Status& verified)
{
    if (!verified) {
        refuseInstaller(kNotVerified);
        return;
    }
    // The very file that was checked goes to the desktop's handler for its type.
    launchWithStatus(QStringLiteral("xdg-open"), {path}, kLaunchWaitMs, this, [this](const LaunchStatus& status) {
        onLaunched(status);
    });
}

void TFUPDATE::onLaunched(const LaunchStatus& status)
{
    // Without a desktop, xdg-open runs the handler itself and returns only when it ends: one still
    // running has started it.
    if (status.state == LaunchStatus::State::Running
        || (status.state == LaunchStatus::State::Exited && status.exitCode == 0)) {
        // Set before the exit, so that whatever the exit runs already finds it. m_installing stays
        // true here, which keeps the file from being downloaded again while the handler may be
        // reading it.
        m_handedOver = true;
        FMAIN->btCikisClick();
        return;
    }
    m_installing = false;
    // A launcher that never started has no exit code of its own, so it is reported as 3; one that
    // ended with 4 is reported as "Error: 4".
    const int code = status.state == LaunchStatus::State::NotStarted ? kNotStartedCode : status.exitCode;
    showPlainMessageBox(QStringLiteral("Error: %1").arg(code));
}

void TFUPDATE::refuseInstaller(const QString& text)
{
    // Cleared before the message, so the update button works again as soon as the user can reach
    // it. For refusals that come before m_installing was set, this changes nothing.
    m_installing = false;
    showPlainMessageBox(text);
}
