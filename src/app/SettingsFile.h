#pragma once

#include <QDate>
#include <QString>
#include <QTime>

class Clock;
class ProfileIni;

/** The settings page's values as "Ayarlar.ini" keeps them: positions, dates, a time, a switch, a theme. */
struct StoredSettings
{
    int ihaleTuru = 2;
    int ihaleUsulu = 0;
    int tarih = 0;
    QDate basTar;
    QDate bitTar;
    int sehir = 0;
    int yasaKapsami = 0;
    int ihaleDurumu = 0;
    int orderBy = 0;
    QTime zamanlamaSaati{15, 0};
    bool baslangictaBaslat = true;
    QString temalar = QStringLiteral("Volcano");
};

namespace SettingsFile
{
    /**
     * Reads every entry, each with its default when the file, the key or a readable value is missing:
     * positions as whole numbers (decimal or "0x" hexadecimal), dates in the user's short date format
     * (default today), the time in the long time format (default 15:00:00), the switch as a number
     * (not 0 is on), the theme as stored (only a missing key gives "Volcano").
     */
    StoredSettings read(const ProfileIni& ini, const Clock& clock);

    /**
     * Writes the twelve entries in their fixed order, each at once. The first entry that cannot be
     * written throws MeltoraError("Unable to write to <path>"); those before it stay written.
     */
    void write(ProfileIni& ini, const StoredSettings& settings);
} // namespace SettingsFile
