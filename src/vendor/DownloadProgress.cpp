/*
 * Turns a download's raw progress numbers into the texts and bar values to show.
 * downloadProgressTexts() does the combining and leaves the wording of sizes and times to the two
 * Format functions. Numbers follow the user's locale, while the units and status words are fixed
 * Turkish or short unit texts. Nothing is stored between calls.
 */
#include "vendor/DownloadProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QLocale>

namespace
{
    QString number(double value)
    {
        // Delphi's "%.2n": two decimals, grouped as the user's number format groups.
        return QLocale().toString(value, 'f', 2);
    }
} // namespace

// Each unit starts at exactly 1024 of the one before: 1536 bytes give 1.50 Kb, and 1 GiB gives
// 1024 Mb, with the locale's separators.
QString FormatTransferSize(double bytes)
{
    if (bytes < 1024) {
        return number(bytes) + QStringLiteral(" b");
    }
    bytes /= 1024;
    if (bytes < 1024) {
        return number(bytes) + QStringLiteral(" Kb");
    }
    return number(bytes / 1024) + QStringLiteral(" Mb");
}

QString FormatRemainingTime(double seconds)
{
    // Counted in 64 bits: a 16-bit minute count would wrap after about 45 days.
    constexpr double kLargest = 9.0e18;
    // NaN, infinity and negative times count as 0. The cap lies below the largest qint64 (about
    // 9.22e18), because converting a larger double would be undefined.
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(std::min(seconds, kLargest))) : 0;
    const qint64 minutesAll = total / 60;
    const qint64 secondsPart = total - 60 * minutesAll;
    const qint64 hoursAll = minutesAll / 60;
    const qint64 minutesPart = minutesAll - 60 * hoursAll;
    const qint64 days = hoursAll / 24;
    const qint64 hoursPart = hoursAll - 24 * days;

    QString text;
    if (days > 0) {
        text += QStringLiteral("%1 g ").arg(days);
    }
    // The hours also show when they are 0 after a day count: 86405 seconds give "1 g 0 sa 5 sn",
    // and 93784 give "1 g 2 sa 3 dk 4 sn".
    if (days > 0 || hoursPart > 0) {
        text += QStringLiteral("%1 sa ").arg(hoursPart);
    }
    if (minutesPart > 0) {
        text += QStringLiteral("%1 dk ").arg(minutesPart);
    }
    text += QStringLiteral("%1 sn").arg(secondsPart);
    return text;
}

DownloadProgressTexts downloadProgressTexts(const FileDownloader::Progress& progress)
{
    DownloadProgressTexts texts;
    const double received = double(progress.received);
    const double total = double(progress.total);
    texts.indirilen = FormatTransferSize(received) + QStringLiteral(" / ") + FormatTransferSize(total);
    texts.indirmeHizi = FormatTransferSize(progress.speed) + QStringLiteral("/s");
    // An unknown total or a speed of 0 gives "0 sn" and avoids the division by zero.
    texts.sure = FormatRemainingTime(total > 0 && progress.speed > 0 ? (total - received) / progress.speed : 0.0);

    // A bar of 0..0 runs as a busy indicator: with no total it stays an empty 0..1 bar.
    if (progress.total > 0) {
        int shift = 0;
        // Halves the total until it fits an int: 5,000,000,000 needs a shift of 2 and becomes
        // 1,250,000,000. Received bytes get the same shift, so 2,500,000,000 becomes 625,000,000,
        // still half the bar.
        while ((progress.total >> shift) > std::numeric_limits<int>::max()) {
            ++shift;
        }
        texts.barMaximum = int(progress.total >> shift);
        texts.barValue = int(std::clamp<qint64>(progress.received >> shift, 0, texts.barMaximum));
    }
    return texts;
}

QString downloadStatusText(FileDownloader::ProcessStatus status)
{
    switch (status) {
    case FileDownloader::ProcessStatus::Ready:
        return QStringLiteral("Hazır.");
    case FileDownloader::ProcessStatus::Success:
        return QStringLiteral("Tamamlandı.");
    case FileDownloader::ProcessStatus::Failed:
        return QStringLiteral("Tamamlanamadı.");
    case FileDownloader::ProcessStatus::Errors:
        return QStringLiteral("Uyarı.");
    case FileDownloader::ProcessStatus::InProgress:
        return QStringLiteral("İndiriliyor.");
    case FileDownloader::ProcessStatus::Stopped:
        return QStringLiteral("Durduruldu.");
    }
    return QString();
}
