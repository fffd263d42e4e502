#pragma once
// Reading a multipart/form-data body (a form with a file) as the page's
// FormData sends it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::milk {

struct FormPart {
  std::string name;
  std::optional<std::string> filename;
  std::string contentType;  // empty when the part names none
  std::string_view bytes;   // inside the body it was read from
};

// The parts of `body`; none when the type is not multipart/form-data with a
// boundary or the body is not well formed.
std::optional<std::vector<FormPart>> readForm(const std::string& contentType, const std::string& body);

}  // namespace velmora::milk
