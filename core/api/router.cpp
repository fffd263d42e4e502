/*
 * Turns a raw request address into a route and its values. matchRoute splits the path into slash
 * segments, compares them with each table row of the same method, and percent-decodes the
 * parameter segments; parseQuery splits and decodes the query; answerText renders a handler's
 * answer as text. Broken escapes throw invalidRequest rather than yield a partial value. The first
 * row that fits wins, so table order decides between rows that could both match.
 */
#include "core/api/router.h"

#include "core/api/api_error.h"
#include "core/util/json_out.h"

namespace velmora::api {

// Returns the first pair with that name; later repeats are ignored.
std::optional<std::string> RequestParts::queryValue(const std::string& name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

std::string answerText(const Handler& h, Context& c, const std::any& input) {
  if (h.stream) {
    JsonOut out;
    h.stream(c, input, out);
    return out.take();
  }
  // When stream is set it wins over run. Otherwise the dump is compact, keeps non-ASCII as is, and
  // replaces invalid UTF-8 instead of throwing.
  return h.run(c, input).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string stripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

static int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(const std::string& text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // A percent needs two more characters; for example, a trailing "%4" returns nothing.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
      // No text of the farm holds NUL, so an address naming one is broken.
      if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (plusIsSpace && c == '+') {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// "/api/animal/x" gives an empty first segment, then api, animal and x; "a//b" keeps an empty
// middle segment, so segment counts line up with route patterns.
static std::vector<std::string> segments(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    auto slash = path.find('/', start);
    out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

std::optional<Match> matchRoute(const std::vector<Route>& table, const std::string& method, const std::string& rawPath) {
  const auto want = segments(stripTrailingSlashes(rawPath));
  for (const auto& route : table) {
    if (route.method != method) continue;
    const auto have = segments(route.path);
    if (have.size() != want.size()) continue;
    Match m{&route, {}};
    bool ok = true;
    // Literal segments compare the raw, undecoded text. A parameter segment that fails to decode
    // throws at once, before later segments of that row are compared.
    for (std::size_t i = 0; i < have.size() && ok; ++i) {
      if (!have[i].empty() && have[i][0] == ':') {
        auto decoded = percentDecode(want[i]);
        if (!decoded) throw invalidRequest("The address holds a broken escape.");
        m.params[have[i].substr(1)] = *decoded;
      } else {
        ok = have[i] == want[i];
      }
    }
    if (ok) return m;
  }
  return std::nullopt;
}

// "a=1&&b&" gives ("a","1") and ("b",""): empty parts are skipped, a part with no "=" gets an
// empty value, and only the first "=" splits, so "a=b=c" gives ("a","b=c"). Plus decodes to a
// space here.
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = 0;
  while (start <= query.size()) {
    auto amp = query.find('&', start);
    std::string part = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    if (!part.empty()) {
      auto eq = part.find('=');
      auto k = percentDecode(part.substr(0, eq), true);
      auto v = eq == std::string::npos ? std::optional<std::string>("") : percentDecode(part.substr(eq + 1), true);
      if (!k || !v) throw invalidRequest("The address holds a broken escape.");
      out.emplace_back(*k, *v);
    }
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out;
}

// True for the base path or for the base plus exactly one non-empty segment;
// "/api/team/invite-codes/a/b" is false, while a trailing slash is stripped first.
bool isInviteCodePath(const std::string& rawPath) {
  const std::string path = stripTrailingSlashes(rawPath);
  const std::string base = "/api/team/invite-codes";
  if (path == base) return true;
  if (path.rfind(base + "/", 0) != 0) return false;
  std::string rest = path.substr(base.size() + 1);
  return !rest.empty() && rest.find('/') == std::string::npos;
}

}  // namespace velmora::api
