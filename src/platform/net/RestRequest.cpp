/*
 * Runs one HTTP call at a time as a chain of event-loop steps, from sending through collecting the
 * body to judging the result and, with an adapter set, parsing rows on a worker. Three timers and
 * the size cap end a call by storing a reason and aborting the reply, which leads back into the
 * same finishing step as a normal end. Outcomes pass through one queued delivery, so handlers run
 * after the current call stack has unwound. A generation number, raised by each accepted start and
 * each abort of a running call, lets late worker results and queued deliveries recognise that they
 * are stale.
 */
#include "platform/net/RestRequest.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/net/JsonTableAdapter.h"

namespace
{
    // A reply with a status whose error only restates that status: the server did answer.
    bool isHttpAnswer(QNetworkReply::NetworkError error, int status)
    {
        // Without a status the failure lies below HTTP, for example a refused connection or a
        // failed name lookup.
        if (status <= 0) {
            return false;
        }
        // Qt reports 404 as error 203 and 503 as error 403, so both ranges count as answers; a 400
        // arrives as ProtocolInvalidOperationError, which lies outside them.
        const int code = static_cast<int>(error);
        return (code >= 201 && code <= 299) || (code >= 401 && code <= 499)
               || error == QNetworkReply::ProtocolInvalidOperationError;
    }

// Two levels are needed: the outer macro expands its argument first, so the version number is
// turned into text and not the macro's name.
#define MELTORA_STR2(x) #x
#define MELTORA_STR(x) MELTORA_STR2(x)
    constexpr char kUserAgent[] = "Meltora/" MELTORA_STR(MELTORA_VERSION_MAJOR) "." MELTORA_STR(
        MELTORA_VERSION_MINOR) "." MELTORA_STR(MELTORA_VERSION_PATCH) "." MELTORA_STR(MELTORA_VERSION_TWEAK);
#undef MELTORA_STR
#undef MELTORA_STR2
} // namespace

QByteArray RestResponse::header(const QByteArray& name) const
{
    // The first match wins when a header occurs more than once.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

RestRequest::RestRequest(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_connectTimer(new QTimer(this))
    , m_readTimer(new QTimer(this))
    , m_deadlineTimer(new QTimer(this))
    , m_accept(QByteArrayLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,"))
    , m_acceptCharset(QByteArrayLiteral("utf-8, *;q=0.8"))
{
    m_connectTimer->setSingleShot(true);
    m_readTimer->setSingleShot(true);
    m_deadlineTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            // The reason is set before abort(), because abort() emits finished() and onFinished()
            // reads the reason to tell this end from a network error.
            m_abortReason =
                QStringLiteral("Could not connect to %1 within %2 ms").arg(m_url.host()).arg(m_connectTimeoutMs);
            m_reply->abort();
        }
    });
    connect(m_readTimer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_abortReason = QStringLiteral("%1 sent nothing for %2 ms").arg(m_url.host()).arg(m_readTimeoutMs);
            m_reply->abort();
        }
    });
    // The read timer restarts with every part, so a server that trickles would keep a request alive
    // for ever: this bounds the whole of it.
    connect(m_deadlineTimer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_abortReason = QStringLiteral("%1 did not finish its answer within %2 ms")
                                .arg(m_url.host())
                                .arg(m_deadlineTimer->interval());
            m_reply->abort();
        }
    });
}

RestRequest::~RestRequest()
{
    // Drops the handlers and detaches the reply while the members that abort() uses still exist.
    abort();
}

void RestRequest::setAdapter(JsonTableAdapter* adapter)
{
    m_adapter = adapter;
}

JsonTableAdapter* RestRequest::adapter() const
{
    return m_adapter;
}

QByteArray RestRequest::defaultUserAgent()
{
    return QByteArray(kUserAgent);
}

void RestRequest::setBody(const QString& body, const QByteArray& contentType)
{
    m_body = body.toUtf8();
    m_contentType = contentType;
    // Kept apart from the text so that an empty body still counts as a body and gets its content
    // type.
    m_hasBody = true;
}

