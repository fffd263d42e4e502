// The photo reading call against a stand-in service on 127.0.0.1.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/milk/milk_test_farm.h"
#include "core/milk/photo_reader.h"

namespace velmora::milk {
namespace {

using testing::MilkFarm;

// A stand-in service: answers each POST with the status and body it is
// told, or holds the answer until released.
class StandIn {
 public:
  // The handler sits under /base, so address() must carry that base path for the joined service
  // path to reach it.
  StandIn() {
    server_.Post("/base/api/milk/read-image/desktop", [this](const httplib::Request& req, httplib::Response& res) {
      // The lock guards the recorded fields shared with the test thread and lets release wake the
      // wait below.
      std::unique_lock lock(m_);
      ++calls;
      if (req.has_file("image")) {
        const auto f = req.get_file_value("image");
        imageBytes = f.content;
        imageType = f.content_type;
        imageName = f.filename;
      }
      tags = req.get_file_value("tags").content;
      // While hold is set, the answer waits for release for up to 10 seconds, so a client with a
      // shorter limit gives up first.
      if (hold) released_.wait_for(lock, std::chrono::seconds(10), [this] { return !hold; });
      res.status = status;
      res.set_content(body, "application/json");
    });
    // Binding to any free port lets several servers run at once. The constructor spins until the
    // server runs, so a call made right after construction finds it listening.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // release comes first so a handler still waiting wakes before stop and join.
  ~StandIn() {
    release();
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/base/"; }
  void release() {
    std::lock_guard lock(m_);
    hold = false;
    released_.notify_all();
  }

  // Set by the test to choose the answer, and read by it to see what was sent.
  int status = 200;
  std::string body;
  bool hold = false;
  int calls = 0;
  std::string imageBytes, imageType, imageName, tags;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable released_;
};

// Turns an ApiError into {status, body} so a success and a refusal compare the same way; the photo
// and the tags are fixed.
json readWith(const std::string& address, std::chrono::milliseconds limit = kPhotoReadLimit) {
  HttpPhotoReader reader([address] { return std::optional(address); }, limit);
  try {
    return reader.read(Photo{"\xff\xd8 jpeg bytes", "image/jpeg", "register.jpg"}, {"C001", "C002"});
  } catch (const api::ApiError& e) {
    return json{{"status", e.status()}, {"body", e.body()}};
  }
}

// A port nothing listens on: bound once by the system's choice, then closed.
int closedPort() {
  // Binding to port 0 lets the system pick a free port; getsockname reads it back, and closing the
  // socket leaves it with no listener.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), n);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

const json kReadFailed{{"status", 502},
                       {"body", {{"error", "The photo could not be read just now. Try again, or type the milk in."},
                                 {"code", "read_failed"}}}};

TEST(PhotoReader, AnswersOfTheService) {
  StandIn s;
  // The first line fills every field; the second has every field malformed except a numeric tag.
  // The rest are dropped for a blank tag, a missing tag and not being an object.
  s.body = R"({"lines": [
      {"tag": " C001 ", "session": "evening", "litres": 9.456, "date": "2025-12-12", "unclear": true, "note": " smudge "},
      {"tag": 12, "session": "night", "litres": -1, "date": "12/12/2025", "unclear": "yes", "note": "  "},
      {"tag": "   ", "litres": 5}, {"litres": 4}, "junk"], "truncated": true})";
  // C001 is trimmed, 9.456 rounds to 9.46 and the note is trimmed. 12 becomes "12", and every
  // other field of that line is null or false.
  EXPECT_EQ(readWith(s.address()),
            json::parse(R"({"lines": [
      {"tag": "C001", "session": "evening", "litres": 9.46, "date": "2025-12-12", "unclear": true, "note": "smudge"},
      {"tag": "12", "session": null, "litres": null, "date": null, "unclear": false, "note": null}],
      "truncated": true})"));
  EXPECT_EQ(s.imageBytes, "\xff\xd8 jpeg bytes");
  EXPECT_EQ(s.imageType, "image/jpeg");
  EXPECT_EQ(s.imageName, "register.jpg");
  EXPECT_EQ(json::parse(s.tags), (json{"C001", "C002"}));

