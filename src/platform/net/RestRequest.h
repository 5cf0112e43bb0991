#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class JsonTableAdapter;

/** What the server answered to the last request. */
struct RestResponse
{
    /** HTTP status, 0 when no answer came. */
    int statusCode = 0;
    QByteArray statusText;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    /** The named header's value (name compared without letter case), empty when absent. */
    QByteArray header(const QByteArray& name) const;
    /** The body as UTF-8 text. */
    QString content() const { return QString::fromUtf8(body); }
};

/**
 * One REST call on the GUI thread's event loop: method, address, Accept headers, one body parameter,
 * time-outs, a status rule and a cap on the reply's size. When an adapter is set, its table is filled
 * from the reply (parsed on a worker thread, swapped in on the GUI thread) before the completion runs;
 * a reply that the adapter cannot read fails the request.
 *
 * Certificate errors are never ignored; further authorities to trust come from TrustedCertificates.
 * Lives on the GUI thread, as do the handlers' contexts. Handlers catch their own exceptions (the
 * caller knows what its handler holds, such as a busy wait to end first); one that escapes all the
 * same reaches the application's last resort, with the request already idle.
 */
class RestRequest final : public QObject
{
    Q_OBJECT

public:
    enum class Method
    {
        Get,
        Post
    };

    explicit RestRequest(QObject* parent = nullptr);
    ~RestRequest() override;

    void setMethod(Method method) { m_method = method; }
    Method method() const { return m_method; }
    void setUrl(const QUrl& url) { m_url = url; }
    const QUrl& url() const { return m_url; }

    /** Defaults: "application/json, text/plain; q=0.9, text/html;q=0.8," and "utf-8, *;q=0.8". */
    void setAccept(const QByteArray& accept) { m_accept = accept; }
    const QByteArray& accept() const { return m_accept; }
    void setAcceptCharset(const QByteArray& charset) { m_acceptCharset = charset; }
    const QByteArray& acceptCharset() const { return m_acceptCharset; }

    /** The request's one body parameter, sent as UTF-8 with this content type (with POST only). */
    void setBody(const QString& body, const QByteArray& contentType = QByteArrayLiteral("application/json"));
    const QByteArray& body() const { return m_body; }
    void clearBody();

    /** Time allowed to connect (name lookup and TLS included), in ms; default 30 000. */
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int connectTimeout() const { return m_connectTimeoutMs; }
    /**
     * Longest wait for the next part of the answer once connected, in ms; default 30 000. The whole
     * request, however slowly its answer comes, ends with a failure after connect + read time-out.
     */
    void setReadTimeout(int ms) { m_readTimeoutMs = ms; }
    int readTimeout() const { return m_readTimeoutMs; }

    /** A status at or above `status` fails the request; 0: no status fails. Default 500. */
    void setFailStatusFrom(int status) { m_failStatusFrom = status; }
    int failStatusFrom() const { return m_failStatusFrom; }

    /** A reply body larger than this many bytes fails the request. Default 64 MiB. */
    void setMaxReplySize(qint64 bytes) { m_maxReplySize = bytes; }
    qint64 maxReplySize() const { return m_maxReplySize; }

    /** The adapter (with its table) filled from each reply; null for none. Not owned. */
    void setAdapter(JsonTableAdapter* adapter);
    JsonTableAdapter* adapter() const;

    /** The agent string sent with every request. */
    static QByteArray defaultUserAgent();

    /**
     * Sends the request. Exactly one handler runs later, queued on the GUI thread, never inside this
     * call: `onCompleted` after an answer that the status rule and the adapter accept, else `onError`
     * with the failure's text. Both are dropped, and the request aborted, when `context` is destroyed
     * first. While a request runs, a further call is refused: its own `onError` gets
     * "The request is already running" and the running request goes on; callers wait for the end.
     */
    void executeAsync(QObject* context,
                      std::function<void()> onCompleted,
                      std::function<void(const QString& error)> onError = {});

    /** True from executeAsync() until just before its handler runs. */
    bool isRunning() const { return m_running; }

    /** Stops the running request; neither handler runs. */
    void abort();

    const RestResponse& response() const { return m_response; }

private:
    void onConnected();
    void onData();
    void onFinished();
    void fail(const QString& error);
    void complete();
    void deliver(std::function<void()> call);

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_connectTimer = nullptr;
    QTimer* m_readTimer = nullptr;
    QTimer* m_deadlineTimer = nullptr;

    Method m_method = Method::Get;
    QUrl m_url;
    QByteArray m_accept;
    QByteArray m_acceptCharset;
    QByteArray m_body;
    QByteArray m_contentType;
    bool m_hasBody = false;
    int m_connectTimeoutMs = 30000;
    int m_readTimeoutMs = 30000;
    int m_failStatusFrom = 500;
    qint64 m_maxReplySize = 64 * 1024 * 1024;
    QPointer<JsonTableAdapter> m_adapter;

    bool m_running = false;
    bool m_connected = false;
    quint64 m_generation = 0;
    QString m_abortReason;
    QPointer<QObject> m_context;
    QMetaObject::Connection m_contextConnection;
    std::function<void()> m_onCompleted;
    std::function<void(const QString&)> m_onError;
    RestResponse m_response;
};
