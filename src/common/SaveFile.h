#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "common/Result.h"

class QIODevice;

namespace SaveFile
{
    /**
     * Replaces the file at `path` with what `write` writes to the device it is given, all or nothing:
     * the content goes to a temporary file beside it, which takes the file's place only when every
     * write and the last flush succeeded. QSaveFile::commit() alone answers true when the flush of its
     * write buffer fails (a full disk), and then replaces the file with a short one.
     * @param write writes the whole content; false when a write failed
     * @return a failure with the device's error text; the file at `path` is then as it was
     */
    Status write(const QString& path, const std::function<bool(QIODevice&)>& write);

    /** Replaces the file at `path` with `bytes`, as above. */
    Status write(const QString& path, const QByteArray& bytes);
} // namespace SaveFile
