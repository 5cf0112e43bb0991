/*
 * Reads and edits an INI file through its raw bytes, so that a change touches one place and leaves
 * the other lines alone. load() and parse() cut the bytes into lines by offset, classify() reads
 * one line, and locate() finds the section and key; readers and writers share these steps. The
 * writers then pass line numbers to rebuild(), which splices the new text into the old bytes, and
 * save() stores the result. The object holds just the path, so two changes in a row are two full
 * loads and rewrites.
 */
#include "platform/ini/ProfileIni.h"

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "common/Error.h"
#include "common/SaveFile.h"

namespace
{
    // Taken from the byte-order mark alone; the text is not inspected. Both UTF-8 kinds are
    // handled alike, as the mark itself is carried over with the bytes before bodyStart.
    enum class Encoding
    {
        Utf8, ///< no mark: Linux's 8-bit code page
        Utf8Bom,
        Utf16Le,
        Utf16Be,
    };

    /** One line of the file: byte ranges into the file's bytes and the decoded text. */
    struct Line
    {
        // Lines adjoin: each starts where the one before ended. An `end` equal to `contentEnd`
        // marks a last line without a line end.
        qsizetype start = 0; ///< first byte of the line
        qsizetype contentEnd = 0; ///< first byte of the line end
        qsizetype end = 0; ///< first byte after the line end
        QString text;
    };

    // The bytes before bodyStart, the lines and the bytes from tailStart together make up the
    // whole file, which lets rebuild() copy untouched parts exactly.
    struct Document
    {
        QByteArray bytes;
        Encoding encoding = Encoding::Utf8;
        qsizetype bodyStart = 0;
        std::vector<Line> lines;
        qsizetype tailStart = 0; ///< an odd last byte of a UTF-16 file: no character, kept last
    };

    enum class Kind
    {
        Blank,
        Section,
        Key,
        Comment,
    };

    struct Entry
    {
        Kind kind = Kind::Blank;
        QString name;
        QString value;
        // Tells "name" from "name=": the first reads as the caller's default, the second as empty
        // text.
        bool hasValue = false;
    };

    bool isBlank(QChar c)
    {
        // The profile functions treat the C blanks and the old end-of-file mark as white space.
        const char16_t u = c.unicode();
        return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == u'\x1a';
    }

