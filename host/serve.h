#pragma once
// `velmora serve`: the page and /api/ over HTTP on 127.0.0.1 only, behind a
// random per-run token.
#include <string>

namespace velmora::host {

struct ServeOptions {
  int port = 0;  // 0 picks a free port
  std::string dataDir;
};

// Runs until SIGINT or SIGTERM; answers the process exit code.
int runServe(const ServeOptions& options);

// True when a request may reach the page or the API: the token as a cookie,
// as "Authorization: Bearer …", or (page loads only) as ?token=.
bool tokenMatches(const std::string& expected, const std::string& given);
std::string cookieValue(const std::string& cookieHeader, const std::string& name);

}  // namespace velmora::host
