/*
 * Writes a table as an Excel 97 workbook with a single sheet. XlsWriter::write first turns down
 * tables beyond the format's limits, because the code after it narrows rows, columns and text
 * lengths to 16 bits. workbookStream then gathers the cells and their distinct texts and builds
 * one byte array: the globals, including the string table that SharedStrings writes, followed by
 * the sheet, whose cells refer to the texts by index. Positions stored in the stream count from
 * its start, so both parts have to stay in that one array. CompoundFile finally wraps the stream
 * for SaveFile.
 */
#include "platform/export/XlsWriter.h"

#include <algorithm>

#include <QHash>

#include "common/SaveFile.h"
#include "platform/export/CompoundFile.h"
#include "platform/export/ExportTable.h"
#include "platform/export/LittleEndian.h"

namespace
{
    using namespace LittleEndian;

    // Record types.
    constexpr quint16 rtBof = 0x0809;
    constexpr quint16 rtEof = 0x000A;
    constexpr quint16 rtInterfaceHdr = 0x00E1;
    constexpr quint16 rtMms = 0x00C1;
    constexpr quint16 rtInterfaceEnd = 0x00E2;
    constexpr quint16 rtWriteAccess = 0x005C;
    constexpr quint16 rtCodePage = 0x0042;
    constexpr quint16 rtDsf = 0x0161;
    constexpr quint16 rtTabId = 0x013D;
    constexpr quint16 rtWindowProtect = 0x0019;
    constexpr quint16 rtProtect = 0x0012;
    constexpr quint16 rtPassword = 0x0013;
    constexpr quint16 rtProt4Rev = 0x01AF;
    constexpr quint16 rtProt4RevPass = 0x01BC;
    constexpr quint16 rtBackup = 0x0040;
    constexpr quint16 rtHideObj = 0x008D;
    constexpr quint16 rtWindow1 = 0x003D;
    constexpr quint16 rtDateMode = 0x0022;
    constexpr quint16 rtPrecision = 0x000E;
    constexpr quint16 rtRefreshAll = 0x01B7;
    constexpr quint16 rtBookBool = 0x00DA;
    constexpr quint16 rtFont = 0x0031;
    constexpr quint16 rtXf = 0x00E0;
    constexpr quint16 rtStyle = 0x0293;
    constexpr quint16 rtUsesElfs = 0x0160;
    constexpr quint16 rtBoundSheet = 0x0085;
    constexpr quint16 rtSst = 0x00FC;
    constexpr quint16 rtContinue = 0x003C;
    constexpr quint16 rtExtSst = 0x00FF;
    constexpr quint16 rtCalcMode = 0x000D;
    constexpr quint16 rtCalcCount = 0x000C;
    constexpr quint16 rtRefMode = 0x000F;
    constexpr quint16 rtIteration = 0x0011;
    constexpr quint16 rtDelta = 0x0010;
    constexpr quint16 rtSaveRecalc = 0x005F;
    constexpr quint16 rtPrintHeaders = 0x002A;
    constexpr quint16 rtPrintGridlines = 0x002B;
    constexpr quint16 rtGridSet = 0x0082;
    constexpr quint16 rtGuts = 0x0080;
    constexpr quint16 rtDefaultRowHeight = 0x0225;
    constexpr quint16 rtWsBool = 0x0081;
    constexpr quint16 rtDefColWidth = 0x0055;
    constexpr quint16 rtColInfo = 0x007D;
    constexpr quint16 rtDimensions = 0x0200;
    constexpr quint16 rtLabelSst = 0x00FD;
    constexpr quint16 rtBlank = 0x0201;
    constexpr quint16 rtWindow2 = 0x023E;

    /** The most data one record carries; longer data continues in CONTINUE records. */
    constexpr qsizetype maximumRecordData = 8224;
    // Excel's limit for the text of a cell. XlsWriter::write checks it up front, which also keeps
    // each length within its 16-bit field.
    constexpr qsizetype maximumTextLength = 32767;
    // XF records are numbered by their order in the globals: fifteen style XFs take 0 to 14, then
    // come these two. Adding or moving an XF record there means changing these numbers.
    constexpr quint16 cellXf = 15;
    constexpr quint16 headerXf = 16;

