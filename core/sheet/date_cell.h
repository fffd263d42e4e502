#pragma once
// Reading a date from a cell of an imported file. Files carry dates in
// every form people type them; two numbers and a year are read in the
// order of the farm's country.
#include <optional>
#include <string>
#include <string_view>

#include "core/util/json.h"

namespace velmora::sheet {

enum class DateOrder { DayFirst, MonthFirst };

// Month first for US, PR, GU, VI, AS, MP, UM, FM, MH, PW, PH and BZ; day
// first everywhere else (and when the farm has no country).
DateOrder dateOrderFor(const std::optional<std::string>& countryCode);

// A cell as the file's rows carry it: a number is a serial day (days from
// 1899-12-30), text is read by `readDateText`. "YYYY-MM-DD", or none when it
// is not a real date from 1900 to 9999.
std::optional<std::string> readDateCell(const json& cell, DateOrder order);

// Text, trimmed and with runs of blanks made one, in this order:
// year-month-day (one separator, repeated; a time may follow after "T" or a
// blank); two numbers and a two- or four-digit year in the farm's order; a
// day (with st/nd/rd/th), a month name and a year; a month name, a day and a
// year; a year, a month name and a day. Separators are "-", "/", "." and
// blanks; a month name may end in a full stop and be followed by a comma.
// A two-digit year is 2000 plus it.
std::optional<std::string> readDateText(std::string_view text, DateOrder order);

}  // namespace velmora::sheet
