/*
 * Reads exported spreadsheets and PDFs back through external programs, so that tests can check
 * them independently of the code that wrote them. Spreadsheet readers pass a Python script and a
 * path to the interpreter and parse the JSON it prints; PDF readers run command-line tools and
 * pick apart their text, XML or image output. Both go through one blocking process helper.
 * Spreadsheet failures come back under an "error" key, whereas PDF readers look only at standard
 * output and give an empty result when there is none.
 */
#include "ExportReaders.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRectF>
#include <QXmlStreamReader>

namespace
{
    // Debian's own interpreter: a python3 that comes first on PATH may lack the modules.
    const QString python = QStringLiteral("/usr/bin/python3");

    // Covers the first sheet only, though "sheets" names them all. Empty cells stay in "rows" as
    // null but add nothing to "types", and "headerBold" has one entry for each cell of row 1.
    const char* xlsxScript = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows, types = [], set()
for row in ws.iter_rows():
    rows.append([c.value for c in row])
    types.update(c.data_type for c in row if c.value is not None)
widths = [ws.column_dimensions[get_column_letter(i + 1)].width for i in range(ws.max_column)]
bold = [bool(c.font.b) for c in ws[1]]
print(json.dumps({"sheets": wb.sheetnames, "rows": rows, "types": sorted(types), "widths": widths, "headerBold": bold}))
)";

    // The library's messages go into a string returned as "log", because anything extra on
    // standard output would break the JSON. Widths are stored in 1/256 of a character, so 2560
    // becomes 10, and a column without a width record gives null. Widths and bold flags depend on
    // the formatting records, hence they are present only when the second argument is "1".
    const char* xlsScript = R"(
import io, json, sys, xlrd
formatting = sys.argv[2] == "1"
log = io.StringIO()
wb = xlrd.open_workbook(sys.argv[1], formatting_info=formatting, logfile=log)
sh = wb.sheet_by_index(0)
rows = [[sh.cell_value(r, c) for c in range(sh.ncols)] for r in range(sh.nrows)]
types = sorted({sh.cell_type(r, c) for r in range(sh.nrows) for c in range(sh.ncols) if sh.cell_type(r, c) not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)})
out = {"biff": wb.biff_version, "sheets": wb.sheet_names(), "rows": rows, "types": types}
if formatting:
    out["widths"] = [sh.colinfo_map[c].width / 256 if c in sh.colinfo_map else None for c in range(sh.ncols)]
    out["headerBold"] = [bool(wb.font_list[wb.xf_list[sh.cell_xf_index(0, c)].font_index].bold) for c in range(sh.ncols)]
