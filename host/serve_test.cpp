// Serve mode spoken to over raw sockets, as a careless client would: every
// answer is the program's own JSON, whatever the method, path or body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/testing/temp_farm.h"
#include "core/app/body_limit.h"
#include "host/serve.h"

namespace velmora::host {
namespace {

// The token the test server is started with. Other tests build wrong tokens of the same
// 32-character length from it.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// A status of 0 means no complete head was read, for example because connect failed or the reply
// was cut short.
struct RawAnswer {
  int status = 0;
  std::string head;  // status line and headers, names as sent
  std::string body;
};

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect closes the socket and answers -1, which roundTrip and the tests check.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  // With a 30 s receive timeout, a server that never answers fails the test instead of hanging it.
  timeval wait{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return fd;
}

bool sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a peer that has already closed show up as a failed send here rather than
    // as SIGPIPE ending the test process. The loop also covers partial sends.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads one answer whose body has a Content-Length (HEAD: none is read).
RawAnswer readAnswer(int fd, bool head = false) {
  RawAnswer a;
  std::string in;
  char buf[65536];
  std::size_t headEnd = std::string::npos;
  std::size_t length = 0;
  for (;;) {
    // The head is looked for again after each receive until the blank line that ends it has
    // arrived.
    if (headEnd == std::string::npos) {
      headEnd = in.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        a.head = in.substr(0, headEnd);
        std::string lower = a.head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto at = lower.find("content-length:");
        // 15 is the length of "content-length:", and stoul skips the spaces after it. With no such
        // header, or for HEAD, length stays 0 and no body is waited for.
        if (at != std::string::npos && !head) length = std::stoul(lower.substr(at + 15));
      }
    }
    // Stops once the head, its four-byte ending and length body bytes are in; anything after them
    // is ignored.
    if (headEnd != std::string::npos && in.size() >= headEnd + 4 + length) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // The peer closing or the 30 s timeout ends the read with whatever arrived.
    if (n <= 0) break;
    in.append(buf, static_cast<std::size_t>(n));
  }
  if (headEnd == std::string::npos) return a;
  // The three digits after "HTTP/1.1 ", at offsets 9 to 11; for "HTTP/1.1 404 Not Found" this
  // gives 404.
  a.status = std::stoi(in.substr(9, 3));
  a.body = in.substr(headEnd + 4, length);
  return a;
}

RawAnswer roundTrip(int port, const std::string& request, bool head = false) {
  const int fd = connectTo(port);
  // A failed connection answers a default RawAnswer, whose status 0 fails the test's status check.
  if (fd < 0) return {};
  sendAll(fd, request);
  RawAnswer a = readAnswer(fd, head);
  ::close(fd);
  return a;
}

std::string authorized(const std::string& method, const std::string& target, const std::string& extra = "") {
  // The request has no body and no Content-Length. Each header in extra must end with its own
  // \r\n, and the final \r\n ends the head.
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kToken + "\r\n" + extra + "\r\n";
}

void expectErrorModel(const RawAnswer& a, int status, const std::string& code, const std::string& what) {
  EXPECT_EQ(a.status, status) << what << "\n" << a.head;
  // Parsing without exceptions turns a body that is not JSON into a value that is not an object,
  // so the assertion below reports it with the first 200 bytes.
  const json body = json::parse(a.body, nullptr, false);
  ASSERT_TRUE(body.is_object()) << what << ": " << a.body.substr(0, 200);
  EXPECT_TRUE(body.contains("error") && body["error"].is_string()) << what;
  EXPECT_EQ(body.value("code", ""), code) << what << ": " << a.body.substr(0, 200);
  EXPECT_NE(a.head.find("application/json"), std::string::npos) << what;
}

class ServeSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The farm exists before the server starts, so the API routes answer as for a ready farm.
    ASSERT_EQ(t.createFarm().status, 200);
    HttpOptions o;
    o.maxBodyBytes = kMaxBodyBytes;
    // The gate sees only the request line and headers. It can refuse before any body arrives or
    // lower the limit for this path below the server-wide maxBodyBytes.
    o.gate = [](const HttpRequest& head) { return serveAdmission(kToken, head); };
    server = HttpServer::start(o, [this](HttpRequest r) { return serveAnswer(t.core(), kToken, std::move(r)); });
    ASSERT_TRUE(server);
    port = server->port();
  }
  testing::TestCore t;
  std::unique_ptr<HttpServer> server;
  int port = 0;
};

