#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/api/route.h"

namespace velmora::api {

struct Match {
  const Route* route;
  std::map<std::string, std::string> params;
};

// Removes trailing slashes ("/api/animals/" is "/api/animals").
std::string stripTrailingSlashes(std::string path);
// Percent-decoding; none when the text holds a broken escape.
std::optional<std::string> percentDecode(const std::string& text, bool plusIsSpace = false);
// The first route whose method and segments match.
std::optional<Match> matchRoute(const std::vector<Route>& table, const std::string& method, const std::string& path);
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query);
bool isInviteCodePath(const std::string& path);

}  // namespace velmora::api