    /** Characters up to U+00FF are stored one byte each; any other character makes the string UTF-16. */
    bool isWide(QStringView text)
    {
        // "Ü" (U+00DC) still fits in one byte, while a single "İ" (U+0130) makes the whole string
        // wide.
        for (const QChar c : text) {
            if (c.unicode() > 0xFF) {
                return true;
            }
        }
        return false;
    }

    // `wide` may be false only when isWide says so for the whole string; otherwise the high bytes
    // would be lost. Text can be passed in pieces, as SharedStrings does when it splits a string.
    void putCharacters(QByteArray& out, QStringView text, bool wide)
    {
        for (const QChar c : text) {
            if (wide) {
                putU16(out, c.unicode());
            } else {
                putU8(out, quint8(c.unicode()));
            }
        }
    }

    /** A string with a length of one byte (sheet and font names) or of two. */
    QByteArray unicodeString(const QString& text, int lengthBytes)
    {
        const bool wide = isWide(text);
        QByteArray out;
        // A one-byte length holds at most 255 characters. The length counts characters, not bytes,
        // also when the string is wide.
        if (lengthBytes == 1) {
            putU8(out, quint8(text.size()));
        } else {
            putU16(out, quint16(text.size()));
        }
        putU8(out, wide ? 1 : 0);
        putCharacters(out, text, wide);
        return out;
    }

    // Collects records one after another: type, body length, then the body, so each takes four
    // bytes more than its body. `data` is open to the caller because SharedStrings appends to it
    // directly and the sheet's position is set in it afterwards.
    class Biff
    {
    public:
        QByteArray data;

        void record(quint16 type, const QByteArray& body = {})
        {
            // Bodies are not split here, so callers must keep them within the limit; only the
            // string table can outgrow it, and SharedStrings does its own splitting.
            Q_ASSERT(body.size() <= maximumRecordData);
            putU16(data, type);
            putU16(data, quint16(body.size()));
            data += body;
        }

        void u16Record(quint16 type, quint16 value)
        {
            QByteArray body;
            putU16(body, value);
            record(type, body);
        }
    };

    // Opens a part of the stream: `kind` is 0x0005 for the workbook globals and 0x0010 for a
    // worksheet. Each such part is closed by an EOF record.
    QByteArray bof(quint16 kind)
    {
        QByteArray body;
        putU16(body, 0x0600); // BIFF8
        putU16(body, kind);
        putU16(body, 0x0DBB); // build
        putU16(body, 0x07CC); // year
        putU32(body, 0); // file history
        putU32(body, 0x06); // lowest version that reads every record: Excel 97
        return body;
    }

    QByteArray font(bool bold)
    {
        QByteArray body;
        // A twip is a twentieth of a point: 10 * 20 = 200.
        putU16(body, 200); // 10 pt in twips
        putU16(body, bold ? 0x0001 : 0); // bold in the flags too, as older readers look there
        putU16(body, 0x7FFF); // automatic colour
        putU16(body, bold ? 700 : 400);
        putU16(body, 0); // no super- or subscript
        putU8(body, 0); // no underline
        putU8(body, 0); // family
        putU8(body, 0); // character set
        putU8(body, 0);
        body += unicodeString(QStringLiteral("Arial"), 1);
        return body;
    }

