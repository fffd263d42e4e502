/*
 * Decides from a format id or a format code whether a number cell of a workbook holds a date.
 */
#include "core/sheet/number_formats.h"

#include <cctype>

namespace velmora::sheet {

bool isBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(std::string_view code) {
  bool inQuote = false;
  bool inBracket = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (inQuote) {
      inQuote = c != '"';
    } else if (inBracket) {
      // A colour or locale tag never counts, even with a "d" or "y" inside it.
      inBracket = c != ']';
    } else if (c == '"') {
      inQuote = true;
    } else if (c == '[') {
      inBracket = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is written as it is (or is padding)
    } else if (c == ';') {
      break;  // the first section decides
    } else {
      const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Example: in "[Red]mmm yyyy" the bracket is skipped and the first "m" returns true; in
      // "0\d" the backslash skips the "d".
      if (l == 'd' || l == 'm' || l == 'y') return true;
    }
  }
  return false;
}

}  // namespace velmora::sheet
