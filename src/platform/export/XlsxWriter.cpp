/*
 * Turns a table into a one-sheet workbook and swaps it in for the target in one step. write()
 * checks the sheet limits, createSibling() reserves a hidden file in the target's folder, fill()
 * builds the workbook in memory, and closing the workbook writes the sibling. Only then does
 * moveIntoPlace() rename the sibling over the target. Once the sibling exists, failures go through
 * one lambda that unlinks it, so the target keeps its earlier content.
 */
#include "platform/export/XlsxWriter.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/export/ExportTable.h"

namespace
{
    constexpr qsizetype maximumRows = LXW_ROW_MAX;
    constexpr qsizetype maximumColumns = LXW_COL_MAX;

    QString systemError(int error)
    {
        return QString::fromLocal8Bit(std::strerror(error));
    }

    /** A new empty file beside `target`, created exclusively, never through a link. */
    Result<QString> createSibling(const QString& target)
    {
        const QFileInfo info(target);
        // Short enough for the folder's name limit whatever the target's name.
        const QString base = info.fileName().left(200);
        // A taken name gives EEXIST and another random suffix is tried, up to 16 times. Another
        // error, such as a missing folder, would come back for each name and ends the search at
        // once.
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QString name = info.absolutePath() + QStringLiteral("/.") + base + QLatin1Char('.')
                                 + QString::number(QRandomGenerator::global()->generate(), 36);
            // O_EXCL makes the existence check and the creation one step, so two writers cannot
            // get the same name.
            const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                return name;
            }
            if (errno != EEXIST) {
                return Result<QString>::failure(systemError(errno));
            }
        }
        return Result<QString>::failure(systemError(EEXIST));
    }

    /** The finished sibling on disk, with the permissions of the file it replaces, then in its place. */
    Status moveIntoPlace(const QString& sibling, const QString& target)
    {
        const QByteArray from = QFile::encodeName(sibling);
        const QByteArray to = QFile::encodeName(target);
        // The content is synced before the rename; otherwise a crash could leave the target's name
        // on a file whose data never reached the disk.
        const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            // Saved first, since close() may overwrite errno.
            const int error = errno;
            if (fd >= 0) {
                ::close(fd);
            }
            return Status::failure(systemError(error));
        }
        struct stat existing;
        // The mode is copied while the sibling still has its own name, ahead of the rename that
        // shows the file to readers. With no earlier regular file, the sibling keeps the mode it
        // was created with.
        if (::stat(to.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            ::fchmod(fd, existing.st_mode & 07777);
        }
        ::close(fd);
        if (::rename(from.constData(), to.constData()) != 0) {
            return Status::failure(systemError(errno));
        }
        return {};
    }

    QString libraryError(lxw_error error)
    {
        return QString::fromUtf8(lxw_strerror(error));
    }

    /** Fills the workbook; the first error a call answers stops it. */
    lxw_error fill(lxw_workbook* book, const ExportTable& table)
    {
        lxw_worksheet* sheet = workbook_add_worksheet(book, "İhale Listesi");
        lxw_format* header = workbook_add_format(book);
        if (!sheet || !header) {
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        }
        format_set_bold(header);
        // The cast to the library's narrower column type keeps the count because write() has
        // already refused tables over maximumColumns.
        const auto columns = lxw_col_t(table.columns.size());
        for (lxw_col_t c = 0; c < columns; ++c) {
            // A width of zero or less leaves the library's default. 75 pixels become (75 - 5) / 7
            // = 10 characters, and a column under 5 pixels is raised to 0.
            const double points = table.columns.at(c).widthPoints;
            if (points > 0) {
                // The library takes the width as shown, without the 5 pixels of padding it adds.
                const double width = qMax(0.0, (ExportFiles::columnPixels(points) - 5.0) / 7.0);
                if (const lxw_error e = worksheet_set_column(sheet, c, c, width, nullptr)) {
                    return e;
                }
            }
            const QByteArray caption = table.columns.at(c).caption.toUtf8();
            if (const lxw_error e = worksheet_write_string(sheet, 0, c, caption.constData(), header)) {
                return e;
            }
        }
        lxw_row_t row = 1;
        for (const QList<ExportCell>& cells : table.rows) {
            // A row shorter than the header leaves its last columns empty; cells beyond the last
            // column are not written.
            for (lxw_col_t c = 0; c < columns && c < lxw_col_t(cells.size()); ++c) {
                // Always a string cell: a text from outside never becomes a formula or a number.
                const QByteArray text = cells.at(c).text.toUtf8();
                // The library refuses a text over Excel's 32,767 characters, and that error ends
                // the export rather than cutting the text.
                if (const lxw_error e = worksheet_write_string(sheet, row, c, text.constData(), nullptr)) {
                    return e;
                }
            }
            ++row;
        }
        return LXW_NO_ERROR;
    }
} // namespace

namespace XlsxWriter
{
    Status write(const ExportTable& table, const QString& path)
    {
        // The header takes one row, so 1,048,575 table rows still fit the sheet's 1,048,576 and
        // one more is refused.
        if (table.rows.size() + 1 > maximumRows || table.columns.size() > maximumColumns) {
            return Status::failure(
                ExportFiles::writeError(path,
                                        QStringLiteral("Bir XLSX sayfası en fazla %1 satır ve %2 sütun alır.")
                                            .arg(maximumRows)
                                            .arg(maximumColumns)));
        }
        const Result<QString> sibling = createSibling(path);
        if (!sibling) {
            return Status::failure(ExportFiles::writeError(path, sibling.error()));
        }
        const QByteArray siblingName = QFile::encodeName(*sibling);
        const auto fail = [&](const QString& reason) {
            ::unlink(siblingName.constData());
            return Status::failure(ExportFiles::writeError(path, reason));
        };

        lxw_workbook_options options{};
        lxw_workbook* book = workbook_new_opt(siblingName.constData(), &options);
        if (!book) {
            return fail(libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED));
        }
        if (const lxw_error error = fill(book, table)) {
            // Frees the workbook without writing it, as this path does not reach workbook_close().
            lxw_workbook_free(book);
            return fail(libraryError(error));
        }
        // The workbook is written only now; it frees the workbook whatever it answers.
        errno = 0;
        if (const lxw_error error = workbook_close(book)) {
            // Copied at once, since later calls may change errno. Zero means the system gave no
            // cause, and the text goes without one.
            const int cause = errno;
            QString reason = libraryError(error);
            if (cause != 0) {
                reason += QStringLiteral(" (%1)").arg(systemError(cause));
            }
            return fail(reason);
        }
        if (const Status moved = moveIntoPlace(*sibling, path); !moved) {
            return fail(moved.error());
        }
        return {};
    }
} // namespace XlsxWriter