    QString trimmed(QStringView text)
    {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && isBlank(text[begin])) {
            ++begin;
        }
        while (end > begin && isBlank(text[end - 1])) {
            --end;
        }
        return text.mid(begin, end - begin).toString();
    }

    // Reads one line without its line end. A comment is settled before "=" is looked for, so
    // ";a=1" is no key.
    Entry classify(const QString& raw)
    {
        Entry entry;
        const QString text = trimmed(raw);
        if (text.isEmpty()) {
            return entry;
        }
        if (text.front() == u';') {
            entry.kind = Kind::Comment;
            return entry;
        }
        if (text.front() == u'[') {
            // The header's name runs to the line's last "]"; a line without one is no header.
            const qsizetype close = text.lastIndexOf(u']');
            // Position 0 is the "[" itself. "[a]b] x" gives the name "a]b", while "[x = 1" has no
            // "]" and goes on below as the key "[x" with the value "1".
            if (close > 0) {
                entry.kind = Kind::Section;
                entry.name = trimmed(QStringView(text).mid(1, close - 1));
                return entry;
            }
        }
        entry.kind = Kind::Key;
        // The first "=" splits, so "a = b = c" is the key "a" with the value "b = c". A line "=5"
        // is a key with an empty name.
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0) {
            entry.name = text;
            return entry;
        }
        entry.name = trimmed(QStringView(text).left(equals));
        entry.value = trimmed(QStringView(text).mid(equals + 1));
        entry.hasValue = true;
        return entry;
    }

    bool sameName(const QString& a, const QString& b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    qsizetype unitSize(Encoding encoding)
    {
        return (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) ? 2 : 1;
    }

    // In a UTF-16 file `at` + 1 must also lie inside the bytes; parse() ensures it by ending its
    // scan at a whole unit. In UTF-8 a unit is one byte, enough to find CR and LF, since no byte
    // of a multi-byte character is below 0x80.
    char16_t unitAt(const Document& doc, qsizetype at)
    {
        // Going through uchar keeps bytes from 0x80 up from being sign-extended into the high
        // bits.
        const auto byte = [&doc](qsizetype i) { return static_cast<char16_t>(static_cast<uchar>(doc.bytes[i])); };
        switch (doc.encoding) {
        case Encoding::Utf16Le:
            return static_cast<char16_t>(byte(at) | (byte(at + 1) << 8));
        case Encoding::Utf16Be:
            return static_cast<char16_t>((byte(at) << 8) | byte(at + 1));
        default:
            return byte(at);
        }
    }

    // The result serves for matching names and reading values. Invalid UTF-8 becomes replacement
    // characters here, so untouched lines have to be copied from the bytes, not encoded again from
    // this text.
    QString decode(const Document& doc, qsizetype from, qsizetype to)
    {
        if (unitSize(doc.encoding) == 1) {
            return QString::fromUtf8(doc.bytes.constData() + from, to - from);
        }
        QString text;
        text.reserve((to - from) / 2);
        for (qsizetype at = from; at + 1 < to; at += 2) {
            text.append(QChar(unitAt(doc, at)));
        }
        return text;
    }

    // Adds no byte-order mark, as the file's own one is already among the bytes that rebuild()
    // keeps.
    QByteArray encode(Encoding encoding, const QString& text)
    {
        if (unitSize(encoding) == 1) {
            return text.toUtf8();
        }
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const char low = static_cast<char>(u & 0xff);
            const char high = static_cast<char>(u >> 8);
            if (encoding == Encoding::Utf16Le) {
                bytes.append(low).append(high);
            } else {
                bytes.append(high).append(low);
            }
        }
        return bytes;
    }

    Document parse(QByteArray bytes)
    {
        Document doc;
        doc.bytes = std::move(bytes);
        const QByteArray& b = doc.bytes;
        if (b.startsWith("\xFF\xFE")) {
            doc.encoding = Encoding::Utf16Le;
            doc.bodyStart = 2;
        } else if (b.startsWith("\xFE\xFF")) {
            doc.encoding = Encoding::Utf16Be;
            doc.bodyStart = 2;
        } else if (b.startsWith("\xEF\xBB\xBF")) {
            doc.encoding = Encoding::Utf8Bom;
            doc.bodyStart = 3;
        }
        const qsizetype step = unitSize(doc.encoding);
        // Rounds the body down to whole units: a UTF-16 mark followed by 5 bytes gives 2 + 5 / 2 *
        // 2 = 6, and the seventh byte is left to the tail.
        const qsizetype size = doc.bodyStart + (b.size() - doc.bodyStart) / step * step;
        qsizetype at = doc.bodyStart;
        // A final line end opens no further line: "a" with CR LF is one line, and an empty file
        // has none.
        while (at < size) {
            Line line;
            line.start = at;
            while (at < size && unitAt(doc, at) != u'\r' && unitAt(doc, at) != u'\n') {
                at += step;
            }
            line.contentEnd = at;
            if (at < size) {
                const bool cr = unitAt(doc, at) == u'\r';
                at += step;
                if (cr && at < size && unitAt(doc, at) == u'\n') {
                    at += step;
                }
            }
            line.end = at;
            line.text = decode(doc, line.start, line.contentEnd);
            doc.lines.push_back(std::move(line));
        }
        doc.tailStart = size;
        return doc;
    }

    // No value means the file could not be opened; an empty file is a document without lines.
    std::optional<Document> load(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return parse(file.readAll());
    }

    /** Where a section and a key stand in a document; -1 for what is not there. */
    struct Position
    {
        qsizetype header = -1; ///< the section's header line
        qsizetype lastContent = -1; ///< the section's last line that is not blank
        qsizetype key = -1; ///< the key's first line
        Entry entry; ///< the key's line, read
    };

    Position locate(const Document& doc, const QString& section, const QString& key)
    {
        Position pos;
        const QString wantedSection = trimmed(section);
        const QString wantedKey = trimmed(key);
        for (qsizetype i = 0; i < static_cast<qsizetype>(doc.lines.size()); ++i) {
            Entry entry = classify(doc.lines[static_cast<size_t>(i)].text);
            if (entry.kind == Kind::Section) {
                if (pos.header >= 0) {
                    break; // only the first section of a name is searched
                }
                if (sameName(entry.name, wantedSection)) {
                    pos.header = i;
                    pos.lastContent = i;
                }
                continue;
            }
            if (pos.header < 0) {
                continue;
            }
            // Comments count as content and blank lines do not, so a new key goes under the
            // section's last text and the gap before the next header stays below it. For A in
            // "[A]", "x=1", "", "[B]" the header is 0 and lastContent is 1.
            if (entry.kind != Kind::Blank) {
                pos.lastContent = i;
            }
            // The first match is kept, yet the loop runs on, because lastContent is known only at
            // the section's end.
            if (entry.kind == Kind::Key && pos.key < 0 && sameName(entry.name, wantedKey)) {
                pos.key = i;
                pos.entry = std::move(entry);
            }
        }
        return pos;
    }

    QString unquoted(const QString& value)
    {
        // The length test keeps a lone quote from matching itself as both ends. One pair is
        // removed, and blanks inside it survive because trimming came earlier.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
            return value.mid(1, value.size() - 2);
        }
        return value;
    }

    [[noreturn]] void writeFailed(const QString& path)
    {
        throw MeltoraError(QStringLiteral("Unable to write to ") + path);
    }

    /** The document's bytes with line `replace` swapped for `replacement` (or dropped when it is
     *  null) and `insertText` (CR LF ended) put after line `insertAfter` (-1: at the end). */
    QByteArray rebuild(const Document& doc,
                       qsizetype replace,
                       const std::optional<QString>& replacement,
                       qsizetype insertAfter,
                       const QString& insertText)
    {
        // Callers ask for either a replacement or an insertion and give -1 for the line number
        // they do not use. An empty `insertText` means no insertion, whatever `insertAfter` says.
        QByteArray out = doc.bytes.left(doc.bodyStart);
        const auto insert = [&](bool afterUnendedLine) {
            // A last line without an end gets one first; otherwise "x=1" and a new "y=2" would
            // join into "x=1y=2".
            if (afterUnendedLine) {
                out.append(encode(doc.encoding, QStringLiteral("\r\n")));
            }
            out.append(encode(doc.encoding, insertText));
        };
        for (qsizetype i = 0; i < static_cast<qsizetype>(doc.lines.size()); ++i) {
            const Line& line = doc.lines[static_cast<size_t>(i)];
            if (i == replace) {
                if (replacement) {
                    out.append(encode(doc.encoding, *replacement));
                    // The replaced line keeps its own end, be it CR, LF, CR LF or none.
                    out.append(doc.bytes.mid(line.contentEnd, line.end - line.contentEnd));
                }
            } else {
                out.append(doc.bytes.mid(line.start, line.end - line.start));
            }
            if (i == insertAfter && !insertText.isEmpty()) {
                insert(line.end == line.contentEnd);
            }
        }
        if (insertAfter < 0 && !insertText.isEmpty()) {
            // With no lines in the document nothing needs ending, so a new file does not start
            // with an empty line.
            insert(!doc.lines.empty() && doc.lines.back().end == doc.lines.back().contentEnd);
        }
        // The odd byte stays behind inserted text; in front of it, it would shift the UTF-16 units
        // that follow by one byte.
        out.append(doc.bytes.mid(doc.tailStart));
        return out;
    }

    void save(const QString& path, const QByteArray& bytes)
    {
        if (!SaveFile::write(path, bytes)) {
            writeFailed(path);
        }
    }
} // namespace

