#include "FakeServices.h"

#include <chrono>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "FakeAccount.h"
#include "FakeMaker.h"
#include "FakeSite.h"

namespace
{
    // Passes the length explicitly, so a NUL byte inside a request does not cut the text short.
    // Bytes that are not valid UTF-8 become replacement characters.
    QString fromStd(const std::string& text)
    {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

    // Copies by length and not up to the first NUL, so binary bodies given to setResponse() arrive
    // whole.
    std::string toStd(const QByteArray& bytes)
    {
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    // Serves arrays and objects. A value of another kind, null included, converts to an empty
    // object and gives "{}".
    std::string jsonText(const QJsonValue& value)
    {
        if (value.isArray()) {
            return toStd(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        }
        return toStd(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }

    // The answers are written as UTF-8 bytes, Turkish letters included, so the charset is named
    // with the type.
    const char* const kJson = "application/json; charset=utf-8";

    // --- made-up fixture data -------------------------------------------------------------------

    const char* const kSubjects[] = {
        "Temizlik Hizmeti Alımı",
        "Akaryakıt Alımı",
        "İlçe Devlet Hastanesi Yemek Hizmeti Alımı",
        "Okul Binası Yapım İşi",
        "Kırtasiye Malzemesi Alımı",
        "Yol Bakım ve Onarım İşi",
        "Güvenlik Hizmeti Alımı",
        "Tıbbi Sarf Malzemesi Alımı",
        "İçme Suyu Şebekesi Yapım İşi",
        "Bilgisayar ve Çevre Birimleri Alımı",
        "Araç Kiralama Hizmeti Alımı",
        "Zemin Etüdü Danışmanlık Hizmeti",
        "Park ve Bahçe Düzenleme İşi",
        "Doğalgaz Dönüşüm Yapım İşi",
        "Personel Servis Hizmeti Alımı",
    };
    const char* const kAuthorities[] = {
        "Büyükşehir Belediyesi Destek Hizmetleri Dairesi Başkanlığı",
        "İl Sağlık Müdürlüğü",
        "Karayolları Bölge Müdürlüğü",
        "İl Milli Eğitim Müdürlüğü",
        "Devlet Su İşleri Bölge Müdürlüğü",
        "Üniversitesi Rektörlüğü Sağlık Kültür ve Spor Daire Başkanlığı",
        "İl Özel İdaresi",
    };
    const char* const kParents[] = {
        "Sağlık Bakanlığı",
        "Ulaştırma ve Altyapı Bakanlığı",
        "Milli Eğitim Bakanlığı",
        "Tarım ve Orman Bakanlığı",
        "Belediyeler",
        "Yükseköğretim Kurulu",
        "İçişleri Bakanlığı",
    };
    // Pairs the name a tender carries in IdareIlAdi with the number the search filter sends as
    // ilKod.
    struct Province
    {
        const char* name;
        int code;
    };
    const Province kProvinces[] = {
        {"ANKARA", 6},
        {"İSTANBUL", 34},
        {"İZMİR", 35},
        {"BURSA", 16},
        {"ANTALYA", 7},
        {"KONYA", 42},
        {"GAZİANTEP", 27},
        {"ŞANLIURFA", 63},
        {"DİYARBAKIR", 21},
        {"ERZURUM", 25},
        {"MUĞLA", 48},
        {"ÇANAKKALE", 17},
        {"TRABZON", 61},
        {"KAYSERİ", 38},
        {"ESKİŞEHİR", 26},
    };

    // Compares the name exactly, capitals and Turkish dotted letters included. An unknown name
    // gives -1, which equals no requested code above zero, so such a tender appears only in
    // searches that do not narrow by province.
    int provinceCode(const QString& name)
    {
        for (const auto& province : kProvinces) {
            if (name == QString::fromUtf8(province.name)) {
                return province.code;
            }
        }
        return -1;
    }

    // The index is the tender type as IhaleTipi carries it, 1 to 4. The empty entry at 0 keeps the
    // numbers and the positions equal.
    const char* const kTypes[] = {"", "Mal", "Yapım", "Hizmet", "Danışmanlık"};
    const char* const kProcedures[] = {"Açık", "Belli İstekliler Arasında", "Pazarlık (MD 21 B)", "Pazarlık (MD 21 F)"};
    const char* const kWinners[] = {
        "Anadolu Temizlik Turizm İnşaat Sanayi ve Ticaret Limited Şirketi",
        "Öztürk Akaryakıt Nakliyat Ticaret Anonim Şirketi",
        "Karadeniz Yapı Mühendislik Müşavirlik Limited Şirketi",
        "Ege Gıda Yemek Hizmetleri Sanayi Ticaret Anonim Şirketi",
        "Çağdaş Güvenlik Hizmetleri Limited Şirketi",
        "Doğu Medikal Sağlık Ürünleri Ticaret Limited Şirketi",
    };

    // Takes the array by reference, so its length is known at compile time and a plain pointer
    // does not compile. Returning int keeps the "i % countOf(...)" index arithmetic in int.
    template <typename T, std::size_t N>
    constexpr int countOf(const T (&)[N])
    {
        return static_cast<int>(N);
    }

    // Expects an amount in hundredths that is not negative. The remainder is padded to two digits:
    // 1234567 gives "12345,67" and 5 gives "0,05".
    QString money(qint64 kurus)
    {
        // Decimal comma, no grouping, as the notices carry their amounts.
        return QStringLiteral("%1,%2").arg(kurus / 100).arg(kurus % 100, 2, 10, QLatin1Char('0'));
    }
} // namespace

const QString FakeServices::kMobileBase = QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/");

// Header names are compared without regard to case, as HTTP requires. With a repeated header the
// first one recorded is returned; a missing header gives an empty array, the same as a header
// without a value.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// Leaves an object that is complete but not yet listening. A failure to make the certificates is
// not reported here; it stays in m_error until start() returns false.
FakeServices::FakeServices()
    : m_dir(std::make_unique<QTemporaryDir>())
    , m_http(std::make_unique<httplib::Server>())
{
    m_tenders = makeTenders(60);
    if (makeCertificates()) {
        m_https =
            std::make_unique<httplib::SSLServer>(static_cast<X509*>(m_certificate), static_cast<EVP_PKEY*>(m_key));
    } else {
        // Without a certificate a plain server takes this place, so m_https is not null and the
        // routes and accessors below need no check. It does not serve requests, since start()
        // refuses to run while m_certificate is null.
        m_https = std::make_unique<httplib::Server>();
    }
    installMobileService(*m_http);
    installMobileService(*m_https);
    addFakeSiteRoutes(*m_http);
    addFakeSiteRoutes(*m_https);
    addRoutes(addFakeAccountRoutes);
    addFakeMakerRoutes(*m_http);
    addFakeMakerRoutes(*m_https);
    // The request does not say which server took it, so each server's handler passes its own
    // scheme on to the shared afterRouting().
    m_http->set_post_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        afterRouting(QStringLiteral("http"), request, response);
    });
    m_https->set_post_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        afterRouting(QStringLiteral("https"), request, response);
    });
}

