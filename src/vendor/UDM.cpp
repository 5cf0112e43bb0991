/*
 * Builds two parallel chains, one for registration and one for login, and sends their requests. In
 * each chain the request hands its answer to an adapter, which fills a table with the fields "kod"
 * and "result". The public execute functions differ only in request and path and share the private
 * execute(), which checks the address first. Once a request has completed, the matching reply
 * function reads the answer from the table and the stored body.
 */
#include "vendor/UDM.h"

#include <QUrl>

#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/os/Guid.h"

// Null until it is assigned elsewhere; the constructor does not set it.
TDM* DM = nullptr;

namespace
{
    // Creates the three objects of one chain and stores them through the reference parameters,
    // which are TDM's own members. `owner` becomes their QObject parent and so deletes them. The
    // adapter's name is passed separately because its spelling can differ from `name`, as in
    // "Girisyap" and "GirisYap".
    void setUpChain(QObject* owner,
                    const char* name,
                    RestRequest*& request,
                    JsonTableAdapter*& adapter,
                    const char* adapterName,
                    MemTable*& table)
    {
        table = new MemTable(owner);
        table->setObjectName(QStringLiteral("Q") + QString::fromLatin1(name));
        table->addTextField(QStringLiteral("kod"));
        table->addTextField(QStringLiteral("result"));
        adapter = new JsonTableAdapter(owner);
        adapter->setObjectName(QString::fromLatin1(adapterName));
        adapter->setTable(table);
        request = new RestRequest(owner);
        request->setObjectName(QStringLiteral("RESTRequest") + QString::fromLatin1(name));
        request->setMethod(RestRequest::Method::Post);
        request->setConnectTimeout(30000);
        request->setReadTimeout(30000);
        // With this an error status is still delivered as an answer, so its JSON reaches
        // readReply().
        request->setFailStatusFrom(0);
        request->setAdapter(adapter);
    }
} // namespace

TDM::TDM(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    setUpChain(
        this, "UyeOl", RESTRequestUyeOl, RESTResponseDataSetAdapterUyeOl, "RESTResponseDataSetAdapterUyeOl", QUyeOl);
    setUpChain(this,
               "GirisYap",
               RESTRequestGirisYap,
               RESTResponseDataSetAdapterGirisyap,
               "RESTResponseDataSetAdapterGirisyap",
               QGirisYap);
}

TDM::~TDM() = default;

QString TDM::fnGetREFKOD() const
{
    return createGuidString();
}

void TDM::executeUyeOl(const QString& service,
                       const QString& body,
                       QObject* context,
                       Completed onCompleted,
                       Failed onError)
{
    execute(
        RESTRequestUyeOl, service, QStringLiteral("/uyeol"), body, context, std::move(onCompleted), std::move(onError));
}

void TDM::executeGirisYap(const QString& service,
                          const QString& body,
                          QObject* context,
                          Completed onCompleted,
                          Failed onError)
{
    execute(RESTRequestGirisYap,
            service,
            QStringLiteral("/girisyap"),
            body,
            context,
            std::move(onCompleted),
            std::move(onError));
}

Result<AccountJson::Reply> TDM::replyUyeOl() const
{
    // Table and body both belong to this chain's latest answer, so call this from the completion
    // handler, before the next request replaces them.
    return AccountJson::readReply(*QUyeOl, RESTRequestUyeOl->response().body);
}

Result<AccountJson::Reply> TDM::replyGirisYap() const
{
    return AccountJson::readReply(*QGirisYap, RESTRequestGirisYap->response().body);
}

void TDM::execute(RestRequest* request,
                  const QString& service,
                  const QString& path,
                  const QString& body,
                  QObject* context,
                  Completed onCompleted,
                  Failed onError)
{
    // The path is appended as it stands; the whole must still be an https address with a host.
    const QUrl url(service + path);
    // QUrl gives the scheme in lower case, so "HTTPS" passes too. The empty service is tested
    // separately only to get its own message.
    if (service.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        const QString error =
            service.isEmpty()
                ? QStringLiteral("The account service's address is not set")
                : QStringLiteral("The account service's address is not an https address: %1").arg(service);
        // Queued, so that the caller has returned before its error handler runs, just as with a
        // failure from the network. If the context is destroyed first, Qt drops the call and the
        // handler never runs. Without a context this object receives it.
        QMetaObject::invokeMethod(
            context ? context : this,
            [onError = std::move(onError), error] {
                if (onError) {
                    onError(error);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    request->setUrl(url);
    request->setBody(body, QByteArrayLiteral("application/json"));
    request->executeAsync(context, std::move(onCompleted), std::move(onError));
}