ProfileIni::ProfileIni(QString path)
    : m_path(std::move(path))
{
}

QString ProfileIni::readString(const QString& section, const QString& key, const QString& def) const
{
    const std::optional<Document> doc = load(m_path);
    if (!doc) {
        return def;
    }
    const Position pos = locate(*doc, section, key);
    // A key line without "=" counts as not set here, though valueExists() reports it.
    if (pos.key < 0 || !pos.entry.hasValue) {
        return def;
    }
    return unquoted(pos.entry.value);
}

// `value` is changed only on success. Blanks around the number make the text invalid.
bool ProfileIni::parseInteger(const QString& text, int& value)
{
    // A bare "0x" is too short for this branch and fails in the decimal one at the "x", as does a
    // sign before "0x".
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        // Hexadecimal reads as a 32-bit pattern, so 0xFFFFFFFF is -1.
        bool ok = false;
        const QStringView digits = QStringView(text).mid(2);
        // Checked here because the Qt conversion is more lenient, for one about blanks around the
        // digits.
        for (const QChar c : digits) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))) {
                return false;
            }
        }
        const qulonglong number = digits.toULongLong(&ok, 16);
        // 0x80000000 fits in 32 bits and becomes -2147483648; 0x100000000 needs 33 and is refused.
        if (!ok || number > std::numeric_limits<quint32>::max()) {
            return false;
        }
        value = static_cast<int>(static_cast<quint32>(number));
        return true;
    }
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        ++at;
    }
    // Empty text and a lone sign end here.
    if (at == text.size()) {
        return false;
    }
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return false;
        }
    }
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    // The characters are already checked, so this catches overflow: 2147483648 fails, -2147483648
    // passes.
    if (!ok) {
        return false;
    }
    value = number;
    return true;
}

