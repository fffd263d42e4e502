#pragma once
// The one refusal type of the local API: an HTTP-like status and a body
// {error, code}. Messages are full sentences shown to the person as they are.
#include <stdexcept>
#include <string>

#include "core/util/json.h"

namespace velmora::api {

class ApiError : public std::runtime_error {
 public:
  ApiError(int status, json body);
  int status() const { return status_; }
  const json& body() const { return body_; }

 private:
  int status_;
  json body_;
};

// A refusal with a code from the codes table.
ApiError apiError(int status, const std::string& code, const std::string& message);
// A refusal whose Part gives no code (some 403s).
ApiError apiErrorNoCode(int status, const std::string& message);

// The common ones, named so handlers read plainly.
ApiError invalidRequest(const std::string& message);
ApiError notFound(const std::string& message = "Not found on this computer");
ApiError forbidden(const std::string& message);

inline constexpr const char* kSomethingWentWrong = "Something went wrong. Try again.";

}  // namespace velmora::api
