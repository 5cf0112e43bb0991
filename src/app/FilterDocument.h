#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "common/Result.h"

class Clock;

/**
 * What the tender search's filter document is made of: the values of the settings page's editors as
 * they stand when a search starts. A combo with nothing chosen has no value (std::nullopt).
 */
struct FilterInputs
{
    std::optional<QString> ihaleTuru; ///< value of the tender-type combo
    std::optional<QString> ihaleUsulu; ///< value of the procedure combo
    int tarihPosition = -1; ///< position of the date-mode combo, -1 when nothing is chosen
    QDate basTar; ///< start date editor (read in position 3 only)
    QDate bitTar; ///< end date editor (read in position 3 only)
    std::optional<QString> ilKod; ///< value of the province combo
    std::optional<QString> yasaKapsam; ///< value of the legal-scope combo
    std::optional<QString> ihaleDurumu; ///< value of the tender-status combo
    std::optional<QString> orderBy; ///< value of the sort combo
};

namespace FilterDocument
{
    /**
     * Builds the search's JSON body as text: CR LF line ends, one member a line in the service's order,
     * no escaping. The date members follow the date mode's position; times always carry colons, the
     * one format the service reads, whatever the user's time separator.
     * @return the document, or an error naming the setting that keeps it from being built (a combo
     *         with nothing chosen, a value that is not a whole number, a missing date in range mode)
     */
    Result<QString> build(const FilterInputs& inputs, const Clock& clock);

} // namespace FilterDocument
