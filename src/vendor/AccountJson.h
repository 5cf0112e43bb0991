#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "common/Result.h"

class MemTable;

/**
 * The account service's JSON: the request bodies the program writes and the two members it reads from
 * an answer.
 */
namespace AccountJson
{
    /**
     * `text` as a JSON string, quotes included, in pure ASCII: \" \\ \/ \b \t \n \f \r, every other
     * code unit below 32 or from 128 up as \u and four lower-case hex digits, 32 to 127 as they are.
     */
    QString quote(const QString& text);

    /** What a new member enters; each text is trimmed of the characters below 33 when the body is made. */
    struct Registration
    {
        QString adi;
        QString firma;
        QString sifre;
        QString mail;
        QString telefon;
    };

    /** The registration body: adi, refkod, firma, sifre, mail, telefon, on one line. */
    QString registrationBody(const Registration& entries, const QString& refkod);

    /** The login body: refkod (always empty), sifre, mail, on one line; both texts trimmed. */
    QString loginBody(const QString& mail, const QString& sifre);

    /** The members the program reads from an answer's first record. */
    struct Reply
    {
        int kod = 0;
        /** Absent when the answer has no member "result" (an empty one is present). */
        std::optional<QString> result;

        /** The result's text, or a failure when the answer has none. */
        Result<QString> resultText() const;
    };

    /**
     * `kod` and `result` of the answer's first record, as `table` holds it after the adapter read `body`.
     * The body tells a missing member from an empty one, which the table cannot. `kod` is an integer
     * when its text is a decimal integer in the 32-bit range: an integral JSON number or a string of
     * one; null, a fraction, a boolean or anything else fails, as does a missing `kod`.
     */
    Result<Reply> readReply(const MemTable& table, const QByteArray& body);
} // namespace AccountJson