// The threads must end before the servers they run in are destroyed, so stop() comes first. The
// certificate and key were released into plain pointers by makeCertificates() and are freed here;
// both free functions accept null.
FakeServices::~FakeServices()
{
    stop();
    m_https.reset();
    m_http.reset();
    X509_free(static_cast<X509*>(m_certificate));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key));
}

// Returns true at once if both servers already run. On failure it returns false with the reason in
// m_error. It may be called again after stop(), but the ports are then chosen anew, so URLs read
// earlier no longer hold.
bool FakeServices::start()
{
    if (isRunning()) {
        return true;
    }
    // An error left by makeCertificates() says more than the general text, so it is kept when
    // there is one.
    if (!m_certificate || !m_https->is_valid()) {
        m_error = m_error.isEmpty() ? QStringLiteral("The HTTPS server has no certificate") : m_error;
        return false;
    }
    {
        // A previous stop() left the flag set. Without this reset waitStopped() would return at
        // once, and Slow answers would come without their delay.
        std::lock_guard lock(m_mutex);
        m_stopping = false;
    }
    // The system picks a free port for each server, so several test processes can run side by side
    // without agreeing on numbers.
    m_httpPort = m_http->bind_to_any_port("127.0.0.1");
    m_httpsPort = m_https->bind_to_any_port("127.0.0.1");
    if (m_httpPort <= 0 || m_httpsPort <= 0) {
        m_error = QStringLiteral("Cannot listen on 127.0.0.1");
        stop();
        return false;
    }
    m_httpThread = std::thread([this] { m_http->listen_after_bind(); });
    m_httpsThread = std::thread([this] { m_https->listen_after_bind(); });
    // Listening begins in the new threads a little after they are made. This waits up to 500 times
    // 10 ms, about five seconds, so that a caller can connect as soon as start() returns true.
    for (int i = 0; i < 500 && !isRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!isRunning()) {
        m_error = QStringLiteral("The servers did not start");
        // One of the two servers may be up already; stop() ends it and joins both threads, so a
        // failed start leaves no thread behind.
        stop();
        return false;
    }
    return true;
}

// Can be called repeatedly and without a start(), since threads that are not joinable are skipped.
void FakeServices::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set and signalled before the servers are stopped and joined. A handler
        // sleeping in a Slow or Trickle answer wakes at once; otherwise the join would last as
        // long as its delay.
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    m_http->stop();
    m_https->stop();
    if (m_httpThread.joinable()) {
        m_httpThread.join();
    }
    if (m_httpsThread.joinable()) {
        m_httpsThread.join();
    }
}

