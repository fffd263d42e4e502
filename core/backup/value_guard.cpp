/*
 * Sits between the gzip stream and the JSON reader, copying 64 KiB at a time. Each character goes
 * through step(), which tracks strings and escapes and measures the current token. At the first
 * character past the bound the chunk is cut there, and every later read is end of file.
 */
#include "core/backup/value_guard.h"

namespace velmora::backup {

namespace {

// Outside strings, these end whatever token came before them.
bool endsToken(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',' || c == ' ' || c == '\t' || c == '\n' ||
         c == '\r';
}

}  // namespace

// In a string, a backslash and the character it escapes both count, and the closing quote resets.
// Outside, structure and whitespace reset, so numbers and bare words are measured; with max 3, the
// fourth digit of 1234 fails.
bool ValueGuardBuf::step(char c) {
  if (inString_) {
    if (escaped_) {
      escaped_ = false;
    } else if (c == '\\') {
      escaped_ = true;
    } else if (c == '"') {
      inString_ = false;
      run_ = 0;
      return true;
    }
    return ++run_ <= max_;
  }
  if (c == '"') {
    inString_ = true;
    run_ = 0;
    return true;
  }
  if (endsToken(c)) {
    run_ = 0;
    return true;
  }
  return ++run_ <= max_;
}

ValueGuardBuf::int_type ValueGuardBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (overlong_) return traits_type::eof();
  const std::streamsize got = source_.sgetn(buf_.data(), static_cast<std::streamsize>(buf_.size()));
  std::streamsize passed = 0;
  while (passed < got && step(buf_[static_cast<std::size_t>(passed)])) ++passed;
  // The characters before the overlong one are still passed on.
  if (passed < got) overlong_ = true;
  if (passed == 0) return traits_type::eof();
  setg(buf_.data(), buf_.data(), buf_.data() + passed);
  return traits_type::to_int_type(*gptr());
}

}  // namespace velmora::backup
