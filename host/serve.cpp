/*
 * Serves the page and the API to a browser on this computer behind one random token. runServe
 * makes the token, starts the HTTP server with serveAdmission as its gate and serveAnswer as its
 * handler, prints the address with the token, and blocks until SIGINT or SIGTERM. A request is
 * admitted by the token in the cookie, in a bearer header or, for non-API paths only, in the
 * query; admission by query also sets the cookie, so later requests carry it. API paths go to
 * Core, and other GET paths get embedded files.
 */
#include "host/serve.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "core/api/api_error.h"
#include "core/api/local_api.h"
#include "core/api/router.h"
#include "core/app/body_limit.h"
#include "core/app/core.h"
#include "host/assets.h"
#include "host/http_server.h"

namespace velmora::host {

namespace {
const char* kCookie = "velmora_token";
// Written by the signal handler and read by the main thread in runServe; both ends stay -1 until
// pipe2 succeeds.
int gStopPipe[2] = {-1, -1};

extern "C" void onStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] auto n = ::write(gStopPipe[1], &byte, 1);
}

HttpAnswer jsonAnswer(int status, const std::string& code, const std::string& message) {
  const api::Response r = api::errorResponse(api::apiError(status, code, message));
  return HttpAnswer{r.status, "application/json", {}, r.body};
}

std::string bearer(const HttpRequest& req) {
  const std::string auth = req.header("authorization");
  const std::string prefix = "Bearer ";
  // Only an exact "Bearer " prefix counts; anything else gives an empty token, which never
  // matches.
  return auth.rfind(prefix, 0) == 0 ? auth.substr(prefix.size()) : "";
}

std::string queryToken(const std::string& query) {
  try {
    for (const auto& [k, v] : api::parseQuery(query))
      if (k == "token") return v;
  } catch (const api::ApiError&) {
    // A broken escape names no token.
  }
  return "";
}

}  // namespace