// True when both servers listen. With just one of them up the whole counts as not running, which
// is what lets start() notice a half-finished start.
bool FakeServices::isRunning() const
{
    return m_http->is_running() && m_https->is_running();
}

QString FakeServices::httpUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
}

QString FakeServices::httpsUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_httpsPort);
}

// The file holds the authority's certificate, not its key. It lies in the object's temporary
// folder and disappears with the object, so a client must load it while the object lives.
QString FakeServices::caPemPath() const
{
    return m_dir->filePath(QStringLiteral("ca.pem"));
}

// Builds the lines from the current ports, so they must be fetched again after a restart. The
// detail and site addresses use plain HTTP; the other services use HTTPS and need the certificate
// file named in the last line.
QStringList FakeServices::iniLines() const
{
    return {
        QStringLiteral("[Sunucular]"),
        QStringLiteral("EkapServis=%1").arg(httpsUrl()),
        QStringLiteral("EkapDetay=%1").arg(httpUrl()),
        // The browser engine keeps its own certificate store, which knows nothing of the test authority.
        QStringLiteral("EkapSite=%1").arg(httpUrl()),
        QStringLiteral("UreticiSite=%1").arg(httpsUrl()),
        QStringLiteral("HesapServis=%1").arg(httpsUrl()),
        QStringLiteral("GuncellemeAnahtari=%1").arg(fakeMakerPublicKey()),
        QStringLiteral("GuvenilirSertifikalar=%1").arg(QDir::toNativeSeparators(caPemPath())),
    };
}

// Calls the function once per server, so a route that keeps state of its own must expect calls
// from both servers' threads. Routes belong before start(), because httplib reads its handler
// lists without a lock while serving. They are tried in the order they were added, so a later
// route does not displace an earlier one that matches the same path.
void FakeServices::addRoutes(const std::function<void(httplib::Server&)>& add)
{
    add(*m_http);
    add(*m_https);
}

httplib::Server& FakeServices::httpServer()
{
    return *m_http;
}

httplib::Server& FakeServices::httpsServer()
{
    return *m_https;
}

// Holds one rule per path: a new one replaces the old, whether that was a failure or a fixed
// response. The delay is the whole wait for Slow and the pause between bytes for Trickle; the
// other failures do not use it.
void FakeServices::setFailure(const QString& path, Failure failure, int delayMs)
{
    std::lock_guard lock(m_mutex);
    // None removes the entry instead of storing it, so a shorter matching rule, such as one for
    // the whole folder, takes effect again. It removes a fixed response for the same path too.
    if (failure == Failure::None) {
        m_rules.erase(path);
        return;
    }
    Rule rule;
    rule.failure = failure;
    rule.delayMs = delayMs;
    m_rules[path] = rule;
}

// The fixed answer replaces whatever the route produced, so it also works for paths without a
// route. The route still runs first, with its side effects, and the path is matched as in
// ruleFor().
void FakeServices::setResponse(const QString& path, int status, const QByteArray& body, const QByteArray& contentType)
{
    std::lock_guard lock(m_mutex);
    Rule rule;
    rule.fixed = true;
    rule.status = status;
    rule.body = body;
    rule.contentType = contentType;
    m_rules[path] = rule;
}

void FakeServices::clearFailures()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

// Replaces the whole list, used from then on by the search, the single-tender lookup and the
// made-up result notices. A request already being answered keeps the copy it took.
void FakeServices::setTenders(const QJsonArray& tenders)
{
    std::lock_guard lock(m_mutex);
    m_tenders = tenders;
}

QJsonArray FakeServices::tenders() const
{
    std::lock_guard lock(m_mutex);
    return m_tenders;
}

// The key is the full number with its slash, such as "2026/100003". Given notices win over the
// made-up ones, and an empty array is a way to say that the tender has none.
void FakeServices::setResultNotices(const QString& ikn, const QJsonArray& notices)
{
    std::lock_guard lock(m_mutex);
    m_notices[ikn] = notices;
}

QList<RecordedRequest> FakeServices::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Takes a copy through requests(), which does its own locking, and filters that copy without
// holding the lock. The order of arrival is kept, and an empty prefix matches every request.
QList<RecordedRequest> FakeServices::requests(const QString& pathPrefix) const
{
    QList<RecordedRequest> found;
    const auto all = requests();
    for (const auto& request : all) {
        if (request.path.startsWith(pathPrefix)) {
            found.append(request);
        }
    }
    return found;
}

