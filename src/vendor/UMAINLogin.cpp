#include <memory>

#include <QEventLoop>
#include <QPointer>

#include "app/UBAR.h"
#include "app/UMAIN.h"
#include "common/TextUtils.h"
#include "platform/net/MemTable.h"
#include "platform/os/CredentialStore.h"
#include "platform/ui/ErrorBox.h"
#include "vendor/AccountJson.h"
#include "vendor/UDM.h"

struct TFMAIN::LoginCall
{
    /** True while the answer is awaited. */
    bool isLoad = true;
    /** The call's result: true only when the service accepted the login. */
    bool Res = false;
    /** True while the call's own busy wait holds the busy window. */
    bool busyWait = false;
    QPointer<QEventLoop> wait;
};

namespace
{
    void showMessage(TFMAIN& main, const QString& text, TMsgDlgType type)
    {
        main.MMD(text, type, mbOK, {QStringLiteral("Tamam")}, QStringLiteral("Meltora"));
    }

    void finish(TFMAIN::LoginCall& call)
    {
        call.isLoad = false;
        // A close that found the window down would be kept for the next busy wait and end it at once.
        if (call.busyWait) {
            call.busyWait = false;
            FBAR->Close();
        }
        if (call.wait) {
            call.wait->quit();
        }
    }
} // namespace

bool TFMAIN::girisYap(const QString& KullaniciAdi, const QString& Sifre)
{
    if (!DM || !FBAR) {
        return false;
    }
    auto call = std::make_shared<LoginCall>();
    call->busyWait = true;
    DM->executeGirisYap(
        Sunucular.HesapServis,
        AccountJson::loginBody(KullaniciAdi, Sifre),
        this,
        [this, call] { runGuarded([&] { girisYap_OnCompleted(*call); }, [&] { finish(*call); }); },
        [this, call](const QString& error) { girisYap_OnError(*call, error); });
    FBAR->ShowModal();
    call->busyWait = false;
    // The busy wait may have ended before a handler ran; the call still returns only after one has.
    // The loop also ends when the program does.
    if (call->isLoad) {
        QEventLoop wait;
        call->wait = &wait;
        wait.exec();
    }
    return call->Res;
}

void TFMAIN::girisYap_OnCompleted(LoginCall& call)
{
    const Result<AccountJson::Reply> reply = DM->replyGirisYap();
    if (!reply) {
        girisYap_OnError(call, reply.error());
        return;
    }
    if (reply->kod == 1) {
        call.Res = true;
    } else {
        const Result<QString> text = reply->resultText();
        if (!text) {
            girisYap_OnError(call, text.error());
            return;
        }
        call.Res = false;
        showMessage(*this, *text, mtInformation);
        // Its search, asked for while the busy window is up, starts once that has closed.
        nbihaleListeClick();
    }
    finish(call);
}

void TFMAIN::girisYap_OnError(LoginCall& call, const QString& error)
{
    call.Res = false;
    call.isLoad = false;
    showMessage(*this, QStringLiteral("Hata Oluştu :(\r\n") + error, mtError);
    finish(call);
}

void TFMAIN::kullaniciBilgileriniKaydet(const QString& KullaniciAdi, const QString& Sifre)
{
    CredentialStore::store(TextUtils::trimControl(KullaniciAdi), TextUtils::trimControl(Sifre));
}

bool TFMAIN::kullaniciBilgileriniGetir(QString& KullaniciAdi, QString& Sifre)
{
    return CredentialStore::read(KullaniciAdi, Sifre);
}
