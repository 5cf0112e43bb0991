#pragma once

#include <QIcon>
#include <QList>

/**
 * The main window's image list imgGrid (24 × 24 at the window's design density): 0–3 the tender
 * types (goods, works, services, consultancy), 4 "all", 5 date, 6 province, 7 legal scope, 8 status,
 * 9 sort order, 10 a normal record, 11 a favourite, 12 theme. Drawn here, so the program ships no
 * picture files for them.
 */
namespace GridImages
{
    const QList<QIcon>& imgGrid();
    /** The size at which the main window shows these pictures. */
    int pictureSize();

    inline constexpr int normalRecord = 10;
    inline constexpr int favourite = 11;
} // namespace GridImages
