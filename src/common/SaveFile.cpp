/*
 * Writes a file through QSaveFile and reports each failing step as a Status with the device's
 * text.
 */
#include "common/SaveFile.h"

#include <QSaveFile>

namespace SaveFile
{
    Status write(const QString& path, const std::function<bool(QIODevice&)>& write)
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return Status::failure(file.errorString());
        }
        // commit() flushes too, but overlooks a failure of that flush: flush first and look.
        if (!write(file) || !file.flush()) {
            // The text is taken before cancelWriting, so it describes the failure itself.
            const QString reason = file.errorString();
            file.cancelWriting();
            return Status::failure(reason);
        }
        if (!file.commit()) {
            return Status::failure(file.errorString());
        }
        return {};
    }

    Status write(const QString& path, const QByteArray& bytes)
    {
        // A write that takes fewer bytes than given counts as failed.
        return write(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
    }
} // namespace SaveFile
