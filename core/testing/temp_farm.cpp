/*
 * Gives tests a throwaway data folder and a Core built over it, using one worker and the
 * TestCore's own clock and counting ids. call and upload build a request from a URL and pass it to
 * Core::handle. They parse the reply body without exceptions, so a reply that is not JSON yields a
 * discarded json value rather than a throw.
 */
#include "core/testing/temp_farm.h"

#include <cstdio>

namespace velmora::testing {

TempDir::TempDir() {
  // A random suffix keeps the folders of tests running at the same time apart.
  path_ = std::filesystem::temp_directory_path() / ("velmora-test-" + randomHex(8));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Removal errors go to ec, so the destructor never throws.
  std::filesystem::remove_all(path_, ec);
}

std::string CountingIds::newId() {
  char buf[40];
  std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", ++next_);
  return buf;
}

TestCore::TestCore() : TestCore(std::string()) {}

TestCore::TestCore(const std::string& dataDir) {
  CoreOptions o;
  // An empty dataDir means the temporary folder. dir_ is created in either case.
  o.dataDir = dataDir.empty() ? dir_.path().string() : dataDir;
  o.clock = &clock;
  o.ids = &ids;
  o.workers = 1;
  core_ = std::make_unique<Core>(o);
}

Answer TestCore::call(const std::string& method, const std::string& url, const std::string& body) {
  api::Response r = core_->handle(api::requestFromUrl(method, url, body));
  // Passing false to json::parse means a body that is not JSON comes back as a discarded value
  // instead of throwing.
  json parsed = json::parse(r.body, nullptr, false);
  return {r.status, parsed};
}

Answer TestCore::upload(const std::string& url, const std::string& fileName, const std::string& bytes,
                        const std::vector<std::pair<std::string, std::string>>& fields) {
  const std::string boundary = "----velmora-test-boundary";
  std::string body;
  // Each text field becomes its own part, placed before the file.
  for (const auto& [name, value] : fields)
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  // The file part comes last and is followed by the closing boundary, which ends in "--".
  body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName +
          "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
  api::Request r = api::requestFromUrl("POST", url, body);
  // The boundary in the content type must match the one that separates the parts above.
  r.contentType = "multipart/form-data; boundary=" + boundary;
  api::Response answer = core_->handle(r);
  return {answer.status, json::parse(answer.body, nullptr, false)};
}

Answer TestCore::createFarm() { return call("POST", "/api/app/farm", json{{"name", "Green Acres"}, {"country", "PK"}}); }

}  // namespace velmora::testing
