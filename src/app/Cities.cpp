/*
 * Reads name and code pairs from text in two passes: the first maps each name to its code, the
 * second makes one item per line and looks its code up in that map.
 */
#include "app/Cities.h"

#include <QHash>
#include <QStringList>

namespace
{
    QStringList splitLines(QString text)
    {
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        QStringList lines;
        qsizetype start = 0;
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                lines.append(text.mid(start, i - start));
                // CR LF counts as one break; without the skip it would add an empty line.
                if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) {
                    ++i;
                }
                start = i + 1;
            }
        }
        // A final line break ends the last line; it opens no empty one.
        if (start < size) {
            lines.append(text.mid(start));
        }
        return lines;
    }
} // namespace

namespace Cities
{
    QList<CityItem> parse(const QByteArray& bytes)
    {
        const QStringList lines = splitLines(QString::fromUtf8(bytes));

        // Only lines with an "=" carry a name; the first line of each name gives its code.
        QHash<QString, QString> codeByName;
        codeByName.reserve(lines.size());
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                const QString key = line.left(eq).toCaseFolded();
                // The first line wins. With "Ankara=6" and then "ANKARA=7", both items get the
                // value 6 while each keeps its own spelling.
                if (!codeByName.contains(key)) {
                    codeByName.insert(key, line.mid(eq + 1));
                }
            }
        }

        // Waits until all names are known: a line without "=" looks up the empty name, and the
        // line starting with "=" that answers it may come later.
        QList<CityItem> items;
        items.reserve(lines.size());
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            CityItem item;
            item.description = eq >= 0 ? line.left(eq) : QString();
            item.value = codeByName.value(item.description.toCaseFolded());
            items.append(item);
        }
        return items;
    }
} // namespace Cities
