/*
 * Runs a loopback-only HTTP server on libmicrohttpd and hands each request to one handler as a
 * whole HttpRequest. onTarget creates the per-request Pending state when the request line arrives.
 * onRequest then runs once with the head only, where the gate or the Content-Length may answer at
 * once, once for each piece of body, and a last time with no data, when answer builds the request
 * and send queues the reply. onDone frees the Pending state however the request ended. Each
 * connection has its own thread, so the handler and the gate may run on several threads at once.
 */
#include "host/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velmora::host {

// Names are compared exactly as given, so callers pass lower case, as collectHeader stores them.
// The first match wins, and a missing header gives an empty string.
std::string HttpRequest::header(const std::string& lowerName) const {
  for (const auto& [k, v] : headers)
    if (k == lowerName) return v;
  return "";
}

namespace {

// Busy pages open many connections at once; the kernel caps this at its own
// limit (net.core.somaxconn).
constexpr unsigned kListenBacklog = SOMAXCONN;
// Connections past 256 at once are not accepted by the library.
constexpr unsigned kMaxConnections = 256;
// A connection left idle for 60 seconds is closed by the library.
constexpr unsigned kIdleSeconds = 60;

// One request as it arrives; made when its request line is read.
struct Pending {
  std::string target;
  std::string body;
  // False until the first onRequest call, which sees only the head; later calls carry the body.
  bool headSeen = false;
  bool tooLarge = false;
  bool lengthUnreadable = false;
  // The body limit for this request: the server's own, or the gate's when it gives one.
  std::size_t maxBodyBytes = 0;
};

class MhdServer final : public HttpServer {
 public:
  MhdServer(const HttpOptions& options, HttpHandler handler) : options_(options), handler_(std::move(handler)) {}
  ~MhdServer() override {
    if (daemon_) MHD_stop_daemon(daemon_);
  }
  int port() const override { return port_; }

