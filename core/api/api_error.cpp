/*
 * Builds refusals whose exception message is the body's error text, along with helpers that fix
 * the status and code of the common ones.
 */
#include "core/api/api_error.h"

namespace velmora::api {

static std::string messageOf(int status, const json& body) {
  if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
  // A body without a string error, such as {"code": "x"} at 418, gives the message HTTP 418.
  return "HTTP " + std::to_string(status);
}

// The base is built first, so messageOf reads body before it is moved into body_.
ApiError::ApiError(int status, json body) : std::runtime_error(messageOf(status, body)), status_(status), body_(std::move(body)) {}

ApiError apiError(int status, const std::string& code, const std::string& message) {
  return ApiError(status, json{{"error", message}, {"code", code}});
}

ApiError apiErrorNoCode(int status, const std::string& message) { return ApiError(status, json{{"error", message}}); }

ApiError invalidRequest(const std::string& message) { return apiError(400, "invalid_request", message); }
ApiError notFound(const std::string& message) { return apiError(404, "not_found", message); }
ApiError forbidden(const std::string& message) { return apiError(403, "forbidden", message); }

}  // namespace velmora::api
