#pragma once

#include <QDialog>

#include "common/Result.h"
#include "platform/net/FileDownloader.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class RestRequest;
struct LaunchStatus;

/**
 * The updater: the running and the offered version with the change notes; "Şimdi Güncelle"
 * downloads the installer into the temporary folder, and after a success and a yes to the question
 * the installer is checked against its detached signature and handed to the desktop (xdg-open),
 * after which the program ends.
 *
 * The download goes on when the window is closed. The question, the check and the hand-over read
 * the main window's update notice and service settings (`File`, `UreticiSite`, `GuncellemeAnahtari`).
 */
class TFUPDATE final : public QDialog
{
    Q_OBJECT

public:
    explicit TFUPDATE(QWidget* parent = nullptr);
    ~TFUPDATE() override;

    void btGuncelleClick();
    void btKapatClick();
    void clDownloderStatusChanged(FileDownloader::ProcessStatus status);
    void clDownloderDataItemProceed(const FileDownloader::Progress& progress);
    void clDownloderProcessCompleted();

    /** True once the installer has been handed over: the program is ending. */
    bool handedOver() const { return m_handedOver; }

    QLabel* cxImage1 = nullptr;
    QLabel* lbGuncelleme = nullptr;
    QLineEdit* edOld = nullptr;
    QLineEdit* edNew = nullptr;
    QPlainTextEdit* edContent = nullptr;
    QWidget* gpDownload = nullptr;
    QLineEdit* edindirmeHizi = nullptr;
    QLineEdit* edindirilen = nullptr;
    QLineEdit* edsure = nullptr;
    QLineEdit* eddurum = nullptr;
    QProgressBar* cxBar = nullptr;
    QPushButton* btGuncelle = nullptr;
    QPushButton* btKapat = nullptr;
    /** Kept hidden: nothing shows it. */
    QPushButton* btKurulumuBaslat = nullptr;
    FileDownloader* clDownloder = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /** The local copy: the temporary folder + the file-name part of `File`; empty when there is none. */
    static QString localCopy();
    void install();
    void onVerified(const QString& path, const Status& verified);
    void onLaunched(const LaunchStatus& status);
    void refuseInstaller(const QString& text);

    RestRequest* m_signatureRequest = nullptr;
    /** From "Şimdi Yükle" until the installer runs or is refused. */
    bool m_installing = false;
    bool m_handedOver = false;
};

extern TFUPDATE* FUPDATE;
