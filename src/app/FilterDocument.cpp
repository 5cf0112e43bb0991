/*
 * Builds the search request's filter as JSON text from the chosen inputs and today's date. The
 * members are gathered in a list, with each input checked just before it is added, and the text is
 * written only when all of them have passed. The first input that fails ends the build with a
 * message naming its setting.
 */
#include "app/FilterDocument.h"

#include <utility>
#include <vector>

#include "platform/os/Clock.h"

namespace
{
    // One name and value of the document. Values are kept as text because all of them go out in
    // quotes, numbers too.
    struct Member
    {
        QString name;
        QString value;
    };

    QString notChosen(const QString& caption)
    {
        return QStringLiteral("Arama başlatılamadı: \"%1\" ayarında bir seçim yapılmamış.").arg(caption);
    }

    // The service wants whole numbers in decimal: "06" goes out as 6, "Tümü" (-1) as -1.
    Result<QString> wholeNumber(const std::optional<QString>& value, const QString& caption)
    {
        if (!value) {
            return Result<QString>::failure(notChosen(caption));
        }
        bool ok = false;
        // The explicit base matters for leading zeros: "08" gives 8, whereas base 0 would take the
        // zero as a sign of octal and fail. Empty text fails as well and gets the message below,
        // not the one for a missing choice.
        const int number = value->trimmed().toInt(&ok, 10);
        if (!ok) {
            return Result<QString>::failure(
                QStringLiteral("Arama başlatılamadı: \"%1\" ayarının değeri (\"%2\") bir tam sayı değil.")
                    .arg(caption, *value));
        }
        // Written from the parsed number, which drops spaces, leading zeros and a plus sign.
        return QString::number(number);
    }

    QString startOfDay(const QDate& date)
    {
        // For 5 March 2026 this gives "2026-03-05 00:00:00"; endOfDay gives the same day's last
        // second, so a range of one day covers it whole.
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    }

    QString endOfDay(const QDate& date)
    {
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    }
} // namespace

namespace FilterDocument
{
    Result<QString> build(const FilterInputs& inputs, const Clock& clock)
    {
        // The order of the pushes is the order in the text.
        std::vector<Member> members;
        members.push_back({QStringLiteral("iknYili"), QStringLiteral("0")});
        members.push_back({QStringLiteral("iknSayi"), QStringLiteral("0")});

        const auto type = wholeNumber(inputs.ihaleTuru, QStringLiteral("İhale Türü"));
        if (!type) {
            // The failure already carries its message and has the type that build returns, so it
            // is passed on as it is.
            return type;
        }
        members.push_back({QStringLiteral("ihaleTuru"), *type});

        // Asked for once, so that both ends of a range fall on the same day even when midnight
        // passes during the build.
        const QDate today = clock.today();
        switch (inputs.tarihPosition) {
        // From today on with no end: the other three dates are sent, but empty.
        case 0:
            members.push_back({QStringLiteral("ihaleTarihiBaslangic"), startOfDay(today)});
            members.push_back({QStringLiteral("ihaleTarihiBitis"), QString()});
            members.push_back({QStringLiteral("ilanTarihiBaslangic"), QString()});
            members.push_back({QStringLiteral("ilanTarihiBitis"), QString()});
            break;
        case 1:
            members.push_back({QStringLiteral("ihaleTarihiBaslangic"), startOfDay(today)});
            members.push_back({QStringLiteral("ihaleTarihiBitis"), endOfDay(today)});
            members.push_back({QStringLiteral("ilanTarihiBaslangic"), QString()});
            members.push_back({QStringLiteral("ilanTarihiBitis"), QString()});
            break;
        // Here the two ihaleTarihi members are left out altogether, not sent empty; position 3
        // does the same with the ilanTarihi pair.
        case 2:
            members.push_back({QStringLiteral("ilanTarihiBaslangic"), startOfDay(today)});
            members.push_back({QStringLiteral("ilanTarihiBitis"), endOfDay(today)});
            break;
        case 3:
            // A cleared date editor would otherwise go out as a nonsense date.
            if (!inputs.basTar.isValid()) {
                return Result<QString>::failure(notChosen(QStringLiteral("Başlangıç Tarihi")));
            }
            if (!inputs.bitTar.isValid()) {
                return Result<QString>::failure(notChosen(QStringLiteral("Bitiş Tarihi")));
            }
            members.push_back({QStringLiteral("ihaleTarihiBaslangic"), startOfDay(inputs.basTar)});
            members.push_back({QStringLiteral("ihaleTarihiBitis"), endOfDay(inputs.bitTar)});
            break;
        // Any other position, such as -1 for no selection, adds no date member and is not an
        // error.
        default:
            break;
        }

        const auto city = wholeNumber(inputs.ilKod, QStringLiteral("İhaleyi Yapan İdarenin İli"));
        if (!city) {
            return city;
        }
        members.push_back({QStringLiteral("ilKod"), *city});
        members.push_back({QStringLiteral("icerik"), QString()});
        members.push_back({QStringLiteral("ihaleBilgiSecim"), QStringLiteral("0")});
        members.push_back({QStringLiteral("ihaleBilgiOpsiyon"), QStringLiteral("2")});
        members.push_back({QStringLiteral("aramaTuru"), QStringLiteral("1")});

        const auto procedure = wholeNumber(inputs.ihaleUsulu, QStringLiteral("İhale Usulü"));
        if (!procedure) {
            return procedure;
        }
        members.push_back({QStringLiteral("ihaleUsulu"), *procedure});

        const auto status = wholeNumber(inputs.ihaleDurumu, QStringLiteral("İhale Durumu"));
        if (!status) {
            return status;
        }
        members.push_back({QStringLiteral("ihaleDurumu"), *status});

        // Checked for presence only, since this value is text and not a number; it is always sent
        // with " Desc" after it.
        if (!inputs.orderBy) {
            return Result<QString>::failure(notChosen(QStringLiteral("Sıralama")));
        }
        members.push_back({QStringLiteral("orderBy"), *inputs.orderBy + QStringLiteral(" Desc")});

        const auto scope = wholeNumber(inputs.yasaKapsam, QStringLiteral("İhale Yasa Kapsamı"));
        if (!scope) {
            return scope;
        }
        members.push_back({QStringLiteral("yasaKapsam"), *scope});

        // Positions 0 and 1 give 16 members, 2 and 3 give 14, and any other gives 12. Each takes a
        // line of its own ending in CR LF.
        QString text = QStringLiteral("{\r\n");
        for (std::size_t i = 0; i < members.size(); ++i) {
            text += QLatin1Char('"') + members[i].name + QStringLiteral("\": \"") + members[i].value + QLatin1Char('"');
            // JSON allows no comma after the last member.
            if (i + 1 < members.size()) {
                text += QLatin1Char(',');
            }
            text += QStringLiteral("\r\n");
        }
        text += QLatin1Char('}');
        return text;
    }
} // namespace FilterDocument
