/*
 * Downloads one web address into an existing local file, with retries, driven by the event loop.
 * start() opens the file and beginTry() sends the request; the reply's signals then lead through
 * onMetaData(), onData() and onFinished(). endTry() either finishes or starts the pause timer,
 * whose timeout calls beginTry() again. A handler that gives up records m_abortReason and then
 * aborts, and onFinished() turns that reason into the outcome. finish() closes the file, removes
 * it unless the download succeeded, and announces the end.
 */
#include "platform/net/FileDownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/net/RestRequest.h"

namespace
{
    constexpr int kReportIntervalMs = 100;
    // Bounds what the reply holds in memory between two reads by onData().
    constexpr qint64 kReadBuffer = 1024 * 1024;

    bool isSuccess(int status)
    {
        return status >= 200 && status < 300;
    }

    bool isClientError(int status)
    {
        return status >= 400 && status < 500;
    }

    int statusOf(const QNetworkReply* reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
} // namespace

FileDownloader::FileDownloader(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_idle(new QTimer(this))
    , m_pause(new QTimer(this))
{
    m_idle->setSingleShot(true);
    m_pause->setSingleShot(true);
    // The reason is stored before abort(), which makes the reply emit finished(), where
    // onFinished() reads it. It is not marked final, so silence leads to another try.
    connect(m_idle, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_abortReason = QStringLiteral("%1 sent nothing for %2 ms").arg(m_url.host()).arg(m_timeoutMs);
            m_reply->abort();
        }
    });
    connect(m_pause, &QTimer::timeout, this, &FileDownloader::beginTry);
}