void FakeServices::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// The caller must hold m_mutex. An empty key matches every path, a key ending in "/" matches what
// lies below it, and another key must equal the path. With rules for "", "/a/" and "/a/b", a
// request for "/a/b" takes the last one and "/a/c" takes "/a/". Without a match it returns false
// and leaves the rule untouched.
bool FakeServices::ruleFor(const QString& path, Rule* rule) const
{
    // Longest matching key wins; std::map keeps keys sorted, so walk them all (there are few).
    int bestLength = -1;
    for (const auto& [key, candidate] : m_rules) {
        const bool matches = key.isEmpty() || key == path || (key.endsWith(QLatin1Char('/')) && path.startsWith(key));
        // Starting from -1 lets the empty key, of length 0, win when nothing longer matches.
        if (matches && key.size() > bestLength) {
            bestLength = static_cast<int>(key.size());
            *rule = candidate;
        }
    }
    return bestLength >= 0;
}

// Sleeps for up to the given time and returns true as soon as stop() is called, false when the
// time has passed. The caller must not hold m_mutex: it is taken here, and released while waiting.
bool FakeServices::waitStopped(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

// Runs on a server thread after the route has filled the response and before it is sent. The
// request is logged ahead of any delay or broken answer, so a test can find it while the client is
// still waiting.
void FakeServices::afterRouting(const QString& scheme, const httplib::Request& request, httplib::Response& response)
{
    RecordedRequest record;
    record.scheme = scheme;
    record.method = QByteArray::fromStdString(request.method);
    record.path = fromStd(request.path);
    for (const auto& [name, value] : request.headers) {
        record.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    }
    record.body = QByteArray::fromStdString(request.body);

    Rule rule;
    bool hasRule = false;
    {
        // The rule is copied out under the lock and applied after it is released. Keeping the lock
        // would block waitStopped() below, which takes the same mutex, and would hold up other
        // requests during a delay.
        std::lock_guard lock(m_mutex);
        m_requests.append(record);
        hasRule = ruleFor(record.path, &rule);
    }
    if (!hasRule) {
        return;
    }

    // The route's answer is already in `response`; replace what the rule says, and keep its framing
    // headers in step with the new body.
    auto replaceBody = [&response](int status, const std::string& body, const std::string& contentType) {
        response.status = status;
        response.reason.clear();
        // The headers are a multimap, so the old entries are removed before new ones are added.
        // The encoding must go as well, because the new body is not compressed.
        response.headers.erase("Content-Length");
        response.headers.erase("Content-Encoding");
        response.headers.erase("Content-Type");
        response.body = body;
        response.content_length_ = 0;
        // httplib turns to the content provider when the body is empty, so a provider left over
        // from the route would send its data in place of an empty answer.
        response.content_provider_ = nullptr;
        if (!contentType.empty()) {
            response.set_header("Content-Type", contentType);
        }
        response.set_header("Content-Length", std::to_string(body.size()));
    };
    // Announces more bytes than it sends. The provider writes the part at offset 0 and returns
    // false, which makes httplib give up the transfer and close the connection, so the client sees
    // the body end before its announced length.
    auto closeAfter = [&response](const std::string& part, std::size_t promised) {
        const std::string contentType = response.get_header_value("Content-Type");
        response.headers.erase("Content-Length");
        response.headers.erase("Content-Encoding");
        response.body.clear();
        response.set_content_provider(promised,
                                      contentType.empty() ? std::string(kJson) : contentType,
                                      [part](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset == 0 && !part.empty()) {
                                              sink.write(part.data(), part.size());
                                          }
                                          return false;
                                      });
        response.set_header("Content-Length", std::to_string(promised));
    };

    // A fixed response is complete in itself, so its failure field is not looked at.
    if (rule.fixed) {
        replaceBody(rule.status, toStd(rule.body), toStd(rule.contentType));
        return;
    }
    switch (rule.failure) {
    case Failure::None:
        break;
    case Failure::Refuse:
        replaceBody(300, "\"CAPTCHA_REQUIRED\"", kJson);
        break;
    case Failure::ServerError:
        replaceBody(500, "{\"Message\":\"Sunucu hatası\"}", kJson);
        break;
    case Failure::NotJson:
        replaceBody(200, "<html><body>Hizmet geçici olarak kullanılamıyor</body></html>", "text/html; charset=utf-8");
        break;
    case Failure::EmptyBody:
        replaceBody(200, std::string(), std::string());
        break;
    case Failure::Slow:
        // The route's own answer goes out after the wait, unchanged. The result does not matter
        // here: a stop just ends the wait early.
        waitStopped(rule.delayMs);
        break;
    case Failure::Drop:
        // The client still gets the status line and headers, promising 4096 bytes, and then no
        // body at all. This is a lost connection in mid-answer, not a refused one.
        closeAfter(std::string(), 4096);
        break;
    case Failure::Truncate: {
        // An answer that comes from a provider has an empty body here, so a small sample takes its
        // place and there is something to cut. The sample is 23 bytes long: 11 are sent, ending
        // inside the tender number, while 23 are announced.
        const std::string body = response.body.empty() ? std::string("[{\"IKN\":\"2026/100001\"}]") : response.body;
        closeAfter(body.substr(0, body.size() / 2), body.size());
        break;
    }
    case Failure::Trickle: {
        const std::string body = response.body;
        const std::string contentType = response.get_header_value("Content-Type");
        const int delayMs = rule.delayMs;
        response.headers.erase("Content-Length");
        response.headers.erase("Content-Encoding");
        response.body.clear();
        // httplib calls the provider again with the next offset until the whole length is sent,
        // and each call writes one byte. The pause is skipped before the first byte, so 5 bytes
        // with a delay of 100 ms take about 400 ms. A stop during a pause returns false and breaks
        // the answer off.
        response.set_content_provider(body.size(),
                                      contentType.empty() ? std::string(kJson) : contentType,
                                      [this, body, delayMs](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          return !(offset > 0 && waitStopped(delayMs))
                                                 && sink.write(body.data() + offset, 1);
                                      });
        response.set_header("Content-Length", std::to_string(body.size()));
        break;
    }
    }
}

