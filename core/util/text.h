#pragma once
// Text rules shared by every check of input.
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Length in UTF-16 code units, as the page counts characters; invalid UTF-8
// bytes count one each.
std::size_t utf16Length(const std::string& utf8);
// True when the text is valid UTF-8 without surrogate code points
// (a broken UTF-16 surrogate reaches us as one of those).
bool isCleanUtf8(const std::string& utf8);
// The text's first `units` UTF-16 code units, never splitting a character.
std::string cutUtf16(const std::string& utf8, std::size_t units);

}  // namespace velmora

namespace velmora {

// A name, tag or any one-line text: no control characters at all (C0 or DEL).
bool isOneLineText(const std::string& utf8);
// A note: like one line, but tabs and line feeds may stay.
bool isNoteText(const std::string& utf8);

}  // namespace velmora
