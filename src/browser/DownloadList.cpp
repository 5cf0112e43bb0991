#include "browser/DownloadList.h"

#include <cmath>

#include <QLocale>

#include "platform/engine/TChromium.h"

namespace DownloadList
{
    QString FormatByteSize(qint64 count)
    {
        int exponent = 0;
        while (double(count) > std::pow(1024.0, exponent + 1)) {
            ++exponent;
        }
        const double quotient = double(count) / std::pow(1024.0, exponent);
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QString number = locale.toString(quotient, 'f', 2);
        const QString decimal = locale.decimalPoint();
        if (number.contains(decimal)) {
            while (number.endsWith(locale.zeroDigit())) {
                number.chop(locale.zeroDigit().size());
            }
            if (number.endsWith(decimal)) {
                number.chop(decimal.size());
            }
        }
        return number + QLatin1Char(' ') + QLatin1String(SizeUnits.at(std::size_t(exponent)));
    }

    std::optional<QString> descriptionFor(const TCefDownloadItem& item)
    {
        if (item.IsComplete) {
            return item.FullPath + QStringLiteral(" (Tamamlandı)");
        }
        if (item.IsCanceled) {
            return item.FullPath + QStringLiteral(" (İptal Edildi)");
        }
        if (item.IsInProgress) {
            if (item.FullPath.isEmpty()) {
                return std::nullopt;
            }
            if (item.PercentComplete >= 0) {
                return item.FullPath + QStringLiteral(" : %") + QString::number(item.PercentComplete);
            }
            return item.FullPath + QStringLiteral(" : ") + FormatByteSize(item.ReceivedBytes) + QStringLiteral(" (")
                   + QString::number(item.CurrentSpeed) + QLatin1Char(')');
        }
        return std::nullopt;
    }

    QString downloadTarget(const QString& tempFolder, const QString& suggestedName)
    {
        const QString name = suggestedName.isEmpty() ? QString::fromLatin1(DefaultFileName) : suggestedName;
        if (tempFolder.isEmpty()) {
            return name;
        }
        return tempFolder.endsWith(QLatin1Char('/')) ? tempFolder + name : tempFolder + QLatin1Char('/') + name;
    }

    QString fileNamePart(const QString& path)
    {
        qsizetype cut = -1;
        for (qsizetype i = path.size() - 1; i >= 0; --i) {
            const QChar c = path.at(i);
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) {
                cut = i;
                break;
            }
        }
        return path.mid(cut + 1);
    }

    QString stripShortcutMarkers(const QString& text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                    out += QLatin1Char('&');
                    ++i;
                }
                continue;
            }
            out += text.at(i);
        }
        return out;
    }

    bool captionsMatch(const QString& a, const QString& b)
    {
        const QLocale locale;
        return locale.toLower(stripShortcutMarkers(a)) == locale.toLower(stripShortcutMarkers(b));
    }

    int Entries::findOrAdd(const QString& fullPath)
    {
        const QString name = fileNamePart(fullPath);
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (captionsMatch(m_entries.at(i).caption, name)) {
                return int(i);
            }
        }
        m_entries.append({name, fullPath, EntryImageIndex});
        return int(m_entries.size() - 1);
    }

    void Entries::setDescription(int index, const QString& description)
    {
        if (index >= 0 && index < m_entries.size()) {
            m_entries[index].description = description;
        }
    }
} // namespace DownloadList
