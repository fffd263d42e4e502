#pragma once
// `velmora serve`: the page and /api/ over HTTP on 127.0.0.1 only, behind a
// random per-run token.
#include <string>

#include "host/http_server.h"

namespace velmora {
class Core;
}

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

// Decided from a request's line and headers before its body is read: a
// request without the token is refused there, and each path's body limit
// (large for an uploaded backup, small for the rest) applies.
HttpAdmission serveAdmission(const std::string& token, const HttpRequest& head);

// One answer of serve mode, always in the program's JSON error model when it
// refuses: the token first, then the body's size, then the API or the page.
HttpAnswer serveAnswer(Core& core, const std::string& token, HttpRequest request);

}  // namespace velmora::host
