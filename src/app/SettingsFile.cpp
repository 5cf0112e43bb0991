/*
 * Maps the settings page's values to ini entries in three sections and back. read() fills a
 * struct, replacing dates and times that do not parse, and write() stores the same twelve keys.
 * The two functions share no table of keys, so a key or section renamed in one must be renamed in
 * the other, or the stored value is no longer found.
 */
#include "app/SettingsFile.h"

#include "app/LocaleFormats.h"
#include "platform/ini/ProfileIni.h"
#include "platform/os/Clock.h"

namespace
{
    const QString F = QStringLiteral("F");
    const QString Z = QStringLiteral("Z");
    const QString D = QStringLiteral("D");

    QDate readDate(const ProfileIni& ini, const QString& key, const QDate& def)
    {
        const QDate date = LocaleFormats::parseDate(ini.readString(F, key, QString()));
        // Text that does not parse is treated like a missing entry, so the caller gets a valid
        // date as long as `def` is one.
        return date.isValid() ? date : def;
    }
} // namespace

namespace SettingsFile
{
    StoredSettings read(const ProfileIni& ini, const Clock& clock)
    {
        StoredSettings s;
        // Read once for both dates, so that their defaults cannot fall on different days around
        // midnight.
        const QDate today = clock.today();
        s.ihaleTuru = ini.readInteger(F, QStringLiteral("edFiltre_ihaleTuru"), 2);
        s.ihaleUsulu = ini.readInteger(F, QStringLiteral("edfiltre_ihaleUsulu"), 0);
        s.tarih = ini.readInteger(F, QStringLiteral("edFiltre_Tarih"), 0);
        s.basTar = readDate(ini, QStringLiteral("edBasTar"), today);
        s.bitTar = readDate(ini, QStringLiteral("edBitTar"), today);
        s.sehir = ini.readInteger(F, QStringLiteral("edFiltre_Sehir"), 0);
        s.yasaKapsami = ini.readInteger(F, QStringLiteral("edFiltre_YasaKapsami"), 0);
        s.ihaleDurumu = ini.readInteger(F, QStringLiteral("edFiltre_IhaleDurumu"), 0);
        s.orderBy = ini.readInteger(F, QStringLiteral("edFiltre_OrderBy"), 0);
        const QTime time = LocaleFormats::parseTime(ini.readString(Z, QStringLiteral("edZamanlamaSaati"), QString()));
        s.zamanlamaSaati = time.isValid() ? time : QTime(15, 0);
        s.baslangictaBaslat = ini.readBool(D, QStringLiteral("edBaslangictaBaslat"), true);
        s.temalar = ini.readString(D, QStringLiteral("edTemalar"), QStringLiteral("Volcano"));
        return s;
    }

    void write(ProfileIni& ini, const StoredSettings& s)
    {
        ini.writeInteger(F, QStringLiteral("edFiltre_ihaleTuru"), s.ihaleTuru);
        ini.writeInteger(F, QStringLiteral("edfiltre_ihaleUsulu"), s.ihaleUsulu);
        ini.writeInteger(F, QStringLiteral("edFiltre_Tarih"), s.tarih);
        // The dates are stored as regional text, not in a neutral form. After a change of the
        // user's date format an old entry may no longer parse, and read() then answers today.
        ini.writeString(F, QStringLiteral("edBasTar"), LocaleFormats::dateText(s.basTar));
        ini.writeString(F, QStringLiteral("edBitTar"), LocaleFormats::dateText(s.bitTar));
        ini.writeInteger(F, QStringLiteral("edFiltre_Sehir"), s.sehir);
        ini.writeInteger(F, QStringLiteral("edFiltre_YasaKapsami"), s.yasaKapsami);
        ini.writeInteger(F, QStringLiteral("edFiltre_IhaleDurumu"), s.ihaleDurumu);
        ini.writeInteger(F, QStringLiteral("edFiltre_OrderBy"), s.orderBy);
        // An invalid time is stored as midnight, so the next read() finds a readable time and
        // gives 00:00:00, not its own default of 15:00.
        ini.writeString(Z,
                        QStringLiteral("edZamanlamaSaati"),
                        LocaleFormats::timeText(s.zamanlamaSaati.isValid() ? s.zamanlamaSaati : QTime(0, 0)));
        ini.writeBool(D, QStringLiteral("edBaslangictaBaslat"), s.baslangictaBaslat);
        ini.writeString(D, QStringLiteral("edTemalar"), s.temalar);
    }
} // namespace SettingsFile
