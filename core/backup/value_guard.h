#pragma once
// A JSON reader gathers each string or number whole (and a second copy of
// its raw text) before it hands it on, so one value of a gigabyte costs
// gigabytes however the rest of the reading streams. This filter passes the
// text through unchanged and ends it early, as if cut, once one value runs
// past a bound; the reader then fails as it does on any cut text.
#include <array>
#include <cstddef>
#include <streambuf>

namespace velmora::backup {

class ValueGuardBuf : public std::streambuf {
 public:
  ValueGuardBuf(std::streambuf& source, std::size_t maxValueBytes) : source_(source), max_(maxValueBytes) {}
  // True when the text was cut because a value ran past the bound.
  bool overlong() const { return overlong_; }

 protected:
  int_type underflow() override;

 private:
  // Counts one character into the value it belongs to; false once a value
  // has run past the bound.
  bool step(char c);

  std::streambuf& source_;
  std::size_t max_;
  std::size_t run_ = 0;  // characters of the value (or other token) being read
  bool inString_ = false;
  bool escaped_ = false;
  bool overlong_ = false;
  std::array<char, 1 << 16> buf_;
};

}  // namespace velmora::backup
