#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace httplib
{
    class Server;
    struct Request;
    struct Response;
} // namespace httplib

/** One request as the fake services received it. */
struct RecordedRequest
{
    /** "http" or "https". */
    QString scheme;
    QByteArray method;
    /** The path, percent-decoded, without the query. */
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    /** The named header's value (name compared without letter case), empty when absent. */
    QByteArray header(const QByteArray& name) const;
};

/**
 * Local stand-ins for the services the program talks to, on 127.0.0.1 with free ports, over HTTP and
 * HTTPS (a certificate authority made at start; trust it through caPemPath()). Serves the authority's
 * mobile service; others add their hosts' routes through addRoutes().
 *
 * Every request is recorded. Failures and fixed answers are chosen per path: a key that ends with "/"
 * matches every path below it, an empty key matches every path; the longest matching key wins.
 * All setters may be called while the servers run, from any thread.
 */
class FakeServices final
{
public:
    enum class Failure
    {
        None,
        /** Status 300 with the body "CAPTCHA_REQUIRED" (a JSON string), as the search refuses. */
        Refuse,
        /** Status 500. */
        ServerError,
        /** Status 200 with a body that is not JSON. */
        NotJson,
        /** Status 200 with no body. */
        EmptyBody,
        /** The normal answer, after a delay. */
        Slow,
        /** Headers promising a body, then the connection closes. */
        Drop,
        /** Half of the normal answer, then the connection closes. */
        Truncate,
        /** The normal answer, one byte per delay. */
        Trickle,
    };

    static const QString kMobileBase;

    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    /** Starts both servers; answers false (with the reason in error()) when they cannot start. */
    bool start();
    void stop();
    bool isRunning() const;
    const QString& error() const { return m_error; }

    int port() const { return m_httpPort; }
    int httpsPort() const { return m_httpsPort; }
    /** "http://127.0.0.1:<port>", without a trailing slash. */
    QString httpUrl() const;
    /** "https://127.0.0.1:<port>", without a trailing slash. */
    QString httpsUrl() const;
    /** PEM file of the test certificate authority that signed the HTTPS server's certificate. */
    QString caPemPath() const;
    /** The lines of a "Meltora.ini" that points the program at these services. */
    QStringList iniLines() const;

    /** Adds routes to both servers. Routes are added before start(); httplib's tables are not locked. */
    void addRoutes(const std::function<void(httplib::Server&)>& add);
    httplib::Server& httpServer();
    httplib::Server& httpsServer();

    /** `delayMs` is the delay of Failure::Slow, and the pause between the bytes of Failure::Trickle. */
    void setFailure(const QString& path, Failure failure, int delayMs = 0);
    /** A fixed answer for a path, in place of the normal one. */
    void setResponse(const QString& path,
                     int status,
                     const QByteArray& body,
                     const QByteArray& contentType = QByteArrayLiteral("application/json; charset=utf-8"));
    /** Drops every failure and fixed answer. */
    void clearFailures();

    /** The tenders the search, the detail and the result notices serve (the search sends at most 250). */
    void setTenders(const QJsonArray& tenders);
    QJsonArray tenders() const;
    /** The result notices served for one registration number, in place of the made-up ones. */
    void setResultNotices(const QString& ikn, const QJsonArray& notices);

    QList<RecordedRequest> requests() const;
    /** The requests whose path starts with `pathPrefix`. */
    QList<RecordedRequest> requests(const QString& pathPrefix) const;
    void clearRequests();

    /**
     * `count` made-up tenders with all their members, IKNs "2026/1000xx" upwards, dated around `around`
     * (every third one in the past).
     */
    static QJsonArray makeTenders(int count, const QDate& around = QDate::currentDate());
    /** A result notice (`IlanHtml`, `IlanTarihi`, `IlanTipi`, `IlanXml`) with the given XML elements. */
    static QJsonObject makeResultNotice(const QList<QPair<QString, QString>>& elements);
    /** The XML of a result notice: a root with one child element per pair, texts escaped. */
    static QString resultNoticeXml(const QList<QPair<QString, QString>>& elements);

private:
    struct Rule
    {
        Failure failure = Failure::None;
        int delayMs = 0;
        bool fixed = false;
        int status = 200;
        QByteArray body;
        QByteArray contentType;
    };

    void installMobileService(httplib::Server& server);
    void afterRouting(const QString& scheme, const httplib::Request& request, httplib::Response& response);
    bool ruleFor(const QString& path, Rule* rule) const;
    QJsonArray resultNoticesFor(const QString& ikn) const;
    bool makeCertificates();
    bool waitStopped(int ms);

    mutable std::mutex m_mutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
    std::map<QString, Rule> m_rules;
    QJsonArray m_tenders;
    std::map<QString, QJsonArray> m_notices;
    QList<RecordedRequest> m_requests;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<httplib::Server> m_http;
    std::unique_ptr<httplib::Server> m_https;
    std::thread m_httpThread;
    std::thread m_httpsThread;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    QString m_error;
    void* m_certificate = nullptr; // X509*
    void* m_key = nullptr; // EVP_PKEY*
};
