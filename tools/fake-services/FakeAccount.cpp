/*
 * Answers sign-in and sign-up requests with a small JSON object whose "kod" tells the outcome, so
 * a client has to read the body and not the HTTP status. Both routes parse the body through
 * readBody() and reply through answer(). They keep no state: signing up adds no account that
 * signing in would then accept.
 */
#include "FakeAccount.h"

#include <string>

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace
{
    const char* const kJson = "application/json; charset=utf-8";

    std::string answer(int kod, const QString& result)
    {
        const QJsonObject reply{{QStringLiteral("kod"), kod}, {QStringLiteral("result"), result}};
        return QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
    }

    /** The request's JSON object, or nothing when the body is none. */
    bool readBody(const httplib::Request& request, QJsonObject* body)
    {
        // Valid JSON that is no object, such as "[1]", leaves an empty object in `body` and
        // answers false.
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray(request.body.data(), static_cast<qsizetype>(request.body.size())));
        *body = document.object();
        return document.isObject();
    }
} // namespace

void addFakeAccountRoutes(httplib::Server& server)
{
    server.Post("/girisyap", [](const httplib::Request& request, httplib::Response& response) {
        QJsonObject body;
        if (!readBody(request, &body)) {
            response.set_content(answer(3, QStringLiteral("Geçersiz istek.")), kJson);
            return;
        }
        // A missing or non-text field reads as an empty string, so it ends as a wrong login with
        // code 2, not as a bad request.
        const bool known = body.value(QStringLiteral("mail")).toString() == QString::fromUtf8(FakeAccountMail)
                           && body.value(QStringLiteral("sifre")).toString() == QString::fromUtf8(FakeAccountPassword);
        response.set_content(known ? answer(1, QStringLiteral("Giriş başarılı."))
                                   : answer(2, QStringLiteral("Mail adresi veya şifre hatalı.")),
                             kJson);
    });
    server.Post("/uyeol", [](const httplib::Request& request, httplib::Response& response) {
        QJsonObject body;
        // The fields are not looked at: even "{}" gets code 0.
        response.set_content(readBody(request, &body)
                                 ? answer(0, QStringLiteral("Üyeliğiniz oluşturuldu. Onay maili gönderildi."))
                                 : answer(3, QStringLiteral("Geçersiz istek.")),
                             kJson);
    });
}
