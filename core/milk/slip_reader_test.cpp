// Reading a payment slip against a stand-in service on 127.0.0.1.
#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

#include "core/api/http.h"
#include "core/milk/milk_sales_test_farm.h"
#include "core/milk/slip_reader.h"

namespace velmora::milk {
namespace {

using testing::SalesFarm;

// Answers each POST with the status and body it is told and keeps what
// was sent.
class SlipStandIn {
 public:
  // Serves the reader's path on a free loopback port from its own thread. The loop below waits
  // until the server is listening, so no request races the start.
  SlipStandIn() {
    server_.Post("/api/milk/sales/read-slip/desktop", [this](const httplib::Request& req, httplib::Response& res) {
      ++calls;
      image = req.has_file("image") ? req.get_file_value("image").filename + ":" + req.get_file_value("image").content
                                    : "";
      text = req.has_file("text") ? req.get_file_value("text").content : "<none>";
      company = req.has_file("company") ? req.get_file_value("company").content : "<none>";
      // The delay can push the answer past the reader's time limit.
      if (delay.count() > 0) std::this_thread::sleep_for(delay);
      res.status = status;
      res.set_content(body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() must come before join(), because the thread stays in the listen loop until it is
  // stopped.
  ~SlipStandIn() {
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};
  int calls = 0;
  std::string image, text, company;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Pairs the status with the parsed body so a whole answer compares in one EXPECT_EQ; a non-JSON
// body throws here.
json answerOf(const velmora::api::Response& a) { return json{{"status", a.status}, {"body", json::parse(a.body)}}; }

TEST(SlipReader, TheRouteSendsThePhotoTextAndCompany) {
  SalesFarm f;
  SlipStandIn s;
  s.body = R"({"draft": {"milk_amount": "9,000", "net_paid": 9050, "slip_date": "2025-12-09",
               "lines": [{"type": "quality_bonus", "amount": 50}]}})";
  // Builds a multipart body by hand with boundary XyZ and hands it straight to the core's handler.
  auto form = [&](const std::string& parts) {
    velmora::api::Request r = velmora::api::requestFromUrl("POST", "/api/milk/sales/read-slip");
    r.contentType = "multipart/form-data; boundary=XyZ";
    r.body = parts + "--XyZ--\r\n";
    return answerOf(f.t.core().handle(r));
  };
  auto file = [](const std::string& type, const std::string& bytes) {
    return "--XyZ\r\nContent-Disposition: form-data; name=\"image\"; filename=\"slip.jpg\"\r\nContent-Type: " + type +
           "\r\n\r\n" + bytes + "\r\n";
  };
  auto field = [](const std::string& name, const std::string& value) {
    return "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  auto refused = [](const char* m) { return json{{"status", 400}, {"body", {{"error", m}, {"code", "invalid_request"}}}}; };

  // With no address set, even a valid photo is answered needs_internet.
  EXPECT_EQ(form(file("image/jpeg", "abc"))["body"]["code"], "needs_internet") << "no address is set";
  ASSERT_TRUE(f.t.core().settings().set(kSlipReaderSetting, s.address()));
  // Blank text, a GIF, and a photo of 5,242,881 bytes (one more than 5 × 1024 × 1024) are each
  // refused with 400.
  EXPECT_EQ(form(field("text", "   ")), refused("Add a photo of the slip or paste the message."));
  EXPECT_EQ(form(file("image/gif", "abc")), refused("Use a JPG, PNG or WebP photo."));
  EXPECT_EQ(form(file("image/png", std::string(5242881, 'x'))), refused("The photo is too large (over 5 MB)."));
  EXPECT_EQ(s.calls, 0) << "nothing is sent before the form is checked";

  // The route trims the text, keeps the upload's filename and fills the company from the buyer
  // named by party_id. It also cleans the draft, so "9,000" arrives as 9000.
  const json read = form(file("image/jpeg", "abc") + field("text", " Paid on 10/12/2025 ") + field("party_id", f.buyer));
  ASSERT_EQ(read["status"], 200) << read;
  EXPECT_EQ(read["body"]["draft"]["milk_amount"], 9000);
  EXPECT_EQ(read["body"]["draft"]["slip_date"], "2025-12-10") << "the date in the message wins";
  // 9000 for milk plus the 50 quality bonus equals the 9050 paid, so there is no mismatch.
  EXPECT_TRUE(read["body"]["draft"]["mismatch"].is_null());
  EXPECT_EQ(s.image, "slip.jpg:abc");
  EXPECT_EQ(s.text, "Paid on 10/12/2025");
  EXPECT_EQ(s.company, "Nestle Collection");

  // A JSON body with the message only; a long message is cut to 6000.
  auto json_ = f.t.call("POST", "/api/milk/sales/read-slip", json{{"text", std::string(7000, 'y')}});
  // The 7000-character message reaches the service cut to 6000, with no image part and no company
  // part.
  ASSERT_EQ(json_.status, 200);
  EXPECT_EQ(s.text.size(), 6000u);
  EXPECT_EQ(s.image, "");
  EXPECT_EQ(s.company, "<none>");

  struct Case {
    int status;
    std::string body;
    int answered;
    std::string code;
  };
  // A 2xx without a draft object, a non-JSON 2xx and a 500 all become 502 read_failed, while a 429
  // passes through with its own code.
  for (const Case& c : std::vector<Case>{
           {200, R"({"lines": []})", 502, "read_failed"},
           {200, "not json", 502, "read_failed"},
           {429, R"({"error": "Too many slips today.", "code": "rate_limited"})", 429, "rate_limited"},
           {500, "oops", 502, "read_failed"},
       }) {
    s.status = c.status;
    s.body = c.body;
    auto a = f.t.call("POST", "/api/milk/sales/read-slip", json{{"text", "slip"}});
    EXPECT_EQ(a.status, c.answered) << c.body;
    EXPECT_EQ(a.body["code"], c.code) << c.body;
  }
}

// Uses the reader directly, without the route, to check how it fails when it gets no answer.
TEST(SlipReader, WithoutTheServiceItNeedsTheInternet) {
  SlipStandIn slow;
  slow.delay = std::chrono::milliseconds(600);
  slow.body = R"({"draft": {}})";
  // An empty address, one that cannot be parsed, and a service slower than the 200 ms limit all
  // end in the same 503.
  for (const std::string& address : {std::string(), std::string("not an address"), slow.address()}) {
    HttpSlipReader reader([address] { return std::optional(address); }, std::chrono::milliseconds(200));
    try {
      reader.read(SlipToRead{std::nullopt, "slip text", std::nullopt});
      ADD_FAILURE() << address << " answered";
    } catch (const api::ApiError& e) {
      EXPECT_EQ(e.status(), 503) << address;
      EXPECT_EQ(e.body()["code"], "needs_internet");
      EXPECT_EQ(e.body()["error"],
                "Reading a slip needs the internet, because it is read on the Velmora web service. Connect to the "
                "internet and try again, or type the figures in.");
    }
  }
  EXPECT_EQ(slow.calls, 1) << "the slow service was asked and abandoned";
}

}  // namespace
}  // namespace velmora::milk