    /** An XF record: a style XF (parent of the cell XFs) or a cell XF using `fontIndex`. */
    QByteArray xf(bool style, quint16 fontIndex, quint8 usedAttributes)
    {
        QByteArray body;
        putU16(body, fontIndex);
        putU16(body, 0); // General number format
        putU16(body, style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent, a cell XF has style 0
        putU8(body, 0x20); // aligned to the bottom
        putU8(body, 0); // no rotation
        putU8(body, 0); // no indent
        putU8(body, usedAttributes);
        putU32(body, 0); // no borders
        putU32(body, 0);
        putU16(body, 0x20C0); // no pattern: the window's colours
        return body;
    }

    /** The shared string table, continued in CONTINUE records as it grows past one record. */
    class SharedStrings
    {
    public:
        // `unique` must equal the number of add calls that follow, and `total` the number of cells
        // referring to the strings. For 2000 strings a bucket holds (2000 + 127) / 128 = 16, which
        // makes 125 buckets; for 100 strings the minimum of 8 applies, which makes 13.
        SharedStrings(QByteArray& out, quint32 total, quint32 unique)
            : m_out(out)
        {
            // Excel's own rule for the EXTSST index: at least 8 strings a bucket, at most 128 buckets.
            m_bucketSize = qMax<quint32>(8, (unique + 127) / 128);
            // startRecord sets m_used back to 0, so the eight bytes of the two counts are added to
            // it only after they are written.
            startRecord(rtSst);
            putU32(m_out, total);
            putU32(m_out, unique);
            m_used = 8;
        }

        void add(const QString& text)
        {
            // One width holds for the whole string, also across a split, so the character size is
            // settled once.
            const bool wide = isWide(text);
            const qsizetype charSize = wide ? 2 : 1;
            // The length and the option byte stay together, with the first character when there is one.
            if (m_used + 3 + (text.isEmpty() ? 0 : charSize) > maximumRecordData) {
                startRecord(rtContinue);
            }
            // Every m_bucketSize-th string, starting with the first, is noted in the index. This
            // comes after a possible new record, so the position is that of the string's own
            // length field. The offset counts from the record's header: for the first string 4
            // header bytes and 8 bytes of counts give 12.
            if (m_count++ % m_bucketSize == 0) {
                m_buckets.append({quint32(m_out.size()), quint16(m_out.size() - m_recordStart)});
            }
            putU16(m_out, quint16(text.size()));
            putU8(m_out, wide ? 1 : 0);
            m_used += 3;
            qsizetype done = 0;
            while (done < text.size()) {
                // Counted in whole characters, so a UTF-16 unit is never cut in two. If a wide
                // string of 5000 characters comes first, 11 bytes are used and 4106 characters
                // fit; the one byte left over gives a room of 0, and the other 894 go into a
                // CONTINUE record.
                const qsizetype room = (maximumRecordData - m_used) / charSize;
                if (room == 0) {
                    // A string split over two records repeats its option byte in the second.
                    startRecord(rtContinue);
                    // The repeated option byte counts towards the new record's data, hence m_used
                    // starts at 1.
                    putU8(m_out, wide ? 1 : 0);
                    m_used = 1;
                    continue;
                }
                const qsizetype take = qMin(room, text.size() - done);
                putCharacters(m_out, QStringView(text).mid(done, take), wide);
                m_used += take * charSize;
                done += take;
            }
        }

        /** Closes the table and writes its index. */
        void finish(Biff& biff)
        {
            // Only now is the last record's length known; it has to be filled in before the index
            // is appended. `biff` must own the array this object writes to, so that the index
            // directly follows the table.
            endRecord();
            QByteArray index;
            // With at most 128 buckets of 8 bytes each, the index is no longer than 2 + 1024 bytes
            // and fits one record.
            putU16(index, quint16(m_bucketSize));
            for (const Bucket& bucket : std::as_const(m_buckets)) {
                putU32(index, bucket.streamPosition);
                putU16(index, bucket.recordOffset);
                putU16(index, 0);
            }
            biff.record(rtExtSst, index);
        }

    private:
        struct Bucket
        {
            quint32 streamPosition;
            quint16 recordOffset;
        };

        // Closes the record still open, if there is one, and begins the next with a length of 0
        // that endRecord replaces later.
        void startRecord(quint16 type)
        {
            endRecord();
            m_recordStart = m_out.size();
            putU16(m_out, type);
            putU16(m_out, 0);
            m_used = 0;
            m_open = true;
        }

        void endRecord()
        {
            if (m_open) {
                // The length sits two bytes into the record and leaves out the four bytes of type
                // and length.
                setU16(m_out, m_recordStart + 2, quint16(m_out.size() - m_recordStart - 4));
                m_open = false;
            }
        }

        // The workbook stream from its very start, so that its size doubles as a stream position.
        // Nothing else may append to it between the constructor and finish.
        QByteArray& m_out;
        qsizetype m_recordStart = 0;
        // Data bytes in the open record, without its header; the limit is checked against this.
        qsizetype m_used = 0;
        bool m_open = false;
        quint32 m_count = 0;
        quint32 m_bucketSize = 8;
        QList<Bucket> m_buckets;
    };

    // Stands in for a string index in cells that have no text but are written for their look.
    constexpr quint32 blank = 0xFFFFFFFF;

    // A cell to be written: `string` is an index into the string table or `blank`. Row 0 is the
    // header row, and the 16-bit numbers hold because XlsWriter::write has checked the table's
    // size.
    struct Cell
    {
        quint16 row;
        quint16 column;
        quint16 xf;
        quint32 string;
    };

    /** The workbook stream: the globals (with the shared strings), then the sheet. */
    QByteArray workbookStream(const ExportTable& table)
    {
        // Every cell's text, once, in the order the cells come.
        QHash<QString, quint32> stringIndex;
        QList<QString> strings;
        QList<Cell> cells;
        // Gives equal texts one shared index. Three cells "A", "B", "A" get 0, 1, 0 and leave two
        // strings, so `strings` must keep the order of insertion: a text's place in the list is
        // its index.
        const auto addCell = [&](qsizetype row, qsizetype column, quint16 xfIndex, const QString& text) {
            if (text.isEmpty()) {
                // An empty header cell still carries the header's look; an empty data cell is left out.
                if (xfIndex == headerXf) {
                    cells.append({quint16(row), quint16(column), xfIndex, blank});
                }
                return;
            }
            auto found = stringIndex.constFind(text);
            if (found == stringIndex.constEnd()) {
                // The size before the append is the index the text is about to get.
                found = stringIndex.insert(text, quint32(strings.size()));
                strings.append(text);
            }
            cells.append({quint16(row), quint16(column), xfIndex, *found});
        };
        const qsizetype columns = table.columns.size();
        for (qsizetype c = 0; c < columns; ++c) {
            addCell(0, c, headerXf, table.columns.at(c).caption);
        }
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            const QList<ExportCell>& row = table.rows.at(r);
            // Cells beyond the last column are dropped and missing ones are left out. Going row by
            // row gives the order in which the cell records are written below.
            for (qsizetype c = 0; c < columns && c < row.size(); ++c) {
                addCell(r + 1, c, cellXf, row.at(c).text);
            }
        }

        Biff globals;
        globals.record(rtBof, bof(0x0005));
        globals.u16Record(rtInterfaceHdr, 1200);
        globals.u16Record(rtMms, 0);
        globals.record(rtInterfaceEnd);
        QByteArray access = unicodeString(QStringLiteral("Meltora"), 2);
        // The record has a fixed size of 112 bytes: two for the length, one for the options, seven
        // for the name's characters, then 102 spaces.
        access.append(112 - access.size(), ' ');
        globals.record(rtWriteAccess, access);
        globals.u16Record(rtCodePage, 1200); // UTF-16
        globals.u16Record(rtDsf, 0);
        globals.u16Record(rtTabId, 1);
        globals.u16Record(rtWindowProtect, 0);
        globals.u16Record(rtProtect, 0);
        globals.u16Record(rtPassword, 0);
        globals.u16Record(rtProt4Rev, 0);
        globals.u16Record(rtProt4RevPass, 0);
        globals.u16Record(rtBackup, 0);
        globals.u16Record(rtHideObj, 0);
        QByteArray window;
        for (const quint16 value : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258}) {
            putU16(window, value);
        }
        globals.record(rtWindow1, window);
        globals.u16Record(rtDateMode, 0);
        globals.u16Record(rtPrecision, 1);
        globals.u16Record(rtRefreshAll, 0);
        globals.u16Record(rtBookBool, 0);
        // Fonts 0 to 3, then 5 (there is no font 4): the header's bold font.
        for (int f = 0; f < 4; ++f) {
            globals.record(rtFont, font(false));
        }
        globals.record(rtFont, font(true));
        globals.record(rtXf, xf(true, 0, 0x00));
        // Fourteen more style XFs after XF 0; their number puts the two cell XFs at cellXf and
        // headerXf.
        for (int x = 1; x < 15; ++x) {
            globals.record(rtXf, xf(true, 0, 0xF4));
        }
        globals.record(rtXf, xf(false, 0, 0xF8)); // 15: the cells
        globals.record(rtXf, xf(false, 5, 0xF8)); // 16: the header row
        QByteArray normal;
        putU16(normal, 0x8000); // built-in style on XF 0
        putU8(normal, 0); // "Normal"
        putU8(normal, 0xFF);
        globals.record(rtStyle, normal);
        globals.u16Record(rtUsesElfs, 1);
        QByteArray sheet;
        putU32(sheet, 0); // the sheet's stream position, set below
        putU8(sheet, 0); // visible
        putU8(sheet, 0); // worksheet
        sheet += unicodeString(QStringLiteral("İhale Listesi"), 1);
        // Taken before the record is appended: the 4 skips the type and length and lands on the
        // position field at the start of the body.
        const qsizetype sheetPosition = globals.data.size() + 4;
        globals.record(rtBoundSheet, sheet);