out["log"] = log.getvalue()
print(json.dumps(out))
)";

    struct Run
    {
        // Stays -1 when the program did not start, timed out or crashed, so a test for 0 covers
        // these too.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // Blocks until the program ends, for up to five minutes (300000 ms), and keeps the two output
    // streams apart so that warnings cannot mix with the data.
    Run run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        Run result;
        if (!process.waitForStarted() || !process.waitForFinished(300000)) {
            process.kill();
            // Reaps the killed process before its QProcess object is destroyed.
            process.waitForFinished();
            result.err = "did not run: " + program.toUtf8();
            return result;
        }
        // After a crash the exit code means nothing, so it is replaced by -1.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // Returns the script's JSON object, or an object holding just "error": the error stream after
    // a failed run, or the parse error with the start of the output when that is not a JSON
    // object.
    QJsonObject runScript(const char* script, const QStringList& arguments)
    {
        // With -c, Python puts "-c" itself in sys.argv[0], so the first of these arguments is
        // sys.argv[1] in the script.
        const Run r = run(python, QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
        if (r.exitCode != 0) {
            return {{QStringLiteral("error"), QString::fromUtf8(r.err)}};
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(r.out, &error);
        if (!document.isObject()) {
            return {
                {QStringLiteral("error"), error.errorString() + QLatin1Char(' ') + QString::fromUtf8(r.out.left(500))}};
        }
        return document.object();
    }
} // namespace

namespace ExportReaders
{
    QJsonObject readXlsx(const QString& path)
    {
        return runScript(xlsxScript, {path});
    }

    QJsonObject readXls(const QString& path, bool formatting)
    {
        return runScript(xlsScript, {path, formatting ? QStringLiteral("1") : QStringLiteral("0")});
    }

    // Pages count from 1. The same number as first and last page limits the output to that page,
    // and the final "-" sends it to standard output instead of a file.
    QString pdfText(const QString& path, int page)
    {
        const QString n = QString::number(page);
        return QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"),
                                      n,
                                      QStringLiteral("-l"),
                                      n,
                                      QStringLiteral("-layout"),
                                      path,
                                      QStringLiteral("-")})
                                     .out);
    }

    QMap<QString, QString> pdfInfo(const QString& path)
    {
        QMap<QString, QString> fields;
        const QString text = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}).out);
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            // Splits at the first colon only, so a value such as a time keeps its own: "A: 10:20"
            // gives "A" and "10:20". Lines with no colon, or with nothing before it, are skipped.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0) {
                fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
            }
        }
        return fields;
    }

    // Each entry is one table row split at spaces, not at the table's columns. A type of two words
    // such as "CID TrueType" therefore takes two places and shifts those after it by one.
    QList<QStringList> pdfFonts(const QString& path)
    {
        QList<QStringList> fonts;
        const QStringList lines =
            QString::fromUtf8(run(QStringLiteral("pdffonts"), {path}).out).split(QLatin1Char('\n'));
        // Two heading lines, then one font a line.
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const QStringList columns = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!columns.isEmpty()) {
                fonts.append(columns);
            }
        }
        return fonts;
    }

    QStringList pdfImageTypes(const QString& path)
    {
        QStringList types;
        const QStringList lines =
            QString::fromUtf8(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).out)
                .split(QLatin1Char('\n'));
        // Skips the two heading lines; the type is the third column, after page and image number.
        // The size check also drops the empty piece that follows the last line break.
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const QStringList columns = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (columns.size() > 2) {
                types.append(columns.at(2));
            }
        }
        return types;
    }

    // Gives the page's words in output order with their boxes, in points measured from the top
    // left corner of the page. Malformed XML ends the loop early, leaving the words read so far.
    QList<QPair<QString, QRectF>> pdfWords(const QString& path, int page)
    {
        const QString n = QString::number(page);
        const QByteArray html =
            run(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-bbox"), path, QStringLiteral("-")})
                .out;
        QList<QPair<QString, QRectF>> words;
        QXmlStreamReader xml(html);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("word")) {
                // Taken before readElementText(), which moves the reader on to the closing tag,
                // where there are no attributes.
                const auto a = xml.attributes();
                const QRectF box(
                    QPointF(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble()),
                    QPointF(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()));
                words.append({xml.readElementText(), box});
            }
        }
        return words;
    }

    // With no output name given, the tool writes the PNG to standard output. Size follows from
    // dpi/72: a page 595 points wide is 1190 pixels at 144 dpi. Output that cannot be decoded
    // gives a null image.
    QImage pdfPage(const QString& path, int page, int dpi)
    {
        const QString n = QString::number(page);
        const QByteArray png = run(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-f"),
                                    n,
                                    QStringLiteral("-l"),
                                    n,
                                    QStringLiteral("-r"),
                                    QString::number(dpi),
                                    QStringLiteral("-png"),
                                    path})
                                   .out;
        return QImage::fromData(png, "PNG");
    }

    // Returns the file's leading bytes, which tell its format. A file shorter than length gives
    // what it has, and one that cannot be opened gives an empty array.
    QByteArray signature(const QString& path, int length)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(length) : QByteArray();
    }
} // namespace ExportReaders
