/*
 * Turns a result notice's XML into the values of a result page. parse() flattens the document into
 * a map from the names of the root's direct children to their text, and text(), number() and
 * equalsOne() look names up there, each with its own rules for missing or empty elements. fill()
 * calls them in the page's order and stops at the first failure, passing that message on. Numbers
 * are read by toNumber() in the locale that the caller gives.
 */
#include "app/ResultNoticeReader.h"

#include <cmath>

#include <QXmlStreamReader>

namespace
{
    QString quoted(const QString& name)
    {
        return QLatin1Char('"') + name + QLatin1Char('"');
    }
} // namespace

Result<ResultNoticeDocument> ResultNoticeDocument::parse(const QString& xml)
{
    using Failure = Result<ResultNoticeDocument>;
    QXmlStreamReader reader(xml);
    // The reader resolves no external entity; a DTD is refused outright, so no entity can be declared
    // and any reference to one is an error.
    ResultNoticeDocument document;
    // Counts the open elements: the root is at 1, the elements that are kept at 2, anything inside
    // those at 3 or more.
    int depth = 0;
    bool rootSeen = false;
    QString childName;
    Element child;
    // A parse error ends the loop as well, since atEnd() is true then; the checks after the loop
    // tell the two cases apart.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return Failure::failure(QStringLiteral("The notice XML carries a document type declaration"));
        case QXmlStreamReader::EntityReference:
            return Failure::failure(
                QStringLiteral("The notice XML refers to the entity %1").arg(reader.name().toString()));
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                rootSeen = true;
            } else if (depth == 2) {
                childName = reader.name().toString();
                // Starts afresh, or the text and the flag of the previous sibling would carry
                // over.
                child = Element();
            } else if (depth == 3) {
                // Deeper levels need no check, because their ancestor at depth 3 has already set
                // the flag.
                child.hasChildElements = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            // Of several children with the same name the first is kept. The name comes without its
            // namespace prefix, so children that differ only in the prefix count as the same.
            if (depth == 2 && !document.m_elements.contains(childName)) {
                document.m_elements.insert(childName, child);
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 2) {
                // The reader may deliver one element's text in several pieces, so they are
                // appended. Blanks are kept as they stand; text directly in the root or inside
                // nested elements is dropped.
                child.text += reader.text();
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        // Empty input ends here: the reader calls it a premature end, but "no root element" says
        // more than a line and column would.
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && !rootSeen) {
            return Failure::failure(QStringLiteral("The notice XML has no root element"));
        }
        return Failure::failure(QStringLiteral("The notice XML does not parse: %1 (line %2, column %3)")
                                    .arg(reader.errorString())
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber()));
    }
    if (!rootSeen) {
        return Failure::failure(QStringLiteral("The notice XML has no root element"));
    }
    return document;
}

const ResultNoticeDocument::Element* ResultNoticeDocument::find(const QString& name) const
{
    const auto it = m_elements.constFind(name);
    // The pointer leads into the document's own map, so it must not outlive the document.
    return it == m_elements.constEnd() ? nullptr : &it.value();
}

bool ResultNoticeDocument::isPresent(const QString& name) const
{
    return find(name) != nullptr;
}

// Tells three failures apart: the element is missing, holds other elements or is empty. The text
// comes back untrimmed, so an element with nothing but blanks counts as having a value.
Result<QString> ResultNoticeDocument::text(const QString& name) const
{
    const Element* element = find(name);
    if (!element) {
        return Result<QString>::failure(QStringLiteral("Element %1 not found").arg(quoted(name)));
    }
    if (element->hasChildElements) {
        return Result<QString>::failure(QStringLiteral("Element %1 holds other elements").arg(quoted(name)));
    }
    if (element->text.isEmpty()) {
        return Result<QString>::failure(QStringLiteral("Element %1 has no value").arg(quoted(name)));
    }
    return element->text;
}

Result<double> ResultNoticeDocument::number(const QString& name, const QLocale& locale) const
{
    const Result<QString> value = text(name);
    if (!value) {
        return Result<double>::failure(value.error());
    }
    const std::optional<double> converted = ResultNoticeReader::toNumber(*value, locale);
    if (!converted) {
        return Result<double>::failure(
            QStringLiteral("'%1' is not a valid floating point value (element %2)").arg(*value, quoted(name)));
    }
    return *converted;
}

