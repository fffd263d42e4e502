/*
 * Sends a photo and the readable tags to the outside reading service and turns its answer into
 * either a cleaned {lines, truncated} object or an ApiError. read asks for the address on each
 * call and posts two form parts. No answer becomes needs_internet, and a 2xx answer must pass
 * cleanReadAnswer. Other statuses go through passedOn and otherwise end as read_failed. cleanLine
 * keeps each field of a line only in its expected form.
 */
#include "core/milk/photo_reader.h"

#include <cmath>
#include <regex>

#include "core/api/api_error.h"
#include "core/milk/milk_rows.h"
#include "core/milk/reader_call.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"

namespace velmora::milk {

namespace {

// Joined to the configured address by callReader.
constexpr const char* kServicePath = "/api/milk/read-image/desktop";

}  // namespace

api::ApiError needsInternet() {
  return api::apiError(503, "needs_internet",
                       "Reading a photo needs the internet, because the photo is read on the Velmora web service. "
                       "Connect to the internet and try again, or type the milk in.");
}

namespace {

api::ApiError readFailed() {
  return api::apiError(502, "read_failed", "The photo could not be read just now. Try again, or type the milk in.");
}

// Returns null for a line to drop: one that is not an object, or whose tag is empty after
// trimming. A numeric tag becomes its text, so 12 becomes "12". Every kept line has all six keys,
// with null or false for a missing or malformed field.
json cleanLine(const json& l) {
  if (!l.is_object()) return nullptr;
  std::string tag;
  if (l.contains("tag") && l["tag"].is_string()) tag = trim(l["tag"].get<std::string>());
  else if (l.contains("tag") && l["tag"].is_number()) tag = l["tag"].dump();
  if (tag.empty()) return nullptr;
  json out{{"tag", tag}, {"session", nullptr}, {"litres", nullptr}, {"date", nullptr}, {"unclear", false}, {"note", nullptr}};
  if (l.contains("session") && l["session"].is_string())
    for (const char* s : kSessions)
      if (l["session"] == s) out["session"] = s;
  if (l.contains("litres") && l["litres"].is_number()) {
    const double v = l["litres"].get<double>();
    // Only finite, positive litres are kept, rounded by storeRound: 9.456 becomes 9.46.
    if (std::isfinite(v) && v > 0) out["litres"] = fields::storeRound(v);
  }
  // The pattern checks shape only: "2025-12-12" passes and "12/12/2025" does not.
  static const std::regex dateForm("^\\d{4}-\\d{2}-\\d{2}$");
  if (l.contains("date") && l["date"].is_string() && std::regex_match(l["date"].get<std::string>(), dateForm))
    out["date"] = l["date"];
  // Only a JSON true makes a line unclear; the string "yes" gives false.
  out["unclear"] = l.contains("unclear") && l["unclear"].is_boolean() && l["unclear"].get<bool>();
  if (l.contains("note") && l["note"].is_string()) {
    const std::string note = trim(l["note"].get<std::string>());
    if (!note.empty()) out["note"] = note;
  }
  return out;
}

}  // namespace

std::optional<json> cleanReadAnswer(const json& answer) {
  // Any other keys of the answer are dropped, and truncated is copied as given.
  if (!answer.is_object() || !answer.contains("lines") || !answer["lines"].is_array() || !answer.contains("truncated") ||
      !answer["truncated"].is_boolean())
    return std::nullopt;
  json lines = json::array();
  for (const json& l : answer["lines"])
    if (json c = cleanLine(l); !c.is_null()) lines.push_back(std::move(c));
  return json{{"lines", lines}, {"truncated", answer["truncated"]}};
}

json HttpPhotoReader::read(const Photo& photo, const std::vector<std::string>& tags) {
  // The tags travel as one form field holding JSON array text, with no file name or type.
  const auto answer = callReader(address_(), kServicePath,
                                 {{"image", photo.bytes, photo.name.empty() ? "register" : photo.name, photo.type},
                                  {"tags", json(tags).dump(), "", ""}},
                                 limit_);
  if (!answer) throw needsInternet();
  const auto& [status, body] = *answer;
  if (status >= 200 && status < 300) {
    // parse runs without exceptions, so a body that is not JSON becomes a discarded value.
    // cleanReadAnswer refuses it, which ends as read_failed.
    if (auto clean = cleanReadAnswer(json::parse(body, nullptr, false))) return *clean;
    throw readFailed();
  }
  // A refusal returned by passedOn is raised as is; any other status, a 3xx included, ends as
  // read_failed.
  if (auto refusal = passedOn(status, body)) throw *refusal;
  throw readFailed();
}

}  // namespace velmora::milk