  struct Case {
    int status;
    std::string body;
    json answer;
  };
  // A 429 with error and code is passed on with its extra key removed. A non-JSON 500, a 404
  // without a code, 2xx bodies that are not JSON or lack a lines array or truncated, and a 302 all
  // end as read_failed.
  for (const Case& c : std::vector<Case>{
           {429, R"({"error": "Too many photos today.", "code": "rate_limited", "extra": 1})",
            {{"status", 429}, {"body", {{"error", "Too many photos today."}, {"code", "rate_limited"}}}}},
           {500, "Internal Server Error", kReadFailed},
           {404, R"({"error": "gone"})", kReadFailed},
           {200, "<html>not json</html>", kReadFailed},
           {200, R"({"lines": "none", "truncated": false})", kReadFailed},
           {200, R"({"lines": []})", kReadFailed},
           {302, R"({"lines": [], "truncated": false})", kReadFailed},
       }) {
    s.status = c.status;
    s.body = c.body;
    EXPECT_EQ(readWith(s.address()), c.answer) << c.body;
  }
}

TEST(PhotoReader, WithoutTheServiceItNeedsTheInternet) {
  // An empty address, an unparsable one and a closed port all give the same 503 body.
  const json needs = readWith("").at("body");
  EXPECT_EQ(needs["code"], "needs_internet");
  EXPECT_EQ(readWith("not an address"), (json{{"status", 503}, {"body", needs}}));
  EXPECT_EQ(readWith("http://127.0.0.1:" + std::to_string(closedPort())), (json{{"status", 503}, {"body", needs}}));

  StandIn slow;
  slow.hold = true;
  slow.body = R"({"lines": [], "truncated": false})";
  // calls being 1 shows the request reached the server before the 200 ms limit gave up on it.
  EXPECT_EQ(readWith(slow.address(), std::chrono::milliseconds(200)), (json{{"status", 503}, {"body", needs}}))
      << "an answer later than the limit is abandoned";
  EXPECT_EQ(slow.calls, 1);
}

// The route: the form's checks come before anything is sent.
TEST(PhotoReader, TheRouteSendsTheFarmsTags) {
  // MilkFarm's active animals supply the expected tags C001, C002, C003 and K001.
  MilkFarm f;
  StandIn s;
  s.body = R"({"lines": [{"tag": "C002", "litres": 8}], "truncated": false})";
  auto post = [&](const std::string& type, const std::string& bytes, const std::string& field = "image") {
    api::Request r = api::requestFromUrl("POST", "/api/milk/read-image");
    r.contentType = "multipart/form-data; boundary=XyZ";
    // Builds a one-part body with boundary XyZ; the field name and type vary so each check of
    // parsePhoto can fail on its own.
    r.body = "--XyZ\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"register.jpg\"\r\n" +
             "Content-Type: " + type + "\r\n\r\n" + bytes + "\r\n--XyZ--\r\n";
    auto a = f.t.core().handle(r);
    return json{{"status", a.status}, {"body", json::parse(a.body)}};
  };
  auto refusal = [](const char* m) { return json{{"status", 400}, {"body", {{"error", m}, {"code", "invalid_request"}}}}; };
  // With no reader address set, a valid form still fails, with needs_internet.
  EXPECT_EQ(post("image/jpeg", "abc")["body"]["code"], "needs_internet") << "no address is set";
  ASSERT_TRUE(f.t.core().settings().set(kPhotoReaderSetting, s.address()));
  EXPECT_EQ(post("image/jpeg", "abc", "picture"), refusal("Choose a photo first."));
  EXPECT_EQ(post("text/plain", "abc"), refusal("Use a JPG, PNG or WebP photo."));
  EXPECT_EQ(post("image/png", std::string(5242881, 'x')), refusal("The photo is too large (over 5 MB)."));
  // None of the refused forms reached the server.
  EXPECT_EQ(s.calls, 0);
  // 5242880 bytes is exactly the limit and passes; one byte more was refused above.
  EXPECT_EQ(post("image/png", std::string(5242880, 'x'))["status"], 200);
  EXPECT_EQ(post("image/webp", "abc"),
            (json{{"status", 200},
                  {"body", json::parse(R"({"lines": [{"tag": "C002", "session": null, "litres": 8, "date": null,
                                            "unclear": false, "note": null}], "truncated": false})")}}));
  EXPECT_EQ(s.imageType, "image/webp");
  EXPECT_EQ(json::parse(s.tags), (json{"C001", "C002", "C003", "K001"}));
}

}  // namespace
}  // namespace velmora::milk
