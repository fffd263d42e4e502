#pragma once
// A refusal of a file service: its text is the whole message for the person.
#include <stdexcept>
#include <string>

namespace velmora::files {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velmora::files
