#pragma once

#include <QString>

/** The scripts that fill the procurement site's tender search form and press its search button. */
namespace SiteLookup
{
    struct IknParts
    {
        QString year;
        QString serial;
    };

    /**
     * Splits a registration number by position after trimming it: the year is characters 1-4, the
     * serial up to ten characters from the sixth on, each trimmed again. The slash is not looked for.
     */
    IknParts splitIkn(const QString& ikn);

    /** A double-quoted script string literal of `text` that nothing in the text can end or break. */
    QString scriptStringLiteral(const QString& text);

    /** Sets the year selection box and raises its "change" event; lines joined by CR LF. */
    QString yearScript(const QString& year);
    /** Sets the number input (value and inner text) and raises its "input" event; lines joined by CR LF. */
    QString numberScript(const QString& serial);
    /** Clicks the form's search button. */
    QString searchScript();
} // namespace SiteLookup