int ProfileIni::readInteger(const QString& section, const QString& key, int def) const
{
    int value = def;
    // A missing key arrives as empty text, which parseInteger() refuses, so it needs no test of
    // its own.
    if (!parseInteger(readString(section, key, QString()), value)) {
        return def;
    }
    return value;
}

bool ProfileIni::readBool(const QString& section, const QString& key, bool def) const
{
    // The default travels as 1 or 0 and comes back when the text is no number, so "true" gives
    // `def`.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool ProfileIni::valueExists(const QString& section, const QString& key) const
{
    const std::optional<Document> doc = load(m_path);
    return doc && locate(*doc, section, key).key >= 0;
}

QStringList ProfileIni::sectionKeys(const QString& section) const
{
    QStringList keys;
    const std::optional<Document> doc = load(m_path);
    if (!doc) {
        return keys;
    }
    // The empty key is a filler, as just the header's position is used.
    const Position pos = locate(*doc, section, QString());
    if (pos.header < 0) {
        return keys;
    }
    for (qsizetype i = pos.header + 1; i < static_cast<qsizetype>(doc->lines.size()); ++i) {
        const Entry entry = classify(doc->lines[static_cast<size_t>(i)].text);
        if (entry.kind == Kind::Section) {
            break;
        }
        // Keys without "=" are listed too, and a duplicate appears as often as it stands in the
        // section.
        if (entry.kind == Kind::Key && !entry.name.isEmpty()) {
            keys.append(entry.name);
        }
    }
    return keys;
}

void ProfileIni::writeString(const QString& section, const QString& key, const QString& value)
{
    // A line break would end the line early and add lines of its own to the file (a value can come from
    // a server): such a write fails and the file stays as it is.
    const auto breaksLine = [](const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value)) {
        writeFailed(m_path);
    }
    std::optional<Document> doc;
    // load() gives no document both for a missing file and for one it cannot open, so existence is
    // asked first.
    if (QFileInfo::exists(m_path)) {
        doc = load(m_path);
        if (!doc) {
            writeFailed(m_path); // an unreadable file is never replaced by a new one
        }
    } else {
        doc = Document();
    }
    const Position pos = locate(*doc, section, key);
    const QString keyName = trimmed(key);
    QByteArray bytes;
    if (pos.key >= 0) {
        // The name comes from the line in the file, so its spelling stays when the caller's letter
        // case differs.
        bytes = rebuild(*doc, pos.key, pos.entry.name + u'=' + value, -1, QString());
    } else if (pos.header >= 0) {
        // Writing y=2 to A in "[A]", "x=1" without a final line end gives lastContent 1; rebuild()
        // ends that line and then adds "y=2" with CR LF.
        bytes = rebuild(*doc, -1, std::nullopt, pos.lastContent, keyName + u'=' + value + QStringLiteral("\r\n"));
    } else {
        // The new section goes to the end of the file, in one write with its first key.
        const QString text =
            u'[' + trimmed(section) + QStringLiteral("]\r\n") + keyName + u'=' + value + QStringLiteral("\r\n");
        bytes = rebuild(*doc, -1, std::nullopt, -1, text);
    }
    save(m_path, bytes);
}

void ProfileIni::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void ProfileIni::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileIni::deleteKey(const QString& section, const QString& key)
{
    const std::optional<Document> doc = load(m_path);
    if (!doc) {
        return;
    }
    const Position pos = locate(*doc, section, key);
    if (pos.key < 0) {
        return;
    }
    try {
        // With no replacement the line goes together with its line end. A later line of the same
        // key in the section then becomes the one read.
        save(m_path, rebuild(*doc, pos.key, std::nullopt, -1, QString()));
    } catch (const MeltoraError&) {
        // Deleting is best effort, as the profile function's answer is not checked there.
    }
}
