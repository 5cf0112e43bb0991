#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/** One item that "iller.txt" adds to the province list. */
struct CityItem
{
    QString description; ///< text before the line's first "=" (empty when it has none)
    QString value; ///< the code of the first line with the same name, letter case ignored
};

namespace Cities
{
    /**
     * Reads the province file's bytes: UTF-8 with or without a mark, one province a line (CR LF, LF or
     * CR), one item per line in file order. A line's value is looked up by its name, so a name that
     * occurs twice gives both items the first line's code; a line without "=" names nothing and finds
     * the code of a line that starts with "=", usually none.
     */
    QList<CityItem> parse(const QByteArray& bytes);
} // namespace Cities