// --- the authority's mobile service ---------------------------------------------------------------

void FakeServices::installMobileService(httplib::Server& server)
{
    const std::string base = toStd(kMobileBase.toUtf8());

    // Both filter fields are read as strings. A missing field, or one sent as a JSON number, reads
    // as empty and so does not narrow the search.
    server.Post(base + "IhaleArama", [this](const httplib::Request& request, httplib::Response& response) {
        QJsonParseError error{};
        const QJsonDocument filter = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &error);
        if (error.error != QJsonParseError::NoError || !filter.isObject()) {
            response.status = 400;
            response.set_content("\"Geçersiz arama filtresi\"", kJson);
            return;
        }
        // The type (-1: all) and the province's plate code (0: all) narrow the list; the rest is not looked at.
        const QString type = filter.object().value(QStringLiteral("ihaleTuru")).toString();
        const int province = filter.object().value(QStringLiteral("ilKod")).toString().toInt();
        const QJsonArray all = tenders();
        QJsonArray found;
        for (const auto& value : all) {
            // Counts matches and not tenders looked at, so an answer holds the first 250 that fit
            // the filter, in list order.
            if (found.size() >= 250) {
                break;
            }
            const QJsonObject tender = value.toObject();
            const bool typeMatches = type.isEmpty() || type == QLatin1String("-1")
                                     || type == tender.value(QStringLiteral("IhaleTipi")).toString();
            const bool provinceMatches =
                province <= 0 || provinceCode(tender.value(QStringLiteral("IdareIlAdi")).toString()) == province;
            if (typeMatches && provinceMatches) {
                found.append(tender);
            }
        }
        response.set_content(jsonText(found), kJson);
    });

    // The tender number contains a slash and so arrives as two path segments, which are joined
    // again: ".../2026/100001" looks for "2026/100001". An unknown number gets an empty object
    // with status 200, not a 404.
    server.Get(base + "IhaleV2/([^/]+)/([^/]+)", [this](const httplib::Request& request, httplib::Response& response) {
        const QString ikn = fromStd(request.matches[1]) + QLatin1Char('/') + fromStd(request.matches[2]);
        const QJsonArray all = tenders();
        for (const auto& tender : all) {
            if (tender.toObject().value(QStringLiteral("IKN")).toString() == ikn) {
                response.set_content(jsonText(tender), kJson);
                return;
            }
        }
        response.set_content("{}", kJson);
    });

    // The "/10/1" ending is part of the pattern, so a request with other numbers there does not
    // reach this route.
    server.Get(base + "SonucIlanlari/([^/]+)/([^/]+)/10/1",
               [this](const httplib::Request& request, httplib::Response& response) {
                   const QString ikn = fromStd(request.matches[1]) + QLatin1Char('/') + fromStd(request.matches[2]);
                   response.set_content(jsonText(resultNoticesFor(ikn)), kJson);
               });
}

