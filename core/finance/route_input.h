#pragma once
// What the finance routes share beyond the field reader (fields::Reader):
// the farm's day for the request and a record id from the path.
#include <string>

#include "core/api/api_error.h"
#include "core/api/route.h"

namespace velmora::finance {

// Runs `read`, which reads a body with fields::Reader; a refusal of any
// field becomes the route's one message, as its screen words it.
template <class Read>
auto readBody(const char* message, Read read) -> decltype(read()) {
  try {
    return read();
  } catch (const api::ApiError& e) {
    if (e.status() == 400) throw api::invalidRequest(message);
    throw;
  }
}

// The farm's calendar day now (FarmService::today).
std::string farmToday(api::Context& c);
// The path's `id` as a lower-case UUID; 400 with `message` otherwise.
std::string pathId(const api::RequestParts& r, const char* message);
// A number as the page writes it: 12.5, 100, 0.25 (no exponent, no
// trailing zeros).
std::string plainNumber(double v);

}  // namespace velmora::finance