bool tokenMatches(const std::string& expected, const std::string& given) {
  // An empty expected token matches nothing. The lengths are compared first, then CRYPTO_memcmp
  // compares the bytes in a time that does not depend on where they differ.
  return !expected.empty() && given.size() == expected.size() &&
         CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

std::string cookieValue(const std::string& header, const std::string& name) {
  std::size_t start = 0;
  while (start < header.size()) {
    auto end = header.find(';', start);
    // Each part between semicolons is trimmed, then its name must equal `name` exactly, so
    // "xvelmora_token=..." does not match; the first match wins.
    std::string part = trim(header.substr(start, end == std::string::npos ? std::string::npos : end - start));
    auto eq = part.find('=');
    if (eq != std::string::npos && part.substr(0, eq) == name) return part.substr(eq + 1);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

namespace {

struct Target {
  std::string rawPath;
  std::string query;
  bool hasQuery = false;
  bool isApi = false;
};

Target splitTarget(const std::string& target) {
  const auto q = target.find('?');
  Target t;
  t.rawPath = target.substr(0, q);
  t.hasQuery = q != std::string::npos;
  t.query = t.hasQuery ? target.substr(q + 1) : "";
  // Only paths starting with "/api/" count as API; "/api" alone does not.
  t.isApi = t.rawPath.rfind("/api/", 0) == 0;
  return t;
}

enum class Admitted { No, ByCookieOrHeader, ByQuery };

// The token is read from the head alone: a request without it is refused
// before any of its body is read.
Admitted admittedBy(const std::string& token, const HttpRequest& req, const Target& t) {
  if (tokenMatches(token, cookieValue(req.header("cookie"), kCookie)) || tokenMatches(token, bearer(req)))
    return Admitted::ByCookieOrHeader;
  // The query is not read on API paths, so API calls need the cookie or the header.
  if (!t.isApi && tokenMatches(token, queryToken(t.query))) return Admitted::ByQuery;
  return Admitted::No;
}

HttpAnswer withoutToken() { return jsonAnswer(401, "signed_out", "Open the address that velmora serve printed."); }

}  // namespace

HttpAdmission serveAdmission(const std::string& token, const HttpRequest& head) {
  const Target t = splitTarget(head.target);
  if (admittedBy(token, head, t) == Admitted::No) return HttpAdmission{withoutToken(), 0};
  // The path's own body limit; 0 would leave the server's limit in force.
  return HttpAdmission{std::nullopt, maxBodyBytes(api::stripTrailingSlashes(t.rawPath))};
}

HttpAnswer serveAnswer(Core& core, const std::string& token, HttpRequest req) {
  const Target t = splitTarget(req.target);
  const std::string& rawPath = t.rawPath;
  const bool isApi = t.isApi;
  // Checked again here, so the answer does not depend on the gate having run.
  const Admitted admitted = admittedBy(token, req, t);
  if (admitted == Admitted::No) return withoutToken();
  const bool viaQuery = admitted == Admitted::ByQuery;
  // Both checks come after the token check, so a request without the token gets 401 whatever its
  // body.
  if (req.lengthUnreadable) return jsonAnswer(400, "invalid_request", "The request's length is not a number.");
  if (req.bodyTooLarge) return jsonAnswer(413, "too_large", "The request is too large.");

  // HEAD is answered as GET; the server leaves the body out.
  const std::string method = req.method == "HEAD" ? "GET" : req.method;
  HttpAnswer out;
  if (isApi) {
    api::Request r;
    r.method = method;
    r.path = rawPath;
    if (t.hasQuery) {
      r.query = t.query;
      r.hasQuery = true;
    }
    r.headers = req.headers;
    r.body = std::move(req.body);
    r.contentType = req.header("content-type");
    // Core receives the raw path with escapes kept, and the query unparsed.
    const api::Response answer = core.handle(r);
    out = HttpAnswer{answer.status, answer.contentType, answer.headers, answer.body};
  } else if (method != "GET") {
    out = jsonAnswer(404, "not_found", "Not found on this computer");
  } else if (auto asset = findAsset(rawPath)) {
    out = HttpAnswer{200, asset->contentType, {}, asset->bytes};
  } else {
    out = jsonAnswer(404, "not_found", "The page is missing from this build.");
  }
  // Only admission by query sets the cookie. HttpOnly keeps it from page scripts, and
  // SameSite=Strict keeps it out of requests started by other sites.
  if (viaQuery) out.headers.emplace_back("Set-Cookie", std::string(kCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
  // Every answer, page or API, is marked not to be stored in any cache.
  out.headers.emplace_back("Cache-Control", "no-store");
  out.headers.emplace_back("X-Content-Type-Options", "nosniff");
  return out;
}

int runServe(const ServeOptions& options) {
  // A stop signal only writes a byte into a pipe (the one thing a handler
  // may safely do, whichever thread it lands on); the main thread waits on
  // the pipe and then stops the server as an ordinary call.
  if (pipe2(gStopPipe, O_CLOEXEC) != 0) {
    std::cerr << "velmora serve: could not set up stopping on a signal.\n";
    return 1;
  }
  struct sigaction onStop{};
  onStop.sa_handler = onStopSignal;
  // SA_RESTART resumes most calls a signal interrupts; the read loop below still retries on EINTR.
  onStop.sa_flags = SA_RESTART;
  sigemptyset(&onStop.sa_mask);
  sigaction(SIGINT, &onStop, nullptr);
  sigaction(SIGTERM, &onStop, nullptr);
  // Ignoring SIGPIPE keeps a write to a closed connection from ending the program.
  signal(SIGPIPE, SIG_IGN);

  // Core and the token are declared before the server, so the server, whose gate and handler hold
  // references to both, is destroyed first.
  Core core(CoreOptions{options.dataDir});
  const std::string token = randomHex(32);
  HttpOptions http;
  http.port = options.port;
  http.maxBodyBytes = kMaxBodyBytes;
  http.gate = [&token](const HttpRequest& head) { return serveAdmission(token, head); };
  auto server = HttpServer::start(http, [&](HttpRequest req) { return serveAnswer(core, token, std::move(req)); });
  if (!server) {
    std::cerr << "velmora serve: could not listen on 127.0.0.1" << (options.port ? ":" + std::to_string(options.port) : "")
              << ".\n";
    return 1;
  }
  // The printed address carries the token in its query; opening it sets the cookie through the
  // query route.
  std::printf("http://127.0.0.1:%d/?token=%s\n", server->port(), token.c_str());
  std::fflush(stdout);
  char byte = 0;
  // Waits for one byte from the signal handler; a read cut short by a signal is retried.
  while (::read(gStopPipe[0], &byte, 1) < 0 && errno == EINTR) {
  }
  // Destroying the server stops its daemon while Core is still alive.
  server.reset();
  return 0;
}

}  // namespace velmora::host
