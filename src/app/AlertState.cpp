/*
 * Decides whether the first tender of a list is news, by comparing its number with the one kept in
 * an INI file. The decision touches no file: the caller reads the stored value first and writes
 * the new one when told to record it.
 */
#include "app/AlertState.h"

#include "common/TextUtils.h"
#include "platform/ini/ProfileIni.h"

namespace
{
    const QString kSection = QStringLiteral("R");
    const QString kKey = QStringLiteral("D");
} // namespace

AlertState::Decision AlertState::decide(const QString& current, const std::optional<QString>& stored)
{
    if (current.isEmpty()) {
        return Decision::Nothing;
    }
    // Only a missing key ends here. An empty stored value goes on to the comparisons and gives
    // RecordAndAlert.
    if (!stored) {
        return Decision::RecordOnly;
    }
    if (TextUtils::trimControl(*stored) == kNeverAlert) {
        return Decision::Nothing;
    }
    // Letter case counts, and the stored value is compared as it stands.
    if (current == *stored) {
        return Decision::Nothing;
    }
    return Decision::RecordAndAlert;
}

std::optional<QString> AlertState::readStored(const QString& path)
{
    const ProfileIni ini(path);
    if (!ini.valueExists(kSection, kKey)) {
        return std::nullopt;
    }
    return ini.readString(kSection, kKey, kNeverAlert);
}

void AlertState::writeStored(const QString& path, const QString& number)
{
    ProfileIni ini(path);
    ini.writeString(kSection, kKey, number);
}
