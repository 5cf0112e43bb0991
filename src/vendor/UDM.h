#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "common/Result.h"
#include "vendor/AccountJson.h"

class JsonTableAdapter;
class MemTable;
class RestRequest;

/**
 * The non-visual container of the account service's clients: the registration chain (RESTRequestUyeOl
 * to QUyeOl) and the login chain (RESTRequestGirisYap to QGirisYap). Each request is a POST with one
 * JSON body, the default Accept headers and 30 s limits; no status fails it, so an error status that
 * carries JSON is read like any answer.
 */
class TDM final : public QObject
{
    Q_OBJECT

public:
    using Completed = std::function<void()>;
    using Failed = std::function<void(const QString& error)>;

    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    /** A fresh reference code: a new GUID in its registry form (38 characters), empty when none could be made. */
    QString fnGetREFKOD() const;

    /**
     * Sends `body` to `service` + "/uyeol" (or + "/girisyap"); the handlers run as RestRequest's do, on
     * `context`. A `service` that is not an https address fails the same way (later, never inside this
     * call) and sends nothing, so no password ever travels in clear.
     */
    void executeUyeOl(const QString& service,
                      const QString& body,
                      QObject* context,
                      Completed onCompleted,
                      Failed onError);
    void executeGirisYap(const QString& service,
                         const QString& body,
                         QObject* context,
                         Completed onCompleted,
                         Failed onError);

    /** `kod` and `result` of the last answer of each chain (see AccountJson::readReply). */
    Result<AccountJson::Reply> replyUyeOl() const;
    Result<AccountJson::Reply> replyGirisYap() const;

    RestRequest* RESTRequestUyeOl = nullptr;
    JsonTableAdapter* RESTResponseDataSetAdapterUyeOl = nullptr;
    MemTable* QUyeOl = nullptr;
    RestRequest* RESTRequestGirisYap = nullptr;
    JsonTableAdapter* RESTResponseDataSetAdapterGirisyap = nullptr;
    MemTable* QGirisYap = nullptr;

private:
    void execute(RestRequest* request,
                 const QString& service,
                 const QString& path,
                 const QString& body,
                 QObject* context,
                 Completed onCompleted,
                 Failed onError);
};

extern TDM* DM;