Result<bool> ResultNoticeDocument::equalsOne(const QString& name, const QLocale& locale) const
{
    const Element* element = find(name);
    if (element && element->hasChildElements) {
        return Result<bool>::failure(QStringLiteral("Element %1 holds other elements").arg(quoted(name)));
    }
    // Unlike in number(), a missing or empty element is no failure here but a plain "no".
    if (!element || element->text.isEmpty()) {
        return false;
    }
    const Result<double> value = number(name, locale);
    if (!value) {
        return Result<bool>::failure(value.error());
    }
    // Compares the number and not the text, so "1" and "01" both count as one and "2" does not;
    // text that is no number, such as "true", has already failed above.
    return *value == 1.0;
}

void ResultPage::clear()
{
    ed1tarihi.clear();
    ed1turu.clear();
    ed1usulu.clear();
    ed1yaklasikMaliyeti = 0;
    ed1KisimYaklasikMaliyet = 0;
    ed2adi.clear();
    ed2teslimYeri.clear();
    // The caption goes back to the delivery date because fill() may have switched it to the
    // duration for an earlier notice.
    li2TeslimTarihiCaption = ResultNoticeReader::teslimTarihiCaption();
    ed2teslimTarihi.clear();
    ed3dokumanSatinAlanSayisi.clear();
    ed3ekapEImzaIndiren.clear();
    ed3teklifSayisi.clear();
    ed3gecerliTeklifSayisi.clear();
    li3fiyatAvantajiVisible = true;
    ed3fiyatAvantaji.clear();
    ed4tarihi.clear();
    ed4bedeli = 0;
    ed4Suresi.clear();
    ed4yuklenicininUyrugu.clear();
    ed4yuklenici.clear();
    ed4yukleniciAdres.clear();
}

namespace ResultNoticeReader
{
    QString teslimTarihiCaption()
    {
        return QStringLiteral("[B][COLOR=#FF0000]c)[/COLOR][/B] Teslim Tarihi");
    }

    QString isinSuresiCaption()
    {
        return QStringLiteral("[B][COLOR=#FF0000]c)[/COLOR][/B] İşin Süresi");
    }

