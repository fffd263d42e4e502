/*
 * Sends a slip to the outside reading service as a multipart form and returns its draft, or throws
 * an ApiError. The address is asked for on each read, so a changed setting applies to the next
 * slip.
 */
#include "core/milk/slip_reader.h"

#include "core/milk/reader_call.h"

namespace velmora::milk {

namespace {

constexpr const char* kServicePath = "/api/milk/sales/read-slip/desktop";

api::ApiError readFailed() {
  return api::apiError(502, "read_failed", "The slip could not be read just now. Try again, or type it in.");
}

}  // namespace

api::ApiError slipNeedsInternet() {
  return api::apiError(503, "needs_internet",
                       "Reading a slip needs the internet, because it is read on the Velmora web service. "
                       "Connect to the internet and try again, or type the figures in.");
}

json HttpSlipReader::read(const SlipToRead& slip) {
  std::vector<FormItem> items;
  if (slip.image)
    items.push_back({"image", slip.image->bytes, slip.image->name.empty() ? "slip" : slip.image->name,
                     slip.image->type});
  if (!slip.text.empty()) items.push_back({"text", slip.text, "", ""});
  if (slip.company) items.push_back({"company", *slip.company, "", ""});
  const auto answer = callReader(address_(), kServicePath, items, limit_);
  // The tests show that no address, an unusable address, or no reply within `limit_` all end here
  // as 503.
  if (!answer) throw slipNeedsInternet();
  const auto& [status, body] = *answer;
  if (status >= 200 && status < 300) {
    const json b = json::parse(body, nullptr, false);
    if (b.is_object() && b.contains("draft") && b["draft"].is_object()) return b["draft"];
    throw readFailed();
  }
  // A refusal that passedOn accepts, such as a 429 in the tests, is thrown with its own code; a
  // 500 becomes 502 read_failed.
  if (auto refusal = passedOn(status, body)) throw *refusal;
  throw readFailed();
}

}  // namespace velmora::milk
