/*
 * Splits a multipart/form-data body into its named parts without copying their contents. readForm
 * finds the boundary in the content type and walks each delimiter. It hands each part's header
 * block to readHeaders and points the part's bytes into the body. parameter pulls one key's value
 * out of a header value and serves both steps. Any malformed piece makes the whole read answer
 * none, never a partial list.
 */
#include "core/milk/multipart.h"

#include <algorithm>
#include <cctype>

namespace velmora::milk {

namespace {

// Lower-cases byte by byte, so the result keeps the input's length and a position found in it also
// indexes the original.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A parameter of a header value (`name="image"`, `boundary=xyz`), quotes removed.
std::optional<std::string> parameter(const std::string& value, const std::string& key) {
  // The key is searched case-insensitively in the lowered copy, but the value is cut from the
  // original, so its case survives.
  const std::string low = lower(value);
  std::size_t at = 0;
  while ((at = low.find(key + "=", at)) != std::string::npos) {
    // A match counts only at the start or right after ';' or a space, which keeps "name" from
    // matching inside "filename=". In `form-data; name="image"; filename="a.jpg"` the first hit is
    // at 11, after a space, and gives "image".
    const bool starts = at == 0 || low[at - 1] == ';' || low[at - 1] == ' ';
    at += key.size() + 1;
    if (!starts) continue;
    if (at < value.size() && value[at] == '"') {
      const auto end = value.find('"', at + 1);
      // An opening quote without a closing one makes the parameter unreadable rather than running
      // it to the end.
      if (end == std::string::npos) return std::nullopt;
      return value.substr(at + 1, end - at - 1);
    }
    const auto end = value.find(';', at);
    std::string v = value.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
  }
  return std::nullopt;
}

// Lines without a colon are skipped and header names compare case-insensitively. A later header of
// the same name overwrites an earlier one. A Content-Disposition without a name fails the part at
// once, and a part with no Content-Disposition at all fails at the end.
bool readHeaders(std::string_view head, FormPart& part) {
  bool named = false;
  std::size_t at = 0;
  while (at < head.size()) {
    auto end = head.find("\r\n", at);
    if (end == std::string_view::npos) end = head.size();
    const std::string line(head.substr(at, end - at));
    at = end + 2;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = lower(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (name == "content-disposition") {
      auto n = parameter(value, "name");
      if (!n) return false;
      part.name = *n;
      part.filename = parameter(value, "filename");
      named = true;
    } else if (name == "content-type") {
      // Only the media type is kept, lower-cased, with its parameters cut off.
      part.contentType = lower(value.substr(0, value.find(';')));
      while (!part.contentType.empty() && part.contentType.back() == ' ') part.contentType.pop_back();
    }
  }
  return named;
}

}  // namespace

std::optional<std::vector<FormPart>> readForm(const std::string& contentType, const std::string& body) {
  if (lower(contentType).rfind("multipart/form-data", 0) != 0) return std::nullopt;
  auto boundary = parameter(contentType, "boundary");
  if (!boundary || boundary->empty()) return std::nullopt;
  const std::string dash = "--" + *boundary;
  const std::string_view all(body);
  auto at = all.find(dash);
  if (at == std::string_view::npos) return std::nullopt;
  std::vector<FormPart> parts;
  while (true) {
    // After a delimiter comes either "--", which ends the form and returns the parts so far, or
    // CRLF; anything else fails the form.
    at += dash.size();
    if (all.substr(at, 2) == "--") return parts;  // the closing delimiter
    if (all.substr(at, 2) != "\r\n") return std::nullopt;
    at += 2;
    const auto headEnd = all.find("\r\n\r\n", at);
    if (headEnd == std::string_view::npos) return std::nullopt;
    FormPart part;
    if (!readHeaders(all.substr(at, headEnd - at), part)) return std::nullopt;
    const auto start = headEnd + 4;
    // A part's content ends at the next CRLF followed by the delimiter, so that CRLF belongs to
    // the delimiter. Setting at to next + 2 makes the next turn land just past "--boundary".
    const auto next = all.find("\r\n" + dash, start);
    if (next == std::string_view::npos) return std::nullopt;
    // bytes is a view into body, so the returned parts stay valid only while the caller's body
    // string lives.
    part.bytes = all.substr(start, next - start);
    parts.push_back(part);
    at = next + 2;
  }
}

}  // namespace velmora::milk
