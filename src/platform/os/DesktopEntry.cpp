/*
 * Reads desktop files and converts between a program's command and the text of an Exec value.
 * DesktopEntry::read() unescapes Name and Icon but leaves Exec raw, because parseDesktopExec()
 * undoes the string escapes itself before it splits the line; unescaping twice would eat
 * backslashes that belong to the quoting. The parser yields a program, its arguments and a slot
 * for the address, and launchArguments() fills that slot later without parsing again, so an
 * address stays one argument whatever it holds. quotedDesktopExec() goes the other way, quoting
 * first and adding string escapes second.
 */
#include "platform/os/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
    /** The string-value escapes, which apply before the quoting rules. */
    QString unescapeString(const QString& value)
    {
        QString out;
        out.reserve(value.size());
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            // A backslash at the very end has nothing to escape and is kept as text.
            if (c != u'\\' || i + 1 == value.size()) {
                out.append(c);
                continue;
            }
            const QChar next = value[i + 1];
            switch (next.unicode()) {
            case u's':
                out.append(u' ');
                break;
            case u'n':
                out.append(u'\n');
                break;
            case u't':
                out.append(u'\t');
                break;
            case u'r':
                out.append(u'\r');
                break;
            case u'\\':
                out.append(u'\\');
                break;
            default:
                // Not a string escape: kept for the quoting rules (\" \$ \`).
                out.append(c).append(next);
                break;
            }
            // Both characters are used up. Without this step the second backslash of "\\n" would
            // be read again, together with the n, as a line break.
            ++i;
        }
        return out;
    }

    // One argument while it is being built. An empty text alone cannot tell a wanted empty
    // argument from a field code that gave nothing, so the two flags record where it came from.
    struct Token
    {
        QString text;
        bool quoted = false; ///< an argument written as "" stays, even when empty
        bool fromCode = false; ///< text only from field codes; dropped when empty
        // An offset, because text may stand on both sides of the code: "--url=%u" gives 6. It is
        // -1 for an argument without an address.
        qsizetype slot = -1; ///< position of the address in `text`
    };

    bool isSeparator(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\n';
    }
} // namespace

QStringList DesktopExec::launchArguments(const QString& address) const
{
    QStringList args = arguments;
    // A slot equal to the size is valid and inserts at the end; only one beyond it falls back to
    // appending.
    if (addressSlot < 0 || addressSlot > args.size()) {
        args.append(address);
    } else {
        args.insert(addressSlot, addressPrefix + address + addressSuffix);
    }
    return args;
}

Result<DesktopEntry> DesktopEntry::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<DesktopEntry>::failure(QStringLiteral("cannot read %1").arg(path));
    }
    DesktopEntry entry;
    entry.file = QFileInfo(path).absoluteFilePath();
    bool inGroup = false;
    bool haveExec = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString line : lines) {
        // This also takes off the carriage return that a file with CRLF line ends leaves on each
        // line.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            if (inGroup) {
                break; // keys of later groups are not the entry's
            }
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // The first of a key counts; localised keys (Name[tr]) are not the plain ones.
        if (key == QLatin1String("Exec") && !haveExec) {
            entry.exec = value;
            // A flag rather than a test for empty text: an empty first "Exec=" still counts, and
            // parseDesktopExec() then fails on it. An empty Name or Icon, by contrast, lets a
            // later one fill the field.
            haveExec = true;
        } else if (key == QLatin1String("Name") && entry.name.isEmpty()) {
            entry.name = unescapeString(value);
        } else if (key == QLatin1String("Icon") && entry.icon.isEmpty()) {
            entry.icon = unescapeString(value);
        }
    }
    if (!haveExec) {
        return Result<DesktopEntry>::failure(QStringLiteral("no Exec line in %1").arg(path));
    }
    return entry;
}