// Returns the notices set by the test, or else makes them up from the tender. They depend on the
// tender alone, so repeated requests get the same answer. An unknown tender, one with an
// unreadable date and one held today or later have none.
QJsonArray FakeServices::resultNoticesFor(const QString& ikn) const
{
    QJsonObject tender;
    {
        std::lock_guard lock(m_mutex);
        const auto given = m_notices.find(ikn);
        if (given != m_notices.end()) {
            return given->second;
        }
        for (const auto& candidate : m_tenders) {
            if (candidate.toObject().value(QStringLiteral("IKN")).toString() == ikn) {
                tender = candidate.toObject();
                break;
            }
        }
    }
    if (tender.isEmpty()) {
        return {};
    }
    const QDateTime held = QDateTime::fromString(tender.value(QStringLiteral("IhaleTarihi")).toString(),
                                                 QStringLiteral("dd.MM.yyyy HH:mm"));
    if (!held.isValid() || held.date() >= QDate::currentDate()) {
        return {};
    }
    // Takes the part after the slash; text that is not a number counts as 0. The remainder gives
    // one to three lots: 100003 % 3 is 1, so "2026/100003" has two, with the seeds 100003 and
    // 100010.
    const int serial = ikn.section(QLatin1Char('/'), 1).toInt();
    const int lots = 1 + serial % 3;
    QJsonArray notices;
    for (int lot = 0; lot < lots; ++lot) {
        const int seed = serial + lot * 7;
        // Amounts are whole hundredths in 64 bits, so no rounding creeps in. For seed 100003 the
        // remainder is 93, and 25000000 + 93 * 1357911 = 151285723, written as "1512857,23".
        const qint64 estimate = 250'000'00LL + (seed % 97) * 13'579'11LL;
        QList<QPair<QString, QString>> elements{
            {QStringLiteral("IhaleTarih"), tender.value(QStringLiteral("IhaleTarihi")).toString()},
            {QStringLiteral("IhaleUsul"), QString::fromUtf8(kProcedures[seed % countOf(kProcedures)])},
            {QStringLiteral("IhaleYaklasikMaliyet"), money(estimate * lots)},
        };
        // The estimate per lot is present only when there are several lots; with a single one it
        // would equal the total above.
        if (lots > 1) {
            elements.append({QStringLiteral("IhaleKisimYaklasikMaliyet"), money(estimate)});
        }
        elements.append({QStringLiteral("IhaleAdi"), tender.value(QStringLiteral("IhaleAdi")).toString()});
        elements.append({QStringLiteral("TeslimYeri"), tender.value(QStringLiteral("IsinYeri")).toString()});
        // An even seed gives a delivery date and an odd one a duration in days, so a reader of the
        // notices meets both forms.
        if (seed % 2 == 0) {
            elements.append(
                {QStringLiteral("TeslimTarihi"), held.date().addDays(90).toString(QStringLiteral("dd.MM.yyyy"))});
        } else {
            elements.append({QStringLiteral("IsinSuresi"), QStringLiteral("%1 (Gün)").arg(120 + seed % 240)});
        }
        // The counts are derived from one number so that they fit together: there are fewer offers
        // than buyers and fewer valid offers than offers. Seed 100003 gives 5 buyers, 7 downloads,
        // 4 offers and 3 valid ones.
        const int bought = 3 + seed % 11;
        elements.append({QStringLiteral("DokumanSatinAlanSayisi"), QString::number(bought)});
        elements.append({QStringLiteral("EImzaliIndirenSayisi"), QString::number(bought + 2)});
        elements.append({QStringLiteral("ToplamTeklifSayisi"), QString::number(bought - 1)});
        elements.append({QStringLiteral("ToplamGecereliTeklifSayisi"), QString::number(std::max(1, bought - 2))});
        if (seed % 3 == 0) {
            elements.append({QStringLiteral("Avantaj"), QStringLiteral("1")});
            elements.append({QStringLiteral("FiyatAvantaj"), QStringLiteral("15")});
            elements.append({QStringLiteral("FiyatAvantajYuzde"), QStringLiteral("1")});
        } else {
            elements.append({QStringLiteral("Avantaj"), QStringLiteral("0")});
        }
        elements.append(
            {QStringLiteral("SozlesmeTarih"), held.date().addDays(21).toString(QStringLiteral("dd.MM.yyyy"))});
        // Multiplies before dividing to keep the hundredths; what lies below them is cut off. An
        // estimate of 151285723 gives 131618579, written as "1316185,79".
        elements.append({QStringLiteral("SozlesmeBedel"), money(estimate * 87 / 100)});
        elements.append({QStringLiteral("SozlesmeSuresi"), QStringLiteral("%1 Gün").arg(90 + seed % 300)});
        elements.append({QStringLiteral("YukleniciUyruk"), QStringLiteral("Yerli")});
        elements.append({QStringLiteral("IhaleKazanan"), QString::fromUtf8(kWinners[seed % countOf(kWinners)])});
        elements.append({QStringLiteral("IstekliAdres"),
                         QStringLiteral("Atatürk Mahallesi Cumhuriyet Caddesi No:%1 %2")
                             .arg(1 + seed % 150)
                             .arg(tender.value(QStringLiteral("IdareIlAdi")).toString())});
        notices.append(makeResultNotice(elements));
    }
    return notices;
}

// Writes the elements in the order given, repeats included. The texts are escaped but the names
// are not, so a name must be a valid XML element name.
QString FakeServices::resultNoticeXml(const QList<QPair<QString, QString>>& elements)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SonucIlani>\n");
    for (const auto& [name, text] : elements) {
        // Both values go into one arg() call, which fills the places in a single pass. A "%1"
        // inside a text therefore stays as it is.
        xml += QStringLiteral("  <%1>%2</%1>\n").arg(name, text.toHtmlEscaped());
    }
    xml += QStringLiteral("</SonucIlani>");
    return xml;
}

