#pragma once
// Which number formats of a workbook show a number as a date. A workbook
// stores a date as a day count; only its cell's format says it is one.
#include <string_view>

namespace velmora::sheet {

// The built-in formats 14-22, 27-36, 45-47 and 50-58 are dates or times.
bool isBuiltInDateFormat(int id);
// A format code is a date when, outside quoted text, escaped characters and
// [colour] or [$locale] brackets, it writes a day, month or year ("d", "m",
// "y"); "General" and plain number formats are not.
bool isDateFormatCode(std::string_view code);

}  // namespace velmora::sheet