    // Tries the text without group separators first and then with them. Where "." groups and ","
    // marks decimals, "1234,5" passes the first attempt and "1.234,5" the second, both as 1234.5.
    std::optional<double> toNumber(const QString& text, const QLocale& locale)
    {
        // QLocale reads "nan" and "inf" too; they are no amount.
        QLocale strict = locale;
        strict.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
        bool ok = false;
        double value = strict.toDouble(text, &ok);
        if (ok) {
            // A value that reads as "nan" or "inf" is refused at once, without the second attempt.
            return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
        }
        QLocale lenient = locale;
        // Clears the option even if the caller's locale has it set, so grouped numbers are
        // accepted either way.
        lenient.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::RejectGroupSeparator));
        value = lenient.toDouble(text, &ok);
        if (ok && std::isfinite(value)) {
            return value;
        }
        return std::nullopt;
    }

    Status fill(const ResultNoticeDocument& notice, const QLocale& locale, ResultPage& page)
    {
        // Removes the previous notice's values first. After a failure the page holds what was read
        // up to that point, so its content is complete only on success.
        page.clear();

        // Each read either stores its value or ends the fill with the reader's failure.
        Status failed;
        // The three readers return false after storing the error in `failed`; chained with ||,
        // they stop at the first failure, and `failed` holds its message.
        auto readText = [&](const QString& name, QString& target) {
            const Result<QString> value = notice.text(name);
            if (!value) {
                failed = Status::failure(value.error());
                return false;
            }
            target = *value;
            return true;
        };
        auto readNumber = [&](const QString& name, double& target) {
            const Result<double> value = notice.number(name, locale);
            if (!value) {
                failed = Status::failure(value.error());
                return false;
            }
            target = *value;
            return true;
        };
        auto readOne = [&](const QString& name, bool& target) {
            const Result<bool> value = notice.equalsOne(name, locale);
            if (!value) {
                failed = Status::failure(value.error());
                return false;
            }
            target = *value;
            return true;
        };

        if (!readText(QStringLiteral("IhaleTarih"), page.ed1tarihi)) {
            return failed;
        }
        page.ed1turu.clear();
        if (!readText(QStringLiteral("IhaleUsul"), page.ed1usulu)
            || !readNumber(QStringLiteral("IhaleYaklasikMaliyet"), page.ed1yaklasikMaliyeti)) {
            return failed;
        }

        // The element may be missing, which hides the row, but once present it must hold a number:
        // an empty one fails the fill.
        page.liKisimMaliyetiVisible = notice.isPresent(QStringLiteral("IhaleKisimYaklasikMaliyet"));
        if (page.liKisimMaliyetiVisible
            && !readNumber(QStringLiteral("IhaleKisimYaklasikMaliyet"), page.ed1KisimYaklasikMaliyet)) {
            return failed;
        }

        if (!readText(QStringLiteral("IhaleAdi"), page.ed2adi)
            || !readText(QStringLiteral("TeslimYeri"), page.ed2teslimYeri)) {
            return failed;
        }

        // Delivery date and duration share one row and one field, and the caption tells which it
        // is. The date wins when both are present; with neither, the row is hidden and its text
        // stays empty from clear().
        if (notice.isPresent(QStringLiteral("TeslimTarihi"))) {
            page.li2TeslimTarihiVisible = true;
            page.li2TeslimTarihiCaption = teslimTarihiCaption();
            if (!readText(QStringLiteral("TeslimTarihi"), page.ed2teslimTarihi)) {
                return failed;
            }
        } else if (notice.isPresent(QStringLiteral("IsinSuresi"))) {
            page.li2TeslimTarihiVisible = true;
            page.li2TeslimTarihiCaption = isinSuresiCaption();
            if (!readText(QStringLiteral("IsinSuresi"), page.ed2teslimTarihi)) {
                return failed;
            }
        } else {
            page.li2TeslimTarihiVisible = false;
        }

        // The counts are kept as text and not converted, so any text that is not empty passes.
        if (!readText(QStringLiteral("DokumanSatinAlanSayisi"), page.ed3dokumanSatinAlanSayisi)
            || !readText(QStringLiteral("EImzaliIndirenSayisi"), page.ed3ekapEImzaIndiren)
            || !readText(QStringLiteral("ToplamTeklifSayisi"), page.ed3teklifSayisi)
            || !readText(QStringLiteral("ToplamGecereliTeklifSayisi"), page.ed3gecerliTeklifSayisi)) {
            return failed;
        }

        bool avantaj = false;
        if (!readOne(QStringLiteral("Avantaj"), avantaj)) {
            return failed;
        }
        // Builds one text from up to three parts: an amount of 15 with the percent flag set gives
        // "Uygulanmıştır/15%", and without an amount element the text stops after the slash, or
        // after "%" if the flag is set.
        if (avantaj) {
            page.li3fiyatAvantajiVisible = true;
            QString text = QStringLiteral("Uygulanmıştır/");
            if (notice.isPresent(QStringLiteral("FiyatAvantaj"))) {
                QString amount;
                if (!readText(QStringLiteral("FiyatAvantaj"), amount)) {
                    return failed;
                }
                text += amount;
            }
            bool percent = false;
            if (!readOne(QStringLiteral("FiyatAvantajYuzde"), percent)) {
                return failed;
            }
            if (percent) {
                text += QLatin1Char('%');
            }
            page.ed3fiyatAvantaji = text;
        } else {
            page.li3fiyatAvantajiVisible = false;
            page.ed3fiyatAvantaji.clear();
        }

        // All the contract's elements are required, so a notice that lacks one of them fails here,
        // with the sections above already filled.
        if (!readText(QStringLiteral("SozlesmeTarih"), page.ed4tarihi)
            || !readNumber(QStringLiteral("SozlesmeBedel"), page.ed4bedeli)
            || !readText(QStringLiteral("SozlesmeSuresi"), page.ed4Suresi)
            || !readText(QStringLiteral("YukleniciUyruk"), page.ed4yuklenicininUyrugu)
            || !readText(QStringLiteral("IhaleKazanan"), page.ed4yuklenici)
            || !readText(QStringLiteral("IstekliAdres"), page.ed4yukleniciAdres)) {
            return failed;
        }
        return {};
    }
} // namespace ResultNoticeReader