FileDownloader::~FileDownloader()
{
    // Comes first so that no handler or pending retry touches the file while it is closed and
    // removed.
    stopReply();
    // A download cut short leaves no part of the file behind.
    if (isBusy() && m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

Status FileDownloader::start(const QUrl& url, const QString& localFile)
{
    if (isBusy()) {
        return Status::failure(QStringLiteral("Operation is in progress"));
    }
    m_url = url;
    m_error.clear();
    m_try = 0;
    m_progress = {};
    setStatus(ProcessStatus::InProgress);

    QString refusal;
    const QString scheme = url.scheme().toLower();
    // ExistingOnly below means the file has to be there already; a missing one is refused, not
    // created.
    m_file.setFileName(localFile);
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        refusal = QStringLiteral("Not a web address: %1").arg(url.toString());
    } else if (!m_file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        refusal = QStringLiteral("Cannot write %1: %2").arg(localFile, m_file.errorString());
    }
    if (!refusal.isEmpty()) {
        // Ends as every download does: later, with its status and its completion, the local file removed.
        QTimer::singleShot(0, this, [this, refusal] {
            m_error = refusal;
            finish(ProcessStatus::Failed);
        });
        return Status();
    }
    beginTry();
    return Status();
}

void FileDownloader::beginTry()
{
    ++m_try;
    m_progress = {};
    m_abortReason.clear();
    m_abortIsFinal = false;
    // A retry asks for the whole file again, so the bytes of the failed try are dropped.
    if (!m_file.resize(0) || !m_file.seek(0)) {
        endTry(TryOutcome::Final, QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
        return;
    }

    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::UserAgentHeader, RestRequest::defaultUserAgent());
    // The file as it lies on the host: its length and signature are of those bytes.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = m_manager->get(request);
    reply->setReadBufferSize(kReadBuffer);
    m_reply = reply;
    // Sending, metadata and data restart this timer, so m_timeoutMs bounds a silence and not the
    // whole download.
    connect(reply, &QNetworkReply::requestSent, this, [this] { m_idle->start(m_timeoutMs); });
    connect(reply, &QNetworkReply::metaDataChanged, this, &FileDownloader::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &FileDownloader::onData);
    connect(reply, &QNetworkReply::finished, this, &FileDownloader::onFinished);
    m_tryClock.start();
    m_reportClock.start();
    m_idle->start(m_timeoutMs);
    report(true);
}

void FileDownloader::onMetaData()
{
    if (!m_reply || !m_abortReason.isEmpty()) {
        return;
    }
    m_idle->start(m_timeoutMs);
    const int status = statusOf(m_reply);
    if (status >= 300 && status < 400) {
        return; // a redirect, which the manager follows
    }
    // A 404 is final, while a 503 leaves room for another try.
    if (!isSuccess(status)) {
        m_abortReason = QStringLiteral("The server answered %1").arg(status);
        m_abortIsFinal = isClientError(status);
        m_reply->abort();
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // 0 stands for an unknown length: the size limit then rests on onData() alone, and
    // onFinished() skips its check for a short answer.
    m_progress.total = length.isValid() ? std::max<qint64>(0, length.toLongLong()) : 0;
    if (m_progress.total > m_maxSize) {
        m_abortReason = QStringLiteral("The file is larger than %1 bytes").arg(m_maxSize);
        m_abortIsFinal = true;
        m_reply->abort();
        return;
    }
    report(true);
}

void FileDownloader::onData()
{
    if (!m_reply || !m_abortReason.isEmpty() || !isSuccess(statusOf(m_reply))) {
        return;
    }
    m_idle->start(m_timeoutMs);
    const QByteArray bytes = m_reply->readAll();
    m_progress.received += bytes.size();
    // Tested before the write, so a block that passes the limit does not reach the file.
    if (m_progress.received > m_maxSize) {
        m_abortReason = QStringLiteral("The file is larger than %1 bytes").arg(m_maxSize);
        m_abortIsFinal = true;
        m_reply->abort();
        return;
    }
    if (m_file.write(bytes) != bytes.size()) {
        m_abortReason = QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
        m_abortIsFinal = true;
        m_reply->abort();
        return;
    }
    report(false);
}

void FileDownloader::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply) {
        return;
    }
    m_idle->stop();
    // Takes what is still in the reply's buffer. This may itself set m_abortReason, hence the test
    // after it.
    if (m_abortReason.isEmpty()) {
        onData();
    }
    m_reply = nullptr;
    // Deletion is deferred because this runs inside the reply's own signal and `reply` is still
    // read below.
    reply->deleteLater();

    // Tested before reply->error(), which after an abort would tell only of a cancelled operation.
    if (!m_abortReason.isEmpty()) {
        endTry(m_abortIsFinal ? TryOutcome::Final : TryOutcome::Retry, m_abortReason);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        endTry(TryOutcome::Retry, reply->errorString());
        return;
    }
    const int status = statusOf(reply);
    if (!isSuccess(status)) {
        endTry(isClientError(status) ? TryOutcome::Final : TryOutcome::Retry,
               QStringLiteral("The server answered %1").arg(status));
        return;
    }
    // Catches an answer that stops early without an error: 900 of 1000 bytes is a failed try.
    if (m_progress.total > 0 && m_progress.received != m_progress.total) {
        endTry(TryOutcome::Retry,
               QStringLiteral("The answer ended after %1 of %2 bytes").arg(m_progress.received).arg(m_progress.total));
        return;
    }
    // QFile buffers its writes, so a write error may show only here, before success is announced.
    if (!m_file.flush()) {
        endTry(TryOutcome::Final, QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
        return;
    }
    endTry(TryOutcome::Done, QString());
}

void FileDownloader::endTry(TryOutcome outcome, const QString& error)
{
    m_error = error;
    // m_try counts from 1: with m_tryCount 3, a retryable failure of try 1 or 2 starts the pause,
    // and one of try 3 ends the download.
    if (outcome == TryOutcome::Done) {
        report(true);
        finish(ProcessStatus::Success);
    } else if (outcome == TryOutcome::Retry && m_try < m_tryCount) {
        m_pause->start(m_tryDelayMs);
    } else {
        finish(ProcessStatus::Failed);
    }
}

void FileDownloader::finish(ProcessStatus status)
{
    m_file.close();
    if (status != ProcessStatus::Success) {
        m_file.remove();
    }
    // Set before completed(), so a listener finds the final status and a closed file.
    setStatus(status);
    emit completed();
}

void FileDownloader::setStatus(ProcessStatus status)
{
    if (status != m_status) {
        m_status = status;
        emit statusChanged(status);
    }
}

void FileDownloader::report(bool force)
{
    if (!force && m_reportClock.elapsed() < kReportIntervalMs) {
        return;
    }
    m_reportClock.restart();
    const qint64 elapsedMs = m_tryClock.elapsed();
    // The average of the current try in bytes per second: 500000 bytes after 250 ms give 2000000.
    // Within the first millisecond it is 0, which avoids dividing by zero.
    m_progress.speed = elapsedMs > 0 ? double(m_progress.received) * 1000.0 / double(elapsedMs) : 0.0;
    emit progressed(m_progress);
}

void FileDownloader::stopReply()
{
    m_idle->stop();
    m_pause->stop();
    if (QNetworkReply* reply = m_reply) {
        // Cleared and disconnected before the abort, so the finished() it causes does not reach
        // onFinished() and start a retry.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
