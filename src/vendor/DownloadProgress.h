#pragma once

#include <QString>

#include "platform/net/FileDownloader.h"

/** A byte count for the updater's fields: "b" below 1024, then "Kb", then "Mb" however large. */
QString FormatTransferSize(double bytes);

/**
 * A number of seconds as "D g H sa M dk S sn": the days only when there are any, the hours with
 * them or when there are any, the minutes when there are any, the seconds always. Fractions of a
 * second are dropped; a negative time counts as 0.
 */
QString FormatRemainingTime(double seconds);

/** What the updater shows of a download's progress. */
struct DownloadProgressTexts
{
    QString indirilen; ///< received / total
    QString indirmeHizi; ///< speed per second
    QString sure; ///< remaining time
    /** The bar's range is 0..barMaximum; sizes beyond its reach are scaled down alike. */
    int barMaximum = 1;
    int barValue = 0;
};

DownloadProgressTexts downloadProgressTexts(const FileDownloader::Progress& progress);

/** The "Durum" text of a process status. */
QString downloadStatusText(FileDownloader::ProcessStatus status);
