#include "host/serve.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <iostream>
#include <thread>

#include "core/api/multipart.h"
#include "core/api/router.h"
#include "core/app/core.h"
#include "host/assets.h"

namespace velmora::host {

namespace {
const char* kCookie = "velmora_token";
int gStopPipe[2] = {-1, -1};

extern "C" void onStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] auto n = ::write(gStopPipe[1], &byte, 1);
}
}  // namespace

bool tokenMatches(const std::string& expected, const std::string& given) {
  return !expected.empty() && given.size() == expected.size() &&
         CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

std::string cookieValue(const std::string& header, const std::string& name) {
  std::size_t start = 0;
  while (start < header.size()) {
    auto end = header.find(';', start);
    std::string part = trim(header.substr(start, end == std::string::npos ? std::string::npos : end - start));
    auto eq = part.find('=');
    if (eq != std::string::npos && part.substr(0, eq) == name) return part.substr(eq + 1);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

static std::string bearer(const httplib::Request& req) {
  std::string auth = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return auth.rfind(prefix, 0) == 0 ? auth.substr(prefix.size()) : "";
}

static void answer(httplib::Response& res, const api::Response& r) {
  res.status = r.status;
  for (const auto& [k, v] : r.headers) res.set_header(k, v);
  res.set_content(r.body, r.contentType);
}

int runServe(const ServeOptions& options) {
  // A stop signal only writes a byte into a pipe (the one thing a handler
  // may safely do, whichever thread it lands on); a thread waiting on the
  // pipe stops the server as an ordinary call.
  if (pipe2(gStopPipe, O_CLOEXEC) != 0) {
    std::cerr << "velmora serve: could not set up stopping on a signal.\n";
    return 1;
  }
  struct sigaction onStop{};
  onStop.sa_handler = onStopSignal;
  onStop.sa_flags = SA_RESTART;
  sigemptyset(&onStop.sa_mask);
  sigaction(SIGINT, &onStop, nullptr);
  sigaction(SIGTERM, &onStop, nullptr);

  Core core(CoreOptions{options.dataDir});
  const std::string token = randomHex(32);
  httplib::Server server;
  server.set_payload_max_length(kMaxBodyBytes);
  server.new_task_queue = [] { return new httplib::ThreadPool(4); };

  auto handler = [&](const httplib::Request& req, httplib::Response& res) {
    const std::string target = req.target.empty() ? req.path : req.target;
    const auto q = target.find('?');
    const std::string rawPath = target.substr(0, q);
    const bool isApi = rawPath.rfind("/api/", 0) == 0;
    const bool viaCookie = tokenMatches(token, cookieValue(req.get_header_value("Cookie"), kCookie));
    const bool viaHeader = tokenMatches(token, bearer(req));
    const bool viaQuery = !isApi && tokenMatches(token, req.get_param_value("token"));
    if (!viaCookie && !viaHeader && !viaQuery) {
      res.status = 401;
      if (isApi) res.set_content(R"({"error":"Open the address that velmora serve printed.","code":"signed_out"})", "application/json");
      else res.set_content("Open the address that velmora serve printed.\n", "text/plain; charset=utf-8");
      return;
    }
    if (viaQuery)
      res.set_header("Set-Cookie", std::string(kCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    if (isApi) {
      api::Request r;
      r.method = req.method;
      r.path = rawPath;
      if (q != std::string::npos) {
        r.query = target.substr(q + 1);
        r.hasQuery = true;
      }
      for (const auto& [k, v] : req.headers) r.headers.emplace_back(toLower(k), v);
      r.body = req.body;
      r.contentType = req.get_header_value("Content-Type");
      if (req.is_multipart_form_data()) {
        // The server library has already taken the form apart; the core
        // reads forms as they arrive in the window, so write it again.
        std::vector<api::FormPart> parts;
        for (const auto& [name, part] : req.files)
          parts.push_back({part.name, part.filename.empty() ? std::nullopt : std::optional(part.filename), part.content});
        auto form = api::encodeFormData(parts);
        r.body = std::move(form.body);
        r.contentType = std::move(form.contentType);
      }
      answer(res, core.handle(r));
      return;
    }
    auto asset = findAsset(rawPath);
    if (!asset) {
      res.status = 404;
      res.set_content("The page is missing from this build.\n", "text/plain; charset=utf-8");
      return;
    }
    res.set_content(asset->bytes, asset->contentType);
  };
  for (const char* pattern : {".*"}) {
    server.Get(pattern, handler);
    server.Post(pattern, handler);
    server.Put(pattern, handler);
    server.Patch(pattern, handler);
    server.Delete(pattern, handler);
  }

  int port = options.port;
  if (port == 0) port = server.bind_to_any_port("127.0.0.1");
  else if (!server.bind_to_port("127.0.0.1", port)) port = -1;
  if (port <= 0) {
    std::cerr << "velmora serve: could not listen on 127.0.0.1" << (options.port ? ":" + std::to_string(options.port) : "")
              << ".\n";
    return 1;
  }
  std::thread stopper([&] {
    char byte = 0;
    while (::read(gStopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    server.stop();
  });
  std::printf("http://127.0.0.1:%d/?token=%s\n", port, token.c_str());
  std::fflush(stdout);
  server.listen_after_bind();
  // listen ended by a signal, or failed: make sure the stopper ends too.
  onStopSignal(0);
  stopper.join();
  return 0;
}

}  // namespace velmora::host