        {
            // The table states how many cells refer to strings, counting repeats, besides the
            // number of distinct strings; blank header cells refer to none.
            const auto labels =
                std::count_if(cells.cbegin(), cells.cend(), [](const Cell& cell) { return cell.string != blank; });
            SharedStrings sst(globals.data, quint32(labels), quint32(strings.size()));
            for (const QString& text : std::as_const(strings)) {
                sst.add(text);
            }
            sst.finish(globals);
        }
        globals.record(rtEof);

        QByteArray stream = std::move(globals.data);
        // The globals are complete, so their size is where the sheet's BOF will go. Anything added
        // to them after this would make the stored position wrong.
        setU32(stream, sheetPosition, quint32(stream.size()));

        Biff ws;
        // The sheet's records go on in the same array, directly behind the globals.
        ws.data = std::move(stream);
        ws.record(rtBof, bof(0x0010));
        ws.u16Record(rtCalcMode, 1);
        ws.u16Record(rtCalcCount, 100);
        ws.u16Record(rtRefMode, 1);
        ws.u16Record(rtIteration, 0);
        ws.record(rtDelta, QByteArray("\xFC\xA9\xF1\xD2\x4D\x62\x50\x3F", 8)); // 0.001
        ws.u16Record(rtSaveRecalc, 1);
        ws.u16Record(rtPrintHeaders, 0);
        ws.u16Record(rtPrintGridlines, 0);
        ws.u16Record(rtGridSet, 1);
        ws.record(rtGuts, QByteArray(8, '\0'));
        QByteArray rowHeight;
        putU16(rowHeight, 0);
        putU16(rowHeight, 0x00FF);
        ws.record(rtDefaultRowHeight, rowHeight);
        ws.u16Record(rtWsBool, 0x04C1);
        ws.u16Record(rtDefColWidth, 8);
        for (qsizetype c = 0; c < columns; ++c) {
            const double points = table.columns.at(c).widthPoints;
            // No COLINFO record is written for a column without a width, which leaves it at the
            // sheet's default.
            if (points <= 0) {
                continue;
            }
            QByteArray info;
            putU16(info, quint16(c));
            putU16(info, quint16(c));
            // 54 points are 72 pixels, 72 / 7 = 10.29 characters, stored as 2633. The cap of 255
            // characters gives 65280, which still fits 16 bits.
            putU16(info, quint16(qMin(255.0, ExportFiles::columnPixels(points) / 7.0) * 256)); // 1/256 character
            putU16(info, cellXf);
            putU16(info, 0);
            putU16(info, 0);
            ws.record(rtColInfo, info);
        }
        // First row, one past the last row, first column, one past the last column: three data
        // rows and the header row give 0 and 4.
        QByteArray dimensions;
        putU32(dimensions, 0);
        putU32(dimensions, quint32(table.rows.size() + 1));
        putU16(dimensions, 0);
        putU16(dimensions, quint16(columns));
        putU16(dimensions, 0);
        ws.record(rtDimensions, dimensions);
        QByteArray label;
        for (const Cell& cell : std::as_const(cells)) {
            label.clear();
            putU16(label, cell.row);
            putU16(label, cell.column);
            putU16(label, cell.xf);
            // Both kinds of record begin with row, column and XF; only a text cell adds its string
            // index.
            if (cell.string == blank) {
                ws.record(rtBlank, label);
            } else {
                putU32(label, cell.string);
                ws.record(rtLabelSst, label);
            }
        }
        QByteArray window2;
        putU16(window2, 0x06B6); // gridlines, headings, zeros, default colours, outline, selected, shown
        putU16(window2, 0); // top row
        putU16(window2, 0); // left column
        putU16(window2, 64); // gridline colour: automatic
        putU16(window2, 0);
        putU16(window2, 0); // zoom in page break preview: default
        putU16(window2, 0); // zoom: default
        putU32(window2, 0);
        ws.record(rtWindow2, window2);
        ws.record(rtEof);

