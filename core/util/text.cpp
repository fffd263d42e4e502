/*
 * Measures, cuts and checks UTF-8 text byte by byte, taking each sequence's length from its lead
 * byte's high bits and counting four-byte sequences as two UTF-16 units and all others as one; the
 * two text checks refuse control characters, and notes may keep tabs and line feeds.
 */
#include "core/util/text.h"

namespace velmora {

std::size_t utf16Length(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // A stray continuation byte or an invalid lead counts as one byte; continuation bytes are not
    // checked here, and a sequence cut off at the end just steps past the size and ends the loop.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    n += len == 4 ? 2 : 1;
    i += len;
  }
  return n;
}

std::string cutUtf16(const std::string& s, std::size_t units) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    const std::size_t w = len == 4 ? 2 : 1;
    // Stops before the character that would pass the limit: with units 3 and "a😀b", 'a' makes 1,
    // the emoji makes 3, then 'b' would make 4, so the first 5 bytes are returned.
    if (n + w > units) return s.substr(0, i);
    n += w;
    i += len;
  }
  return s;
}

bool isCleanUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) { len = 1; cp = c; }
    else if ((c >> 5) == 6) { len = 2; cp = c & 0x1F; }
    else if ((c >> 4) == 14) { len = 3; cp = c & 0x0F; }
    else if ((c >> 3) == 30) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms and values above U+10FFFF are refused, e.g. C0 80 decodes to 0 in two bytes
    // and fails.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += len;
  }
  return true;
}

}  // namespace velmora

namespace velmora {

namespace {
bool controlFree(const std::string& s, bool note) {
  for (unsigned char c : s) {
    if (note && (c == '\t' || c == '\n')) continue;
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}
}  // namespace

bool isOneLineText(const std::string& s) { return controlFree(s, false); }
bool isNoteText(const std::string& s) { return controlFree(s, true); }

}  // namespace velmora