void RestRequest::clearBody()
{
    m_body.clear();
    m_contentType.clear();
    m_hasBody = false;
}

void RestRequest::executeAsync(QObject* context,
                               std::function<void()> onCompleted,
                               std::function<void(const QString& error)> onError)
{
    QObject* const guard = context ? context : this;
    if (m_running) {
        // The refusal touches none of the running call's state. The context is watched through a
        // QPointer since it may be destroyed before the queued call runs.
        QPointer<QObject> alive(guard);
        QMetaObject::invokeMethod(
            this,
            [alive, onError = std::move(onError)] {
                if (alive && onError) {
                    onError(QStringLiteral("The request is already running"));
                }
            },
            Qt::QueuedConnection);
        return;
    }

    // From here on, anything still queued or parsing for an earlier call no longer matches and is
    // ignored.
    ++m_generation;
    m_running = true;
    m_connected = false;
    m_abortReason.clear();
    m_response = {};
    m_context = guard;
    m_onCompleted = std::move(onCompleted);
    m_onError = std::move(onError);
    if (guard != this) {
        // deliver() and abort() remove this connection, so a context that outlives the call cannot
        // abort a later one.
        m_contextConnection = connect(guard, &QObject::destroyed, this, [this] { abort(); });
    }

    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || m_url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // No reply or timer exists yet; fail() only queues the error, so even this early failure
        // reaches the handler after the call has returned.
        fail(QStringLiteral("Not a web address: %1").arg(m_url.toString()));
        return;
    }

    QNetworkRequest request(m_url);
    request.setRawHeader("Accept", m_accept);
    request.setRawHeader("Accept-Charset", m_acceptCharset);
    request.setHeader(QNetworkRequest::UserAgentHeader, defaultUserAgent());
    // HTTP/1.1 keeps the connect phase (ending when the request is sent) apart from the answer.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (m_hasBody && m_method == Method::Post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, m_contentType);
    }

    QNetworkReply* reply = m_method == Method::Post ? m_manager->post(request, m_hasBody ? m_body : QByteArray())
                                                    : m_manager->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::requestSent, this, &RestRequest::onConnected);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        // A report of zero bytes proves no connection, so it must not stop the connect timer.
        if (sent > 0) {
            onConnected();
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        onConnected();
        const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        // A declared length over the cap ends the call before the body is collected. Replies that
        // declare none are caught by the running total in onData().
        if (length.isValid() && length.toLongLong() > m_maxReplySize) {
            m_abortReason = QStringLiteral("The reply is larger than %1 bytes").arg(m_maxReplySize);
            m_reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, &RestRequest::onData);
    connect(reply, &QNetworkReply::finished, this, &RestRequest::onFinished);
    m_connectTimer->start(m_connectTimeoutMs);
    // Counts from the start of the call: with the defaults, 30000 + 30000 gives 60000 ms for
    // everything up to the end of the reply.
    m_deadlineTimer->start(m_connectTimeoutMs + m_readTimeoutMs);
}

void RestRequest::onConnected()
{
    // Several signals lead here, and only the first ends the connect phase; each one restarts the
    // wait for the next part.
    if (!m_connected) {
        m_connected = true;
        m_connectTimer->stop();
    }
    m_readTimer->start(m_readTimeoutMs);
}

void RestRequest::onData()
{
    // Once a reason is set the call has already failed, so later data is not collected.
    if (!m_reply || !m_abortReason.isEmpty()) {
        return;
    }
    onConnected();
    m_response.body += m_reply->readAll();
    if (m_response.body.size() > m_maxReplySize) {
        m_abortReason = QStringLiteral("The reply is larger than %1 bytes").arg(m_maxReplySize);
        m_response.body.clear();
        m_reply->abort();
    }
}