        // Long enough to live in the file's sectors, not in the mini stream; readers stop at the EOF.
        if (ws.data.size() < CompoundFile::miniStreamCutoff) {
            ws.data.append(CompoundFile::miniStreamCutoff - ws.data.size(), '\0');
        }
        // `data` is a member, so without the explicit move the return would take a copy.
        return std::move(ws.data);
    }
} // namespace

namespace XlsWriter
{
    // The limits are checked before anything is built or written, so a refused table doesn't touch
    // the file at `path`. The header row counts as one of the sheet's rows.
    Status write(const ExportTable& table, const QString& path)
    {
        if (table.rows.size() + 1 > maximumRows) {
            return Status::failure(ExportFiles::writeError(
                path,
                QStringLiteral("Bir XLS sayfası başlık satırıyla birlikte en fazla %1 satır alır; "
                               "liste %2 satır tutuyor. Listeyi XLSX olarak aktarın.")
                    .arg(maximumRows)
                    .arg(table.rows.size() + 1)));
        }
        if (table.columns.size() > maximumColumns) {
            return Status::failure(ExportFiles::writeError(
                path, QStringLiteral("Bir XLS sayfası en fazla %1 sütun alır.").arg(maximumColumns)));
        }
        bool tooLong = std::any_of(table.columns.cbegin(), table.columns.cend(), [](const ExportColumn& column) {
            return column.caption.size() > maximumTextLength;
        });
        // Looks at every cell, also those beyond the last column; once one text is too long, the
        // remaining rows aren't scanned.
        for (const QList<ExportCell>& row : table.rows) {
            tooLong = tooLong || std::any_of(row.cbegin(), row.cend(), [](const ExportCell& cell) {
                          return cell.text.size() > maximumTextLength;
                      });
        }
        if (tooLong) {
            return Status::failure(ExportFiles::writeError(
                path, QStringLiteral("Bir hücre en fazla %1 karakter alır.").arg(maximumTextLength)));
        }

        const QByteArray stream = workbookStream(table);
        const Status saved = SaveFile::write(path, [&stream](QIODevice& device) {
            // Readers find the workbook by this stream name, so it must not be changed or
            // translated.
            return CompoundFile::write(device, QStringLiteral("Workbook"), stream);
        });
        if (!saved) {
            return Status::failure(ExportFiles::writeError(path, saved.error()));
        }
        return {};
    }
} // namespace XlsWriter
