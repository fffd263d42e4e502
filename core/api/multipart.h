#pragma once
// Form data as a page sends it with a file (multipart/form-data): the
// parts by field name, each with its file name when it is a file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::api {

struct FormPart {
  std::string name;
  std::optional<std::string> fileName;
  std::string value;  // the bytes
};

// The parts of a multipart/form-data body; none when the content type is
// not form data or the body does not follow it.
std::optional<std::vector<FormPart>> parseFormData(std::string_view contentType, std::string_view body);

// The parts written as multipart/form-data again (for a server library that
// hands over a form already taken apart): the body and its content type.
struct EncodedForm {
  std::string contentType;
  std::string body;
};
EncodedForm encodeFormData(const std::vector<FormPart>& parts);

}  // namespace velmora::api