// Takes the winner for the HTML and the notice date from the same elements that make up the XML,
// so the two forms agree. A missing element leaves its place empty; of a repeated one the last
// counts.
QJsonObject FakeServices::makeResultNotice(const QList<QPair<QString, QString>>& elements)
{
    QString winner;
    QString date;
    for (const auto& [name, text] : elements) {
        if (name == QLatin1String("IhaleKazanan")) {
            winner = text;
        } else if (name == QLatin1String("SozlesmeTarih")) {
            date = text;
        }
    }
    QJsonObject notice;
    notice.insert(QStringLiteral("IlanHtml"),
                  QStringLiteral("<html><body><h3>SONUÇ İLANI</h3><p>Yüklenici: %1</p></body></html>")
                      .arg(winner.toHtmlEscaped()));
    notice.insert(QStringLiteral("IlanTarihi"), date);
    notice.insert(QStringLiteral("IlanTipi"), QStringLiteral("Sonuç İlanı"));
    notice.insert(QStringLiteral("IlanXml"), resultNoticeXml(elements));
    return notice;
}

// Makes the same list for the same count and date, with serials counting up from 100001. Subjects,
// provinces, authorities and procedures are picked by remainder from lists of different lengths,
// so their combinations vary. A count of zero gives an empty array.
QJsonArray FakeServices::makeTenders(int count, const QDate& around)
{
    QJsonArray tenders;
    for (int i = 0; i < count; ++i) {
        const int serial = 100001 + i;
        const QString province = QString::fromUtf8(kProvinces[i % countOf(kProvinces)].name);
        // Runs from 1 to 4, which skips the empty entry of kTypes.
        const int type = 1 + i % 4;
        // Every third tender has been held already; the others lie ahead, the newest first.
        const int dayOffset = i % 3 == 2 ? -(3 + i) : (count - i) / 2 + 1;
        // With 60 tenders the offsets begin 31, 30 and -5 days, and the last is -62. Tenders ahead
        // are at least one day ahead, so none falls on the given date itself. The hours run from 9
        // to 16, in quarter-hour steps.
        const QDateTime held(around.addDays(dayOffset), QTime(9 + i % 8, (i % 4) * 15));
        const QDate approved = held.date().addDays(-30);
        const QString authority =
            QStringLiteral("%1 %2").arg(province, QString::fromUtf8(kAuthorities[i % countOf(kAuthorities)]));
        QJsonObject tender;
        tender.insert(QStringLiteral("BagliOlduguEnUstIdare"), QString::fromUtf8(kParents[i % countOf(kParents)]));
        tender.insert(QStringLiteral("BagliOlduguIdare"), QStringLiteral("%1 Valiliği").arg(province));
        tender.insert(QStringLiteral("DuzeltmeIlanlari"), i % 5 == 0 ? QStringLiteral("1") : QString());
        // The number takes the year of the given date, while the title below takes the year the
        // tender is held, so the two can differ around New Year.
        tender.insert(QStringLiteral("IKN"), QStringLiteral("%1/%2").arg(around.year()).arg(serial));
        tender.insert(QStringLiteral("IdareAdi"), authority);
        tender.insert(QStringLiteral("IdareIlAdi"), province);
        tender.insert(QStringLiteral("IdariSartnameHtml"), QString());
        tender.insert(
            QStringLiteral("IhaleAdi"),
            QStringLiteral("%1 %2").arg(held.date().year()).arg(QString::fromUtf8(kSubjects[i % countOf(kSubjects)])));
        tender.insert(QStringLiteral("IhaleDurumu"),
                      dayOffset < 0 ? QStringLiteral("Sonuç İlanı Yayımlanmış")
                                    : QStringLiteral("Teklif Vermeye Açık"));
        tender.insert(QStringLiteral("IhaleIlani"),
                      QStringLiteral("<p>%1 ihale ilanı</p>").arg(authority.toHtmlEscaped()));
        tender.insert(
            QStringLiteral("IhaleKapsamTurUsul"),
            QStringLiteral("4734 / %1 / %2")
                .arg(QString::fromUtf8(kTypes[type]), QString::fromUtf8(kProcedures[i % countOf(kProcedures)])));
        tender.insert(QStringLiteral("IhaleTarihi"), held.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        tender.insert(QStringLiteral("IhaleTipi"), QString::number(type));
        tender.insert(QStringLiteral("IhaleYer"), QStringLiteral("%1 Toplantı Salonu, %2").arg(authority, province));
        tender.insert(QStringLiteral("Ilan2015SonrasiMi"), QStringLiteral("true"));
        tender.insert(QStringLiteral("IlanHtml"), QString());
        tender.insert(QStringLiteral("IlanSekli"), QStringLiteral("Ulusal"));
        tender.insert(QStringLiteral("IptalIlani"), QString());
        tender.insert(QStringLiteral("IsinYeri"), QStringLiteral("%1 ili merkez ve ilçeleri").arg(province));
        tender.insert(QStringLiteral("OnIlan"), QString());
        tender.insert(QStringLiteral("OnayTarihi"), approved.toString(QStringLiteral("dd.MM.yyyy")));
        tender.insert(QStringLiteral("SonucIlanlari"), dayOffset < 0 ? QStringLiteral("1") : QString());
        tenders.append(tender);
    }
    return tenders;
}

// --- the test certificate authority --------------------------------------------------------------

namespace
{
    // Lets a unique_ptr free the OpenSSL object on each early return below.
    struct X509Deleter
    {
        void operator()(X509* x) const { X509_free(x); }
    };
    struct KeyDeleter
    {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    using X509Ptr = std::unique_ptr<X509, X509Deleter>;
    using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

    // The context names the issuer and the subject, from which OpenSSL works out values such as
    // "hash" and "keyid:always". The certificate must therefore have its public key already, and
    // the issuer its own key identifier.
    bool addExtension(X509* certificate, X509* issuer, int nid, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (!extension) {
            return false;
        }
        // X509_add_ext() stores a copy, so the extension made here is freed whether or not adding
        // it worked.
        const bool added = X509_add_ext(certificate, extension, -1) == 1;
        X509_EXTENSION_free(extension);
        return added;
    }

    // Without an issuer it makes a self-signed authority, otherwise a server certificate signed
    // with the issuer's key. Returns null if an extension or the signature fails.
    X509Ptr makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey)
    {
        X509Ptr certificate(X509_new());
        if (!certificate) {
            return nullptr;
        }
        // The version field counts from zero, so 2 means X.509 version 3, which extensions
        // require.
        X509_set_version(certificate.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
        // Valid from a day ago, so a small difference between clocks does not matter, and for 30
        // days from now.
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24L * 3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 30L * 24 * 3600);
        X509_set_pubkey(certificate.get(), key);
        X509_NAME* name = X509_get_subject_name(certificate.get());
        X509_NAME_add_entry_by_txt(
            name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Meltora Test"), -1, -1, 0);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509* signer = issuer ? issuer : certificate.get();
        // For the authority the signer is the certificate itself, so its subject name has to be
        // filled in before it is copied as the issuer.
        X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
        bool ok = addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
        if (issuer) {
            ok = ok && addExtension(certificate.get(), signer, NID_authority_key_identifier, "keyid:always")
                 && addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE")
                 && addExtension(certificate.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment")
                 && addExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth")
                 && addExtension(certificate.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
        } else {
            ok = ok && addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE")
                 && addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        }
        // Signing comes last because the signature covers the fields and extensions set above; a
        // later change would make it invalid.
        if (!ok || X509_sign(certificate.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) {
            return nullptr;
        }
        return certificate;
    }
} // namespace

// Makes the authority, a server certificate signed by it and the PEM file for the clients. The
// authority's key is freed on return, so no further certificate can be signed by it.
bool FakeServices::makeCertificates()
{
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("No temporary folder for the test certificates");
        return false;
    }
    KeyPtr caKey(EVP_EC_gen("P-256"));
    KeyPtr serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        m_error = QStringLiteral("Cannot make the test keys");
        return false;
    }
    // The mask keeps the time within 31 bits, so it fits a long that has 32. The server
    // certificate gets the next number, because one issuer must not use a serial twice.
    const long serial = static_cast<long>(QDateTime::currentSecsSinceEpoch() & 0x7fffffff);
    X509Ptr ca = makeCertificate(caKey.get(), "Meltora Test CA", serial, nullptr, nullptr);
    X509Ptr server = ca ? makeCertificate(serverKey.get(), "127.0.0.1", serial + 1, ca.get(), caKey.get()) : nullptr;
    if (!ca || !server) {
        m_error = QStringLiteral("Cannot make the test certificates");
        return false;
    }
    // Converts the path to the file system's own encoding, which fopen() expects.
    const QByteArray path = QFile::encodeName(caPemPath());
    FILE* file = std::fopen(path.constData(), "wb");
    if (!file) {
        m_error = QStringLiteral("Cannot write %1").arg(caPemPath());
        return false;
    }
    const bool written = PEM_write_X509(file, ca.get()) == 1;
    std::fclose(file);
    if (!written) {
        m_error = QStringLiteral("Cannot write %1").arg(caPemPath());
        return false;
    }
    // Ownership passes to the members once every step has worked. A set m_certificate therefore
    // also means that the key is set and the PEM file written, and start() relies on this.
    m_certificate = server.release();
    m_key = serverKey.release();
    return true;
}