  bool listen() {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(options_.port));
    // Bound to the loopback address only; port 0 lets the system choose.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    daemon_ = MHD_start_daemon(
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL, 0, nullptr, nullptr,
        &MhdServer::onRequest, this, MHD_OPTION_SOCK_ADDR, &addr, MHD_OPTION_LISTEN_BACKLOG_SIZE, kListenBacklog,
        MHD_OPTION_CONNECTION_LIMIT, kMaxConnections, MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, options_.maxHeadBytes, MHD_OPTION_URI_LOG_CALLBACK, &MhdServer::onTarget,
        this, MHD_OPTION_NOTIFY_COMPLETED, &MhdServer::onDone, this, MHD_OPTION_UNESCAPE_CALLBACK,
        &MhdServer::keepEscapes, this, MHD_OPTION_END);
    if (!daemon_) return false;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    // With port 0 the chosen port is only known after binding, so it is read back; a result of 0
    // counts as failure.
    port_ = info ? info->port : 0;
    return port_ > 0;
  }

 private:
  // The target exactly as sent: the core decodes paths and queries itself.
  static void* onTarget(void*, const char* uri, MHD_Connection*) {
    // The pointer returned here becomes the per-request state that onRequest later finds in
    // `*state`.
    auto* p = new Pending;
    p->target = uri ? uri : "";
    return p;
  }
  // Returning the length unchanged leaves every escape in place, so the handler sees the target as
  // it was sent.
  static size_t keepEscapes(void*, MHD_Connection*, char* s) { return std::char_traits<char>::length(s); }
  static void onDone(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    // Runs for every request that ends, answered or aborted, so each Pending is freed once.
    delete static_cast<Pending*>(*state);
    *state = nullptr;
  }

  static MHD_Result collectHeader(void* into, MHD_ValueKind, const char* key, const char* value) {
    std::string name = key ? key : "";
    // Lower-cased so that lookups do not depend on how the client wrote the name.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static_cast<std::vector<std::pair<std::string, std::string>>*>(into)->emplace_back(name, value ? value : "");
    return MHD_YES;
  }

  static MHD_Result onRequest(void* self, MHD_Connection* c, const char* url, const char* method, const char*,
                              const char* upload, size_t* uploadSize, void** state) {
    auto& server = *static_cast<MhdServer*>(self);
    auto* p = static_cast<Pending*>(*state);
    // Made here only if onTarget did not run for this request.
    if (!p) {
      p = new Pending;
      p->target = url ? url : "";
      *state = p;
    }
    if (!p->headSeen) {
      p->headSeen = true;
      // The head alone may refuse the request; then none of the body is read.
      p->maxBodyBytes = server.options_.maxBodyBytes;
      if (server.options_.gate) {
        HttpAdmission admitted = server.options_.gate(server.head(c, method, *p));
        if (admitted.refusal) return server.send(c, *admitted.refusal);
        if (admitted.maxBodyBytes > 0) p->maxBodyBytes = admitted.maxBodyBytes;
      }
      // A declared length past the limit, or one that is no length at all
      // ("-1"), is answered before any body is read.
      if (const char* length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
        std::size_t n = 0;
        const char* end = length + std::char_traits<char>::length(length);
        // from_chars into an unsigned type rejects a leading minus, so "-1" gives
        // invalid_argument, as does an empty value. "12x" parses but leaves `at` short of the end.
        auto [at, error] = std::from_chars(length, end, n);
        if (error == std::errc::invalid_argument || (error == std::errc() && at != end)) {
          p->lengthUnreadable = true;
          return server.answer(c, method, *p);
        }
        // With the 32 MiB default, a Content-Length of 40000000 is answered here before any byte
        // of the body arrives.
        if (error == std::errc::result_out_of_range || n > p->maxBodyBytes) {
          p->tooLarge = true;
          return server.answer(c, method, *p);
        }
      }
      // MHD_YES with no response queued tells the library to go on and read the body.
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      // A body sent in chunks past the limit is read and dropped; the
      // answer follows once it has ended.
      if (!p->tooLarge && p->body.size() + *uploadSize > p->maxBodyBytes) {
        p->tooLarge = true;
        // Swapping with an empty string frees the buffer, not just its contents.
        std::string().swap(p->body);
      }
      if (!p->tooLarge) p->body.append(upload, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    // The call with no data comes once the whole body has arrived.
    return server.answer(c, method, *p);
  }

  // The request line and headers, without the body.
  static HttpRequest head(MHD_Connection* c, const char* method, const Pending& p) {
    HttpRequest request;
    request.method = method ? method : "";
    request.target = p.target;
    MHD_get_connection_values(c, MHD_HEADER_KIND, &MhdServer::collectHeader, &request.headers);
    return request;
  }

  MHD_Result answer(MHD_Connection* c, const char* method, Pending& p) {
    HttpRequest request = head(c, method, p);
    request.body = std::move(p.body);
    request.bodyTooLarge = p.tooLarge;
    request.lengthUnreadable = p.lengthUnreadable;
    HttpAnswer a;
    try {
      a = handler_(std::move(request));
    } catch (const std::exception&) {
      // Only a std::exception is caught; the client then gets this fixed 500 JSON body.
      a = HttpAnswer{500, "application/json", {}, R"({"error":"Something went wrong. Try again."})"};
    }
    return send(c, a);
  }

  static MHD_Result send(MHD_Connection* c, const HttpAnswer& a) {
    MHD_Response* response =
        MHD_create_response_from_buffer(a.body.size(), const_cast<char*>(a.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    if (!a.contentType.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, a.contentType.c_str());
    for (const auto& [k, v] : a.headers) MHD_add_response_header(response, k.c_str(), v.c_str());
    const MHD_Result queued = MHD_queue_response(c, static_cast<unsigned>(a.status), response);
    // Queuing keeps a reference of its own, so releasing ours here does not cancel the reply.
    MHD_destroy_response(response);
    return queued;
  }

  HttpOptions options_;
  HttpHandler handler_;
  MHD_Daemon* daemon_ = nullptr;
  int port_ = 0;
};

}  // namespace

std::unique_ptr<HttpServer> HttpServer::start(const HttpOptions& options, HttpHandler handler) {
  auto server = std::make_unique<MhdServer>(options, std::move(handler));
  // A server that could not listen is destroyed here, which also stops its daemon.
  if (!server->listen()) return nullptr;
  return server;
}

}  // namespace velmora::host
