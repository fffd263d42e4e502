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
  std::string contentType;  // empty when the part names none
  std::string value;        // the bytes
};

// Whether the content type is multipart/form-data.
bool isFormData(std::string_view contentType);

// The parts of a multipart/form-data body; none when the content type is
// not form data or the body does not follow it.
std::optional<std::vector<FormPart>> parseFormData(std::string_view contentType, std::string_view body);

}  // namespace velmora::api
