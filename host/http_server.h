#pragma once
// The HTTP front of `velmora serve`, over libmicrohttpd. Every request that
// arrives as HTTP reaches the handler (whatever its method, however long its
// path, with or without a body), so every answer is the program's own; a
// body past the limit is not kept and the handler is told instead.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::host {

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path and query, escapes kept
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  bool bodyTooLarge = false;  // then `body` is empty
  bool lengthUnreadable = false;  // a Content-Length that is not a number; no body is read

  std::string header(const std::string& lowerName) const;
};

struct HttpAnswer {
  int status = 200;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Takes the request whole, so a large body is moved on, never copied.
using HttpHandler = std::function<HttpAnswer(HttpRequest)>;

// What the head of a request (its line and headers, no body) decides
// before any of the body is read.
struct HttpAdmission {
  std::optional<HttpAnswer> refusal;  // answered at once; the body is never read
  std::size_t maxBodyBytes = 0;       // past this the body is not kept (0: the server's own limit)
};
using HttpGate = std::function<HttpAdmission(const HttpRequest& head)>;

struct HttpOptions {
  int port = 0;  // 0 picks a free port
  std::size_t maxBodyBytes = 32 * 1024 * 1024;
  // Asked first for every request; none admits every request.
  HttpGate gate;
  // Room for the request line and headers of one connection (taken as it
  // is used); a request whose head does not fit is the only one the
  // library answers itself.
  std::size_t maxHeadBytes = 4 * 1024 * 1024;
};

class HttpServer {
 public:
  // Listens on 127.0.0.1 only. None when the port cannot be had.
  static std::unique_ptr<HttpServer> start(const HttpOptions& options, HttpHandler handler);
  virtual ~HttpServer() = default;
  virtual int port() const = 0;
};

}  // namespace velmora::host