Result<DesktopExec> parseDesktopExec(const QString& exec, const DesktopEntry& entry)
{
    using R = Result<DesktopExec>;
    const QString line = unescapeString(exec);
    std::vector<Token> tokens;
    Token current;
    bool inToken = false;
    bool inQuotes = false;
    bool slotTaken = false;
    // Ends the current argument, if one is open. "app %i" without an icon passes no argument,
    // since its token came only from a code and is empty, while 'app ""' passes one empty
    // argument.
    const auto finish = [&] {
        if (inToken && (current.quoted || !current.fromCode || !current.text.isEmpty())) {
            tokens.push_back(current);
        }
        current = Token();
        inToken = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!inQuotes && isSeparator(c)) {
            finish();
            continue;
        }
        // A quote switches the mode without ending the argument, so 'a"b c"d' becomes the single
        // argument "ab cd".
        if (c == u'"') {
            inToken = true;
            current.quoted = true;
            inQuotes = !inQuotes;
            continue;
        }
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar next = line[i + 1];
            // Inside quotes a backslash escapes only these four characters; before another one it
            // falls through and is added as text. Outside quotes it escapes whatever follows, a
            // blank or a "%" included.
            if (!inQuotes || next == u'"' || next == u'`' || next == u'$' || next == u'\\') {
                inToken = true;
                current.text.append(next);
                ++i;
                continue;
            }
        }
        if (c == u'%' && i + 1 < line.size()) {
            const char16_t code = line[i + 1].unicode();
            // The format leaves a field code inside quotes undefined; expanded there, an address would
            // land inside a text that a shell ("sh -c \"browser %u\"") reads as a command.
            if (inQuotes && code != u'%') {
                return R::failure(QStringLiteral("the Exec line has a field code inside a quoted argument"));
            }
            ++i;
            // Set only when the code opens the argument. Text or a quote before it means that the
            // argument is wanted even if the code expands to nothing.
            if (!inToken) {
                current.fromCode = true;
            }
            inToken = true;
            switch (code) {
            case u'%':
                current.text.append(u'%');
                current.fromCode = false;
                break;
            case u'u':
            case u'U':
            case u'f':
            case u'F':
                // One address per launch: a second such code is dropped.
                if (!slotTaken) {
                    slotTaken = true;
                    current.slot = current.text.size();
                    // A bare %u has no text until launch, so without this finish() would drop it
                    // and the slot with it. In "app %u %U" the second code keeps the flag, and its
                    // empty argument disappears.
                    current.fromCode = false;
                }
                break;
            case u'i':
                // The icon takes two arguments, so "--icon" is pushed ahead of the token still
                // being built. With text before the code, as in "x%i", there is no place to split
                // and the code adds nothing.
                if (!entry.icon.isEmpty() && current.text.isEmpty()) {
                    tokens.push_back(Token{QStringLiteral("--icon"), true, false, -1});
                    current.text = entry.icon;
                    current.quoted = true;
                }
                break;
            case u'c':
                current.text.append(entry.name);
                break;
            case u'k':
                current.text.append(entry.file);
                break;
            default:
                break; // deprecated (%d %D %n %N %v %m) and unknown codes are dropped
            }
            continue;
        }
        inToken = true;
        current.fromCode = false;
        current.text.append(c);
    }
    if (inQuotes) {
        return R::failure(QStringLiteral("unterminated quote in the Exec line"));
    }
    finish();
    // The first token becomes the program, so it may neither be empty nor hold the address, as in
    // "%u --new" or "run%u".
    if (tokens.empty() || tokens.front().text.isEmpty() || tokens.front().slot >= 0) {
        return R::failure(QStringLiteral("the Exec line names no program"));
    }
    DesktopExec result;
    QString program = tokens.front().text;
    if (!program.contains(u'/')) {
        program = QStandardPaths::findExecutable(program);
        if (program.isEmpty()) {
            return R::failure(QStringLiteral("%1 is not on PATH").arg(tokens.front().text));
        }
    } else if (!QFileInfo(program).isAbsolute()) {
        return R::failure(QStringLiteral("the program path %1 is relative").arg(program));
    }
    result.program = program;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.slot >= 0) {
            // The slot's own argument is left out of the list. For "app --a x=%u --b" the slot is
            // 1, the prefix "x=" and the arguments "--a" and "--b"; a launch inserts at 1 and
            // restores the order.
            result.addressSlot = static_cast<int>(result.arguments.size());
            result.addressPrefix = token.text.left(token.slot);
            result.addressSuffix = token.text.mid(token.slot);
            continue;
        }
        result.arguments.append(token.text);
    }
    return result;
}

QString quotedDesktopExec(const QString& program)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted.append(u'\\');
        }
        // The result is quoted, and a single "%" there would be read as a field code inside
        // quotes, which parseDesktopExec() refuses.
        if (c == u'%') {
            quoted.append(u'%'); // a literal per cent is doubled
        }
        quoted.append(c);
    }
    quoted.append(u'"');
    // The string escapes come on top of the quoting ones.
    QString escaped;
    // For /opt/a$b the first pass gave "/opt/a\$b" in quotes and this one gives "/opt/a\\$b". The
    // parser turns the double backslash into one, then reads "\$" as a plain "$".
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case u'\\':
            escaped.append(QStringLiteral("\\\\"));
            break;
        case u'\n':
            escaped.append(QStringLiteral("\\n"));
            break;
        case u'\t':
            escaped.append(QStringLiteral("\\t"));
            break;
        case u'\r':
            escaped.append(QStringLiteral("\\r"));
            break;
        default:
            escaped.append(c);
            break;
        }
    }
    return escaped;
}
