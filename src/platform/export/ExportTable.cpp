/*
 * Stateless helpers for export paths, the error text and column widths.
 */
#include "platform/export/ExportTable.h"

#include <QDir>

namespace ExportFiles
{
    QString withExtension(const QString& path, const QString& extension)
    {
        // Without a slash lastIndexOf gives -1, so the name starts at 0; without a dot, -1 makes
        // the whole path the stem.
        const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot > nameStart ? path.left(dot) : path;
        return stem + QLatin1Char('.') + extension;
    }

    QString writeError(const QString& path, const QString& reason)
    {
        return QStringLiteral("\"%1\" dosyası yazılamadı.\r\n%2").arg(QDir::toNativeSeparators(path), reason);
    }

    double columnPixels(double points)
    {
        return points * 96.0 / 72.0;
    }
} // namespace ExportFiles