TEST_F(ServeSockets, ABodylessWriteReachesItsRouteAsAnEmptyBody) {
  // As `curl -X POST URL` sends it: no body, no Content-Length.
  expectErrorModel(roundTrip(port, authorized("POST", "/api/app/farm")), 400, "invalid_request", "POST without a body");
  const RawAnswer out = roundTrip(port, authorized("POST", "/api/app/sign-out"));
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(json::parse(out.body, nullptr, false), json({{"ok", true}}));
  expectErrorModel(roundTrip(port, authorized("PATCH", "/api/farm")), 400, "invalid_request", "PATCH without a body");
  // No route takes PUT on this path, so it is answered not_found rather than as a body error.
  expectErrorModel(roundTrip(port, authorized("PUT", "/api/farm")), 404, "not_found", "PUT without a body");
  // A well-formed id that belongs to no animal, so the route answers not_found.
  expectErrorModel(roundTrip(port, authorized("DELETE", "/api/animal/00000000-0000-4000-8000-0000000000ff")), 404,
                   "not_found", "DELETE without a body");
}

TEST_F(ServeSockets, OddMethodsLongPathsAndEscapesAnswerJson) {
  expectErrorModel(roundTrip(port, authorized("TRACE", "/")), 404, "not_found", "TRACE");
  expectErrorModel(roundTrip(port, authorized("OPTIONS", "/api/app/status")), 404, "not_found", "OPTIONS");
  expectErrorModel(roundTrip(port, authorized("GET", "/api/" + std::string(100 * 1024, 'a'))), 404, "not_found",
                   "a 100 KB path");
  // Even a 1 MiB request line gets the API's JSON answer rather than a bare refusal from the
  // server.
  expectErrorModel(roundTrip(port, authorized("GET", "/api/" + std::string(1024 * 1024, 'a'))), 404, "not_found",
                   "a 1 MB path");
  // Any other page path gets the page, however long: the page's own router
  // says what it does not know.
  const RawAnswer page = roundTrip(port, authorized("GET", "/" + std::string(1024 * 1024, 'a')));
  EXPECT_EQ(page.status, 200) << "a 1 MB page path";
  EXPECT_NE(page.head.find("text/html"), std::string::npos) << "a 1 MB page path";
  expectErrorModel(roundTrip(port, authorized("GET", "/api/animal/%0A")), 404, "not_found", "%0A in a parameter");
  expectErrorModel(roundTrip(port, authorized("GET", "/api/app/%0Astatus")), 404, "not_found", "%0A in the path");
  // Unlike the escaped newline, an escaped zero byte is refused as an invalid request.
  expectErrorModel(roundTrip(port, authorized("GET", "/api/animal/%00")), 400, "invalid_request", "%00");
  // HEAD answers as GET does, without the body.
  const RawAnswer head = roundTrip(port, authorized("HEAD", "/api/app/status"), true);
  EXPECT_EQ(head.status, 200);
  EXPECT_NE(head.head.find("application/json"), std::string::npos);
}

