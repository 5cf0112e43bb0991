#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "common/Result.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

/**
 * Downloads one file over HTTP(S) straight to disk, on the GUI thread's event loop.
 *
 * A download is a number of tries (5 by default) a pause apart (5000 ms). Each try fetches the whole
 * file anew into the local file; it succeeds with a 2xx status and the whole body (as long as the
 * announced length, when there is one). The time-out (5000 ms) bounds connecting and every wait for
 * the next data, not the whole transfer. A client error status (4xx) and a file larger than the cap
 * (512 MiB by default) end the download at once. After a failed download the local file is removed.
 *
 * Reports: statusChanged() when the status changes (in progress at the start, then success or
 * failed), progressed() now and then while data comes, and completed() once at the end, whatever the
 * outcome. None of them is emitted after the downloader is destroyed, which stops a running download.
 */
class FileDownloader final : public QObject
{
    Q_OBJECT

public:
    /** The process status, in its fixed order. */
    enum class ProcessStatus
    {
        Ready,
        Success,
        Failed,
        Errors,
        InProgress,
        Stopped,
    };
    Q_ENUM(ProcessStatus)

    /** Where a download stands. `speed` is the bytes of this try over the seconds since it began. */
    struct Progress
    {
        qint64 received = 0;
        /** The announced length; 0 when the server gave none. */
        qint64 total = 0;
        double speed = 0;
    };

    explicit FileDownloader(QObject* parent = nullptr);
    ~FileDownloader() override;

    void setTryCount(int count) { m_tryCount = count; }
    int tryCount() const { return m_tryCount; }
    void setTryDelay(int ms) { m_tryDelayMs = ms; }
    int tryDelay() const { return m_tryDelayMs; }
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }
    qint64 maxSize() const { return m_maxSize; }

    /**
     * Starts downloading `url` into `localFile`, an existing file that is written from its start (it
     * is never created here). Refused with "Operation is in progress" while a download runs; that one
     * goes on.
     */
    Status start(const QUrl& url, const QString& localFile);

    bool isBusy() const { return m_status == ProcessStatus::InProgress; }
    ProcessStatus status() const { return m_status; }
    const Progress& progress() const { return m_progress; }
    /** Why the last download failed; empty after a success. */
    const QString& errorText() const { return m_error; }

signals:
    void statusChanged(FileDownloader::ProcessStatus status);
    void progressed(const FileDownloader::Progress& progress);
    void completed();

private:
    enum class TryOutcome
    {
        Done,
        Retry,
        Final,
    };

    void beginTry();
    void onMetaData();
    void onData();
    void onFinished();
    void endTry(TryOutcome outcome, const QString& error);
    void finish(ProcessStatus status);
    void setStatus(ProcessStatus status);
    void report(bool force);
    void stopReply();

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_idle = nullptr;
    QTimer* m_pause = nullptr;
    QFile m_file;
    QUrl m_url;

    int m_tryCount = 5;
    int m_tryDelayMs = 5000;
    int m_timeoutMs = 5000;
    qint64 m_maxSize = qint64(512) * 1024 * 1024;

    ProcessStatus m_status = ProcessStatus::Ready;
    Progress m_progress;
    QString m_error;
    QString m_abortReason;
    bool m_abortIsFinal = false;
    int m_try = 0;
    QElapsedTimer m_tryClock;
    QElapsedTimer m_reportClock;
};