void RestRequest::onFinished()
{
    QNetworkReply* reply = m_reply;
    // abort() clears the pointer first, so an end that it causes is not handled as a result.
    if (!reply) {
        return;
    }
    m_connectTimer->stop();
    m_readTimer->stop();
    m_deadlineTimer->stop();
    if (m_abortReason.isEmpty()) {
        // Takes in bytes not yet read. This can still exceed the cap and set the reason, which is
        // why the reason is tested again below.
        onData();
    }
    m_reply = nullptr;
    reply->deleteLater();

    // Status and headers are stored before any failure is decided, so response() shows them to an
    // error handler as well.
    m_response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_response.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    m_response.headers = reply->rawHeaderPairs();

    if (!m_abortReason.isEmpty()) {
        m_response.body.clear();
        fail(m_abortReason);
        return;
    }
    const auto error = reply->error();
    if (error != QNetworkReply::NoError && !isHttpAnswer(error, m_response.statusCode)) {
        fail(reply->errorString());
        return;
    }
    // With the default of 500, a 404 completes normally and a 503 fails; 0 switches the rule off.
    if (m_failStatusFrom > 0 && m_response.statusCode >= m_failStatusFrom) {
        fail(QStringLiteral("The server answered %1 %2")
                 .arg(m_response.statusCode)
                 .arg(QString::fromLatin1(m_response.statusText)));
        return;
    }

    JsonTableAdapter* adapter = m_adapter;
    if (!adapter || !adapter->table()) {
        complete();
        return;
    }
    // The rows are made on a worker; the table is only touched here, on the GUI thread.
    const quint64 generation = m_generation;
    auto* watcher = new QFutureWatcher<Result<MemTableRows>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // The call may have been aborted, or another started, while the worker was parsing; its
        // rows must then not reach the table.
        if (generation != m_generation || !m_running) {
            return;
        }
        Result<MemTableRows> rows = watcher->result();
        if (!rows) {
            fail(rows.error());
            return;
        }
        // The adapter may have been destroyed during parsing; the call then completes without
        // filling a table.
        if (m_adapter) {
            // The table's before-post step runs here; its failure is the request's failure.
            try {
                m_adapter->apply(std::move(rows.value()));
            } catch (const std::exception& e) {
                fail(QString::fromUtf8(e.what()));
                return;
            }
        }
        complete();
    });
    // The body and field list are copied for the worker here, so it never reads the table itself.
    watcher->setFuture(QtConcurrent::run(
        &JsonTableAdapter::parse, m_response.body, adapter->table()->fields(), adapter->rootElement()));
}

void RestRequest::fail(const QString& error)
{
    // The handler moves into the queued call and the other one is released, so only one of the two
    // can run.
    auto onError = std::move(m_onError);
    m_onCompleted = nullptr;
    deliver([onError = std::move(onError), error] {
        if (onError) {
            onError(error);
        }
    });
}

void RestRequest::complete()
{
    auto onCompleted = std::move(m_onCompleted);
    m_onError = nullptr;
    deliver([onCompleted = std::move(onCompleted)] {
        if (onCompleted) {
            onCompleted();
        }
    });
}

void RestRequest::deliver(std::function<void()> call)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, call = std::move(call)] {
            // An abort between queuing and running changes the generation, which silences the
            // handler.
            if (generation != m_generation || !m_running) {
                return;
            }
            // Cleared before the handler runs, so the handler can start the next call on this same
            // object.
            m_running = false;
            disconnect(m_contextConnection);
            const bool contextAlive = !m_context.isNull();
            m_context = nullptr;
            if (contextAlive) {
                call();
            }
        },
        Qt::QueuedConnection);
}

void RestRequest::abort()
{
    if (!m_running) {
        return;
    }
    // Invalidates a parse in progress and a delivery already queued; neither can be recalled.
    ++m_generation;
    m_running = false;
    disconnect(m_contextConnection);
    m_context = nullptr;
    m_onCompleted = nullptr;
    m_onError = nullptr;
    m_connectTimer->stop();
    m_readTimer->stop();
    m_deadlineTimer->stop();
    if (QNetworkReply* reply = m_reply) {
        // Cleared and disconnected before the reply is aborted, because abort() emits finished()
        // at once and would otherwise enter onFinished().
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
