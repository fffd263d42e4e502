/*
 * Sends one multipart POST to an outside service and turns a bad address, a failed call or a slow
 * call into no answer. splitAddress checks the address and joins its base path with the service
 * path. callReader runs the request on a detached thread and waits on a future for at most the
 * limit. passedOn turns an error answer of the service into the request's own error.
 */
#include "core/milk/reader_call.h"

#include <httplib.h>

#include <future>
#include <memory>
#include <regex>
#include <thread>

#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::milk {

namespace {

// "https://host:port/base" as the client's origin and the path to post to.
std::optional<std::pair<std::string, std::string>> splitAddress(const std::string& address,
                                                                const std::string& servicePath) {
  static const std::regex form("^(https?://[^/?#]+)(/[^?#]*)?$", std::regex::icase);
  std::smatch m;
  const std::string a = trim(address);
  if (!std::regex_match(a, m, form)) return std::nullopt;
  std::string base = m[2].matched ? m[2].str() : "";
  while (!base.empty() && base.back() == '/') base.pop_back();
  return std::pair{m[1].str(), base + servicePath};
}

}  // namespace

ReaderAnswer callReader(const std::optional<std::string>& address, const std::string& servicePath,
                        const std::vector<FormItem>& items, std::chrono::milliseconds limit) {
  if (!address || address->empty()) return std::nullopt;
  const auto target = splitAddress(*address, servicePath);
  if (!target) return std::nullopt;

  // The client and the promise are shared with the thread because it may outlive this call.
  const auto client = std::make_shared<httplib::Client>(target->first);
  client->set_connection_timeout(limit);
  client->set_read_timeout(limit);
  client->set_write_timeout(limit);
  httplib::MultipartFormDataItems form;
  for (const auto& i : items) form.push_back({i.name, i.content, i.fileName, i.contentType});
  // The call runs on its own thread and is abandoned at the limit: the
  // request answers then, and the thread ends by itself once its socket
  // is shut or times out.
  auto promise = std::make_shared<std::promise<ReaderAnswer>>();
  auto call = promise->get_future();
  std::thread([client, promise, path = target->second, form] {
    auto res = client->Post(path, form);
    promise->set_value(res ? ReaderAnswer(std::pair{res->status, res->body}) : std::nullopt);
  }).detach();
  // On time-out, stop() shuts the client so the abandoned Post ends; its later set_value lands in
  // a promise nobody reads.
  if (call.wait_for(limit) != std::future_status::ready) {
    client->stop();
    return std::nullopt;
  }
  return call.get();
}

std::optional<api::ApiError> passedOn(int status, const std::string& body) {
  if (status < 400 || status > 599) return std::nullopt;
  // Parsing without exceptions gives a discarded value for bad JSON, which fails is_object, so an
  // unreadable body gives none.
  const json b = json::parse(body, nullptr, false);
  if (!b.is_object() || !b.contains("error") || !b["error"].is_string() || !b.contains("code") || !b["code"].is_string())
    return std::nullopt;
  return api::ApiError(status, json{{"error", b["error"]}, {"code", b["code"]}});
}

}  // namespace velmora::milk
