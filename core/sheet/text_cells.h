#pragma once
// What a cell of a text file is: a CSV holds only text, so the reader
// decides which cells are numbers.
#include <string_view>

#include "core/sheet/sheet.h"

namespace velmora::sheet {

// One to four digits, a separator ("-", "/", "." or a blank), one or two
// digits, a separator, one to four digits: a date whose day and month order
// only the farm's country can decide, so it is never taken for a number.
bool looksLikeDate(std::string_view text);

// A plain decimal number (sign, digits, point, exponent) becomes a number;
// everything else stays the written text. A whole number written with a
// leading zero ("007") stays text: it is a tag, and the zero belongs to it.
Cell typedCsvCell(std::string_view text);

}  // namespace velmora::sheet