TEST_F(ServeSockets, WithoutTheTokenEveryAnswerIsJson) {
  expectErrorModel(roundTrip(port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n"), 401, "signed_out", "page");
  expectErrorModel(roundTrip(port, "POST /api/app/farm HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}"), 401,
                   "signed_out", "api");
  // Same length as the real token, with different characters.
  expectErrorModel(roundTrip(port, "GET /api/app/status HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                                      kToken.substr(1) + "x\r\n\r\n"),
                   401, "signed_out", "a wrong token");
}

TEST_F(ServeSockets, OversizeBodiesGetTheProgramsOwnAnswer) {
  // Declared too large: answered before any of it is sent.
  const std::string declared =
      authorized("POST", "/api/animals", "Content-Length: " + std::to_string(kMaxBodyBytes + 1) + "\r\n");
  // Only the head is sent, so the 413 must come without the server waiting for the body it
  // declared.
  expectErrorModel(roundTrip(port, declared), 413, "too_large", "a declared length");
  // Sent in chunks past the limit: read, dropped, then refused.
  const int fd = connectTo(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(sendAll(fd, authorized("POST", "/api/animals", "Transfer-Encoding: chunked\r\n")));
  const std::string chunk(1 << 20, ' ');
  char size[32];
  // Each chunk's size line is its length in hex followed by CRLF: "100000\r\n" for 1 MiB.
  std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
  // Keeps sending 1 MiB chunks until more than kMaxBodyBytes has gone; with a limit of N MiB that
  // is N + 1 chunks.
  for (std::size_t sent = 0; sent <= kMaxBodyBytes; sent += chunk.size())
    ASSERT_TRUE(sendAll(fd, size + chunk + "\r\n"));
  // The zero-size chunk and blank line end the body, after which the answer can be read.
  ASSERT_TRUE(sendAll(fd, "0\r\n\r\n"));
  expectErrorModel(readAnswer(fd), 413, "too_large", "a chunked body");
  ::close(fd);
}

// Without the token a request is refused from its head: the answer comes
// while the body it announced has not been sent at all.
TEST_F(ServeSockets, WithoutTheTokenTheBodyIsNeverWaitedFor) {
  // Each head announces a body that is never sent, so the 401 can only come from the head;
  // otherwise readAnswer waits out its 30 s and the status stays 0.
  const struct {
    const char* what;
    std::string head;
  } cases[] = {
      {"a declared body", "POST /api/animals HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 30000000\r\n\r\n"},
      {"an oversize declared body", "POST /api/animals HTTP/1.1\r\nHost: x\r\nContent-Length: 900000000\r\n\r\n"},
      {"a chunked body", "POST /api/app/backups/restore HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"},
      {"a wrong token", "PUT /api/milk/records HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + std::string(32, 'f') +
                            "\r\nContent-Length: 1000\r\n\r\n"},
  };
  for (const auto& c : cases) {
    const int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendAll(fd, c.head));
    expectErrorModel(readAnswer(fd), 401, "signed_out", c.what);
    ::close(fd);
  }
}

// Each path has its own body limit, told from the head: an uploaded backup
// may be larger than any other body.
TEST(ServeAdmission, TheTokenThenEachPathsLimit) {
  // Calls serveAdmission directly, without a server. Header names are given in lower case, as this
  // test expects the server to pass them.
  HttpRequest head;
  head.method = "POST";
  head.target = "/api/app/backups/preview";
  EXPECT_TRUE(serveAdmission(kToken, head).refusal.has_value()) << "no token";
  EXPECT_EQ(serveAdmission(kToken, head).refusal->status, 401);
  head.headers = {{"authorization", "Bearer " + kToken}};
  EXPECT_FALSE(serveAdmission(kToken, head).refusal.has_value());
  EXPECT_EQ(serveAdmission(kToken, head).maxBodyBytes, kMaxUploadBodyBytes);
  // A trailing slash still gets the upload limit.
  head.target = "/api/app/backups/restore/";
  EXPECT_EQ(serveAdmission(kToken, head).maxBodyBytes, kMaxUploadBodyBytes);
  head.target = "/api/animals";
  EXPECT_EQ(serveAdmission(kToken, head).maxBodyBytes, kMaxSmallBodyBytes);
  // The token as the velmora_token cookie admits the request just as the Bearer header does.
  head.headers = {{"cookie", std::string("velmora_token=") + kToken}};
  EXPECT_FALSE(serveAdmission(kToken, head).refusal.has_value());
  // The ?token= of a page load does not open the API.
  head.headers.clear();
  // No cookie or header is left, so only the query string carries the token, and an API POST is
  // refused.
  head.target = "/api/animals?token=" + kToken;
  EXPECT_TRUE(serveAdmission(kToken, head).refusal.has_value());
  head.method = "GET";
  head.target = "/?token=" + kToken;
  EXPECT_FALSE(serveAdmission(kToken, head).refusal.has_value());
}

TEST_F(ServeSockets, AnUploadedBackupMayBeLargerThanOtherBodies) {
  // Past the 32 MiB of other bodies: read whole and checked as a backup.
  const std::string bytes(kMaxSmallBodyBytes + 1024, '\0');
  const std::string head = authorized("POST", "/api/app/backups/preview",
                                      "Content-Type: application/gzip\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n");
  const int fd = connectTo(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(sendAll(fd, head + bytes));
  const RawAnswer a = readAnswer(fd);
  ::close(fd);
  expectErrorModel(a, 400, "invalid_request", "zeros as a backup");
  // The text the backup check gives for bytes it cannot read as a backup.
  EXPECT_EQ(json::parse(a.body).value("error", ""), "This is not a Velmora backup, or the file is damaged.");
}

TEST_F(ServeSockets, ManyClientsAtOnceAreAllAnswered) {
  // More connections wait at once than the old backlog of 5 held.
  std::vector<int> fds;
  // All 64 connections are opened before any request is sent, so they wait at the server at the
  // same time.
  for (int i = 0; i < 64; ++i) {
    const int fd = connectTo(port);
    ASSERT_GE(fd, 0) << "connection " << i;
    fds.push_back(fd);
  }
  // Connection: close asks the server to close each connection after its one answer.
  for (int fd : fds) ASSERT_TRUE(sendAll(fd, authorized("GET", "/api/app/status", "Connection: close\r\n")));
  for (int fd : fds) {
    // Answers are read in the order the connections were opened; each must be a 200.
    EXPECT_EQ(readAnswer(fd).status, 200);
    ::close(fd);
  }
}

}  // namespace
}  // namespace velmora::host
