#pragma once

#include <QDialog>
#include <QHash>

class ClickLabel;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

/**
 * The login and registration window: page 0 checks an e-mail address and a password and ends the
 * modal run with Accepted (the caller then reads the editors and the toggle); page 1 sends a
 * registration to the account service and, once the service accepted it, ends with Rejected. Nothing
 * in the window clears its editors or toggles.
 */
class TFLOGIN final : public QDialog
{
    Q_OBJECT

public:
    explicit TFLOGIN(QWidget* parent = nullptr);
    ~TFLOGIN() override;

    void FormCreate();
    /** The caption follows the page; every change is allowed. */
    void cxPageControl1PageChanging(int NewPage);
    void liKayitFormunaGitCaptionClick();
    void btGeriClick();
    /** The e-mail check of `DisplayValue`; sets only `Error`. */
    void edGirisMailAdresiPropertiesValidate(const QString& DisplayValue, bool& Error);
    /** The password check of `DisplayValue`; sets only `Error`. */
    void edGirisSifrePropertiesValidate(const QString& DisplayValue, bool& Error);
    void btGirisYapClick();
    void edKayitTelefonEnter();
    void edKayitTelefonExit();
    void dxLayoutItem13CaptionClick();
    void btUyeOlClick();
    void btUyeOlClick_OnCompleted();
    void btUyeOlClick_OnError(const QString& error);

    /**
     * Runs the editor's check (most have none, so they pass) and shows its error icon when the value
     * fails; answers whether it passed.
     */
    bool ValidateEdit(QLineEdit* editor);
    /** The editor's error icon (an icon without text, hidden while the value is valid). */
    QAction* errorIcon(QLineEdit* editor) const { return m_errorIcons.value(editor); }

    QTabWidget* cxPageControl1 = nullptr;
    QWidget* tabGirisYap = nullptr; // 0
    QWidget* tabUyeOl = nullptr; // 1
    // login page
    QLineEdit* edGirisMailAdresi = nullptr;
    QLineEdit* edGirisSifre = nullptr;
    QCheckBox* tsBeniHatirla = nullptr;
    QPushButton* btGirisYap = nullptr;
    ClickLabel* liKayitFormunaGit = nullptr;
    // registration page
    QLineEdit* edKayitAdiSoyadi = nullptr;
    QLineEdit* edKayitFirma = nullptr;
    QLineEdit* edKayitMail = nullptr;
    QLineEdit* edKayitTelefon = nullptr;
    QLineEdit* edKayitSifre = nullptr;
    ClickLabel* dxLayoutItem13 = nullptr;
    QCheckBox* tsKVKKOnay = nullptr;
    QPushButton* btGeri = nullptr;
    QPushButton* btUyeOl = nullptr;
    /** The phone editor's screen tip. */
    QFrame* stTelefon = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildLoginPage();
    QWidget* buildRegistrationPage();
    void buildPhoneTip();
    /** An editor with its error icon (and, for a password, the bullet mask and a reveal button). */
    QLineEdit* editor(const char* name, bool password, QWidget* parent);
    /** Closes the busy window only while this window's registration still waits behind it. */
    void closeBusyWindow();

    QHash<QLineEdit*, QAction*> m_errorIcons;
    bool m_busyWait = false;
};

extern TFLOGIN* FLOGIN;
