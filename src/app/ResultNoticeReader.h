#pragma once

#include <optional>

#include <QHash>
#include <QLocale>
#include <QString>

#include "common/Result.h"

/**
 * One parsed result notice: the direct child elements of the XML's root element, whatever the root's
 * name. The first child of a name counts. The parse refuses a DTD, entity references other than the
 * predefined ones and character references, and never fetches anything; an empty text or one without
 * a root element does not parse either.
 */
class ResultNoticeDocument
{
public:
    static Result<ResultNoticeDocument> parse(const QString& xml);

    /** The root has a direct child of that name; an empty element counts. */
    bool isPresent(const QString& name) const;
    /** The element's text unchanged; missing, empty or holding other elements fails. */
    Result<QString> text(const QString& name) const;
    /**
     * The element's text as a number: first in `locale`'s format without digit grouping, then with
     * the grouping separator accepted.
     */
    Result<double> number(const QString& name, const QLocale& locale) const;
    /** The element's value compared as a number with 1; no value is unequal, a non-number fails. */
    Result<bool> equalsOne(const QString& name, const QLocale& locale) const;

private:
    struct Element
    {
        QString text;
        bool hasChildElements = false;
    };

    const Element* find(const QString& name) const;

    QHash<QString, Element> m_elements;
};

namespace ResultNoticeReader
{
    /** Caption of the delivery item when the notice gives a delivery date (also its designed caption). */
    QString teslimTarihiCaption();
    /** Caption of the delivery item when the notice gives the work's duration instead. */
    QString isinSuresiCaption();

    /**
     * Converts a text to a number as the notice's number reads do; no value when neither conversion
     * takes it, or when it is not finite ("nan", "inf").
     */
    std::optional<double> toNumber(const QString& text, const QLocale& locale);
} // namespace ResultNoticeReader

/** What the result page shows of one lot: the editors' values and the optional items' state. */
struct ResultPage
{
    QString ed1tarihi;
    QString ed1turu;
    QString ed1usulu;
    double ed1yaklasikMaliyeti = 0;
    bool liKisimMaliyetiVisible = true;
    double ed1KisimYaklasikMaliyet = 0;
    QString ed2adi;
    QString ed2teslimYeri;
    bool li2TeslimTarihiVisible = true;
    QString li2TeslimTarihiCaption = ResultNoticeReader::teslimTarihiCaption();
    QString ed2teslimTarihi;
    QString ed3dokumanSatinAlanSayisi;
    QString ed3ekapEImzaIndiren;
    QString ed3teklifSayisi;
    QString ed3gecerliTeklifSayisi;
    bool li3fiyatAvantajiVisible = true;
    QString ed3fiyatAvantaji;
    QString ed4tarihi;
    double ed4bedeli = 0;
    QString ed4Suresi;
    QString ed4yuklenicininUyrugu;
    QString ed4yuklenici;
    QString ed4yukleniciAdres;

    /**
     * Empties the values: texts empty, amounts zero, the delivery caption back to its design and the
     * price-advantage item visible. The visibility of the lot-cost and delivery items stays.
     */
    void clear();
};

namespace ResultNoticeReader
{
    /**
     * Fills `page` from the notice, field by field in the page's order, after clearing it. The first
     * read that fails ends the fill: what was filled before it stays, and the failure names the element.
     */
    Status fill(const ResultNoticeDocument& notice, const QLocale& locale, ResultPage& page);
} // namespace ResultNoticeReader
